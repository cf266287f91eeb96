// The rules of the analysis window, the about box and the news viewer without their
// windows: the layout in twips, the tab chosen last, the tab names and the name limits,
// the about text's colons, the news pages' order, the page an opening shows and the
// viewer's size.
#include "report/AnalysisRules.h"
#include "report/f_About.h"
#include "report/f_WhatsNew.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace report;

namespace {

TEST(AnalysisLayout, placesTheButtonsTheBrowserAndThePanelInTwips)
{
    // With a unit g of 60 the margins are 2g = 120. The close button ends at 10545 + 1335 = 11880,
    // 120 short of the right edge, and at 8490 + 390 = 8880, 120 above the bottom. Each further
    // button lies 1335 + 240 = 1575 to the left, and the browser ends at 8370, 120 above the
    // buttons.
    const AnalysisLayout report = LayOutAnalysis(12000, 9000, 60, 0);
    EXPECT_EQ(report.Schliessen, (TwipBox{10545, 8490, 1335, 390}));
    EXPECT_EQ(report.ZusatzInfoEinblenden, (TwipBox{8970, 8490, 1335, 390}));
    EXPECT_EQ(report.Drucken, (TwipBox{7395, 8490, 1335, 390}));
    EXPECT_EQ(report.Browser, (TwipBox{120, 120, 11760, 8250}));
    EXPECT_FALSE(report.Kommentare);

    // Mode 1 splits the width: the browser ends at 120 + 5760 = 5880 and the panel starts 120
    // further on, at 6000. The last two arguments are the size of the grip, which sits flush in
    // the corner: 12000 - 300 = 11700 and 9000 - 200 = 8800.
    const AnalysisLayout panel = LayOutAnalysis(12000, 9000, 60, 1, 1335, 390, 300, 200);
    EXPECT_EQ(panel.Browser, (TwipBox{120, 120, 5760, 8250}));
    ASSERT_TRUE(panel.Kommentare);
    EXPECT_EQ(*panel.Kommentare, (TwipBox{6000, 120, 5880, 8250}));
    EXPECT_EQ(panel.Kommentare->Left + panel.Kommentare->Width, 12000 - 120)
        << "the tabs end 2g from the right edge";
    // The panel's own close and save buttons take exactly the places of two of the report's
    // buttons.
    EXPECT_EQ(*panel.ZusatzSchliessen, panel.Schliessen);
    EXPECT_EQ(*panel.ZusatzSpeichern, panel.ZusatzInfoEinblenden);
    EXPECT_EQ(panel.Grip, (TwipBox{11700, 8800, 300, 200}));

    const AnalysisLayout other = LayOutAnalysis(12000, 9000, 60, 2);
    EXPECT_EQ(other.Browser, TwipBox{}) << "another mode places only the buttons";
    EXPECT_EQ(other.Schliessen, report.Schliessen);
}

TEST(AnalysisLayout, theTabChosenLastIsKeptToTheSevenTabs)
{
    // The leading number counts, so "2,7" stops at the comma and gives 2, and text without a
    // number gives the first tab. Halves go to the even neighbour (2.5 to 2, 3.5 to 4), and the
    // result is then held between 1 and 7.
    const std::map<std::string, int> cases = {{"", 1},    {"0", 1},   {"-3", 1}, {"2,7", 2},
                                              {"2.5", 2}, {"3.5", 4}, {"9", 7},  {"7", 7},
                                              {"abc", 1}, {" 5", 5},  {"1e9", 7}};
    for (const auto &[text, tab] : cases)
        EXPECT_EQ(LastTab(text), tab) << '"' << text << '"';
}

TEST(AnalysisLayout, tabNamesComeFromTheSettingsThenTheDefaultsThenTheirNumbers)
{
    // Tab 3 is stored as blanks only and so falls back to the third default, Tools. Tabs 4, 6 and
    // 7 have neither a stored name nor a default and show their numbers. The bar separates names
    // only in the default list; a stored name containing one is not split.
    const std::map<int, std::string> stored = {{2, "  Spindle "}, {3, "   "}, {5, "Plate|x"}};
    const auto read = [&](int i) {
        const auto found = stored.find(i);
        return found == stored.end() ? std::string() : found->second;
    };
    EXPECT_EQ(
        TabNames(read, "Machine|Clamping|Tools"),
        (std::vector<std::string>{"Machine", "  Spindle ", "Tools", "4", "Plate|x", "6", "7"}))
        << "a stored name stays as typed; a blank one takes the default";
    EXPECT_EQ(TabNames(read, ""),
              (std::vector<std::string>{"1", "  Spindle ", "3", "4", "Plate|x", "6", "7"}));
    // Trimming happens only for the caption, as TabNames hands the blanks on.
    EXPECT_EQ(TabCaption("  Spindle "), "Spindle");
    EXPECT_EQ(TabCaption("   "), "");
}

TEST(AnalysisLayout, namesKeepSixtyCharactersAndNoBar)
{
    const std::u16string seventy(70, u'x');
    EXPECT_EQ(RuleName(seventy), std::u16string(60, u'x')) << "70 pasted become the first 60";
    EXPECT_EQ(RuleName(u"a|b"), u"ab");
    std::u16string sixty(59, u'y');
    sixty += u'z';
    EXPECT_EQ(RuleName(sixty + u' '), sixty) << "a blank at 60 passes and is cut back";
    EXPECT_EQ(RuleName(u"short"), u"short");

    // The first argument is the length the name already has. At exactly 60 a letter or digit is
    // refused while a blank and the backspace pass; the bar is refused even in a short name.
    EXPECT_TRUE(NameKeyRefused(60, U'a'));
    EXPECT_TRUE(NameKeyRefused(60, U'7'));
    EXPECT_FALSE(NameKeyRefused(60, U' '));
    EXPECT_FALSE(NameKeyRefused(60, U'\b'));
    EXPECT_FALSE(NameKeyRefused(59, U'a'));
    EXPECT_FALSE(NameKeyRefused(61, U'a')) << "a longer stored name is only cut when edited";
    EXPECT_TRUE(NameKeyRefused(3, U'|'));
}

TEST(AboutText, removesTheColonsOfTheUpperLinesButKeepsThoseOfThePaths)
{
    // System is stored with a colon and OpenGL without, yet both lines must end up with exactly
    // one after the label. The colon in "Index: 5" goes as well, while the one in the path data:1
    // has to survive or the path would be wrong.
    const std::map<int, std::string> texts = {{2735, "QUARN version"}, {1228, "System:"},
                                              {600, "OpenGL"},         {601, "Program folder"},
                                              {604, "Registry key"},   {476, "Settings file"}};
    AboutFacts facts;
    facts.Version = "1.2.3";
    facts.WindowsName = "Debian x64";
    facts.InstallDate = "2024-05-06 12:00";
    facts.OpenGLInfo = "Vendor X\nRenderer Y\nIndex: 5";
    facts.ProgramFolder = "/opt/quarn/bin/";
    facts.RegKey = "Software\\KERVO\\QUARN";
    facts.IniFile = "/home/u/data:1/QUARN.INI";
    // A text number that is not in the map yields an empty string instead of throwing.
    const std::string text =
        buildAboutText([&](int n) { return texts.count(n) ? texts.at(n) : std::string(); }, facts);
    // The install date loses its time of day, and the line breaks of the OpenGL details become
    // bars so that they fit on one line.
    EXPECT_EQ(text, "QUARN version 1.2.3\r\n"
                    "\r\n"
                    "System: Debian x64 2024-05-06\r\n"
                    "OpenGL: Vendor X | Renderer Y | Index 5\r\n"
                    "\r\n"
                    "Program folder: /opt/quarn/bin/\r\n"
                    "Registry key: HKEY_CURRENT_USER\\Software\\KERVO\\QUARN\r\n"
                    "Settings file: /home/u/data:1/QUARN.INI\r\n");
    EXPECT_NE(RightsLine(2031).find("2031"), std::string::npos);
}

TEST(NewsPages, onlyHtmFilesInCodeUnitOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"b.htm", "A.htm", "a.HTM", "c.html", "d.txt", ".hidden.htm"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir(QStringLiteral("folder.htm"));
    // The ending matches in either case, but .html files, hidden files and folders are left out.
    // Capitals sort before small letters, which puts a.HTM after A.htm.
    EXPECT_EQ(ListNewsPages(dir.path() + "/"), (QStringList{"A.htm", "a.HTM", "b.htm"}));
    EXPECT_TRUE(ListNewsPages(dir.path() + "/missing/").isEmpty());
    EXPECT_TRUE(ListNewsPages(QString()).isEmpty());

    QStringList many;
    // 211 is prime and does not divide 7919, so the 200 numbers are all different and come in
    // scrambled order; the mixed suffixes add both letter cases.
    for (int i = 0; i < 200; ++i)
        many << QString::number((i * 7919) % 211) + (i % 3 ? "x" : "X");
    QStringList sorted = many;
    std::sort(sorted.begin(), sorted.end());
    // The upper bound is the last index, not the count.
    QuickSortStrings(many, 0, int(many.size()) - 1);
    EXPECT_EQ(many, sorted);
}

TEST(NewsPages, anOpeningShowsThePageAfterTheStoredOne)
{
    struct Case
    {
        const char *stored;
        int pages;
        int opens;
    };
    // The stored value is the index of the page shown last, and the next one opens: 0 of 3 gives
    // 1, and 2 of 3 wraps round to 0. Anything that is no whole number or lies outside the pages
    // starts again at 0.
    const Case cases[] = {{"-1", 3, 0}, {"0", 3, 1},   {"1", 3, 2},  {"2", 3, 0},
                          {"3", 3, 0},  {"-5", 3, 0},  {"-2", 3, 0}, {"x", 3, 0},
                          {"", 3, 0},   {"1.5", 3, 0}, {"0", 1, 0},  {"-1", 1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(OpeningPage(c.stored, c.pages), c.opens)
            << '"' << c.stored << "\" of " << c.pages;
}

TEST(NewsPages, theWindowSizeFitsTheWorkArea)
{
    const QSize work(1280, 1024);
    // Each side is judged on its own: one larger than the work area becomes 70 percent of it, so
    // 2000 gives 1280 * 0.7 = 896 and a height of 2000 gives 716.8, rounded to 717. A side equal
    // to the work area stays. Text that is not exactly two numbers, or a zero width, gives 800 by
    // 600.
    const std::map<std::string, QSize> cases = {
        {"1000,700", {1000, 700}}, {"2000,700", {896, 700}},    {"900", {800, 600}},
        {"1,2,3", {800, 600}},     {"1280,1024", {1280, 1024}}, {"800,2000", {800, 717}},
        {"a,b", {800, 600}},       {"0,500", {800, 600}},       {"640.5,480", {641, 480}}};
    for (const auto &[stored, size] : cases)
        EXPECT_EQ(NewsWindowSize(stored, work), size) << stored;
}

} // namespace
