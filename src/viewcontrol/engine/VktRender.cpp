/*
 * Draws one frame of the view with fixed-function OpenGL and keeps a copy of its pixels in system
 * memory. A normal pass moves the animation clock, lets the stock calculation take a step, then
 * paints background, axes, stock, moves, tool, bounds and pointer in that order, reads the picture
 * back and raises the events. The order matters because several steps clear the depth buffer, so
 * that what follows lies over what is already there. The saved pixels are the backdrop of the
 * dynamic overlay, which can then be redrawn without a full frame. All shared data lives in
 * VktControlState; helpers that set colours behind the pens' back tell the pens to forget theirs.
 */
#include "VktRender.h"

#include "VktBitmap.h"
#include "VktCalc.h"
#include "VktColor.h"
#include "VktControlState.h"
#include "VktGLWidget.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace vkt {

namespace {

// Chooses between the plain Show flags and their Interactive twins; every non-zero drag mode
// counts alike.
bool dragging(const VktControlState &s)
{
    return s.dragMode != 0;
}

// Leaves the matrix mode at modelview with the camera loaded, which the drawing after it relies
// on. It only copies the camera's matrices, so they have to be up to date before the call.
void loadCamera(VktControlState &s)
{
    const VktCamera &c = s.camera;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(c.projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The light is set while the modelview is the identity, so it stays with the camera.
    const GLfloat position[4] = {s.props.LightPositionX, s.props.LightPositionZ,
                                 -s.props.LightPositionY, 0.0f};
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glEnable(GL_LIGHT0);
    // The fourth component is 0, so this is a direction and not a place. The properties are in NC
    // axes: Z goes into scene y, and Y goes negated into scene z, so (1, 2, 3) becomes (1, 3, -2).
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLoadMatrixd(c.modelview.m);
}

VktCamera::Frame cameraFrame(const VktControlState &s, const Box &sceneBox)
{
    VktCamera::Frame f;
    if (s.gl) {
        f.width = s.gl->pixelWidth();
        f.height = s.gl->pixelHeight();
    }
    f.sceneBox = sceneBox;
    f.modelBox = s.modelBox;
    f.fov = s.props.Fov;
    return f;
}

void color3(std::uint32_t c)
{
    glColor3f(colorRed(c), colorGreen(c), colorBlue(c));
}

void drawBackground(VktControlState &s)
{
    const std::uint32_t bottom = TranslateColor(s.props.BackColor);
    const std::uint32_t top = TranslateColor(s.props.BackColor2);
    // One colour needs no gradient: a plain clear fills the view and resets the depth in a single
    // call.
    if (bottom == top) {
        glClearColor(colorRed(bottom), colorGreen(bottom), colorBlue(bottom), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The colour buffer is not cleared here, because the quad below covers the whole unit square
    // of the projection and so every pixel.
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The colour is interpolated from bottom to top only with smooth shading. Flat shading is put
    // back afterwards for the rest of the frame.
    glShadeModel(GL_SMOOTH);
    glBegin(GL_QUADS);
    color3(bottom);
    glVertex2d(0, 0);
    glVertex2d(1, 0);
    color3(top);
    glVertex2d(1, 1);
    glVertex2d(0, 1);
    glEnd();
    glShadeModel(GL_FLAT);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // The quad lies in the middle of the depth range. Without a second clear, its depth could hide
    // scene parts farther away than that.
    glClear(GL_DEPTH_BUFFER_BIT);
    // The colours above went to GL directly, so the colour the pens remember no longer matches and
    // must be sent again at their next use.
    s.pens.forgetColor();
}

// Lengthens the range at both ends by a fraction of its extent and stretches it to include 0, so
// the axis passes through the origin. With lower 10, upper 30 and extension 0.1 the extent is 20:
// from is min(8, 0) = 0 and to is max(32, 0) = 32.
void axisRange(double lower, double upper, float extension, double &from, double &to)
{
    const double extent = upper - lower;
    from = std::min(lower - extension * extent, 0.0);
    to = std::max(upper + extension * extent, 0.0);
}

void drawAxes(VktControlState &s, const Box &box)
{
    glClear(GL_DEPTH_BUFFER_BIT);
    for (int axis = 0; axis < 3; ++axis) {
        const AxisLine &a = s.axes[axis];
        // OpenGL rejects a line width of zero or less with an error and keeps the old one, so such
        // widths fall back to 1.
        glLineWidth(a.width > 0 ? a.width : 1.0f);
        glEnable(GL_LINE_STIPPLE);
        ApplyLineStyle(a.style);
        color3(a.color);
        double from = 0, to = 0;
        glBegin(GL_LINES);
        if (axis == vktAxisX) {
            axisRange(box.min.x, box.max.x, a.extension, from, to);
            glVertex3d(from, 0, 0);
            glVertex3d(to, 0, 0);
        } else if (axis == vktAxisY) {
            // Negating also swaps the ends: a box from z = -30 to z = 10 spans NC Y from -10 to
            // 30. The vertices below negate once more to get back to scene z.
            axisRange(-box.max.z, -box.min.z, a.extension, from, to); // NC Y = -scene z
            glVertex3d(0, 0, -from);
            glVertex3d(0, 0, -to);
        } else {
            axisRange(box.min.y, box.max.y, a.extension, from, to); // NC Z = scene y
            glVertex3d(0, from, 0);
            glVertex3d(0, to, 0);
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    // The axis styles were applied past the pens. The style is restored to the one they hold,
    // while the colour is merely forgotten and set again when needed.
    ApplyLineStyle(s.pens.style());
    s.pens.forgetColor();
}

void drawMiniAxis(VktControlState &s)
{
    // Lets the small axis cross lie over the long axes drawn before it.
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    double scale = s.props.MiniAxisScale;
    // Written as a negated comparison so that a scale that is not a number also ends up at 0.01.
    if (!(scale >= 0.01))
        scale = 0.01;
    // A larger scale shows fewer units and so makes the cross look bigger: scale 1 gives 100
    // units, scale 2 gives 50. The ranges start at -10, which keeps the origin of the cross near
    // the lower-left corner, and the aspect stretches the longer side only.
    const double w = std::min(std::trunc(100.0 / scale), 1e6);
    const double aspect = s.camera.aspect;
    if (aspect >= 1)
        glOrtho(-10, w * aspect, -10, w, -10, 10);
    else
        glOrtho(-10, w, -10, w / aspect, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(s.camera.viewMatrix.m);
    glLineWidth(1.0f);
    // Tips and labels are in scene axes: the second line is NC Y and points along negative z, the
    // third is NC Z and points along y. Each label sits at one and a half times the length of its
    // line, 7.5 against 5.
    const struct
    {
        float r, g, b;
        double tip[3];
        double label[3];
    } lines[3] = {
        {1, 0, 0, {5, 0, 0}, {7.5, 0, 0}},
        {0, 0.5f, 0, {0, 0, -5}, {0, 0, -7.5}},
        {0, 0, 1, {0, 5, 0}, {0, 7.5, 0}},
    };
    for (int i = 0; i < 3; ++i) {
        glColor3f(lines[i].r, lines[i].g, lines[i].b);
        glBegin(GL_LINES);
        glVertex3d(0, 0, 0);
        glVertex3dv(lines[i].tip);
        glEnd();
        glPushMatrix();
        glTranslated(lines[i].label[0], lines[i].label[1], lines[i].label[2]);
        s.glyphs.draw(s.axisLabels[i]);
        glPopMatrix();
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    s.pens.forgetColor();
}

void drawBounds(VktControlState &s, const Box &b)
{
    color3(TranslateColor(s.props.BoundsColor));
    s.pens.forgetColor();
    const double x0 = b.min.x, x1 = b.max.x, y0 = b.min.y, y1 = b.max.y, z0 = b.min.z, z1 = b.max.z;
    // Each face is a closed loop of four corners. Neighbouring faces share their edges, so every
    // edge of the box is drawn twice.
    const double faces[6][4][3] = {
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
        {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
        {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},
    };
    for (const auto &face : faces) {
        glBegin(GL_LINE_LOOP);
        for (const auto &v : face)
            glVertex3dv(v);
        glEnd();
    }
}

void drawPointer(VktControlState &s)
{
    const std::int16_t n = s.props.PointerImage;
    const std::vector<std::uint8_t> *dib = nullptr;
    // Numbers from 1 up choose a built-in picture and 0 the loaded one. A negative number, or 0
    // with nothing loaded, draws no pointer.
    if (n >= 1)
        dib = &builtInPointer(n);
    else if (n == 0 && !s.loadedPointer.empty())
        dib = &s.loadedPointer;
    if (!dib || dib->empty())
        return;
    PointerPixels pixels;
    if (!decodePointer(*dib, pixels))
        return;
    glPushMatrix();
    glTranslated(s.pointer.x, s.pointer.y, s.pointer.z);
    // The raster position goes through the camera like a vertex. When it falls outside the view it
    // becomes invalid, and the picture is then not drawn at all, not even in part.
    glRasterPos3d(0, 0, 0);
    glEnable(GL_ALPHA_TEST);
    // Only pixels with alpha 0 pass, so in the decoded picture any alpha above 0 means
    // see-through.
    glAlphaFunc(GL_LEQUAL, 0.0f);
    // An empty bitmap draws nothing but moves the raster position in window pixels, here by half
    // the picture to centre it: a width of 33 moves it 16 to the left. Unlike a new raster
    // position, this shift cannot become invalid at the window edge.
    glBitmap(0, 0, 0, 0, static_cast<GLfloat>(-(pixels.width / 2)),
             static_cast<GLfloat>(-(pixels.height / 2)), nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(pixels.width, pixels.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.bgra.data());
    glDisable(GL_ALPHA_TEST);
    glPopMatrix();
}

// Turns tightly packed red-green-blue-alpha rows into blue-green-red rows padded to 4
// bytes, in place: every byte is read before anything is written at or beyond it. The pad
// bytes and the rest of the buffer end up zero, as in a buffer the rows were read into.
void packBgrRowsInPlace(std::vector<std::uint8_t> &buffer, int w, int h)
{
    const std::size_t width = static_cast<std::size_t>(w);
    // Rounds the row length up to a multiple of 4: 5 pixels take 15 bytes and get 16. For a width
    // of 1 or more this is never above width * 4, which is why writing cannot overtake reading.
    const std::size_t stride = (width * 3 + 3) & ~std::size_t(3);
    std::uint8_t *data = buffer.data();
    for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
        const std::uint8_t *src = data + y * width * 4;
        std::uint8_t *dst = data + y * stride;
        for (std::size_t x = 0; x < width; ++x, src += 4, dst += 3) {
            // All three are read before the first write, since at the start of the first row
            // source and target are the same byte.
            const std::uint8_t r = src[0];
            const std::uint8_t g = src[1];
            const std::uint8_t b = src[2];
            dst[0] = b;
            dst[1] = g;
            dst[2] = r;
        }
        std::fill(dst, data + (y + 1) * stride, std::uint8_t(0));
    }
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(stride * h), buffer.end(),
              std::uint8_t(0));
}

// Copies the finished picture into the frame buffer: rows bottom first, blue-green-red,
// padded to 4 bytes. A multisampled view is resolved into a plain target first. The
// pixels are read in the target's own layout (red-green-blue-alpha bytes, which fill the
// buffer exactly), which Mesa copies straight; asking for blue-green-red would have it
// convert pixel by pixel, slower than the repacking here.
void readBackFrame(VktControlState &s)
{
    const int w = s.gl->pixelWidth();
    const int h = s.gl->pixelHeight();
    s.frameWidth = w;
    s.frameHeight = h;
    // Sized for four bytes per pixel, as the read needs them. The repacked rows take less, and the
    // rest stays unused.
    const std::size_t need = static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4;
    if (s.frameBuffer.size() != need)
        s.frameBuffer.assign(need, 0);
    // An empty view ends here with an empty buffer and recorded sizes that drawSavedFrame refuses.
    if (w <= 0 || h <= 0)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    QOpenGLContext *ctx = QOpenGLContext::currentContext();
    // Stays null without multisampling or a current context, and when no target is returned; the
    // pixels are then read directly.
    QOpenGLFramebufferObject *resolved =
        (ctx && s.gl->samples > 1) ? s.gl->resolveTarget(w, h) : nullptr;
    if (resolved) {
        QOpenGLExtraFunctions *f = ctx->extraFunctions();
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, s.gl->frameBufferObject());
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved->handle());
        // OpenGL does not allow reading pixels from a multisampled framebuffer, so the blit first
        // merges the samples into the plain one. Source and target have the same size, as such a
        // blit requires.
        f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved->handle());
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, s.frameBuffer.data());
        // Binds the view's framebuffer for reading and drawing again, otherwise later drawing
        // would go into the resolve target.
        f->glBindFramebuffer(GL_FRAMEBUFFER, s.gl->frameBufferObject());
    } else {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, s.frameBuffer.data());
    }
    packBgrRowsInPlace(s.frameBuffer, w, h);
    s.frameRendered = true;
}

// Puts the saved frame back with its lower-left corner at the window's lower-left.
void drawSavedFrame(VktControlState &s)
{
    // A frame of another size is not stretched or cut. After a resize nothing is put back until
    // renderScene has saved a new one.
    if (!s.frameRendered || s.frameWidth != s.gl->pixelWidth() ||
        s.frameHeight != s.gl->pixelHeight() || s.frameWidth <= 0 || s.frameHeight <= 0)
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // With both matrices at identity this is the corner of the clip volume, which still counts as
    // inside, so the position stays valid.
    glRasterPos2d(-1, -1);
    // With the depth test off, no depth is written either, so the picture cannot hide the dynamic
    // layer drawn over it.
    glDisable(GL_DEPTH_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(s.frameWidth, s.frameHeight, GL_BGR, GL_UNSIGNED_BYTE, s.frameBuffer.data());
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Asks for a repaint only outside a paint and only while frameFresh is not set, so several frames
// in a row ask just once until that flag is cleared.
void present(VktControlState &s)
{
    if (s.gl && !s.gl->isPainting() && !s.gl->frameFresh) {
        s.gl->frameFresh = true;
        s.gl->update();
    }
}

void advanceClock(VktControlState &s)
{
    if (!s.props.Animation || !(s.animationTime < s.totalDuration))
        return;
    const std::uint32_t now = s.now();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms. The first tick after a start counts as 0, so time spent stopped does not make
    // the animation jump.
    const double dt = s.clockRunning ? static_cast<std::uint32_t>(now - s.lastTick) * 0.001 : 0.0;
    s.animationTime += dt * s.props.AnimationSpeed;
    // Also catches a negative speed, which runs the animation back to 0 and no further.
    s.animationTime = std::clamp(s.animationTime, 0.0, s.totalDuration);
    if (!s.mouseButtonDown && s.events) {
        double x = 0, y = 0, z = 0;
        toNc(s.tools.position, x, y, z);
        s.events->ToolPosition(x, y, z);
    }
    s.clockRunning = true;
    // Read afresh and not taken from now, so the time spent in the event handler does not count as
    // animation time.
    s.lastTick = s.now();
}

void afterFrame(VktControlState &s)
{
    // At the end the 100 percent event is raised while Animation is still set; only then are the
    // flag and the clock switched off.
    if (s.props.Animation && s.animationTime >= s.totalDuration) {
        if (s.events)
            s.events->OnAnimation(100.0f);
        s.props.Animation = false;
        s.clockRunning = false;
        if (!s.mouseButtonDown && s.events) {
            double x = 0, y = 0, z = 0;
            toNc(s.tools.position, x, y, z);
            s.events->ToolPosition(x, y, z);
        }
    } else if (s.props.Animation && s.props.AnimationSpeed != 0 &&
               s.animationTime < s.totalDuration) {
        if (s.events)
            s.events->OnAnimation(static_cast<float>(s.animationTime / s.totalDuration * 100.0));
        // A one-step timer drive: each frame of a running animation asks for the next one in 10
        // ms.
        s.redrawTimer.start(10);
    } else if ((s.props.ShowModel || s.props.ShowModelInteractive) &&
               s.calcTime < std::min(s.animationTime, s.totalDuration)) {
        // Only while there is something left to cut: a paused animation or a finished
        // model leaves the timer off.
        s.redrawTimer.start(10);
    }
}

void raiseMouseMove(VktControlState &s)
{
    if (!s.events || !s.gl)
        return;
    const int x = s.lastMouseX;
    const int y = s.lastMouseY;
    // The outermost pixels count as outside, as does a position of 0.
    if (!(x > 0 && x < s.gl->width() && y > 0 && y < s.gl->height()))
        return;
    // The mouse position is in logical pixels while the camera works in device pixels: at a ratio
    // of 1.5, x = 200 becomes 300.
    const double ratio = s.gl->devicePixelRatioF();
    const Vec3 p = s.camera.unprojectPoint(x * ratio, y * ratio);
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    const Qt::KeyboardModifiers k = QGuiApplication::keyboardModifiers();
    // Bit values are 1 for left, 2 for right and 4 for middle, so left and middle together give 5.
    // The keys below use the same scheme for shift, control and alt.
    const std::int16_t buttons =
        static_cast<std::int16_t>(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                                  ((b & Qt::MiddleButton) ? 4 : 0));
    const std::int16_t shift = static_cast<std::int16_t>(((k & Qt::ShiftModifier) ? 1 : 0) |
                                                         ((k & Qt::ControlModifier) ? 2 : 0) |
                                                         ((k & Qt::AltModifier) ? 4 : 0));
    s.events->OnVKTMouseMove(buttons, shift, p.x, -p.z);
}

} // namespace

Box axesBox(const VktControlState &s)
{
    return s.modelBox.isAllZero() ? s.scene.computeSceneBox() : s.modelBox;
}

void resetAnimation(VktControlState &s)
{
    // Read from the layers first, because the time is then set to it and the whole path shows.
    s.totalDuration = s.scene.totalDuration();
    s.props.Animation = false;
    s.clockRunning = false;
    s.animationTime = s.totalDuration;
    s.tools.setCurrentTool(0);
}

void renderScene(VktControlState &s, bool pick, bool random, int x, int y)
{
    if (!s.props.Enabled)
        return;
    if (pick) {
        // Used here only to test that a context can be had.
        if (!s.gl || !s.gl->beginGL())
            return;
        s.gl->endGL();
        const std::int32_t id = pickElement(s, x, y);
        if (s.events)
            s.events->OnSelect(id);
        return;
    }

    if (s.busy)
        return;
    s.busy = true;
    const Box sceneBox = s.scene.computeSceneBox();
    s.busy = false;
    // Comes before the calculation step, so that the step works with the time this frame shows.
    advanceClock(s);
    const bool showModel = dragging(s) ? s.props.ShowModelInteractive : s.props.ShowModel;
    if (showModel) {
        // Inside a paint the message loop must not run; the step then cuts without it.
        std::function<void()> pump;
        const bool painting = s.gl && s.gl->isPainting();
        if (painting)
            std::swap(pump, s.pump);
        // The step may run the message loop, in which the control can be destroyed. The weak
        // pointer reveals that, and then nothing in s may be touched, not even to put the pump
        // back.
        const std::weak_ptr<char> alive = s.life;
        runCalculationStep(s);
        if (alive.expired())
            return;
        if (painting)
            std::swap(pump, s.pump);
    }

    // Taken after the calculation step, so renderTime covers drawing and reading back but not
    // cutting.
    const std::uint32_t start = s.now();
    if (!s.gl || !s.gl->beginGL())
        return;
    s.camera.updateProjection(cameraFrame(s, sceneBox));
    const int w = s.gl->pixelWidth();
    const int h = s.gl->pixelHeight();
    glViewport(0, 0, std::max(w, 0), std::max(h, 0));

    // The copy logic operation rules out blending; Mesa treats a copy operation as none
    // and would blend, so blending is switched off with it.
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_COPY);
    glDisable(GL_BLEND);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    drawBackground(s);

    const Box box = axesBox(s);
    s.camera.updateModelView();
    // The overlay later loads the same matrices without updating them, which keeps it aligned with
    // the saved frame.
    loadCamera(s);

    if (dragging(s) ? s.props.ShowAxisInteractive : s.props.ShowAxis)
        drawAxes(s, box);
    if (s.props.ShowMiniAxis)
        drawMiniAxis(s);

    if (showModel)
        s.stock.draw();

    glLineWidth(1.0f);
    if (dragging(s) ? s.props.ShowMovesInteractive : s.props.ShowMoves) {
        // The time left for the layers still to come. They play one after another: at time 12, if
        // the first layer's draw returns 10, the second is drawn up to 2.
        double t = s.animationTime;
        DrawPass pass;
        pass.outColor = TranslateColor(s.props.AnimationOutColor);
        pass.outStyle = s.props.AnimationOutStyle;
        pass.random = random;
        pass.randomSeed = s.now() ^ 0x9E3779B9u;
        pass.toolPosition = &s.tools.position;
        pass.font = &s.glyphs;
        pass.pens = &s.pens;
        for (int layer = 0; layer <= 2; ++layer) {
            VktLayer &l = s.scene.layer(layer);
            // The cache must follow the layer's changes before it draws from it.
            s.caches[layerSlot(layer)].sync(l);
            pass.t0 = 0;
            pass.t1 = t;
            // Gives each layer a seed of its own.
            pass.randomSeed += 7919u;
            t -= s.caches[layerSlot(layer)].draw(l, pass);
        }
    }

    // While the calculation lags behind the animation the tool is left out, as it would stand
    // ahead of the cut material. A calculation time of 0 does not hold it back.
    if (s.props.ShowTool && (s.calcTime == 0 || s.calcTime == s.animationTime))
        s.tools.draw();

    // Bounds and pointer go over everything drawn so far, whatever their depth.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (dragging(s) ? s.props.ShowBoundsInteractive : s.props.ShowBounds)
        drawBounds(s, box);
    if (s.props.ShowPointer)
        drawPointer(s);
    // Done while the context is still current and before the overlay, so the saved picture never
    // contains the dynamic layer.
    readBackFrame(s);
    s.camera.canvas(s.canvas[0], s.canvas[1], s.canvas[2], s.canvas[3]);
    glFlush();
    s.gl->endGL();
    present(s);

    s.renderTime = static_cast<std::int32_t>(s.now() - start);
    if (s.events)
        s.events->OnRender();
    afterFrame(s);
    // Comes after the readback it builds on.
    drawDynamicOverlay(s);
    raiseMouseMove(s);
}

void drawDynamicOverlay(VktControlState &s)
{
    if (!s.props.Locked || !s.gl || !s.gl->beginGL())
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawSavedFrame(s);
    loadCamera(s);
    glLineWidth(1.0f);
    VktLayer &dynamic = s.scene.layer(vktLayerDynamic);
    VktLayerCache &cache = s.caches[layerSlot(vktLayerDynamic)];
    cache.sync(dynamic);
    DrawPass pass;
    pass.t0 = 0;
    // A fixed end time instead of the animation time, so the dynamic layer looks the same wherever
    // the animation stands.
    pass.t1 = 1000000.0;
    pass.outColor = TranslateColor(s.props.AnimationOutColor);
    pass.outStyle = s.props.AnimationOutStyle;
    pass.toolPosition = &s.tools.position;
    pass.font = &s.glyphs;
    pass.pens = &s.pens;
    cache.draw(dynamic, pass);
    glFlush();
    s.gl->endGL();
    present(s);
}

} // namespace vkt
