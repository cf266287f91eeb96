// AddMoveEx through Invoke by member number, as the document window's backplot calls it
// once per element: 500,000 calls into one control, so the scene grows as it does for a
// large program. The figure to watch is the time per call (target: under 1 us).

#include "VektraCtrl.h"

#include "vktcontract/VektraContract.h"
#include "vktcontract/VektraInterface.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace {

void addMoveExByDispid(benchmark::State &state)
{
    auto ctrl = com::makeObject<vektra::VektraCtrl>();
    com::ComPtr<com::IDispatch> dispatch(ctrl.get());
    com::Variant args[] = {std::int32_t{0},
                           std::int32_t{1},
                           com::Variant::color(0x0000FF),
                           std::int32_t{vektra::vktStyleSolid},
                           1.0f,
                           0.0,
                           0.0,
                           0.0,
                           1.0,
                           1.0,
                           0.0,
                           std::int32_t{600}};
    std::int32_t line = 0;
    double x = 0;
    for (auto _ : state) {
        // A new line number and end point per call, as a program's moves have.
        args[1] = com::Variant(++line);
        args[8] = com::Variant(x += 0.5);
        benchmark::DoNotOptimize(
            dispatch->Invoke(vektra::dispid::AddMoveEx, com::InvokeMethod, args, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves"] = static_cast<double>(ctrl->engine().GetCount(0));
}
BENCHMARK(addMoveExByDispid)->Iterations(500000)->Unit(benchmark::kNanosecond);

// The dispatch alone (the empty defaults of the typed interface), to tell the component
// layer's share from the engine's.
void dispatchOnly(benchmark::State &state)
{
    vektra::VektraInterface target;
    const com::Variant args[] = {std::int32_t{0},
                                 std::int32_t{1},
                                 com::Variant::color(0x0000FF),
                                 std::int32_t{1},
                                 1.0f,
                                 0.0,
                                 0.0,
                                 0.0,
                                 1.0,
                                 1.0,
                                 0.0,
                                 std::int32_t{600}};
    for (auto _ : state)
        benchmark::DoNotOptimize(vektra::invokeVektra(target, vektra::dispid::AddMoveEx,
                                                      com::InvokeMethod, args, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(dispatchOnly)->Iterations(500000)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char **argv)
{
    // The control's engine uses fonts and widgets: it needs an application object.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
