#pragma once

#include "VktTypes.h"

namespace vkt {

/// A 4 x 4 matrix of doubles in GL column-major order (element [col * 4 + row]).
struct Mat4
{
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(double x, double y, double z);
    static Mat4 scaling(double x, double y, double z);
    /// As glRotated: `degrees` about the axis (x, y, z), normalised; a zero axis rotates
    /// nothing.
    static Mat4 rotation(double degrees, double x, double y, double z);
    /// As glOrtho; identity when an extent is 0 (GL refuses those).
    static Mat4 ortho(double l, double r, double b, double t, double n, double f);
    /// As gluPerspective; identity for degenerate input (GLU leaves those alone).
    static Mat4 perspective(double fovy, double aspect, double n, double f);

    friend Mat4 operator*(const Mat4 &a, const Mat4 &b);
    /// Transforms (x, y, z, w).
    void apply(const double in[4], double out[4]) const;
    /// False when the matrix cannot be inverted.
    bool inverse(Mat4 &out) const;
};

/// The orbit camera of the view: a rotation, a pan in scene axes and a uniform zoom
/// around the centre of the scene box, seen orthographically (`fov` 0) or in
/// perspective. Pure maths: the renderer loads the matrices it builds.
///
/// A scene point P lands at ViewMatrix x (P + pan - sceneCentre) x zoomScale before the
/// eye translation, so the point at the centre of the view is sceneCentre - pan.
/// No operation produces NaN: zero-size viewports count as 1 x 1 for the aspect, and a
/// zoom scale of 0 leaves the pan as it is.
class VktCamera
{
public:
    /// What the projection depends on besides the camera state.
    struct Frame
    {
        int width = 0;
        int height = 0;
        Box sceneBox;                              ///< ComputeSceneBox
        Box modelBox;                              ///< the stock-model box; all zero for none
        double fov = 0;                            ///< degrees; 0 orthographic
        double lightX = 1, lightY = 0, lightZ = 1; ///< NC light direction
    };

    // State.
    Mat4 viewMatrix;
    Vec3 pan;
    double zoomScale = 1.0;

    // Derived by updateProjection.
    double aspect = 1;
    Vec3 sceneCentre;
    double sceneDiagonal = 0;
    double eyeDistance = 0;
    double nearPlane = 0;
    double farPlane = 0;
    int viewport[4] = {0, 0, 0, 0};
    Mat4 projection;
    Mat4 modelview;

    /// Viewport, projection and the derived values for `frame`. With `pick` the
    /// projection is narrowed to a `pickSize` square around client pixel (x, y), y from
    /// the top.
    void updateProjection(const Frame &frame, bool pick = false, int x = 0, int y = 0,
                          int pickSize = 5);
    /// The modelview from the state (eye translation, zoom, view matrix, pan, centre).
    void updateModelView();

    /// Standard views (ViewConstants); any other value gives the front view.
    void setView(int view);
    /// ZoomConstants: default, all (needs up-to-date matrices, uses `box`), larger,
    /// smaller by `factor`. Limits are not applied.
    void setZoom(int zoom, double factor, const Box &box);
    void clampZoom(double zoomMin, double zoomMax);
    /// False when zooming out (`in` false) at or below the minimum, or in at or above the
    /// maximum.
    bool canZoom(bool in, double zoomMin, double zoomMax) const;

    /// Scene point to window (x, y from the bottom, depth 0..1); false when singular.
    bool project(Vec3 p, double &wx, double &wy, double &wz) const;
    /// Window point to scene; false when singular.
    bool unproject(double wx, double wy, double wz, Vec3 &p) const;
    /// Client pixel (y from the top) to scene, at the depth of the scene centre; (0, 0, 0)
    /// when the matrices are singular or there is no viewport.
    Vec3 unprojectPoint(double px, double py) const;

    /// NC XY rectangle of the client area: left, bottom, right, top.
    void canvas(double &x1, double &y1, double &x2, double &y2) const;
    /// Zoom and pan so that the NC rectangle fills the view; false when nothing changed
    /// (a rectangle or canvas side of 0). Needs up-to-date matrices. Limits not applied.
    bool fitCanvas(double x1, double y1, double x2, double y2);

    /// Moves the scene by a pointer step in pixels (y downwards).
    void panByPixels(double dx, double dy);
};

} // namespace vkt
