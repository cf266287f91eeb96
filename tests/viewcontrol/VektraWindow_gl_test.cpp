// The control's window in a host, through the registered library: the host embeds it,
// renders, receives the control's events and saves the frame; the window may go before
// the control and the host's widget before the window.

#include "VektraTestRegistry.h"

#include "vktcontract/VektraClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

using namespace vektra;
namespace fs = std::filesystem;

namespace {

// Runs a nested event loop until the single-shot timer quits it, so show and paint events are
// still delivered during the wait; a plain sleep would hold them back.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records what the control raises: renders as a count, selections as ids in order of arrival.
struct Handler : VektraEvents
{
    int renders = 0;
    std::vector<std::int32_t> selected;
    void OnRender() override { ++renders; }
    void OnSelect(std::int32_t id) override { selected.push_back(id); }
};

class Hosted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vektratest::registerControl());
        client = VektraClient::create();
        ASSERT_TRUE(client.isValid());
        ASSERT_EQ(client.advise(handler), com::S_OK);
        client.setBackColor(0x000000);
        client.setBackColor2(0x000000);
        host = std::make_unique<QWidget>();
        host->resize(kWidth, kHeight);
        window = client.createWindow(host.get());
        ASSERT_NE(window, nullptr);
        window->setGeometry(0, 0, kWidth, kHeight);
        host->show();
        // Allows about 3 s (300 waits of 10 ms) for the context, which appears only after the host
        // is shown; an empty OpenGLInfo means there is none yet.
        for (int i = 0; i < 300 && client.OpenGLInfo().empty(); ++i)
            wait(10);
        ASSERT_FALSE(client.OpenGLInfo().empty()) << "no GL context";
    }
    // The handler is disconnected first, then the control is released, and the host goes last.
    // Resetting a host that a test has already deleted does nothing.
    void TearDown() override
    {
        client.unadvise();
        client = VektraClient();
        host.reset();
    }

    // At this width a 24-bit row takes 903 bytes, which is not a multiple of 4, so the saved file
    // has to show row padding.
    static constexpr int kWidth = 301;
    static constexpr int kHeight = 200;
    Handler handler;
    VektraClient client;
    std::unique_ptr<QWidget> host;
    // Not owned here; tests that destroy the window or the host do not use this pointer
    // afterwards.
    QWidget *window = nullptr;
};

TEST_F(Hosted, RendersRaisesEventsAndSavesTheFrame)
{
    client.AddMove(0, 1, 0x0000FF, vktStyleSolid, -10, 0, 0, 10, 0, 0, 600);
    client.SetView(vktViewTop);
    client.SetZoom(vktZoomAll);
    // Showing the window may already have rendered, so only the growth of the count matters.
    const int before = handler.renders;
    client.Render();
    EXPECT_GT(handler.renders, before) << "OnRender reached the host through the connection point";
    EXPECT_NE(client.hWnd(), 0);

    const std::string file = (fs::path(testenv::folders().scratch) / "view.bmp").string();
    ASSERT_TRUE(client.SaveAsBitmap(file));
    // 301 pixels of 3 bytes pad to 904 bytes a row.
    EXPECT_EQ(fs::file_size(file), 54u + 904u * kHeight);
    EXPECT_FALSE(
        client.SaveAsBitmap((fs::path(testenv::folders().scratch) / "no" / "dir.bmp").string()));
}

TEST_F(Hosted, ClicksRaiseOnSelectThroughTheConnectionPoint)
{
    client.AddMove(0, 7, 0x0000FF, vktStyleSolid, -10, 0, 0, 10, 0, 0, 600);
    client.AddMove(0, 8, 0x00FF00, vktStyleSolid, -10, 5, 0, 10, 5, 0, 600);
    client.SetView(vktViewTop);
    client.SetZoom(vktZoomAll);
    client.Render();
    // sendEvent does no hit testing, so the mouse events must go straight to the child widget that
    // covers the middle.
    QWidget *view = window->childAt(kWidth / 2, kHeight / 2);
    ASSERT_NE(view, nullptr);
    // Returns the reported id only if the click raised exactly one event; both silence and a
    // double report give -1.
    auto click = [&](int y) {
        handler.selected.clear();
        const QPointF at(kWidth / 2, y);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(view, &e);
        }
        return handler.selected.size() == 1 ? handler.selected[0] : -1;
    };
    // Walking up the middle column meets empty space (0), the lower move (7), then the
    // upper one (8), each click reported once.
    std::vector<std::int32_t> seen;
    // Window y grows downwards, so counting down from 198 to 1 walks up the picture.
    for (int y = kHeight - 2; y > 0; --y) {
        const std::int32_t id = click(y);
        ASSERT_NE(id, -1) << y;
        // Neighbouring rows that hit the same thing collapse into one entry, so line thickness in
        // pixels does not matter.
        if (seen.empty() || seen.back() != id)
            seen.push_back(id);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 7, 0, 8, 0}));
}

TEST_F(Hosted, WindowCanGoBeforeTheControlAndComeBack)
{
    client.destroyWindow();
    EXPECT_EQ(client.hWnd(), 0);
    client.Render();
    client.SetView(vktViewTop);
    EXPECT_EQ(client.lastResult(), com::S_OK) << "members without a window do nothing";
    QWidget *again = client.createWindow(host.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(client.createWindow(host.get()), again) << "one window per control";
}

TEST_F(Hosted, HostWidgetMayGoFirst)
{
    // Deleting a widget deletes its children, so the control's window goes without destroyWindow,
    // and the later destroyWindow finds nothing to destroy.
    host.reset();
    client.Render();
    client.Refresh();
    EXPECT_EQ(client.hWnd(), 0);
    client.destroyWindow();
    // The path belongs to the control, not to its window, so moves are still stored and counted.
    client.AddMove(0, 1, 0, vktStyleSolid, 0, 0, 0, 1, 1, 1, 60);
    EXPECT_EQ(client.GetCount(0), 1);
}

} // namespace
