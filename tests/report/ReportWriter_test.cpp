// The report file: its small formats, the sections, the stored comments and their
// restore, the kept picture, and one whole report byte for byte.
#include "report/ReportWriter.h"

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <map>

using report::AnalysisSource;
using report::ReportComment;

namespace {

/// A transparent 1 x 1 PNG.
const std::string tinyPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\r"
    "IDATx\x9c"
    "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae"
    "B`\x82",
    67);

// Holds a complete report source with fixed inputs. A test changes single fields of the source or
// the lines and builds again, so each expected text depends on that change alone.
class Report : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString() + "/";
        source.DataFolder = folder + "data/";
        QDir().mkpath(QString::fromStdString(source.DataFolder));
        source.DocPath = folder + "part.nc";
        // The lambdas read the fixture's lines when they are called, so a test can replace the
        // lines and build again without setting up the source anew.
        source.LineCount = [this] { return static_cast<std::int32_t>(lines.size()); };
        source.GetLine = [this](std::int32_t i) { return lines[static_cast<std::size_t>(i)]; };
        source.UIText = [](int n) {
            static const std::map<int, std::string> texts = {{863, "Tool|Info|Colour|Time"},
                                                             {1691, "Length|Time"},
                                                             {1706, "Axis|Min|Max|Range"}};
            const auto found = texts.find(n);
            // An entry without a text of its own gives "U" and its number, so an expected "U1686"
            // names the entry used. The mapped entries are lists parted by bars.
            return found != texts.end() ? found->second : "U" + std::to_string(n);
        };
        // A fixed locale, clock and file date make the report the same on every machine and day,
        // which the byte-for-byte comparison needs. part.nc itself is never created.
        source.Locale = QLocale(QLocale::German, QLocale::Germany);
        source.Now = [] { return QDateTime(QDate(2026, 12, 27), QTime(1, 2, 3)); };
        source.FileDate = [](const std::string &) {
            return std::optional<QDateTime>(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        };
        source.Bounds = {-1.5, 0, -2, 10.25, 20.0005, 5};
        source.Runtime.Rows.push_back({"T1", 255, 0.75});
        // The name holds angle brackets, so a report that did not escape it would show up in the
        // golden file.
        source.Runtime.Rows.push_back({"T<2>", 16711680, 90.5});
        // The last total is the sum of the two rows: 0.75 + 90.5 = 91.25 minutes.
        source.Runtime.Totals = {12.5, 340.125, 91.25};
    }

    // Builds the text in memory from the source's present state and writes no file.
    std::string build(const std::vector<ReportComment> *comments = nullptr,
                      std::string_view kept = {})
    {
        return report::BuildReport(source, comments, kept);
    }

    void writeData(const std::string &name, const std::string &bytes)
    {
        // The assertion leaves only this helper; the calling test is marked as failed but runs on.
        ASSERT_TRUE(platform::file::writeAtomically(source.DataFolder + name, bytes));
    }

    /// The lines between the section's heading and its end.
    static std::string between(const std::string &text, const std::string &from,
                               const std::string &to)
    {
        const auto a = text.find(from);
        // The marker tells a missing heading from a section that is there but empty. If only the
        // end is missing, the rest of the text is returned.
        if (a == std::string::npos)
            return "<missing>";
        const auto b = text.find(to, a + from.size());
        return text.substr(a + from.size(),
                           b == std::string::npos ? std::string::npos : b - a - from.size());
    }

    QTemporaryDir dir;
    std::string folder;
    AnalysisSource source;
    // The two blank lines lie in the middle, so a count that included them would stop too early.
    std::vector<std::string> lines{"G0 X0", "G1 X1 F100", "G1 X2", "", "  ", "G1 X3", "M30"};
};

TEST(ReportFormat, timeColourAndEscaping)
{
    // Minutes are turned into whole seconds before they are split up. 59.999 minutes are 3599.94
    // s, rounded to 3600 and shown as 01:00:00, never with 60 seconds. Half a second rounds down
    // to 0 but still gives a time, while exactly 0 gives no text. Hours run on past 24.
    const std::pair<double, const char *> times[] = {
        {0.75, "00:00:45"},
        {90.5, "01:30:30"},
        {6000, "100:00:00"},
        {2.5, "00:02:30"},
        {0, ""},
        {1.0 / 120, "00:00:00"},
        {59.999, "01:00:00"},
    };
    for (const auto &[minutes, text] : times)
        EXPECT_EQ(report::ZeitText(minutes), text) << minutes;

    // The low byte is red and the high one blue: 0x1000FF has red FF, green 00 and blue 10, which
    // gives "FF0010". A negative value means no colour and gives an empty text.
    const std::pair<std::int64_t, const char *> colours[] = {
        {255, "FF0000"}, {16711680, "0000FF"}, {0x1000FF, "FF0010"}, {0, "000000"}, {-1, ""},
    };
    for (const auto &[colour, text] : colours)
        EXPECT_EQ(report::LongToHex(colour), text) << colour;

    // Only the angle brackets are replaced; ampersands and quotes pass through.
    EXPECT_EQ(report::HTMLMaskieren("a < b > c & \"q\""), "a &lt; b &gt; c & \"q\"");
    EXPECT_EQ(report::AnfuehrungszeichenSetzen("<td width=|20%|>"), "<td width=\"20%\">");
}

TEST(ReportFormat, firstLinesSetting)
{
    // The comma counts as a decimal mark, so "2,6" rounds to 3. Halves go to the even number: 2.5
    // gives 2 and 3.5 gives 4. Values above 1000 are cut to 1000, negative ones become -1 for all
    // lines, and zero or text that is no number falls back to 5.
    const std::pair<const char *, int> cases[] = {
        {"2,6", 3}, {"2500", 1000}, {"-1", -1}, {"-7", -1}, {"0", 5},
        {"", 5},    {"abc", 5},     {"2.5", 2}, {"3.5", 4}, {"1000", 1000},
    };
    for (const auto &[setting, n] : cases)
        EXPECT_EQ(report::ErsteZeilenCount(setting), n) << setting;
}

TEST_F(Report, firstProgramLines)
{
    const std::string head = "<font size=\"4\">U1686</font>\r\n<br>\r\n<font size=\"2\">";
    // Blank lines are neither shown nor counted: with "5" the report reaches past the two blank
    // ones to "M30". The "..." follows even when all lines are shown.
    const std::pair<const char *, std::string> cases[] = {
        {"2,6", "G0 X0<br>G1 X1 F100<br>G1 X2<br>...</font></p>\r\n"},
        {"-1", "G0 X0<br>G1 X1 F100<br>G1 X2<br>G1 X3<br>M30<br>...</font></p>\r\n"},
        {"5", "G0 X0<br>G1 X1 F100<br>G1 X2<br>G1 X3<br>M30<br>...</font></p>\r\n"},
    };
    for (const auto &[setting, expected] : cases) {
        source.ErsteZeilen = setting;
        EXPECT_EQ(between(build(), head, "<p>\r\n"), expected) << setting;
    }

    // Three lines, the second blank, with five asked: the first and the third.
    lines = {"a < b > c & d", " ", "N30"};
    source.ErsteZeilen = "5";
    EXPECT_EQ(between(build(), head, "<p>"), "a &lt; b &gt; c & d<br>N30<br>...</font></p>\r\n");

    lines.clear();
    EXPECT_EQ(build().find("U1686"), std::string::npos) << "an empty editor has no section";
}

TEST_F(Report, titledAndUntitledDocument)
{
    const std::string titled = build();
    EXPECT_EQ(report::ReportPath(source), folder + "part.nc.htm");
    EXPECT_NE(titled.find("<p>\r\n<font size=\"4\">part.nc</font>\r\n</p>"), std::string::npos);
    EXPECT_NE(titled.find("<font size=\"2\">" + folder +
                          "part.nc</font>\r\n<br>\r\n"
                          "<font size=\"2\">U1700 04.03.26 05:06:07</font>\r\n</p>"),
              std::string::npos);

    // An empty optional means that the date could not be read; the line stays and shows a text in
    // place of the date.
    source.FileDate = [](const std::string &) { return std::optional<QDateTime>(); };
    EXPECT_NE(build().find("U1700 U1684</font>"), std::string::npos) << "unknown date";

    // A new document's name is no path: its report lies in the data folder.
    for (const char *name : {"", "Untitled 3"}) {
        source.DocPath = name;
        EXPECT_EQ(report::ReportPath(source), source.DataFolder + "temp.htm");
        const std::string untitled = build();
        EXPECT_NE(untitled.find("<p>\r\n<font size=\"4\">U1711</font>\r\n</p>"), std::string::npos);
        EXPECT_NE(untitled.find("<font size=\"2\">U1711</font>\r\n<br>\r\n</p>"),
                  std::string::npos);
        EXPECT_EQ(untitled.find("U1700"), std::string::npos) << "no file date";
    }
}

TEST_F(Report, pictureFiles)
{
    // Without a picture the paragraph is still written, just empty.
    const std::string noPicture = "<p>\r\n</p>\r\n<p>\r\n<font size=\"4\">U1705";
    EXPECT_NE(build().find("</font>\r\n</p>\r\n" + noPicture), std::string::npos);

    // "Qk0=" is the Base64 form of the two bytes "BM". The file is embedded as it is, without a
    // check that it is a real bitmap.
    writeData("$$$.bmp", "BM");
    EXPECT_NE(build().find("<img src=\"data:image/bmp;base64,\r\nQk0=\r\n\">\r\n</p>"),
              std::string::npos);
    writeData("$$$.png", tinyPng);
    const std::string withPng = build();
    EXPECT_NE(withPng.find("<img src=\"data:image/png;base64,\r\niVBORw0KGgo"), std::string::npos);
    EXPECT_EQ(withPng.find("image/bmp"), std::string::npos) << "the PNG comes first";

    // BildRetten cuts the picture out of a finished report, with the line break after it, so that
    // it can be passed on to the next build.
    const std::string kept = report::BildRetten(withPng);
    EXPECT_EQ(kept.substr(0, 35), "<img src=\"data:image/png;base64,\r\ni");
    // With both files gone, the picture in the next report can come only from the kept text.
    std::remove((source.DataFolder + "$$$.png").c_str());
    std::remove((source.DataFolder + "$$$.bmp").c_str());
    const std::string again = build(nullptr, kept);
    EXPECT_NE(again.find("<p>\r\n" + kept + "\r\n</p>"), std::string::npos)
        << "kept as it was, with an empty line after it";
    // Keeping must be repeatable: the extra empty line is not taken along, so the text does not
    // grow from report to report.
    EXPECT_EQ(report::BildRetten(again), kept);
}

TEST(ReportPicture, onlyTheWritersOwnFormIsKept)
{
    const std::string own = "<img src=\"data:image/png;base64,\r\nQk0=\r\n\">\r\n";
    // The accepted form has exactly three lines: the start, one line of data and the end. Whatever
    // else is found is dropped, since the kept text goes into the new report unchanged and must
    // not bring other markup with it.
    const std::pair<const char *, std::string> cases[] = {
        {"own form", "<p>\r\n" + own + "</p>\r\n"},
        {"bmp form", "<img src=\"data:image/bmp;base64,\r\nQk0=\r\n\">\r\n"},
        {"no picture", "<p>\r\n</p>\r\n"},
        {"empty", ""},
        {"no end line", "<img src=\"data:image/png;base64,\r\nQk0=\r\n"},
        {"markup in the data", "<img src=\"data:image/png;base64,\r\nQk0=\"><b>x</b>\r\n\">\r\n"},
        {"attributes on the start line",
         "<IMG SRC=\"data:image/png;base64,\" onerror=\"x\r\nQk0=\r\n\">\r\n"},
        {"a second line of data", "<img src=\"data:image/png;base64,\r\nQk0=\r\nQk0=\r\n\">\r\n"},
    };
    // Lists only the accepted cases; a name not found here is expected to give an empty string.
    const std::map<std::string, std::string> expected = {
        {"own form", own},
        {"bmp form", "<img src=\"data:image/bmp;base64,\r\nQk0=\r\n\">\r\n"},
    };
    for (const auto &[name, file] : cases) {
        const auto found = expected.find(name);
        EXPECT_EQ(report::BildRetten(file), found != expected.end() ? found->second : "") << name;
    }
}

TEST_F(Report, commentsAreStoredShownAndRestored)
{
    // The first has a name but no text. The third collects what could break the stored form: the
    // comment's end mark, the separating bar, an entity typed by hand, both kinds of character
    // outside ASCII, and a line break.
    const std::vector<ReportComment> comments = {
        {"Name only", ""},
        {"N", "x\ny"},
        {"Ends --> here", "a|b --> c & d &gt; \xC3\xBE \xCE\xA9 \xE2\x82\xAC <i>\r\nz|"},
    };
    const std::string text = build(&comments);
    // The number in "add2" is the tab's, counted from 1, so a skipped tab leaves a gap and the
    // others keep their places. The byte FE stands for the line break, which keeps a comment on
    // one line.
    EXPECT_EQ(text.substr(0, 19), "<!--|add2|N|x\xFEy|-->");
    EXPECT_EQ(text.find("<!--|add1"), std::string::npos) << "a tab without text is not stored";
    EXPECT_EQ(text.find("Name only"), std::string::npos);
    EXPECT_NE(
        text.find(
            "<p>\r\n<font size=\"4\">N</font>\r\n<br>\r\n<font size=\"2\">x<br>y</font></p>\r\n"),
        std::string::npos);
    // The stored line cannot end before its own end; the visible text is escaped.
    const std::string stored = between(text, "<!--|add3|", "\r\n");
    // Since FE means a line break, the letter with that code is stored as "&#254;". Escaping the
    // ampersand first lets a typed "&gt;" come back as typed. The euro sign fits the file's
    // one-byte encoding as 80; the omega does not and becomes a number.
    EXPECT_EQ(stored,
              "Ends --&gt; here|a|b --&gt; c &amp; d &amp;gt; &#254; &#937; \x80 <i&gt;\xFEz||-->");
    // The visible text follows other rules: the ampersand stays as it is, FE is the letter itself
    // and the line break is a "<br>".
    EXPECT_NE(
        text.find(
            "<font size=\"2\">a|b --&gt; c & d &gt; \xFE &#937; \x80 &lt;i&gt;<br>z|</font></p>"),
        std::string::npos);

    const auto restored = report::RestoreComments(text, 7);
    ASSERT_EQ(restored.size(), 7u);
    EXPECT_FALSE(restored[0].has_value());
    // Line breaks come back as CR LF even where the comment was given with a bare LF.
    EXPECT_EQ(restored[1], (ReportComment{"N", "x\r\ny"}));
    EXPECT_EQ(restored[2],
              (ReportComment{"Ends --> here",
                             "a|b --> c & d &gt; \xC3\xBE \xCE\xA9 \xE2\x82\xAC <i>\r\nz|"}));
    EXPECT_FALSE(restored[3].has_value());

    // Without comments none is written, and the report restores none.
    EXPECT_EQ(report::RestoreComments(build(), 7), std::vector<std::optional<ReportComment>>(7));
}

TEST(ReportRestore, laterLinesWinAndOtherLinesAreIgnored)
{
    // A comment counts wherever it stands in its line, so the fifth line overrides the first for
    // tab 1. The rest fail on the number, 9 being above the 7 tabs, or on the blank after "<!--".
    const std::string file = "<!--|add1|A|one|-->\r\n"
                             "<!--|add9|X|beyond the tabs|-->\r\n"
                             "<!--|addx|Y|no number|-->\r\n"
                             "<!--|add2|B|two|-->\r\n"
                             "<p><!--|add1|C|again|--></p>\r\n"
                             "<!-- |add3|D|not a stored comment|-->\r\n";
    const auto tabs = report::RestoreComments(file, 7);
    EXPECT_EQ(tabs[0], (ReportComment{"C", "again"}));
    EXPECT_EQ(tabs[1], (ReportComment{"B", "two"}));
    EXPECT_FALSE(tabs[2].has_value());
    EXPECT_TRUE(report::RestoreComments(file, 0).empty());
}

TEST_F(Report, writingReplacesTheFileOrKeepsTheOldOne)
{
    const std::vector<ReportComment> comments = {{"N", "kept"}};
    ASSERT_TRUE(report::HTMLSchreiben(source, &comments));
    std::string first;
    ASSERT_TRUE(platform::file::readAll(folder + "part.nc.htm", first));
    // The file on disk is exactly what the builder returns, without any change in writing.
    EXPECT_EQ(first, build(&comments));

    // A folder in place of the data folder's file: the write fails and says why.
    source.DocPath = "";
    // The path becomes part.nc.htm/temp.htm, below a plain file, so it cannot be created.
    source.DataFolder = folder + "part.nc.htm/";
    const auto failed = report::HTMLSchreiben(source, nullptr);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.reason.empty());
    std::string after;
    // The old report was in the way of the failed write and must still hold its first content.
    ASSERT_TRUE(platform::file::readAll(folder + "part.nc.htm", after));
    EXPECT_EQ(after, first);
}

TEST_F(Report, wholeReportMatchesTheGoldenFile)
{
    writeData("$$$.png", tinyPng);
    // The empty second comment leaves a gap, so the golden file also covers the numbering of the
    // third.
    const std::vector<ReportComment> comments = {
        {"First", "line 1\nline 2"}, {"", ""}, {"Third", "3"}};
    const std::string text = build(&comments);
    const std::string golden = std::string(REPORT_GOLDEN_DIR) + "/two_tools.htm";
    // The golden file names the test's own folder as "@FOLDER@/".
    std::string named = text;
    // Searching from the start again ends safely, because the replacement does not contain the
    // folder's name and each round removes one occurrence.
    for (auto at = named.find(folder); at != std::string::npos; at = named.find(folder))
        named.replace(at, folder.size(), "@FOLDER@/");
    // With this variable set, the golden file is written from the present output, and the
    // comparison below then checks the output against itself. Run again without it for a real
    // test.
    if (std::getenv("QUARN_WRITE_GOLDEN")) {
        ASSERT_TRUE(platform::file::writeAtomically(golden, named));
    }
    std::string expected;
    ASSERT_TRUE(platform::file::readAll(golden, expected)) << golden;
    EXPECT_EQ(named, expected);
}

} // namespace
