/*
 * Checks how ImportISEL turns NCP commands into elements: FAST and MOVE lines, CW and CCW arcs
 * with absolute or relative points, and the tool, feed and spindle words. The case tables start
 * from iselSettings, pass their lines through read and compare the elements that come back.
 * Position, arc centre, tool, feed and spindle speed carry over between the lines of one read, so
 * later lines depend on earlier ones. Further tests cover layer reuse, a selected line range, bad
 * or overflowing numbers and a sample program read with settings from QUARN.INI.
 */
#include "reader_support.h"

#include "interpret/ImportISEL.h"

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

/// The words of a usual NCP program, values read as written (scale 1).
NCSettings iselSettings()
{
    NCSettings s;
    // A whole word is needed here: with the single letter T, the T in FASTABS and FASTREL would
    // match and those lines would no longer move.
    s.NCToolChange = "GETTOOL";
    s.NCFeed = "VEL";
    s.NCSpindle = "RPM";
    return s;
}

ReaderInput inputOf(const std::string &text, const NCSettings &settings)
{
    // The format name is the same as the section of QUARN.INI that the sample test reads.
    return readertest::inputOf(text, "iselncp", settings);
}

ReadResult read(const std::vector<std::string> &lines, const NCSettings &settings)
{
    QuietProgress progress;
    return ImportISEL(inputOf(crlf(lines), settings), progress);
}

/// One expected element; arcs also give centre, radius and height.
struct Want
{
    std::int16_t kind;
    // Follows from the command word, not from the feed: MOVEABS gives false even while no feed has
    // been set.
    bool rapid;
    // Compared for straight lines too, where it must be false.
    bool clockwise;
    P3 from, to;
    // Compared for KindArc alone, so rows for straight lines leave these out. Centre and radius
    // are expected after scaling, and height is the signed change in Z.
    double cx = 0, cy = 0, radius = 0, height = 0;
};

struct IselCase
{
    const char *name;
    std::vector<std::string> lines;
    // Adjusts iselSettings for this case; may be nullptr.
    std::function<void(NCSettings &)> tweak;
    std::vector<Want> want;
};

void PrintTo(const IselCase &c, std::ostream *os)
{
    *os << c.name;
}

const IselCase iselCases[] = {
    {"rapid and feed moves",
     {"FASTABS X0 Y0 Z5000", "MOVEABS X10000 Y0"},
     nullptr,
     {{KindStraight, true, false, {0, 0, 0}, {0, 0, 5000}},
      {KindStraight, false, false, {0, 0, 5000}, {10000, 0, 5000}}}},
    {"a move to the current point makes none", {"MOVEABS X0 Y0 Z0"}, nullptr, {}},
    {"relative moves",
     {"MOVEABS X100", "MOVEREL Z-1000", "FASTREL X5 Y5"},
     nullptr,
     {{KindStraight, false, false, {0, 0, 0}, {100, 0, 0}},
      {KindStraight, false, false, {100, 0, 0}, {100, 0, -1000}},
      {KindStraight, true, false, {100, 0, -1000}, {105, 5, -1000}}}},
    {"MOVEREL alone moves nothing", {"MOVEREL"}, nullptr, {}},
    {"the tool letter T eats every FAST line",
     {"FASTABS X0 Y0 Z5000", "MOVEABS X10", "FASTREL X5", "CCWABS I15 J0 X20 Y0"},
     [](NCSettings &s) { s.NCToolChange = "T"; },
     {{KindStraight, false, false, {0, 0, 0}, {10, 0, 0}},
      {KindArc, false, false, {10, 0, 0}, {20, 0, 0}, 15, 0, 5, 0}}},
    {"counterclockwise half circle",
     {"CCWABS I5000 J0 X10000 Y0"},
     nullptr,
     {{KindArc, false, false, {0, 0, 0}, {10000, 0, 0}, 5000, 0, 5000, 0}}},
    {"clockwise half circle",
     {"CWABS I5000 J0 X10000 Y0"},
     nullptr,
     {{KindArc, false, true, {0, 0, 0}, {10000, 0, 0}, 5000, 0, 5000, 0}}},
    {"relative arc centre and end",
     {"MOVEABS X1000", "CWREL I5000 J0 X10000 Y0"},
     nullptr,
     {{KindStraight, false, false, {0, 0, 0}, {1000, 0, 0}},
      {KindArc, false, true, {1000, 0, 0}, {11000, 0, 0}, 6000, 0, 5000, 0}}},
    {"an arc without I and J keeps the centre",
     {"MOVEABS X20", "CCWABS X10 Y10", "CCWABS I20 J10 X30 Y10", "CCWABS X10 Y10"},
     nullptr,
     {{KindStraight, false, false, {0, 0, 0}, {20, 0, 0}},
      {KindArc, false, false, {20, 0, 0}, {10, 10, 0}, 0, 0, std::sqrt(200.0), 0},
      {KindArc, false, false, {10, 10, 0}, {30, 10, 0}, 20, 10, 10, 0},
      {KindArc, false, false, {30, 10, 0}, {10, 10, 0}, 20, 10, 10, 0}}},
    {"helix",
     {"CCWREL I500 J0 X1000 Y0 Z-500"},
     nullptr,
     {{KindArc, false, false, {0, 0, 0}, {1000, 0, -500}, 500, 0, 500, -500}}},
    {"a comment line is executed",
     {"; MOVEABS X7 Y0"},
     nullptr,
     {{KindStraight, false, false, {0, 0, 0}, {7, 0, 0}}}},
    {"plane words change nothing",
     {"G18", "MOVEABS X1 Z2"},
     nullptr,
     {{KindStraight, false, false, {0, 0, 0}, {1, 0, 2}}}},
    {"scale for thousandths",
     {"MOVEABS X12500 Y-500", "CCWREL I1000 J0 X2000 Y0"},
     [](NCSettings &s) { s.NCScale = 0.001; },
     {{KindStraight, false, false, {0, 0, 0}, {12.5, -0.5, 0}},
      {KindArc, false, false, {12.5, -0.5, 0}, {14.5, -0.5, 0}, 13.5, -0.5, 1, 0}}},
    {"start point from the settings",
     {"MOVEREL X1"},
     [](NCSettings &s) { s.NCStartX = 1, s.NCStartY = 2, s.NCStartZ = 3; },
     {{KindStraight, false, false, {1, 2, 3}, {2, 2, 3}}}},
};

class IselLines : public ::testing::TestWithParam<IselCase>
{
};

TEST_P(IselLines, makeTheseElements)
{
    const IselCase &c = GetParam();
    NCSettings s = iselSettings();
    if (c.tweak)
        c.tweak(s);
    const ReadResult r = read(c.lines, s);
    EXPECT_EQ(r.ProblemCount, 0);
    const auto els = elements(r);
    // Stops the test on a different count, since the loop uses the same index for c.want.
    ASSERT_EQ(els.size(), c.want.size());
    for (std::size_t i = 0; i < els.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const ElementData &e = els[i];
        const Want &w = c.want[i];
        EXPECT_EQ(e.Kind, w.kind);
        EXPECT_EQ(e.Rapid, w.rapid);
        EXPECT_EQ(e.Clockwise, w.clockwise);
        EXPECT_NEAR(e.X1, w.from.x, eps);
        EXPECT_NEAR(e.Y1, w.from.y, eps);
        EXPECT_NEAR(e.Z1, w.from.z, eps);
        EXPECT_NEAR(e.X2, w.to.x, eps);
        EXPECT_NEAR(e.Y2, w.to.y, eps);
        EXPECT_NEAR(e.Z2, w.to.z, eps);
        if (w.kind == KindArc) {
            EXPECT_NEAR(e.CX, w.cx, eps);
            EXPECT_NEAR(e.CY, w.cy, eps);
            EXPECT_DOUBLE_EQ(e.CZ, e.Z1);
            EXPECT_NEAR(e.Radius, w.radius, eps);
            EXPECT_NEAR(e.Height, w.height, eps);
            // Counterclockwise from Angle1 to Angle2, 0.001 degrees added at the end.
            const double a1 = w.clockwise ? std::atan2(w.to.y - w.cy, w.to.x - w.cx)
                                          : std::atan2(w.from.y - w.cy, w.from.x - w.cx);
            // atan2 gives -180 to 180 degrees, so negative angles move up a full turn. For the
            // half circle around (5000, 0), the counterclockwise arc is measured at its start (0,
            // 0), giving 180, and the clockwise one at its end (10000, 0), giving 0.
            double deg = a1 * 180 / 3.14159265358979;
            if (deg < 0)
                deg += 360;
            // Both sides are brought below 360, so that 0 and 360 count as the same direction.
            EXPECT_NEAR(std::fmod(e.Angle1 + 360, 360), std::fmod(deg + 360, 360), 1e-3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, IselLines, ::testing::ValuesIn(iselCases),
                         [](const auto &info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------
// Modal words: tool, feed, spindle

struct ModalCase
{
    const char *name;
    std::vector<std::string> lines;
    std::function<void(NCSettings &)> tweak;
    // Expected tool name of the single move; empty while no tool has been called.
    std::string layer;
    double feed;
    std::int32_t spindle;
};

void PrintTo(const ModalCase &c, std::ostream *os)
{
    *os << c.name;
}

// The VEL inside FASTVEL must not count, so the feed stays at 2000 and not 10000. The CW after
// SPINDLE gives a direction and makes no arc. Halves round to even, so RPM12000.5 becomes 12000.
const ModalCase modalCases[] = {
    {"tool word without its semicolon", {"GETTOOL 3;", "MOVEABS X1"}, nullptr, "3", 0, 0},
    {"feed by VEL", {"VEL 2000", "MOVEABS X1"}, nullptr, "", 2000, 0},
    {"FASTVEL is no feed", {"VEL 2000", "FASTVEL 10000", "MOVEABS X1"}, nullptr, "", 2000, 0},
    {"with the letter F, VEL changes nothing",
     {"VEL 2000", "MOVEABS X1"},
     [](NCSettings &s) { s.NCFeed = "F"; },
     "",
     0,
     0},
    {"spindle by RPM, rounded", {"SPINDLE CW RPM12000.5", "MOVEABS X1"}, nullptr, "", 0, 12000},
    {"feed and spindle stay in force",
     {"VEL 800", "SPINDLE CW RPM9000", "GETTOOL 2", "MOVEABS X1"},
     nullptr,
     "2",
     800,
     9000},
};

class IselModal : public ::testing::TestWithParam<ModalCase>
{
};

TEST_P(IselModal, carriesOverToTheMove)
{
    const ModalCase &c = GetParam();
    NCSettings s = iselSettings();
    if (c.tweak)
        c.tweak(s);
    const auto els = elements(read(c.lines, s));
    // Exactly one element: the tool, feed and spindle lines must not produce any themselves.
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0].ToolName.str(), c.layer);
    EXPECT_DOUBLE_EQ(els[0].Feed, c.feed);
    EXPECT_EQ(els[0].SpindleSpeed, c.spindle);
}

INSTANTIATE_TEST_SUITE_P(Words, IselModal, ::testing::ValuesIn(modalCases),
                         [](const auto &info) { return caseName(info.param.name); });

// Three tool changes give two layers, because calling tool 1 again goes back to its first row.
// Rows count from 1, in the order in which the tools first appear.
TEST(IselLayers, eachToolItsRow)
{
    const ReadResult r =
        read({"GETTOOL 1", "MOVEABS X1", "GETTOOL 2", "MOVEABS X2", "GETTOOL 1", "MOVEABS X3"},
             iselSettings());
    ASSERT_EQ(r.LayerCount, 2);
    EXPECT_EQ(r.LayerListe[1].Name, "1");
    EXPECT_EQ(r.LayerListe[2].Name, "2");
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].LayerIndex, 1);
    EXPECT_EQ(els[1].LayerIndex, 2);
    EXPECT_EQ(els[2].LayerIndex, 1);
    EXPECT_EQ(els[2].ToolIndex, 1);
}

// ---------------------------------------------------------------------------------------
// Range and bad input

TEST(IselRange, selectionReadsOnlyItsLines)
{
    ReaderInput in =
        inputOf(crlf({"MOVEABS X1", "MOVEABS X2", "MOVEABS X3", "MOVEABS X4"}), iselSettings());
    in.Selection = {1, 0, 3, 2};
    QuietProgress progress;
    const ReadResult r = ImportISEL(in, progress);
    // The count runs to the last line read, including the empty slot of the unread first line.
    EXPECT_EQ(r.ED_Count, 3);
    EXPECT_EQ(r.ED[1].Kind, KindEmpty);
    ASSERT_EQ(r.ED[2].Kind, KindStraight);
    // The unread first line would have moved to X1, so a start at 0 shows that it had no effect.
    EXPECT_DOUBLE_EQ(r.ED[2].X1, 0);
    EXPECT_DOUBLE_EQ(r.ED[2].X2, 2);
    EXPECT_EQ(r.ED[3].LineNo, 3);
}

/// A literal with the NUL bytes it holds.
template <std::size_t N> std::string bytes(const char (&s)[N])
{
    // Passing the length keeps embedded NUL bytes and leaves out the one that ends the literal.
    return std::string(s, N - 1);
}

struct BadCase
{
    const char *name;
    std::string badLine;
    // Problems for one occurrence of the line; the test puts it in twice and expects double.
    std::int64_t problems;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

// 400 nines exceed a double, and the spindle value exceeds 32 bits. The row of 50,000 letters C
// must start no arc and count as no problem.
const BadCase badCases[] = {
    {"number beyond a double", "MOVEABS X" + std::string(400, '9'), 1},
    {"spindle beyond 32 bits", "SPINDLE RPM99999999999", 1},
    {"binary garbage", bytes("\x01\x02MOVEABS\xff X9\x00"), 1},
    {"a 50,000 character line", "MOVEABS X5 " + std::string(50000, 'C'), 0},
};

class IselBadInput : public ::testing::TestWithParam<BadCase>
{
};

// The bad line stands twice in a row, so the doubled count shows that the second occurrence is
// reported as well as the first. The last line gives absolute X and Y, so its end point doesn't
// depend on what the bad lines did.
TEST_P(IselBadInput, isReportedAndTheGoodLinesStillRead)
{
    const BadCase &c = GetParam();
    const ReadResult r =
        read({"MOVEABS X1", c.badLine, c.badLine, "MOVEABS X2 Y2"}, iselSettings());
    EXPECT_EQ(r.ProblemCount, c.problems * 2);
    const auto els = elements(r);
    ASSERT_GE(els.size(), 2u);
    EXPECT_DOUBLE_EQ(els.front().X2, 1);
    EXPECT_DOUBLE_EQ(els.back().X2, 2);
    EXPECT_DOUBLE_EQ(els.back().Y2, 2);
    for (const ElementData &e : els) {
        // An overflowing number must not end up as a coordinate.
        EXPECT_TRUE(std::isfinite(e.X1) && std::isfinite(e.X2));
    }
}

INSTANTIATE_TEST_SUITE_P(Bad, IselBadInput, ::testing::ValuesIn(badCases),
                         [](const auto &info) { return caseName(info.param.name); });

// Each 1e308 fits a double, but two of them make 2e308, above the limit of about 1.8e308. The
// first move therefore stands, and the second is reported without adding an element.
TEST(IselBadInput, sumBeyondADoubleIsReportedOnce)
{
    const std::string big = "MOVEREL X1" + std::string(308, '0');
    const ReadResult r = read({big, big}, iselSettings());
    ASSERT_EQ(elements(r).size(), 1u);
    EXPECT_EQ(r.ProblemCount, 1);
}

// ---------------------------------------------------------------------------------------
// The shipped sample with the shipped settings

TEST(IselSample, readsWithTheShippedSettings)
{
    platform::ini::Document ini;
    ASSERT_TRUE(platform::ini::load(testenv::sourceDir() + "/data/QUARN.INI", ini));
    // The lambda looks up each key in the iselncp section and turns a missing one into an empty
    // string.
    const NCSettings s = NCSettingsFromValues(
        [&](std::string_view key) { return ini.value("iselncp", key).value_or(""); }, NCSettings{},
        nullptr);
    std::ifstream f(testenv::sourceDir() + "/data/Samples/frame_iselncp.ncp", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // Catches a missing sample file too, since a stream that failed to open delivers no text.
    ASSERT_FALSE(ss.str().empty());
    QuietProgress progress;
    const ReadResult r = ImportISEL(inputOf(ss.str(), s), progress);
    EXPECT_EQ(r.ProblemCount, 0);
    EXPECT_EQ(r.LayerCount, 3);
    int arcs = 0, rapids = 0;
    double maxX = 0;
    for (const ElementData &e : elements(r)) {
        arcs += e.Kind == KindArc;
        rapids += e.Rapid;
        // Looks at end points alone, so an arc that bulges further out wouldn't raise the maximum.
        maxX = std::max(maxX, e.X2);
    }
    EXPECT_EQ(arcs, 4);
    EXPECT_GT(rapids, 3);
    // Written in thousandths, shown in millimetres.
    EXPECT_NEAR(maxX, 95, 1e-9);
}

} // namespace
