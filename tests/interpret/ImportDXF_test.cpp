/*
 * Builds DXF drawings in memory, reads them with ImportDXF and checks the elements, layers,
 * colours and problems that come back. A drawing starts as a list of group codes and values: small
 * builders make the layer table, lines and polylines, entities() wraps the body in its section,
 * and drawing() turns the list into text. Case tables cover colours, single entities, polylines
 * and damaged input, while separate tests cover layer order, line numbers, cut drawings and the
 * shipped sample. In the results, polyline segments stand before the other entities, whatever
 * their order in the text.
 */
#include "reader_support.h"

#include "interpret/ImportDXF.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace interpret;
using namespace readertest;

namespace {

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

/// A drawing from its groups: each code right-aligned in three places, then its value,
/// lines ended by CR LF.
std::string drawing(const Groups &groups)
{
    // The group {8, "A"} becomes two lines: "  8" and "A". Each group therefore takes exactly two
    // text lines, which the tests on line numbers count on.
    std::string text;
    for (const auto &[code, value] : groups) {
        std::string c = std::to_string(code);
        // The size check comes first because 3 - c.size() is unsigned and would wrap to a huge
        // count for a code longer than three digits.
        text += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + "\r\n" + value + "\r\n";
    }
    return text;
}

// The left side is taken by value and extended, so chains such as header + body + end leave the
// named lists they are built from unchanged.
Groups operator+(Groups a, const Groups &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the TABLES section with one LAYER entry per pair, in the order given, repeated names
// included. A negative colour marks a layer that is switched off.
Groups layerTable(const std::vector<std::pair<std::string, int>> &layers)
{
    Groups g = {{0, "SECTION"},
                {2, "TABLES"},
                {0, "TABLE"},
                {2, "LAYER"},
                {70, std::to_string(layers.size())}};
    for (const auto &[name, colour] : layers)
        g = g + Groups{{0, "LAYER"},
                       {2, name},
                       {70, "0"},
                       {62, std::to_string(colour)},
                       {6, "CONTINUOUS"}};
    return g + Groups{{0, "ENDTAB"}, {0, "ENDSEC"}};
}

// Adds the EOF group as well, since a drawing without it is reported and would upset the tests
// that expect no problems.
Groups entities(const Groups &body)
{
    return Groups{{0, "SECTION"}, {2, "ENTITIES"}} + body + Groups{{0, "ENDSEC"}, {0, "EOF"}};
}

/// A number as a drawing writes it, to the last digit.
std::string num(double v)
{
    char buf[32];
    // 17 significant digits are enough to get the same double back when the text is read, so the
    // comparisons measure the reader and not the printing.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Writes 8 groups, which is 16 text lines, or 18 with a colour. Colour 0 leaves group 62 out, so
// that the layer's colour applies.
Groups line(const std::string &layer, double x1, double y1, double x2, double y2, int colour = 0)
{
    Groups g = {{0, "LINE"}, {8, layer}};
    if (colour)
        g.push_back({62, std::to_string(colour)});
    return g + Groups{{10, num(x1)}, {20, num(y1)}, {30, "0.0"},
                      {11, num(x2)}, {21, num(y2)}, {31, "0.0"}};
}

struct V
{
    // The bulge belongs to the segment from this vertex to the next and is the tangent of a
    // quarter of its included angle: 1 is a half circle, 0 a straight line. A negative value turns
    // clockwise.
    double x, y, bulge;
};

// Writes the header, one VERTEX per point and the closing SEQEND, all on the same layer. Group 70
// with value 1 closes the polyline.
Groups polyline(const std::string &layer, const std::vector<V> &vertices, bool closed)
{
    Groups g = {
        {0, "POLYLINE"},         {8, layer}, {66, "1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
        {70, closed ? "1" : "0"}};
    for (const V &v : vertices) {
        g = g + Groups{{0, "VERTEX"}, {8, layer}, {10, num(v.x)}, {20, num(v.y)}, {30, "0.0"}};
        // A straight segment goes out without group 42, so a missing bulge has to be read as 0.
        if (v.bulge != 0)
            g.push_back({42, num(v.bulge)});
    }
    return g + Groups{{0, "SEQEND"}, {8, layer}};
}

ReaderInput inputOf(const std::string &text)
{
    ReaderInput in;
    in.Text = text;
    // Keeps the line count at 1 or more, also for an empty text.
    in.LineCount = std::max(1, countLines(text));
    in.Language = "dxf";
    return in;
}

ReadResult read(const std::string &text)
{
    QuietProgress progress;
    return ImportDXF(inputOf(text), progress);
}

// ---------------------------------------------------------------------------------------
// Colours: the entity's own, else its layer's

struct ColourCase
{
    const char *name;
    // Layer names with their colours, in table order. Names may repeat or be missing, which some
    // rows rely on.
    std::vector<std::pair<std::string, int>> table;
    Groups body;
    // Expected colour number of the single element; 0 means that neither the entity nor its layer
    // gave one.
    std::int32_t toolIndex;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

// The order of choice is the entity's own colour, then that of its layer, then 0. An own colour of
// 256 means "by layer" and falls through to the table. Signs are dropped in both places: layer
// colour -3 gives 3 and own colour -7 gives 7.
const ColourCase colourCases[] = {
    {"layer colour", {{"CONTOUR", 3}}, line("CONTOUR", 0, 0, 1, 0), 3},
    {"own colour wins", {{"CONTOUR", 3}}, line("CONTOUR", 0, 0, 1, 0, 5), 5},
    {"a layer switched off gives its colour", {{"CONTOUR", -3}}, line("CONTOUR", 0, 0, 1, 0), 3},
    {"by layer (256) takes the layer's colour",
     {{"CONTOUR", 4}},
     line("CONTOUR", 0, 0, 1, 0, 256),
     4},
    {"no table entry, no colour", {{"OTHER", 4}}, line("CONTOUR", 0, 0, 1, 0), 0},
    {"the first entry of a name counts", {{"A", 6}, {"A", 2}}, line("A", 0, 0, 1, 0), 6},
    {"names compare with their case", {{"a", 6}}, line("A", 0, 0, 1, 0), 0},
    {"a negative own colour counts by its size", {}, line("A", 0, 0, 1, 0, -7), 7},
};

class DxfColour : public ::testing::TestWithParam<ColourCase>
{
};

// Each body holds one line, so the only thing that varies is where its colour comes from.
TEST_P(DxfColour, givesTheColourIndex)
{
    const ColourCase &c = GetParam();
    const ReadResult r = read(drawing(layerTable(c.table) + entities(c.body)));
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 1u);
    EXPECT_EQ(els[0].ToolIndex, c.toolIndex);
    EXPECT_EQ(r.ProblemCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, DxfColour, ::testing::ValuesIn(colourCases),
                         [](const auto &info) { return caseName(info.param.name); });

// The table lists B before A while the entities use A first, so a reader that took its rows from
// the table would swap the two.
TEST(DxfLayers, rowsInOrderOfFirstUseWhateverTheTableSays)
{
    const ReadResult r = read(
        drawing(layerTable({{"B", 1}, {"A", 2}}) +
                entities(line("A", 0, 0, 1, 0) + line("B", 1, 0, 2, 0) + line("A", 2, 0, 3, 0))));
    ASSERT_EQ(r.LayerCount, 2);
    EXPECT_EQ(r.LayerListe[1].Name, "A");
    EXPECT_EQ(r.LayerListe[2].Name, "B");
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].LayerIndex, 1);
    EXPECT_EQ(els[1].LayerIndex, 2);
    EXPECT_EQ(els[2].LayerIndex, 1);
    EXPECT_EQ(els[1].ToolName.str(), "B");
    // The colour is the drawing's, not the row.
    EXPECT_EQ(els[0].ToolIndex, 2);
    // Row and colour differ on purpose: A is row 1 with colour 2, B is row 2 with colour 1, so
    // mixing up the two numbers shows.
    EXPECT_EQ(els[1].ToolIndex, 1);
}

TEST(DxfLayers, elevenHundredLayersAreAllKept)
{
    std::vector<std::pair<std::string, int>> table;
    Groups body;
    for (int i = 1; i <= 1100; ++i) {
        // Keeps the colours within 1 to 255, clear of 0 and of 256, which have meanings of their
        // own.
        table.push_back({"L" + std::to_string(i), i % 255 + 1});
        body = body + line("L" + std::to_string(i), i, 0, i, 1);
    }
    const ReadResult r = read(drawing(layerTable(table) + entities(body)));
    ASSERT_EQ(r.LayerCount, 1100);
    EXPECT_EQ(r.LayerListe[1100].Name, "L1100");
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 1100u);
    EXPECT_EQ(els[1049].LayerIndex, 1050);
    // Element 1049, counted from 0, belongs to layer 1050, and its colour is 1050 % 255 + 1 = 31.
    // A layer number past a thousand does not disturb the colour.
    EXPECT_EQ(els[1049].ToolIndex, 1050 % 255 + 1);
    EXPECT_EQ(r.ProblemCount, 0);
}

// ---------------------------------------------------------------------------------------
// Entities

struct Want
{
    std::int16_t kind;
    double x1, y1, z1, x2, y2, z2;
    // The defaults let a straight row stop after its two points; these values are compared only
    // for arcs and circles.
    double cx = 0, cy = 0, cz = 0, radius = 0, angle1 = 0, angle2 = 0;
};

struct EntityCase
{
    const char *name;
    Groups body;
    std::vector<Want> want;
    std::string unread = {}; ///< the report of the kinds not read, "" for none
};

void PrintTo(const EntityCase &c, std::ostream *os)
{
    *os << c.name;
}

// For an arc seen from below, group 230 is -1 and X is mirrored: centre 5 becomes -5 and the
// angles 0 to 90 become 180 - 90 = 90 to 180 - 0 = 180. Start and end swap, so the arc runs from
// (-5, 5) to (-10, 0) and is still counterclockwise. Angles are brought into one turn, 370 to 10
// and -10 to 350. The number 1e-400 is too small for a double and reads as 0 without a report.
const EntityCase entityCases[] = {
    {"line with heights",
     {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"}, {31, "6"}},
     {{KindStraight, 1, 2, 3, 4, 5, 6}}},
    {"a line of zero length still counts",
     {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "1"}, {11, "1"}, {21, "1"}},
     {{KindStraight, 1, 1, 0, 1, 1, 0}}},
    {"arc",
     {{0, "ARC"}, {8, "0"}, {10, "5"}, {20, "0"}, {30, "2"}, {40, "5"}, {50, "0"}, {51, "90"}},
     {{KindArc, 10, 0, 2, 5, 5, 2, 5, 0, 2, 5, 0, 90}}},
    {"arc angles brought into one turn",
     {{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "370"}, {51, "-10"}},
     {{KindArc, std::cos(10 / 57.29577951308), std::sin(10 / 57.29577951308), 0,
       std::cos(350 / 57.29577951308), std::sin(350 / 57.29577951308), 0, 0, 0, 0, 1, 10, 350}}},
    {"arc seen from below",
     {{0, "ARC"},
      {8, "0"},
      {10, "5"},
      {20, "0"},
      {40, "5"},
      {50, "0"},
      {51, "90"},
      {210, "0"},
      {220, "0"},
      {230, "-1"}},
     {{KindArc, -5, 5, 0, -10, 0, 0, -5, 0, 0, 5, 90, 180}}},
    {"circle",
     {{0, "CIRCLE"}, {8, "0"}, {10, "3"}, {20, "4"}, {30, "1.5"}, {40, "2"}},
     {{KindCircle, 5, 4, 1.5, 5, 4, 1.5, 3, 4, 1.5, 2, 0, 360}}},
    {"circle seen from below",
     {{0, "CIRCLE"}, {8, "0"}, {10, "3"}, {20, "4"}, {40, "2"}, {230, "-1"}},
     {{KindCircle, -1, 4, 0, -1, 4, 0, -3, 4, 0, 2, 0, 360}}},
    {"numbers in exponent form",
     {{0, "LINE"},
      {8, "0"},
      {10, "1.5E+01"},
      {20, "-2e-1"},
      {30, "1e-400"},
      {11, "1e3"},
      {21, "0"}},
     {{KindStraight, 15, -0.2, 0, 1000, 0, 0}}},
    {"a missing group reads as 0, not as the entity before",
     {{0, "LINE"},
      {8, "0"},
      {10, "1"},
      {20, "1"},
      {30, "9"},
      {11, "2"},
      {21, "2"},
      {31, "9"},
      {0, "LINE"},
      {8, "0"},
      {10, "3"},
      {20, "3"},
      {11, "4"},
      {21, "4"}},
     {{KindStraight, 1, 1, 9, 2, 2, 9}, {KindStraight, 3, 3, 0, 4, 4, 0}}},
    {"POINT, TEXT, INSERT and LWPOLYLINE make nothing",
     {{0, "POINT"},
      {8, "0"},
      {10, "1"},
      {20, "1"},
      {0, "TEXT"},
      {8, "0"},
      {1, "Hallo"},
      {0, "INSERT"},
      {2, "BLOCK1"},
      {0, "LWPOLYLINE"},
      {90, "2"},
      {10, "0"},
      {20, "0"},
      {10, "5"},
      {20, "5"}},
     {},
     "INSERT 1, LWPOLYLINE 1, TEXT 1"},
    {"a value LINE inside an unknown entity is taken as an entity",
     {{0, "TEXT"}, {8, "0"}, {1, "LINE"}, {10, "7"}, {11, "8"}},
     {{KindStraight, 7, 0, 0, 8, 0, 0}},
     "TEXT 1"},
    // Kinds the reader does not read are counted by kind and reported once.
    {"unread kinds are counted, by kind",
     Groups{{0, "LWPOLYLINE"},
            {8, "0"},
            {90, "0"},
            {0, "SPLINE"},
            {8, "0"},
            {70, "8"},
            {0, "LWPOLYLINE"},
            {8, "0"},
            {90, "0"},
            {0, "ELLIPSE"},
            {8, "0"},
            {40, "0.5"}} +
         line("0", 1, 2, 3, 4) + Groups{{0, "3DFACE"}, {8, "0"}, {0, "HATCH"}, {2, "SOLID"}},
     {{KindStraight, 1, 2, 0, 3, 4, 0}},
     "3DFACE 1, ELLIPSE 1, HATCH 1, LWPOLYLINE 2, SPLINE 1"},
    {"an unread kind's values are no kinds",
     {{0, "MTEXT"}, {1, "VIEWPORT"}, {7, "STANDARD"}, {0, "MTEXT"}, {1, "0"}},
     {},
     "MTEXT 2"},
    // Paper space (67 = 1) is not drawn over the model; 67 = 0 is the model.
    {"paper space is not drawn",
     Groups{{0, "LINE"}, {8, "0"}, {67, "1"}, {10, "1"}, {11, "2"}} +
         Groups{{0, "CIRCLE"}, {8, "0"}, {67, "1"}, {10, "1"}, {40, "2"}} +
         Groups{{0, "LINE"}, {8, "0"}, {67, "0"}, {10, "5"}, {11, "6"}},
     {{KindStraight, 5, 0, 0, 6, 0, 0}}},
};

class DxfEntities : public ::testing::TestWithParam<EntityCase>
{
};

// Every body is read without a layer table, so colours are left to the tests above.
TEST_P(DxfEntities, makeTheseElements)
{
    const EntityCase &c = GetParam();
    const ReadResult r = read(drawing(entities(c.body)));
    if (c.unread.empty()) {
        EXPECT_EQ(r.ProblemCount, 0);
    } else {
        // However many entities were left out, one problem covers them all; its detail lists the
        // kinds by name with their counts. POINT makes no element either, but does not appear in
        // that list.
        ASSERT_EQ(r.ProblemCount, 1);
        EXPECT_EQ(r.Problems[0].Kind, ProblemKind::EntitiesNotRead);
        EXPECT_EQ(r.Problems[0].Detail, c.unread);
        // The report concerns the whole drawing, so its line number is 0.
        EXPECT_EQ(r.Problems[0].LineNo, 0);
    }
    const auto els = elements(r);
    ASSERT_EQ(els.size(), c.want.size());
    for (std::size_t i = 0; i < els.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const ElementData &e = els[i];
        const Want &w = c.want[i];
        EXPECT_EQ(e.Kind, w.kind);
        EXPECT_NEAR(e.X1, w.x1, eps);
        EXPECT_NEAR(e.Y1, w.y1, eps);
        EXPECT_NEAR(e.Z1, w.z1, eps);
        EXPECT_NEAR(e.X2, w.x2, eps);
        EXPECT_NEAR(e.Y2, w.y2, eps);
        EXPECT_NEAR(e.Z2, w.z2, eps);
        // The table gives no centre, radius or angles for straight lines, so those fields are not
        // looked at there.
        if (w.kind != KindStraight) {
            EXPECT_NEAR(e.CX, w.cx, eps);
            EXPECT_NEAR(e.CY, w.cy, eps);
            EXPECT_NEAR(e.CZ, w.cz, eps);
            EXPECT_NEAR(e.Radius, w.radius, eps);
            EXPECT_NEAR(e.Angle1, w.angle1, eps);
            EXPECT_NEAR(e.Angle2, w.angle2, eps);
        }
        EXPECT_FALSE(e.Rapid);
        // Arcs from a drawing are stored counterclockwise without exception; one that would run
        // the other way gets its ends swapped instead.
        EXPECT_FALSE(e.Clockwise);
        EXPECT_EQ(e.Height, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Entities, DxfEntities, ::testing::ValuesIn(entityCases),
                         [](const auto &info) { return caseName(info.param.name); });

TEST(DxfEntities, lineNumberIsTheEntityNameLine)
{
    const std::string text = drawing(entities(line("0", 0, 0, 1, 0) + line("0", 1, 0, 2, 0)));
    const ReadResult r = read(text);
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 2u);
    // SECTION, ENTITIES: lines 1 to 4; the first "LINE" is line 6, each LINE takes 16.
    EXPECT_EQ(els[0].LineNo, 6);
    EXPECT_EQ(els[1].LineNo, 22);
    EXPECT_EQ(r.LineMap[22], 2);
}

TEST(DxfEntities, theFirstLineOfTheTextIsNeverRead)
{
    // The scans begin with the second line: an "ENTITIES" on the first is not seen.
    const std::string body =
        "ENTITIES\r\n" + drawing(line("0", 0, 0, 1, 0) + Groups{{0, "ENDSEC"}, {0, "EOF"}});
    // With a code line in front, ENTITIES moves to the second line and is found. The same text
    // without that line gives no elements.
    EXPECT_EQ(elements(read("  2\r\n" + body)).size(), 1u);
    EXPECT_EQ(elements(read(body)).size(), 0u);
}

// Unlike the G-code reader, this one takes the whole text even when several lines are selected,
// because a range of lines could begin in the middle of an entity.
TEST(DxfEntities, selectionIsIgnored)
{
    ReaderInput in = inputOf(drawing(entities(line("0", 0, 0, 1, 0) + line("0", 1, 0, 2, 0))));
    in.Selection = {5, 0, 9, 0};
    QuietProgress progress;
    const ReadResult r = ImportDXF(in, progress);
    // There are no empty slots ahead of the elements either, so ED_Count equals the number of
    // entities.
    EXPECT_EQ(r.ED_Count, 2);
    EXPECT_EQ(elements(r).size(), 2u);
    // Three passes, each with its own progress.
    EXPECT_GE(progress.inits.size(), 3u);
}

// ---------------------------------------------------------------------------------------
// Polylines

struct PolylineCase
{
    const char *name;
    // The bulge of the last vertex matters only when the polyline is closed, as it then shapes the
    // segment back to the first.
    std::vector<V> vertices;
    bool closed;
    std::vector<Want> want;
};

void PrintTo(const PolylineCase &c, std::ostream *os)
{
    *os << c.name;
}

// Bulge 1 from (0, 0) to (10, 0) gives 4 * atan(1) = 180 degrees about (5, 0), counterclockwise
// from 180 through 270 to 0, so below the chord. Bulge -1 lies above it and is stored from (10, 0)
// back to (0, 0), from 0 to 180, which keeps it counterclockwise. The last row uses tan(pi / 8), a
// quarter circle of radius 10 about the origin. A bulge of 0.00005 is treated as straight.
const PolylineCase polylineCases[] = {
    {"open: one segment per neighbours",
     {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}},
     false,
     {{KindStraight, 0, 0, 0, 10, 0, 0}, {KindStraight, 10, 0, 0, 10, 5, 0}}},
    {"closed: back to the first vertex",
     {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}},
     true,
     {{KindStraight, 0, 0, 0, 10, 0, 0},
      {KindStraight, 10, 0, 0, 10, 5, 0},
      {KindStraight, 10, 5, 0, 0, 0, 0}}},
    {"bulge 1 is a half circle below the chord",
     {{0, 0, 1}, {10, 0, 0}},
     false,
     {{KindArc, 0, 0, 0, 10, 0, 0, 5, 0, 0, 5, 180, 0}}},
    {"bulge -1 is stored from the second vertex back",
     {{0, 0, -1}, {10, 0, 0}},
     false,
     {{KindArc, 10, 0, 0, 0, 0, 0, 5, 0, 0, 5, 0, 180}}},
    {"tiny bulge is straight",
     {{0, 0, 0.00005}, {10, 0, 0}},
     false,
     {{KindStraight, 0, 0, 0, 10, 0, 0}}},
    {"closing segment uses the last vertex's bulge",
     {{0, 0, 0}, {10, 0, 1}},
     true,
     {{KindStraight, 0, 0, 0, 10, 0, 0}, {KindArc, 10, 0, 0, 0, 0, 0, 5, 0, 0, 5, 0, 180}}},
    {"quarter bulge",
     {{10, 0, std::tan(3.14159265358979 / 8)}, {0, 10, 0}},
     false,
     {{KindArc, 10, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 90}}},
};

class DxfPolylines : public ::testing::TestWithParam<PolylineCase>
{
};

// No row may cause a report, and each segment has to carry the layer name of its polyline.
TEST_P(DxfPolylines, makeTheseSegments)
{
    const PolylineCase &c = GetParam();
    const ReadResult r = read(drawing(entities(polyline("P", c.vertices, c.closed))));
    EXPECT_EQ(r.ProblemCount, 0);
    const auto els = elements(r);
    ASSERT_EQ(els.size(), c.want.size());
    for (std::size_t i = 0; i < els.size(); ++i) {
        SCOPED_TRACE("segment " + std::to_string(i + 1));
        const ElementData &e = els[i];
        const Want &w = c.want[i];
        constexpr double tol = 1e-4; // the direction functions are a hair off due east
        EXPECT_EQ(e.Kind, w.kind);
        EXPECT_NEAR(e.X1, w.x1, tol);
        EXPECT_NEAR(e.Y1, w.y1, tol);
        EXPECT_NEAR(e.X2, w.x2, tol);
        EXPECT_NEAR(e.Y2, w.y2, tol);
        if (w.kind == KindArc) {
            EXPECT_NEAR(e.CX, w.cx, tol);
            EXPECT_NEAR(e.CY, w.cy, tol);
            EXPECT_NEAR(e.Radius, w.radius, tol);
            // A direction a hair below due east reads as a hair below 0.
            auto turn = [](double a) { return a > 359.99 ? a - 360 : a; };
            // An angle such as 359.9995 is turned into -0.0005 first, so it compares as close to 0
            // and not as almost a full turn away.
            EXPECT_NEAR(turn(e.Angle1), w.angle1, 1e-3);
            EXPECT_NEAR(turn(e.Angle2), w.angle2, 1e-3);
            EXPECT_FALSE(e.Clockwise);
        }
        EXPECT_EQ(e.ToolName.str(), "P");
    }
}

INSTANTIATE_TEST_SUITE_P(Polylines, DxfPolylines, ::testing::ValuesIn(polylineCases),
                         [](const auto &info) { return caseName(info.param.name); });

// Checks arcs by their geometry instead of by listed values: both ends must lie on the circle and
// the sweep must fit the bulge.
TEST(DxfPolylines, arcSegmentsMeetTheirVertices)
{
    // Chords in every direction, among them ones a hair off due east and due north.
    const std::vector<std::pair<V, V>> chords = {
        {{100, -0.05, 0.5}, {0, 0, 0}},  {{0, 0, 0.5}, {100, -0.05, 0}},
        {{0, 0, -0.3}, {100, 0.02, 0}},  {{5, 5, 2}, {5, 25, 0}},
        {{5, 5, 0.7}, {5.00001, 25, 0}}, {{-3, 8, -1.5}, {40, -60, 0}},
    };
    for (const auto &[a, b] : chords) {
        SCOPED_TRACE(std::to_string(a.x) + "," + std::to_string(a.y) + " bulge " +
                     std::to_string(a.bulge));
        const auto els = elements(read(drawing(entities(polyline("P", {a, b}, false)))));
        ASSERT_EQ(els.size(), 1u);
        const ElementData &e = els[0];
        ASSERT_EQ(e.Kind, KindArc);
        // The tolerance grows with the radius, so small and large arcs are held to the same
        // relative accuracy. A centre computed from a slightly wrong direction would miss the
        // vertices by more than this.
        EXPECT_NEAR(std::hypot(e.X1 - e.CX, e.Y1 - e.CY), e.Radius, 1e-9 * e.Radius);
        EXPECT_NEAR(std::hypot(e.X2 - e.CX, e.Y2 - e.CY), e.Radius, 1e-9 * e.Radius);
        // The included angle is 4 atan(bulge).
        double sweep = e.Angle2 - e.Angle1;
        // An arc that passes through 0 degrees has a smaller second angle. From 180 to 0 the
        // difference is -180, and adding 360 gives the true 180.
        if (sweep < 0)
            sweep += 360;
        // The sign of the bulge only decides which end comes first, so the sweep is compared with
        // its absolute value. Bulge 2 gives about 253.7 degrees.
        EXPECT_NEAR(sweep, 4 * std::atan(std::fabs(a.bulge)) * 57.29577951308, 1e-3);
    }
}

// The LINE is written before the polyline but comes out last, so code that goes by the order of
// elements must not take it for the order of the text.
TEST(DxfPolylines, segmentsComeFirstAndCarryTheirStartVertexLine)
{
    const std::string text = drawing(
        entities(line("L", 0, 0, 1, 0) + polyline("P", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, false)));
    const ReadResult r = read(text);
    const auto els = elements(r);
    ASSERT_EQ(els.size(), 3u);
    EXPECT_EQ(els[0].ToolName.str(), "P");
    EXPECT_EQ(els[1].ToolName.str(), "P");
    EXPECT_EQ(els[2].ToolName.str(), "L");
    // The segments' lines are their start vertices' "VERTEX" lines.
    std::vector<int> vertexLines;
    std::istringstream in(text);
    std::string l;
    for (int n = 1; std::getline(in, l); ++n) {
        // getline removes only the LF, so the CR is still at the end of each line and belongs in
        // the comparison.
        if (l == "VERTEX\r")
            vertexLines.push_back(n);
    }
    ASSERT_EQ(vertexLines.size(), 3u);
    // Three vertices of an open polyline make two segments; the last vertex starts none, and its
    // line goes unused.
    EXPECT_EQ(els[0].LineNo, vertexLines[0]);
    EXPECT_EQ(els[1].LineNo, vertexLines[1]);
}

TEST(DxfPolylines, vertexColourOverridesTheLayer)
{
    Groups body = polyline("P", {{0, 0, 0}, {1, 0, 0}}, false);
    // The second vertex gets its own colour: the segment ending there takes it.
    for (std::size_t i = body.size(); i-- > 0;) {
        if (body[i] == Group{0, "VERTEX"}) {
            // Two places on, the new group lands behind the vertex's name and layer groups and so
            // still belongs to that vertex.
            body.insert(body.begin() + static_cast<std::ptrdiff_t>(i) + 2, Group{62, "4"});
            // The search runs from the back and stops at the first hit, so only the last vertex
            // gets the colour.
            break;
        }
    }
    const auto els = elements(read(drawing(layerTable({{"P", 2}}) + entities(body))));
    ASSERT_EQ(els.size(), 1u);
    // The layer's colour is 2, so a result of 2 would mean that the vertex's own colour was passed
    // over.
    EXPECT_EQ(els[0].ToolIndex, 4);
}

// The polyline's header and its vertices name different layers and colours, so each result shows
// which of the two was used.
TEST(DxfPolylines, theHeadersLayerAndColourWinOverTheVertices)
{
    struct Row
    {
        const char *name;
        Groups header;       ///< groups of the POLYLINE after its name
        const char *layer;   ///< of the segment
        std::int32_t colour; ///< ToolIndex of the segment
        bool drawn;
    };
    // A header colour of 256 sends the choice to the header's layer H, with colour 2, and not on
    // to the vertices' 5. Only without a header colour do the vertices decide. Layer V has colour
    // 7, which no row expects.
    const Row rows[] = {
        {"header layer and colour", {{8, "H"}, {62, "3"}}, "H", 3, true},
        {"header layer, vertex colour", {{8, "H"}}, "H", 5, true},
        {"header colour by layer", {{8, "H"}, {62, "256"}}, "H", 2, true},
        {"no header layer: the vertex's", {{62, "1"}}, "V", 1, true},
        {"paper space", {{8, "H"}, {67, "1"}}, "", 0, false},
        {"model space", {{8, "H"}, {67, "0"}}, "H", 5, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Group 70 is 1, so the three vertices make a closed polyline with three segments.
        Groups body = Groups{{0, "POLYLINE"}} + row.header + Groups{{66, "1"}, {70, "1"}};
        for (int x : {0, 4, 8})
            body = body +
                   Groups{{0, "VERTEX"}, {8, "V"}, {62, "5"}, {10, std::to_string(x)}, {20, "1"}};
        body = body + Groups{{0, "SEQEND"}, {8, "V"}};
        const ReadResult r = read(drawing(layerTable({{"H", 2}, {"V", 7}}) + entities(body)));
        EXPECT_EQ(r.ProblemCount, 0);
        const auto els = elements(r);
        // With 67 = 1 in the header the whole polyline is dropped, though its vertices carry no
        // such mark themselves.
        ASSERT_EQ(els.size(), row.drawn ? 3u : 0u);
        for (const ElementData &e : els) {
            EXPECT_EQ(e.ToolName.str(), row.layer);
            EXPECT_EQ(e.ToolIndex, row.colour);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bad and cut drawings

TEST(DxfBadInput, cutInsideAnEntityIsReportedOnceAndTheRestDrawn)
{
    std::string text =
        drawing(layerTable({{"A", 1}}) + entities(line("A", 0, 0, 1, 0) + line("A", 1, 0, 2, 0)));
    // Cut in the middle of the second line's end point.
    text = text.substr(0, text.rfind(" 21\r\n"));
    const ReadResult r = read(text);
    const auto els = elements(r);
    // The second line has its start and half of its end point when the text stops. It is dropped,
    // not drawn with a missing Y of 0.
    ASSERT_EQ(els.size(), 1u);
    EXPECT_DOUBLE_EQ(els[0].X2, 1);
    EXPECT_EQ(r.ProblemCount, 1);
    ASSERT_EQ(r.Problems.size(), 1u);
    // Only a part of the message is compared, so the wording around it may change without breaking
    // the test.
    EXPECT_NE(r.Problems[0].Message.find("ends inside"), std::string::npos);
}

TEST(DxfBadInput, cutInsideAPolylineKeepsItsWholeSegments)
{
    std::string text = drawing(entities(polyline("P", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false)));
    // The cut leaves the code line of the SEQEND group as the last line, with no value after it.
    text = text.substr(0, text.rfind("SEQEND"));
    const ReadResult r = read(text);
    // All three vertices were complete before the cut, so both segments are kept, and the missing
    // end is reported once.
    EXPECT_EQ(elements(r).size(), 2u);
    EXPECT_EQ(r.ProblemCount, 1);
}

TEST(DxfBadInput, noEofIsReported)
{
    std::string text = drawing(entities(line("A", 0, 0, 1, 0)));
    // The code line goes along with the name, so the text ends cleanly after ENDSEC. Only the
    // missing EOF is left to report.
    text = text.substr(0, text.rfind("  0\r\nEOF"));
    const ReadResult r = read(text);
    EXPECT_EQ(elements(r).size(), 1u);
    EXPECT_EQ(r.ProblemCount, 1);
}

struct BadCase
{
    const char *name;
    std::string text;
    std::size_t elements; ///< of the good entities around the bad part
    // Expected number of reports. Damage does not always cause one: very large but finite angles
    // and bulges expect 0.
    std::int64_t problems;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string withGoodLines(const Groups &bad)
{
    // The bad groups stand between two good lines. The second ends at (2, 2), a point found
    // nowhere else in the cases, so the test can tell that reading went on past the damage.
    return drawing(entities(line("A", 0, 0, 1, 0) + bad + line("A", 1, 0, 2, 2)));
}

/// A literal with the NUL bytes it holds.
template <std::size_t N> std::string bytes(const char (&s)[N])
{
    // The length is passed on because a plain C string would stop at the first NUL; N - 1 leaves
    // out the terminator the compiler adds.
    return std::string(s, N - 1);
}

// A number of 401 digits does not fit a double, so its entity is dropped and reported, which
// leaves 2 elements. Angles of 1e300 and a bulge of 1e300 do fit, so those entities stay and make
// 3. Garbage in the place of an entity name is skipped and is not counted as an unread kind.
const BadCase badCases[] = {
    {"number beyond a double",
     withGoodLines({{0, "LINE"}, {8, "A"}, {10, "1" + std::string(400, '0')}, {11, "1"}}), 2, 1},
    {"huge angle",
     withGoodLines({{0, "ARC"}, {8, "A"}, {40, "1"}, {50, "-1e300"}, {51, "1e300"}, {230, "-1"}}),
     3, 0},
    {"huge bulge",
     drawing(entities(line("A", 0, 0, 1, 0) + polyline("P", {{0, 0, 1e300}, {1, 0, 0}}, false) +
                      line("A", 1, 0, 2, 2))),
     3, 0},
    {"binary garbage between entities",
     withGoodLines({{0, bytes("\x01\x02\xff\x7f garbage \x80")}, {7, bytes("\x1b[0m")}}), 2, 0},
    // The TEXT is reported as a kind not read.
    {"a 50,000 character value", withGoodLines({{0, "TEXT"}, {1, std::string(50000, 'X')}}), 2, 1},
    {"garbage only", bytes("\x01\x02\x03\r\n\xff\xfe\r\nLINE"), 0, 1},
};

class DxfBadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(DxfBadInput, noCrashAndTheGoodEntitiesStillRead)
{
    const BadCase &c = GetParam();
    const ReadResult r = read(c.text);
    const auto els = elements(r);
    EXPECT_EQ(els.size(), c.elements);
    EXPECT_EQ(r.ProblemCount, c.problems);
    for (const ElementData &e : els) {
        // Huge input can overflow to infinity or become NaN along the way, and neither may end up
        // in an element.
        EXPECT_TRUE(std::isfinite(e.X1) && std::isfinite(e.Y1) && std::isfinite(e.X2) &&
                    std::isfinite(e.CX) && std::isfinite(e.Radius) && std::isfinite(e.Angle1) &&
                    std::isfinite(e.Angle2));
    }
    // The row of pure garbage has no elements, and back() on an empty list is undefined. Otherwise
    // the last element is the closing good line, since polyline segments are sorted to the front.
    if (c.elements >= 2) {
        EXPECT_DOUBLE_EQ(els.back().X2, 2);
        EXPECT_DOUBLE_EQ(els.back().Y2, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Bad, DxfBadInput, ::testing::ValuesIn(badCases),
                         [](const auto &info) { return caseName(info.param.name); });

// An empty text counts as nothing to read: the missing EOF is not reported, unlike for a drawing
// that was cut off.
TEST(DxfBadInput, emptyTextDrawsNothing)
{
    const ReadResult r = read("");
    EXPECT_FALSE(r.Draw);
    EXPECT_EQ(r.ED_Count, 0);
    EXPECT_EQ(r.ProblemCount, 0);
}

// ---------------------------------------------------------------------------------------
// The shipped sample

TEST(DxfSample, readsEveryLayerAndEntity)
{
    std::ifstream f(testenv::sourceDir() + "/data/Samples/layers_dxf.dxf", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // An unreadable sample gives an empty text; stopping here keeps that apart from a reader that
    // found nothing.
    ASSERT_FALSE(ss.str().empty());
    const ReadResult r = read(ss.str());
    // It holds nothing the reader leaves out, so opening it shows no report.
    EXPECT_EQ(r.ProblemCount, 0);
    EXPECT_EQ(r.LayerCount, 4);
    int straight = 0, arcs = 0, circles = 0;
    for (const ElementData &e : elements(r)) {
        // Each comparison adds 0 or 1, so the three sums count the elements by kind.
        straight += e.Kind == KindStraight;
        arcs += e.Kind == KindArc;
        circles += e.Kind == KindCircle;
    }
    // These totals are tied to the sample file: changing its entities means changing them too.
    // They count elements, so a polyline adds one for each of its segments.
    EXPECT_EQ(straight, 9);
    EXPECT_EQ(arcs, 7);
    EXPECT_EQ(circles, 4);
}

} // namespace
