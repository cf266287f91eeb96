#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktStock.h"
#include "viewcontrol/engine/VktTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vkt;

namespace {

constexpr std::uint32_t kModel = 0xE0E0E0;
constexpr std::uint32_t kToolColor = 0x0000FF;

// A flat end mill of radius 3: the tip disc and the 20 high side.
void flatMill(VktTools &tools, int tool = 0, double r = 3)
{
    tools.defineLinear(tool, true, 0, 0, 0, r, kToolColor);
    tools.defineLinear(tool, true, 0, r, 20, r, kToolColor);
}

// A 10 x 10 x 10 block (scene x 0..10, height 0..10, z 0..10) at cell 1.
VktStockModel block(double cell = 1)
{
    VktStockModel m;
    m.build({0, 0, 0}, {10, 10, 10}, cell, kModel, true);
    return m;
}

TEST(StockBuild, grid_border_ring_and_strip)
{
    const VktStockModel m = block();
    ASSERT_TRUE(m.hasGrid());
    EXPECT_EQ(m.nx(), 13); // 11 nodes and the ring
    EXPECT_EQ(m.ny(), 13);
    EXPECT_EQ(m.nz(), 13);
    EXPECT_EQ(m.min().x, -1);
    EXPECT_EQ(m.max().y, 11);
    for (int k = 0; k < m.nz(); ++k)
        for (int j = 0; j < m.nx(); ++j) {
            const bool ring = j == 0 || k == 0 || j == m.nx() - 1 || k == m.nz() - 1;
            ASSERT_EQ(m.height(j, k), ring ? 0.0 : 12.0) << j << "," << k;
        }
    EXPECT_EQ(m.memorySize(), 104 + 76 * 13 * 13);
    // Every index is a node, and consecutive pairs of rows are joined by one repeat.
    for (std::uint32_t i : m.strip())
        ASSERT_LT(i, 13u * 13u);
    EXPECT_EQ(m.strip().size(), 12u * (2 * 13 + 1));
    // The flat top has an upright normal; next to the ring it leans outwards.
    EXPECT_EQ(m.normal(6, 6)[0], 0);
    EXPECT_EQ(m.normal(6, 6)[1], 9);
    EXPECT_EQ(m.normal(1, 6)[0], -36);
    EXPECT_EQ(m.normal(6, 11)[2], 36);
}

TEST(StockBuild, no_grid_without_an_extent_or_a_cell)
{
    struct Row
    {
        const char *name;
        Vec3 a, b;
        double cell;
    } rows[] = {
        {"flat in height", {0, 5, 0}, {10, 5, 10}, 1},
        {"flat in x", {3, 0, 0}, {3, 10, 10}, 1},
        {"flat in z", {0, 0, 4}, {10, 10, 4}, 1},
        {"cell 0", {0, 0, 0}, {10, 10, 10}, 0},
        {"negative cell", {0, 0, 0}, {10, 10, 10}, -1},
        {"cell not a number", {0, 0, 0}, {10, 10, 10}, std::nan("")},
    };
    for (const Row &r : rows) {
        VktStockModel m;
        m.build(r.a, r.b, r.cell, kModel, true);
        EXPECT_FALSE(m.hasGrid()) << r.name;
        EXPECT_EQ(m.memorySize(), 104) << r.name;
        VktTools tools;
        flatMill(tools);
        m.cutSegment(tools.cuttingProfile(), {5, 0, 5}, {6, 0, 6}, false, true, 0);
        m.draw(); // without a grid nothing is touched, not even GL
    }
}

TEST(StockProfile, height_at_radius)
{
    VktTools tools;
    flatMill(tools, 0);
    tools.defineArc(1, true, 3, 0, 3, 0, 90, kToolColor, 1); // ball of radius 3
    struct Row
    {
        int tool;
        double r, height;
    } rows[] = {
        {0, 0, 0},
        {0, 1.5, 0},
        {0, 3, 0},
        {0, 3.01, VktStockModel::kNoHeight},
        {1, 0, 0},
        {1, 3, 3},
        {1, 3 * std::sin(M_PI / 6), 3 - 3 * std::cos(M_PI / 6)},
        {2, 0, VktStockModel::kNoHeight},
    };
    for (const Row &r : rows) {
        std::uint32_t color = 1;
        const double h = profileHeightAt(tools.profile(r.tool, true), r.r, color);
        EXPECT_NEAR(h, r.height, 0.02) << "tool " << r.tool << " r " << r.r;
        EXPECT_EQ(color, h == VktStockModel::kNoHeight ? 1u : kToolColor);
    }
    EXPECT_NEAR(tools.radius(1), 3, 1e-9);
    EXPECT_EQ(tools.radius(2), 0);
}

TEST(StockCut, flat_mill_sweeps_a_slot_and_never_goes_below_zero)
{
    VktTools tools;
    flatMill(tools);
    struct Row
    {
        const char *name;
        double depth;  // tip height (scene y)
        double expect; // node height above the box bottom inside the slot
    } rows[] = {{"into the block", 6, 7}, {"below the bottom", -5, 0}, {"above the top", 15, 12}};
    for (const Row &r : rows) {
        VktStockModel m = block();
        m.cutSegment(tools.cuttingProfile(), {2, r.depth, 5}, {8, r.depth, 5}, false, true, 0);
        // Node (j, k) sits at x = j - 1, z = k - 1.
        EXPECT_EQ(m.height(6, 6), r.expect) << r.name;  // on the path
        EXPECT_EQ(m.height(3, 9), r.expect) << r.name;  // x 2, 3 aside: at the radius
        EXPECT_EQ(m.height(6, 10), 12) << r.name;       // 4 aside: untouched
        EXPECT_EQ(m.height(11, 9), 12) << r.name;       // beyond the end and the radius
        EXPECT_EQ(m.height(10, 7), r.expect) << r.name; // round end: 1 from (8, 5)
        for (int k = 0; k < m.nz(); ++k)
            for (int j = 0; j < m.nx(); ++j)
                ASSERT_GE(m.height(j, k), 0) << r.name;
    }
}

TEST(StockCut, nothing_without_a_cutting_profile)
{
    VktTools tools;
    tools.defineLinear(0, false, 0, 0, 0, 5, kToolColor); // holder only
    VktStockModel m = block();
    m.cutSegment(tools.cuttingProfile(), {0, 0, 0}, {10, 0, 10}, true, true, 0);
    for (int k = 1; k < m.nz() - 1; ++k)
        for (int j = 1; j < m.nx() - 1; ++j)
            ASSERT_EQ(m.height(j, k), 12);
}

TEST(StockCut, colourise_keeps_the_two_outer_rings)
{
    VktTools tools;
    flatMill(tools, 0, 20); // covers the whole block
    VktStockModel m = block();
    m.cutSegment(tools.cuttingProfile(), {5, 5, 5}, {5, 5, 5}, true, true, 0);
    for (int k = 0; k < m.nz(); ++k)
        for (int j = 0; j < m.nx(); ++j) {
            const bool outer = j <= 1 || k <= 1 || j >= m.nx() - 2 || k >= m.nz() - 2;
            ASSERT_EQ(m.color(j, k)[0], outer ? float(0xE0) / 255 : 1.0f) << j << "," << k;
            ASSERT_EQ(m.color(j, k)[2], outer ? float(0xE0) / 255 : 0.0f) << j << "," << k;
        }
}

TEST(StockCut, plunge_by_both_methods_reaches_the_bottom_position)
{
    VktTools tools;
    tools.defineArc(0, true, 3, 0, 3, 0, 90, kToolColor, 5); // ball
    for (std::int16_t method : {0, 1}) {
        VktStockModel m = block(0.5);
        m.cutSegment(tools.cuttingProfile(), {5, 10, 5}, {5, 4, 5}, false, true, method);
        // Node of (5, 5): the ball's tip at height 4 above the box bottom at -0.5.
        EXPECT_NEAR(m.height(11, 11), 4.5, 1e-9) << method;
        // Two cells aside the ball rises: 3 - sqrt(9 - 1) above the tip.
        EXPECT_NEAR(m.height(13, 11), 4.5 + 3 - std::sqrt(8.0), 0.05) << method;
    }
}

TEST(StockCut, method_one_steps_a_ramp_cell_by_cell)
{
    // A ramp with a flat mill: method 0 interpolates the tip along the path, method 1
    // puts the whole tool down at every step.
    VktTools tools;
    flatMill(tools, 0, 1);
    VktStockModel m0 = block(), m1 = block();
    m0.cutSegment(tools.cuttingProfile(), {2, 9, 5}, {8, 3, 5}, false, true, 0);
    m1.cutSegment(tools.cuttingProfile(), {2, 9, 5}, {8, 3, 5}, false, true, 1);
    // At x 5 the tip is at 6; method 1 reaches 1 further with its radius of 1 (at x 6).
    EXPECT_NEAR(m0.height(6, 6), 7, 1e-9);
    EXPECT_LT(m1.height(6, 6), m0.height(6, 6));
    EXPECT_NEAR(m1.height(9, 6), 4, 1e-9); // x 8: the end
}

// The sweep of method 0 as stated node by node over the whole grid, for comparison.
void referenceSweep(std::vector<double> &h, const VktStockModel &m, const VktLayer &profile, Vec3 a,
                    Vec3 b)
{
    const double radius = profile.bounds().max.x, P = m.cell();
    for (int k = 0; k < m.nz(); ++k)
        for (int j = 0; j < m.nx(); ++j) {
            const double qx = m.min().x + j * P, qz = m.min().z + k * P;
            const double dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
            double d = 0, tip = 0;
            const double t = len2 > 0 ? ((qx - a.x) * dx + (qz - a.z) * dz) / len2 : 0;
            if (len2 == 0) {
                d = std::hypot(qx - a.x, qz - a.z);
                tip = std::min(a.y, b.y);
            } else if (t < 0) {
                d = std::hypot(qx - a.x, qz - a.z);
                tip = a.y;
            } else if (t > 1) {
                d = std::hypot(qx - b.x, qz - b.z);
                tip = b.y;
            } else {
                d = std::hypot(qx - a.x - t * dx, qz - a.z - t * dz);
                tip = a.y + t * (b.y - a.y);
            }
            if (d > radius)
                continue;
            std::uint32_t c = 0;
            const double z = profileHeightAt(profile, d, c) + tip - m.min().y;
            double &node = h[std::size_t(k) * m.nx() + j];
            if (z <= node)
                node = std::max(z, 0.0);
        }
}

TEST(StockCut, sweep_matches_the_node_by_node_rule)
{
    VktTools tools;
    flatMill(tools, 0, 2.3);
    tools.defineArc(1, true, 1.5, 0, 1.5, 0, 90, kToolColor, 10);
    tools.defineLinear(1, true, 1.5, 1.5, 9, 1.5, kToolColor);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int tool : {0, 1}) {
        tools.setCurrentTool(tool);
        VktStockModel m;
        m.build({0, 0, 0}, {20, 10, 20}, 0.25, kModel, true);
        std::vector<double> h(std::size_t(m.nx()) * m.nz());
        for (int k = 0; k < m.nz(); ++k)
            for (int j = 0; j < m.nx(); ++j)
                h[std::size_t(k) * m.nx() + j] = m.height(j, k);
        for (int i = 0; i < 60; ++i) {
            Vec3 a{next() * 24 - 2, next() * 12, next() * 24 - 2};
            Vec3 b{next() * 24 - 2, next() * 12, next() * 24 - 2};
            if (i % 10 == 0)
                b = {a.x, b.y, a.z}; // plunge
            if (i % 10 == 1)
                b = {b.x, b.y, a.z}; // along a row
            if (i % 10 == 2)
                b = {a.x, b.y, b.z}; // along a column
            m.cutSegment(tools.cuttingProfile(), a, b, false, true, 0);
            referenceSweep(h, m, tools.cuttingProfile(), a, b);
        }
        for (int k = 0; k < m.nz(); ++k)
            for (int j = 0; j < m.nx(); ++j)
                ASSERT_NEAR(m.height(j, k), h[std::size_t(k) * m.nx() + j], 1e-9)
                    << "tool " << tool << " node " << j << "," << k;
    }
}

TEST(StockCovers, by_node_counts)
{
    const VktStockModel m = block();
    EXPECT_TRUE(m.covers({0, 0, 0}, {10, 10, 10}));
    EXPECT_TRUE(m.covers({0, 0, 0}, {12, 12, 12}));
    EXPECT_FALSE(m.covers({0, 0, 0}, {12.5, 1, 1}));
    EXPECT_FALSE(VktStockModel().covers({0, 0, 0}, {0, 0, 0}));
}

// --- the control's rebuild ---------------------------------------------------------------

TEST(StockControl, memory_cap_raises_the_precision)
{
    VktControl c;
    c.props().ShowModel = true;
    c.setPrecision(0.1f);
    c.SetModelSize(-1000, -1000, 0, 1000, 1000, 10);
    EXPECT_NEAR(c.Precision(), 2 * std::sqrt(4000000.0 / 6710886), 1e-4);
    EXPECT_NEAR(c.Precision(), 1.544, 1e-3);
    EXPECT_EQ(c.PolygonCount(), 2 * c.stock().nx() * c.stock().nz());
    EXPECT_LE(76.0 * c.stock().nodes(), 536870912.0);
}

TEST(StockControl, built_only_while_shown)
{
    VktControl c;
    c.AddMove(0, 1, 0, 1, 0, 0, 0, 10, 10, -5, 600);
    c.SetModelSize(0, 0, -10, 10, 10, 0);
    EXPECT_EQ(c.PolygonCount(), 0);
    c.props().ShowModel = true;
    c.runCalculationStep();
    EXPECT_GT(c.PolygonCount(), 0);
    EXPECT_EQ(c.MemoryUsage(), c.scene().memorySize() + c.stock().memorySize());
    c.props().ShowModel = false;
    c.setModelColorize(true);
    EXPECT_EQ(c.PolygonCount(), 0);
}

} // namespace
