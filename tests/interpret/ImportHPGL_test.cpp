/*
 * Runs short HPGL texts through ImportHPGL and compares the elements, layers and line numbers that
 * come back. Most checks are tables: a row holds the text lines and the expected result, and one
 * parameterised test per table reads the row and compares. Single tests cover what a row can't
 * express, such as layer order, a selection or a wrapped list. The inputs come from inputOf,
 * mostly by way of read, and each import begins with fresh plotter state, so cases don't depend on
 * one another.
 */
#include "reader_support.h"

#include "interpret/ImportHPGL.h"

#include "SealedEnvironment.h"
#include "core/m_App.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace interpret;
using namespace readertest;

namespace {

// With the default factor of 1 the element coordinates equal the numbers in the HPGL text, so the
// tables can state them directly. An empty text still counts as one line.
ReaderInput inputOf(const std::string &text, double factor = 1)
{
    ReaderInput in;
    in.Text = text;
    in.LineCount = std::max(1, countLines(text));
    in.Language = "hpgl";
    in.HPGLFactor = factor;
    return in;
}

// Passes the layer prefix explicitly, so the expected names "Pen0", "Pen3" and so on don't depend
// on the UI text in m_App::LangStr.
ReadResult read(const std::vector<std::string> &lines, double factor = 1)
{
    QuietProgress progress;
    return ImportHPGL(inputOf(crlf(lines), factor), progress, "Pen");
}

// ---------------------------------------------------------------------------------------
// Moves: pen state, pairs, absolute and relative, parameter text

struct Move
{
    bool rapid;
    // Absolute positions, even for rows that use PR: after PU5,5 a relative PU10,0 is expected as
    // 5,5 to 15,5.
    double x1, y1, x2, y2;
};

// An empty move list means the text must give no element at all.
struct MoveCase
{
    const char *name;
    std::vector<std::string> lines;
    std::vector<Move> moves;
};

// gtest finds this overload through the type's namespace and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const MoveCase &c, std::ostream *os)
{
    *os << c.name;
}

// The moves of a row form a chain: each starts where the one before ended, the first at 0,0. An
// empty parameter counts as 0 and keeps its place, so PD10,,20,5 is 10,0 and then 20,5. In the
// label row the PU inside LBPUMP lifts the pen that PD had lowered, which is why PA5,5 is rapid.
// Numbers after a closing semicolon belong to no command, so the 7,7 line is dropped.
const MoveCase moveCases[] = {
    {"PU alone only lifts the pen", {"PU;"}, {}},
    {"PU with a pair is one rapid move", {"PU100,200;"}, {{true, 0, 0, 100, 200}}},
    // A PU with several pairs moves through each of them; the pen ends at the last.
    {"PU moves through every pair",
     {"PU10,10,20,20;"},
     {{true, 0, 0, 10, 10}, {true, 10, 10, 20, 20}}},
    {"PD draws through every pair",
     {"PD10,10,20,20;"},
     {{false, 0, 0, 10, 10}, {false, 10, 10, 20, 20}}},
    {"PD alone only lowers the pen", {"PD;", "PA5,0;"}, {{false, 0, 0, 5, 0}}},
    {"blanks separate like commas", {"PA 100 200;"}, {{true, 0, 0, 100, 200}}},
    // A comma and the blanks around it are one separator; a second comma of the run gives
    // an empty parameter.
    {"blanks beside a comma are one separator", {"PA100 , 200;"}, {{true, 0, 0, 100, 200}}},
    {"a list of pairs with comma and blank draws the square",
     {"PU0,0;", "PD 100,0, 100,100, 0,100, 0,0;"},
     {{true, 0, 0, 0, 0},
      {false, 0, 0, 100, 0},
      {false, 100, 0, 100, 100},
      {false, 100, 100, 0, 100},
      {false, 0, 100, 0, 0}}},
    {"two commas still give an empty parameter",
     {"PD10,,20,5;"},
     {{false, 0, 0, 10, 0}, {false, 10, 0, 20, 5}}},
    {"a tab separates like a blank", {"PD10\t20;"}, {{false, 0, 0, 10, 20}}},
    // A list that a line break interrupts goes on in the next line.
    {"a list wrapped over lines is read whole",
     {"PD100,0,", "100,100,", "0,100;"},
     {{false, 0, 0, 100, 0}, {false, 100, 0, 100, 100}, {false, 100, 100, 0, 100}}},
    {"a pair split by the line break", {"PD100", ",50;"}, {{false, 0, 0, 100, 50}}},
    {"a CR inside a line separates",
     {"PD10,10\r20,20;"},
     {{false, 0, 0, 10, 10}, {false, 10, 10, 20, 20}}},
    {"the next command ends a list without its semicolon",
     {"PD5,5", "PU10,10;"},
     {{false, 0, 0, 5, 5}, {true, 5, 5, 10, 10}}},
    {"the semicolon ends the list at the line break",
     {"PD5,5;", "7,7;", "PA1,1;"},
     {{false, 0, 0, 5, 5}, {false, 5, 5, 1, 1}}},
    {"the text's end ends an open list",
     {"PD5,5", "6,6"},
     {{false, 0, 0, 5, 5}, {false, 5, 5, 6, 6}}},
    {"a comma at the end adds no piece", {"PD1,2,;"}, {{false, 0, 0, 1, 2}}},
    {"a last x without its y moves nowhere", {"PD10,10,20;"}, {{false, 0, 0, 10, 10}}},
    {"PR makes later PU and PD relative",
     {"PU5,5;", "PR;", "PU10,0;", "PD0,10;"},
     {{true, 0, 0, 5, 5}, {true, 5, 5, 15, 5}, {false, 15, 5, 15, 15}}},
    {"PA returns to absolute",
     {"PR10,0;", "PA;", "PD1,1;"},
     {{true, 0, 0, 10, 0}, {false, 10, 0, 1, 1}}},
    {"a move to the current position still draws", {"PD0,0;"}, {{false, 0, 0, 0, 0}}},
    {"several commands on one line",
     {"PU0,0;PD10,0;PD10,10;"},
     {{true, 0, 0, 0, 0}, {false, 0, 0, 10, 0}, {false, 10, 0, 10, 10}}},
    {"lower case is no command", {"pu;pd10,10;"}, {}},
    {"label text is scanned too", {"PD;", "LBPUMP", "PA5,5;"}, {{true, 0, 0, 5, 5}}},
    {"commands that are not read are skipped",
     {"IN;DF;PU;SC0,100,0,100;PD7,7;"},
     {{false, 0, 0, 7, 7}}},
    {"decimals and signs", {"PD-1.5,+2.25;"}, {{false, 0, 0, -1.5, 2.25}}},
};

// Holds no state; it only ties the row type to the suite. The same goes for the other fixtures
// here.
class HpglMoves : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(HpglMoves, makeTheseElements)
{
    const MoveCase &c = GetParam();
    const ReadResult r = read(c.lines);
    const auto els = elements(r);
    // Must be an ASSERT: the loop indexes c.moves by the element's position and would run past its
    // end if there were more elements than expected.
    ASSERT_EQ(els.size(), c.moves.size());
    for (std::size_t i = 0; i < els.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const ElementData &e = els[i];
        EXPECT_EQ(e.Kind, KindStraight);
        EXPECT_EQ(e.Rapid, c.moves[i].rapid);
        EXPECT_NEAR(e.X1, c.moves[i].x1, eps);
        EXPECT_NEAR(e.Y1, c.moves[i].y1, eps);
        EXPECT_NEAR(e.X2, c.moves[i].x2, eps);
        EXPECT_NEAR(e.Y2, c.moves[i].y2, eps);
        EXPECT_EQ(e.Z1, 0);
        EXPECT_EQ(e.Z2, 0);
        EXPECT_EQ(e.Feed, 0);
    }
    // The reader never reports.
    EXPECT_EQ(r.ProblemCount, 0);
}

// The test names come from the row names, and gtest needs them unique within a suite, so two rows
// of one table must not share a name.
INSTANTIATE_TEST_SUITE_P(Commands, HpglMoves, ::testing::ValuesIn(moveCases),
                         [](const auto &info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------
// Arcs and circles

struct ArcWant
{
    std::int16_t kind;
    bool clockwise;
    // The points follow the direction of travel, but the angles, in degrees, run counterclockwise
    // from angle1 to angle2. For a clockwise arc angle1 therefore belongs to the end point: the
    // quarter from 100,0 to 0,-100 has 270 first and about 0 second.
    double x1, y1, x2, y2, cx, cy, radius, angle1, angle2;
};

struct ArcCase
{
    const char *name;
    std::vector<std::string> lines;
    double factor;
    ArcWant want;
    // In plotter units, before the factor, whereas the values in want already include it.
    double endX, endY; ///< pen position afterwards
};

void PrintTo(const ArcCase &c, std::ostream *os)
{
    *os << c.name;
}

const ArcCase arcCases[] = {
    {"AA counterclockwise quarter",
     {"PU100,0;", "PD;", "AA0,0,90;"},
     1,
     {KindArc, false, 100, 0, 0, 100, 0, 0, 100, 0.0000057, 90.0010057},
     0,
     100},
    {"AA clockwise quarter",
     {"PU100,0;", "PD;", "AA0,0,-90;"},
     1,
     {KindArc, true, 100, 0, 0, -100, 0, 0, 100, 270.0000057, 0.0010057},
     0,
     -100},
    {"AR centre relative to the pen",
     {"PU100,0;", "PD;", "AR-100,0,180;"},
     1,
     {KindArc, false, 100, 0, -100, 0, 0, 0, 100, 0.0000057, 180.0010057},
     -100,
     0},
    {"sweep of zero runs clockwise",
     {"PU10,0;", "AA0,0,0;"},
     1,
     {KindArc, true, 10, 0, 10, 0, 0, 0, 10, 0.0000573, 0.0010573},
     10,
     0},
    {"CI around the pen with the factor",
     {"PU1000,1000;", "PD;", "CI400;"},
     0.025,
     {KindCircle, false, 35, 25, 35, 25, 25, 25, 10, 0, 360},
     1000,
     1000},
    {"factor above 1.0001 counts as 1",
     {"PU10,0;", "CI5;"},
     2,
     {KindCircle, false, 15, 0, 15, 0, 10, 0, 5, 0, 360},
     10,
     0},
};

class HpglArcs : public ::testing::TestWithParam<ArcCase>
{
};

// The element under test is found by counting back from the end, since the rows need a varying
// number of moves to set up the pen.
TEST_P(HpglArcs, makeThisElement)
{
    const ArcCase &c = GetParam();
    std::vector<std::string> lines = c.lines;
    // A rapid probe move shows where the pen is afterwards.
    lines.push_back("PU;");
    // Must be relative: a zero step adds one element without length whose end is the pen position,
    // while PA0,0 would move the pen to the origin.
    lines.push_back("PR0,0;");
    const ReadResult r = read(lines, c.factor);
    const auto els = elements(r);
    ASSERT_GE(els.size(), 2u);
    // The last element is the probe, so the arc or circle is the one before it.
    const ElementData &e = els[els.size() - 2];
    const ArcWant &w = c.want;
    EXPECT_EQ(e.Kind, w.kind);
    EXPECT_EQ(e.Clockwise, w.clockwise);
    // The direction due east is a hair above 0 degrees, so the points lie a hair off.
    constexpr double pointEps = 1e-4;
    // The extra 0.001 degrees of angle2 must not reach the points: at radius 100 it would shift
    // one by about 0.0017, well beyond pointEps.
    EXPECT_NEAR(e.X1, w.x1, pointEps);
    EXPECT_NEAR(e.Y1, w.y1, pointEps);
    EXPECT_NEAR(e.X2, w.x2, pointEps);
    EXPECT_NEAR(e.Y2, w.y2, pointEps);
    EXPECT_NEAR(e.CX, w.cx, eps);
    EXPECT_NEAR(e.CY, w.cy, eps);
    EXPECT_NEAR(e.Radius, w.radius, eps);
    EXPECT_NEAR(e.Angle1, w.angle1, 1e-6);
    EXPECT_NEAR(e.Angle2, w.angle2, 1e-6);
    // Mirrors the reader's limit on the factor, so the row with factor 2 expects the pen at 10,0
    // and not at 20,0.
    const double f = c.factor > 1.0001 ? 1 : c.factor;
    EXPECT_NEAR(els.back().X2, c.endX * f, pointEps);
    EXPECT_NEAR(els.back().Y2, c.endY * f, pointEps);
}

INSTANTIATE_TEST_SUITE_P(Arcs, HpglArcs, ::testing::ValuesIn(arcCases),
                         [](const auto &info) { return caseName(info.param.name); });

// Element 0 is the positioning move. The circle at index 2 comes while the pen is still up and yet
// must not be rapid; the same arc is rapid before PD and drawn after it.
TEST(HpglArcs, penUpArcIsRapidButACircleIsAlwaysDrawn)
{
    const auto els = elements(read({"PU10,0;", "AA0,0,45;", "CI3;", "PD;", "AA0,0,45;"}));
    ASSERT_EQ(els.size(), 4u);
    EXPECT_TRUE(els[1].Rapid);
    EXPECT_FALSE(els[2].Rapid);
    EXPECT_EQ(els[2].Kind, KindCircle);
    EXPECT_FALSE(els[3].Rapid);
}

TEST(HpglArcs, arcsLeaveThePlotModeAsItIs)
{
    // A half turn from (10, 0) around the origin ends at (-10, 0).
    const auto relative = elements(read({"PR;", "PU10,0;", "AA0,0,180;", "PU3,3;"}));
    // The AA in between must not switch to absolute: PU3,3 then adds to -10,0 and gives -7,3.
    ASSERT_EQ(relative.size(), 3u);
    EXPECT_NEAR(relative[2].X2, -7, 1e-3);
    EXPECT_NEAR(relative[2].Y2, 3, 1e-3);
    const auto absolute = elements(read({"PU10,0;", "AR-10,0,180;", "PU3,3;"}));
    // The reverse case: had AR switched to relative, PU3,3 would end at -7,3 and not at 3,3.
    ASSERT_EQ(absolute.size(), 3u);
    EXPECT_NEAR(absolute[2].X1, -10, 1e-3);
    EXPECT_NEAR(absolute[2].X2, 3, 1e-3);
    EXPECT_NEAR(absolute[2].Y2, 3, 1e-3);
}

// AA and AR lack the sweep and CI lacks its radius. That the final PA starts at x 0 shows that the
// incomplete AR5 didn't shift the pen either.
TEST(HpglArcs, tooFewParametersDrawNothing)
{
    const auto els = elements(read({"PD;", "AA0,0;", "AR5;", "CI;", "PA1,0;"}));
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0].Kind, KindStraight);
    EXPECT_DOUBLE_EQ(els[0].X1, 0);
}

// ---------------------------------------------------------------------------------------
// Pens are layers

struct PenCase
{
    const char *name;
    std::vector<std::string> lines;
    std::vector<std::string> layers; ///< layer of each element
};

void PrintTo(const PenCase &c, std::ostream *os)
{
    *os << c.name;
}

// Pen numbers are rounded and held within 0 to 255. The last row needs both halves: 2.5 must give
// 2 and 3.5 must give 4, which neither rounding up nor rounding down would do.
const PenCase penCases[] = {
    {"before any SP the pen is 0", {"PD1,1;"}, {"Pen0"}},
    {"SP selects the pen", {"SP3;", "PD1,1;"}, {"Pen3"}},
    {"pens above 255 are 255", {"SP300;", "PD1,1;"}, {"Pen255"}},
    {"negative pens are 0", {"SP-1;", "PD1,1;"}, {"Pen0"}},
    {"SP without a number puts the pen away", {"SP2;", "SP;", "PD1,1;"}, {"Pen0"}},
    {"halves round to even", {"SP2.5;", "PD1,1;", "SP3.5;", "PD2,2;"}, {"Pen2", "Pen4"}},
};

class HpglPens : public ::testing::TestWithParam<PenCase>
{
};

TEST_P(HpglPens, nameTheLayers)
{
    const PenCase &c = GetParam();
    const auto els = elements(read(c.lines));
    ASSERT_EQ(els.size(), c.layers.size());
    for (std::size_t i = 0; i < els.size(); ++i)
        EXPECT_EQ(els[i].ToolName.str(), c.layers[i]);
}

INSTANTIATE_TEST_SUITE_P(Pens, HpglPens, ::testing::ValuesIn(penCases),
                         [](const auto &info) { return caseName(info.param.name); });

// Layers are numbered from 1 by first use, not by pen number: pen 7 becomes layer 1 and pen 2
// layer 2. The second SP7 goes back to layer 1 and adds no third.
TEST(HpglPens, theKthPenMetDrawsInColourK)
{
    const ReadResult r = read({"SP7;PD1,0;", "SP2;PD2,0;", "SP7;PD3,0;"});
    ASSERT_EQ(r.LayerCount, 2);
    EXPECT_EQ(r.LayerListe[1].Name, "Pen7");
    EXPECT_EQ(r.LayerListe[2].Name, "Pen2");
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].ToolIndex, 1);
    EXPECT_EQ(els[1].ToolIndex, 2);
    EXPECT_EQ(els[2].ToolIndex, 1);
    EXPECT_EQ(els[2].LayerIndex, 1);
}

TEST(HpglPens, prefixIsTheUiTextOfThePen)
{
    QuietProgress progress;
    const ReaderInput in = inputOf("SP1;PD1,1;");
    EXPECT_EQ(ImportHPGL(in, progress, "Stift").LayerListe.at(1).Name, "Stift1");

    // LangStr is shared by the whole program, so the old text is put back at the end. The checks
    // in between are EXPECTs because a failed ASSERT would leave the function before that.
    const std::string saved = m_App::LangStr[258];
    m_App::LangStr[258] = "";
    EXPECT_EQ(ImportHPGL(in, progress).LayerListe.at(1).Name, "Pen1");
    m_App::LangStr[258] = "Stift";
    // The same call now gives another name, so the UI text has to be looked up at each import and
    // not kept from an earlier one.
    EXPECT_EQ(ImportHPGL(in, progress).LayerListe.at(1).Name, "Stift1");
    m_App::LangStr[258] = saved;
}

// ---------------------------------------------------------------------------------------
// Frame: selection, lines, long polylines, bad input

TEST(HpglFrame, selectionFillsTheListFromItsFirstSlot)
{
    ReaderInput in = inputOf(crlf({"PD1,0;", "PD2,0;", "PD3,0;", "PD4,0;"}));
    in.Selection = {2, 0, 4, 0};
    QuietProgress progress;
    const ReadResult r = ImportHPGL(in, progress);
    ASSERT_EQ(r.ED_Count, 2);
    // Every read starts at (0, 0) with the pen up.
    EXPECT_DOUBLE_EQ(r.ED[1].X1, 0);
    EXPECT_DOUBLE_EQ(r.ED[1].X2, 3);
    // Elements are stored from slot 1, but LineNo still counts lines of the whole text. LineMap is
    // the way back, from a text line to its element.
    EXPECT_EQ(r.ED[1].LineNo, 3);
    EXPECT_EQ(r.ED[2].LineNo, 4);
    EXPECT_EQ(r.LineMap[3], 1);
    EXPECT_EQ(r.LineMap[4], 2);
}

TEST(HpglFrame, aWrappedListPutsEachMoveOnTheLineOfItsY)
{
    const ReadResult r = read({"PU0,0;", "PD100,0,", "100,100,0", ",100;SP2;", "CI5"});
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 5u);
    const std::int32_t lines[] = {1, 2, 3, 4, 5};
    for (std::size_t i = 0; i < els.size(); ++i)
        EXPECT_EQ(els[i].LineNo, lines[i]) << "element " << i + 1;
    EXPECT_EQ(r.LineMap[4], 4);
    EXPECT_EQ(els.back().Kind, KindCircle);
    EXPECT_DOUBLE_EQ(els.back().CX, 0);
    EXPECT_DOUBLE_EQ(els.back().CY, 100);
    EXPECT_EQ(els.back().ToolName.str(), "Pen2");
}

// The x values count up from 1 to 5000, so a lost or split pair shows in the element count or in
// the end point, which is 5000,2 because 5000 % 7 is 2.
TEST(HpglFrame, longPolylineKeepsEveryPair)
{
    std::string line = "PD";
    const int pairs = 5000;
    for (int i = 1; i <= pairs; ++i)
        line += std::to_string(i) + "," + std::to_string(i % 7) + (i < pairs ? "," : ";");
    const auto els = elements(read({line}));
    ASSERT_EQ(els.size(), static_cast<std::size_t>(pairs));
    EXPECT_DOUBLE_EQ(els.back().X2, pairs);
    EXPECT_DOUBLE_EQ(els.back().Y2, pairs % 7);
}

/// A literal with the NUL bytes it holds.
template <std::size_t N> std::string bytes(const char (&s)[N])
{
    // The explicit length keeps the bytes after an embedded NUL, where a plain conversion would
    // stop. N includes the literal's closing NUL, hence the minus one.
    return std::string(s, N - 1);
}

struct BadCase
{
    const char *name;
    std::string badLine;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

// In the sum row each step is 1e308, which still fits a double; only the second step takes the
// position to 2e308 and out of range. The sweep of 1e300 is a valid double but far beyond any real
// turn.
const BadCase badCases[] = {
    {"number beyond a double", "PD" + std::string(400, '9') + ",1;"},
    {"sum beyond a double",
     "PR1" + std::string(308, '0') + ",0,1" + std::string(308, '0') + ",0;PA;"},
    {"huge arc sweep", "AA0,0,1" + std::string(300, '0') + ";"},
    {"binary garbage", bytes("\x01PD\xff\x00\x80,;SP\x7f\x1b[PA")},
    {"a 50,000 character line", std::string(50000, 'P')},
    {"a 50,000 character parameter list", "PA" + std::string(50000, ',')},
};

class HpglBadInput : public ::testing::TestWithParam<BadCase>
{
};

// The bad line stands between two good ones. The last line sets pen, mode and position itself, so
// its result can be checked whatever state the bad line leaves behind.
TEST_P(HpglBadInput, staysSilentAndReadsTheRest)
{
    const BadCase &c = GetParam();
    const ReadResult r = read({"PD1,0;", c.badLine, "PU;PA2,2;"});
    EXPECT_EQ(r.ProblemCount, 0);
    const auto els = elements(r);
    // Only a lower bound, because a bad line may add elements of its own; just the first and the
    // last are compared with fixed values.
    ASSERT_GE(els.size(), 2u);
    EXPECT_DOUBLE_EQ(els.front().X2, 1);
    EXPECT_DOUBLE_EQ(els.back().X2, 2);
    EXPECT_DOUBLE_EQ(els.back().Y2, 2);
    EXPECT_TRUE(els.back().Rapid);
    // Covers the elements made from the bad line too: an overflow must not come out as an infinity
    // or NaN in these fields.
    for (const ElementData &e : els) {
        EXPECT_TRUE(std::isfinite(e.X1) && std::isfinite(e.Y1) && std::isfinite(e.X2) &&
                    std::isfinite(e.Y2) && std::isfinite(e.Radius) && std::isfinite(e.Angle2));
    }
}

INSTANTIATE_TEST_SUITE_P(Bad, HpglBadInput, ::testing::ValuesIn(badCases),
                         [](const auto &info) { return caseName(info.param.name); });

TEST(HpglSample, readsEveryPen)
{
    // Binary mode hands the file's line ends to the reader unchanged.
    std::ifstream f(testenv::sourceDir() + "/data/Samples/pens_hpgl.plt", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // A file that can't be opened leaves the text empty, so the test stops here instead of failing
    // later on the counts.
    ASSERT_FALSE(ss.str().empty());
    QuietProgress progress;
    const ReadResult r = ImportHPGL(inputOf(ss.str(), 0.025), progress, "Pen");
    EXPECT_EQ(r.LayerCount, 3);
    int arcs = 0, circles = 0;
    for (const ElementData &e : elements(r)) {
        arcs += e.Kind == KindArc;
        circles += e.Kind == KindCircle;
    }
    EXPECT_EQ(arcs, 2);
    EXPECT_EQ(circles, 1);
}

} // namespace
