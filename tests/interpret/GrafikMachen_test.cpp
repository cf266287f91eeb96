/*
 * Runs GrafikMachen against a fake document window and checks what a read does to it: which lists
 * it gets, in what order the calls come, and how requests made during a read are handled. Results
 * land in the document's lists, whose old layers feed the next read. The onDraw hook lets a test
 * step in while a read is still under way. Progress and command refreshes go to a recording main
 * window found through a static pointer, so a test that checks them must create that window before
 * the read. The last test repeats a problem report with the German UI texts.
 */
#include "interpret/GrafikMachen.h"

#include "core/m_App.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace interpret;

namespace {

/// Records what a document passes on to the main window: the progress of its reads and
/// its command refreshes. Every FakeDocument reports to the one alive.
class RecordingMainWindow : public ProgressSink
{
public:
    // The newest window takes over the pointer and any window clears it when destroyed, so two
    // must not be alive at once. Tests with a loop build a fresh one per row.
    RecordingMainWindow() { current = this; }
    ~RecordingMainWindow() override { current = nullptr; }
    void Init(std::int32_t total) override { inits.push_back(total); }
    void Reset() override { ++resets; }
    std::vector<std::string> rdisp;
    std::vector<std::int32_t> inits;
    int resets = 0;
    static inline RecordingMainWindow *current = nullptr;
};

/// A document window reduced to what GrafikMachen uses; it keeps the lists it is given
/// and logs every call in order.
class FakeDocument : public DocumentSeam
{
public:
    std::string language = "dina";
    std::string text;
    TextSelection selection;
    std::function<void()> onDraw; ///< runs inside Backplot_Draw (where the message loop runs)
    bool closing = false;

    ReadResult lists;
    NCSettings settings;
    bool drawn = false;
    std::vector<std::string> log;
    std::vector<std::string> messages;
    std::vector<bool> drawInits;
    // Counts finished reads handed over, which is how the tests tell one read from two.
    int takes = 0;

    std::string Language() const override { return language; }
    std::string Text() const override { return text; }
    TextSelection GetSel() const override { return selection; }
    // Keeps the line count at 1 for an empty text, where countLines gives 0.
    std::int32_t LineCount() const override { return std::max(1, countLines(text)); }
    // Refers into the lists of the last result, so TakeReadResult also replaces what the next read
    // sees as old layers.
    const LayerList &OldLayerListe() const override { return lists.OldLayerListe; }
    bool HasOldLayers() const override { return lists.HasOldLayers; }
    const NCSettings &CurrentNCSettings() const override { return settings; }
    void SetNCSettings(const NCSettings &s) override
    {
        settings = s;
        log.push_back("settings");
    }
    void TakeReadResult(ReadResult &&r) override
    {
        lists = std::move(r);
        ++takes;
        log.push_back("take");
    }
    void SetAxisTexts(const std::string &x, const std::string &y, const std::string &z) override
    {
        log.push_back("axes " + x + y + z);
    }
    bool BackplotDrawn() const override { return drawn; }
    void Backplot_Draw(bool init) override
    {
        drawInits.push_back(init);
        // Logged before the hook runs, so calls made from inside the drawing appear after "draw".
        // The drawn flag is set after the hook: during the first drawing BackplotDrawn still
        // answers false.
        log.push_back("draw");
        if (onDraw)
            onDraw();
        // An empty list does not set the flag, and does not clear one set by an earlier drawing.
        if (lists.ED_Count > 0)
            drawn = true;
    }
    void StopUpdateTimer() override { log.push_back("timer off"); }
    void ShowReadProblems(const std::string &message) override
    {
        messages.push_back(message);
        log.push_back("problems");
    }
    bool Closing() const override { return closing; }
    void ReadEnded() override { log.push_back("ended"); }
    ProgressSink &Progress() override
    {
        // Without a recording window the base class supplies the sink, so such a test can still
        // read.
        return RecordingMainWindow::current ? *RecordingMainWindow::current
                                            : DocumentSeam::Progress();
    }
    void RefreshCommands(const std::string &label) override
    {
        // Refreshes go to the main window and not into the document's log, so the log does not
        // show where they fall among the other calls.
        if (RecordingMainWindow::current)
            RecordingMainWindow::current->rdisp.push_back(label);
    }
};

TEST(GrafikMachen, ReadsSwapsDrawsAndRefreshesInOrder)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    // The upper-case name must find the same reader as "dina".
    doc.language = "DINA";
    doc.text = "T1\r\nG1 X10\r\nG1 Y5";
    GrafikMachen(doc, "test");

    EXPECT_EQ(doc.takes, 1);
    EXPECT_EQ(doc.lists.ED_Count, 2);
    EXPECT_EQ(doc.lists.LayerCount, 1);
    // The axis texts and settings are in place before the lists are swapped, and the drawing comes
    // after the swap, so it sees the new elements.
    const std::vector<std::string> want = {"settings", "axes XYZ",  "take",
                                           "draw",     "timer off", "ended"};
    EXPECT_EQ(doc.log, want);
    ASSERT_EQ(doc.drawInits.size(), 1u);
    EXPECT_FALSE(doc.drawInits[0]) << "the first drawing after a read does not zoom";
    EXPECT_EQ(mainWindow.rdisp, std::vector<std::string>{"f_DOC.GrafikMachen"});
    // One read announces its length once, as the three lines of the text.
    EXPECT_EQ(mainWindow.inits, std::vector<std::int32_t>{3});
    EXPECT_GE(mainWindow.resets, 2);
    EXPECT_FALSE(doc.Reading());
}

// The reader's copy of a large text is gone before the view is filled: only the
// document's own text is still mapped then (texts this large have a mapping each).
TEST(GrafikMachen, TheReadersCopyOfTheTextIsFreedBeforeTheDrawing)
{
    FakeDocument doc;
    // Reserving first keeps the text in one block of known size; growing step by step could leave
    // a capacity far above the length and spoil the upper bound. A comment line has 202
    // characters, so the last one overshoots 48 MiB by at most 201, within the spare 256.
    doc.text.reserve((48u << 20) + 256);
    doc.text = "G1 X10\r\n";
    const std::string comment = "(" + std::string(198, 'c') + ")\r\n";
    while (doc.text.size() < (48u << 20))
        doc.text += comment;
    std::size_t mappedWhileDrawing = 0;
    // hblkhd is the number of bytes in blocks that malloc mapped separately. Taken inside the
    // drawing, it shows what is held at that moment.
    doc.onDraw = [&] { mappedWhileDrawing = mallinfo2().hblkhd; };
    GrafikMachen(doc, "test");
    ASSERT_EQ(doc.lists.ED_Count, 1);
    // The lower bound proves that the text itself is being counted. The upper one leaves no room
    // for a second copy: for 48 MiB of text the limit is 72, and two copies would take 96.
    EXPECT_GE(mappedWhileDrawing, doc.text.size());
    EXPECT_LT(mappedWhileDrawing, doc.text.size() + doc.text.size() / 2);
}

TEST(GrafikMachen, LanguagesWithoutAReaderOnlyRefreshTheCommands)
{
    // The name must match as a whole: "dinx" starts like a G-code style but has no reader. No
    // settings, lists or drawing follow, yet the timer is stopped and the end is reported as after
    // a real read.
    for (const char *language : {"", "c/c++", "html", "dinx"}) {
        SCOPED_TRACE(language);
        RecordingMainWindow mainWindow;
        FakeDocument doc;
        doc.language = language;
        doc.text = "G1 X10";
        GrafikMachen(doc, "test");
        EXPECT_EQ(doc.takes, 0);
        EXPECT_EQ(doc.log, (std::vector<std::string>{"timer off", "ended"}));
        EXPECT_EQ(mainWindow.rdisp.size(), 1u);
    }
}

TEST(GrafikMachen, EveryGcodeStyleUsesTheGcodeReader)
{
    for (const char *language : {"dina", "dinb", "dinc", "DinC"})
        EXPECT_NE(readerOfLanguage(language), nullptr) << language;
    EXPECT_EQ(readerOfLanguage("dind"), nullptr);
}

TEST(GrafikMachen, EmptyTextReplacesTheListsButDoesNotDraw)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    // The first read leaves one layer and a drawing, which the second read could wrongly clear or
    // repeat.
    doc.text = "G1 X10";
    GrafikMachen(doc, "first");
    ASSERT_EQ(doc.lists.ED_Count, 1);
    doc.text.clear();
    doc.log.clear();
    GrafikMachen(doc, "second");
    EXPECT_EQ(doc.lists.ED_Count, 0);
    EXPECT_EQ(doc.drawInits.size(), 1u) << "only the first read drew";
    // The placeholder row plus the layer of the first read. Keeping them lets hidden layers
    // survive a text that is emptied and typed again.
    EXPECT_EQ(doc.lists.OldLayerListe.size(), 2u) << "the old layers stay";
}

TEST(GrafikMachen, RequestsDuringAReadRunOnceAfterIt)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.text = "G1 X10";
    // Just the first drawing asks again. The follow-up read draws too, and asking there as well
    // would start read after read.
    int nested = 0;
    doc.onDraw = [&] {
        // The message loop runs inside the drawing: timer and commands ask again, and
        // find the lists untouched while they ask.
        if (nested++ == 0) {
            // Compared after the three calls: they must return with nothing taken, since the
            // drawing is still using the current lists.
            const int takesBefore = doc.takes;
            for (int i = 0; i < 3; ++i)
                GrafikMachen(doc, "timer");
            EXPECT_EQ(doc.takes, takesBefore);
            EXPECT_TRUE(doc.Reading());
        }
    };
    GrafikMachen(doc, "open");
    EXPECT_EQ(doc.takes, 2) << "three requests during the read ran as one read after it";
    EXPECT_EQ(doc.log.back(), "ended");
    // The follow-up read belongs to the same run, so the document hears of the end once, after
    // both.
    EXPECT_EQ(std::count(doc.log.begin(), doc.log.end(), "ended"), 1);
    EXPECT_FALSE(doc.Reading());
}

TEST(GrafikMachen, OneGuardCoversEveryReader)
{
    // One small program per reader, each giving at least one element, as the nested request is
    // made in the drawing.
    const struct
    {
        const char *language;
        const char *text;
    } rows[] = {
        {"dinb", "G1 X10"},
        {"heidenhain", "L X+10 F200"},
        {"iselncp", "MOVEABS X1000"},
        {"hpgl", "IN;\r\nPD100,0;"},
        {"dxf", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n8\r\nA\r\n10\r\n0\r\n20\r\n"
                "0\r\n11\r\n5\r\n21\r\n5\r\n0\r\nENDSEC\r\n0\r\nEOF"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.language);
        RecordingMainWindow mainWindow;
        FakeDocument doc;
        doc.language = row.language;
        doc.text = row.text;
        int nested = 0;
        doc.onDraw = [&] {
            if (nested++ == 0)
                GrafikMachen(doc, "timer");
        };
        GrafikMachen(doc, "open");
        // The opening read plus the one asked for during its drawing, for each of the languages.
        EXPECT_EQ(doc.takes, 2);
        EXPECT_GE(doc.lists.ED_Count, 1);
        EXPECT_FALSE(doc.Reading());
    }
}

TEST(GrafikMachen, APendingReadIsDroppedWhenTheDocumentCloses)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.text = "G1 X10";
    // The request is made first and the document closes afterwards, so a read is already pending
    // when closing is seen. No counter is needed here, because the dropped read does not draw
    // again.
    doc.onDraw = [&] {
        GrafikMachen(doc, "timer");
        doc.closing = true;
    };
    GrafikMachen(doc, "open");
    EXPECT_EQ(doc.takes, 1);
    // Closing cancels the pending read but not the final call that ends the run.
    EXPECT_EQ(doc.log.back(), "ended");
}

TEST(GrafikMachen, HiddenLayersStayHiddenAcrossReReads)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.text = "T1\r\nG1 X1\r\nT2\r\nG1 X2";
    GrafikMachen(doc, "open");
    ASSERT_EQ(doc.lists.LayerCount, 2);
    // The layer dialog writes its flags into both lists.
    doc.lists.LayerListe[2].Visible = 0;
    // The next read takes its flags from the old list, so a change in LayerListe alone would be
    // lost.
    doc.lists.OldLayerListe[2].Visible = 0;
    // The edited text meets tool 2 first and brings a new tool 3.
    doc.text = "T2\r\nG1 X5\r\nT3\r\nG1 X6\r\nT1\r\nG1 X7";
    GrafikMachen(doc, "edit");
    ASSERT_EQ(doc.lists.LayerCount, 3);
    // Flags follow the name, not the row. Tool 2 moves from row 2 to row 1 and stays hidden, tool
    // 3 is new and starts visible, and tool 1 moves to row 3 still visible.
    EXPECT_EQ(doc.lists.LayerListe[1], (LayerRow{"2", 0}));
    EXPECT_EQ(doc.lists.LayerListe[2], (LayerRow{"3", 1}));
    EXPECT_EQ(doc.lists.LayerListe[3], (LayerRow{"1", 1}));
}

TEST(GrafikMachen, ProblemsOfOneReadAreShownOnce)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.text = "S99999999999\r\nG1 X1\r\nS99999999999\r\nG1 X" + std::string(400, '9');
    GrafikMachen(doc, "open");
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_NE(doc.messages[0].find("3 lines"), std::string::npos) << doc.messages[0];
    EXPECT_NE(doc.messages[0].find("line 4"), std::string::npos) << doc.messages[0];
    EXPECT_NE(doc.messages[0].find("f_DOC.ImportCNC"), std::string::npos);
    EXPECT_EQ(doc.lists.ED_Count, 1) << "the good line was still read";
}

TEST(GrafikMachen, ADrawingOfKindsNotReadIsNeverSilent)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.language = "dxf";
    // Both entities are of the same kind, so the report has to add them up to "LWPOLYLINE 2".
    // Nothing else is in the section, which leaves the element list empty.
    doc.text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
               "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n 90\r\n2\r\n 10\r\n0\r\n 20\r\n0\r\n"
               "  0\r\nLWPOLYLINE\r\n  8\r\n0\r\n"
               "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    GrafikMachen(doc, "open");
    EXPECT_EQ(doc.lists.ED_Count, 0);
    ASSERT_EQ(doc.messages.size(), 1u);
    const std::string &report = doc.messages[0];
    // The line breaks at both ends of the search text require this to be a line of its own in the
    // report.
    EXPECT_NE(report.find("\nLWPOLYLINE 2: entities of these kinds are not read and not drawn\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("line 0"), std::string::npos)
        << "a report of the whole text names no line";
}

TEST(GrafikMachen, SelectionIsTakenFromTheEditor)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.text = "G1 X1\r\nG1 X2\r\nG1 X3\r\nG1 X4";
    // The selection runs upwards from line index 3 to 1. It is turned round and its end is not
    // read, so the indexes 1 and 2 are taken, which are the line numbers 2 and 3.
    doc.selection = {3, 0, 1, 2};
    GrafikMachen(doc, "refresh");
    EXPECT_EQ(doc.lists.ED_Count, 3);
    // With a selection the list opens with an empty element, so the two moves sit in slots 2 and 3
    // and the count is 3.
    EXPECT_EQ(doc.lists.ED[1].Kind, KindEmpty);
    EXPECT_EQ(doc.lists.ED[2].LineNo, 2);
    EXPECT_EQ(doc.lists.ED[3].LineNo, 3);
}

} // namespace

namespace {

// Loads the shipped UI texts of a language for one test and empties them afterwards.
struct ShippedTexts
{
    // Copies the shipped .TXR file to the scratch folder and points the language setting there.
    // The name set ends in .TXC although the .TXR is what was copied; a test has to check loaded
    // before relying on the texts.
    explicit ShippedTexts(const std::string &code)
    {
        const std::filesystem::path lang =
            std::filesystem::path(testenv::folders().scratch) / "Lang";
        std::filesystem::create_directories(lang);
        std::filesystem::copy_file(
            std::filesystem::path(testenv::sourceDir()) / "data/Lang" / (code + ".TXR"),
            lang / (code + ".TXR"), std::filesystem::copy_options::overwrite_existing);
        m_App::AppEnv.LanguageFile = (lang / (code + ".TXC")).string();
        loaded = m_App::LoadLanguageFile();
    }
    ~ShippedTexts()
    {
        // LangStr is shared by the whole program. Left filled, it would turn the reports of other
        // tests German, while with empty texts they come out in English.
        for (std::string &text : m_App::LangStr)
            text.clear();
    }
    bool loaded = false;
};

} // namespace

TEST(GrafikMachen, TheProblemReportSpeaksTheUILanguage)
{
    RecordingMainWindow mainWindow;
    FakeDocument doc;
    doc.text = "S99999999999\r\nG1 X1\r\nS99999999999\r\nG1 X" + std::string(400, '9');
    // Must exist before the read, which builds the report, and its destructor empties the texts
    // again at the end of the test.
    ShippedTexts german("DEU");
    ASSERT_TRUE(german.loaded);
    GrafikMachen(doc, "open");
    ASSERT_EQ(doc.messages.size(), 1u);
    const std::string &report = doc.messages[0];
    // The bytes C3 9F are the UTF-8 form of the sharp s. The literals are split after them because
    // a hex escape takes in all hex digits that follow, and the "e" of "erhalb" is one.
    for (const char *words :
         {"3 [2962] Zeilen wurden nicht wie geschrieben gelesen:", "[2963] Zeile 4",
          "S: [2968] Spindeldrehzahl au\xC3\x9F"
          "erhalb des Bereichs",
          "X: [2953] Zahl au\xC3\x9F"
          "erhalb des Bereichs"})
        EXPECT_NE(report.find(words), std::string::npos) << words << "\n" << report;
    // No English wording may be left between the German texts.
    EXPECT_EQ(report.find("not read"), std::string::npos) << report;
}
