/*
 * Puts the OpenGL view into a host widget and connects Qt's window, input and drag events to the
 * shared control state. The host creates and replaces the view; a view uploads the glyphs when Qt
 * gives it a context, updates the camera on a resize and renders in paintGL. Mouse and key input
 * changes the state first and is then reported to the event sink, if there is one. Display lists
 * are kept in the shared state but belong to one view's context, so they must be freed or
 * forgotten when that view goes. beginGL and endGL bracket GL work that may run inside or outside
 * a frame.
 */
#include "VktGLWidget.h"

#include "VktControlState.h"
#include "VktDrop.h"
#include "VktGLInfo.h"
#include "VktMouse.h"
#include "VktRender.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QToolTip>

#include <GL/gl.h>

#include <cmath>
#include <string>

namespace vkt {

namespace {

int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return kLeftButton;
    case Qt::RightButton:
        return kRightButton;
    case Qt::MiddleButton:
        return kMiddleButton;
    default:
        return 0;
    }
}

// Mask of all buttons held, unlike buttonOf, which names the one that changed: left and middle
// together give 5.
std::int16_t buttonsOf(Qt::MouseButtons b)
{
    return static_cast<std::int16_t>(((b & Qt::LeftButton) ? 1 : 0) |
                                     ((b & Qt::RightButton) ? 2 : 0) |
                                     ((b & Qt::MiddleButton) ? 4 : 0));
}

// Shift 1, Ctrl 2, Alt 4, added up: Ctrl with Shift gives 3.
int keysOf(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}

// Windows virtual-key code of a Qt key, as the stock key events carry it; 0 for keys
// without one.
std::int16_t virtualKey(int key)
{
    // For letters and digits Qt's key values equal the virtual-key codes (both are the ASCII codes
    // of the capitals and digits).
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::int16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::int16_t>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    default:
        return 0;
    }
}

std::string glString(GLenum name)
{
    const auto *text = reinterpret_cast<const char *>(glGetString(name));
    // glGetString returns null on an error, and a std::string must not be made from null.
    return text ? text : "";
}

} // namespace

// --- VktHostWidget -------------------------------------------------------------------

VktHostWidget::VktHostWidget(VktControlState &state, QWidget *parent)
    : QWidget(parent), state_(state)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keyboard focus belongs to the view inside, which asks for it in its constructor.
    setFocusPolicy(Qt::NoFocus);
}

VktHostWidget::~VktHostWidget()
{
    // The view's destructor still uses the control state, so it runs here, while the host is
    // whole, and not later among QWidget's children.
    delete view_;
}

bool VktHostWidget::platformHasGLWidgets()
{
    // The offscreen and minimal platforms cannot compose GL widgets (Qt fails when such a
    // window is shown), so there the control has a window but no GL view.
    const QString platform = QGuiApplication::platformName();
    return qGuiApp && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

void VktHostWidget::recreateView()
{
    if (view_) {
        // The display lists belong to the old context: freed there, so that the new
        // context makes its own. The old view may be painting (a host can ask for a new
        // format from an event of the frame), so it goes later.
        VktGLWidget *old = view_;
        // Also works while the old view is painting: beginGL then finds its context current and
        // leaves it so.
        if (old->beginGL()) {
            state_.glyphs.releaseLists();
            for (VktLayerCache &cache : state_.caches)
                cache.releaseGL();
            old->endGL();
        } else {
            // Without the old context the lists cannot be freed, and their numbers would mean
            // nothing in the next one.
            for (VktLayerCache &cache : state_.caches)
                cache.forgetGL();
        }
        old->hide();
        old->deleteLater();
        view_ = nullptr;
    }
    // The old view is destroyed later. Its destructor compares itself with this pointer, and must
    // not find itself there, or it would release lists that the new view may have made by then.
    state_.gl = nullptr;
    if (!platformHasGLWidgets())
        return;
    static const int samplesFor[4] = {0, 2, 4, 8};
    const int aa = state_.props.SceneAntiAliasing;
    // Setting 2 asks for 4 samples; software rendering or a setting outside 0..3 asks for none.
    const int samples = (!state_.swRendering && aa >= 0 && aa <= 3) ? samplesFor[aa] : 0;

    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // Display lists, glBitmap and the fixed-function state are missing from a core profile.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(samples);

    view_ = new VktGLWidget(state_, this);
    // The format has to be set before the widget is first shown, as the context is made from it.
    view_->setFormat(format);
    view_->samples = samples;
    // Keeps the picture between paints. paintGL relies on this when it returns without drawing.
    view_->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    layout()->addWidget(view_);
    state_.gl = view_;
    // A new window starts in the perspective view at the default zoom, or with the view
    // saved before the re-creation.
    state_.camera.setView(vktViewPerspective);
    state_.camera.pan = {};
    state_.camera.zoomScale = 1.0;
    if (state_.savedView.valid) {
        state_.camera.pan = state_.savedView.pan;
        state_.camera.viewMatrix = state_.savedView.viewMatrix;
        state_.camera.zoomScale = state_.savedView.zoomScale;
        // The saved view is used once; a later re-creation without a new save starts from the
        // defaults.
        state_.savedView.valid = false;
    }
    // A fit still pending would replace the view just set at the next paint or resize.
    state_.zoomAllPending = false;
    state_.refitOnResize = false;
    // Qt does not show a child added to a parent that is already visible.
    if (isVisible())
        view_->show();
}

// --- VktGLWidget ---------------------------------------------------------------------

VktGLWidget::VktGLWidget(VktControlState &state, QWidget *parent)
    : QOpenGLWidget(parent), state_(state)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves are wanted with no button held as well.
    setMouseTracking(true);
    setMinimumSize(1, 1);
    setAcceptDrops(true);
}

VktGLWidget::~VktGLWidget()
{
    // A framebuffer object must be destroyed with its context current. This comes before the test
    // below because a replaced view still owns its own target.
    if (resolveTarget_ && context() && isValid()) {
        makeCurrent();
        resolveTarget_.reset();
        doneCurrent();
    }
    // A view replaced by a new one has handed its lists back already; only the view in
    // use frees them.
    if (state_.gl != this)
        return;
    if (context() && isValid()) {
        makeCurrent();
        state_.glyphs.releaseLists();
        for (VktLayerCache &cache : state_.caches)
            cache.releaseGL();
        doneCurrent();
    } else {
        for (VktLayerCache &cache : state_.caches)
            cache.forgetGL();
    }
    QToolTip::hideText();
}

// Needs the context current. The target is kept while the size stays the same; the widget owns it,
// so a pointer from an earlier call is dead once another size is asked for or the context is set
// up anew.
QOpenGLFramebufferObject *VktGLWidget::resolveTarget(int w, int h)
{
    if (!resolveTarget_ || resolveTarget_->width() != w || resolveTarget_->height() != h)
        resolveTarget_ = std::make_unique<QOpenGLFramebufferObject>(w, h);
    return resolveTarget_.get();
}

// After true, the caller may use GL and must call endGL; after false, neither. Calls nest: with
// two open, the first endGL only lowers the count to 1 and the context stays current. During a
// paint nothing is counted, as Qt has made the context current itself.
bool VktGLWidget::beginGL()
{
    if (inPaint_)
        return true;
    if (!context() || !isValid())
        return false;
    if (nesting_++ == 0)
        makeCurrent();
    return true;
}

void VktGLWidget::endGL()
{
    // Inside a paint, doneCurrent would take the context away from the rest of the frame. The zero
    // test makes a surplus call do nothing.
    if (inPaint_ || nesting_ == 0)
        return;
    if (--nesting_ == 0)
        doneCurrent();
}

int VktGLWidget::pixelWidth() const
{
    // Rounded, not cut: width 333 at ratio 1.5 is 499.5 and gives 500.
    return static_cast<int>(std::lround(width() * devicePixelRatioF()));
}

int VktGLWidget::pixelHeight() const
{
    return static_cast<int>(std::lround(height() * devicePixelRatioF()));
}

// Qt calls this once for each context, so a view moved to another top-level window comes here
// again and all GL state has to be set anew.
void VktGLWidget::initializeGL()
{
    VktControlState &s = state_;
    s.mouseButtonDown = false;
    // A target of an earlier context of this widget is of no use in the new one.
    resolveTarget_.reset();

    // VktLayerCache counts on flat shading: only then do lists with a colour per vertex and lists
    // under one set colour give the same pixels.
    glShadeModel(GL_FLAT);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // With LEQUAL, something drawn later at the same depth replaces what is there.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);

    s.openGLInfo = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" +
                   glString(GL_VERSION) +
                   "\nPixel Format Index: " + std::to_string(pixelFormatIndex());

    // The glyphs must be built before the upload, which does nothing without them.
    s.glyphs.build(s.props.MiniAxisScale, s.font);
    s.glyphs.uploadLists();
    const std::string *texts[3] = {&s.props.AxisTextX, &s.props.AxisTextY, &s.props.AxisTextZ};
    for (int i = 0; i < 3; ++i)
        s.axisLabels[i] = {vktAlignCenter + vktAlignMiddle, 0, *texts[i]};

    // The camera was set when this window was made (recreateView): Qt makes the context
    // only at the first show or after a move to another top level, and a program drawn
    // and fitted before that keeps its view.
    updateCamera(s);
}

void VktGLWidget::resizeGL(int, int)
{
    VktControlState &s = state_;
    // The fit below has to work with the new size, and the camera is updated once more after it
    // because the zoom has changed.
    updateCamera(s);
    if (s.refitOnResize) {
        s.camera.setZoom(vktZoomAll, s.props.ZoomFactor, s.scene.computeSceneBox());
        updateCamera(s);
    }
    // Four bytes per pixel, multiplied as size_t so that large views do not overflow an int: 800 x
    // 600 takes 1,920,000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(std::max(pixelWidth(), 0)) *
                              static_cast<std::size_t>(std::max(pixelHeight(), 0)) * 4;
    s.frameBuffer.assign(bytes, 0);
    s.frameWidth = pixelWidth();
    s.frameHeight = pixelHeight();
    // The next paint must render, as a frame of the old size no longer fits.
    frameFresh = false;
}

void VktGLWidget::paintGL()
{
    // Skips exactly one paint; the flag is cleared, so the one after it renders again.
    if (frameFresh) {
        frameFresh = false;
        return;
    }
    if (state_.zoomAllPending) {
        // Only now is the size the user sees known.
        state_.zoomAllPending = false;
        // From now on each resize fits the scene again, until a mouse press or the wheel ends it.
        state_.refitOnResize = true;
        updateCamera(state_);
        state_.camera.setZoom(vktZoomAll, state_.props.ZoomFactor, state_.scene.computeSceneBox());
    }
    // Handlers called during the frame may use beginGL and endGL; the flag keeps those from
    // releasing the context.
    inPaint_ = true;
    renderScene(state_, false, false, 0, 0);
    inPaint_ = false;
}

void VktGLWidget::mousePressEvent(QMouseEvent *event)
{
    state_.refitOnResize = false;
    const QPoint p = event->position().toPoint();
    const QPoint g = event->globalPosition().toPoint();
    const int keys = keysOf(event->modifiers());
    // The control handles the press before the event is raised, so a handler sees the state after
    // it. Release and move keep the same order.
    mousePress(state_, buttonOf(event->button()), p.x(), p.y(), g.x(), g.y(), keys);
    if (state_.events)
        state_.events->MouseDown(static_cast<std::int16_t>(buttonOf(event->button())),
                                 static_cast<std::int16_t>(keys), p.x(), p.y());
}

void VktGLWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const int keys = keysOf(event->modifiers());
    mouseRelease(state_, buttonOf(event->button()), p.x(), p.y(), keys);
    if (state_.events) {
        state_.events->MouseUp(static_cast<std::int16_t>(buttonOf(event->button())),
                               static_cast<std::int16_t>(keys), p.x(), p.y());
        // A click counts only when the left button is let go over the view; dragging out of it
        // gives MouseUp alone.
        if (event->button() == Qt::LeftButton && rect().contains(p))
            state_.events->Click();
    }
}

void VktGLWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QPoint g = event->globalPosition().toPoint();
    const int keys = keysOf(event->modifiers());
    mouseMove(state_, p.x(), p.y(), g.x(), g.y(), keys);
    if (state_.events)
        state_.events->MouseMove(buttonsOf(event->buttons()), static_cast<std::int16_t>(keys),
                                 p.x(), p.y());
}

void VktGLWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so it is handled as a press first;
    // otherwise the release that follows would have no partner.
    mousePressEvent(event);
    if (state_.events && event->button() == Qt::LeftButton)
        state_.events->DblClick();
}

void VktGLWidget::wheelEvent(QWheelEvent *event)
{
    state_.refitOnResize = false;
    const QPoint p = event->position().toPoint();
    mouseWheel(state_, event->angleDelta().y(), p.x(), p.y(), keysOf(event->modifiers()));
    event->accept();
}

void VktGLWidget::leaveEvent(QEvent *event)
{
    if (state_.events)
        state_.events->OnMouseLeave();
    QOpenGLWidget::leaveEvent(event);
}

void VktGLWidget::keyPressEvent(QKeyEvent *event)
{
    // Recorded even with no event sink, since the state's own code may read it.
    if (event->key() == Qt::Key_Escape)
        state_.escapeHeld = true;
    if (!state_.events)
        return;
    std::int16_t code = virtualKey(event->key());
    state_.events->KeyDown(code, static_cast<std::int16_t>(keysOf(event->modifiers())));
    const QString text = event->text();
    // Keys without text, such as the arrows, raise KeyDown alone, as do characters from 256 up.
    if (text.size() == 1 && text.at(0).unicode() < 256) {
        std::int16_t ascii = static_cast<std::int16_t>(text.at(0).unicode());
        state_.events->KeyPress(ascii);
    }
}

void VktGLWidget::keyReleaseEvent(QKeyEvent *event)
{
    // A held key repeats as release and press pairs. Those releases are skipped, so Escape stays
    // held and KeyUp comes once, while KeyDown does repeat.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat())
        state_.escapeHeld = false;
    if (!state_.events || event->isAutoRepeat())
        return;
    std::int16_t code = virtualKey(event->key());
    state_.events->KeyUp(code, static_cast<std::int16_t>(keysOf(event->modifiers())));
}

// --- drag-and-drop -------------------------------------------------------------------

namespace {

// Like keysOf but without Alt, which dragOver has no meaning for.
int dropKeys(Qt::KeyboardModifiers m)
{
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0);
}

Qt::DropAction actionOf(int effect)
{
    switch (effect) {
    case kDropCopy:
        return Qt::CopyAction;
    case kDropMove:
        return Qt::MoveAction;
    case kDropLink:
        return Qt::LinkAction;
    default:
        return Qt::IgnoreAction;
    }
}

// The result is a mask that drop tests the chosen effect against: a source allowing copy and move
// gives 3, so a link (4) raises no drop event.
int effectsOf(Qt::DropActions actions)
{
    return ((actions & Qt::CopyAction) ? kDropCopy : 0) |
           ((actions & Qt::MoveAction) ? kDropMove : 0) |
           ((actions & Qt::LinkAction) ? kDropLink : 0);
}

} // namespace

void VktGLWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken so that the moves arrive; the effect is chosen by the first move.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void VktGLWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint p = event->position().toPoint();
    const int effect =
        dragOver(state_, event->mimeData(), dropKeys(event->modifiers()), p.x(), p.y());
    // The host has received OnVKTDragOver by now, even for data that is refused here.
    if (effect == kDropNone) {
        event->ignore();
        return;
    }
    // Replaces the action Qt proposed, so that the cursor shows the effect reported to the host.
    event->setDropAction(actionOf(effect));
    event->accept();
}

void VktGLWidget::dropEvent(QDropEvent *event)
{
    const QPoint p = event->position().toPoint();
    drop(state_, event->mimeData(), effectsOf(event->possibleActions()),
         dropKeys(event->modifiers()), p.x(), p.y());
    // Reported as not performed, so that the source neither moves nor deletes anything.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

} // namespace vkt
