/*
 * Checks how a tool outline, given as pieces of height and radius, becomes a closed surface of
 * quads, and how the control's tool table handles tool numbers. The shape tests feed pieces
 * straight into a shape and inspect the stored pieces and quads. The table test goes through the
 * control and reads the profiles back.
 */
#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vkt;

namespace {

VktToolShape flatMillShape()
{
    VktToolShape s;
    s.setPrecision(0.5);
    s.addSegment(0, 0, 0, 3, 0xFF);
    s.addSegment(0, 3, 20, 3, 0xFF);
    return s;
}

TEST(ToolShape, flat_mill_is_tip_disc_cylinder_and_closing_disc)
{
    VktToolShape s = flatMillShape();
    EXPECT_EQ(s.segmentCount(), 2);
    EXPECT_EQ(s.sectors(), 16);
    EXPECT_EQ(s.largestRadius(), 3);
    ASSERT_EQ(s.segments().size(), 3u); // the closing disc is kept but not counted
    const auto &disc = s.segments().back();
    EXPECT_EQ(disc.zLow, 20);
    EXPECT_EQ(disc.zHigh, 20);
    EXPECT_EQ(disc.rLow, 3);
    EXPECT_EQ(disc.rHigh, 0);
    const auto &q = s.quads();
    // Each of the three pieces has 64 quads, four times the 16 sectors, with four corners per
    // quad.
    ASSERT_EQ(q.size(), 3u * 64 * 4);
    // The cylinder's 64 quads lie on radius 3 between heights 0 and 20 and face out.
    for (std::size_t i = 64 * 4; i < 128 * 4; i += 4) {
        // The corner sum points from the axis towards the quad, so a positive product with the
        // normal means it faces outwards.
        double cx = 0, cz = 0;
        for (std::size_t v = i; v < i + 4; ++v) {
            ASSERT_NEAR(std::hypot(q[v].p[0], q[v].p[2]), 3, 1e-9);
            ASSERT_TRUE(q[v].p[1] == 0 || q[v].p[1] == 20);
            cx += q[v].p[0];
            cz += q[v].p[2];
        }
        EXPECT_GT(q[i].n[0] * cx + q[i].n[2] * cz, 0) << i / 4;
        EXPECT_NEAR(q[i].n[1], 0, 1e-6);
    }
    // Radius 0 stays closed at the axis: the tip disc's inner ring is a tiny ring.
    EXPECT_NEAR(std::hypot(q[0].p[0], q[0].p[2]), 0.00001, 1e-12);
}

TEST(ToolShape, nothing_without_pieces_radius_or_cell)
{
    VktToolShape empty;
    EXPECT_EQ(empty.sectors(), 0);
    EXPECT_TRUE(empty.quads().empty());
    VktToolShape axis;
    // Both ends have radius 0, so the piece lies on the axis and encloses nothing.
    axis.addSegment(0, 0, 10, 0, 0);
    EXPECT_EQ(axis.sectors(), 0);
    EXPECT_TRUE(axis.quads().empty());
    VktToolShape noCell = flatMillShape();
    noCell.setPrecision(0);
    EXPECT_TRUE(noCell.quads().empty());
    // The pieces survive a precision of 0, so a usable value brings the quads back without adding
    // them again.
    noCell.setPrecision(1);
    EXPECT_FALSE(noCell.quads().empty());
}

TEST(ToolShape, pieces_are_stored_lower_end_first)
{
    VktToolShape s;
    s.addSegment(5, 1, 2, 4, 7);
    EXPECT_EQ(s.segments()[0].zLow, 2);
    EXPECT_EQ(s.segments()[0].rLow, 4);
    EXPECT_EQ(s.segments()[0].rHigh, 1);
    EXPECT_EQ(s.segments()[1].zLow, 2); // closing disc at the end as given
    EXPECT_EQ(s.segments()[1].rLow, 4);
}

TEST(ToolTable, numbers_outside_the_table_change_nothing)
{
    VktControl c;
    c.DefineToolLinear(128, true, 0, 0, 0, 3, 0);
    c.DefineToolLinear(-1, true, 0, 0, 0, 3, 0);
    c.DefineToolArc(200, true, 3, 0, 3, 0, 90, 0);
    for (int t = 0; t < kToolCount; ++t)
        ASSERT_EQ(c.tools().profile(t, true).count(), 0);
    // A valid number goes first, so that the refused ones can be seen to leave 5 in place.
    c.tools().setCurrentTool(5);
    c.tools().setCurrentTool(200);
    c.tools().setCurrentTool(-3);
    EXPECT_EQ(c.tools().currentTool(), 5);
    // A quarter circle of radius 3 centred on the axis at height 3, the lower half of a ball.
    c.DefineToolArc(3, true, 3, 0, 3, 0, 90, 0);
    const VktLayer &ball = c.tools().profile(3, true);
    ASSERT_EQ(ball.count(), 1);
    // From the tip (r 0, z 0) to (r 3, z 3).
    EXPECT_NEAR(ball.bounds().min.x, 0, 1e-9);
    EXPECT_NEAR(ball.bounds().min.y, 0, 1e-9);
    EXPECT_NEAR(ball.bounds().max.x, 3, 1e-9);
    EXPECT_NEAR(ball.bounds().max.y, 3, 1e-9);
    c.ClearTool(3);
    // The reference taken above still points into the table, so it shows the cleared profile
    // without a new lookup.
    EXPECT_EQ(ball.count(), 0);
}

} // namespace
