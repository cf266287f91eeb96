// Opening documents, new documents and the command line, driven through real document
// windows in a main window whose view controls are recording fakes.
#include "document_support.h"

#include "SealedEnvironment.h"

#include "document/m_Files_Open.h"

#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "core/m_UI.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QTabBar>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

using namespace doctest;
using m_Files::DocCount;
using m_Files::DocSerial;

namespace {

const std::string gcode = "G0 X0 Y0 Z5\r\nG1 Z-1 F100\r\nG1 X10\r\nG2 X20 Y0 I5 J0\r\nG0 Z5\r\n";

// Joins the titles in the order shown, each followed by a semicolon, so one string comparison
// checks count, order and wording at once: two limit boxes give "Limit;Limit;", no box gives "".
std::string titlesOf(const std::vector<platform::msgbox::Shown> &shown)
{
    std::string titles;
    for (const auto &box : shown)
        titles += box.title + ";";
    return titles;
}

} // namespace

using OpenFiles = Documents;

// Follows one open through everything it touches: slot, tag, editor text, tab, recent list and
// drawing. The text is compared as bytes, so a changed line ending would fail too.
TEST_F(OpenFiles, aProgramOpensBesideItsBackplot)
{
    const std::string path = writeFile("part.nc", gcode);
    m_Files::doOpen(path);

    ASSERT_EQ(DocCount, 1);
    f_DOC *d = doc(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FNum(), 1);
    EXPECT_EQ(d->Tag(), "1");
    EXPECT_EQ(d->Doc_FileFullName(), path);
    EXPECT_TRUE(d->Ready());
    EXPECT_FALSE(d->Changed());
    EXPECT_NE(d->Doc_TimeLow(), 0) << "a writable file has its time";
    EXPECT_EQ(d->Editor().TextBytes(), gcode);
    EXPECT_EQ(d->Editor().Language(), "dina");
    EXPECT_EQ(d->windowTitle().toStdString(), "part.nc");
    EXPECT_EQ(tabTags(), (std::vector<int>{1}));
    EXPECT_EQ(tabTexts(), (std::vector<std::string>{"part.nc"}));
    EXPECT_EQ(m_Registry::INIGet("Recent", "0"), path);
    EXPECT_TRUE(boxes->shown().empty()) << titlesOf(boxes->shown());

    vektra::VektraFake &fake = fakeOf(1);
    // The backplot's moves carry their line as id; the caret line's highlight (id 0)
    // follows the reading.
    auto moves = fake.callsOf("AddMoveEx");
    // Dropping the id 0 calls leaves the program's own moves, whatever number of highlights the
    // caret line has had drawn by now.
    std::erase_if(moves, [](const auto &call) {
        std::int32_t id = 0;
        call.args[1].toI4(id);
        return id == 0;
    });
    ASSERT_EQ(moves.size(), 4u);
    std::int32_t id = 0, style = 0;
    moves[0].args[1].toI4(id);
    moves[0].args[3].toI4(style);
    EXPECT_EQ(id, 1) << "an element's id is its editor line";
    EXPECT_EQ(style, vektra::vktStyleDot) << "rapids are dotted";
    moves[1].args[3].toI4(style);
    EXPECT_EQ(style, vektra::vktStyleSolid);
    EXPECT_EQ(fake.count("AddArcEx"), 1u);
    EXPECT_EQ(fake.count("SetZoom"), 1u) << "the first drawing zooms to everything";
    EXPECT_GE(fake.count("Refresh"), 1u);

    // Draws the open document a second time. The zoom count must stay at the 1 it reached during
    // the open.
    d->GrafikMachen("again");
    EXPECT_EQ(fake.count("SetZoom"), 1u) << "later drawings keep the user's zoom";
}

TEST_F(OpenFiles, theChecksBeforeOpeningAskOrRefuseAsTheyShould)
{
    // One row per path. An empty file name creates nothing, so the open meets a missing path; the
    // box and the number of new documents are then checked separately, since a question and a
    // successful open don't depend on each other.
    struct Case
    {
        const char *name;
        std::string file;       // created under the test folder; "" for a missing file
        std::string openPath;   // relative to the test folder
        const char *askedTitle; // "" for no box
        int documents;
    };
    const Case cases[] = {
        {"known extension, any case", "A.NC", "A.NC", "", 1},
        {"unknown extension asks and still opens", "b.xyz", "b.xyz", "Unknown;", 1},
        {"no extension is known", "plain", "plain", "", 1},
        {"a dot in the folder is no extension", "dir.v2/prog", "dir.v2/prog", "", 1},
        {"missing file: nothing, no box", "", "gone.nc", "", 0},
        {"missing file still gets the extension question", "", "gone.qqq", "Unknown;", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty())
            writeFile(c.file, "G1 X1\r\n");
        // Without this the titles of earlier rows would be counted again in the comparison below.
        boxes->clear();
        // Documents of earlier rows stay open, so a row is judged by the difference and not by the
        // total.
        const int before = DocCount;
        m_Files::doOpen(folder + "/" + c.openPath);
        EXPECT_EQ(titlesOf(boxes->shown()), c.askedTitle);
        EXPECT_EQ(DocCount - before, c.documents);
    }
    // No answer is set inside the loop, so the stored page shows that the questions there were
    // taken as Yes.
    EXPECT_EQ(m_Registry::INIGet("Window", "LastOption"), "8") << "Yes stores the settings page";
    // Emptied so that the value read after the No below can't be a leftover of the Yes before it.
    m_Registry::INIPut("Window", "LastOption", "");
    boxes->answer(m_CCR_Common::vbNo);
    m_Files::doOpen(writeFile("c.xyz", ""));
    EXPECT_EQ(m_Registry::INIGet("Window", "LastOption"), "");
    EXPECT_EQ(doc(DocCount)->Doc_FileFullName(), folder + "/c.xyz") << "No opens all the same";
}

TEST_F(OpenFiles, hpglIsSplitAndDxfLosesItsNulBytesInMemoryOnly)
{
    const std::string plt = writeFile("pen.plt", "IN;PU0,0;PD100,0;");
    // The length 13 is given because the text holds a NUL: built from the bare literal, the string
    // would end after SECTION and the case would vanish.
    const std::string dxf = writeFile("draw.dxf", std::string("0\r\nSECTION\0\r\n", 13));
    m_Files::doOpen(plt);
    m_Files::doOpen(dxf);
    ASSERT_EQ(DocCount, 2);
    // Each semicolon ends a line, so the three commands of the plot file become three CR LF lines.
    EXPECT_EQ(doc(1)->Editor().TextBytes(), "IN;\r\nPU0,0;\r\nPD100,0;\r\n");
    // The NUL turns into a blank and isn't dropped, so the text keeps its 13 bytes.
    EXPECT_EQ(doc(2)->Editor().TextBytes(), "0\r\nSECTION \r\n");
    EXPECT_EQ(readFile(plt), "IN;PU0,0;PD100,0;") << "the file itself is not touched";
    EXPECT_FALSE(std::filesystem::exists(plt + ".$$$"));

    // The path is still open in slot 1, so this open asks about a reload; the answer has to be set
    // first because the box comes up inside doOpen.
    boxes->answer(m_CCR_Common::vbYes);
    m_Files::doOpen(plt);
    EXPECT_EQ(doc(1)->Editor().TextBytes(), "IN;PU0,0;PD100,0;")
        << "a reload takes the file unsplit";
}

TEST_F(OpenFiles, openingAnOpenFileOffersToReloadIt)
{
    const std::string path = writeFile("again.nc", "G1 X1\r\n");
    m_Files::doOpen(path);
    f_DOC *d = doc(1);
    // An edit without a save makes the document differ from its file, so a reload after the No
    // would show as a lost modified state.
    d->Editor().SetSelText("G0 X9\r\n");
    ASSERT_TRUE(d->Changed());

    boxes->answer(m_CCR_Common::vbNo);
    m_Files::doOpen(path);
    EXPECT_EQ(DocCount, 1);
    EXPECT_TRUE(d->Changed()) << "No only brings the document to the front";
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].text, path + "\n\nis open already.\r\nReload?");

    // The file gets other contents than the editor had, X2 for X1, so the check below can tell a
    // real reload from a mere undo of the edit. The pointer d stays in use: a reload keeps the
    // document object.
    writeFile("again.nc", "G1 X2\r\n");
    boxes->answer(m_CCR_Common::vbYes);
    m_Files::doOpen(path);
    EXPECT_EQ(d->Editor().TextBytes(), "G1 X2\r\n");
    EXPECT_FALSE(d->Changed());
    EXPECT_EQ(d->windowTitle().toStdString(), "again.nc");

    // Replaces the last two characters, again.nc becoming again.NC. Open documents must be
    // compared by the exact path, or this would end in a reload question and the count would stay
    // 1.
    std::string upper = path;
    upper.replace(upper.size() - 2, 2, "NC");
    writeFile("again.NC", "G1 X3\r\n");
    m_Files::doOpen(upper);
    EXPECT_EQ(DocCount, 2) << "another letter case is another file";
}

// A document has two numbers. The slot is its index and is reused after a close; the serial goes
// into the tag, the tab and the untitled name and keeps rising. Mixing them up would show only
// after a close, which is why this test closes before it opens.
TEST_F(OpenFiles, slotsAreReusedWhileSerialsKeepCounting)
{
    for (const char *name : {"a.nc", "b.nc", "c.nc"})
        m_Files::doOpen(writeFile(name, "G1 X1\r\n"));
    ASSERT_EQ(DocCount, 3);
    // Leaves a hole in the middle: the documents in slots 1 and 3 keep their places and aren't
    // moved together.
    closeDocument(2);
    EXPECT_EQ(DocCount, 2);
    EXPECT_EQ(doc(2), nullptr);
    EXPECT_EQ(tabTags(), (std::vector<int>{1, 3}));

    // The fourth open takes the free slot 2 but serial 4, so FNum and Tag part ways here.
    m_Files::doOpen(writeFile("d.nc", "G1 X1\r\n"));
    EXPECT_EQ(DocCount, 3);
    ASSERT_NE(doc(2), nullptr);
    EXPECT_EQ(doc(2)->FNum(), 2);
    EXPECT_EQ(doc(2)->Tag(), "4");
    EXPECT_EQ(tabTags(), (std::vector<int>{1, 3, 4})) << "the new tab is appended";

    // Frees slot 1, the lowest. The fifth document lands there and is named after its serial,
    // Untitled 5, while its tab goes to the end and becomes the current one.
    closeDocument(1);
    m_Files::doNew();
    ASSERT_NE(doc(1), nullptr);
    EXPECT_EQ(doc(1)->Doc_FileFullName(), "Untitled 5");
    EXPECT_EQ(tabTexts().back(), "Untitled 5");
    EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
}

// Both ways to a document, new and open, must meet the same limit. A refused attempt shows a box
// and uses up no serial, so DocSerial stays at 20 along with the count.
TEST_F(OpenFiles, twentyDocumentsAreTheLimit)
{
    for (int i = 0; i < 20; ++i)
        m_Files::doNew();
    ASSERT_EQ(DocCount, 20);
    EXPECT_TRUE(boxes->shown().empty());
    m_Files::doNew();
    m_Files::doOpen(writeFile("one.nc", "G1 X1\r\n"));
    EXPECT_EQ(DocCount, 20);
    EXPECT_EQ(DocSerial, 20);
    EXPECT_EQ(titlesOf(boxes->shown()), "Limit;Limit;");
    EXPECT_EQ(boxes->shown()[0].text, "No more than 20 documents can be open.");
}

// With 23 paths three are left over, yet the limit box comes up once for the whole command line
// and not once for each path refused.
TEST_F(OpenFiles, aCommandLineBeyondTheLimitOpensTwentyAndSaysSoOnce)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 23; ++i)
        paths.push_back(writeFile("many" + std::to_string(i) + ".nc", "G1 X1\r\n"));
    m_Files::LoadByCommand(paths);
    settle();
    EXPECT_EQ(DocCount, 20);
    EXPECT_EQ(titlesOf(boxes->shown()), "Limit;");
    // Docs counts from 1 and the paths from 0, so the last document that fits, slot 20, holds
    // paths[19]: the paths open in the order given.
    EXPECT_EQ(m_Files::Docs[20]->Doc_FileFullName(), paths[19]);
}

TEST_F(OpenFiles, aFileThatCannotBeReadLeavesNoDocument)
{
    // A FIFO exists but is no regular file the reader takes.
    const std::string path = writeFile("x.nc", "G1\r\n");
    // mkfifo fails on a name that exists, so the regular file has to go first; writeFile was used
    // to get its path. Nothing ever writes to the FIFO, so a reader that waited on it would hang
    // the test.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    m_Files::doOpen(path);
    settle();
    EXPECT_EQ(DocCount, 0);
    EXPECT_EQ(tabs->count(), 0);
}

namespace {

// The texts of the large-file questions and of the failed open, which the fixture's own
// table does not hold.
void largeFileTexts()
{
    m_App::LangStr[2940] = "Cannot open";
    m_App::LangStr[2941] = "Too large for the memory.";
    m_App::LangStr[2942] = "Very large. Open?";
    m_App::LangStr[2943] = "Very long line. Open?";
    // Both questions share this title; a test has to look at the text, 2942 or 2943, to know which
    // of the two was asked.
    m_App::LangStr[2944] = "Large file";
}

} // namespace

TEST_F(OpenFiles, aFileThatCannotBeReadSaysSoUnderItsOwnTitleAndLeavesNoDocument)
{
    // The test takes away all permission bits, which doesn't stop a process that bypasses them,
    // such as one run by root. The open would then succeed and the check would mean nothing.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "this process reads any file";
    largeFileTexts();
    const std::string path = writeFile("locked.nc", "G1\r\n");
    ::chmod(path.c_str(), 0);
    m_Files::doOpen(path);
    settle();
    EXPECT_EQ(titlesOf(boxes->shown()), "Cannot open;") << "not the title of the document limit";
    EXPECT_EQ(DocCount, 0);
    EXPECT_EQ(tabs->count(), 0);
}

// Each row has its own expected question, and rows with a question are run with No and with Yes.
// The limits come from the settings, set low here so that small files can cross them.
TEST_F(OpenFiles, aLargeFileOrAVeryLongLineIsOpenedOnlyWhenTheUserSaysSo)
{
    largeFileTexts();
    // The size limit of 1 MB and the line limit of 1000 characters are crossed by separate rows,
    // so a question can be traced to the limit that raised it.
    m_Registry::INIPut("Window", "LargeFileMB", "1");
    m_Registry::INIPut("Window", "LongLineChars", "1000");
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *asked; // the question's text, "" for none
    } cases[] = {
        {"small and short", gcode, ""},
        {"above the size limit",
         [] {
             // Repeats the 58-byte program until it reaches 1200 * 1024 = 1228800 bytes, which is
             // above 1 MB. Its lines stay short, so the line limit plays no part.
             std::string many;
             while (many.size() < 1200 * 1024)
                 many += gcode;
             return many;
         }(),
         "Very large. Open?"},
        {"a line above the line limit", gcode + std::string(5000, 'X') + "\r\n",
         "Very long line. Open?"},
        {"many short lines within the line limit",
         [] {
             // Stops just past 900 * 1024 = 921600 bytes, still under 1 MB. The file holds
             // thousands of lines but none longer than 15 characters, so a limit measured over the
             // whole text instead of each line would fail here.
             std::string many;
             while (many.size() < 900 * 1024)
                 many += gcode;
             return many;
         }(),
         ""},
    };
    for (const Case &c : cases) {
        for (const int answer : {m_CCR_Common::vbNo, m_CCR_Common::vbYes}) {
            boxes->clear();
            if (*c.asked != 0)
                boxes->answer(answer);
            const int before = DocCount;
            // The answer is part of the file name, so the second run opens a new path; the same
            // path would bring up the reload question once the file is open.
            m_Files::doOpen(
                writeFile(std::string(c.name) + std::to_string(answer) + ".nc", c.bytes));
            settle();
            if (*c.asked == 0) {
                EXPECT_TRUE(boxes->shown().empty()) << c.name << titlesOf(boxes->shown());
                EXPECT_EQ(DocCount, before + 1) << c.name;
                // A row without a question doesn't depend on the answer, so one run is enough.
                break;
            }
            ASSERT_EQ(boxes->shown().size(), 1u) << c.name;
            EXPECT_EQ(boxes->shown()[0].title, "Large file");
            EXPECT_NE(boxes->shown()[0].text.find(c.asked), std::string::npos) << c.name;
            EXPECT_EQ(DocCount, before + (answer == m_CCR_Common::vbYes ? 1 : 0))
                << c.name << " answered " << answer;
        }
    }
}

// The failure has to stay inside the one open: a document opened before it keeps its tab and text,
// and the window begun for the huge file is taken away again.
TEST_F(OpenFiles, runningOutOfMemoryIsAFailedOpenThatLeavesTheOtherDocuments)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the process on an allocation it cannot make";
#endif
    largeFileTexts();
    m_Registry::INIPut("Window", "LargeFileMB", "0"); // asks never
    m_Files::doOpen(writeFile("first.nc", gcode));
    settle();
    ASSERT_EQ(DocCount, 1);
    // A file of a terabyte that holds no data: reading it needs that much memory.
    const std::string huge = writeFile("huge.nc", "");
    // Growing the file by its size alone writes no data. The cast comes before the shift because 1
    // << 40 doesn't fit an int.
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 40);
    m_Files::doOpen(huge);
    settle();
    EXPECT_EQ(titlesOf(boxes->shown()), "Cannot open;");
    ASSERT_FALSE(boxes->shown().empty());
    // The box's title says that the open failed and its text gives the reason, here the memory and
    // not a missing permission.
    EXPECT_NE(boxes->shown()[0].text.find("Too large for the memory."), std::string::npos);
    EXPECT_EQ(DocCount, 1) << "the half-made window is gone";
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(doc(1)->Editor().Text(), gcode) << "the other document is untouched";
}

// The path has to travel as plain bytes from argv to the document. One detour through QString
// would replace the two odd bytes, and the file would no longer be found.
TEST_F(OpenFiles, aFileNameThatIsNotUtf8OpensFromTheCommandLine)
{
    const std::string name = "part-\xFF\xFE.nc"; // bytes no UTF-8 text holds
    const std::string path = writeFile(name, gcode);
    // Taken from the written path; inside this test it hides the fixture's member of the same
    // name.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The argument below is relative, so it is resolved against the working directory, which must
    // be the folder holding the file.
    std::filesystem::current_path(folder);
    // The detour through sub has to be folded away as well: only the path without ./ and sub/../
    // equals the one the file was written under.
    std::string program = "quarn", relative = "./sub/../" + name;
    std::filesystem::create_directories(folder + "/sub");
    // Built like the argv of main: writable characters, the program name first, a null pointer
    // last. The strings are named variables because the array points into them. The program name
    // isn't an argument, hence the size of 1 below.
    char *argv[] = {program.data(), relative.data(), nullptr};
    m_App::SetCommandLine(2, argv);
    const std::vector<std::string> arguments = m_App::AbsoluteArguments();
    ASSERT_EQ(arguments.size(), 1u);
    EXPECT_EQ(arguments[0], path) << "made absolute on its bytes";
    m_Files::LoadByCommand(arguments);
    settle();
    ASSERT_EQ(DocCount, 1);
    EXPECT_EQ(doc(1)->Doc_FileFullName(), path);
    EXPECT_EQ(doc(1)->Editor().Text(), gcode);
    EXPECT_TRUE(tabs->tabText(0).contains(QChar(0xFFFD))) << "shown with replacement characters";
    // The array and its strings end with this test, so the command line is emptied before they go.
    m_App::SetCommandLine(0, nullptr);
}

TEST_F(OpenFiles, theCommandLineOpensItsPathsOrANewDocument)
{
    // Rows are judged by the total number of documents, so each has to start with none open. A
    // null noStartUpNewDoc stands for an empty setting.
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        const char *noStartUpNewDoc;
        int documents;
    };
    // The blank inside this name must survive, while the blanks put after the other path in the
    // table are to be cut off.
    const std::string a = writeFile("one two.nc", "G1 X1\r\n");
    const std::string b = writeFile("b.nc", "G1 X1\r\n");
    const Case cases[] = {
        {"nothing: one new document", {}, nullptr, 1},
        {"blanks only count as nothing", {"   "}, nullptr, 1},
        {"no new document when told so", {}, "-1", 0},
        {"paths with blanks and trailing blanks", {a, b + "  "}, nullptr, 2},
        {"a missing path opens nothing", {folder + "/none.nc"}, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Discards what the previous row left, then settles before the next command line is
        // loaded; otherwise the old documents would be counted too.
        for (auto &slot : m_Files::Docs) {
            if (slot)
                slot->Discard();
        }
        settle();
        // Written for every row, also when empty, because the "-1" of the third row would
        // otherwise carry over into the rows after it.
        m_Registry::INIPut("window", "NoStartUpNewDoc", c.noStartUpNewDoc ? c.noStartUpNewDoc : "");
        m_Files::LoadByCommand(c.arguments);
        EXPECT_EQ(DocCount, c.documents);
    }
}

namespace {

struct LogLine
{
    std::string category;
    std::string text;
};
// A Qt message handler is a plain function pointer and can't capture anything, so the lines have
// to be collected outside the test.
std::vector<LogLine> logLines;

void keepLogLine(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // The category may be a null pointer, from which a std::string must not be built.
    logLines.push_back({context.category ? context.category : "", text.toStdString()});
}

} // namespace

TEST_F(OpenFiles, theCommandLineIsLoggedOnlyWhenItsCategoryIsOn)
{
    // Keeps the empty command line from creating a document, whose own messages could get among
    // the collected lines.
    m_Registry::INIPut("window", "NoStartUpNewDoc", "-1");
    const std::string missing = folder + "/none.nc";
    logLines.clear();
    // The handler is global to the process; the earlier one is kept and put back after the second
    // load.
    const QtMessageHandler before = qInstallMessageHandler(keepLogLine);
    m_Files::LoadByCommand({});
    // A copy of what the first load logged. The list isn't cleared afterwards, so the count of 1
    // further down covers both loads.
    const std::vector<LogLine> silent = logLines;
    QLoggingCategory::setFilterRules(QStringLiteral("quarn.open.info=true"));
    m_Files::LoadByCommand({missing});
    // Filter rules are global as well; empty ones take back the category switched on above.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before);
    settle();

    EXPECT_TRUE(silent.empty()) << "nothing by default: " << silent[0].text;
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].category, "quarn.open");
    EXPECT_EQ(logLines[0].text, "LoadByCommand\t" + missing);
}

TEST_F(OpenFiles, anOpenAskedForDuringAnOpenWaitsItsTurn)
{
    const std::string first = writeFile("first.nc", "G1 X1\r\n");
    const std::string second = writeFile("second.nc", "G1 X2\r\n");
    bool asked = false;
    // The view's first drawing runs inside the open; an open asked for there must wait.
    QObject guard;
    // The guard is the connection's context object. It was declared after the variables the lambda
    // refers to, so it is destroyed before them and ends the connection in time.
    QObject::connect(tabs, &QTabBar::currentChanged, &guard, [&] {
        // The second document's tab also becomes current and raises this signal again. The flag is
        // set before the call so that the second open is asked for just once.
        if (!asked) {
            asked = true;
            m_Files::doOpen(second);
            EXPECT_EQ(DocCount, 1) << "the second open has not started yet";
        }
    });
    // A single call ends with both documents open: the waiting open is carried out before the
    // outer one returns, in the order asked.
    m_Files::doOpen(first);
    EXPECT_TRUE(asked);
    EXPECT_EQ(DocCount, 2);
    EXPECT_EQ(doc(1)->Doc_FileFullName(), first);
    EXPECT_EQ(doc(2)->Doc_FileFullName(), second);
}

// The dialog is replaced by a function that records its start folder and filter index and returns
// the variable answer, so changing that variable steers the next call. An empty answer is a
// cancelled dialog.
TEST_F(OpenFiles, theOpenDialogStartsWhereItShouldWithTheDialectOfTheActiveDocument)
{
    m_App::LangStr[199] = "Text files";
    m_App::LangStr[206] = "(*.txt)|*.txt|";
    m_UI::DataFolder = folder + "/data/";
    std::vector<std::string> seen;
    std::string answer;
    m_Files::OpenDialog = [&](const std::string &, const std::string &start,
                              const std::string &filter, int index) {
        seen.push_back(start + "|" + std::to_string(index));
        if (seen.size() == 1) {
            // 47 and 46 are the lengths of the two expected texts. They pin the first dialect and
            // the two closing entries; the dialects in between aren't compared.
            EXPECT_EQ(filter.substr(0, 47), "DIN A (*.nc;*.cnc;*.tap;*.ngc;*.gcode;*.ncc)|*.");
            EXPECT_EQ(filter.substr(filter.size() - 46),
                      "|Text files (*.txt)|*.txt|All files (*.*)|*.*|");
        }
        return answer;
    };
    m_Files::doOpenDialog();
    // The file is opened by the second dialog, so that dialog still starts in the samples. The
    // third is the first to see the sub folder and the entry of the new document's dialect.
    const std::string heidenhain = writeFile("sub/p.h", "L X1\r\n");
    answer = heidenhain;
    m_Files::doOpenDialog();
    ASSERT_EQ(DocCount, 1);
    answer = "";
    m_Files::doOpenDialog();
    m_Files::doNew();
    m_Files::doOpenDialog();
    const std::vector<std::string> expected = {
        folder + "/data/Samples/|9", // nothing open, no recent file: the samples
        folder + "/data/Samples/|9",
        folder + "/sub/|5", // the recent file exists now; a Heidenhain document
        "|0",               // plain text: the first entry; the untitled name is no folder
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(m_Files::GetFileName("/a/b/c.nc"), "c.nc");
    EXPECT_EQ(m_Files::GetDialectFilter("hpgl", "HPGL"), "HPGL (*.plt)|*.plt|All files (*.*)|*.*|");
}

namespace {

/// A program of about `bytes` bytes of CR LF lines.
std::string bigProgram(std::size_t bytes)
{
    std::string text;
    // The loop stops after the line that passes the limit. The longest line, G1 X996 Y112 with CR
    // LF, has 14 bytes, so the 64 spare ones cover the overshoot.
    text.reserve(bytes + 64);
    // 997 and 113 are primes, so a pair of numbers comes back only after 997 * 113 = 112661 lines.
    // That is more than 1 MiB can hold at 10 bytes or more a line, so a lost, doubled or swapped
    // piece shows in a byte comparison.
    for (int i = 0; text.size() < bytes; ++i)
        text += "G1 X" + std::to_string(i % 997) + " Y" + std::to_string(i % 113) + "\r\n";
    return text;
}

/// Makes long opens of the test's small files show their progress, and gives the box's
/// stages short texts.
struct LongOpens
{
    LongOpens()
    {
        // With the threshold at 256 KB the tests' 1 MB programs count as long opens, while the
        // 58-byte one stays below it.
        m_Files::OpenProgressBytes = 256 * 1024;
        m_App::LangStr[2945] = "Opening";
        m_App::LangStr[2946] = "Loading";
        m_App::LangStr[2947] = "Reading";
        m_App::LangStr[2948] = "Drawing";
    }
    ~LongOpens()
    {
        m_Files::OpenProgressBytes = saved;
        // The tests' step functions refer to their own local variables, so none may stay installed
        // after the test.
        m_Files::OpenProgressStep = nullptr;
    }
    // Initialized before the constructor's body runs, so it holds the value from before the
    // change, which the destructor puts back.
    std::uint64_t saved = m_Files::OpenProgressBytes;
};

} // namespace

TEST_F(OpenFiles, aLongOpenShowsItsProgressAndOpensTheTextByteForByte)
{
    LongOpens longOpens;
    const std::string text = bigProgram(1024 * 1024);
    const std::string path = writeFile("big.nc", text);
    std::vector<std::string> stages;
    std::vector<int> values;
    m_Files::OpenProgressStep = [&](QProgressDialog &box) {
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.parentWidget(), mainWindow.get());
        EXPECT_EQ(box.windowTitle().toStdString(), "Opening");
        // The label's first line names the stage and the path appears in the label too, so the
        // stage is cut out before it is collected.
        stages.push_back(box.labelText().section('\n', 0, 0).toStdString());
        EXPECT_NE(box.labelText().toStdString().find(path), std::string::npos);
        values.push_back(box.value());
    };
    m_Files::doOpen(path);
    settle();
    ASSERT_EQ(DocCount, 1);
    EXPECT_EQ(doc(1)->Editor().TextBytes(), text);
    EXPECT_FALSE(doc(1)->Changed());
    EXPECT_FALSE(doc(1)->Editor().CanUndo()) << "the load is no edit";
    EXPECT_TRUE(doc(1)->Editor().Redraw()) << "drawn once the open is done";
    EXPECT_GT(fakeOf(1).count("AddMoveEx"), 1000u) << "read and drawn";
    EXPECT_EQ(m_Registry::INIGet("Recent", "0"), path);
    EXPECT_TRUE(boxes->shown().empty()) << titlesOf(boxes->shown());
    // The stages in their order, each seen at least once.
    stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
    EXPECT_EQ(stages, (std::vector<std::string>{"Loading", "Reading", "Drawing"}));
    // The bar may stand still but must not run backwards, not even where one stage hands over to
    // the next.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog *>(top) && top->isVisible()) << "the box is gone";
}

// Each stage leaves more behind to take back: text, tab, window, slot. The cancel is therefore
// tried in all three, with the same checks after each.
TEST_F(OpenFiles, aCancelledOpenLeavesNothingAndTheOtherDocumentsAsTheyWere)
{
    LongOpens longOpens;
    m_Files::doOpen(writeFile("first.nc", gcode));
    settle();
    ASSERT_EQ(DocCount, 1);
    const std::string firstRecent = m_Registry::INIGet("Recent", "0");
    const std::string path = writeFile("big.nc", bigProgram(1024 * 1024));
    // Cancelled at the first step of the load, of the reading, of the drawing.
    for (const char *stage : {"Loading", "Reading", "Drawing"}) {
        SCOPED_TRACE(stage);
        int steps = 0;
        // Cancels at the first step whose label starts with the wanted stage; the stages before it
        // run to their end.
        m_Files::OpenProgressStep = [&](QProgressDialog &box) {
            ++steps;
            if (box.labelText().startsWith(QString::fromLatin1(stage)))
                box.cancel();
        };
        const std::int32_t serial = DocSerial;
        m_Files::doOpen(path);
        settle();
        EXPECT_GT(steps, 0);
        EXPECT_EQ(DocCount, 1);
        // Slot 1 belongs to the first document, so the next free one has to be 2 after each
        // cancelled open.
        EXPECT_EQ(m_Files::FreeSlot(), 2) << "the slot is free again";
        EXPECT_EQ(tabTags(), (std::vector<int>{1}));
        EXPECT_EQ(area->subWindowList().size(), 1);
        // The cancelled open has already taken its serial and doesn't give it back, so three
        // rounds raise DocSerial by 3 while the count stays at 1.
        EXPECT_EQ(DocSerial, serial + 1) << "a serial is never given twice";
        EXPECT_EQ(m_Registry::INIGet("Recent", "0"), firstRecent) << "not among the recent files";
        EXPECT_TRUE(boxes->shown().empty()) << "nothing more is said: " << titlesOf(boxes->shown());
        EXPECT_EQ(doc(1)->Editor().TextBytes(), gcode);
    }
    // The same file opens afterwards as any other.
    m_Files::OpenProgressStep = nullptr;
    m_Files::doOpen(path);
    settle();
    EXPECT_EQ(DocCount, 2);
}
