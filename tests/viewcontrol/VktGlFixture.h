/*
 * Shows a real control in a window, records the events it raises and reads its saved frame pixel
 * by pixel. A test adds elements in NC coordinates and renders; the probes then send NC points
 * through the control's camera to find the pixels to compare. They look at the saved frame and not
 * at the screen, so they show the state of the last frame. The mouse helpers send their events
 * straight to the GL widget, and the answers arrive in the recorder.
 */
#pragma once

// A shown view of 200 x 150 pixels on a black background with pixel probes.
#include "viewcontrol/engine/VktCamera.h"
#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktScene.h"
#include "viewcontrol/engine/VktTools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "SealedEnvironment.h"

#include <fstream>
#include <iterator>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vkttest {

using namespace vkt;

constexpr int kWidth = 200;
constexpr int kHeight = 150;
// Colours are 0x00BBGGRR, with red in the lowest byte.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// Collects the events in the order they arrive. The lists keep growing, so a test that wants the
// answer to one step clears the list first.
struct Recorder : VktEvents
{
    int finished = 0;
    std::vector<float> calculation;
    void OnFinished() override { ++finished; }
    struct Drag
    {
        int effect;
        double x, y;
    };
    std::vector<Drag> dragOvers;
    std::vector<std::string> drops;
    void OnVKTDragOver(std::int16_t keyState, double x, double y) override
    {
        // The value that arrives as keyState is the one the tests compare as the drop effect.
        dragOvers.push_back({keyState, x, y});
    }
    void OnVKTDragDrop(const std::string &text, double, double y) override
    {
        drops.push_back(text);
        dropY = y;
    }
    double dropY = 0;
    void OnCalculation(float percent) override { calculation.push_back(percent); }
    std::vector<std::int32_t> selected;
    int renders = 0;
    std::vector<float> animation;
    std::vector<Vec3> toolPositions; // NC
    std::vector<std::string> traces;
    std::vector<std::int32_t> modes;
    void OnMode(std::int32_t mode) override { modes.push_back(mode); }
    void OnSelect(std::int32_t id) override { selected.push_back(id); }
    void OnRender() override { ++renders; }
    void OnAnimation(float percent) override { animation.push_back(percent); }
    void ToolPosition(double x, double y, double z) override { toolPositions.push_back({x, y, z}); }
    void OnDebugTrace(const std::string &text) override { traces.push_back(text); }
};

// The largest difference among the three colour channels, from 0 for equal colours to 255.
// 0x204080 against 0x204000 gives 128, as just red differs. Bits above the lower 24 do not count.
inline std::uint32_t channelDistance(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Signed values, because the difference can be negative and would wrap around if it were
        // unsigned.
        const int ca = int((a >> shift) & 0xFF);
        const int cb = int((b >> shift) & 0xFF);
        d = std::max<std::uint32_t>(d, static_cast<std::uint32_t>(std::abs(ca - cb)));
    }
    return d;
}

inline void wait(int ms)
{
    // Runs an event loop instead of sleeping, so that painting, resizing and timers go on during
    // the wait.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class GlView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = std::make_unique<VktControl>();
        VktProperties &p = control->props();
        // Two equal background colours give a plain ground. With both kinds of axes off as well, a
        // pixel that is not black comes from what the test adds.
        p.BackColor = kBlack;
        p.BackColor2 = kBlack;
        p.ShowMiniAxis = false;
        p.ShowAxis = false;
        control->setEvents(&events);
        window = control->createWindow(nullptr);
        window->setFixedSize(kWidth, kHeight);
        window->show();
        // The GL context comes up while events are handled, so this asks again every 10 ms, for
        // about two seconds at most.
        for (int i = 0; i < 200 && control->OpenGLInfo().empty(); ++i)
            wait(10);
        ASSERT_FALSE(control->OpenGLInfo().empty()) << "no GL context";
        wait(20);
    }
    void TearDown() override
    {
        // Detached first, so that nothing raised while the control goes down reaches the recorder.
        control->setEvents(nullptr);
        control.reset();
    }

    /// Colour 0x00BBGGRR of frame pixel (x, y), y from the bottom.
    std::uint32_t pixel(int x, int y) const
    {
        const int w = control->frameWidth();
        // Rows are filled up to a multiple of four bytes: 61 pixels take 183 bytes and a stride of
        // 184.
        const int stride = (3 * w + 3) / 4 * 4;
        const auto &fb = control->frameBuffer();
        // For a negative x or y this index is meaningless, but it is not used before the range
        // check below has passed.
        const std::size_t at = static_cast<std::size_t>(y) * stride + 3 * x;
        if (x < 0 || y < 0 || x >= w || y >= control->frameHeight() || at + 2 >= fb.size())
            return 0xFFFFFFFFu;
        // The bytes lie in the order blue, green, red, so the third one goes into the lowest byte
        // of the result.
        return std::uint32_t(fb[at + 2]) | (std::uint32_t(fb[at + 1]) << 8) |
               (std::uint32_t(fb[at]) << 16);
    }

    /// True when a pixel of `color` lies within `radius` pixels of NC point (x, y, z).
    bool colorNear(double x, double y, double z, std::uint32_t color, int radius = 2,
                   std::uint32_t tolerance = 0) const
    {
        double wx = 0, wy = 0, wz = 0;
        if (!control->camera().project(fromNc(x, y, z), wx, wy, wz))
            return false;
        const int cx = static_cast<int>(std::floor(wx));
        const int cy = static_cast<int>(std::floor(wy));
        // Searches a square of 2 x radius + 1 pixels a side, 25 pixels for the default radius of
        // 2. One match is enough, which makes up for rounding in the projection and in drawing the
        // line.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (channelDistance(pixel(cx + dx, cy + dy), color) <= tolerance)
                    return true;
        return false;
    }

    /// Client pixel (y from the top) of an NC point in the last frame.
    QPoint clientPoint(double x, double y, double z) const
    {
        double wx = 0, wy = 0, wz = 0;
        control->camera().project(fromNc(x, y, z), wx, wy, wz);
        // Turns the y axis over using the fixed height, so frame row 0 becomes client row 149.
        // This holds while the window keeps its 150 pixels.
        return QPoint(static_cast<int>(std::floor(wx)),
                      kHeight - 1 - static_cast<int>(std::floor(wy)));
    }

    // Looked up on each call, because some settings replace the GL widget and a kept pointer would
    // go stale.
    QOpenGLWidget *view() const { return window->findChild<QOpenGLWidget *>(); }

    void mouse(QEvent::Type type, QPoint at)
    {
        // In a release event the button itself is named but no longer counts among the pressed
        // ones, as in Qt's own events.
        QMouseEvent event(type, QPointF(at), view()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &event);
    }

    /// A left click whose pick point (the pointer plus one pixel) is the NC point.
    std::int32_t clickAt(double x, double y, double z)
    {
        // Takes off the one pixel that the control adds, so that the pick lands on the point asked
        // for. The result is -1 when no selection was reported at all, 0 when the pick hit
        // nothing.
        const QPoint p = clientPoint(x, y, z) - QPoint(1, 1);
        events.selected.clear();
        mouse(QEvent::MouseButtonPress, p);
        mouse(QEvent::MouseButtonRelease, p);
        return events.selected.empty() ? -1 : events.selected.back();
    }

    void topView()
    {
        // The direction is set before the zoom, so that the fit is made for the top view.
        control->SetView(vktViewTop);
        control->SetZoom(vktZoomAll);
        control->Render();
    }

    int countColor(std::uint32_t color) const
    {
        int n = 0;
        for (int y = 0; y < control->frameHeight(); ++y)
            for (int x = 0; x < control->frameWidth(); ++x)
                n += pixel(x, y) == color;
        return n;
    }

    std::unique_ptr<VktControl> control;
    Recorder events;
    // Not owned here. A test that destroys the window has to store the new one before it uses
    // view() again.
    QWidget *window = nullptr;
};

} // namespace vkttest
