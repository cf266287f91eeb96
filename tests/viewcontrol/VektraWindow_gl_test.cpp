// The control's window in a host, through the registered library: the host embeds it,
// renders, receives the control's events and saves the frame; the window may go before
// the control and the host's widget before the window.

#include "VektraTestRegistry.h"

#include "vktcontract/VektraClient.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

using namespace vektra;
namespace fs = std::filesystem;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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
        for (int i = 0; i < 300 && client.OpenGLInfo().empty(); ++i)
            wait(10);
        ASSERT_FALSE(client.OpenGLInfo().empty()) << "no GL context";
    }
    void TearDown() override
    {
        client.unadvise();
        client = VektraClient();
        host.reset();
    }

    static constexpr int kWidth = 301;
    static constexpr int kHeight = 200;
    Handler handler;
    VektraClient client;
    std::unique_ptr<QWidget> host;
    QWidget *window = nullptr;
};

TEST_F(Hosted, RendersRaisesEventsAndSavesTheFrame)
{
    client.AddMove(0, 1, 0x0000FF, vktStyleSolid, -10, 0, 0, 10, 0, 0, 600);
    client.SetView(vktViewTop);
    client.SetZoom(vktZoomAll);
    const int before = handler.renders;
    client.Render();
    EXPECT_GT(handler.renders, before) << "OnRender reached the host through the connection point";
    EXPECT_NE(client.hWnd(), 0);

    const std::string file = (fs::path(testenv::folders().scratch) / "view.bmp").string();
    ASSERT_TRUE(client.SaveAsBitmap(file));
    // 301 pixels of 3 bytes pad to 904 bytes a row.
    EXPECT_EQ(fs::file_size(file), 54u + 904u * kHeight);
    EXPECT_FALSE(client.SaveAsBitmap((fs::path(testenv::folders().scratch) / "no" / "dir.bmp").string()));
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
    host.reset();
    client.Render();
    client.Refresh();
    EXPECT_EQ(client.hWnd(), 0);
    client.destroyWindow();
    client.AddMove(0, 1, 0, vktStyleSolid, 0, 0, 0, 1, 1, 1, 60);
    EXPECT_EQ(client.GetCount(0), 1);
}

} // namespace
