/*
 * Tests plane geometry, angles, arc lengths and colour brightness with fixed rows of inputs and
 * expected results. Most comparisons allow a small tolerance, but some demand exact equality where
 * a value must pass through unchanged or a special case must apply. The circle centres are checked
 * twice: against fixed rows, and against a second solution in referenceCentres over a grid of
 * angles, lengths and radii. Several functions return results through their reference arguments,
 * so the tests also check what happens to those variables.
 */
#include "core/m_Math.h"
#include "core/m_VBExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double quarterArc = 15.707963267948950; // 10 * 2 * 3.14159265358979 / 4

TEST(RotateXY, TurnsCounterclockwise)
{
    struct Row
    {
        const char *name;
        double x, y, angle, ex, ey;
    };
    const Row rows[] = {
        {"minus_90", 0, 10, -90, 10, 0},
        {"plus_90", 10, 0, 90, 0, 10},
        {"half_turn", 3, 4, 180, -3, -4},
        {"45_degrees", 1, 0, 45, std::sqrt(0.5), std::sqrt(0.5)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The rotation overwrites its arguments, so it works on copies and the row stays intact.
        double x = r.x, y = r.y;
        m_Math::RotateXY(x, y, r.angle);
        EXPECT_NEAR(x, r.ex, 1e-12);
        EXPECT_NEAR(y, r.ey, 1e-12);
    }
}

TEST(RotateXY, ZeroAngleLeavesValuesUntouched)
{
    // 0.1 + 0.2 carries rounding digits in its last places. The exact comparison would show if the
    // value had gone through a multiplication by a cosine or sine.
    double x = 0.1 + 0.2, y = -7.25;
    const double x0 = x, y0 = y;
    m_Math::RotateXY(x, y, 0);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);
}

// Two points, each with the radius of a circle around it, and the two places where those circles
// meet. The order of the two centres is part of the expectation; with found false the centre
// columns are not used.
struct ChordRow
{
    const char *name;
    double x1, y1, r1, x2, y2, r2;
    bool found;
    double c1x, c1y, c2x, c2y;
};

// In "unequal_radii" the radii 3 and 4 and the distance 5 form a right triangle, so the centres
// lie 9/5 = 1.8 along the chord and 12/5 = 2.4 to either side. In "vertical_chord" half the chord
// is 3 and the radius 5, which leaves an offset of 4. "too_far_apart" has a distance of 20 with
// radii that reach only 10.
const ChordRow chordRows[] = {
    {"diameter_gives_one_centre_twice", 0, 0, 5, 10, 0, 5, true, 5, 0, 5, 0},
    {"quarter_arc_order", 0, 0, 5, 5, 5, 5, true, 5, 0, 0, 5},
    {"too_far_apart", 0, 0, 5, 20, 0, 5, false, 0, 0, 0, 0},
    {"same_point", 1, 1, 5, 1.0005, 1.0005, 5, false, 0, 0, 0, 0},
    {"vertical_chord", 0, 0, 5, 0, 6, 5, true, 4, 3, -4, 3},
    {"offset_points", 10, 20, 5, 20, 20, 5, true, 15, 20, 15, 20},
    // A gap of 0.0000015 in the radius still counts as touching.
    {"near_miss_counts_as_touching", 0, 0, 5, 10.0000001, 0, 5, true, 5.00000005, 0, 5.00000005, 0},
    {"unequal_radii", 0, 0, 3, 5, 0, 4, true, 1.8, 2.4, 1.8, -2.4},
    // Tolerances follow the radius: an inch program's steep short chord finds both centres.
    {"small_steep_chord", 0, 0, 0.016, 0, 0.0026, 0.016, true, 0.0159471000498523, 0.0013,
     -0.0159471000498523, 0.0013},
    {"small_slanted_chord", 1, 1, 0.016, 1.0018, 1.0024, 0.016, true, 1.01364362585766,
     0.99164228060676, 0.98815637414234, 1.01075771939324},
    {"small_near_miss_counts_as_touching", 0, 0, 0.0013, 0, 0.0026001, 0.0013, true, 0, 0.00130005,
     0, 0.00130005},
    {"small_clear_miss", 0, 0, 0.0013, 0, 0.0028, 0.0013, false, 0, 0, 0, 0},
    {"large_drawing", 1000, 2000, 5000, 9000, 2000, 5000, true, 5000, 5000, 5000, -1000},
};

// Adds nothing to the framework's base; it only carries a row as the parameter. Its tests are
// registered under the prefix Rows, so they stay apart from the plain test of the same suite name
// below.
class Chords : public ::testing::TestWithParam<ChordRow>
{
};

TEST_P(Chords, CentresOfCirclesThroughBothPoints)
{
    const ChordRow &r = GetParam();
    // -99 is not an expected centre in any row, so a variable that still holds it was not written.
    double c1x = -99, c1y = -99, c2x = -99, c2y = -99;
    const bool found =
        m_Math::CircleCentersFromChord(c1x, c1y, c2x, c2y, r.x1, r.y1, r.r1, r.x2, r.y2, r.r2);
    ASSERT_EQ(found, r.found);
    if (!found) {
        // Outputs stay as they were.
        EXPECT_EQ(c1x, -99);
        EXPECT_EQ(c2y, -99);
        return;
    }
    EXPECT_NEAR(c1x, r.c1x, 1e-6);
    EXPECT_NEAR(c1y, r.c1y, 1e-6);
    EXPECT_NEAR(c2x, r.c2x, 1e-6);
    EXPECT_NEAR(c2y, r.c2y, 1e-6);
}

// The row names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Chords, ::testing::ValuesIn(chordRows),
                         [](const auto &info) { return std::string(info.param.name); });

// The centres as the absolute-threshold solution found them, for chords and radii of
// ordinary size, where both must agree.
bool referenceCentres(double &c1x, double &c1y, double &c2x, double &c2y, double x1, double y1,
                      double r1, double x2, double y2, double r2)
{
    // With the first point as origin, subtracting the two circle equations leaves a straight line.
    // One coordinate is expressed through the other, and putting that into the first circle gives
    // a quadratic for the free coordinate.
    const double dx = x2 - x1, dy = y2 - y1;
    // The solution divides by d, so the horizontal offset is the free one unless the chord is
    // nearly level, where dy would be too small a divisor.
    const bool freeIsU = std::fabs(dy) > 0.005;
    const double d = freeIsU ? dy : dx, e = freeIsU ? dx : dy;
    const double sq = dx * dx + dy * dy;
    // k is the bound coordinate where the free one is zero. For points (0,0) and (5,5) with radius
    // 5: k = 50 / 10 = 5, b = -5, disc = 6.25, root = 2.5, so t is 5 or 0 and the centres are
    // (5,0) and (0,5).
    const double k = (r1 * r1 - r2 * r2 + sq) / (2 * d);
    const double b = -2 * dx * dy * k / sq;
    const double disc = b * b / 4 - (k * k * d * d - d * d * r1 * r1) / sq;
    if (disc < 0.001)
        return false; // near tangency the two differ on purpose
    const double root = std::sqrt(disc);
    // The larger root always comes first. This fixes the order of the centres that the test below
    // compares.
    const double t1 = -b / 2 + root, t2 = -b / 2 - root;
    const double o1 = k - (e / d) * t1, o2 = k - (e / d) * t2;
    c1x = x1 + (freeIsU ? t1 : o1), c1y = y1 + (freeIsU ? o1 : t1);
    c2x = x1 + (freeIsU ? t2 : o2), c2y = y1 + (freeIsU ? o2 : t2);
    return true;
}

TEST(Chords, OrdinaryChordsKeepTheirCentresAndTheirOrder)
{
    int compared = 0;
    // The grid has 48 directions, 4 lengths and 4 radii, 768 combinations in all. Radii start at
    // 0.52 of the length, since below half of it the circles would not meet.
    for (double angle = 0; angle < 360; angle += 7.5) {
        for (double length : {0.05, 1.0, 12.5, 300.0}) {
            for (double over : {0.52, 0.75, 1.0, 3.0}) {
                const double a = angle * 0.0174532925199433;
                const double x1 = 3, y1 = -2;
                const double x2 = x1 + length * std::cos(a), y2 = y1 + length * std::sin(a);
                const double r = length * over;
                double w1x, w1y, w2x, w2y;
                if (!referenceCentres(w1x, w1y, w2x, w2y, x1, y1, r, x2, y2, r))
                    continue;
                double c1x, c1y, c2x, c2y;
                ASSERT_TRUE(
                    m_Math::CircleCentersFromChord(c1x, c1y, c2x, c2y, x1, y1, r, x2, y2, r));
                // The tolerance grows with the radius, as rounding errors do, but does not sink
                // below 1e-9 for small circles.
                const double tol = 1e-9 * std::max(1.0, r);
                EXPECT_NEAR(c1x, w1x, tol) << angle << " " << length << " " << over;
                EXPECT_NEAR(c1y, w1y, tol) << angle << " " << length << " " << over;
                EXPECT_NEAR(c2x, w2x, tol) << angle << " " << length << " " << over;
                EXPECT_NEAR(c2y, w2y, tol) << angle << " " << length << " " << over;
                ++compared;
            }
        }
    }
    // Combinations near tangency are skipped, so this makes sure that enough remained to give the
    // comparison a meaning.
    EXPECT_GT(compared, 400);
}

TEST(VectorAngles, QuadrantsAndZeroReplacements)
{
    struct Row
    {
        const char *name;
        // For north the zero dx becomes 0.00001, and atan(5 / 0.00001) is 89.999885 degrees. The
        // radian column follows a replacement of 0.0001 instead, which puts north 0.00002 below a
        // quarter turn, so the columns are not plain conversions of each other.
        double x2, y2, deg2, rad;
    };
    // Expected degrees follow the replacement of a zero difference by 0.00001.
    const Row rows[] = {
        {"north", 0, 5, 89.99988540844106, 1.570776326795},
        {"east", 5, 0, 0.00011459155902, 0.0},
        {"west", -5, 0, 179.99988540844097, 3.14159265358979},
        {"south_west", -5, -5, 225, 3.92699081698724},
        {"south_east", 5, -5, 315, 5.49778714378214},
        {"north_east", 3, 4, 53.13010235415598, 0.92729521800161},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(m_Math::VectorAngleDeg2(0, 0, r.x2, r.y2), r.deg2, 1e-9);
        EXPECT_NEAR(m_Math::VectorAngleDeg(0, 0, r.x2, r.y2), r.deg2, 1e-9);
        EXPECT_NEAR(m_Math::VectorAngleRad(0, 0, r.x2, r.y2), r.rad, 1e-6);
    }
    // Relative to a start point other than the origin.
    EXPECT_NEAR(m_Math::VectorAngleDeg2(10, 10, 5, 5), 225, 1e-9);
}

TEST(VectorAngles, DegreeFunctionsDifferOnlyInTheirConstants)
{
    // South-east uses the two different two-pi constants; the last digits show it.
    const double a = m_Math::VectorAngleDeg2(0, 0, 5, -1);
    const double b = m_Math::VectorAngleDeg(0, 0, 5, -1);
    // An exact comparison is meant here: giving both functions the same constant would make this
    // fail.
    EXPECT_NE(a, b);
    EXPECT_NEAR(a, b, 1e-9);
}

TEST(VectorAngles, RadiansNearTwoPiBecomeZero)
{
    // The angle lies only 0.000000002 below a full turn, inside the band that is folded to zero.
    // With -0.01 it lies 0.002 below and is kept.
    EXPECT_EQ(m_Math::VectorAngleRad(0, 0, 5, -0.00000001), 0);
    // Just outside the 0.001 band the angle stays.
    EXPECT_GT(m_Math::VectorAngleRad(0, 0, 5, -0.01), 6.28);
    // A tiny negative dx counts as +0.0001, so straight down is three quarters of a turn
    // reached through the eastern half.
    EXPECT_NEAR(m_Math::VectorAngleRad(0, 0, -0.00005, -5), 4.71240898, 1e-6);
}

TEST(Distances, PlaneAndSpace)
{
    EXPECT_DOUBLE_EQ(m_Math::Distance2D(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(m_Math::Distance2D(-1, -1, -1, -1), 0);
    // The differences are 2, 3 and 6, and 4 + 9 + 36 = 49.
    EXPECT_DOUBLE_EQ(m_Math::Distance3D(1, 2, 3, 3, 5, 9), 7);
}

TEST(ArcLength, TurnsAndHelix)
{
    struct Row
    {
        const char *name;
        double radius, a1, a2, height, expected;
    };
    // Equal angles mean a whole turn, not an empty arc. From 350 to 10 the sweep passes zero and
    // covers 20 degrees. A height adds as the second side of a right triangle, about sqrt(25 +
    // 246.74) = 16.48, and its sign vanishes in the square.
    const Row rows[] = {
        {"quarter", 10, 0, 90, 0, quarterArc},
        {"equal_angles_full_turn", 10, 90, 90, 0, quarterArc * 4},
        {"across_zero", 10, 350, 10, 0, quarterArc * 20 / 90},
        {"two_turns_behind", 10, 720, 0, 0, quarterArc * 4},
        {"helix", 10, 0, 90, 5, std::sqrt(25 + quarterArc * quarterArc)},
        {"negative_height", 10, 0, 90, -5, std::sqrt(25 + quarterArc * quarterArc)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(m_Math::ArcLength(r.radius, r.a1, r.a2, r.height), r.expected, 1e-9);
    }
}

TEST(ArcLength, FarApartAnglesDoNotHang)
{
    // Bringing such an angle into range by steps of 360 would take millions of rounds. At 1e300 a
    // step of 360 is lost in rounding, so such a loop would never end.
    const double l = m_Math::ArcLength(1, 1e9, 0, 0);
    EXPECT_GT(l, 0);
    EXPECT_LE(l, 2 * 3.14159265358979 + 1e-6);
    EXPECT_TRUE(std::isfinite(m_Math::ArcLength(1, 1e300, 0, 0)));
}

TEST(ArcCos, ReplacesZeroAndClamps)
{
    // A zero is replaced in the caller's own variable, which holds 0.000001 afterwards. The result
    // is therefore a quarter turn less that amount.
    double zero = 0;
    EXPECT_NEAR(m_Math::ArcCos(zero), 1.5707963267949 - 0.000001, 1e-12);
    EXPECT_EQ(zero, 0.000001);

    double half = 0.5;
    EXPECT_NEAR(m_Math::ArcCos(half), std::acos(0.5), 1e-12);
    EXPECT_EQ(half, 0.5);

    double one = 1;
    EXPECT_NEAR(m_Math::ArcCos(one), 0, 1e-5);
    double minusOne = -1;
    EXPECT_NEAR(m_Math::ArcCos(minusOne), 3.14159265358979, 1e-5);

    // Beyond the range: the nearer limit; the caller's variable keeps its value.
    double beyond = -1.5;
    EXPECT_NEAR(m_Math::ArcCos(beyond), 3.14159265358979, 1e-5);
    EXPECT_EQ(beyond, -1.5);
    EXPECT_NEAR(m_Math::ArcCos(2.0), 0, 1e-5);
    // The quotient is about -4, where the standard arc cosine would give NaN; the clamp keeps the
    // result finite.
    EXPECT_TRUE(std::isfinite(m_Math::ArcCos((0.1 - 0.5) / 0.1)));
}

TEST(ColorLuminance, Colours)
{
    struct Row
    {
        const char *name;
        std::int32_t colour;
        int expected;
    };
    // Red is in the low byte. The weights show in the pure colours: 255 * 0.299 = 76.2 gives 76,
    // 255 * 0.587 = 149.7 gives 150, 255 * 0.114 = 29.1 gives 29. For the system colour the top
    // bit does not count, and 5 * 0.299 = 1.495 gives 1.
    const Row rows[] = {
        {"white", 0xFFFFFF, 255},
        {"black", 0, 0},
        {"red", 0x0000FF, 76},
        {"green", 0x00FF00, 150},
        {"blue", 0xFF0000, 29},
        {"light_grey", 12632256, 192},
        {"rounds_to_nearest", 0x000002, 1}, // 0.598
        {"system_colour", static_cast<std::int32_t>(0x80000005), 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m_Math::ColorLuminance(r.colour), r.expected);
    }
}

TEST(ColorLuminance, Bit24OverflowsTheByte)
{
    try {
        // Above the low sixteen bits this value leaves 0x100 = 256, one more than a byte can hold,
        // hence the overflow error 6.
        m_Math::ColorLuminance(0x01000000);
        FAIL() << "no error raised";
    } catch (const m_VBExtensions::RuntimeError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

} // namespace
