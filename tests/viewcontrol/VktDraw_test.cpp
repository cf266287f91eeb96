/*
 * Checks how a time window cuts a layer of timed elements and how the arrays drawn from that layer
 * are cached. The parameterized tests start with one element and its window, then split whole
 * layers and hold the split against the classification of the single elements. The cache tests
 * edit a layer, sync the cache and then read ordinals, start times and buckets, so the sync has to
 * come between an edit and a look at the cache. The last two tests cover the slot table and the
 * stipple patterns on their own, without a layer.
 */
#include "viewcontrol/engine/VktDraw.h"
#include "viewcontrol/engine/VktScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace vkt;

namespace {

// A layer of moves along x whose durations are the given seconds (length = duration at
// speed 1; a duration of 0 is a move of speed 0).
VktLayer layerOfDurations(const std::vector<double> &durations)
{
    VktLayer layer;
    // The moves join end to end and their ids count up from 1, so ordinal i carries id i + 1 until
    // a test edits the layer.
    double x = 0;
    std::int32_t id = 1;
    for (double d : durations) {
        // A move of duration 0 still gets length 1, so it is instant by its speed and not by its
        // shape. Durations {1, 2, 0, 3} give moves starting at x = 0, 1, 3 and 4 but start times
        // of 0, 1, 3 and 3.
        const double length = d > 0 ? d : 1.0;
        layer.addMove(id++, 0x0000FF, vktStyleSolid, 1.0f, {x, 0, 0}, {x + length, 0, 0},
                      d > 0 ? 1.0 : 0.0);
        x += length;
    }
    return layer;
}

// --- classification of one element ------------------------------------------------------

struct ClassifyCase
{
    const char *name;
    // The window bounds count from the element's own start, not from the layer's, and d is the
    // element's duration in seconds.
    double t0, t1, d;
    WindowCase expected;
};

class Classify : public ::testing::TestWithParam<ClassifyCase>
{
};

TEST_P(Classify, element_against_its_window)
{
    EXPECT_EQ(classify(GetParam().t0, GetParam().t1, GetParam().d), GetParam().expected);
}

// For an element that takes time, a window that merely touches its start or its end leaves it
// Outside: (-3, 0) and (5, 9) against a duration of 5. An element of duration 0 is Inside as soon
// as the window's end reaches it, so (-1, 0) takes it while (-2, -1) does not.
const ClassifyCase classifyCases[] = {
    {"whole_window", 0, 5, 5, WindowCase::Inside},
    {"window_ends_before", -3, 0, 5, WindowCase::Outside},
    {"window_starts_after", 5, 9, 5, WindowCase::Outside},
    {"window_ends_halfway", 0, 2.5, 5, WindowCase::Partial},
    {"window_starts_halfway", 2.5, 9, 5, WindowCase::Partial},
    {"window_inside_the_element", 1, 2, 5, WindowCase::Partial},
    {"zero_duration_at_window_end_is_inside", -1, 0, 0, WindowCase::Inside},
    {"zero_duration_at_window_start_is_inside", 0, 0, 0, WindowCase::Inside},
    {"zero_duration_after_window_is_outside", -2, -1, 0, WindowCase::Outside},
};
// The case name becomes part of the test name. GoogleTest accepts just letters, digits and
// underscores there and wants the names unique, hence the underscores in the tables.
INSTANTIATE_TEST_SUITE_P(Draw, Classify, ::testing::ValuesIn(classifyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the split of a layer ------------------------------------------------------------------

struct SplitCase
{
    const char *name;
    std::vector<double> durations;
    // Unlike in ClassifyCase, these bounds are times of the whole layer.
    double t0, t1;
    // Two half-open ranges of ordinals in the order insideFirst, insideEnd, partFirst, partEnd.
    // The inside run lies within the part range, and what the part range holds beyond it is cut by
    // a window bound.
    WindowSplit expected;
};

class LayerSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(LayerSplit, inside_run_and_cut_elements)
{
    VktLayer layer = layerOfDurations(GetParam().durations);
    VktLayerCache cache;
    // The split works on the start times that the sync builds, so it has to follow the sync.
    cache.sync(layer);
    const WindowSplit s = cache.split(GetParam().t0, GetParam().t1);
    EXPECT_EQ(s.insideFirst, GetParam().expected.insideFirst);
    EXPECT_EQ(s.insideEnd, GetParam().expected.insideEnd);
    EXPECT_EQ(s.partFirst, GetParam().expected.partFirst);
    EXPECT_EQ(s.partEnd, GetParam().expected.partEnd);
    // Whatever the window, every element outside [partFirst, partEnd) is wholly outside
    // and every element in the inside run wholly inside.
    for (std::uint32_t i = 0; i < cache.ordinals(); ++i) {
        // Subtracting the start time turns the layer's window into the element's own. With the
        // window 0.5 to 4, the last of {1, 2, 0, 3} starts at 3 and is classified with (-2.5, 1,
        // 3), which is Partial.
        const double start = cache.startTime(i);
        const double d = GetParam().durations[i];
        const WindowCase c = classify(GetParam().t0 - start, GetParam().t1 - start, d);
        // The inside run is asked for first because it overlaps the part range. What reaches the
        // last branch lies in [partFirst, partEnd) but not in the inside run, so a bound must cut
        // it.
        if (i >= s.insideFirst && i < s.insideEnd)
            EXPECT_EQ(c, WindowCase::Inside) << i;
        else if (i < s.partFirst || i >= s.partEnd)
            EXPECT_EQ(c, WindowCase::Outside) << i;
        else
            EXPECT_EQ(c, WindowCase::Partial) << i;
    }
}

// The elements of {1, 2, 0, 3} start at 0, 1, 3 and 3, and the layer ends at 6. A window end of 3
// therefore completes the second, takes the instant third along and leaves the fourth, which just
// begins, outside: {0, 3, 0, 3}. Empty ranges have a fixed place too: at 0 for a window before the
// layer, at the element count for one after it.
const SplitCase splitCases[] = {
    {"whole_path", {1, 2, 0, 3}, 0, 6, {0, 4, 0, 4}},
    {"nothing_yet", {1, 2, 0, 3}, 0, 0, {0, 0, 0, 0}},
    {"leading_instant_elements_are_done_at_time_zero", {0, 0, 2, 1}, 0, 0, {0, 2, 0, 2}},
    {"end_halfway_through_the_second", {1, 2, 0, 3}, 0, 2, {0, 1, 0, 2}},
    {"end_exactly_after_the_second_takes_the_instant_third", {1, 2, 0, 3}, 0, 3, {0, 3, 0, 3}},
    {"window_inside_one_element", {1, 2, 0, 3}, 1.5, 1.7, {2, 2, 1, 2}},
    {"window_cuts_two_elements", {1, 2, 0, 3}, 0.5, 4, {1, 3, 0, 4}},
    {"window_before_the_layer", {1, 2}, -5, -1, {0, 0, 0, 0}},
    {"window_after_the_layer", {1, 2}, 4, 9, {2, 2, 2, 2}},
};
INSTANTIATE_TEST_SUITE_P(Draw, LayerSplit, ::testing::ValuesIn(splitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- cached arrays -------------------------------------------------------------------------

std::vector<std::uint32_t> bucketOrdinals(const VktLayerCache &cache, std::int32_t style,
                                          float width, bool points = false)
{
    // A bucket is found by style, exact width and kind. Exact float comparison works because the
    // tests use small whole widths, which a float holds without rounding. A bucket that is absent
    // and one that is empty both give an empty list.
    for (const auto &b : cache.buckets())
        if (b.style == style && b.width == width && b.points == points)
            return b.ordinals;
    return {};
}

TEST(LayerCache, groups_by_style_width_and_kind_in_list_order)
{
    VktLayer layer;
    layer.addMove(1, 0, vktStyleSolid, 1.0f, {0, 0, 0}, {1, 0, 0}, 0);
    layer.addMove(2, 0, vktStyleDot, 1.0f, {1, 0, 0}, {2, 0, 0}, 0);
    layer.addMove(3, 0, vktStyleSolid, 2.0f, {2, 0, 0}, {3, 0, 0}, 0);
    layer.addMarker(4, 0, 5.0f, {3, 0, 0}, 0);
    layer.addArc(5, 0, vktStyleSolid, 1.0f, {0, 0, 0}, vktPlaneXY, 1, 0, 90, false, 0, 30, 0);
    // The tool change and the text take ordinals 5 and 6 and count towards the seven, yet neither
    // shows up in the solid bucket of width 1.
    layer.addToolChange(2);
    layer.addText(6, 0, vktStyleSolid, {0, 0, 0}, TextLabel{0, 1, "T"});
    VktLayerCache cache;
    cache.sync(layer);
    EXPECT_EQ(cache.ordinals(), 7u);
    // The arc's four chords share the ordinal of the arc.
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 1.0f),
              (std::vector<std::uint32_t>{0, 4, 4, 4, 4}));
    EXPECT_EQ(bucketOrdinals(cache, vktStyleDot, 1.0f), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 2.0f), (std::vector<std::uint32_t>{2}));
    // A marker is filed under the solid style with its size as the width. The points flag keeps it
    // apart from lines of the same width.
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 5.0f, true), (std::vector<std::uint32_t>{3}));

    // A style change regroups without changing the order.
    layer.setStyleRange(1, 1, vktStyleDot);
    cache.sync(layer);
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 1.0f), (std::vector<std::uint32_t>{4, 4, 4, 4}));
    EXPECT_EQ(bucketOrdinals(cache, vktStyleDot, 1.0f), (std::vector<std::uint32_t>{0, 1}));
}

TEST(LayerCache, appends_extend_and_insertions_rebuild_in_the_new_order)
{
    VktLayer layer = layerOfDurations({1, 1, 1});
    VktLayerCache cache;
    cache.sync(layer);
    const std::size_t bytes = cache.bytes();
    layer.addMove(4, 0, vktStyleSolid, 1.0f, {3, 0, 0}, {4, 0, 0}, 1.0); // append
    cache.sync(layer);
    EXPECT_EQ(cache.ordinals(), 4u);
    // An append must not lower the byte count. Equality is allowed, so the test does not depend on
    // how the arrays grow.
    EXPECT_GE(cache.bytes(), bytes);
    EXPECT_DOUBLE_EQ(cache.startTime(3), 3.0);

    // The layer already holds an id 2, and the new element goes behind it: ordinal 2, with the old
    // id 3 moving up to ordinal 3.
    layer.addMove(2, 0, vktStyleSolid, 1.0f, {9, 0, 0}, {10, 0, 0}, 0.5); // into the middle
    cache.sync(layer);
    ASSERT_EQ(cache.ordinals(), 5u);
    EXPECT_EQ(layer.element(cache.elementOf(2)).id, 2);
    // Both elements carry id 2, so the start point tells them apart: the older one starts at x =
    // 1.
    EXPECT_EQ(layer.moveStart(layer.element(cache.elementOf(2))).x, 9);
    // Two moves of 1 s and the new one, length 1 at speed 0.5, come before it: 1 + 1 + 2 = 4.
    EXPECT_DOUBLE_EQ(cache.startTime(3), 4.0); // the inserted move lasts 2 s

    // Takes out id 1 and both elements of id 2. Ids 3 and 4 remain and are numbered from 0 again.
    layer.removeRange(1, 2);
    cache.sync(layer);
    EXPECT_EQ(cache.ordinals(), 2u);
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 1.0f), (std::vector<std::uint32_t>{0, 1}));

    layer.clear();
    cache.sync(layer);
    EXPECT_EQ(cache.ordinals(), 0u);
}

TEST(LayerCache, colour_changes_are_consumed)
{
    VktLayer layer = layerOfDurations({1, 1});
    VktLayerCache cache;
    cache.sync(layer);
    // Recolouring leaves the elements and their order alone. The layer lists the change until a
    // sync takes it over and empties the list, so a second cache synced to the same layer later
    // would find nothing there.
    layer.setColorRange(1, 1, 0x00FF00);
    EXPECT_FALSE(layer.colorChanges().empty());
    cache.sync(layer);
    EXPECT_TRUE(layer.colorChanges().empty());
    EXPECT_EQ(cache.ordinals(), 2u);
}

TEST(LayerCache, removing_the_end_cuts_the_arrays_without_a_rebuild)
{
    // The host's highlight copies: id 0 elements at the end, removed and added again.
    VktLayer layer = layerOfDurations({1, 1, 1});
    layer.addMove(0, 0, vktStyleSolid, 3.0f, {0, 0, 0}, {1, 0, 0}, 1.0);
    layer.addText(0, 0, vktStyleSolid, {0, 0, 0}, TextLabel{0, 1, "copy"});
    VktLayerCache cache;
    cache.sync(layer);
    ASSERT_EQ(cache.ordinals(), 5u);
    // The structure version tells the cache when the order of the elements has changed. A cut at
    // the end must leave it as it is, while a removal from the middle must change it.
    const std::uint64_t structure = layer.structureVersion();

    layer.removeRange(0, 0);
    EXPECT_EQ(layer.structureVersion(), structure);
    // Three leading elements survived the cut. Without this number the cache could not tell that
    // ordinal 3, filled again by the next line, is another element than before.
    EXPECT_EQ(layer.keptPrefix(), 3);
    layer.addMove(0, 0, vktStyleSolid, 3.0f, {5, 0, 0}, {6, 0, 0}, 0.5);
    cache.sync(layer);
    // The sync has dealt with the cut and puts the mark back to its largest value, which stands
    // for no cut pending.
    EXPECT_EQ(layer.keptPrefix(), INT32_MAX);
    ASSERT_EQ(cache.ordinals(), 4u);
    EXPECT_EQ(layer.moveStart(layer.element(cache.elementOf(3))).x, 5);
    EXPECT_DOUBLE_EQ(cache.startTime(3), 3.0);
    // A single entry shows that the entry of the removed copy went away. Had it stayed, ordinal 3
    // would be listed twice.
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 3.0f), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 1.0f), (std::vector<std::uint32_t>{0, 1, 2}));

    // Removing from the middle reorders: a rebuild.
    layer.removeRange(2, 2);
    EXPECT_NE(layer.structureVersion(), structure);
    cache.sync(layer);
    EXPECT_EQ(cache.ordinals(), 3u);
    EXPECT_EQ(bucketOrdinals(cache, vktStyleSolid, 1.0f), (std::vector<std::uint32_t>{0, 1}));

    // Emptying the layer and filling it again reuses its slots.
    layer.removeRange(-100, 100);
    layer.addMove(7, 0, vktStyleDot, 1.0f, {0, 0, 0}, {1, 0, 0}, 1.0);
    cache.sync(layer);
    ASSERT_EQ(cache.ordinals(), 1u);
    EXPECT_EQ(layer.element(cache.elementOf(0)).id, 7);
    EXPECT_EQ(bucketOrdinals(cache, vktStyleDot, 1.0f), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(bucketOrdinals(cache, vktStyleSolid, 1.0f).empty());
}

// A layer filled by appends alone keeps no order table; the first slot out of order
// (an append after a cut at the end) writes it out, and both ways stay right.
TEST(SlotOrder, stores_nothing_while_slots_run_in_order)
{
    constexpr std::uint32_t npos = VktLayer::npos;
    SlotOrder order;
    for (std::uint32_t slot = 0; slot < 5; ++slot)
        order.push_back(slot);
    EXPECT_EQ(order.bytes(), 0u);
    EXPECT_EQ(order.size(), 5u);
    EXPECT_EQ(order[3], 3u);
    EXPECT_EQ(order.ordinalOf(4), 4u);
    // Slot 5 was never pushed. Even without a table the lookup has to stop at the size and not
    // simply return the slot number.
    EXPECT_EQ(order.ordinalOf(5), npos);

    order.shrink(3); // slots 3 and 4 removed from the end, not reused
    EXPECT_EQ(order.ordinalOf(3), npos);
    // Ordinal 3 now holds slot 5, so slot and ordinal differ for the first time and the table has
    // to be stored.
    order.push_back(5);
    order.push_back(6);
    EXPECT_GT(order.bytes(), 0u);
    const std::vector<std::uint32_t> slots = {order[0], order[1], order[2], order[3], order[4]};
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{0, 1, 2, 5, 6}));
    // The removed slots 3 and 4 and the never used 99 have no ordinal, while slots 5 and 6 moved
    // down to ordinals 3 and 4.
    const std::vector<std::uint32_t> ordinals = {
        order.ordinalOf(0), order.ordinalOf(2), order.ordinalOf(3), order.ordinalOf(4),
        order.ordinalOf(5), order.ordinalOf(6), order.ordinalOf(99)};
    EXPECT_EQ(ordinals, (std::vector<std::uint32_t>{0, 2, npos, npos, 3, 4, npos}));
    // Drops ordinal 4, which held slot 6. Slot 5 at ordinal 3 becomes the last one, and both
    // directions of the lookup must agree on that.
    order.shrink(4);
    EXPECT_EQ(order.ordinalOf(6), npos);
    EXPECT_EQ(order.back(), 5u);
}

TEST(LineStyle, patterns_of_the_styles)
{
    // As in OpenGL line stippling, each bit of the pattern covers as many pixels as the factor
    // says, so 0x5555 with factor 2 alternates two pixels on and two off. Style 0 has no bit set
    // and draws nothing. The numbers 6 and -1 name no pattern of their own and get the solid line.
    const struct
    {
        std::int32_t style;
        int factor;
        std::uint16_t pattern;
    } rows[] = {{0, 1, 0x0000}, {1, 1, 0xFFFF}, {2, 2, 0x3F3F}, {3, 2, 0x5555},
                {4, 1, 0x18FF}, {5, 2, 0x123F}, {6, 1, 0xFFFF}, {-1, 1, 0xFFFF}};
    for (const auto &r : rows) {
        int factor = 0;
        std::uint16_t pattern = 0;
        lineStipple(r.style, factor, pattern);
        EXPECT_EQ(factor, r.factor) << r.style;
        EXPECT_EQ(pattern, r.pattern) << r.style;
    }
}

} // namespace
