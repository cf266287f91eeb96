/*
 * Runs small G-code programs through ImportCNC and checks the elements, layers, problems and
 * progress calls that come back. Two case tables drive the straight moves and the arcs: a row
 * gives program lines and an optional change to the settings, the lines become one text, and the
 * resulting elements are compared in order with the expected ones. The tests after the tables
 * stand alone and cover tool names, line selection, layers carried over from an earlier read, and
 * bad input. No state passes from one test to the next, since settings and progress sink are built
 * anew for each read.
 */
#include "reader_support.h"

#include "interpret/ImportCNC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace interpret;
using namespace readertest;

namespace {

/// Counts what the reader reports and never pumps a message loop.
ReaderInput inputOf(const std::string &text, const NCSettings &settings = {})
{
    // The dialect is fixed to "dina" here, so what a case expects can differ from it only through
    // the settings handed in.
    return readertest::inputOf(text, "dina", settings);
}

// The progress object dies with the call; tests that check progress build their own input and sink
// and call ImportCNC directly.
ReadResult read(const std::string &text, const NCSettings &settings = {})
{
    QuietProgress progress;
    return ImportCNC(inputOf(text, settings), progress);
}

/// The elements of a result (slots that hold one), in order.
void expectPoint(const char *what, double x, double y, double z, P3 want)
{
    // The label and axis go into the failure text, because start and end of an element are checked
    // through the same function.
    EXPECT_NEAR(x, want.x, eps) << what << " x";
    EXPECT_NEAR(y, want.y, eps) << what << " y";
    EXPECT_NEAR(z, want.z, eps) << what << " z";
}

// ---------------------------------------------------------------------------------------
// Straight moves

struct Move
{
    // Expected value of the element's Rapid flag: true for G0 and for moves before any G word,
    // false for G1.
    bool rapid;
    // Both points are in the element's own axes, after the plane mapping and the scale. In the X-Z
    // plane the second number is therefore the machine's Z.
    P3 from, to;
};

struct StraightCase
{
    const char *name;
    std::vector<std::string> lines;
    // Changes the default settings before the read; null leaves them as they are.
    std::function<void(NCSettings &)> tweak;
    std::vector<Move> moves;
};

// Two rows worth tracing: after G1 X1 Y2 Z3, G19 shows the same position as (2, 3, 1), so G1 Y5
// runs to (5, 3, 1); back in G17 the next move starts at (1, 5, 3). With a scale of 2, X5 ends at
// 10 and the incremental X1 after it at 12, which is (5 + 1) * 2. Had the scaled end been kept as
// the position, the result would be 22.
const StraightCase straightCases[] = {
    {"rapid then modal rapid",
     {"G0 X10 Y5", "X20"},
     nullptr,
     {{true, {0, 0, 0}, {10, 5, 0}}, {true, {10, 5, 0}, {20, 5, 0}}}},
    {"moves before any G word are rapid", {"X5 Y1"}, nullptr, {{true, {0, 0, 0}, {5, 1, 0}}}},
    {"zero-length repeat makes nothing",
     {"G1 X10", "G1 X10"},
     nullptr,
     {{false, {0, 0, 0}, {10, 0, 0}}}},
    {"incremental twice",
     {"G91 G1 X5", "G91 G1 X5"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {10, 0, 0}}}},
    {"G90.1 keeps the mode",
     {"G91 G1 X5", "G90.1", "X5"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {10, 0, 0}}}},
    {"G90 returns to absolute",
     {"G91 G1 X5", "G90 X2"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {2, 0, 0}}}},
    {"G40 before G1 still reaches G1", {"G40 G1 X5"}, nullptr, {{false, {0, 0, 0}, {5, 0, 0}}}},
    {"leading zeros in G words",
     {"G01 X5", "G00 X6"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}, {true, {5, 0, 0}, {6, 0, 0}}}},
    {"X-Z row fills Y with Z", {"G18 G1 X5 Z-1"}, nullptr, {{false, {0, 0, 0}, {5, -1, 0}}}},
    {"plane changes keep the machine position",
     {"G1 X1 Y2 Z3", "G19", "G1 Y5", "G17", "G1 X4"},
     nullptr,
     {{false, {0, 0, 0}, {1, 2, 3}}, {false, {2, 3, 1}, {5, 3, 1}}, {false, {1, 5, 3}, {4, 5, 3}}}},
    {"standard plane 2 is the X-Z row",
     {"G1 X1 Y2 Z3"},
     [](NCSettings &s) { s.NCStandardPlane = 1; },
     {{false, {0, 0, 0}, {1, 3, 2}}}},
    {"a plane row out of range is the X-Y row",
     {"G1 X1 Y2 Z3"},
     [](NCSettings &s) { s.NCStandardPlane = 9; },
     {{false, {0, 0, 0}, {1, 2, 3}}}},
    {"line starting with a parenthesis is skipped",
     {"(G1 X5)", "G1 X1"},
     nullptr,
     {{false, {0, 0, 0}, {1, 0, 0}}}},
    {"leading blanks before a parenthesis are read",
     {" (A) G1 X5"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}}},
    {"single-line comment cuts the line",
     {"G1 X5 ; X9"},
     [](NCSettings &s) { s.SingleLineComments = ";"; },
     {{false, {0, 0, 0}, {5, 0, 0}}}},
    // A comment in parentheses is taken out before the words are read, whatever the
    // setting lists; ";" still ends the line, but not inside parentheses.
    {"words after an inline comment are read",
     {"G1 X10 (to the corner) Y5"},
     [](NCSettings &s) { s.SingleLineComments = "(;"; },
     {{false, {0, 0, 0}, {10, 5, 0}}}},
    {"letters inside a comment are no words",
     {"G1 X5", "(start zigzag) X8"},
     [](NCSettings &s) { s.SingleLineComments = ";"; },
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {8, 0, 0}}}},
    {"a comment within the line keeps the words around it",
     {"G1 X5", "X6 (G0 zigzag) Y2"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {6, 2, 0}}}},
    {"an unclosed parenthesis runs to the line's end",
     {"G1 X5 (no end Y9", "Y1"},
     [](NCSettings &s) { s.SingleLineComments = "(;"; },
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {5, 1, 0}}}},
    {"a semicolon inside parentheses ends nothing",
     {"G1 X5 (a;b) Y3 ; Y9"},
     [](NCSettings &s) { s.SingleLineComments = ";("; },
     {{false, {0, 0, 0}, {5, 3, 0}}}},
    {"other openers of the setting still end the line",
     {"G1 X5 # Y9"},
     [](NCSettings &s) { s.SingleLineComments = "(#"; },
     {{false, {0, 0, 0}, {5, 0, 0}}}},
    {"percent line is skipped", {"%", "G1 X3"}, nullptr, {{false, {0, 0, 0}, {3, 0, 0}}}},
    {"comma is a decimal point",
     {"G1 X1,5 Y-0,25"},
     nullptr,
     {{false, {0, 0, 0}, {1.5, -0.25, 0}}}},
    {"lower case program", {"g1 x5 y2"}, nullptr, {{false, {0, 0, 0}, {5, 2, 0}}}},
    {"a letter without a number is no word",
     {"G1 X5", "G1 X Y1", "G1 Y2 (EXIT)"},
     nullptr,
     {{false, {0, 0, 0}, {5, 0, 0}}, {false, {5, 0, 0}, {5, 1, 0}}, {false, {5, 1, 0}, {5, 2, 0}}}},
    {"scale doubles elements, not the position",
     {"G1 X5", "G91 X1"},
     [](NCSettings &s) { s.NCScale = 2; },
     {{false, {0, 0, 0}, {10, 0, 0}}, {false, {10, 0, 0}, {12, 0, 0}}}},
    {"start point",
     {"G1 X5"},
     [](NCSettings &s) { s.NCStartX = 1, s.NCStartY = 2, s.NCStartZ = 3; },
     {{false, {1, 2, 3}, {5, 2, 3}}}},
    {"A axis turns about X",
     {"G1 Y10 A90"},
     [](NCSettings &s) { s.Axis4Char = "a"; },
     {{false, {0, 0, 0}, {0, 0, -10}}}},
    {"A axis reversed",
     {"G1 Y10 A90"},
     [](NCSettings &s) { s.Axis4Char = "A", s.Axis4Reverse = true; },
     {{false, {0, 0, 0}, {0, 0, 10}}}},
    {"B axis turns about Y",
     {"G1 X10 B90"},
     [](NCSettings &s) { s.Axis4Char = "B"; },
     {{false, {0, 0, 0}, {0, 0, -10}}}},
    {"a turn alone is a move",
     {"G1 Y10", "G1 A90"},
     [](NCSettings &s) { s.Axis4Char = "A"; },
     {{false, {0, 0, 0}, {0, 10, 0}}, {false, {0, 10, 0}, {0, 0, -10}}}},
    {"incremental mode ignores the angle",
     {"G91 G1 Y10 A90"},
     [](NCSettings &s) { s.Axis4Char = "A"; },
     {{false, {0, 0, 0}, {0, 10, 0}}}},
    {"pen words",
     {"D", "X10 Y0", "U", "X20"},
     [](NCSettings &s) { s.NCSpindle = "UD"; },
     {{false, {0, 0, 0}, {10, 0, 0}}, {true, {10, 0, 0}, {20, 0, 0}}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failing case is printed as raw bytes.
void PrintTo(const StraightCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture holds no state; TEST_P needs it to know the type of the parameter.
class ImportCncStraight : public testing::TestWithParam<StraightCase>
{
};

TEST_P(ImportCncStraight, MakesTheMoves)
{
    const StraightCase &c = GetParam();
    NCSettings s;
    // An empty std::function throws when called, so rows with nullptr have to be kept away from
    // the call.
    if (c.tweak)
        c.tweak(s);
    const ReadResult r = read(crlf(c.lines), s);
    const auto got = elements(r);
    // This has to be an ASSERT: the loop runs over the elements found and indexes the expected
    // moves with the same number.
    ASSERT_EQ(got.size(), c.moves.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        EXPECT_EQ(got[i].Kind, KindStraight);
        EXPECT_EQ(got[i].Rapid, c.moves[i].rapid);
        // Checking the start as well as the end shows that each move begins where the row expects
        // the position to be, also after a change of plane.
        expectPoint("start", got[i].X1, got[i].Y1, got[i].Z1, c.moves[i].from);
        expectPoint("end", got[i].X2, got[i].Y2, got[i].Z2, c.moves[i].to);
    }
    // None of the rows may raise a report, so skipped lines such as "%" and letters without a
    // number count as normal input.
    EXPECT_EQ(r.ProblemCount, 0);
}

// GoogleTest needs unique test names without blanks or punctuation, so the row's text passes
// through caseName. Two rows whose names become equal there would clash.
INSTANTIATE_TEST_SUITE_P(Lines, ImportCncStraight, testing::ValuesIn(straightCases),
                         [](const auto &info) { return caseName(info.param.name); });

// ---------------------------------------------------------------------------------------
// Arcs

struct ArcWant
{
    std::int16_t kind;
    // Direction as seen in the element's axes, not as programmed. G2 in the X-Z plane is expected
    // as false, because the element's (X, Z) view is mirrored.
    bool clockwise;
    P3 start, end, centre;
    // Angles are in degrees and run counterclockwise from angle1 to angle2. For a clockwise arc
    // angle1 therefore belongs to the end point: G2 from (0, 0) to (5, 5) about (5, 0) starts at
    // 180 and ends at 90, and is listed as 90 to 180 give or take a thousandth. Leaving both at 0
    // means the angles are not checked.
    double radius, angle1, angle2;
};

struct ArcCase
{
    const char *name;
    std::vector<std::string> lines;
    std::function<void(NCSettings &)> tweak;
    std::vector<ArcWant> arcs; ///< the arc elements of the program, in order
};

// The R rows rest on two circles of radius 5 passing through (0, 0) and (5, 5), with centres (0,
// 5) and (5, 0). G3 with R5 takes centre (0, 5) and turns 90 degrees, from 270 to 0. G3 with R-5
// takes (5, 0) and turns 270 degrees, from 180 round to 90. For a half circle both signs give the
// same arc, as the two centres fall together. A centre word left out keeps the previous centre's
// value in absolute mode, but means an offset of 0 from the start in incremental mode.
const ArcCase arcCases[] = {
    {"G2 by I J absolute centre",
     {"G2 X10 Y0 I5 J0"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"G2 G17 in either order",
     {"G2 G17 X10 Y0 I5 J0"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"inverted arc direction",
     {"G2 X10 Y0 I5 J0"},
     [](NCSettings &s) { s.NCInvertArc = true; },
     {{KindArc, false, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 179.9999, 0.0011}}},
    {"incremental centre",
     {"G1 X10", "G3 X-10 Y0 I-10 J0"},
     [](NCSettings &s) { s.NCIJ = true; },
     {{KindArc, false, {10, 0, 0}, {-10, 0, 0}, {0, 0, 0}, 10, 0.0001, 180.0009}}},
    {"a line without arc words while G2 is in force makes nothing",
     {"G2 X10 Y0 I5 J0", "G90", "M8", "G17"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"full circle by centre words alone",
     {"G1 X10", "G2 I-5"},
     [](NCSettings &s) { s.NCIJ = true, s.NCFullCircleArc = true; },
     {{KindCircle, true, {10, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0, 360}}},
    {"an R inside a comment word is no R word",
     {"G2 X10 Y0 I5 J0 (CIRCLE)"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"R half circle",
     {"G2 X10 Y0 R5"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"negative R half circle",
     {"G2 X10 Y0 R-5"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"G3 R quarter arc",
     {"G3 X5 Y5 R5"},
     nullptr,
     {{KindArc, false, {0, 0, 0}, {5, 5, 0}, {0, 5, 0}, 5, 270, 0.0011}}},
    {"G3 negative R three quarters",
     {"G3 X5 Y5 R-5"},
     nullptr,
     {{KindArc, false, {0, 0, 0}, {5, 5, 0}, {5, 0, 0}, 5, 179.9999, 90.001}}},
    {"G2 R quarter arc",
     {"G2 X5 Y5 R5"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {5, 5, 0}, {5, 0, 0}, 5, 89.9999, 180.0009}}},
    {"full circle option",
     {"G2 X0 Y0 I5 J0"},
     [](NCSettings &s) { s.NCFullCircleArc = true; },
     {{KindCircle, true, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, 5, 0, 360}}},
    {"full circle without the option is a sliver",
     {"G2 X0 Y0 I5 J0"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, 5, 179.9999, 180.0009}}},
    {"full circle starting at angle 0 makes nothing", {"G1 X10", "G2 X10 Y0 I0 J0"}, nullptr, {}},
    // An incremental centre word left out is an offset of 0 from the start point.
    {"incremental centre without J is on the start's Y",
     {"G0 X0 Y10", "G2 X10 Y10 I5"},
     [](NCSettings &s) { s.NCIJ = true; },
     {{KindArc, true, {0, 10, 0}, {10, 10, 0}, {5, 10, 0}, 5, 0.0001, 180.0009}}},
    {"G91 centre without I is on the start's X",
     {"G1 Y4", "G91 G3 X0 Y6 J3"},
     nullptr,
     {{KindArc, false, {0, 4, 0}, {0, 10, 0}, {0, 7, 0}, 3, 270, 90.001}}},
    {"incremental centres ignore the previous arc",
     {"G2 X10 Y0 I5 J3", "G2 X20 Y0 I5"},
     [](NCSettings &s) { s.NCIJ = true; },
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 3, 0}, std::hypot(5, 3), 0, 0},
      {KindArc, true, {10, 0, 0}, {20, 0, 0}, {15, 0, 0}, 5, 0.0001, 180.0009}}},
    {"a small R arc of an inch program",
     {"G0 X0 Y0", "G2 X0 Y0.0026 R0.016"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {0, 0.0026, 0}, {0.0159471, 0.0013, 0}, 0.016, 0, 0}}},
    {"only I keeps the previous centre Y",
     {"G2 X10 Y0 I5 J3", "G3 X0 Y0 I5"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 3, 0}, std::hypot(5, 3), 0, 0},
      {KindArc, false, {10, 0, 0}, {0, 0, 0}, {5, 3, 0}, std::hypot(5, 3), 0, 0}}},
    {"helix",
     {"G3 X0 Y10 Z-5 I0 J5"},
     [](NCSettings &s) { s.NCIJ = true; },
     {{KindArc, false, {0, 0, 0}, {0, 10, -5}, {0, 5, 0}, 5, 270, 90.001}}},
    // G2 is clockwise seen from +Y, which in the element's (X, Z) runs counterclockwise.
    {"X-Z plane arc",
     {"G18 G2 X10 Z0 I5 K0"},
     nullptr,
     {{KindArc, false, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 179.9999, 0.0011}}},
    {"X-Z arc lies on the standard's side of its chord",
     {"G18 G0 X2 Z1", "G2 X3 Z2 I1 K0"},
     [](NCSettings &s) { s.NCIJ = true; },
     {{KindArc, false, {2, 1, 0}, {3, 2, 0}, {3, 1, 0}, 1, 179.9999, 90.001}}},
    {"X-Z R arc of at most 180 degrees",
     {"G18 G1 X30", "G2 X40 Z-10 R10"},
     nullptr,
     {{KindArc, false, {30, 0, 0}, {40, -10, 0}, {40, 0, 0}, 10, 179.9999, 270.001}}},
    {"X-Z G3 runs clockwise in the element",
     {"G18 G3 X10 Z0 I5 K0"},
     nullptr,
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"Z-X row is no mirror",
     {"G3 X10 I5 K0"},
     [](NCSettings &s) { s.NCStandardPlane = 4; },
     {{KindArc, false, {0, 0, 0}, {0, 10, 0}, {0, 5, 0}, 5, 270, 90.001}}},
    {"Y-Z plane arc",
     {"G1 X7", "G19 G2 Y10 Z0 J5 K0"},
     nullptr,
     {{KindArc, true, {0, 0, 7}, {10, 0, 7}, {5, 0, 7}, 5, 0.0001, 180.0009}}},
    {"scale doubles the arc",
     {"G1 Z1", "G2 X10 Y0 I5 J0"},
     [](NCSettings &s) { s.NCScale = 2; },
     {{KindArc, true, {0, 0, 2}, {20, 0, 2}, {10, 0, 2}, 10, 0.0001, 180.0009}}},
    {"pen word CW",
     {"CW X10 Y0 I5 J0"},
     [](NCSettings &s) { s.NCSpindle = "UD"; },
     {{KindArc, true, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 0.0001, 180.0009}}},
    {"pen word CCW",
     {"CCW X10 Y0 I5 J0"},
     [](NCSettings &s) { s.NCSpindle = "UD"; },
     {{KindArc, false, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 5, 179.9999, 0.0011}}},
};

void PrintTo(const ArcCase &c, std::ostream *os)
{
    *os << c.name;
}

// A suite of its own, because the parameter type differs from that of the straight moves.
class ImportCncArc : public testing::TestWithParam<ArcCase>
{
};

TEST_P(ImportCncArc, MakesTheArcs)
{
    const ArcCase &c = GetParam();
    NCSettings s;
    if (c.tweak)
        c.tweak(s);
    const ReadResult r = read(crlf(c.lines), s);
    std::vector<ElementData> arcs;
    for (const ElementData &e : elements(r)) {
        // Many rows use G0 or G1 only to reach the start of the arc, so straight elements are
        // dropped before the comparison and are not checked here.
        if (e.Kind != KindStraight)
            arcs.push_back(e);
    }
    // Stops the case before the loop indexes the expected arcs. A row with an empty list, such as
    // the circle starting at angle 0, ends up checking only that no arc was made.
    ASSERT_EQ(arcs.size(), c.arcs.size());
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        SCOPED_TRACE("arc " + std::to_string(i + 1));
        const ElementData &e = arcs[i];
        const ArcWant &w = c.arcs[i];
        EXPECT_EQ(e.Kind, w.kind);
        EXPECT_EQ(e.Clockwise, w.clockwise);
        // No arc counts as a rapid move, even when a G0 line came just before it.
        EXPECT_FALSE(e.Rapid);
        expectPoint("start", e.X1, e.Y1, e.Z1, w.start);
        expectPoint("end", e.X2, e.Y2, e.Z2, w.end);
        EXPECT_NEAR(e.CX, w.centre.x, eps);
        EXPECT_NEAR(e.CY, w.centre.y, eps);
        // The centre stays at the height of the start point, also for a helix. The rise is held in
        // Height alone: Z-5 from 0 gives CZ 0 and Height -5.
        EXPECT_EQ(e.CZ, e.Z1);
        EXPECT_NEAR(e.Radius, w.radius, eps);
        EXPECT_DOUBLE_EQ(e.Height, e.Z2 - e.Z1);
        // Both angles at 0 in the table means "not checked", as for the arcs about (5, 3). A full
        // circle is compared in any case and has to run from 0 to 360.
        if (w.angle1 != 0 || w.angle2 != 0 || e.Kind == KindCircle) {
            EXPECT_NEAR(e.Angle1, w.angle1, 1e-3);
            EXPECT_NEAR(e.Angle2, w.angle2, 1e-3);
        }
    }
    EXPECT_EQ(r.ProblemCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, ImportCncArc, testing::ValuesIn(arcCases),
                         [](const auto &info) { return caseName(info.param.name); });

// The chord is 20 long and needs a radius of at least 10, so no circle with R5 reaches both
// points. The arc makes no element, yet the position still moves to X20.
TEST(ImportCnc, ArcWithUnreachableRadiusMovesToItsEndAndIsReported)
{
    const ReadResult r = read(crlf({"G2 X20 Y0 R5", "G1 X30"}));
    const auto got = elements(r);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Kind, KindStraight);
    // The G1 on the second line starts at the end of the failed arc; a start of 0 would mean the
    // position had been left behind.
    EXPECT_EQ(got[0].X1, 20);
    EXPECT_EQ(got[0].X2, 30);
    ASSERT_EQ(r.ProblemCount, 1);
    // Lines in the problem list are counted from 1.
    EXPECT_EQ(r.Problems[0].LineNo, 1);
}

// Feed, speed and motion stay in force until another word replaces them, and each element carries
// the values valid on its own line.
TEST(ImportCnc, FeedSpindleAndMotionAreModal)
{
    const ReadResult r = read(crlf({"G1 X1 F100 S2000", "X2", "G0 X3 F50", "S2500.5 G1 X4"}));
    const auto got = elements(r);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].Feed, 100);
    EXPECT_EQ(got[1].SpindleSpeed, 2000);
    // The line "X2" has no G word and takes over G1 from the line before.
    EXPECT_FALSE(got[1].Rapid);
    EXPECT_TRUE(got[2].Rapid);
    // A feed word counts on a G0 line as well and replaces the 100 set earlier.
    EXPECT_EQ(got[2].Feed, 50);
    // 2500.5 lies exactly between two integers and goes to the even one; rounding halves upwards
    // would give 2501.
    EXPECT_EQ(got[3].SpindleSpeed, 2500) << "halves round to even";
}

// ---------------------------------------------------------------------------------------
// Tools and layers

TEST(ImportCnc, ToolWordsNameTheLayers)
{
    struct Row
    {
        const char *line;
        const char *layer;
    };
    // Row n of this table becomes line n of the program, so inserting a row shifts the line
    // numbers expected below.
    const Row rows[] = {
        {"G1 X1", "1"}, // before any tool word
        {"T1 M6", "1"},
        {"M6 T3", "3"},
        {"G1 X2", "3"},
        {"T2(D10)", "2"}, // the comment is no part of the word
        {"G1 X3", "2"},
        {"T4.5 G1 X4", "4"}, // a point ends the word
        {"G1 X5", "4"},
        {"T5M6", "5"}, // the next address word ends it
        {"G1 X6", "5"},
        {"T06M06 G1 X7", "06"},
        {"T=DRILL10 G1 X8", "=DRILL10"}, // the letters of a name stay
    };
    std::vector<std::string> lines;
    for (const Row &row : rows)
        lines.push_back(row.line);
    const ReadResult r = read(crlf(lines));
    // Elements come from the lines that move: 1, 4, 6, 7, 8.
    const auto got = elements(r);
    // Pairs of line number and tool name, one for each line with an X word. Lines that only change
    // the tool make no element, but the name they set applies to the moves after them.
    const std::vector<std::pair<int, std::string>> want = {
        {1, "1"}, {4, "3"}, {6, "2"}, {7, "4"}, {8, "4"}, {10, "5"}, {11, "06"}, {12, "=DRILL10"}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].LineNo, want[i].first);
        EXPECT_EQ(got[i].ToolName.str(), want[i].second);
        // LayerIndex points straight into LayerListe, whose rows start at 1, so no offset is taken
        // off.
        EXPECT_EQ(r.LayerListe[static_cast<std::size_t>(got[i].LayerIndex)].Name, want[i].second);
        // Tool and layer number agree here because there are few layers; past 1000 they part, as
        // the next test shows.
        EXPECT_EQ(got[i].ToolIndex, got[i].LayerIndex);
    }
    // Seven different names are used. "T1 M6" finds the layer "1" already made by the first line
    // and adds none, while "06" is kept with its leading zero. The list has 8 entries because
    // entry 0 holds no layer.
    EXPECT_EQ(r.LayerCount, 7);
    ASSERT_EQ(r.LayerListe.size(), 8u);
    // The rows follow the order of first use and are not sorted: tool 3 is called before tool 2
    // and gets the lower row.
    EXPECT_EQ(r.LayerListe[1].Name, "1");
    EXPECT_EQ(r.LayerListe[2].Name, "3");
    EXPECT_EQ(r.LayerListe[3].Name, "2");
    EXPECT_EQ(r.LayerListe[4].Name, "4");
    EXPECT_EQ(r.LayerListe[7].Name, "=DRILL10");
}

// Layer rows grow without this limit, whereas ToolIndex, which picks the colour, stops at 1000.
TEST(ImportCnc, LayersPastAThousandAreKeptAndShareTheLastColour)
{
    std::vector<std::string> lines;
    // Line t calls tool t and moves to X t, so element, layer and line all share the number t.
    for (int t = 1; t <= 1100; ++t)
        lines.push_back("T" + std::to_string(t) + " G1 X" + std::to_string(t));
    const ReadResult r = read(crlf(lines));
    EXPECT_EQ(r.LayerCount, 1100);
    // Has to be an ASSERT, since ED[1100] is read directly below.
    ASSERT_EQ(r.ED_Count, 1100);
    EXPECT_EQ(r.ED[1000].ToolIndex, 1000);
    // Element 1001 gets the same ToolIndex as element 1000, while LayerIndex keeps counting up to
    // 1100.
    EXPECT_EQ(r.ED[1001].ToolIndex, 1000);
    EXPECT_EQ(r.ED[1100].LayerIndex, 1100);
    EXPECT_EQ(r.LayerListe[1100].Name, "1100");
    // 1100 layers and the entry 0 in front of them.
    EXPECT_EQ(r.OldLayerListe.size(), 1101u);
}

// ---------------------------------------------------------------------------------------
// The frame: line range, slots, line map, layer carry-over

TEST(ImportCnc, SelectionOfSeveralLinesReadsOnlyThoseLines)
{
    // Line n moves to X n, so no move has zero length and each line read gives one element.
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i)
        lines.push_back("G1 X" + std::to_string(i + 1));
    const std::string text = crlf(lines);
    struct Row
    {
        const char *name;
        TextSelection sel;
        std::int32_t firstSlot; ///< ED_Count before the first element
        std::int32_t count;
    };
    const Row rows[] = {
        {"downwards", {5, 2, 9, 0}, 5, 4},
        {"upwards", {9, 0, 5, 2}, 5, 4},
        {"inside one line", {3, 1, 3, 4}, 0, 12},
        {"no selection", {0, 0, 0, 0}, 0, 12},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ReaderInput in = inputOf(text);
        in.Selection = row.sel;
        QuietProgress progress;
        const ReadResult r = ImportCNC(in, progress);
        // ED_Count includes the empty slots standing for the lines ahead of the selection, so it
        // is 9 for the first row, not 4.
        ASSERT_EQ(r.ED_Count, row.firstSlot + row.count);
        // One entry more than the count, because slot 0 is not used for an element.
        ASSERT_EQ(r.ED.size(), static_cast<std::size_t>(r.ED_Count) + 1);
        for (std::int32_t i = 1; i <= row.firstSlot; ++i)
            EXPECT_EQ(r.ED[static_cast<std::size_t>(i)].Kind, KindEmpty);
        const ElementData &first = r.ED[static_cast<std::size_t>(row.firstSlot) + 1];
        EXPECT_EQ(first.LineNo, row.firstSlot + 1);
        // The line map has to count the empty slots too, so the first element is found under its
        // slot number.
        EXPECT_EQ(r.elementOfLine(first.LineNo), row.firstSlot + 1);
        EXPECT_EQ(r.elementOfLine(row.firstSlot), 0);
        if (row.firstSlot > 0) {
            // The selection starts from the start point, not from the lines before it.
            EXPECT_EQ(first.X1, 0);
        }
        ASSERT_EQ(progress.inits.size(), 1u);
        // Progress is set up for all 12 lines of the text, even when only four are read.
        EXPECT_EQ(progress.inits[0], 12);
        // Progress must be reset at least once by the end of the read; the exact number is left
        // open.
        EXPECT_GE(progress.resets, 1);
    }
}

// Old and new layers are matched by name and not by row, as the program calls its tools in another
// order than the old list holds them.
TEST(ImportCnc, LayerVisibilityCarriesOverByName)
{
    ReaderInput in = inputOf(crlf({"T2", "G1 X1", "T1", "G1 X2", "T3", "G1 X3"}));
    // Entry 0 is a placeholder, as in the result. The number after each name is the visibility, so
    // layer "2" starts out hidden.
    in.OldLayerListe = {{}, {"1", 1}, {"2", 0}};
    in.HasOldLayers = true;
    QuietProgress progress;
    const ReadResult r = ImportCNC(in, progress);
    ASSERT_EQ(r.LayerCount, 3);
    // Layer "2" was in row 2 before and is in row 1 now, yet it stays hidden. Layer "3" has no old
    // entry and becomes visible.
    EXPECT_EQ(r.LayerListe[1], (LayerRow{"2", 0}));
    EXPECT_EQ(r.LayerListe[2], (LayerRow{"1", 1}));
    EXPECT_EQ(r.LayerListe[3], (LayerRow{"3", 1}));
    EXPECT_TRUE(r.HasOldLayers);
    // The finished list is also handed back as the old list, ready to be passed into the next
    // read.
    EXPECT_EQ(r.OldLayerListe, r.LayerListe);
}

// A read that makes no layers must not wipe the remembered list, or layer "7" would lose its
// hidden state once the program has moves again.
TEST(ImportCnc, CommentOnlyTextKeepsTheOldLayers)
{
    ReaderInput in = inputOf(crlf({"(only)", "(comments)", "%"}));
    in.OldLayerListe = {{}, {"7", 0}};
    in.HasOldLayers = true;
    in.Selection = {1, 0, 3, 0};
    QuietProgress progress;
    const ReadResult r = ImportCNC(in, progress);
    // The selection starts one line down, which leaves one empty slot; no element follows it.
    EXPECT_EQ(r.ED_Count, 1);
    EXPECT_EQ(r.LayerCount, 0);
    EXPECT_EQ(r.OldLayerListe, in.OldLayerListe);
    EXPECT_TRUE(r.HasOldLayers);
    // Text without moves is still drawn, unlike a text with nothing in it.
    EXPECT_TRUE(r.Draw);
}

TEST(ImportCnc, EmptyTextIsNotDrawn)
{
    const ReadResult r = read("");
    EXPECT_FALSE(r.Draw);
    EXPECT_EQ(r.ED_Count, 0);
    EXPECT_EQ(r.LayerCount, 0);
}

// The captions come from the plane in the settings, not from the program: G17 in the text does not
// bring X, Y, Z back.
TEST(ImportCnc, AxisCaptionsFollowTheStandardPlane)
{
    NCSettings s;
    // Plane rows are counted from 0, so 3 is the fourth row, in which Y, Z and X take the places
    // of X, Y and Z.
    s.NCStandardPlane = 3;
    const ReadResult r = read("G17 G1 X1", s);
    EXPECT_EQ(r.AxisTextX, "Y");
    EXPECT_EQ(r.AxisTextY, "Z");
    EXPECT_EQ(r.AxisTextZ, "X");
}

// ---------------------------------------------------------------------------------------
// Bad input

TEST(ImportCnc, BadLinesAreReportedAndGoodLinesStillRead)
{
    std::string garbage = "G1 X";
    // The 64 bytes are all different and include NUL, but neither CR nor LF comes up, so they stay
    // on one line. With another factor or length the line could split and the line numbers checked
    // below would shift.
    for (int i = 0; i < 64; ++i)
        garbage.push_back(static_cast<char>((i * 37) & 0xFF));
    std::string longLine = "G1 X4 ";
    // The Z letters sit inside comments and must not be read as words; the Y1 repeated between
    // them always sets the same value.
    while (longLine.size() < 50000)
        longLine += "Y1 (ZZZZZZZZZ) ";
    // 400 nines are far above the largest double, about 1.8e308.
    const std::string huge(400, '9');
    const ReadResult r = read(crlf({
        "G1 X1",
        "S99999999999", // spindle beyond 32 bits
        "G1 X2",
        garbage, // control bytes
        "G1 X3",
        longLine,      // 50,000 characters
        "G1 X" + huge, // beyond a double
        "G1 X5",
    }));
    const auto got = elements(r);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].X2, 1);
    EXPECT_EQ(got[1].X2, 2);
    EXPECT_EQ(got[2].X2, 3);
    EXPECT_EQ(got[3].X2, 4);
    EXPECT_EQ(got[3].Y2, 1);
    EXPECT_EQ(got[4].X1, 4) << "the out-of-range word moved nothing";
    EXPECT_EQ(got[4].X2, 5);
    EXPECT_EQ(got[4].SpindleSpeed, 0) << "the bad spindle word changed nothing";
    // One record for each bad line, in the order of the text. The 50,000 character line is not
    // among them.
    ASSERT_EQ(r.ProblemCount, 3);
    EXPECT_EQ(r.Problems[0].LineNo, 2);
    EXPECT_EQ(r.Problems[1].LineNo, 4);
    EXPECT_EQ(r.Problems[2].LineNo, 7);
}

// The count goes on after the list of records is full, so the total stays right while the memory
// used is bounded.
TEST(ImportCnc, ManyProblemsKeepACountBeyondTheRecords)
{
    std::vector<std::string> lines(500, "S99999999999");
    lines.push_back("G1 X1");
    const ReadResult r = read(crlf(lines));
    EXPECT_EQ(r.ProblemCount, 500);
    EXPECT_EQ(r.Problems.size(), MaxProblemRecords);
    // The good line behind 500 bad ones is still read, so reaching the limit does not end the
    // read.
    EXPECT_EQ(r.ED_Count, 1);
}

} // namespace
