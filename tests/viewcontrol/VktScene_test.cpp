/*
 * Checks the layer store, the arc tessellation and the scene totals by driving their public calls
 * and reading back list order, index lookups, versions, boxes, durations and byte counts. Small
 * cases build a layer through the add calls and walk it from head() along next until npos, so a
 * broken link shows up as a wrong sequence. Table-driven tests cover list order, move duration and
 * arc shapes. Near the end, a long pseudo-random run of adds and removals is compared step by step
 * with a plain vector model that follows the same adding rule. Change counters are read before an
 * operation and compared after it, so the order of those lines matters.
 */
#include "viewcontrol/engine/VktScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

using namespace vkt;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds a move one unit long along x, so a speed of 1 makes it last exactly one second. The default
// speed of 0 makes it instant and leaves the layer's duration alone.
void addMove(VktLayer &layer, std::int32_t id, double x = 0, double speed = 0)
{
    layer.addMove(id, 0, vktStyleSolid, 1.0f, {x, 0, 0}, {x + 1, 0, 0}, speed);
}

// --- list order and the id index -----------------------------------------------------

struct OrderCase
{
    // Becomes part of the generated test name, so it may hold only letters, digits and underscores
    // and must be unique in its table.
    const char *name;
    std::vector<std::int32_t> added;
    std::vector<std::int32_t> expected;
};

class LayerOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(LayerOrder, elements_of_one_id_stay_together_newest_after_the_first)
{
    VktLayer layer;
    // Every element gets a distinct x so that the order is visible in the geometry too.
    for (std::size_t i = 0; i < GetParam().added.size(); ++i)
        addMove(layer, GetParam().added[i], double(i));
    EXPECT_EQ(layer.idsInOrder(), GetParam().expected);
    EXPECT_EQ(layer.count(), static_cast<std::int32_t>(GetParam().expected.size()));
}

// In the middle_id case, 5, 6, 7 are appended, then each further 6 goes directly behind the first
// 6, which leaves 7 last: 5, 6, 6, 6, 7. Ids of 0 and below skip that rule, so a repeated -3 lands
// at the end instead of beside its twin.
const OrderCase orderCases[] = {
    {"distinct_ids_in_adding_order", {3, 1, 2}, {3, 1, 2}},
    {"same_id_as_last_becomes_last", {1, 2, 2}, {1, 2, 2}},
    {"third_of_an_id_goes_after_the_first", {1, 2, 2, 2}, {1, 2, 2, 2}},
    {"middle_id_inserts_after_its_first", {5, 6, 7, 6, 6}, {5, 6, 6, 6, 7}},
    {"zero_ids_always_append", {0, 4, 0, 0}, {0, 4, 0, 0}},
    {"negative_ids_always_append", {-3, 4, -3}, {-3, 4, -3}},
};
INSTANTIATE_TEST_SUITE_P(Scene, LayerOrder, ::testing::ValuesIn(orderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LayerIndex, newest_of_an_id_goes_right_after_the_first_and_tail_stays)
{
    VktLayer layer;
    addMove(layer, 5, 0); // A
    addMove(layer, 6, 1); // B
    addMove(layer, 7, 2); // C (last)
    addMove(layer, 6, 3); // D: after B
    addMove(layer, 6, 4); // E: after B, before D
    std::vector<double> xs;
    for (std::uint32_t e = layer.head(); e != VktLayer::npos; e = layer.element(e).next)
        xs.push_back(layer.moveStart(layer.element(e)).x);
    // Equal ids cannot show which element is which, so the x values do: D (3) goes behind B (1),
    // then E (4) goes between B and D, giving 0, 1, 4, 3, 2.
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 4, 3, 2}));
    // Inserting behind B must not move the tail, which is still C at x 2.
    EXPECT_EQ(layer.moveStart(layer.element(layer.tail())).x, 2);
    // The index keeps pointing at the first element of an id, not the newest. If it moved to the
    // newest, the next insert would land in the wrong place.
    EXPECT_EQ(layer.moveStart(layer.element(layer.findById(6))).x, 1);
}

TEST(LayerIndex, capacity_grows_in_steps_of_ten_thousand_and_never_shrinks)
{
    VktLayer layer;
    EXPECT_EQ(layer.indexCapacity(), 0u);
    // The capacity is rounded up to a multiple of 10000 that covers the id: 25000 gives 30000.
    addMove(layer, 25000);
    EXPECT_EQ(layer.indexCapacity(), 30000u);
    addMove(layer, 9);
    EXPECT_EQ(layer.indexCapacity(), 30000u);
    EXPECT_NE(layer.findById(9), VktLayer::npos);
    // Lookups outside the index, below it or at its very end (30000 with a capacity of 30000),
    // must answer npos rather than read past the table.
    EXPECT_EQ(layer.findById(-1), VktLayer::npos);
    EXPECT_EQ(layer.findById(30000), VktLayer::npos);
}

TEST(LayerIndex, huge_ids_are_kept_but_not_indexed)
{
    VktLayer layer;
    addMove(layer, std::numeric_limits<std::int32_t>::max());
    // The limit is exclusive: kMaxIndexedId itself is already stored without an index entry, so
    // the capacity stays 0.
    addMove(layer, kMaxIndexedId);
    EXPECT_EQ(layer.count(), 2);
    EXPECT_EQ(layer.indexCapacity(), 0u);
    layer.setColorRange(std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), 0x123456);
    // Recolouring does not reach ids outside the index, even when the range spans the whole
    // integer type, so the colour given at adding remains.
    EXPECT_EQ(layer.element(layer.head()).color, 0u);
    // Removal, unlike recolouring, does reach elements that have no index entry.
    layer.removeRange(kMaxIndexedId, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(layer.count(), 0);
}

// --- recolouring -----------------------------------------------------------------------

TEST(LayerRecolour, reaches_every_element_of_the_ids_but_never_id_zero)
{
    VktLayer layer;
    addMove(layer, 1);
    addMove(layer, 2);
    addMove(layer, 2);
    layer.addMarker(0, 0x111111, 3.0f, {0, 0, 0}, 0);
    layer.addToolChange(5);
    addMove(layer, 3);

    // The range starts at 0, yet the id-0 marker keeps 0x111111. Both elements of id 2 change, not
    // just the one the index points at.
    layer.setColorRange(0, 2, 0x00AA00);
    std::vector<std::uint32_t> colors;
    for (std::uint32_t e = layer.head(); e != VktLayer::npos; e = layer.element(e).next)
        colors.push_back(layer.element(e).color);
    EXPECT_EQ(colors, (std::vector<std::uint32_t>{0x00AA00, 0x00AA00, 0x00AA00, 0x111111, 0, 0}));

    layer.setColorStyleRange(3, 3, 0x0000BB, vktStyleDash);
    EXPECT_EQ(layer.element(layer.tail()).color, 0x0000BBu);
    EXPECT_EQ(layer.element(layer.tail()).style, vktStyleDash);

    const std::uint64_t styleVersion = layer.styleVersion();
    // Setting the style an element already has must not raise the version, so the version tells a
    // real change from a repeated call.
    layer.setStyleRange(1, 1, vktStyleSolid); // unchanged style
    EXPECT_EQ(layer.styleVersion(), styleVersion);
    layer.setStyleRange(1, 1, vktStyleDot);
    EXPECT_NE(layer.styleVersion(), styleVersion);
}

TEST(LayerRecolour, change_list_collapses_to_all_changed_when_large)
{
    VktLayer layer;
    for (int id = 1; id <= 1000; ++id)
        addMove(layer, id);
    layer.setColorRange(1, 10, 0x1);
    EXPECT_EQ(layer.colorChanges().size(), 10u);
    EXPECT_FALSE(layer.allColorsChanged());
    // With 1000 elements, 10 changes are listed one by one, while 1000 changes are reported by the
    // flag instead. A reader of the list must therefore check allColorsChanged() as well.
    layer.setColorRange(1, 1000, 0x2);
    EXPECT_TRUE(layer.allColorsChanged());
    // Taking the changes resets both the list and the flag, so the next reader starts from nothing
    // changed.
    layer.takeColorChanges();
    EXPECT_TRUE(layer.colorChanges().empty());
    EXPECT_FALSE(layer.allColorsChanged());
}

// --- removal, bounds and durations -------------------------------------------------------

TEST(LayerRemove, removal_keeps_the_box_and_clear_zeroes_it)
{
    VktLayer layer;
    layer.addMove(1, 0, 1, 1.0f, {1, 2, 3}, {4, 5, 6}, 1.0);
    layer.addMove(2, 0, 1, 1.0f, {-1, 0, 0}, {0, 0, 0}, 0.5);
    // The first move is sqrt(9 + 9 + 9) long at speed 1; the second is 1 long at speed 0.5 and
    // lasts 2 seconds.
    EXPECT_DOUBLE_EQ(layer.duration(), std::sqrt(27.0) + 2.0);

    layer.removeRange(1, 2);
    EXPECT_EQ(layer.count(), 0);
    EXPECT_EQ(layer.duration(), 0);
    EXPECT_EQ(layer.head(), VktLayer::npos);
    // The box only grows while elements come and go: the minimum still comes from the removed
    // second move and the maximum from the removed first one. Only clear() resets it, together
    // with the index.
    EXPECT_EQ(layer.bounds().min, (Vec3{-1, 0, 0}));
    EXPECT_EQ(layer.bounds().max, (Vec3{4, 5, 6}));

    layer.clear();
    EXPECT_TRUE(layer.bounds().isAllZero());
    EXPECT_FALSE(layer.bounds().valid);
    EXPECT_EQ(layer.indexCapacity(), 0u);
}

TEST(LayerRemove, range_removes_from_middle_and_end_and_keeps_links)
{
    VktLayer layer;
    // The second 2 joins the first, so the list starts as 1, 2, 2, 3, 4, 5 and removing id 2 takes
    // two neighbours out of the middle.
    for (int id : {1, 2, 3, 2, 4, 5})
        addMove(layer, id, double(id), 1.0);
    const std::uint64_t structure = layer.structureVersion();
    layer.removeRange(2, 2);
    EXPECT_EQ(layer.idsInOrder(), (std::vector<std::int32_t>{1, 3, 4, 5}));
    // The upper end lies beyond the largest id present, which is allowed; here just the last
    // element goes.
    layer.removeRange(5, 9);
    EXPECT_EQ(layer.idsInOrder(), (std::vector<std::int32_t>{1, 3, 4}));
    EXPECT_EQ(layer.findById(2), VktLayer::npos);
    EXPECT_NE(layer.structureVersion(), structure);
    // Appending after the old tail was removed shows that the tail moved back to 4. With a stale
    // tail, 6 would hang on a removed element and the walk from the head would not find it.
    addMove(layer, 6);
    EXPECT_EQ(layer.idsInOrder(), (std::vector<std::int32_t>{1, 3, 4, 6}));
    // The survivors 1, 3 and 4 last one second each; 6 was added at speed 0 and counts nothing.
    EXPECT_DOUBLE_EQ(layer.duration(), 3.0);
}

TEST(LayerRemove, many_removals_compact_without_changing_order)
{
    VktLayer layer;
    for (int round = 0; round < 600; ++round) {
        for (int id = 1; id <= 4; ++id)
            addMove(layer, id, double(id));
        layer.removeRange(1, 4);
    }
    addMove(layer, 7);
    for (int id = 10; id < 3000; ++id)
        addMove(layer, id);
    // Takes out 2981 of the 2990 moves just added, leaving id 7 and the nine ids from 2991 to
    // 2999.
    layer.removeRange(10, 2990);
    std::vector<std::int32_t> expected{7};
    for (int id = 2991; id < 3000; ++id)
        expected.push_back(id);
    EXPECT_EQ(layer.idsInOrder(), expected);
    // More than 2000 elements were held at once before the removal, so this bound can only be met
    // if slots were given back.
    EXPECT_LE(layer.elementSlots(), 2000u);
    // Compaction renumbers slots, so the index has to be rewritten with it; otherwise 2995 would
    // lead to another element or none.
    EXPECT_NE(layer.findById(2995), VktLayer::npos);
    EXPECT_EQ(layer.element(layer.findById(2995)).id, 2995);
}

// A path stores each point once where a move starts on the end of the one before; every
// move, marker and arc still reads back its own start and end, bit for bit, also after the
// removals that compact the layer.
TEST(LayerPoints, a_connected_path_shares_its_points_and_reads_back_as_added)
{
    struct Added
    {
        // For a marker b is not used: it has a single point, which reads back as both start and
        // end.
        Vec3 a, b;
        bool marker;
    };
    // Equal to 0.0 under ==, but with another sign bit. Sharing points by == would turn one zero
    // into the other when a move is read back.
    const double negativeZero = -0.0;
    const std::vector<Added> added = {
        {{0, 0, 0}, {1, 0, 0}, false},
        {{1, 0, 0}, {1, 2, 0}, false},            // joins
        {{1, 2, 0}, {1, 2, 0}, true},             // a marker on the path end joins too
        {{1, 2, 0}, {5, 5, 5}, false},            // joins the marker
        {{5, 5, negativeZero}, {0, 0, 0}, false}, // starts elsewhere
        {{0, 0, 0}, {0, 0, negativeZero}, false}, // joins
        {{0, 0, 0}, {3, 3, 3}, false},            // +0 is not the -0 before: its own point
    };
    VktLayer layer;
    std::int32_t id = 0;
    for (const Added &m : added) {
        if (m.marker)
            layer.addMarker(++id, 0, 1.0f, m.a, 0);
        else
            layer.addMove(++id, 0, vktStyleSolid, 1.0f, m.a, m.b, 0);
        // Its id of 100 lies outside both the ids that check() walks and the range removed later,
        // so the arc stays in the list and the moves around it must still read back correctly.
        if (id == 3)
            layer.addArc(100, 0, vktStyleSolid, 1.0f, {1, 2, 0}, vktPlaneXY, 1, 0, 90, false, 0, 30,
                         0);
    }
    // Compares bytes, since == would accept -0 for +0.
    const auto same = [](Vec3 p, Vec3 q) { return std::memcmp(&p, &q, sizeof p) == 0; };
    const auto check = [&](const char *when) {
        for (std::int32_t i = 1; i <= id; ++i) {
            // Ids were handed out from 1 in the order of the table, so id i belongs to entry i -
            // 1. The lookup goes through the index because slots may have moved.
            const VktLayer::Element &e = layer.element(layer.findById(i));
            const Added &m = added[static_cast<std::size_t>(i - 1)];
            EXPECT_TRUE(same(layer.moveStart(e), m.a)) << when << " start of " << i;
            EXPECT_TRUE(same(layer.moveEnd(e), m.marker ? m.a : m.b)) << when << " end of " << i;
        }
    };
    check("added");

    // Enough removals to compact: the survivors are stored afresh.
    for (std::int32_t extra = 1000; extra < 4000; ++extra)
        layer.addMove(extra, 0, vktStyleSolid, 1.0f, {9, 9, 9}, {9, 9, 9}, 0);
    const std::size_t slots = layer.elementSlots();
    layer.removeRange(1000, 4000);
    // Fewer slots prove that a compaction took place; without it the second check would only
    // repeat the first.
    EXPECT_LT(layer.elementSlots(), slots);
    check("compacted");

    // What it saves: a path of 40,000 moves holds less than as many moves apart.
    VktLayer path;
    VktLayer apart;
    for (int i = 0; i < 40000; ++i) {
        const double x = i;
        path.addMove(i + 1, 0, vktStyleSolid, 1.0f, {x, 0, 0}, {x + 1, 0, 0}, 0);
        // These moves end at x + 0.5 while the next starts at x + 1, so none join: 80000 points
        // against 40001 for the connected path.
        apart.addMove(i + 1, 0, vktStyleSolid, 1.0f, {x, 1, 0}, {x + 0.5, 1, 0}, 0);
    }
    EXPECT_LT(path.heldBytes(), apart.heldBytes());
}

TEST(LayerBounds, texts_count_their_anchor_and_tool_changes_nothing)
{
    VktLayer layer;
    layer.addText(1, 0, 1, {5, 6, 7}, TextLabel{0, 1, "long text"});
    layer.addToolChange(3);
    // Only the anchor widens the box, not the extent of the string, and the tool change has no
    // position to add.
    EXPECT_EQ(layer.bounds().min, (Vec3{5, 6, 7}));
    EXPECT_EQ(layer.bounds().max, (Vec3{5, 6, 7}));
    EXPECT_EQ(layer.count(), 2);
    // The tool change counts as an element but adds nothing to the sub count.
    EXPECT_EQ(layer.subCount(), 1);
    // An empty layer accounts for 96 bytes, and the index for 4 bytes per entry at its first
    // capacity of 10000. The rest belongs to the two elements.
    EXPECT_EQ(layer.memorySize(), 96 + 72 + 28 + 4 * 10000);
    EXPECT_EQ(layer.tool(layer.element(layer.tail())), 3);
}

TEST(LayerBounds, non_finite_points_are_refused)
{
    VktLayer layer;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    layer.addMove(1, 0, 1, 1.0f, {nan, 0, 0}, {1, 0, 0}, 1);
    layer.addMarker(2, 0, 1.0f, {0, inf, 0}, 1);
    layer.addArc(3, 0, 1, 1.0f, {0, 0, 0}, 0, nan, 0, 90, false, 0, 30, 1);
    layer.addText(4, 0, 1, {0, 0, -inf}, {});
    // All arguments are finite here, so checking the inputs alone would not be enough to refuse
    // this arc.
    layer.addArc(5, 0, 1, 1.0f, {0, 0, 0}, 0, 1e300, 0, 90, false, 0, 30, 1); // overflows
    EXPECT_EQ(layer.count(), 0);
    // A refused element must leave no trace in the box either, as one NaN or infinity there would
    // spoil later bounds.
    EXPECT_FALSE(layer.bounds().valid);
}

struct DurationCase
{
    const char *name;
    Vec3 a, b;
    double speed;
    double expected;
};

class MoveDuration : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(MoveDuration, is_length_over_speed)
{
    VktLayer layer;
    layer.addMove(1, 0, 1, 1.0f, GetParam().a, GetParam().b, GetParam().speed);
    EXPECT_DOUBLE_EQ(layer.duration(), GetParam().expected);
}

// The first case is a 3-4-5 triangle: length 5 at speed 2.5 gives 2 seconds. Zero and negative
// speeds both give 0, so there is no division by zero and no negative time.
const DurationCase durationCases[] = {
    {"three_four_five", {0, 0, 0}, {3, 4, 0}, 2.5, 2.0},
    {"speed_zero_is_instant", {0, 0, 0}, {3, 4, 0}, 0, 0},
    {"negative_speed_is_instant", {0, 0, 0}, {3, 4, 0}, -5, 0},
    {"zero_length", {1, 1, 1}, {1, 1, 1}, 10, 0},
};
INSTANTIATE_TEST_SUITE_P(Scene, MoveDuration, ::testing::ValuesIn(durationCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- arcs ----------------------------------------------------------------------------

struct ArcCase
{
    const char *name;
    std::int32_t plane;
    // Angles are in degrees, and angle2 may be smaller than angle1.
    double radius, angle1, angle2;
    bool cw;
    // The height is the total rise over the whole sweep; the resolution is the largest angle in
    // degrees that one chord may span.
    double height, resolution;
    std::size_t points;
    Vec3 first; ///< scene axes, centre at the origin
    Vec3 last;
    // Signed, in degrees: negative for a clockwise arc.
    double sweep;
};

class ArcTessellation : public ::testing::TestWithParam<ArcCase>
{
};

TEST_P(ArcTessellation, gives_the_polyline_of_the_sweep)
{
    const ArcCase &c = GetParam();
    std::vector<Vec3> pts;
    const double sweep = tessellateArc({0, 0, 0}, c.plane, c.radius, c.angle1, c.angle2, c.cw,
                                       c.height, c.resolution, pts);
    EXPECT_DOUBLE_EQ(sweep, c.sweep);
    // Stops the test on a wrong count, because front() and back() below need at least one point.
    ASSERT_EQ(pts.size(), c.points);
    EXPECT_NEAR(pts.front().x, c.first.x, 1e-9);
    EXPECT_NEAR(pts.front().y, c.first.y, 1e-9);
    EXPECT_NEAR(pts.front().z, c.first.z, 1e-9);
    EXPECT_NEAR(pts.back().x, c.last.x, 1e-9);
    EXPECT_NEAR(pts.back().y, c.last.y, 1e-9);
    EXPECT_NEAR(pts.back().z, c.last.z, 1e-9);
    // No chord spans more than the resolution (nor more than the first-step limit).
    const double limit = std::max(c.resolution, kMinResolution);
    // Radii under 0.001 are left out, as they yield a single point and have no chord to measure.
    for (std::size_t i = 1; i < pts.size() && c.radius >= 0.001; ++i) {
        // Distance in the plane of the arc, without the rise.
        const auto inPlane = [&](Vec3 p) {
            // Picks the two scene axes that span the arc's plane and drops the one it rises along:
            // z for XZ, x for YZ and y for XY. With the rise included, a helix would seem to
            // exceed the limit.
            if (c.plane == vktPlaneXZ)
                return std::pair{p.x, p.y};
            if (c.plane == vktPlaneYZ)
                return std::pair{p.z, p.y};
            return std::pair{p.x, p.z};
        };
        const auto [ax, ay] = inPlane(pts[i - 1]);
        const auto [bx, by] = inPlane(pts[i]);
        const double chord = std::hypot(bx - ax, by - ay);
        // A chord of angle t on radius r is 2r sin(t / 2) long, solved here for t: a chord of
        // 3.902 on radius 10 gives 22.5 degrees. Rounding can push the ratio just above 1, where
        // asin would return NaN, hence the min.
        const double angle = 2 * std::asin(std::min(1.0, chord / (2 * c.radius))) * 180 / kPi;
        EXPECT_LE(angle, limit + 1e-6) << "chord " << i;
    }
}

// NC Y points along scene -z, so 90 degrees in the XY plane ends at z -10. In the raised case, 10
// - 720 is -710, and three turns make it 370, which is 20 degrees past 350. In the last case, 16
// chords share 1.5 degrees, so each spans 0.09375.
const ArcCase arcCases[] = {
    // Quarter circle at 30 degrees: first point plus two leaves of two points (22.5 each).
    {"ccw_quarter_five_points",
     vktPlaneXY,
     10,
     0,
     90,
     false,
     0,
     30,
     5,
     {10, 0, 0},
     {0, 0, -10},
     90},
    // Clockwise runs from angle2 down to angle1.
    {"cw_quarter_from_angle2_down",
     vktPlaneXY,
     10,
     0,
     90,
     true,
     0,
     30,
     5,
     {0, 0, -10},
     {10, 0, 0},
     -90},
    // A full turn splits into four first steps of 90, each into four chords.
    {"full_circle_four_steps",
     vktPlaneXY,
     10,
     0,
     360,
     false,
     0,
     30,
     17,
     {10, 0, 0},
     {10, 0, 0},
     360},
    // Equal angles are no circle: start, start + half height, start + full height.
    {"equal_angles_three_points",
     vktPlaneXY,
     10,
     45,
     45,
     false,
     4,
     30,
     3,
     {10 * std::cos(kPi / 4), 0, -10 * std::sin(kPi / 4)},
     {10 * std::cos(kPi / 4), 4, -10 * std::sin(kPi / 4)},
     0},
    // Angle2 below angle1 is raised by whole turns.
    {"angle2_raised_by_turns",
     vktPlaneXY,
     10,
     350,
     10 - 720,
     false,
     0,
     30,
     3,
     {10 * std::cos(350 * kPi / 180), 0, -10 * std::sin(350 * kPi / 180)},
     {10 * std::cos(10 * kPi / 180), 0, -10 * std::sin(10 * kPi / 180)},
     20},
    // A helix rises along the plane normal: NC Z is scene y.
    {"helix_rises_in_nc_z", vktPlaneXY, 5, 0, 180, false, 6, 30, 9, {5, 0, 0}, {-5, 6, 0}, 180},
    // XZ plane: angle 90 is NC +Z (scene +y); the rise is NC -Y (scene +z).
    {"xz_plane", vktPlaneXZ, 2, 0, 90, false, 1, 30, 5, {2, 0, 0}, {0, 2, 1}, 90},
    // YZ plane: angle 0 is NC -Y (scene +z); the rise is NC -X.
    {"yz_plane", vktPlaneYZ, 2, 0, 90, false, 1, 30, 5, {0, 0, 2}, {-1, 2, 0}, 90},
    // Radius below 0.001 keeps only its first point.
    {"tiny_radius_first_point_only",
     vktPlaneXY,
     0.0005,
     0,
     90,
     false,
     0,
     30,
     1,
     {0.0005, 0, 0},
     {0.0005, 0, 0},
     90},
    // A resolution of 0 or below is raised to the smallest honoured one.
    {"zero_resolution_is_bounded",
     vktPlaneXY,
     1,
     0,
     1.5,
     false,
     0,
     0,
     17,
     {1, 0, 0},
     {std::cos(1.5 * kPi / 180), 0, -std::sin(1.5 * kPi / 180)},
     1.5},
};
INSTANTIATE_TEST_SUITE_P(Scene, ArcTessellation, ::testing::ValuesIn(arcCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ArcTessellation, huge_sweep_is_bounded)
{
    std::vector<Vec3> pts;
    // The end angle asks for far more turns than could be stored, so the sweep is cut to exactly
    // kMaxSweep and the number of points stays bounded.
    const double sweep = tessellateArc({0, 0, 0}, 0, 1, 0, 1e12, false, 0, 30, pts);
    EXPECT_EQ(sweep, kMaxSweep);
    EXPECT_LT(pts.size(), 100000u);
}

TEST(ArcElement, duration_counts_the_arc_length_without_the_rise)
{
    VktLayer layer;
    layer.addArc(1, 0, 1, 1.0f, {0, 0, 0}, vktPlaneXY, 2, 0, 180, false, 100, 30, 0.5);
    // Half a circle of radius 2 is 2 pi long, divided by speed 0.5. The rise of 100 would dominate
    // the result if it were counted.
    EXPECT_DOUBLE_EQ(layer.duration(), 2 * kPi / 0.5);
    layer.addArc(2, 0, 1, 1.0f, {0, 0, 0}, vktPlaneXY, 2, 90, 0, true, 0, 30, 0);
    // The second arc has speed 0 and is instant, so the total stays the same.
    EXPECT_DOUBLE_EQ(layer.duration(), 2 * kPi / 0.5);
    const VktLayer::Element &arc = layer.element(layer.head());
    // The 180 degrees split into 8 chords of 22.5, which need 9 points.
    EXPECT_EQ(layer.arc(arc).count, 9u);
    const std::uint32_t secondPoints = layer.arc(layer.element(layer.tail())).count;
    // An arc accounts for 40 bytes plus 32 per point. Both ids fit the first index step, so the
    // index is counted once.
    EXPECT_EQ(layer.memorySize(), 96 + 4 * 10000 + (40 + 32 * 9) + (40 + 32 * secondPoints));
    // The box does include the rise, which runs along scene y in the XY plane.
    EXPECT_DOUBLE_EQ(layer.bounds().max.y, 100);
}

// --- the scene ---------------------------------------------------------------------------

TEST(SceneBox, layer_zero_box_starts_it_and_others_widen_it_when_not_zero)
{
    VktScene scene;
    EXPECT_TRUE(scene.computeSceneBox().isAllZero());
    scene.layer(1).addMove(1, 0, 1, 1.0f, {10, 10, 10}, {20, 20, 20}, 0);
    Box box = scene.computeSceneBox();
    EXPECT_EQ(box.min, (Vec3{0, 0, 0})); // layer 0's zero box reaches the origin
    EXPECT_EQ(box.max, (Vec3{20, 20, 20}));
    scene.layer(-1).addMove(1, 0, 1, 1.0f, {-100, 0, 0}, {100, 0, 0}, 0);
    // Layer -1 takes no part in the scene box; otherwise the minimum x would be -100.
    EXPECT_EQ(scene.computeSceneBox().min, (Vec3{0, 0, 0}));
    scene.layer(0).addMove(1, 0, 1, 1.0f, {-5, 1, 1}, {-4, 2, 2}, 0);
    box = scene.computeSceneBox();
    // Once layer 0 has a box of its own, the origin no longer counts: the minimum is now its
    // corner, while the maximum still comes from layer 1.
    EXPECT_EQ(box.min, (Vec3{-5, 1, 1}));
    EXPECT_EQ(box.max, (Vec3{20, 20, 20}));
}

TEST(SceneTotals, static_layers_only)
{
    VktScene scene;
    scene.layer(0).addMove(1, 0, 1, 1.0f, {0, 0, 0}, {1, 0, 0}, 1);
    scene.layer(2).addArc(1, 0, 1, 1.0f, {0, 0, 0}, 0, 1, 0, 90, false, 0, 30, 0);
    scene.layer(-1).addMove(1, 0, 1, 1.0f, {0, 0, 0}, {5, 0, 0}, 1);
    EXPECT_EQ(scene.moveCount(), 2);
    // A move counts as one sub move and an arc as its number of points, here 5 for 90 degrees at a
    // resolution of 30.
    EXPECT_EQ(scene.subMoveCount(), 1 + 5);
    EXPECT_DOUBLE_EQ(scene.totalDuration(), 1.0);
    // The terms are layers 0, 1 and 2. Layer 1 was never filled, yet it adds the 96 bytes of an
    // empty layer because it lies below layer 2. Layer -1 is left out.
    EXPECT_EQ(scene.memorySize(), (96 + 80 + 40000) + 96 + (96 + 40 + 32 * 5 + 40000));
}

} // namespace

// --- removal against a plain model of the list ---------------------------------------

namespace {

// The list as a plain vector, with the layer's rule of adding: an indexed id that is
// already present goes right after its first element, anything else at the end.
struct ModelLayer
{
    std::vector<std::int32_t> ids;

    // Both ends matter: 0 is outside, and so is kMaxIndexedId itself.
    static bool indexed(std::int32_t id) { return id >= 1 && id < kMaxIndexedId; }

    void add(std::int32_t id, bool toolChange)
    {
        if (!toolChange && indexed(id)) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (ids[i] == id) {
                    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, id);
                    return;
                }
            }
        }
        ids.push_back(id);
    }

    // Returns the position of the first removed element and whether only the end went.
    std::pair<std::int32_t, bool> remove(std::int32_t id1, std::int32_t id2)
    {
        std::int32_t first = -1;
        // Becomes true when a survivor is met after the first removed element, which means the
        // removal cut into the middle.
        bool keptAfter = false;
        std::vector<std::int32_t> kept;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] >= id1 && ids[i] <= id2) {
                if (first < 0)
                    first = static_cast<std::int32_t>(i);
            } else {
                keptAfter = keptAfter || first >= 0;
                kept.push_back(ids[i]);
            }
        }
        ids = std::move(kept);
        // Removing 2 from 1, 2, 3, 2 gives {1, false}, and removing 3 to 9 from 1, 2, 3 gives {2,
        // true}. If nothing matched, the result is {-1, true}, so callers must test the position
        // before trusting the flag.
        return {first, !keptAfter};
    }
};

} // namespace

// Random adds and range removals over ids the index holds, id 0 (the highlight copies and
// tool changes), negative ids and ids past the index. Enough removals happen for the layer
// to compact several times.
TEST(LayerRemove, removal_matches_a_plain_list_model)
{
    // Id 0 is listed three times to be drawn more often. The values around 10000 straddle a growth
    // step of the index, and those around kMaxIndexedId straddle its limit.
    const std::int32_t pool[] = {0,
                                 0,
                                 0,
                                 -3,
                                 -1,
                                 1,
                                 2,
                                 3,
                                 5,
                                 8,
                                 13,
                                 21,
                                 34,
                                 40,
                                 9999,
                                 10000,
                                 10001,
                                 kMaxIndexedId - 1,
                                 kMaxIndexedId,
                                 kMaxIndexedId + 5,
                                 std::numeric_limits<std::int32_t>::max()};
    const std::int32_t poolSize = static_cast<std::int32_t>(std::size(pool));
    // A fixed seed repeats the same run each time, so a step number in a failure message can be
    // reproduced.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low bits, which repeat in short cycles in a generator of this kind.
        return (seed >> 8) % n;
    };
    VktLayer layer;
    ModelLayer model;
    int compactions = 0;
    int suffixRemovals = 0;
    int middleRemovals = 0;
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t op = next(10);
        if (op < 7) {
            const std::int32_t id = pool[next(static_cast<std::uint32_t>(poolSize))];
            const bool toolChange = op == 6 && id == 0;
            if (toolChange)
                layer.addToolChange(3);
            else
                addMove(layer, id, 0, 1.0);
            model.add(id, toolChange);
            continue;
        }
        std::int32_t id1 = pool[next(static_cast<std::uint32_t>(poolSize))];
        std::int32_t id2 = pool[next(static_cast<std::uint32_t>(poolSize))];
        if (id1 > id2)
            std::swap(id1, id2);
        // Mostly one id at a time, so that the layer rarely empties and dead slots pile up.
        const bool wide = next(40) == 0;
        if (!wide)
            id2 = id1;
        if (wide && next(10) == 0)
            id1 = std::numeric_limits<std::int32_t>::min();
        const std::uint64_t structure = layer.structureVersion();
        const std::uint32_t slots = layer.elementSlots();
        // Resets the kept prefix, so that the value read after removeRange() describes this
        // removal alone.
        layer.takeKeptPrefix();
        const auto [first, onlyEnd] = model.remove(id1, id2);
        layer.removeRange(id1, id2);
        // The slot count falls while elements remain. A layer that was emptied is not counted as
        // compacted.
        const bool compacted = layer.elementSlots() < slots && layer.count() > 0;
        compactions += compacted ? 1 : 0;
        if (first >= 0 && onlyEnd) {
            ++suffixRemovals;
            // The checks for a cut at the end are skipped after a compaction, which moves elements
            // to new slots, and for a layer left empty.
            if (!compacted && layer.count() > 0) {
                EXPECT_EQ(layer.structureVersion(), structure) << "step " << step;
                // The position of the first removed element equals the number of elements still
                // standing before it: cutting the last two of ten gives 8.
                EXPECT_EQ(layer.keptPrefix(), first) << "step " << step;
            }
        } else if (first >= 0) {
            ++middleRemovals;
            EXPECT_NE(layer.structureVersion(), structure) << "step " << step;
        } else {
            EXPECT_EQ(layer.structureVersion(), structure) << "step " << step;
            // INT32_MAX stands for nothing having been cut since the last take.
            EXPECT_EQ(layer.keptPrefix(), INT32_MAX) << "step " << step;
        }
        // Asserts rather than expects, since after one difference the later steps would fail as
        // well.
        ASSERT_EQ(layer.idsInOrder(), model.ids) << "step " << step;
        ASSERT_EQ(layer.count(), static_cast<std::int32_t>(model.ids.size()));
        // Every move lasts one second, tool changes none.
        double moves = 0;
        for (std::uint32_t e = layer.head(); e != VktLayer::npos; e = layer.element(e).next)
            moves += layer.element(e).kind() == ElementKind::Move ? 1 : 0;
        // The total is compared with a tolerance because it is a floating-point sum kept through
        // many additions and removals.
        ASSERT_NEAR(layer.duration(), moves, 1e-6);
        for (const std::int32_t id : pool) {
            const std::uint32_t found = layer.findById(id);
            // An id outside the index must not be found even when the list holds it, for example 0
            // or -3.
            if (!ModelLayer::indexed(id) ||
                std::find(model.ids.begin(), model.ids.end(), id) == model.ids.end()) {
                ASSERT_EQ(found, VktLayer::npos) << "id " << id << " step " << step;
            } else {
                ASSERT_NE(found, VktLayer::npos) << "id " << id << " step " << step;
                ASSERT_EQ(layer.element(found).id, id);
            }
        }
    }
    // These counts make sure that the run really reached each kind of removal. They depend on the
    // seed, the pool and the odds above, so changing any of those can make them fail.
    EXPECT_GT(compactions, 2);
    EXPECT_GT(suffixRemovals, 100);
    EXPECT_GT(middleRemovals, 100);
}

// The highlight of a host: the id-0 copies at the end of a layer of indexed ids go and
// come back without the list before them changing its structure.
TEST(LayerRemove, id_zero_copies_at_the_end_leave_the_structure)
{
    VktLayer layer;
    for (int id = 1; id <= 50000; ++id)
        addMove(layer, id, double(id));
    const std::uint64_t structure = layer.structureVersion();
    for (int round = 0; round < 3000; ++round) {
        layer.takeKeptPrefix();
        layer.removeRange(0, 0);
        // The first round finds no id-0 element, so nothing is cut. Later rounds remove the two
        // copies behind the 50000 indexed moves.
        EXPECT_EQ(layer.keptPrefix(), round == 0 ? INT32_MAX : 50000);
        addMove(layer, 0, 1.0);
        addMove(layer, 0, 2.0);
    }
    // The version has to hold through all 3000 rounds, although 6000 copies were added in total.
    EXPECT_EQ(layer.structureVersion(), structure);
    EXPECT_EQ(layer.count(), 50002);
    EXPECT_EQ(layer.element(layer.tail()).id, 0);
    layer.removeRange(0, 0);
    // After the last cut, the link out of 50000 must be cleared and the tail moved back to it, or
    // a walk would run on into removed elements.
    EXPECT_EQ(layer.element(layer.findById(50000)).next, VktLayer::npos);
    EXPECT_EQ(layer.tail(), layer.findById(50000));
}
