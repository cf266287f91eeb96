/*
 * Checks how ImportHeidenHain turns lines of program text into elements: straight moves, arcs
 * around a pole set by CC, tool and spindle data, and reported problems. Tables of cases feed the
 * parameterised tests, which start from heidenhainSettings, run the lines through read and compare
 * the resulting elements with the expected values. Within one read the current point, pole, plane,
 * feed, spindle speed and tool carry over from line to line, so the order of the lines in a case
 * matters. Single tests cover a selected line range, empty text and a sample program read with
 * settings from QUARN.INI.
 */
#include "reader_support.h"

#include "interpret/ImportHeidenhain.h"

#include "SealedEnvironment.h"
#include "interpret/NCSettings.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace interpret;
using namespace readertest;

namespace {

/// The settings a plain-text program is usually read with: the tool call as tool word,
/// ";" comments, feeds below 99999 as feed moves.
NCSettings heidenhainSettings()
{
    NCSettings s;
    s.NCToolChange = "TOOL CALL";
    s.SingleLineComments = ";";
    // FMAX is read as a feed of 999999, which lies above this limit and so gives a rapid move,
    // while F100 stays below it.
    s.NCFastFeedSince = 99999;
    return s;
}

ReaderInput inputOf(const std::string &text, const NCSettings &settings)
{
    // The call must stay qualified: the two-argument function here hides the readertest one that
    // the using directive brings in.
    return readertest::inputOf(text, "heidenhain", settings);
}

ReadResult read(const std::vector<std::string> &lines, const NCSettings &settings)
{
    QuietProgress progress;
    return ImportHeidenHain(inputOf(crlf(lines), settings), progress);
}

// ---------------------------------------------------------------------------------------
// Straight lines: rapid or feed, modal values, first occurrence of a letter, planes.

struct Line
{
    bool rapid;
    // Points in the element's axes, not the machine's. Under G18 they hold machine X, Z, Y, and
    // under G19 machine Y, Z, X.
    P3 from, to;
    // The value as programmed: 0 before the first feed word, 999999 after FMAX, and not multiplied
    // by NCScale.
    double feed;
};

struct StraightCase
{
    const char *name;
    std::vector<std::string> lines;
    // Changes the usual settings for this case; nullptr leaves them as they are.
    std::function<void(NCSettings &)> tweak;
    // An empty list means that the lines must produce no element at all.
    std::vector<Line> moves;
};

// GoogleTest finds this overload by the namespace of the argument type and then prints the case
// name in failure messages instead of the raw bytes of the struct.
void PrintTo(const StraightCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each letter is looked up at its first occurrence. In "L FMAX X+10" that X belongs to FMAX and
// has no number behind it, so nothing moves. Incremental values add to the current point: after
// X+5, IX+10 ends at 15, and a bare IX adds no element. Plane changes rearrange the same machine
// point: (1, 2, 3) appears as (2, 3, 1) under G19, Y+5 makes it (5, 3, 1), and back under G17 the
// next line starts at (1, 5, 3).
const StraightCase straightCases[] = {
    {"rapid limit 0 makes every move rapid",
     {"L X+10 F200"},
     [](NCSettings &s) { s.NCFastFeedSince = 0; },
     {{true, {0, 0, 0}, {10, 0, 0}, 200}}},
    {"feed below the limit is a feed move, above it rapid",
     {"L X+10 F200", "L X+20 F600"},
     [](NCSettings &s) { s.NCFastFeedSince = 500; },
     {{false, {0, 0, 0}, {10, 0, 0}, 200}, {true, {10, 0, 0}, {20, 0, 0}, 600}}},
    {"no feed yet: rapid", {"L X+5"}, nullptr, {{true, {0, 0, 0}, {5, 0, 0}, 0}}},
    {"FMAX is rapid and stays in force",
     {"L X+100 FMAX", "L Y+50"},
     [](NCSettings &s) { s.NCFastFeedSince = 500; },
     {{true, {0, 0, 0}, {100, 0, 0}, 999999}, {true, {100, 0, 0}, {100, 50, 0}, 999999}}},
    {"F MAX with a blank", {"L X+1 F MAX"}, nullptr, {{true, {0, 0, 0}, {1, 0, 0}, 999999}}},
    {"the X of FMAX carries no number",
     {"L Z+100 FMAX"},
     nullptr,
     {{true, {0, 0, 0}, {0, 0, 100}, 999999}}},
    {"only the first X counts", {"L FMAX X+10"}, nullptr, {}},
    {"incremental moves from the current point",
     {"L X+5 F100", "L IX+10", "L IX"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}, 100}, {false, {5, 0, 0}, {15, 0, 0}, 100}}},
    {"a line to the current point makes nothing", {"L X+0 Y+0 Z+0"}, nullptr, {}},
    {"comma as decimal point", {"L X+1,5 F100"}, nullptr, {{false, {0, 0, 0}, {1.5, 0, 0}, 100}}},
    {"lower case is read", {"l x+3 f100"}, nullptr, {{false, {0, 0, 0}, {3, 0, 0}, 100}}},
    {"comment cut before reading",
     {"L X+3 F100 ; L Y+9"},
     nullptr,
     {{false, {0, 0, 0}, {3, 0, 0}, 100}}},
    {"comment line skipped", {"; TASCHE FMAX L X+9"}, nullptr, {}},
    {"BLK FORM changes nothing",
     {"BLK FORM 0.1 Z X+0 Y+0 Z-40", "L X+1 F10"},
     nullptr,
     {{false, {0, 0, 0}, {1, 0, 0}, 10}}},
    {"start point from the settings",
     {"L X+1 F10"},
     [](NCSettings &s) { s.NCStartX = 5, s.NCStartY = 6, s.NCStartZ = 7; },
     {{false, {5, 6, 7}, {1, 6, 7}, 10}}},
    {"scale multiplies coordinates, not the feed",
     {"L X+10 Y+2 F100"},
     [](NCSettings &s) { s.NCScale = 2; },
     {{false, {0, 0, 0}, {20, 4, 0}, 100}}},
    {"G18 fills the element's Y with Z",
     {"G18", "L X+5 Z-1 F10"},
     nullptr,
     {{false, {0, 0, 0}, {5, -1, 0}, 10}}},
    {"G19 is the Y-Z plane",
     {"G19", "L Y+2 Z+3 X+1 F10"},
     nullptr,
     {{false, {0, 0, 0}, {2, 3, 1}, 10}}},
    {"plane changes keep the machine point",
     {"L X+1 Y+2 Z+3 F10", "G19", "L Y+5", "G17", "L X+4"},
     nullptr,
     {{false, {0, 0, 0}, {1, 2, 3}, 10},
      {false, {2, 3, 1}, {5, 3, 1}, 10},
      {false, {1, 5, 3}, {4, 5, 3}, 10}}},
};

class HeidenhainStraight : public ::testing::TestWithParam<StraightCase>
{
};

TEST_P(HeidenhainStraight, makesTheseMoves)
{
    const StraightCase &c = GetParam();
    NCSettings s = heidenhainSettings();
    // A std::function made from nullptr tests false, and calling it would throw
    // std::bad_function_call.
    if (c.tweak)
        c.tweak(s);
    const ReadResult r = read(c.lines, s);
    const auto els = elements(r);
    // Has to be an ASSERT: the loop uses the element index for c.moves too, so a surplus element
    // would read past its end.
    ASSERT_EQ(els.size(), c.moves.size());
    EXPECT_EQ(r.ProblemCount, 0);
    for (std::size_t i = 0; i < els.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const ElementData &e = els[i];
        const Line &m = c.moves[i];
        EXPECT_EQ(e.Kind, KindStraight);
        EXPECT_EQ(e.Rapid, m.rapid);
        EXPECT_NEAR(e.X1, m.from.x, eps);
        EXPECT_NEAR(e.Y1, m.from.y, eps);
        EXPECT_NEAR(e.Z1, m.from.z, eps);
        EXPECT_NEAR(e.X2, m.to.x, eps);
        EXPECT_NEAR(e.Y2, m.to.y, eps);
        EXPECT_NEAR(e.Z2, m.to.z, eps);
        EXPECT_DOUBLE_EQ(e.Feed, m.feed);
    }
}

// GoogleTest wants unique names without blanks or punctuation for the cases, so the free text goes
// through caseName. Two names in one table must still differ after that.
INSTANTIATE_TEST_SUITE_P(Lines, HeidenhainStraight, ::testing::ValuesIn(straightCases),
                         [](const auto &info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------
// Arcs around the pole

struct Arc
{
    bool clockwise;
    P3 from, to;
    // Centre in the element's plane axes: under G18, cy is the machine's Z. The radius is the
    // distance from the pole to the end point, so a start at distance 20 and an end at distance 10
    // give 10.
    double cx, cy, radius;
    // Degrees, with the sweep stored counterclockwise in both directions of travel. A
    // counterclockwise arc therefore has its start point at angle1, a clockwise one its end point.
    double angle1, angle2;
    // Signed change along the third axis from start to end: 0 for a flat arc, -5 for a helix from
    // Z0 down to Z-5.
    double height;
};

struct ArcCase
{
    const char *name;
    std::vector<std::string> lines;
    std::function<void(NCSettings &)> tweak;
    std::vector<Arc> arcs;
};

void PrintTo(const ArcCase &c, std::ostream *os)
{
    *os << c.name;
}

// The angles sit slightly off the round values. At distance 10 from the pole a shift of 0.00001 is
// 0.000001 rad or 0.0000573 degrees, so 0 becomes 0.0000573 and 180 becomes 179.9999427; at
// distance 20 it is 0.0000286. Angle2 gets 0.001 more, which turns 90 into 90.0009427. With
// NCScale 0.5 the radius halves to 5 but the shift stays 0.0000573, so it belongs to the unscaled
// distance of 10.
const ArcCase arcCases[] = {
    {"clockwise half circle",
     {"L X+20 Y+0 F100", "CC X+10 Y+0", "C X+0 Y+0 DR-"},
     nullptr,
     // Angle1 is the direction to the end point, Angle2 that to the start point + 0.001.
     {{true, {20, 0, 0}, {0, 0, 0}, 10, 0, 10, 179.9999427, 0.0010573, 0}}},
    {"counterclockwise with DR+",
     {"L X+20 F100", "CC X+10 Y+0", "C X+10 Y+10 DR+"},
     nullptr,
     {{false, {20, 0, 0}, {10, 10, 0}, 10, 0, 10, 0.0000573, 90.0009427, 0}}},
    {"no DR is counterclockwise",
     {"L X+20 F100", "CC X+10 Y+0", "C X+10 Y+10"},
     nullptr,
     {{false, {20, 0, 0}, {10, 10, 0}, 10, 0, 10, 0.0000573, 90.0009427, 0}}},
    {"incremental pole from the current point",
     {"L X+20 F100", "CC IX-10 IY+0", "C X+0 Y+0 DR-"},
     nullptr,
     {{true, {20, 0, 0}, {0, 0, 0}, 10, 0, 10, 179.9999427, 0.0010573, 0}}},
    {"helix carries its height",
     {"L X+20 F100", "CC X+10 Y+0", "C X+0 Y+0 Z-5 DR+"},
     nullptr,
     {{false, {20, 0, 0}, {0, 0, -5}, 10, 0, 10, 0.0000573, 179.9999427 + 0.001, -5}}},
    {"radius measured to the end point",
     {"L X+30 F100", "CC X+10 Y+0", "C X+10 Y+10 DR+"},
     nullptr,
     {{false, {30, 0, 0}, {10, 10, 0}, 10, 0, 10, 0.0000286, 90.0009427, 0}}},
    {"scale applies to points and radius, not angles",
     {"L X+20 F100", "CC X+10 Y+0", "C X+10 Y+10 DR+"},
     [](NCSettings &s) { s.NCScale = 0.5; },
     {{false, {10, 0, 0}, {5, 5, 0}, 5, 0, 5, 0.0000573, 90.0009427, 0}}},
    {"CYCL DEF is an arc to the current point",
     {"CC X+10 Y+0", "CYCL DEF 200 BOHREN"},
     nullptr,
     {{false, {0, 0, 0}, {0, 0, 0}, 10, 0, 10, 179.9999427, 179.9999427 + 0.001, 0}}},
    {"an end point on the pole makes nothing but moves there",
     {"CC X+10 Y+0", "C X+10 Y+0", "L X+20"},
     nullptr,
     {}},
    {"arc in the X-Z plane",
     {"G18", "L X+20 Y+7 Z+5 F100", "CC X+10 Z+5", "C X+0 Z+5 DR-"},
     nullptr,
     {{true, {20, 5, 7}, {0, 5, 7}, 10, 5, 10, 179.9999427, 0.0010573, 0}}},
};

class HeidenhainArc : public ::testing::TestWithParam<ArcCase>
{
};

TEST_P(HeidenhainArc, makesTheseArcs)
{
    const ArcCase &c = GetParam();
    NCSettings s = heidenhainSettings();
    if (c.tweak)
        c.tweak(s);
    const ReadResult r = read(c.lines, s);
    std::vector<ElementData> arcs;
    // The L lines of a case bring the current point to the start of the arc. Their elements are
    // left out here, so the expected list names arcs alone.
    for (const ElementData &e : elements(r)) {
        if (e.Kind == KindArc)
            arcs.push_back(e);
    }
    ASSERT_EQ(arcs.size(), c.arcs.size());
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const ElementData &e = arcs[i];
        const Arc &a = c.arcs[i];
        EXPECT_EQ(e.Clockwise, a.clockwise);
        EXPECT_FALSE(e.Rapid);
        EXPECT_NEAR(e.X1, a.from.x, eps);
        EXPECT_NEAR(e.Y1, a.from.y, eps);
        EXPECT_NEAR(e.Z1, a.from.z, eps);
        EXPECT_NEAR(e.X2, a.to.x, eps);
        EXPECT_NEAR(e.Y2, a.to.y, eps);
        EXPECT_NEAR(e.Z2, a.to.z, eps);
        EXPECT_NEAR(e.CX, a.cx, eps);
        EXPECT_NEAR(e.CY, a.cy, eps);
        // The centre stays at the height of the start point, for a helix as well.
        EXPECT_DOUBLE_EQ(e.CZ, e.Z1);
        EXPECT_NEAR(e.Radius, a.radius, eps);
        // The tolerance is finer than the 0.0000573 shift and the added 0.001, so a change to
        // either of them fails the test.
        EXPECT_NEAR(e.Angle1, a.angle1, 1e-5);
        EXPECT_NEAR(e.Angle2, a.angle2, 1e-5);
        EXPECT_NEAR(e.Height, a.height, eps);
    }
}

INSTANTIATE_TEST_SUITE_P(Arcs, HeidenhainArc, ::testing::ValuesIn(arcCases),
                         [](const auto &info) { return caseName(info.param.name); });

// An arc with its end on the pole would have radius 0. It adds no element, yet the current point
// becomes (10, 0), which shows in the start of the following line.
TEST(HeidenhainArc, endPointOnThePoleMovesThere)
{
    const ReadResult r = read({"CC X+10 Y+0", "C X+10 Y+0", "L X+20 F100"}, heidenhainSettings());
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0].Kind, KindStraight);
    EXPECT_DOUBLE_EQ(els[0].X1, 10);
    EXPECT_DOUBLE_EQ(els[0].X2, 20);
}

// DEF ends in the feed letter F and 200 follows it, so the cycle number ends up as the feed of the
// arc that CYCL DEF makes.
TEST(HeidenhainArc, cyclDefReadsItsNumberAsFeed)
{
    const ReadResult r = read({"CC X+10 Y+0", "CYCL DEF 200 BOHREN"}, heidenhainSettings());
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 1u);
    EXPECT_DOUBLE_EQ(els[0].Feed, 200);
}

// ---------------------------------------------------------------------------------------
// Tools and spindle: the tool word names the layer

struct ToolCase
{
    const char *name;
    // Goes into NCToolChange and decides which text of the line becomes the tool name.
    std::string toolChange;
    std::vector<std::string> lines;
    std::vector<std::string> layers;    ///< layer of each element
    std::vector<std::int32_t> spindles; ///< spindle speed of each element
};

void PrintTo(const ToolCase &c, std::ostream *os)
{
    *os << c.name;
}

// With "T" as the tool word, the first T of "TOOL CALL 5" matches and the rest of that word,
// "OOL", becomes the name. A tool call without S keeps the speed in force, so tool 2 still runs at
// 1000. Halves go to the even neighbour: 2500.5 gives 2500 and 2501.5 gives 2502.
const ToolCase toolCases[] = {
    {"the letter T takes the word after the first T",
     "T",
     {"TOOL CALL 5 Z S3000", "L X+1"},
     {"OOL"},
     {3000}},
    {"the tool call word takes the number",
     "TOOL CALL",
     {"TOOL CALL 5 Z S3000", "L X+1"},
     {"5"},
     {3000}},
    {"no tool yet: empty layer name", "TOOL CALL", {"L X+1"}, {""}, {0}},
    {"each tool its layer, the spindle modal",
     "TOOL CALL",
     {"TOOL CALL 1 Z S1000", "L X+1", "TOOL CALL 2 Z", "L X+2", "TOOL CALL 1 Z S2500", "L X+3"},
     {"1", "2", "1"},
     {1000, 1000, 2500}},
    {"spindle speed rounds halves to even",
     "TOOL CALL",
     {"L X+1 S2500.5", "L X+2 S2501.5"},
     {"", ""},
     {2500, 2502}},
};

class HeidenhainTool : public ::testing::TestWithParam<ToolCase>
{
};

TEST_P(HeidenhainTool, namesLayers)
{
    const ToolCase &c = GetParam();
    NCSettings s = heidenhainSettings();
    s.NCToolChange = c.toolChange;
    const ReadResult r = read(c.lines, s);
    const auto els = elements(r);
    // The loop uses one index for layers and spindles, so a row of the table needs the same number
    // of entries in both.
    ASSERT_EQ(els.size(), c.layers.size());
    for (std::size_t i = 0; i < els.size(); ++i) {
        EXPECT_EQ(els[i].ToolName.str(), c.layers[i]);
        // The element holds the tool name itself and also an index into the layer list; both must
        // lead to the same name.
        EXPECT_EQ(r.LayerListe[static_cast<std::size_t>(els[i].LayerIndex)].Name, c.layers[i]);
        EXPECT_EQ(els[i].SpindleSpeed, c.spindles[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, HeidenhainTool, ::testing::ValuesIn(toolCases),
                         [](const auto &info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------
// The line range and bad input

TEST(HeidenhainRange, selectionReadsOnlyItsLinesFromTheStartPoint)
{
    ReaderInput in =
        inputOf(crlf({"L X+1 F100", "L X+2", "L Y+3", "L Z+4", "L X+5"}), heidenhainSettings());
    // Lines 2 and 3 (0-based), selected upwards.
    in.Selection = {4, 0, 2, 0};
    QuietProgress progress;
    const ReadResult r = ImportHeidenHain(in, progress);
    // ED counts from 1 and has a slot for each line up to the last one read. The two lines before
    // the selection keep their slots as KindEmpty.
    EXPECT_EQ(r.ED_Count, 4);
    EXPECT_EQ(r.ED[1].Kind, KindEmpty);
    EXPECT_EQ(r.ED[2].Kind, KindEmpty);
    ASSERT_EQ(r.ED[3].Kind, KindStraight);
    // Every read starts from the start point with feed 0: rapid from (0, 0, 0).
    EXPECT_TRUE(r.ED[3].Rapid);
    // Still 0 because the skipped lines, which would have moved X to 1 and 2, have no effect on
    // the current point.
    EXPECT_DOUBLE_EQ(r.ED[3].X1, 0);
    EXPECT_DOUBLE_EQ(r.ED[3].Y2, 3);
    EXPECT_EQ(r.ED[3].LineNo, 3);
    EXPECT_EQ(r.ED[4].LineNo, 4);
    EXPECT_EQ(r.LineMap[4], 4);
}

/// A literal with the NUL bytes it holds.
template <std::size_t N> std::string bytes(const char (&s)[N])
{
    // The explicit length keeps NUL bytes inside the literal, where a plain conversion would stop
    // at the first; N - 1 drops the terminating one.
    return std::string(s, N - 1);
}

struct BadCase
{
    const char *name;
    std::string badLine;
    // Number of problems the bad line causes by itself; 0 means that it is odd but readable.
    std::int64_t problems;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

// Gives 1e400, while a double ends near 1.8e308.
std::string hugeNumber()
{
    return "1" + std::string(400, '0');
}

// The spindle value 99999999999 fits a double but not a 32-bit integer, whose largest value is
// 2147483647. Sheer length is no problem, so the long lines expect 0.
const BadCase badCases[] = {
    {"number beyond a double", "L X+" + hugeNumber() + " F100", 1},
    {"spindle beyond 32 bits", "L Y+1 S99999999999", 1},
    {"binary garbage", bytes("\x01\x02L\xff\x7f C\x00X"), 1},
    {"a 50,000 character line", "L X+7 F100 " + std::string(50000, 'Q'), 0},
    {"nothing but letters", std::string(3000, 'C'), 0},
};

class HeidenhainBadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(HeidenhainBadInput, isReportedAndTheGoodLinesStillRead)
{
    const BadCase &c = GetParam();
    const ReadResult r = read({"L X+1 F100", c.badLine, "L X+2 Y+2"}, heidenhainSettings());
    EXPECT_EQ(r.ProblemCount, c.problems);
    if (c.problems > 0) {
        ASSERT_FALSE(r.Problems.empty());
        EXPECT_EQ(r.Problems[0].LineNo, 2);
    }
    // The last line's move still comes from the first line's end point or from what the
    // bad line legitimately did, and ends at (2, 2).
    const auto els = elements(r);
    // A lower bound, because a bad line may add a move of its own, as X+7 does. It also makes
    // front() and back() valid below.
    ASSERT_GE(els.size(), 2u);
    EXPECT_DOUBLE_EQ(els.front().X2, 1);
    EXPECT_DOUBLE_EQ(els.back().X2, 2);
    EXPECT_DOUBLE_EQ(els.back().Y2, 2);
    // A number that is too large must not get into an element as infinity.
    for (const ElementData &e : els) {
        EXPECT_TRUE(std::isfinite(e.X1) && std::isfinite(e.X2) && std::isfinite(e.Radius));
    }
}

INSTANTIATE_TEST_SUITE_P(Bad, HeidenhainBadInput, ::testing::ValuesIn(badCases),
                         [](const auto &info) { return caseName(info.param.name); });

// Without lines there is not even the layer with the empty name that a move without a tool gets.
TEST(HeidenhainText, emptyTextDrawsNothing)
{
    QuietProgress progress;
    ReaderInput in = inputOf("", heidenhainSettings());
    const ReadResult r = ImportHeidenHain(in, progress);
    EXPECT_FALSE(r.Draw);
    EXPECT_EQ(r.ED_Count, 0);
    EXPECT_EQ(r.LayerCount, 0);
}

// ---------------------------------------------------------------------------------------
// The shipped sample with the shipped settings

std::string fileText(const std::string &path)
{
    // Binary mode keeps the line ends as stored. A file that can't be opened gives an empty
    // string, which the caller has to check.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST(HeidenhainSample, readsWithTheShippedSettings)
{
    platform::ini::Document ini;
    ASSERT_TRUE(platform::ini::load(testenv::sourceDir() + "/data/QUARN.INI", ini));
    // A key missing from the section is passed on as an empty string.
    const NCSettings s = NCSettingsFromValues(
        [&](std::string_view key) { return ini.value("heidenhain", key).value_or(""); },
        NCSettings{}, nullptr);
    const std::string text = fileText(testenv::sourceDir() + "/data/Samples/contour_heidenhain.h");
    ASSERT_FALSE(text.empty());
    QuietProgress progress;
    const ReadResult r = ImportHeidenHain(inputOf(text, s), progress);
    EXPECT_EQ(r.ProblemCount, 0);
    EXPECT_EQ(r.LayerCount, 3);
    int arcs = 0, helices = 0, feeds = 0;
    for (const ElementData &e : elements(r)) {
        arcs += e.Kind == KindArc;
        // Helices are counted among the arcs too, so 2 of the 7 arcs change height.
        helices += e.Kind == KindArc && e.Height != 0;
        feeds += e.Kind == KindStraight && !e.Rapid;
    }
    EXPECT_EQ(arcs, 7);
    EXPECT_EQ(helices, 2);
    EXPECT_GT(feeds, 5);
}

} // namespace
