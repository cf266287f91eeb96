/*
 * Checks the camera's standard views, projection planes, zoom, pan and the mapping between scene
 * and window points. Most tests follow one order: set view, pan or scale, call updateProjection
 * with a frame, then updateModelView, and only then project, unproject or read the canvas. Calls
 * that change scale or pan, such as setZoom, fitCanvas and panByPixels, are followed by both
 * updates before anything is measured. Scene axes differ from NC axes: NC (x, y, z) lies at scene
 * (x, z, -y), so boxes with NC Y from 0 to 50 have scene z from -50 to 0.
 */
#include "viewcontrol/engine/VktCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace vkt;

namespace {

// The fourth component is 0, so any translation in the matrix drops out and only the turning is
// compared.
Vec3 rotate(const Mat4 &m, Vec3 v)
{
    const double in[4] = {v.x, v.y, v.z, 0};
    double out[4];
    m.apply(in, out);
    return {out[0], out[1], out[2]};
}

void expectNear(Vec3 a, Vec3 b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

bool finiteMatrix(const Mat4 &m)
{
    for (double v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Builds the box by extending an empty one, so the corners need not be sorted; the pan test passes
// a second corner with the lower z.
Box box(Vec3 a, Vec3 b)
{
    Box r;
    r.extend(a);
    r.extend(b);
    return r;
}

// A field of view of 0, the default here, selects the orthographic projection.
VktCamera::Frame frame(int w, int h, Box scene, double fov = 0)
{
    VktCamera::Frame f;
    f.width = w;
    f.height = h;
    f.sceneBox = scene;
    f.fov = fov;
    return f;
}

// --- standard views ----------------------------------------------------------------------

struct ViewCase
{
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique in its table.
    const char *name;
    int view;
    Vec3 ncX, ncY, ncZ; ///< screen directions (x right, y up, z towards the viewer)
};

class StandardView : public ::testing::TestWithParam<ViewCase>
{
};

// The view matrix is ready right after setView; the two update calls are not needed to read it.
TEST_P(StandardView, turns_the_nc_axes_as_the_view_says)
{
    VktCamera camera;
    camera.setView(GetParam().view);
    expectNear(rotate(camera.viewMatrix, fromNc(1, 0, 0)), GetParam().ncX);
    expectNear(rotate(camera.viewMatrix, fromNc(0, 1, 0)), GetParam().ncY);
    expectNear(rotate(camera.viewMatrix, fromNc(0, 0, 1)), GetParam().ncZ);
}

// Each row gives the screen direction of NC X, Y and Z. From the front, NC Y maps to (0, 0, -1),
// away from the viewer, and NC Z points up. The value 9 names no view and must give the same
// directions as the front.
const ViewCase viewCases[] = {
    {"front", vktViewFront, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"back", vktViewBack, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"left", vktViewLeft, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"right", vktViewRight, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    {"top_x_right_y_up_z_to_viewer", vktViewTop, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"bottom", vktViewBottom, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {"unknown_value_is_front", 9, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
};
INSTANTIATE_TEST_SUITE_P(Camera, StandardView, ::testing::ValuesIn(viewCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StandardView, perspective_is_a_rotation_with_nc_z_upwards)
{
    VktCamera camera;
    camera.setView(vktViewPerspective);
    // The images of two scene axes must keep length 1 and stay perpendicular, which rules out
    // scaling and shear without fixing the exact angles.
    const Vec3 x = rotate(camera.viewMatrix, {1, 0, 0});
    const Vec3 z = rotate(camera.viewMatrix, {0, 0, 1});
    EXPECT_NEAR(x.x * x.x + x.y * x.y + x.z * x.z, 1.0, 1e-12);
    EXPECT_NEAR(x.x * z.x + x.y * z.y + x.z * z.z, 0.0, 1e-12);
    EXPECT_GT(rotate(camera.viewMatrix, fromNc(0, 0, 1)).y, 0.5); // NC Z points up
    EXPECT_GT(rotate(camera.viewMatrix, fromNc(1, 0, 0)).x, 0.5); // NC X to the right
}

// --- projection ------------------------------------------------------------------------

TEST(Projection, eye_distance_follows_field_of_view_and_near_stops_at_zero)
{
    VktCamera camera;
    // A box whose diagonal is 100.
    const Box b = box({0, 0, 0}, {60, 0, 80});
    camera.updateProjection(frame(400, 300, b, 45));
    EXPECT_NEAR(camera.sceneDiagonal, 100.0, 1e-12);
    // The expected distance equals 100 x 60 / 45. Near and far lie one scene diagonal before and
    // behind the scene centre: 133.33 - 100 and 133.33 + 100.
    EXPECT_NEAR(camera.eyeDistance, 133.333333333, 1e-6);
    EXPECT_NEAR(camera.nearPlane, 33.333333333, 1e-6);
    EXPECT_NEAR(camera.farPlane, 233.333333333, 1e-6);
    camera.zoomScale = 2; // reach 200 beyond the eye
    camera.updateProjection(frame(400, 300, b, 45));
    // With the scale at 2 the reach is 200, so near would be 133.33 - 200, behind the eye; in
    // perspective it is held at 0.
    EXPECT_EQ(camera.nearPlane, 0.0);
    EXPECT_NEAR(camera.farPlane, 333.333333333, 1e-6);
    camera.updateProjection(frame(400, 300, b, 0));
    EXPECT_EQ(camera.eyeDistance, 0.0);
    EXPECT_NEAR(camera.nearPlane, -200.0, 1e-9); // orthographic: near may be negative
}

TEST(Projection, empty_scene_and_zero_size_window_stay_finite)
{
    VktCamera camera;
    camera.setView(vktViewPerspective);
    // Runs both projections against windows with no width, no height or neither, where a plain
    // aspect ratio or a division by the scene size would give infinity or NaN.
    for (int fov : {0, 45}) {
        for (auto [w, h] :
             {std::pair{0, 0}, std::pair{100, 0}, std::pair{0, 100}, std::pair{1, 1}}) {
            camera.updateProjection(frame(w, h, Box{}, fov));
            camera.updateModelView();
            EXPECT_EQ(camera.sceneDiagonal, 0.0);
            EXPECT_TRUE(std::isfinite(camera.aspect));
            EXPECT_TRUE(finiteMatrix(camera.projection)) << w << "x" << h << " fov " << fov;
            EXPECT_TRUE(finiteMatrix(camera.modelview));
            const Vec3 p = camera.unprojectPoint(0, 0);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
}

TEST(Projection, pan_reach_gives_depth_even_for_an_empty_scene)
{
    VktCamera camera;
    // The reach is the largest pan component by magnitude, 7, not the vector's length of about
    // 7.6. The empty scene adds nothing, and without a field of view the planes lie at -7 and 7.
    camera.pan = {0, -7, 3};
    camera.updateProjection(frame(100, 100, Box{}));
    EXPECT_EQ(camera.nearPlane, -7.0);
    EXPECT_EQ(camera.farPlane, 7.0);
}

TEST(Projection, orthographic_extents_widen_along_the_longer_window_side)
{
    VktCamera camera;
    camera.setView(vktViewTop);
    const Box b = box({-5, 0, -5}, {5, 0, 5}); // diagonal 10 sqrt 2
    for (auto [w, h] : {std::pair{400, 200}, std::pair{200, 400}}) {
        camera.updateProjection(frame(w, h, b));
        camera.updateModelView();
        double x1, y1, x2, y2;
        camera.canvas(x1, y1, x2, y2);
        const double half = 10 * std::sqrt(2.0) / 2;
        // The shorter window side spans the scene diagonal, about 14.14. Both windows are 2:1, so
        // the longer side spans twice that, 28.28.
        const double longSide = 2 * half * 2;
        const double px = (w > h ? longSide : 2 * half) / w; // NC units per pixel
        // The canvas covers two pixels less than the window: at 400 pixels and 0.0707 units each,
        // 398 pixels make about 28.14.
        EXPECT_NEAR(x2 - x1, (w - 2) * px, 1e-9) << w << "x" << h;
        EXPECT_NEAR(y2 - y1, (h - 2) * px, 1e-9);
        EXPECT_NEAR((x1 + x2) / 2, 0.0, 1e-9);
        EXPECT_NEAR((y1 + y2) / 2, 0.0, 1e-9);
    }
}

// --- zoom --------------------------------------------------------------------------------

struct ZoomCase
{
    const char *name;
    int zoom;
    // Multiplies or divides the scale, depending on the zoom value; zero and negative factors must
    // be ignored.
    double factor;
    double before;
    double after;
};

class ZoomStep : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(ZoomStep, changes_the_scale_without_limits)
{
    VktCamera camera;
    camera.zoomScale = GetParam().before;
    camera.pan = {1, 2, 3};
    // The box is empty because none of these cases fits the scene; vktZoomAll has its own tests
    // below.
    camera.setZoom(GetParam().zoom, GetParam().factor, Box{});
    EXPECT_DOUBLE_EQ(camera.zoomScale, GetParam().after);
    if (GetParam().zoom == vktZoomDefault)
        EXPECT_EQ(camera.pan, (Vec3{0, 0, 0}));
    else
        EXPECT_EQ(camera.pan, (Vec3{1, 2, 3}));
}

// Results may go past any limit, as in 9 x 1.2 = 10.8, because limiting is left to clampZoom.
// Without the factor check, a factor of 0 would collapse the scale to 0 and -2 would turn it
// negative.
const ZoomCase zoomCases[] = {
    {"default_resets_scale_and_pan", vktZoomDefault, 1.2, 5, 1},
    {"larger_multiplies", vktZoomLarger, 1.2, 9, 10.8},
    {"smaller_divides", vktZoomSmaller, 2, 1, 0.5},
    {"larger_with_zero_factor_changes_nothing", vktZoomLarger, 0, 3, 3},
    {"smaller_with_negative_factor_changes_nothing", vktZoomSmaller, -2, 3, 3},
    {"unknown_value_changes_nothing", 17, 1.2, 3, 3},
};
INSTANTIATE_TEST_SUITE_P(Camera, ZoomStep, ::testing::ValuesIn(zoomCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ZoomAll, fits_the_box_ten_pixels_inside_the_tighter_side)
{
    VktCamera camera;
    camera.setView(vktViewTop);
    const Box b = box({0, 0, -50}, {100, 0, 0}); // NC 0..100 x 0..50
    // An old pan that the fit has to clear.
    camera.pan = {4, 0, 4};
    // Both updates come before the fit so that it works with the matrices of this window, and
    // again after it so that project sees the new scale.
    camera.updateProjection(frame(300, 200, b));
    camera.updateModelView();
    camera.setZoom(vktZoomAll, 1.2, b);
    EXPECT_EQ(camera.pan, (Vec3{0, 0, 0}));
    camera.updateProjection(frame(300, 200, b));
    camera.updateModelView();
    double ax, ay, az, bx, by, bz;
    ASSERT_TRUE(camera.project(b.min, ax, ay, az));
    ASSERT_TRUE(camera.project(b.max, bx, by, bz));
    // 100 units over 300 pixels is tighter than 50 over 200. The box therefore takes 300 - 10 =
    // 290 pixels across and about 145 in height.
    EXPECT_NEAR(std::fabs(bx - ax), 290.0, 1e-6); // width is the tighter side here
    EXPECT_LT(std::fabs(by - ay), 190.0);
    EXPECT_NEAR((ax + bx) / 2, 150.0, 1e-6);
}

TEST(ZoomAll, ten_pixel_window_gives_a_scale_of_zero_without_nan)
{
    VktCamera camera;
    camera.setView(vktViewTop);
    const Box b = box({0, 0, -50}, {100, 0, 0});
    // The fit leaves 10 pixels free, so a window 10 pixels wide has 10 - 10 = 0 left for the
    // scene.
    camera.updateProjection(frame(10, 200, b));
    camera.updateModelView();
    camera.setZoom(vktZoomAll, 1.2, b);
    EXPECT_EQ(camera.zoomScale, 0.0);
    camera.updateProjection(frame(10, 200, b));
    camera.updateModelView();
    EXPECT_TRUE(finiteMatrix(camera.modelview));
    // A scale of 0 cannot be inverted, so the point falls back to the origin instead of NaN.
    EXPECT_EQ(camera.unprojectPoint(5, 5), (Vec3{0, 0, 0}));
}

struct ClampCase
{
    const char *name;
    double scale, min, max;
    double clamped;
    // Whether zooming in or out is still possible from this scale, before any clamping.
    bool canIn, canOut;
};

class ZoomLimits : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(ZoomLimits, clamp_and_can_zoom)
{
    VktCamera camera;
    camera.zoomScale = GetParam().scale;
    // Asked before clampZoom, which changes the scale that both answers depend on.
    EXPECT_EQ(camera.canZoom(true, GetParam().min, GetParam().max), GetParam().canIn);
    EXPECT_EQ(camera.canZoom(false, GetParam().min, GetParam().max), GetParam().canOut);
    camera.clampZoom(GetParam().min, GetParam().max);
    EXPECT_EQ(camera.zoomScale, GetParam().clamped);
}

// The limits themselves count as reached: at 10 with a maximum of 10 zooming in is refused, while
// zooming out is still allowed.
const ClampCase clampCases[] = {
    {"inside", 1, 0.1, 10, 1, true, true},
    {"at_the_maximum", 10, 0.1, 10, 10, false, true},
    {"above_the_maximum", 12, 0.1, 10, 10, false, true},
    {"at_the_minimum", 0.1, 0.1, 10, 0.1, true, false},
    {"below_the_minimum", 0.01, 0.1, 10, 0.1, true, false},
    // Raised to the minimum first, then lowered to the maximum.
    {"crossed_limits_end_at_the_maximum", 5, 8, 2, 2, false, false},
};
INSTANTIATE_TEST_SUITE_P(Camera, ZoomLimits, ::testing::ValuesIn(clampCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- points, canvas and pan ----------------------------------------------------------------

TEST(Unproject, returns_what_project_gave_in_every_view)
{
    const Box b = box({-10, -5, -20}, {30, 15, 0});
    // Seven view values with two projections make 14 cameras, each with a pan and a scale that are
    // not neutral, so a step left out of the inverse would show.
    for (int view = 0; view <= 6; ++view) {
        for (double fov : {0.0, 30.0}) {
            VktCamera camera;
            camera.setView(view);
            camera.pan = {1, -2, 3};
            camera.zoomScale = 1.5;
            camera.updateProjection(frame(320, 240, b, fov));
            camera.updateModelView();
            const Vec3 p{5, 3, -4};
            double wx, wy, wz;
            ASSERT_TRUE(camera.project(p, wx, wy, wz));
            Vec3 q;
            // The depth from project goes back in as well; without it the window point would stand
            // for a whole line in the scene.
            ASSERT_TRUE(camera.unproject(wx, wy, wz, q));
            expectNear(q, p, 1e-6);
        }
    }
}

TEST(Unproject, centre_of_the_window_shows_centre_minus_pan)
{
    VktCamera camera;
    camera.setView(vktViewTop);
    const Box b = box({0, 0, -40}, {80, 10, 0});
    camera.pan = {10, 0, -5};
    camera.updateProjection(frame(200, 100, b));
    camera.updateModelView();
    // The scene centre is (40, 5, -20). A pan of 10 moves the scene right, so the middle of the
    // window now shows x = 30, and likewise z = -15. The y value is the viewing depth from the top
    // and is not compared.
    const Vec3 c = camera.unprojectPoint(100, 50);
    EXPECT_NEAR(c.x, 40 - 10, 1e-9);
    EXPECT_NEAR(c.z, -20 + 5, 1e-9);
}

TEST(Canvas, fit_makes_the_rectangle_fill_the_view_and_refuses_flat_ones)
{
    VktCamera camera;
    camera.setView(vktViewTop);
    const Box b = box({0, 0, -100}, {100, 0, 0});
    const VktCamera::Frame f = frame(300, 200, b);
    camera.updateProjection(f);
    camera.updateModelView();

    const double scale = camera.zoomScale;
    EXPECT_FALSE(camera.fitCanvas(10, 10, 10, 30)); // x1 = x2
    // A refused rectangle must leave both scale and pan untouched.
    EXPECT_EQ(camera.zoomScale, scale);
    EXPECT_EQ(camera.pan, (Vec3{0, 0, 0}));

    // The rectangle is 2:1 and the view 1.5:1, so the width decides, and the visible height grows
    // from 20 to about 27.
    ASSERT_TRUE(camera.fitCanvas(20, 30, 60, 50)); // 40 x 20, wider than the view's 3:2
    camera.updateProjection(f);
    camera.updateModelView();
    double x1, y1, x2, y2;
    camera.canvas(x1, y1, x2, y2);
    EXPECT_NEAR((x1 + x2) / 2, 40, 1e-9);
    EXPECT_NEAR((y1 + y2) / 2, 40, 1e-9);
    EXPECT_NEAR(x2 - x1, 40, 1e-9); // the width limits
    EXPECT_GT(y2 - y1, 20);
}

TEST(Pan, scene_follows_the_pointer)
{
    for (int view : {vktViewTop, vktViewPerspective, vktViewRight}) {
        VktCamera camera;
        camera.setView(view);
        const VktCamera::Frame f = frame(300, 200, box({0, 0, 0}, {50, 20, -30}));
        camera.updateProjection(f);
        camera.updateModelView();
        double ax, ay, az;
        // Projected before and after the pan; the difference in window pixels must equal the
        // pointer's movement.
        ASSERT_TRUE(camera.project(camera.sceneCentre, ax, ay, az));
        camera.panByPixels(12, 7); // pointer right and down
        camera.updateProjection(f);
        camera.updateModelView();
        double bx, by, bz;
        ASSERT_TRUE(camera.project(camera.sceneCentre, bx, by, bz));
        EXPECT_NEAR(bx - ax, 12, 1e-6) << view;
        // Window y from project grows upwards, so a pointer moving 7 pixels down lowers the point
        // by 7.
        EXPECT_NEAR(by - ay, -7, 1e-6) << view;
    }
}

TEST(Matrix, inverse_of_singular_fails_and_rotation_of_zero_axis_is_identity)
{
    Mat4 inv;
    // A scale of 0 on one axis flattens space, and no matrix can undo that.
    EXPECT_FALSE(Mat4::scaling(0, 1, 1).inverse(inv));
    // An axis without length cannot be normalised, so the result is the identity instead of a
    // matrix of NaN.
    const Mat4 r = Mat4::rotation(30, 0, 0, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r.m[i], Mat4::identity().m[i]);
    const Mat4 m = Mat4::rotation(33, 1, 2, 3) * Mat4::translation(4, 5, 6);
    ASSERT_TRUE(m.inverse(inv));
    const Mat4 id = m * inv;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(id.m[i], Mat4::identity().m[i], 1e-12);
}

} // namespace

namespace {

// A long, flat part (NC X 0 to 4940) fitted in every standard view, from the default
// zoom and after the user zoomed in and panned: every corner of the scene box lands
// inside the window and the part reaches its edge.
struct FitCase
{
    const char *name;
    int view;
    // The state left by earlier zooming and panning; the fit must give a good picture whatever
    // these were.
    double zoomBefore;
    Vec3 panBefore;
    double fov;
};

class ZoomAllLong : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(ZoomAllLong, shows_every_corner_and_reaches_an_edge)
{
    const FitCase c = GetParam();
    const Box b = box({0, -2, -60}, {4940, 10, 0}); // NC X 0..4940, Y 0..60, Z -2..10
    VktCamera camera;
    camera.setView(c.view);
    // Scale and pan are set before the first updates, so the fit starts from matrices that already
    // contain them.
    camera.zoomScale = c.zoomBefore;
    camera.pan = c.panBefore;
    camera.updateProjection(frame(900, 600, b, c.fov));
    camera.updateModelView();
    camera.setZoom(vktZoomAll, 1.2, b);
    camera.updateProjection(frame(900, 600, b, c.fov));
    camera.updateModelView();
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the minimum or maximum for x, y and z, so 0 to 7 visit
        // all corners; i = 5 takes max x, min y, max z.
        const Vec3 p{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                     (i & 4) ? b.max.z : b.min.z};
        double x, y, z;
        ASSERT_TRUE(camera.project(p, x, y, z));
        EXPECT_GT(z, 0.0) << "in front of the eye";
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Half a pixel of tolerance at each edge absorbs rounding.
    EXPECT_GE(minX, -0.5);
    EXPECT_LE(maxX, 900.5);
    EXPECT_GE(minY, -0.5);
    EXPECT_LE(maxY, 600.5);
    // The smallest of the four margins must be under 10 pixels; otherwise the part would be inside
    // the window but shown too small.
    EXPECT_LT(std::min({minX, 900 - maxX, minY, 600 - maxY}), 10.0)
        << "fitted: the part reaches an edge of the window";
}

// The zoomed rows start at 40 times the scale and 1500 units off centre, far from any fitted
// picture, with and without a field of view.
const FitCase fitCases[] = {
    {"perspective", vktViewPerspective, 1.0, {}, 0},
    {"perspective_zoomed", vktViewPerspective, 40.0, {-1500, 0, 5}, 0},
    {"perspective_fov", vktViewPerspective, 1.0, {}, 30},
    {"perspective_fov_zoomed", vktViewPerspective, 40.0, {-1500, 0, 5}, 30},
    {"top_fov_zoomed", vktViewTop, 40.0, {-1500, 0, 5}, 30},
    {"front", vktViewFront, 1.0, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Camera, ZoomAllLong, ::testing::ValuesIn(fitCases),
                         [](const ::testing::TestParamInfo<FitCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
