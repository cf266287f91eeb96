// The coloured coordinate texts: the colour table, the geometry text of each kind of
// element, the X/Y/Z box text and its printing into the main window's box.
#include "document/m_RTF.h"

#include "RichTextProbe.h"

#include "core/MainWindowServices.h"
#include "core/m_App.h"
#include "core/m_UI_Settings.h"
#include "platform/RichTextBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <array>
#include <clocale>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using interpret::ElementData;
using platform::RichTextBox;

namespace {

// The same triples as the X, Y, Z and black entries that the colour table test expects, so a
// change of a default axis colour has to be made in both places.
const QColor red(227, 38, 33);
const QColor green(0, 128, 0);
const QColor blue(51, 51, 204);
const QColor black(0, 0, 0);

// Splits at line feeds so that a pane's text can be compared line by line. An empty text gives an
// empty vector, not one empty line; the check for an emptied pane relies on this.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // std::getline reports no empty line after a final line feed. Adding it here keeps "A\n"
    // ({"A", ""}) apart from "A" ({"A"}).
    if (!text.empty() && text.back() == '\n')
        lines.emplace_back();
    return lines;
}

using testenv::colourAt;

// UI texts of the geometry pane as an English language file gives them (cp1252 bytes).
struct GeoInfoTexts : ::testing::Test
{
    // The language table is global, so the whole of it is saved before the entries are
    // overwritten. The colour table is built here because the geometry text embeds its codes.
    void SetUp() override
    {
        saved = m_App::LangStr;
        m_App::LangStr[669] = "Arc";
        m_App::LangStr[670] = "clockwise";
        m_App::LangStr[671] = "counter-clockwise";
        m_App::LangStr[672] = "Straight move";
        m_App::LangStr[674] = "Full circle";
        m_App::LangStr[675] = "Tool";
        m_App::LangStr[724] = "Length:";
        m_App::LangStr[725] = "Feed:";
        m_App::LangStr[856] = "Rapid";
        m_RTF::BuildRTFColorTable();
    }
    // Restoring the whole table also undoes the entries that single tests change for themselves.
    void TearDown() override { m_App::LangStr = saved; }

    // Goes through the box, so the lines are what a user reads after the RTF was parsed, not the
    // RTF source. One test may call it repeatedly, and each call has to replace what the pane held
    // before.
    std::vector<std::string> shown(const ElementData &e)
    {
        m_RTF::ShowGeoInfoRTF(e, pane);
        return linesOf(pane.Text());
    }

    std::array<std::string, m_App::LangStrCount> saved;
    RichTextBox pane;
};

// Feed and Rapid keep the defaults of ElementData, which give no feed line: such a move shows 13
// lines, one with a feed shows 14.
ElementData straight(double x1, double y1, double z1, double x2, double y2, double z2)
{
    ElementData e;
    e.Kind = interpret::KindStraight;
    e.X1 = x1, e.Y1 = y1, e.Z1 = z1, e.X2 = x2, e.Y2 = y2, e.Z2 = z2;
    e.ToolName = interpret::LayerName("T1");
    return e;
}

// A quarter turn of radius 10 around the origin, so its length is 10 * pi / 2 = 15.708. The
// direction changes just the flag; points, angles and the expected length are the same both ways.
ElementData arc(bool clockwise)
{
    ElementData e;
    e.Kind = interpret::KindArc;
    e.Clockwise = clockwise;
    e.X1 = 10, e.Y1 = 0, e.Z1 = -1;
    e.X2 = 0, e.Y2 = 10, e.Z2 = -1;
    e.CX = 0, e.CY = 0, e.CZ = -1;
    e.Radius = 10;
    e.Angle1 = 0, e.Angle2 = 90;
    e.ToolName = interpret::LayerName("T2");
    return e;
}

// One turn of radius 10 is 2 * pi * 10 = 62.832 long. Counted as a helix with height 5 it would be
// about 63.03, so the expected length tells the two apart.
ElementData circle()
{
    ElementData e;
    e.Kind = interpret::KindCircle;
    e.CX = 5, e.CY = 6, e.CZ = 7;
    e.Radius = 10;
    e.Angle1 = 0, e.Angle2 = 360;
    e.Height = 5; // not used: a full circle is one flat turn
    e.ToolName = interpret::LayerName("T3");
    return e;
}

struct ShapeCase
{
    const char *name;
    ElementData element;
    std::vector<std::string> lines;
};

// Takes the element by value, so the shared `line` of the test table stays unchanged from case to
// case.
ElementData with(ElementData e, double feed, bool rapid)
{
    e.Feed = feed;
    e.Rapid = rapid;
    return e;
}

} // namespace

// The colour table opens with an empty entry, which takes index 0. X, Y, Z and black therefore
// have the codes 1 to 4.
TEST(RTFColorTable, readsAsTheAxisColoursGiveIt)
{
    m_RTF::BuildRTFColorTable();
    // A reference to the global record, so the later rebuild shows through it without fetching it
    // again.
    const m_RTF::RTFColorCodesType &c = m_RTF::RTFColorCodes;
    EXPECT_EQ(c.ColorTableRTF, "{\\colortbl ;\\red227\\green38\\blue33;\\red0\\green128\\blue0;"
                               "\\red51\\green51\\blue204;\\red0\\green0\\blue0;}");
    EXPECT_EQ(c.XCode, "\\cf1");
    EXPECT_EQ(c.YCode, "\\cf2");
    EXPECT_EQ(c.ZCode, "\\cf3");
    EXPECT_EQ(c.BlackCode, "\\cf4");
    EXPECT_EQ(c.ParCode, "\\par");

    const std::uint32_t x = m_UI::AxisColorX;
    // 0x0A0B0C splits into blue 0x0A = 10, green 0x0B = 11 and red 0x0C = 12, which is the order
    // the RTF entry then shows reversed: red 12, green 11, blue 10.
    m_UI::AxisColorX = 0x0A0B0C; // red is the low byte
    m_RTF::BuildRTFColorTable();
    // The setting goes back before the check, but the built table keeps the changed colour until
    // the next build.
    m_UI::AxisColorX = x;
    EXPECT_EQ(c.ColorTableRTF.substr(0, 42), "{\\colortbl ;\\red12\\green11\\blue10;\\red0\\gr");
    // Rebuilt from the restored setting, so that tests running later in this process do not meet
    // the changed X colour.
    m_RTF::BuildRTFColorTable();
}

TEST_F(GeoInfoTexts, eachKindShowsItsLines)
{
    // These lines begin directly with X1: for a straight move the blank line before the points
    // belongs to the head, because it stays even when the feed line is missing.
    const std::vector<std::string> straightPoints = {
        "X1 = 0", "Y1 = 0", "Z1 = 0", "", "X2 = 3", "Y2 = 4", "Z2 = 12", "", "Tool = T1"};
    const auto straightWith = [&](std::vector<std::string> head) {
        head.insert(head.end(), straightPoints.begin(), straightPoints.end());
        return head;
    };
    // Unlike the points of a straight move, this tail brings its own leading blank line, so the
    // arc heads end with the length or the feed.
    const std::vector<std::string> arcTail = {"",       "X1 = 10", "Y1 = 0",  "Z1 = -1",  "",
                                              "X2 = 0", "Y2 = 10", "Z2 = -1", "",         "CX = 0",
                                              "CY = 0", "CZ = -1", "",        "AW = 0",   "EW = 90",
                                              "",       "R = 10",  "",        "Tool = T2"};
    const auto arcWith = [&](std::vector<std::string> head) {
        head.insert(head.end(), arcTail.begin(), arcTail.end());
        return head;
    };
    // The differences 3, 4 and 12 give the whole length sqrt(9 + 16 + 144) = 13, which must appear
    // without decimals.
    const ElementData line = straight(0, 0, 0, 3, 4, 12);
    // For a straight move the rapid flag wins over the feed; without it, a feed above 0 is shown
    // and 0 or less is left out. Arcs and circles ignore the flag and go by the feed alone.
    const ShapeCase cases[] = {
        {"straight move with feed", with(line, 1500.5, false),
         straightWith({"Straight move", "", "Length: 13", "Feed: 1500.5", ""})},
        {"rapid move shows the rapid word, not its feed", with(line, 800, true),
         straightWith({"Straight move", "", "Length: 13", "Feed: Rapid", ""})},
        {"rapid move without feed still shows the rapid word", with(line, 0, true),
         straightWith({"Straight move", "", "Length: 13", "Feed: Rapid", ""})},
        {"feed 0 has no feed line but keeps the blank line", with(line, 0, false),
         straightWith({"Straight move", "", "Length: 13", ""})},
        {"negative feed has no feed line", with(line, -5, false),
         straightWith({"Straight move", "", "Length: 13", ""})},
        {"feed in full, not to three decimals", with(line, 1234.56789, false),
         straightWith({"Straight move", "", "Length: 13", "Feed: 1234.56789", ""})},
        {"counter-clockwise arc", with(arc(false), 200, false),
         arcWith({"Arc counter-clockwise", "", "Length: 15.708", "Feed: 200"})},
        {"clockwise arc", with(arc(true), 200, false),
         arcWith({"Arc clockwise", "", "Length: 15.708", "Feed: 200"})},
        {"an arc never shows the rapid word", with(arc(false), 300, true),
         arcWith({"Arc counter-clockwise", "", "Length: 15.708", "Feed: 300"})},
        {"a rapid arc without feed has no feed line", with(arc(false), 0, true),
         arcWith({"Arc counter-clockwise", "", "Length: 15.708"})},
        {"full circle, its height not counted",
         with(circle(), 100, true),
         {"Full circle", "", "Length: 62.832", "Feed: 100", "", "CX = 5", "CY = 6", "CZ = 7", "",
          "R = 10", "", "Tool = T3"}},
    };
    for (const ShapeCase &c : cases) {
        EXPECT_EQ(shown(c.element), c.lines) << c.name;
        // The box gives back the RTF it was set with, so this proves that the pane receives
        // exactly the string GeoInfoRTF builds.
        EXPECT_EQ(pane.TextRTF(), m_RTF::GeoInfoRTF(c.element)) << c.name;
    }
}

TEST_F(GeoInfoTexts, theTextIsRtfWithTheColourTable)
{
    // Each axis differs by 3, so the length is sqrt(27) = 5.196. The comparison is exact down to
    // the doubled \cf4 that stands before the blank line when there is no feed.
    const std::string rtf = m_RTF::GeoInfoRTF(with(straight(1, 2, 3, 4, 5, 6), 0, false));
    const std::string head = "{\\rtf1" + m_RTF::RTFColorCodes.ColorTableRTF +
                             "\\cf4Straight move\\par\\par\\cf4Length: 5.196\\par\\cf4\\cf4\\par"
                             "\\cf1X1 = 1\\par\\cf2Y1 = 2\\par\\cf3Z1 = 3\\par\\cf4\\par";
    EXPECT_EQ(rtf.substr(0, head.size()), head);
    // The expected ending is 18 characters long: 4 for the colour code, 9 for the tool text, 4 for
    // \par and 1 for the brace that closes the group.
    EXPECT_EQ(rtf.substr(rtf.size() - 18), "\\cf4Tool = T1\\par}");
}

TEST_F(GeoInfoTexts, coordinatesColouredByAxis)
{
    shown(straight(1, 2, 3, 4, 5, 6));
    const std::string text = pane.Text();
    const auto colourOf = [&](const std::string &part) {
        // Searched as a QString because Qt text positions count UTF-16 units, not UTF-8 bytes. A
        // part that is not found gives -1, which converts to std::string::npos and fails the next
        // check.
        const std::size_t at = QString::fromStdString(text).indexOf(QString::fromStdString(part));
        EXPECT_NE(at, std::string::npos) << part;
        return colourAt(pane, static_cast<int>(at));
    };
    EXPECT_EQ(colourOf("Straight"), black);
    EXPECT_EQ(colourOf("X1 = 1"), red);
    EXPECT_EQ(colourOf("Y2 = 5"), green);
    EXPECT_EQ(colourOf("Z2 = 6"), blue);
    EXPECT_EQ(colourOf("Tool"), black);
}

TEST_F(GeoInfoTexts, numbersAreNeverLocaleFormatted)
{
    // A "," locale for the C library, the C++ streams and Qt alike, where installed.
    const char *before = std::setlocale(LC_ALL, nullptr);
    // Copied into a string, since a later setlocale call may overwrite the buffer that `before`
    // points to.
    const std::string saved = before ? before : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::locale cppBefore;
    // The std::locale constructor throws when the system lacks this locale. The test then goes on
    // with those settings that could be made, so a missing locale does not fail it.
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::exception &) {
    }
    const QLocale qtBefore;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ElementData e = with(straight(0.5, 1.25, -2.75, 1.5, 0, 0), 1500.5, false);
    e.ToolName = interpret::LayerName("T1,5 D10,2");
    // The text is built while the foreign locales are in force; the checks come after they are put
    // back, because ASSERT_EQ leaves the function at once and would skip the restoring.
    const std::vector<std::string> lines = shown(e);
    // Setting a named global C++ locale also sets the C locale, so the saved C locale has to be
    // restored after this call.
    std::locale::global(cppBefore);
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(qtBefore);
    // 13 lines of a move without feed plus the feed line, which moves X1 from index 4 to index 5.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[3], "Feed: 1500.5");
    EXPECT_EQ(lines[5], "X1 = 0.5");
    EXPECT_EQ(lines[6], "Y1 = 1.25");
    EXPECT_EQ(lines[7], "Z1 = -2.75");
    EXPECT_EQ(lines[13], "Tool = T1.5 D10.2") << "a comma in a tool name shows as a point";
}

TEST_F(GeoInfoTexts, atMostThreeDecimalsAndWholeNumbersWithoutPoint)
{
    // No feed is set here, so the coordinates start at index 4: title, blank, length, blank, X1.
    const std::vector<std::string> lines = shown(straight(12.34567, -0.0004, 3, 0.1235, 100, -7.5));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[4], "X1 = 12.346");
    EXPECT_EQ(lines[5], "Y1 = 0") << "a value that rounds to zero shows no sign";
    EXPECT_EQ(lines[6], "Z1 = 3");
    EXPECT_EQ(lines[8], "X2 = 0.124") << "halves away from zero";
    EXPECT_EQ(lines[9], "Y2 = 100");
    EXPECT_EQ(lines[10], "Z2 = -7.5");
}

TEST_F(GeoInfoTexts, namesAndTextsShowAsWritten)
{
    ElementData e = straight(0, 0, 0, 1, 0, 0);
    // Braces and backslashes are RTF syntax and must be escaped. The single byte E4 in the tool
    // name comes back as the UTF-8 pair C3 A4.
    e.ToolName = interpret::LayerName("T{1}\\\xE4\\par x");
    m_App::LangStr[675] = "Werkzeug \xC3\xBC";
    // Written directly behind \cf4, the 3 would be read as part of the code, giving \cf43 and a
    // title without its first character.
    m_App::LangStr[672] = "3D-Gerade";
    // RTF swallows one blank after a control word as its delimiter, so a text that starts with a
    // blank needs a delimiter of its own.
    m_App::LangStr[724] = " L\xC3\xA4nge:";
    const std::vector<std::string> lines = shown(e);
    // An unescaped \par in the tool name would break the line and raise this count.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.front(), "3D-Gerade") << "a digit after the colour code stays a digit";
    EXPECT_EQ(lines[2], " L\xC3\xA4nge: 1") << "a leading blank after the colour code stays";
    EXPECT_EQ(lines.back(), "Werkzeug \xC3\xBC = T{1}\\\xC3\xA4\\par x");
    m_App::LangStr[675] = "";
    EXPECT_EQ(shown(e).back(), " = T{1}\\\xC3\xA4\\par x")
        << "an empty text keeps the blank after it";
}

TEST_F(GeoInfoTexts, anotherKindEmptiesThePane)
{
    // The pane is filled first, so that its being empty later is the work of the second call.
    shown(straight(0, 0, 0, 1, 0, 0));
    ASSERT_FALSE(pane.Text().empty());
    ElementData empty;
    EXPECT_EQ(m_RTF::GeoInfoRTF(empty), "");
    EXPECT_EQ(shown(empty), std::vector<std::string>{});
    ElementData unknown = straight(0, 0, 0, 1, 0, 0);
    // The element still has valid points and a tool name, so the unknown kind by itself must lead
    // to the empty result.
    unknown.Kind = 'Q';
    EXPECT_EQ(m_RTF::GeoInfoRTF(unknown), "");
}

TEST(LabelRTF, showsThePointInAxisColours)
{
    m_RTF::BuildRTFColorTable();
    // The first blank after \cf1 ends the control word and disappears; the second is text, so the
    // shown line starts with one blank.
    const std::string rtf = m_RTF::LabelRTF(12.5, 0, -3);
    EXPECT_EQ(rtf, "{\\rtf1 " + m_RTF::RTFColorCodes.ColorTableRTF +
                       "\\cf1  X:12.5 \\cf2Y:0 \\cf3Z:-3}");
    RichTextBox box;
    box.SetTextRTF(rtf);
    const std::string text = box.Text();
    ASSERT_EQ(text, " X:12.5 Y:0 Z:-3");
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        // Positions 0 to 7 hold " X:12.5 " and 8 to 11 hold "Y:0 ", so the blank after a value
        // still has the colour of that value.
        const QColor want = i < 8 ? red : i < 12 ? green : blue;
        EXPECT_EQ(colourAt(box, i), want) << "character " << i << " '" << text[i] << "'";
    }
    // 0.12345 is cut to three decimals by rounding, and 1e6 is written out in full, not with an
    // exponent.
    EXPECT_EQ(m_RTF::LabelRTF(0.12345, -0.5, 1e6),
              "{\\rtf1 " + m_RTF::RTFColorCodes.ColorTableRTF +
                  "\\cf1  X:0.123 \\cf2Y:-0.5 \\cf3Z:1000000}");
}

namespace {

// A stand-in main window: the top-level "MF" with its label and coordinate box, which it
// hands out as the main window does.
struct MainWindowBox : ::testing::Test, mf::Services
{
    mf::CoordinatePanes Coordinates() override { return {box, label}; }

    // The fixture itself is the installed service, so it must be taken out before it is destroyed;
    // otherwise the global pointer would outlive it.
    void TearDown() override { mf::install(nullptr); }

    void SetUp() override
    {
        mf::install(this);
        m_RTF::BuildRTFColorTable();
        frame = std::make_unique<QWidget>();
        frame->setObjectName(QStringLiteral("MF"));
        label = new QLabel(frame.get());
        label->setObjectName(QStringLiteral("lbl_LineCol"));
        QFont font = label->font();
        // Label and box start with different fonts and heights (27 against 10), so that finding
        // them equal after a print shows that the print took them over.
        font.setPointSize(font.pointSize() + 3);
        label->setFont(font);
        label->resize(80, 27);
        box = new RichTextBox(frame.get());
        box->setObjectName(QStringLiteral("rtf_XYZ"));
        box->resize(200, 10);
    }

    // Whether a call queued before `work` ran inside it.
    template <typename Work> bool pumps(Work work)
    {
        // A queued call is delivered when the event loop of the thread handles events. If `ran` is
        // already true when `work` returns, then `work` has processed events itself.
        bool ran = false;
        QObject receiver;
        QMetaObject::invokeMethod(
            &receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
        work();
        // Noted before processEvents, which delivers a call still waiting and would make the
        // answer true in both cases.
        const bool inside = ran;
        QApplication::processEvents();
        return inside;
    }

    // Owns the label and the box as their Qt parent; the raw pointers below are valid just as long
    // as the frame lives.
    std::unique_ptr<QWidget> frame;
    QLabel *label = nullptr;
    RichTextBox *box = nullptr;
};

} // namespace

TEST_F(MainWindowBox, printShowsThePointAndLetsTheLoopRun)
{
    // Printing has to process events before it returns, so that the box can repaint while a long
    // calculation keeps the main thread busy.
    EXPECT_TRUE(pumps([] { m_RTF::RTF_LabelPrint(10, 20, -5, false, "test"); }));
    EXPECT_EQ(box->Text(), " X:10 Y:20 Z:-5");
    EXPECT_EQ(box->height(), label->height());
    EXPECT_EQ(box->font(), label->font());
}

TEST_F(MainWindowBox, clearEmptiesWithoutRunningTheLoop)
{
    // Fills the box first; clearing one that was empty from the start would prove nothing.
    m_RTF::RTF_LabelPrint(1, 2, 3, false, "test");
    ASSERT_FALSE(box->Text().empty());
    EXPECT_FALSE(pumps([] { m_RTF::RTF_LabelPrint(1, 2, 3, true, "test"); }));
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(box->TextRTF(), "");
    EXPECT_EQ(box->height(), label->height()) << "the size is taken on Clear as well";
}

TEST_F(MainWindowBox, withoutMainWindowNothingHappens)
{
    // The widgets still exist, but the print can no longer reach them through the service. It has
    // to return without writing and without processing events.
    mf::install(nullptr);
    EXPECT_FALSE(pumps([] { m_RTF::RTF_LabelPrint(1, 2, 3, false, "test"); }));
    EXPECT_EQ(box->Text(), "");
}
