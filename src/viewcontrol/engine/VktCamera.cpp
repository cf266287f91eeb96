/*
 * Turns a view rotation, a pan and a zoom into projection and modelview matrices, and maps points
 * between scene and window with them. updateProjection has to run before updateModelView, because
 * it derives the scene centre and the eye distance that the modelview is built from. Zooming,
 * panning and fitting change the state, and the matrices follow in full only after the next update
 * of both. The mapping methods use the stored matrices as they are, so a stale matrix gives a
 * stale point. Divisions that can fail are tested, and their callers get false, a zero point or a
 * neutral value.
 */
#include "VktCamera.h"

#include <algorithm>
#include <cmath>

namespace vkt {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool finite(double v)
{
    return std::isfinite(v);
}

} // namespace

// --- Mat4 ----------------------------------------------------------------------------

Mat4 Mat4::translation(double x, double y, double z)
{
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(double x, double y, double z)
{
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Builds the matrix from the axis-angle formula, which holds for a unit axis only, hence the
// division by the length. For 90 degrees about z, c is 0 and s is 1, so m[1] is 1 and m[4] is -1:
// the point (1, 0, 0) turns to (0, 1, 0).
Mat4 Mat4::rotation(double degrees, double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length is caught as well as a zero one.
    if (!(len > 1e-12) || !finite(degrees))
        return {};
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * kPi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1 - c;
    Mat4 r;
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    return r;
}

// Maps l..r and b..t to -1..1, and eye z from -n to -f to -1..1. With l = -50 and r = 50, m[0] is
// 0.02 and m[12] is 0, so x = 50 lands at 1.
Mat4 Mat4::ortho(double l, double r, double b, double t, double n, double f)
{
    Mat4 o;
    if (r == l || t == b || f == n)
        return o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::perspective(double fovy, double aspect, double n, double f)
{
    Mat4 p;
    const double radians = fovy / 2 * kPi / 180.0;
    const double deltaZ = f - n;
    const double sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return p;
    const double cotangent = std::cos(radians) / sine;
    p.m[0] = cotangent / aspect;
    p.m[5] = cotangent;
    p.m[10] = -(f + n) / deltaZ;
    // Makes the clip w equal to minus the eye z, so that the later division by w shrinks distant
    // points. m[15] has to be cleared below because a new matrix starts as the identity.
    // VktCamera::setZoom recognises a perspective projection by this element being non-zero.
    p.m[11] = -1;
    p.m[14] = -2 * n * f / deltaZ;
    p.m[15] = 0;
    return p;
}

// The product applies b first and a second, so a chain of transforms reads from right to left. The
// result is gathered in a separate matrix, so a and b may be the same object.
Mat4 operator*(const Mat4 &a, const Mat4 &b)
{
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    }
    return r;
}

// `in` and `out` must be different arrays: each output row is stored while the later rows still
// read the whole input.
void Mat4::apply(const double in[4], double out[4]) const
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

// Divides the matrix of cofactors by the determinant. `out` is written only after the determinant
// has been accepted, so it keeps its value on failure, and it may be the matrix itself.
bool Mat4::inverse(Mat4 &out) const
{
    const double *a = m;
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing cofactors already computed. Only a determinant of
    // exactly 0 or a non-finite one is refused, so a nearly singular matrix passes with very large
    // entries; unproject therefore tests its result again.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0 || !finite(det))
        return false;
    for (int i = 0; i < 16; ++i)
        out.m[i] = inv[i] / det;
    return true;
}

// --- VktCamera -----------------------------------------------------------------------

void VktCamera::updateProjection(const Frame &frame, bool pick, int x, int y, int pickSize)
{
    const int w = std::max(frame.width, 0);
    const int h = std::max(frame.height, 0);
    aspect = (w > 0 && h > 0) ? double(w) / double(h) : 1.0;
    // A pick pass keeps the viewport of the last normal pass, since the pick matrix below is
    // expressed in that viewport's pixels.
    if (!pick) {
        viewport[0] = 0;
        viewport[1] = 0;
        viewport[2] = w;
        viewport[3] = h;
    }

    // The view is centred on the scene and the stock together. An all-zero model box stands for no
    // stock and must be left out, or it would pull the origin into the view.
    Box box = frame.sceneBox;
    if (!frame.modelBox.isAllZero()) {
        box.min.x = std::min(box.min.x, frame.modelBox.min.x);
        box.min.y = std::min(box.min.y, frame.modelBox.min.y);
        box.min.z = std::min(box.min.z, frame.modelBox.min.z);
        box.max.x = std::max(box.max.x, frame.modelBox.max.x);
        box.max.y = std::max(box.max.y, frame.modelBox.max.y);
        box.max.z = std::max(box.max.z, frame.modelBox.max.z);
    }
    sceneCentre = (box.min + box.max) * 0.5;
    const Vec3 d = box.max - box.min;
    sceneDiagonal = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A box with infinite or overflowing corners would spread NaN into both matrices, so it is
    // treated as a single point at the origin.
    if (!finite(sceneDiagonal) || !finite(sceneCentre.x) || !finite(sceneCentre.y) ||
        !finite(sceneCentre.z)) {
        sceneDiagonal = 0;
        sceneCentre = {};
    }
    const double fov = finite(frame.fov) ? frame.fov : 0.0;
    // The eye moves back as the field of view narrows: a diagonal of 100 gives a distance of 200
    // at 30 degrees and 100 at 60. In orthographic view the distance is 0 and the eye sits at the
    // scene centre.
    eyeDistance = fov != 0 ? sceneDiagonal * 60.0 / fov : 0.0;

    // The shorter window side spans the scene diagonal, so the scene fits at zoom 1 whatever its
    // rotation. For 800 x 400 pixels the aspect is 2 and left and right are doubled; for 400 x 800
    // it is 0.5 and dividing by it doubles bottom and top.
    const double half = sceneDiagonal / 2;
    double left = -half, right = half, bottom = -half, top = half;
    if (aspect >= 1) {
        left *= aspect;
        right *= aspect;
    } else {
        bottom /= aspect;
        top /= aspect;
    }
    // The depth range grows with pan and zoom, because the modelview scales both before the eye
    // translation. With no pan, a diagonal of 100 and a zoom of 2, the planes lie 200 before and
    // behind the eye distance.
    const double reach =
        (std::max({std::fabs(pan.x), std::fabs(pan.y), std::fabs(pan.z)}) + sceneDiagonal) *
        zoomScale;
    nearPlane = eyeDistance - reach;
    farPlane = eyeDistance + reach;
    if (fov > 0 && nearPlane < 0)
        nearPlane = 0;

    Mat4 p;
    // The pick matrix enlarges the small square around the pixel to the whole clip range. For a
    // viewport 800 wide, x = 100 and a square of 5, the pixel is at -0.75; scaling by 160 gives
    // -120 and the translation of 120 brings it to 0. It stands left of the projection so that it
    // is applied last. y is flipped because the viewport counts from the bottom.
    if (pick && pickSize > 0 && viewport[2] > 0 && viewport[3] > 0) {
        const double px = x;
        const double py = viewport[3] - y;
        const double s = pickSize;
        p = Mat4::translation((viewport[2] - 2 * (px - viewport[0])) / s,
                              (viewport[3] - 2 * (py - viewport[1])) / s, 0) *
            Mat4::scaling(viewport[2] / s, viewport[3] / s, 1.0);
    }
    if (fov > 0)
        projection = p * Mat4::perspective(fov, aspect, nearPlane, farPlane);
    else
        projection = p * Mat4::ortho(left, right, bottom, top, nearPlane, farPlane);
}

// Read from the right: the scene centre goes to the origin, then come pan, rotation, zoom and the
// step back from the eye. Panning before the rotation keeps the pan in scene axes, and zooming
// before the eye translation leaves the eye distance unscaled.
void VktCamera::updateModelView()
{
    if (!finite(zoomScale))
        zoomScale = 1.0;
    modelview = Mat4::translation(0, 0, -eyeDistance) *
                Mat4::scaling(zoomScale, zoomScale, zoomScale) * viewMatrix *
                Mat4::translation(pan.x, pan.y, pan.z) *
                Mat4::translation(-sceneCentre.x, -sceneCentre.y, -sceneCentre.z);
}

// Replaces the rotation only; pan and zoom stay. In the top view the scene's y axis, which carries
// NC Z, turns towards the viewer, and NC Y, which is minus scene z, points up.
void VktCamera::setView(int view)
{
    switch (view) {
    case vktViewPerspective:
        viewMatrix = Mat4::rotation(45, 0, 1, 0) * Mat4::rotation(-20, -1, 0, -1);
        break;
    case vktViewBack:
        viewMatrix = Mat4::rotation(180, 0, 1, 0);
        break;
    case vktViewLeft:
        viewMatrix = Mat4::rotation(-90, 0, 1, 0);
        break;
    case vktViewRight:
        viewMatrix = Mat4::rotation(90, 0, 1, 0);
        break;
    case vktViewTop:
        viewMatrix = Mat4::rotation(90, 1, 0, 0);
        break;
    case vktViewBottom:
        viewMatrix = Mat4::rotation(-90, 1, 0, 0);
        break;
    default:
        viewMatrix = Mat4::identity();
        break;
    }
}

void VktCamera::setZoom(int zoom, double factor, const Box &box)
{
    switch (zoom) {
    case vktZoomDefault:
        pan = {};
        zoomScale = 1.0;
        break;
    case vktZoomAll: {
        pan = {};
        // The corners are projected with the matrices built before the pan was cleared;
        // the pan only shifts them, so the extents are the same.
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool first = true;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose minimum or maximum per axis: i = 5 is maximum x,
            // minimum y, maximum z. A corner that cannot be projected is skipped, and if none can
            // be, the extents stay 0 and the zoom is kept.
            const Vec3 c{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                         (i & 4) ? box.max.z : box.min.z};
            double wx = 0, wy = 0, wz = 0;
            if (!project(c, wx, wy, wz))
                continue;
            if (first) {
                minX = maxX = wx;
                minY = maxY = wy;
                first = false;
            } else {
                minX = std::min(minX, wx);
                maxX = std::max(maxX, wx);
                minY = std::min(minY, wy);
                maxY = std::max(maxY, wy);
            }
        }
        // Fits the extents into the window less a margin of 5 pixels on both sides. A window 800
        // wide and an extent of 395 give 790 / 395 = 2. The smaller of the two factors is used so
        // that width and height both fit.
        const double ex = maxX - minX;
        const double ey = maxY - minY;
        const double sx = ex != 0 ? (viewport[2] - 10) / ex : 1.0;
        const double sy = ey != 0 ? (viewport[3] - 10) / ey : 1.0;
        const double s = std::min(sx, sy);
        if (finite(s))
            zoomScale *= s;
        // In perspective the picture does not grow in proportion to the zoom, and the
        // near end of a long part grows most: the fit is refined with the new zoom until
        // every corner lies inside the window around its centre.
        const bool perspective = projection.m[11] != 0;
        for (int step = 0; perspective && step < 40 && viewport[2] > 10 && viewport[3] > 10;
             ++step) {
            updateModelView();
            const double cx = viewport[0] + viewport[2] / 2.0;
            const double cy = viewport[1] + viewport[3] / 2.0;
            double reachX = 0, reachY = 0;
            bool behind = false;
            for (int i = 0; i < 8; ++i) {
                const double in[4] = {(i & 1) ? box.max.x : box.min.x,
                                      (i & 2) ? box.max.y : box.min.y,
                                      (i & 4) ? box.max.z : box.min.z, 1.0};
                double eye[4], clip[4];
                modelview.apply(in, eye);
                projection.apply(eye, clip);
                // A corner level with or behind the eye has no usable window position. Halving the
                // zoom draws the scene together around its centre, away from the eye, and the next
                // step measures again.
                if (!(clip[3] > 0)) {
                    behind = true;
                    break;
                }
                reachX =
                    std::max(reachX, std::fabs(viewport[0] +
                                               (1 + clip[0] / clip[3]) * viewport[2] / 2 - cx));
                reachY =
                    std::max(reachY, std::fabs(viewport[1] +
                                               (1 + clip[1] / clip[3]) * viewport[3] / 2 - cy));
            }
            if (behind) {
                zoomScale /= 2;
                continue;
            }
            // Compares the farthest corner with half the window less the margin. At a width of 800
            // and a reach of 790 the factor is 395 / 790 = 0.5, which halves the zoom.
            const double fx = reachX > 0 ? (viewport[2] / 2.0 - 5) / reachX : 1.0;
            const double fy = reachY > 0 ? (viewport[3] / 2.0 - 5) / reachY : 1.0;
            const double f = std::min(fx, fy);
            if (!finite(f) || f <= 0)
                break;
            // Shrinking is taken whole; growing in small steps, as it moves the near end
            // towards the eye.
            zoomScale *= f < 1 ? f : std::min(f, 1.5);
            if (std::fabs(f - 1) < 1e-4)
                break;
        }
        break;
    }
    case vktZoomLarger:
        // A factor of 0, a negative one or NaN is ignored, so the zoom cannot change sign here or
        // be divided by zero.
        if (factor > 0)
            zoomScale *= factor;
        break;
    case vktZoomSmaller:
        if (factor > 0)
            zoomScale /= factor;
        break;
    default:
        break;
    }
    if (!finite(zoomScale))
        zoomScale = 1.0;
}

// The maximum is applied last and so wins if the two limits cross. NaN passes both comparisons
// untouched, which is why it is tested separately.
void VktCamera::clampZoom(double zoomMin, double zoomMax)
{
    if (zoomScale < zoomMin)
        zoomScale = zoomMin;
    if (zoomScale > zoomMax)
        zoomScale = zoomMax;
    if (!finite(zoomScale))
        zoomScale = 1.0;
}

bool VktCamera::canZoom(bool in, double zoomMin, double zoomMax) const
{
    if (!in && zoomScale <= zoomMin)
        return false;
    if (in && zoomScale >= zoomMax)
        return false;
    return true;
}

// Applies modelview and projection, divides by w and stretches -1..1 over the viewport: nx = 0 in
// a width of 800 gives 400. A point behind the eye has a negative w and still gets a position, so
// a true result does not mean that the point is visible.
bool VktCamera::project(Vec3 p, double &wx, double &wy, double &wz) const
{
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double eye[4];
    double clip[4];
    modelview.apply(in, eye);
    projection.apply(eye, clip);
    if (clip[3] == 0 || !finite(clip[3]))
        return false;
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    wx = viewport[0] + (1 + nx) * viewport[2] / 2;
    wy = viewport[1] + (1 + ny) * viewport[3] / 2;
    wz = (1 + nz) / 2;
    return finite(wx) && finite(wy) && finite(wz);
}

// Reverses project with the inverse of the combined matrix. `p` can already hold non-finite values
// when the final test returns false, so callers must check the result before using it.
bool VktCamera::unproject(double wx, double wy, double wz, Vec3 &p) const
{
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    Mat4 inv;
    if (!(projection * modelview).inverse(inv))
        return false;
    const double in[4] = {(wx - viewport[0]) / viewport[2] * 2 - 1,
                          (wy - viewport[1]) / viewport[3] * 2 - 1, wz * 2 - 1, 1.0};
    double out[4];
    inv.apply(in, out);
    if (out[3] == 0 || !finite(out[3]))
        return false;
    p = {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    return finite(p.x) && finite(p.y) && finite(p.z);
}

Vec3 VktCamera::unprojectPoint(double px, double py) const
{
    double cx = 0, cy = 0, depth = 0.5;
    // A pan can carry the scene centre out of the depth range; the middle of the range then serves
    // as the depth.
    if (!project(sceneCentre, cx, cy, depth) || depth < 0 || depth > 1)
        depth = 0.5;
    Vec3 p;
    if (!unproject(px, viewport[3] - py, depth, p))
        return {};
    return p;
}

// Takes two opposite corners one pixel inside the viewport. NC Y is minus scene z, so the lower
// right pixel supplies right and bottom, and the upper left one supplies left and top.
void VktCamera::canvas(double &x1, double &y1, double &x2, double &y2) const
{
    const Vec3 a = unprojectPoint(viewport[0] + 1, viewport[1] + 1);
    const Vec3 b = unprojectPoint(viewport[0] + viewport[2] - 1, viewport[1] + viewport[3] - 1);
    x1 = a.x;
    y1 = -b.z;
    x2 = b.x;
    y2 = -a.z;
}

bool VktCamera::fitCanvas(double x1, double y1, double x2, double y2)
{
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    canvas(cx1, cy1, cx2, cy2);
    const double w = std::fabs(x2 - x1);
    const double h = std::fabs(y2 - y1);
    const double cw = std::fabs(cx2 - cx1);
    const double ch = std::fabs(cy2 - cy1);
    if (w == 0 || h == 0 || cw == 0 || ch == 0 || !finite(w) || !finite(h) || !finite(cw) ||
        !finite(ch))
        return false;
    // When the canvas is wider in proportion than the rectangle, the height decides, otherwise the
    // width, so the whole rectangle stays visible. A canvas of 200 x 100 and a rectangle of 50 x
    // 50 give a ratio of 50 / 100 = 0.5; the zoom doubles and 100 x 50 is shown.
    const double e = cw / ch;
    const double f = w / h;
    const bool byHeight = (e <= 1 && e >= f) || (e > 1 && e > f);
    const double ratio = byHeight ? h / ch : w / cw;
    zoomScale /= ratio;
    // The view centre is sceneCentre - pan, so moving it by +30 in x takes 30 off the pan. For z
    // the terms are swapped because NC Y runs against scene z.
    pan.x += (cx1 + cx2) / 2 - (x1 + x2) / 2;
    pan.z += (y1 + y2) / 2 - (cy1 + cy2) / 2;
    if (!finite(zoomScale))
        zoomScale = 1.0;
    return true;
}

// Finds the scene point that lies the given step away from the scene centre's pixel at the same
// depth, and adds the difference to the pan. Keeping the depth makes the scene follow the pointer
// parallel to the screen. Singular matrices leave the pan unchanged.
void VktCamera::panByPixels(double dx, double dy)
{
    double wx = 0, wy = 0, wz = 0;
    if (!project(sceneCentre, wx, wy, wz))
        return;
    Vec3 p;
    if (!unproject(wx + dx, wy - dy, wz, p))
        return;
    pan = pan + (p - sceneCentre);
}

} // namespace vkt
