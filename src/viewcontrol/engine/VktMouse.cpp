/*
 * Turns mouse input on the GL view into camera changes, picks, cursor shapes and tooltips. A press
 * picks a drag mode and records where it began, moves apply the distance since the last recorded
 * point, and a release ends the drag and draws the scene again. All of this state lives in
 * `VktControlState`, so the handlers rely on press, move and release arriving in that order. The
 * zoom-in and zoom-out modes differ from the others: their camera change waits for the release.
 * Pointer positions are logical pixels, while the camera is given device pixels.
 */
#include "VktMouse.h"

#include "VktColor.h"
#include "VktControlState.h"
#include "VktGLWidget.h"
#include "VktRender.h"

#include <QApplication>
#include <QCursor>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vkt {

namespace {

struct DragRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

DragRect clientRect(const VktControlState &s)
{
    DragRect r;
    r.right = s.gl->width();
    r.bottom = s.gl->height();
    return r;
}

// Start and last point are screen coordinates, so `mouseMove` can subtract them from later screen
// positions. The view's screen rectangle is taken once here and serves as the border for pointer
// wrapping.
void beginDrag(VktControlState &s, int screenX, int screenY)
{
    s.dragStartX = s.dragLastX = screenX;
    s.dragStartY = s.dragLastY = screenY;
    const QPoint origin = s.gl->mapToGlobal(QPoint(0, 0));
    s.dragRect[0] = origin.x();
    s.dragRect[1] = origin.y();
    s.dragRect[2] = origin.x() + s.gl->width();
    s.dragRect[3] = origin.y() + s.gl->height();
}

void raiseMode(VktControlState &s, int mode)
{
    if (s.events)
        s.events->OnMode(mode);
}

// Parks the speed for `resumeAnimation`. Press and release call the pair ahead of their button and
// `EnableFreeCam` checks, so it is matched even when no drag starts.
void pauseAnimation(VktControlState &s)
{
    s.mouseButtonDown = true;
    s.savedAnimationSpeed = s.props.AnimationSpeed;
    s.props.AnimationSpeed = 0;
}

void resumeAnimation(VktControlState &s)
{
    s.mouseButtonDown = false;
    s.props.AnimationSpeed = s.savedAnimationSpeed;
}

// Scales to device pixels first: at a ratio of 1.5, logical x 100 is looked up at 150.
Vec3 unprojectLogical(VktControlState &s, double x, double y)
{
    const double ratio = s.gl->devicePixelRatioF();
    return s.camera.unprojectPoint(x * ratio, y * ratio);
}

// `std::clamp` needs its lower bound not above the upper one, hence the inner `max`: a view 4
// pixels wide gives the range 3 to 3 instead of 3 to 1.
void clampInside(const VktControlState &s, int &x, int &y)
{
    x = std::clamp(x, 3, std::max(3, s.gl->width() - 3));
    y = std::clamp(y, 3, std::max(3, s.gl->height() - 3));
}

void releaseZoomIn(VktControlState &s, int x, int y)
{
    // Comes before the early return so that the four sides drawn by `dragZoomRect` go away even
    // when no zoom follows.
    s.owner->Remove(vktLayerDynamic, 1, 4);
    if (s.busy || !s.camera.canZoom(true, s.props.ZoomFactorMin, s.props.ZoomFactorMax))
        return;
    updateCamera(s);
    const QPoint start = s.gl->mapFromGlobal(QPoint(s.dragStartX, s.dragStartY));
    const DragRect c = clientRect(s);
    const Vec3 c1 = unprojectLogical(s, c.left + 1, c.top + 1);
    const Vec3 c2 = unprojectLogical(s, c.right - 1, c.bottom - 1);
    const int dw = QApplication::style() ? QApplication::startDragDistance() : 4;
    // A release this close to the start counts as a click, not a rectangle.
    if (std::abs(start.x() - x) <= dw && std::abs(start.y() - y) <= dw) {
        const Vec3 p = unprojectLogical(s, x, y);
        const Vec3 centre{(c1.x + c2.x) / 2, 0, (c1.z + c2.z) / 2};
        // Half the offset matches the doubled scale: a click 10 units off centre pans by 5, and 5
        // units at twice the scale cover what 10 did.
        s.camera.pan = s.camera.pan - (p - centre) * 0.5;
        s.camera.zoomScale *= 2;
    } else {
        clampInside(s, x, y);
        const Vec3 a = unprojectLogical(s, start.x(), start.y());
        const Vec3 e = unprojectLogical(s, x, y);
        // Share of the visible width and height that the rectangle covers, with 0 where the view
        // has no extent to divide by. The larger share decides, so the whole rectangle fits: 0.25
        // wide and 0.5 high gives 0.5, which doubles the scale.
        const double rx = c2.x != c1.x ? std::fabs((e.x - a.x) / (c2.x - c1.x)) : 0.0;
        const double rz = c1.z != c2.z ? std::fabs((a.z - e.z) / (c1.z - c2.z)) : 0.0;
        const double ratio = std::max(rx, rz);
        if (ratio > 0) {
            s.camera.pan.x -= (a.x + e.x) / 2 - (c1.x + c2.x) / 2;
            s.camera.pan.z -= (a.z + e.z) / 2 - (c1.z + c2.z) / 2;
            s.camera.zoomScale /= ratio;
        }
    }
    s.camera.clampZoom(s.props.ZoomFactorMin, s.props.ZoomFactorMax);
}

// Counterpart of the click in `releaseZoomIn`, with the pan sign reversed: a point 10 units off
// centre pans by the full 10, because 20 units at half the scale cover what 10 did.
void releaseZoomOut(VktControlState &s, int x, int y)
{
    if (s.busy || !s.camera.canZoom(false, s.props.ZoomFactorMin, s.props.ZoomFactorMax))
        return;
    updateCamera(s);
    const DragRect c = clientRect(s);
    const Vec3 c1 = unprojectLogical(s, c.left + 1, c.top + 1);
    const Vec3 c2 = unprojectLogical(s, c.right - 1, c.bottom - 1);
    const Vec3 p = unprojectLogical(s, x, y);
    s.camera.pan.x += p.x - (c1.x + c2.x) / 2;
    s.camera.pan.z += p.z - (c1.z + c2.z) / 2;
    s.camera.zoomScale *= 0.5;
    s.camera.clampZoom(s.props.ZoomFactorMin, s.props.ZoomFactorMax);
}

void dragZoomRect(VktControlState &s, int x, int y)
{
    if (s.busy)
        return;
    // Each move reuses ids 1 to 4, so the previous rectangle has to go before the new one is
    // added.
    s.owner->Remove(vktLayerDynamic, 1, 4);
    clampInside(s, x, y);
    updateCamera(s);
    const QPoint start = s.gl->mapFromGlobal(QPoint(s.dragStartX, s.dragStartY));
    const Vec3 a = unprojectLogical(s, start.x(), start.y());
    const Vec3 b = unprojectLogical(s, x, y);
    // The control's y axis is the scene's negated z, as in the coordinates `mouseMove` reports.
    const double x1 = a.x, y1 = -a.z, x2 = b.x, y2 = -b.z;
    const struct
    {
        double ax, ay, bx, by;
    } sides[4] = {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (int i = 0; i < 4; ++i)
        s.owner->AddMoveEx(vktLayerDynamic, i + 1, s.zoomRectColor, s.zoomRectStyle,
                           s.zoomRectWidth, sides[i].ax, sides[i].ay, 0, sides[i].bx, sides[i].by,
                           0, 1000);
    // `mouseMove` calls no `renderScene` in this mode, so the display update has to come from
    // here.
    drawDynamicOverlay(s);
}

} // namespace

// Must run before screen points are unprojected for a zoom, or they would be measured with an
// outdated window size or scene box. `pickElement` fills the same frame fields for its own camera
// copy, so keep the two in step.
void updateCamera(VktControlState &s)
{
    if (!s.gl)
        return;
    VktCamera::Frame f;
    f.width = s.gl->pixelWidth();
    f.height = s.gl->pixelHeight();
    f.sceneBox = s.scene.computeSceneBox();
    f.modelBox = s.modelBox;
    f.fov = s.props.Fov;
    s.camera.updateProjection(f);
    s.camera.updateModelView();
}

void setDragCursor(VktControlState &s, int mode)
{
    if (!s.gl)
        return;
    switch (mode) {
    case vktModePan:
        s.gl->setCursor(Qt::SizeAllCursor);
        break;
    case vktModeOrbit:
        s.gl->setCursor(Qt::ClosedHandCursor);
        break;
    case vktModeZoom:
        s.gl->setCursor(Qt::SizeVerCursor);
        break;
    case vktModeZoomIn:
    case vktModeZoomOut:
        s.gl->setCursor(Qt::CrossCursor);
        break;
    default:
        s.gl->setCursor(Qt::ArrowCursor);
        break;
    }
}

void showToolTipNow(VktControlState &s)
{
    if (!s.gl || !s.props.ToolTipVisible || s.props.ToolTipCaption.empty())
        return;
    const QPoint at = s.gl->mapToGlobal(QPoint(s.lastMouseX, s.lastMouseY)) +
                      QPoint(s.props.ToolTipOffsetX, s.props.ToolTipOffsetY);
    // The tooltip control takes its times as 16-bit values.
    const int hide = s.props.ToolTipHide & 0xFFFF;
    // Qt hides the tip once the pointer leaves this 10 by 10 square. A hide time of 0 becomes -1,
    // which leaves the duration to Qt.
    QToolTip::showText(at, QString::fromStdString(s.props.ToolTipCaption), s.gl,
                       QRect(s.lastMouseX - 5, s.lastMouseY - 5, 10, 10), hide > 0 ? hide : -1);
}

void relayToolTip(VktControlState &s)
{
    // Stopping first makes each move restart the delay, so a delayed tip waits until the pointer
    // rests.
    s.toolTipTimer.stop();
    if (!s.gl || !s.props.ToolTipVisible || s.props.ToolTipCaption.empty()) {
        QToolTip::hideText();
        return;
    }
    const int delay = s.props.ToolTipDelay & 0xFFFF;
    if (delay == 0)
        showToolTipNow(s);
    else
        s.toolTipTimer.start(delay);
}

void applyCursor(VktControlState &s)
{
    // 700 and 701 are arrows, 702 to 719 cross hairs; a number without a cursor shows none.
    if (!s.gl)
        return;
    if (s.cCursor == 0)
        s.cCursor = 700;
    // The zero test above sees the full value, this one the low 16 bits: 65536 passes as nonzero,
    // becomes 0 here and gives the blank cursor.
    const int number = s.cCursor & 0xFFFF;
    if (number == 700 || number == 701)
        s.gl->setCursor(Qt::ArrowCursor);
    else if (number >= 702 && number <= 719)
        s.gl->setCursor(Qt::CrossCursor);
    else
        s.gl->setCursor(Qt::BlankCursor);
}

void panByPixels(VktControlState &s, double dx, double dy)
{
    updateCamera(s);
    const double ratio = s.gl ? s.gl->devicePixelRatioF() : 1.0;
    s.camera.panByPixels(dx * ratio, dy * ratio);
}

// The angle is half the pixel distance. Vertical motion tilts about the view's horizontal axis,
// read from the first row of the column-major matrix; horizontal motion turns about the scene's y
// axis.
void orbitByPixels(VktControlState &s, double dx, double dy)
{
    const Mat4 &m = s.camera.viewMatrix;
    Mat4 r = m * Mat4::rotation(dy * 0.5, m.m[0], m.m[4], m.m[8]);
    // A negative `m[5]` means the scene's y axis points down on screen. The tilt is then dropped,
    // but the turn below still applies.
    if (s.props.LimitOrbit && r.m[5] < 0)
        r = m;
    s.camera.viewMatrix = r * Mat4::rotation(dx * 0.5, 0, 1, 0);
}

void zoomByPixels(VktControlState &s, int x, int y, int step, bool keepPoint)
{
    const double old = s.camera.zoomScale;
    // The two limits are sorted because `std::clamp` needs them in order.
    const double clamped = std::clamp(old, std::min(s.props.ZoomFactorMin, s.props.ZoomFactorMax),
                                      std::max(s.props.ZoomFactorMin, s.props.ZoomFactorMax));
    // One step is 0.5 % of the scale, and positive steps shrink it: scale 2 with step 20 becomes
    // 1.8.
    s.camera.zoomScale = old - clamped * static_cast<std::int16_t>(step) * 0.005;
    s.camera.clampZoom(s.props.ZoomFactorMin, s.props.ZoomFactorMax);
    // A zero `old` would be divided by below.
    if (!keepPoint || !s.gl || old == 0)
        return;
    const int w = s.gl->width();
    const int h = s.gl->height();
    if (x < 0 || y < 0 || x > w || y > h)
        return;
    const double hx = x - w / 2.0;
    const double vy = y - h / 2.0;
    const double now = s.camera.zoomScale;
    // Shifts the view back by the distance the point moved away from the centre: at 100 pixels
    // right of it, going from scale 1 to 1.5 moves it to 150, so the pan is -50.
    panByPixels(s, -std::trunc(hx * now / old - hx), -std::trunc(vy * now / old - vy));
}

void mousePress(VktControlState &s, int button, int x, int y, int screenX, int screenY, int keys)
{
    if (!s.gl)
        return;
    pauseAnimation(s);
    if (button == kLeftButton) {
        if (s.props.Mode != vktModeSelect) {
            s.gl->grabMouse();
            s.dragMode = s.props.Mode;
            beginDrag(s, screenX, screenY);
            // The zoom maths works in scene x and z, which calls for the view from above.
            if (s.dragMode == vktModeZoomIn || s.dragMode == vktModeZoomOut)
                s.owner->SetView(vktViewTop);
            setDragCursor(s, s.dragMode);
            raiseMode(s, s.dragMode);
        } else {
            if (!s.props.Locked)
                renderScene(s, true, false, x + 1, y + 1);
            if (s.events)
                s.events->OnDebugTrace("After Render: OnLButtonDown");
        }
        s.lastMouseX = x;
        s.lastMouseY = y;
        relayToolTip(s);
        return;
    }
    if (!s.props.EnableFreeCam)
        return;
    s.gl->grabMouse();
    // Middle button or Shift pans, Ctrl zooms, and otherwise the drag orbits unless `Locked` is
    // set.
    if (button == kMiddleButton || (keys & 1))
        s.dragMode = vktModePan;
    else if (keys & 2)
        s.dragMode = vktModeZoom;
    else if (!s.props.Locked)
        s.dragMode = vktModeOrbit;
    if (s.dragMode != 0) {
        beginDrag(s, screenX, screenY);
        setDragCursor(s, s.dragMode);
        raiseMode(s, s.dragMode);
    }
}

void mouseRelease(VktControlState &s, int button, int x, int y, int keys)
{
    if (!s.gl)
        return;
    resumeAnimation(s);
    if (button == kLeftButton) {
        if (s.props.Mode != vktModeSelect) {
            s.gl->releaseMouse();
            if (s.dragMode == vktModeZoomIn)
                releaseZoomIn(s, x, y);
            else if (s.dragMode == vktModeZoomOut)
                releaseZoomOut(s, x, y);
            // Cleared ahead of the render so the frame is drawn with no drag under way;
            // `pickElement`, for one, chooses between `ShowMovesInteractive` and `ShowMoves` by
            // this value.
            s.dragMode = 0;
            renderScene(s, false, false, 0, 0);
            setDragCursor(s, 0);
            raiseMode(s, 0);
        }
        relayToolTip(s);
        return;
    }
    if (!s.props.EnableFreeCam)
        return;
    s.gl->releaseMouse();
    if (s.dragMode != 0) {
        s.dragMode = 0;
        renderScene(s, false, false, 0, 0);
        setDragCursor(s, 0);
        raiseMode(s, 0);
    }
}

void mouseMove(VktControlState &s, int x, int y, int screenX, int screenY, int keys)
{
    if (!s.gl || (x == s.lastMouseX && y == s.lastMouseY))
        return;
    s.lastMouseX = x;
    s.lastMouseY = y;
    // During a drag the cursor set by `setDragCursor` stays.
    if (s.dragMode == 0)
        applyCursor(s);
    relayToolTip(s);
    if (s.events && x > 0 && x < s.gl->width() && y > 0 && y < s.gl->height()) {
        const Vec3 p = unprojectLogical(s, x, y);
        const Qt::MouseButtons b = QGuiApplication::mouseButtons();
        const std::int16_t buttons = static_cast<std::int16_t>(((b & Qt::LeftButton) ? 1 : 0) |
                                                               ((b & Qt::RightButton) ? 2 : 0) |
                                                               ((b & Qt::MiddleButton) ? 4 : 0));
        s.events->OnVKTMouseMove(buttons, static_cast<std::int16_t>(keys), p.x, -p.z);
    }
    if (s.props.MouseCapture && !s.gl->hasFocus())
        s.gl->setFocus(Qt::MouseFocusReason);

    if (s.props.WrapMouse && s.dragMode >= vktModePan && s.dragMode <= vktModeZoom) {
        const DragRect r{s.dragRect[0], s.dragRect[1], s.dragRect[2], s.dragRect[3]};
        int cx = screenX;
        int cy = screenY;
        // Two less than the full size, so a wrapped pointer lands off the opposite border and does
        // not wrap straight back: in a range of 0 to 800, 799 goes to 1 and 0 goes to 798.
        const int spanX = r.right - r.left - 2;
        const int spanY = r.bottom - r.top - 2;
        if (cx <= r.left)
            cx += spanX;
        else if (cx >= r.right - 1)
            cx -= spanX;
        if (cy <= r.top)
            cy += spanY;
        else if (cy >= r.bottom - 1)
            cy -= spanY;
        if (cx != screenX || cy != screenY) {
            QCursor::setPos(cx, cy);
            // The last point jumps along with the pointer; otherwise the next move would take the
            // jump for a drag across the whole view.
            s.dragLastX = cx;
            s.dragLastY = cy;
            return;
        }
    }
    const int dx = screenX - s.dragLastX;
    const int dy = screenY - s.dragLastY;
    switch (s.dragMode) {
    case vktModePan:
        panByPixels(s, dx, dy);
        renderScene(s, false, false, 0, 0);
        break;
    case vktModeOrbit:
        if (!s.props.Locked) {
            orbitByPixels(s, dx, dy);
            renderScene(s, false, false, 0, 0);
        }
        break;
    case vktModeZoom: {
        const QPoint start = s.gl->mapFromGlobal(QPoint(s.dragStartX, s.dragStartY));
        // Zooms about the point where the drag began, not the current one; dragging down shrinks
        // the scale.
        zoomByPixels(s, start.x(), start.y(), dy, s.props.ZoomPan);
        renderScene(s, false, false, 0, 0);
        break;
    }
    case vktModeZoomIn:
        dragZoomRect(s, x, y);
        break;
    default:
        break;
    }
    s.dragLastX = screenX;
    s.dragLastY = screenY;
}

void mouseWheel(VktControlState &s, int delta, int x, int y, int keys)
{
    if (!s.gl)
        return;
    s.lastMouseX = x;
    s.lastMouseY = y;
    if (x >= 0 && y >= 0 && x <= s.gl->width() && y <= s.gl->height()) {
        const float factor = delta > 0 ? s.props.WheelDownFactor : s.props.WheelUpFactor;
        // `delta` selects the factor but loses its sign here, so the factor's sign sets the
        // direction: delta 120 with factor 1 gives step 20, a 10 % smaller scale, and factor -1 a
        // larger one.
        const int step = static_cast<int>(std::trunc(factor * std::abs(delta) / 6.0));
        zoomByPixels(s, x, y, step, s.props.WheelPan);
    }
    renderScene(s, false, false, 0, 0);
}

} // namespace vkt
