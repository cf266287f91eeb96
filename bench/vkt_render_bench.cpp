// Render cost of a large toolpath in the view control: 500,000 moves in 10 colours,
// every tenth move dotted, width 2, 1280 x 1024. Run under a display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1200x24" bench/vkt_render_bench
// Memory figures are counters: bytes of resident memory per move added before the first
// frame, and the draw arrays (the copy made for drawing) apart.

#include "ProcessMeasures.h"
#include "viewcontrol/engine/VktControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace vkt;

namespace {

constexpr int kMoves = 500000;
constexpr int kPerRow = 1000;
constexpr std::uint32_t kColors[10] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                                       0xFFFF00, 0x0080FF, 0x8000FF, 0x808080, 0x004080};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A raster pocket: rows of short cutting moves, every tenth move a dotted rapid, ten
// tools one after another.
void fill(VktControl &c)
{
    double x = 0;
    for (int i = 0; i < kMoves; ++i) {
        const int row = i / kPerRow;
        const int col = i % kPerRow;
        const double y = row * 0.8;
        const double x0 = (row % 2 == 0) ? col * 0.5 : (kPerRow - col) * 0.5;
        const double x1 = (row % 2 == 0) ? x0 + 0.5 : x0 - 0.5;
        const bool rapid = i % 10 == 9;
        c.AddMoveEx(0, i + 1, kColors[(row * 10) / (kMoves / kPerRow)],
                    rapid ? vktStyleDot : vktStyleSolid, 2.0f, x0, y, rapid ? 2.0 : -1.0, x1, y,
                    rapid ? 2.0 : -1.0, rapid ? 12000 : 3000);
        x = x1;
    }
    benchmark::DoNotOptimize(x);
}

struct View
{
    std::unique_ptr<VktControl> control;
    QWidget *window = nullptr;
    long long rssBeforeFill = 0;
    long long rssAfterFill = 0;
};

// The window is shown (and painted once, empty) before the moves are added, so that
// the first frame of the filled scene is the one measured.
View makeView(int antiAliasing, bool filled = true)
{
    View v;
    v.control = std::make_unique<VktControl>();
    v.control->props().SceneAntiAliasing = static_cast<std::int16_t>(antiAliasing);
    v.window = v.control->createWindow(nullptr);
    v.window->setFixedSize(1280, 1024);
    v.window->show();
    for (int i = 0; i < 500 && v.control->OpenGLInfo().empty(); ++i)
        wait(10);
    wait(50);
    v.rssBeforeFill = bench::residentBytes();
    if (filled)
        fill(*v.control);
    v.rssAfterFill = bench::residentBytes();
    return v;
}

void BM_FirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        View v = makeView(0);
        const long long rssBeforeFrame = bench::residentBytes();
        state.ResumeTiming();
        v.control->Render();
        v.control->finishGL();
        state.PauseTiming();
        state.counters["store_bytes_per_move"] = double(v.rssAfterFill - v.rssBeforeFill) / kMoves;
        state.counters["draw_array_bytes_per_move"] = double(v.control->drawCacheBytes()) / kMoves;
        state.counters["first_frame_rss_growth_per_move"] =
            double(bench::residentBytes() - rssBeforeFrame) / kMoves;
        v.control.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fixed cost of a frame: background, read-back of the picture, no moves.
void BM_RenderEmpty(benchmark::State &state)
{
    View v = makeView(0, false);
    v.control->Render();
    for (auto _ : state) {
        v.control->Render();
        v.control->finishGL();
    }
}
BENCHMARK(BM_RenderEmpty)->Iterations(20)->Unit(benchmark::kMillisecond);

// One view per anti-aliasing setting, kept over the repetitions; freed before the
// application object goes.
std::unique_ptr<View> gView;
int gBuiltFor = -1;

/// The kept view of that anti-aliasing setting, made and drawn once when another is kept.
void useView(int aa)
{
    if (gBuiltFor == aa)
        return;
    gView.reset();
    gView = std::make_unique<View>(makeView(aa));
    gView->control->Render(); // the first frame builds the draw arrays
    gView->control->finishGL();
    gBuiltFor = aa;
}

void BM_Render(benchmark::State &state)
{
    const int aa = static_cast<int>(state.range(0));
    useView(aa);
    for (auto _ : state) {
        gView->control->Render();
        gView->control->finishGL();
    }
    state.counters["RenderTime_ms"] = gView->control->RenderTime();
}
// One step of a host's program animation: one line recoloured, then a frame. The patch
// recompiles only the run of moves it touches.
void BM_RecolourStep(benchmark::State &state)
{
    useView(0);
    std::int32_t id = 1;
    for (auto _ : state) {
        gView->control->SetColorStyle(0, id, id, 0x00FFFF, vktStyleSolid);
        gView->control->Render();
        gView->control->finishGL();
        id += 7919;
        if (id > kMoves)
            id -= kMoves;
    }
}
BENCHMARK(BM_RecolourStep)->Iterations(20)->Unit(benchmark::kMillisecond);

// The host's selection highlight: the id-0 copy at the end of the layer removed, a new one
// added, a frame. Only the end of the draw arrays changes.
void BM_HighlightStep(benchmark::State &state)
{
    useView(0);
    double x = 0;
    for (auto _ : state) {
        gView->control->Remove(0, 0, 0);
        gView->control->AddMoveEx(0, 0, 0xFFFFFF, vktStyleSolid, 4.0f, x, 0, 0, x + 0.5, 0, 0,
                                  1000);
        gView->control->Render();
        gView->control->finishGL();
        x += 3.7;
    }
}
BENCHMARK(BM_HighlightStep)->Iterations(20)->Unit(benchmark::kMillisecond);

// The layer edit of that step alone, without the frame: the copy at the end of a layer of
// half a million moves removed and a new one added.
void BM_HighlightEdit(benchmark::State &state)
{
    useView(0);
    double x = 0;
    for (auto _ : state) {
        gView->control->Remove(0, 0, 0);
        gView->control->AddMoveEx(0, 0, 0xFFFFFF, vktStyleSolid, 4.0f, x, 0, 0, x + 0.5, 0, 0,
                                  1000);
        x += 3.7;
    }
}
BENCHMARK(BM_HighlightEdit)->Iterations(200)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Render)
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gView.reset();
    return 0;
}
