// The picture of the view for the analysis report: a 1,000,000-line G-code program opened
// into a document window with the real view control, its view 1000 x 800 pixels, then
// Shot, from the colour change to the PNG written. Target: at most 0.3 s.
//
//   shot_bench [--program=FILE] [benchmark options]
//
// FILE is the program to open (interpret_bench --generate gcode 1000000 FILE makes the
// one of the target); without it the document benchmarks' own program is written.

#include "DocumentBench.h"

#include "report/Shot.h"

#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string programPath;

void prepare()
{
    prepareDataWorkFolder("quarn_shot_bench", programPath);
}

void shotOfMillionLines(benchmark::State &state)
{
    QMainWindow window;
    showMainFrame(window, QSize(1900, 1150));

    f_DOC *doc = openWithView(state, programPath);
    if (!doc)
        return;
    for (auto _ : state)
        report::Shot(*doc);
    // The view's own share: one frame rendered, as Shot renders one.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        doc->View().Refresh();
    state.counters["refresh_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        3;
    const QImage picture(QString::fromStdString(m_UI::DataFolder + "$$$.png"));
    state.counters["view_w"] = doc->BPWindow()->width();
    state.counters["view_h"] = doc->BPWindow()->height();
    state.counters["elements"] = doc->View().GetCount(0);
    state.counters["png_w"] = picture.width();
    state.counters["png_h"] = picture.height();
    doc->Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(shotOfMillionLines)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest = takeProgramOption(argc, argv, programPath);
    int count = static_cast<int>(rest.size());
    return runDocumentBenchmarks(count, rest.data(), prepare);
}
