// Picking and stock removal in the view control.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1200x24" bench/view2_bench
// BM_PickClick: 500,000 moves, a left click over them until OnSelect arrives, in the top
// and in a perspective view; the median of 100 clicks is the figure.
// BM_StockRemoval: 10,000 moves of 2 to 10 mm cut with a flat mill of radius 3 from a
// 100 x 100 block at Precision 0.1 (about a million nodes), from the first calculation
// step to OnFinished, the events pumped between elements as in the view.

#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktStock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <memory>
#include <random>

using namespace vkt;

namespace {

// Waits inside a nested event loop, so paints, timers and other queued Qt events are still
// delivered meanwhile; a plain sleep would hold them up.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records the callbacks for the benchmarks to read back. Nothing resets the fields, so a caller
// compares selects before and after a click, and a new calculation needs a new object for finished
// to start false.
struct Events : VktEvents
{
    int selects = 0;
    std::int32_t last = -1;
    bool finished = false;
    void OnSelect(std::int32_t id) override
    {
        ++selects;
        last = id;
    }
    void OnFinished() override { finished = true; }
};

// A raster of 500 rows of 1000 moves of 0.5 mm, 0.8 mm apart.
void fillRaster(VktControl &c)
{
    // For example, i = 1000 gives row 1, col 0: number 1001, from (0, 0.8) to (0.5, 0.8).
    for (int i = 0; i < 500000; ++i) {
        const int row = i / 1000, col = i % 1000;
        const double y = row * 0.8, x0 = col * 0.5;
        c.AddMove(0, i + 1, 0x00FF00, vktStyleSolid, x0, y, -1, x0 + 0.5, y, -1, 3000);
    }
}

struct PickView
{
    std::unique_ptr<VktControl> control;
    Events events;
    QWidget *window = nullptr;
    QOpenGLWidget *gl = nullptr;
};

// Outlives a single benchmark call, so repetitions of the same view reuse the loaded scene;
// gPickView holds the view it was built for.
std::unique_ptr<PickView> gPick;
std::int64_t gPickView = -1;

// sendEvent runs the handlers before it returns, so the caller can check for the selection right
// away. The release passes NoButton because no button is held any more.
void click(PickView &v, QPoint at)
{
    const QPointF global = v.gl->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(v.gl, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.gl, &release);
}

void BM_PickClick(benchmark::State &state)
{
    const std::int64_t view = state.range(0);
    if (gPickView != view) {
        gPick.reset();
        gPick = std::make_unique<PickView>();
        PickView &v = *gPick;
        v.control = std::make_unique<VktControl>();
        v.control->setEvents(&v.events);
        v.window = v.control->createWindow(nullptr);
        v.window->setFixedSize(1280, 1024);
        v.window->show();
        // Polls for at most 500 rounds of 10 ms, about 5 s, until the control reports its OpenGL
        // information.
        for (int i = 0; i < 500 && v.control->OpenGLInfo().empty(); ++i)
            wait(10);
        wait(50);
        v.gl = v.window->findChild<QOpenGLWidget *>();
        fillRaster(*v.control);
        v.control->SetView(static_cast<std::int32_t>(view));
        v.control->SetZoom(vktZoomAll);
        // Drawing the full scene ahead of the timed loop keeps that cost out of the click.
        v.control->Render();
        v.control->finishGL();
        gPickView = view;
    }
    PickView &v = *gPick;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> px(400, 880), py(300, 720);
    int hits = 0;
    for (auto _ : state) {
        const int before = v.events.selects;
        click(v, QPoint(px(random), py(random)));
        if (v.events.selects == before)
            state.SkipWithError("no OnSelect");
        // A selection with an id of zero or less counts as an answer but not as a hit.
        hits += v.events.last > 0;
    }
    state.counters["hit_ratio"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PickClick)
    ->ArgName("view")
    ->Arg(vktViewTop)
    ->Arg(vktViewPerspective)
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_StockRemoval(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        VktControl c;
        Events events;
        c.setEvents(&events);
        c.props().ShowModel = true;
        // The two segments meet at (0, 3): the first forms the flat end out to radius 3, the
        // second the side along a length of 20.
        c.DefineToolLinear(0, true, 0, 0, 0, 3, 0x0000FF);
        c.DefineToolLinear(0, true, 0, 3, 20, 3, 0x0000FF);
        c.setPrecision(0.1f);
        c.SetModelSize(0, 0, -10, 100, 100, 0);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> length(2, 10), turn(0, 2 * M_PI);
        double x = 50, y = 50;
        for (int i = 0; i < 10000; ++i) {
            const double l = length(random), a = turn(random);
            double nx = x + l * std::cos(a), ny = y + l * std::sin(a);
            // A step that would leave 5..95 is mirrored on that axis, which keeps its length: from
            // x = 92, +8 would give 100, so it goes to 84. With radius 3 the tool stays within the
            // block.
            if (nx < 5 || nx > 95)
                nx = x - l * std::cos(a);
            if (ny < 5 || ny > 95)
                ny = y - l * std::sin(a);
            c.AddMove(0, i + 1, 0x00FF00, vktStyleSolid, x, y, -2, nx, ny, -2, 6000);
            x = nx;
            y = ny;
        }
        state.ResumeTiming();
        int steps = 0;
        // The cap ends the loop even if OnFinished never arrives; that case is reported as an
        // error below.
        while (!events.finished && steps < 1000) {
            c.runCalculationStep();
            ++steps;
        }
        state.PauseTiming();
        if (!events.finished)
            state.SkipWithError("no OnFinished");
        state.counters["nodes"] = double(c.stock().nodes());
        state.counters["steps"] = steps;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StockRemoval)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the QApplication exists, and a global would otherwise
    // outlive it.
    gPick.reset();
    return 0;
}
