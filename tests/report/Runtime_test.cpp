// Path lengths and machining times per layer: the element kinds, the arc sweep rule, the
// layers that count, and the runtime factor of each dialect.
#include "report/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>

using interpret::ElementData;
using report::ComputeRuntime;

namespace {

constexpr double Pi = 3.14159265358979;

// Each argument pair becomes one end point of a straight element, so the expected length is the
// plain distance between them: (0,0,0) to (6,8,0) gives 10.
ElementData straight(double x1, double y1, double z1, double x2, double y2, double z2, bool rapid,
                     double feed, std::int32_t layer)
{
    ElementData e;
    e.Kind = interpret::KindStraight;
    e.X1 = x1, e.Y1 = y1, e.Z1 = z1, e.X2 = x2, e.Y2 = y2, e.Z2 = z2;
    e.Rapid = rapid;
    e.Feed = feed;
    e.LayerIndex = layer;
    return e;
}

// Angles are in degrees and height is the rise along the sweep. The kind can be overridden so that
// a full circle is built by the same helper with angles that must then have no effect.
ElementData arc(double radius, double a1, double a2, double height, double feed, std::int32_t layer,
                bool clockwise = false, std::int16_t kind = interpret::KindArc)
{
    ElementData e;
    e.Kind = kind;
    e.Radius = radius;
    e.Angle1 = a1, e.Angle2 = a2;
    e.Height = height;
    e.Feed = feed;
    e.LayerIndex = layer;
    e.Clockwise = clockwise;
    e.Rapid = true; // an arc's rapid flag is not looked at
    return e;
}

// Entry 0 is a blank placeholder, so the first name lands at index 1 and a layer number can be
// used directly as an index into the list.
interpret::LayerList layers(std::initializer_list<const char *> names)
{
    interpret::LayerList list{1};
    for (const char *n : names)
        list.push_back({n, 1});
    return list;
}

// Entry i holds 7 * i, which makes a wrong index visible in the result: row 2 must show 14 and the
// last entry, 1000, holds 7000.
std::array<std::uint32_t, 1001> colours()
{
    std::array<std::uint32_t, 1001> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint32_t>(i * 7);
    return table;
}

// Puts a blank element at index 0, because elements count from 1 as layers do, and passes the size
// less one as the element count. The name list has three layers whatever layerCount says, so a
// test can ask for fewer than are named.
report::RuntimeResult run(std::vector<ElementData> elements, std::int32_t layerCount,
                          double factor = 1)
{
    elements.insert(elements.begin(), ElementData{});
    return ComputeRuntime(elements, static_cast<std::int32_t>(elements.size()) - 1,
                          layers({"T1", "T2", "T3"}), layerCount, colours(), factor);
}

// One element and what it must add. Each element with a length sits on layer 2, so its minutes
// must show up both in that row and in the total.
struct LengthCase
{
    const char *name;
    ElementData element;
    double rapid, feed, minutesOnLayer2;
};

class RuntimeLength : public ::testing::TestWithParam<LengthCase>
{
};

// Runs the single element with factor 1 and three layers. Row 1 must stay at zero, which catches
// time booked on a neighbouring layer.
TEST_P(RuntimeLength, countsLengthAndTime)
{
    const LengthCase &c = GetParam();
    const auto r = run({c.element}, 3);
    EXPECT_NEAR(r.Totals.RapidLength, c.rapid, 1e-9);
    EXPECT_NEAR(r.Totals.FeedLength, c.feed, 1e-9);
    EXPECT_NEAR(r.Rows[2].Minutes, c.minutesOnLayer2, 1e-12);
    EXPECT_NEAR(r.Totals.MachiningTime, c.minutesOnLayer2, 1e-12);
    EXPECT_EQ(r.Rows[1].Minutes, 0);
}

// Half a turn at radius 10 is 10 * Pi, about 31.42, along the circle. With a rise of 5 the helix
// is sqrt(25 + 986.96), about 31.81 long, which takes about 3.18 minutes at feed 10.
const double halfHelix = std::sqrt(25 + std::pow(10 * Pi, 2));

// Time is length divided by feed, so 100 at feed 500 gives 0.2 minutes. The sweep runs from the
// first angle to the second and wraps past 360: 350 to 10 is 20 degrees, while 10 to 350 is 340.
const LengthCase lengthCases[] = {
    {"rapid_move_has_no_time", straight(0, 0, 0, 6, 8, 0, true, 500, 2), 10, 0, 0},
    {"feed_move_100_at_500", straight(0, 0, 0, 0, 0, 100, false, 500, 2), 0, 100, 0.2},
    {"zero_feed_keeps_length_without_time", straight(0, 0, 0, 3, 4, 0, false, 0, 2), 0, 5, 0},
    {"negative_feed_keeps_length_without_time", straight(0, 0, 0, 3, 4, 0, false, -5, 2), 0, 5, 0},
    {"arc_350_to_10_is_20_degrees", arc(10, 350, 10, 0, 1, 2), 0, 10 * 2 * Pi / 360 * 20,
     10 * 2 * Pi / 360 * 20},
    {"arc_10_to_350_is_340_degrees", arc(10, 10, 350, 0, 1, 2), 0, 10 * 2 * Pi / 360 * 340,
     10 * 2 * Pi / 360 * 340},
    {"equal_angles_are_a_full_turn_whatever_the_direction", arc(1, 90, 90, 0, 2, 2, true), 0,
     2 * Pi, Pi},
    {"half_turn_helix", arc(10, 0, 180, 5, 10, 2), 0, halfHelix, halfHelix / 10},
    {"full_circle_ignores_its_angles", arc(2, 45, 50, 0, 4, 2, false, interpret::KindCircle), 0,
     4 * Pi, Pi},
    {"empty_slot_counts_nothing", ElementData{}, 0, 0, 0},
};

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores, and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Elements, RuntimeLength, ::testing::ValuesIn(lengthCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The five lengths add up to 150. At feed 10 that is 15 minutes, and the factor 2 makes it 30,
// while layer 1 gets 10 / 10 * 2 = 2 and layer 3 gets 20 / 10 * 2 = 4.
TEST(Runtime, layersAndTotals)
{
    const auto r =
        run({straight(0, 0, 0, 10, 0, 0, false, 10, 1), straight(0, 0, 0, 20, 0, 0, false, 10, 3),
             // Layer 0 and layers outside the list count in the totals only.
             straight(0, 0, 0, 30, 0, 0, false, 10, 0), straight(0, 0, 0, 40, 0, 0, false, 10, 4),
             straight(0, 0, 0, 50, 0, 0, false, 10, -1)},
            3, 2.0);
    // There is one row per layer plus the blank row 0, so three layers give four rows.
    ASSERT_EQ(r.Rows.size(), 4u);
    EXPECT_EQ(r.Rows[0], report::RuntimeRow{});
    EXPECT_EQ(r.Rows[1].Name, "T1");
    EXPECT_EQ(r.Rows[3].Name, "T3");
    EXPECT_EQ(r.Rows[2].Colour, 14u) << "colour i of the table";
    EXPECT_DOUBLE_EQ(r.Rows[1].Minutes, 2.0) << "scaled by the factor";
    EXPECT_DOUBLE_EQ(r.Rows[2].Minutes, 0.0);
    EXPECT_DOUBLE_EQ(r.Rows[3].Minutes, 4.0);
    EXPECT_DOUBLE_EQ(r.Totals.FeedLength, 150) << "lengths are not scaled";
    EXPECT_DOUBLE_EQ(r.Totals.MachiningTime, 30.0);
}

// A program without elements still gets its rows, with zero minutes. With no layers, the move on
// layer 1 has no row to go to but still adds its minute to the total.
TEST(Runtime, emptyProgramAndNoLayers)
{
    const auto withLayers = run({}, 2);
    EXPECT_EQ(withLayers.Totals, report::RuntimeTotals{});
    ASSERT_EQ(withLayers.Rows.size(), 3u);
    EXPECT_EQ(withLayers.Rows[2].Minutes, 0);
    const auto none = run({straight(0, 0, 0, 1, 0, 0, false, 1, 1)}, 0);
    EXPECT_EQ(none.Rows.size(), 1u) << "only the empty entry 0";
    EXPECT_DOUBLE_EQ(none.Totals.MachiningTime, 1);
}

// The byte E4 is a small a with umlaut in code page 1252 and must come out as the UTF-8 pair C3
// A4. The bar is an ordinary character of the name and must not split it.
TEST(Runtime, nameWithBarAndCp1252StaysOneTypedName)
{
    std::vector<ElementData> ed{ElementData{}};
    const auto r =
        ComputeRuntime(ed, 0, interpret::LayerList{{}, {"XREF|LAYER\xE4", 1}}, 1, colours(), 1);
    EXPECT_EQ(r.Rows[1].Name, "XREF|LAYER\xC3\xA4");
}

// The colour table ends at index 1000, so row 1002 must take entry 1000, which is 7 * 1000,
// instead of reading past the end.
TEST(Runtime, rowsBeyondTheColourTableShareItsLastColour)
{
    interpret::LayerList many{1};
    for (int i = 1; i <= 1002; ++i)
        many.push_back({"L" + std::to_string(i), 1});
    std::vector<ElementData> ed{ElementData{}};
    const auto r = ComputeRuntime(ed, 0, many, 1002, colours(), 1);
    EXPECT_EQ(r.Rows[1002].Colour, 7000u);
    EXPECT_EQ(r.Rows[1002].Name, "L1002");
}

struct FactorCase
{
    const char *language, *setting;
    double factor;
    const char *section;
};

// The setting is read with either decimal sign and held between 0.001 and 1000; text that is no
// number ends at the lower limit. For iselncp the value 1 is a special case, also when written
// 1,0, while 2 stays 2. Names are matched exactly: the upper-case ISELNCP falls back to the DINA
// section and gets no special factor.
TEST(Runtime, factorAndSectionPerDialect)
{
    const FactorCase cases[] = {
        {"iselncp", "1", 16.6666666666667, "ISELNCP"},
        {"iselncp", "2", 2, "ISELNCP"},
        {"iselncp", "1,0", 16.6666666666667, "ISELNCP"},
        {"iselncp", "0.0005", 0.001, "ISELNCP"},
        {"dina", "1,5", 1.5, "DINA"},
        {"dinb", "0", 0.001, "DINB"},
        {"dinc", "5000", 1000, "DINC"},
        {"heidenhain", "abc", 0.001, "Heidenhain"},
        {"hpgl", "1", 1, "HPGL"},
        {"dxf", "2.5", 2.5, "DXF"},
        {"", "3", 3, "DINA"},
        {"ISELNCP", "1", 1, "DINA"},
    };
    for (const FactorCase &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.setting);
        EXPECT_DOUBLE_EQ(report::RuntimeFactor(c.language, c.setting), c.factor);
        EXPECT_EQ(report::RuntimeSection(c.language), c.section);
    }
}

} // namespace
