/*
 * Implements the control's public interface on top of one shared VktControlState, which the scene,
 * camera, tools, stock and window code all work on. Calls that change geometry or tools are
 * refused while a calculation is busy, because that calculation lets the message loop run and host
 * code can call back in. After such a change the animation is reset, the stock model is rebuilt,
 * or both, depending on what the change affects. View changes either request a repaint or render
 * at once. Coordinates and colours from the host are converted on entry, so the scene holds its
 * own axes and plain colour values.
 */
#include "VktControl.h"

#include "VktBitmap.h"
#include "VktCalc.h"
#include "VktColor.h"
#include "VktControlState.h"
#include "VktGLWidget.h"
#include "VktMouse.h"
#include "VktRender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vkt {

namespace {

// Saturates instead of wrapping, as the interface reports 32-bit counts: 3000000000 becomes
// 2147483647.
std::int32_t clampToI4(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The labels hold copies of the texts, so they have to be set again whenever a text property
// changes.
void setLabels(VktControlState &s)
{
    const std::string *texts[3] = {&s.props.AxisTextX, &s.props.AxisTextY, &s.props.AxisTextZ};
    for (int i = 0; i < 3; ++i)
        s.axisLabels[i] = {vktAlignCenter + vktAlignMiddle, 0, *texts[i]};
}

// Glyph lists belong to the GL context, so it must be current while they are built, and beginGL
// must be matched by endGL. Without a view, or if the context cannot be made current, nothing is
// built.
void rebuildFont(VktControlState &s)
{
    if (!s.gl || !s.gl->beginGL())
        return;
    s.glyphs.build(s.props.MiniAxisScale, s.font);
    s.glyphs.uploadLists();
    setLabels(s);
    s.gl->endGL();
}

// Marks the stored frame as out of date and asks for a repaint, which comes later from the event
// loop. Several changes in a row can thus share one frame, unlike render, which draws for each
// call.
void invalidate(VktControlState &s)
{
    if (s.gl) {
        s.gl->frameFresh = false;
        s.gl->update();
    }
}

void render(VktControlState &s)
{
    renderScene(s, false, false, 0, 0);
}

// Durations are in seconds while speeds come in per minute. Dividing by 60.0 keeps fractions: 90
// becomes 1.5.
double perSecond(std::int32_t speed)
{
    return speed / 60.0;
}

} // namespace

// Tests the GL view and not the host widget, since the camera methods need the view's size.
bool VktControlState::hasWindow() const
{
    return gl != nullptr;
}

VktControl::VktControl() : d(std::make_unique<VktControlState>())
{
    d->owner = this;
    // Qt's default font can be asked for only when an application object exists.
    if (qGuiApp)
        d->font = QGuiApplication::font();
    // The shared pointer keeps the timer alive for as long as a copy of the clock function exists.
    // The clock counts milliseconds from construction, and its 32 bits wrap after about 49.7 days.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    d->clock = [timer] { return static_cast<std::uint32_t>(timer->elapsed()); };
    // Running events here can call back into this control in the middle of a calculation; the busy
    // checks below are there for that case.
    d->pump = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    setLabels(*d);
    // Single shot: one start gives one frame, and a further frame needs a new start.
    d->redrawTimer.setSingleShot(true);
    QObject::connect(&d->redrawTimer, &QTimer::timeout, [this] { render(*d); });
    d->toolTipTimer.setSingleShot(true);
    QObject::connect(&d->toolTipTimer, &QTimer::timeout, [this] { showToolTipNow(*d); });
    resetAnimation(*d);
}

// Timers and events go first, so that closing the window can neither trigger a frame nor call the
// host. The window is destroyed while the state still exists, because its GL objects are listed
// there.
VktControl::~VktControl()
{
    d->redrawTimer.stop();
    d->toolTipTimer.stop();
    d->events = nullptr;
    destroyWindow();
}

// --- window and host -----------------------------------------------------------------

QWidget *VktControl::createWindow(QWidget *parent)
{
    // A second call returns the existing window and ignores its parent argument.
    if (d->host)
        return d->host;
    d->mouseButtonDown = false;
    d->dragMode = 0;
    auto *host = new VktHostWidget(*d, parent);
    d->host = host;
    host->recreateView();
    return host;
}

QWidget *VktControl::window() const
{
    return d->host;
}

void VktControl::destroyWindow()
{
    // GL objects can be deleted only with their context current, so this has to come before the
    // widget is deleted. If the context is not available, the caches just drop their handles.
    if (d->gl) {
        if (d->gl->beginGL()) {
            d->glyphs.releaseLists();
            for (VktLayerCache &cache : d->caches)
                cache.releaseGL();
            d->gl->endGL();
        } else {
            for (VktLayerCache &cache : d->caches)
                cache.forgetGL();
        }
    }
    if (d->host) {
        // From inside a frame (an event handler) the window goes once the frame is done.
        if (d->gl && d->gl->isPainting()) {
            d->host->hide();
            d->host->deleteLater();
        } else {
            delete d->host.data();
        }
    }
    // Cleared even when the deletion is deferred, so hasWindow is false at once and createWindow
    // can build a new window. With the frame discarded, SaveAsBitmap fails until another one is
    // drawn.
    d->host = nullptr;
    d->gl = nullptr;
    d->frameBuffer.clear();
    d->frameRendered = false;
}

// The pointer stays owned by the caller: it is stored here and only cleared by the destructor.
void VktControl::setEvents(VktEvents *events)
{
    d->events = events;
}

// An empty function is ignored, so there is a callable clock from construction on.
void VktControl::setClock(std::function<std::uint32_t()> clock)
{
    if (clock)
        d->clock = std::move(clock);
}

VktProperties &VktControl::props()
{
    return d->props;
}
const VktProperties &VktControl::props() const
{
    return d->props;
}

// Resets the stored values only. The axis labels, the camera and the stock model are not updated
// here.
void VktControl::resetProperties()
{
    d->props = VktProperties{};
}

// --- element methods -----------------------------------------------------------------

void VktControl::SetView(std::int32_t view)
{
    if (!d->hasWindow())
        return;
    d->refitOnResize = false;
    d->camera.setView(view);
    invalidate(*d);
}

void VktControl::SetZoom(std::int32_t zoom)
{
    if (!d->hasWindow())
        return;
    d->refitOnResize = false;
    // Before its first frame the view has no size of its own yet: a fit then waits for it.
    d->zoomAllPending = zoom == vktZoomAll && !d->gl->isValid();
    // The request is remembered and a repaint asked for, because fitting divides the viewport size
    // by the size of the box in pixels.
    if (d->zoomAllPending) {
        invalidate(*d);
        return;
    }
    // The fit projects the corners of the scene box, so the matrices must match the current scene
    // and window first.
    updateCamera(*d);
    d->camera.setZoom(zoom, d->props.ZoomFactor, d->scene.computeSceneBox());
    invalidate(*d);
}

void VktControl::AddMove(std::int32_t layer, std::int32_t id, std::uint32_t color,
                         std::int32_t style, double x1, double y1, double z1, double x2, double y2,
                         double z2, std::int32_t speed)
{
    AddMoveEx(layer, id, color, style, 1.0f, x1, y1, z1, x2, y2, z2, speed);
}

// The colour is translated now, so an element added with a system colour keeps the value of this
// moment. Adding resets the animation but does not rebuild the stock model, as Remove and Clear
// do.
void VktControl::AddMoveEx(std::int32_t layer, std::int32_t id, std::uint32_t color,
                           std::int32_t style, float width, double x1, double y1, double z1,
                           double x2, double y2, double z2, std::int32_t speed)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    d->scene.layer(layer).addMove(id, TranslateColor(color), style, width, fromNc(x1, y1, z1),
                                  fromNc(x2, y2, z2), perSecond(speed));
    resetAnimation(*d);
}

void VktControl::AddArc(std::int32_t layer, std::int32_t id, std::uint32_t color,
                        std::int32_t style, double x, double y, double z, std::int32_t plane,
                        double radius, double angle1, double angle2, bool cw, double height,
                        std::int32_t speed)
{
    AddArcEx(layer, id, color, style, 1.0f, x, y, z, plane, radius, angle1, angle2, cw, height,
             speed);
}

// The angles and the plane are passed on as given, while the centre is converted to scene axes.
// The Resolution property is handed over as it stands at the time of the call.
void VktControl::AddArcEx(std::int32_t layer, std::int32_t id, std::uint32_t color,
                          std::int32_t style, float width, double x, double y, double z,
                          std::int32_t plane, double radius, double angle1, double angle2, bool cw,
                          double height, std::int32_t speed)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    d->scene.layer(layer).addArc(id, TranslateColor(color), style, width, fromNc(x, y, z), plane,
                                 radius, angle1, angle2, cw, height, d->props.Resolution,
                                 perSecond(speed));
    resetAnimation(*d);
}

void VktControl::AddText(std::int32_t layer, std::int32_t id, std::uint32_t color,
                         std::int32_t style, std::int32_t align, double x, double y, double z,
                         const std::string &text)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    // The label's glyph set is the style: 1 writes in the control's Font.
    d->scene.layer(layer).addText(id, TranslateColor(color), style, fromNc(x, y, z),
                                  TextLabel{align, style, text});
    resetAnimation(*d);
}

void VktControl::AddMarker(std::int32_t layer, std::int32_t id, std::uint32_t color, float width,
                           double x, double y, double z, std::int32_t speed)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    d->scene.layer(layer).addMarker(id, TranslateColor(color), width, fromNc(x, y, z),
                                    perSecond(speed));
    resetAnimation(*d);
}

// Unlike the other Add methods, this one leaves the animation as it is.
void VktControl::AddToolchange(std::int32_t layer, std::int16_t tool)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    d->scene.layer(layer).addToolChange(tool);
}

// Works while a calculation is busy too, as it changes colours and no geometry. No repaint is
// requested, so a host can recolour many ranges and then call Refresh once.
void VktControl::SetColor(std::int32_t layer, std::int32_t id1, std::int32_t id2,
                          std::uint32_t color)
{
    if (!isLayerNumber(layer))
        return;
    d->scene.layer(layer).setColorRange(id1, id2, TranslateColor(color));
}

void VktControl::SetStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2,
                          std::int32_t style)
{
    if (!isLayerNumber(layer))
        return;
    d->scene.layer(layer).setStyleRange(id1, id2, style);
}

void VktControl::SetColorStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2,
                               std::uint32_t color, std::int32_t style)
{
    if (!isLayerNumber(layer))
        return;
    d->scene.layer(layer).setColorStyleRange(id1, id2, TranslateColor(color), style);
}

// Converts the scene box back to NC axes, where Y is minus scene z and Z is scene y. The minus
// sign swaps the ends: scene z from 2 to 5 becomes Y from -5 to -2, so y1 comes from the maximum.
void VktControl::GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2,
                           double &z2) const
{
    const Box b = d->scene.computeSceneBox();
    x1 = b.min.x;
    y1 = -b.max.z;
    z1 = b.min.y;
    x2 = b.max.x;
    y2 = -b.min.z;
    z2 = b.max.y;
    // An empty scene reports zeros, never a negative zero.
    for (double *v : {&x1, &y1, &z1, &x2, &y2, &z2})
        if (*v == 0)
            *v = 0;
}

// The generation is raised so that code which remembers the old one can tell that the elements
// have changed. The stock has to start over because it may already be cut by the removed elements.
void VktControl::Remove(std::int32_t layer, std::int32_t id1, std::int32_t id2)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    d->scene.layer(layer).removeRange(id1, id2);
    d->scene.bumpGeneration();
    resetAnimation(*d);
    rebuildStockModel(*d);
}

void VktControl::Clear(std::int32_t layer)
{
    if (d->busy || !isLayerNumber(layer))
        return;
    d->scene.layer(layer).clear();
    d->scene.bumpGeneration();
    resetAnimation(*d);
    rebuildStockModel(*d);
}

// Empties layers 0 to 2 and then resets and rebuilds once, which calling Clear for the three
// layers would do three times.
void VktControl::ClearAll()
{
    if (d->busy)
        return;
    for (int layer = 0; layer <= 2; ++layer)
        d->scene.layer(layer).clear();
    d->scene.bumpGeneration();
    resetAnimation(*d);
    rebuildStockModel(*d);
}

// A position with a NaN or infinite coordinate is dropped and the old pointer position stays.
// Nothing is redrawn here.
void VktControl::SetPointer(double x, double y, double z)
{
    const Vec3 p = fromNc(x, y, z);
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        d->pointer = p;
}

// Layers 0 to 2 are redrawn together as a full frame, while the dynamic layer is drawn as an
// overlay. Other numbers do nothing.
void VktControl::RefreshLayer(std::int32_t layer)
{
    if (layer >= 0 && layer <= 2)
        Refresh();
    else if (layer == vktLayerDynamic)
        drawDynamicOverlay(*d);
}

void VktControl::ClearAllTools()
{
    if (d->busy)
        return;
    d->tools.clearAll();
    rebuildStockModel(*d);
}

// Tool numbers run from 0 to kToolCount - 1; others are ignored. The stock is restarted because it
// may have been cut with the old profile.
void VktControl::ClearTool(std::int16_t tool)
{
    if (d->busy || tool < 0 || tool >= kToolCount)
        return;
    d->tools.clearTool(tool);
    rebuildStockModel(*d);
}

void VktControl::DefineToolLinear(std::int16_t tool, bool cutting, double z1, double r1, double z2,
                                  double r2, std::uint32_t color)
{
    if (d->busy || tool < 0 || tool >= kToolCount)
        return;
    d->tools.defineLinear(tool, cutting, z1, r1, z2, r2, TranslateColor(color));
    rebuildStockModel(*d);
}

// The arc profile depends on the Resolution property at the time of the call, as with AddArcEx.
void VktControl::DefineToolArc(std::int16_t tool, bool cutting, double zc, double rc, double radius,
                               double angle1, double angle2, std::uint32_t color)
{
    if (d->busy || tool < 0 || tool >= kToolCount)
        return;
    d->tools.defineArc(tool, cutting, zc, rc, radius, angle1, angle2, TranslateColor(color),
                       d->props.Resolution);
    rebuildStockModel(*d);
}

// The image is read into a local buffer first, so a file that cannot be read leaves the current
// pointer image and the property as they were.
void VktControl::LoadPointer(const std::string &fileName)
{
    std::vector<std::uint8_t> dib;
    if (!readBitmapFile(fileName, dib))
        return;
    d->loadedPointer = std::move(dib);
    d->props.PointerImage = 0;
}

// The two corners may come in any order, as the box grows around both: x1 = 50 and x2 = 0 give
// 0..50. The new box replaces the old one only after its six limits have proved finite.
void VktControl::SetModelSize(double x1, double y1, double z1, double x2, double y2, double z2)
{
    if (d->busy)
        return;
    Box box;
    box.extend(fromNc(x1, y1, z1));
    box.extend(fromNc(x2, y2, z2));
    if (!std::isfinite(box.min.x) || !std::isfinite(box.min.y) || !std::isfinite(box.min.z) ||
        !std::isfinite(box.max.x) || !std::isfinite(box.max.y) || !std::isfinite(box.max.z))
        return;
    d->modelBox = box;
    rebuildStockModel(*d);
}

void VktControl::DrawRandom()
{
    renderScene(*d, false, true, 0, 0);
}

void VktControl::GetCanvas(double &x1, double &y1, double &x2, double &y2)
{
    // The results are zeroed first, so a caller without a window gets an empty rectangle instead
    // of its old values.
    x1 = y1 = x2 = y2 = 0;
    if (!d->hasWindow())
        return;
    updateCamera(*d);
    d->camera.canvas(x1, y1, x2, y2);
}

void VktControl::SetCanvas(double x1, double y1, double x2, double y2)
{
    if (!d->hasWindow())
        return;
    updateCamera(*d);
    if (!d->camera.fitCanvas(x1, y1, x2, y2))
        return;
    // fitCanvas does not apply the zoom limits. If the clamp changes the zoom, the view is still
    // centred on the rectangle but shows more or less than asked for.
    d->camera.clampZoom(d->props.ZoomFactorMin, d->props.ZoomFactorMax);
    render(*d);
}

// Axes are numbered 0 to 2. The new look appears with the next frame, as no redraw is requested.
void VktControl::SetAxis(std::int32_t axis, std::uint32_t color, std::int32_t style, float width,
                         float extension)
{
    if (axis < 0 || axis > 2)
        return;
    d->axes[axis] = {TranslateColor(color), style, width, extension};
}

void VktControl::SetZoomRect(std::uint32_t color, std::int32_t style, float width)
{
    d->zoomRectColor = TranslateColor(color);
    d->zoomRectStyle = style;
    d->zoomRectWidth = width;
}

std::int32_t VktControl::GetCount(std::int32_t layer) const
{
    return isLayerNumber(layer) ? d->scene.layer(layer).count() : 0;
}

// Writes the frame last kept in memory and does not render a new one, so changes made since then
// are not in the file. Returns false before the first frame or without a window.
bool VktControl::SaveAsBitmap(const std::string &fileName)
{
    if (!d->frameRendered || !d->gl)
        return false;
    return writeBitmapFile(fileName, d->gl->pixelWidth(), d->gl->pixelHeight(), d->frameBuffer);
}

void VktControl::Render()
{
    render(*d);
}

// Does the same as Render: a full frame, drawn within the call.
void VktControl::Refresh()
{
    render(*d);
}

// --- properties ----------------------------------------------------------------------

float VktControl::Fov() const
{
    return d->props.Fov;
}
void VktControl::setFov(float value)
{
    d->props.Fov = value;
    render(*d);
}

float VktControl::MiniAxisScale() const
{
    return d->props.MiniAxisScale;
}
void VktControl::setMiniAxisScale(float value)
{
    d->props.MiniAxisScale = value;
    // The glyphs are built at this scale, so they have to be rebuilt before the frame that shows
    // them.
    rebuildFont(*d);
    render(*d);
}

std::string VktControl::AxisTextX() const
{
    return d->props.AxisTextX;
}
// Updates the property and the label copy that is drawn; changing the property alone would leave
// the old text on the axis.
void VktControl::setAxisTextX(const std::string &text)
{
    d->props.AxisTextX = text;
    d->axisLabels[0] = {vktAlignCenter + vktAlignMiddle, 0, text};
}
std::string VktControl::AxisTextY() const
{
    return d->props.AxisTextY;
}
void VktControl::setAxisTextY(const std::string &text)
{
    d->props.AxisTextY = text;
    d->axisLabels[1] = {vktAlignCenter + vktAlignMiddle, 0, text};
}
std::string VktControl::AxisTextZ() const
{
    return d->props.AxisTextZ;
}
void VktControl::setAxisTextZ(const std::string &text)
{
    d->props.AxisTextZ = text;
    d->axisLabels[2] = {vktAlignCenter + vktAlignMiddle, 0, text};
}

bool VktControl::Animation() const
{
    return d->props.Animation;
}
// Switching on restarts from time 0 even if the animation is already running. The first frame
// comes from the timer after this call has returned, whereas switching off resets and renders
// within the call.
void VktControl::setAnimation(bool value)
{
    if (value) {
        d->props.Animation = true;
        d->totalDuration = d->scene.totalDuration();
        d->animationTime = 0;
        d->clockRunning = false;
        d->redrawTimer.start(1);
    } else {
        resetAnimation(*d);
        render(*d);
    }
}

float VktControl::Precision() const
{
    return d->props.Precision;
}
void VktControl::setPrecision(float value)
{
    d->props.Precision = value;
    resetAnimation(*d);
    rebuildStockModel(*d);
}

std::uint32_t VktControl::ModelColor() const
{
    return d->props.ModelColor;
}
// The value is stored as given and not translated, so the getter returns a system colour
// unchanged.
void VktControl::setModelColor(std::uint32_t value)
{
    d->props.ModelColor = value;
    resetAnimation(*d);
    rebuildStockModel(*d);
}

bool VktControl::ModelColorize() const
{
    return d->props.ModelColorize;
}
// Colours are applied to the stock while it is being cut, so the cut has to be repeated. The
// animation time is not reset here, unlike in setModelColor.
void VktControl::setModelColorize(bool value)
{
    d->props.ModelColorize = value;
    rebuildStockModel(*d);
}

float VktControl::AnimationSpeed() const
{
    return d->props.AnimationSpeed;
}
// The animation time reached so far is kept. The clock is marked as stopped so that time already
// elapsed is not counted at the new speed.
void VktControl::setAnimationSpeed(float value)
{
    d->props.AnimationSpeed = value;
    d->clockRunning = false;
    d->redrawTimer.start(1);
}

std::int32_t VktControl::Mode() const
{
    return d->props.Mode;
}
void VktControl::setMode(std::int32_t value)
{
    d->props.Mode = value;
    setDragCursor(*d, value);
}

std::string VktControl::OpenGLInfo() const
{
    return d->openGLInfo;
}
void VktControl::setOpenGLInfo(const std::string &text)
{
    d->openGLInfo = text;
}

std::int32_t VktControl::CCursor() const
{
    return d->cCursor;
}
// During a drag the drag cursor stays and the value is just stored. A value of 0 is stored too,
// without changing the cursor now shown.
void VktControl::setCCursor(std::int32_t value)
{
    d->cCursor = value;
    if (value != 0 && d->dragMode == 0)
        applyCursor(*d);
}

bool VktControl::SWRendering() const
{
    return d->swRendering;
}
// The view is created anew, so the mouse is released from the old one first. The saved view is
// marked invalid, while setSceneAntiAliasing stores the camera for the new view.
void VktControl::setSWRendering(bool value)
{
    d->swRendering = value;
    if (d->host) {
        if (d->gl)
            d->gl->releaseMouse();
        d->savedView.valid = false;
        d->host->recreateView();
    }
}

bool VktControl::ToolTipVisible() const
{
    return d->props.ToolTipVisible;
}
// An unchanged value returns early, so the tip is laid out again only when something differs. The
// offset and caption setters follow the same rule.
void VktControl::setToolTipVisible(bool value)
{
    if (value == d->props.ToolTipVisible)
        return;
    d->props.ToolTipVisible = value;
    relayToolTip(*d);
}

std::int32_t VktControl::ToolTipOffsetX() const
{
    return d->props.ToolTipOffsetX;
}
void VktControl::setToolTipOffsetX(std::int32_t value)
{
    if (value == d->props.ToolTipOffsetX)
        return;
    d->props.ToolTipOffsetX = value;
    relayToolTip(*d);
}

std::int32_t VktControl::ToolTipOffsetY() const
{
    return d->props.ToolTipOffsetY;
}
void VktControl::setToolTipOffsetY(std::int32_t value)
{
    if (value == d->props.ToolTipOffsetY)
        return;
    d->props.ToolTipOffsetY = value;
    relayToolTip(*d);
}

std::int32_t VktControl::ToolTipDelay() const
{
    return d->props.ToolTipDelay;
}
void VktControl::setToolTipDelay(std::int32_t value)
{
    d->props.ToolTipDelay = value;
}

std::int32_t VktControl::ToolTipHide() const
{
    return d->props.ToolTipHide;
}
void VktControl::setToolTipHide(std::int32_t value)
{
    d->props.ToolTipHide = value;
}

std::string VktControl::ToolTipCaption() const
{
    return d->props.ToolTipCaption;
}
void VktControl::setToolTipCaption(const std::string &text)
{
    if (text == d->props.ToolTipCaption)
        return;
    d->props.ToolTipCaption = text;
    relayToolTip(*d);
}

bool VktControl::Locked() const
{
    return d->props.Locked;
}
// Locking also turns to the top view, which SetView skips without a window. Unlocking leaves the
// view where it is.
void VktControl::setLocked(bool value)
{
    d->props.Locked = value;
    if (value)
        SetView(vktViewTop);
}

double VktControl::ZoomFactorMin() const
{
    return d->props.ZoomFactorMin;
}
// A limit above the current zoom pulls the zoom up to it: with a zoom of 1 and a new minimum of 2
// the zoom becomes 2 and a frame is drawn. Otherwise nothing is redrawn.
void VktControl::setZoomFactorMin(double value)
{
    d->props.ZoomFactorMin = value;
    if (value > d->camera.zoomScale) {
        d->camera.zoomScale = value;
        render(*d);
    }
}

double VktControl::ZoomFactorMax() const
{
    return d->props.ZoomFactorMax;
}
void VktControl::setZoomFactorMax(double value)
{
    d->props.ZoomFactorMax = value;
    if (value < d->camera.zoomScale) {
        d->camera.zoomScale = value;
        render(*d);
    }
}

double VktControl::ZoomScale() const
{
    return d->camera.zoomScale;
}
// Values outside the limits are clamped, not refused: 50 with a maximum of 10 gives 10. NaN and
// infinity are ignored.
void VktControl::setZoomScale(double value)
{
    if (!std::isfinite(value))
        return;
    d->camera.zoomScale = value;
    d->camera.clampZoom(d->props.ZoomFactorMin, d->props.ZoomFactorMax);
    render(*d);
}

std::int16_t VktControl::SceneAntiAliasing() const
{
    return d->props.SceneAntiAliasing;
}
void VktControl::setSceneAntiAliasing(std::int16_t value)
{
    // Leaves early on an equal value, because a change means building a new GL view.
    if (value == d->props.SceneAntiAliasing)
        return;
    if (d->gl)
        d->gl->releaseMouse();
    d->props.SceneAntiAliasing = value;
    if (d->host) {
        // Rotation, pan and zoom are saved before the view is replaced, so that the new one can
        // take them over.
        d->savedView = {d->camera.viewMatrix, d->camera.pan, d->camera.zoomScale, true};
        d->host->recreateView();
    }
}

std::int32_t VktControl::CalcTimerInterval() const
{
    return d->props.CalcTimerInterval;
}
void VktControl::setCalcTimerInterval(std::int32_t value)
{
    d->props.CalcTimerInterval = value;
}

std::int32_t VktControl::PolygonCount() const
{
    return clampToI4(2 * d->stock.nodes());
}
// Adds up the scene and the stock. The draw caches are not included; drawCacheBytes reports those.
std::int32_t VktControl::MemoryUsage() const
{
    return clampToI4(d->scene.memorySize() + d->stock.memorySize());
}
std::int32_t VktControl::MoveCount() const
{
    return clampToI4(d->scene.moveCount());
}
std::int32_t VktControl::RenderTime() const
{
    return d->renderTime;
}
std::int32_t VktControl::SubMoveCount() const
{
    return clampToI4(d->scene.subMoveCount());
}
bool VktControl::IsBusy() const
{
    return d->busy;
}

std::uint32_t VktControl::BackColor() const
{
    return d->props.BackColor;
}
void VktControl::setBackColor(std::uint32_t value)
{
    d->props.BackColor = value;
    invalidate(*d);
}

QFont VktControl::Font() const
{
    return d->font;
}
// The glyphs are rebuilt before the repaint is requested, so that the next frame uses the new
// font.
void VktControl::setFont(const QFont &font)
{
    d->font = font;
    rebuildFont(*d);
    invalidate(*d);
}

bool VktControl::Enabled() const
{
    return d->props.Enabled;
}
void VktControl::setEnabled(bool value)
{
    d->props.Enabled = value;
    if (d->host)
        d->host->setEnabled(value);
}

std::int16_t VktControl::Appearance() const
{
    return d->props.Appearance;
}
void VktControl::setAppearance(std::int16_t value)
{
    d->props.Appearance = value;
}

std::int16_t VktControl::BorderStyle() const
{
    return d->props.BorderStyle;
}
void VktControl::setBorderStyle(std::int16_t value)
{
    d->props.BorderStyle = value;
}

// effectiveWinId does not force a native window: for a widget without its own handle it gives that
// of its nearest native parent. The result is 0 without a window.
std::uintptr_t VktControl::hWnd() const
{
    return d->host ? static_cast<std::uintptr_t>(d->host->effectiveWinId()) : 0;
}

// --- engine access -------------------------------------------------------------------

VktScene &VktControl::scene()
{
    // Direct access skips the busy check, the animation reset and the stock rebuild of the public
    // methods, so a caller that changes elements has to see to these itself.
    return d->scene;
}
const VktScene &VktControl::scene() const
{
    return d->scene;
}
VktCamera &VktControl::camera()
{
    return d->camera;
}
// Refers to the live buffer, which destroyWindow empties; copy it to keep a frame.
const std::vector<std::uint8_t> &VktControl::frameBuffer() const
{
    return d->frameBuffer;
}
int VktControl::frameWidth() const
{
    return d->frameWidth;
}
int VktControl::frameHeight() const
{
    return d->frameHeight;
}

std::size_t VktControl::drawCacheBytes() const
{
    std::size_t n = 0;
    for (const VktLayerCache &c : d->caches)
        n += c.bytes();
    return n;
}

// glFinish blocks until the commands issued so far are complete, and it needs the context to be
// current.
void VktControl::finishGL()
{
    if (d->gl && d->gl->beginGL()) {
        glFinish();
        d->gl->endGL();
    }
}

const VktStockModel &VktControl::stock() const
{
    return d->stock;
}
VktTools &VktControl::tools()
{
    return d->tools;
}
double VktControl::animationTime() const
{
    return d->animationTime;
}
double VktControl::calcTime() const
{
    return d->calcTime;
}
// Replaces the default that processes Qt events. Unlike setClock, it stores an empty function as
// well.
void VktControl::setMessagePump(std::function<void()> pump)
{
    d->pump = std::move(pump);
}
void VktControl::runCalculationStep()
{
    // The namespace is needed: the plain name would find this member function, which takes no
    // argument.
    vkt::runCalculationStep(*d);
}

} // namespace vkt
