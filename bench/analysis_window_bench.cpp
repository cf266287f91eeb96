// The analysis command on a 1,000,000-line G-code program opened into a document window
// with the real view control: from the command to the report on screen (the window built,
// the picture taken, the runtime measured, the report written and shown, the window
// exposed and painted). Target: at most 1.5 s under Xvfb with llvmpipe.
//
//   analysis_window_bench [--program=FILE] [benchmark options]
//
// FILE is the program to open (interpret_bench --generate gcode 1000000 FILE makes the
// one of the target); without it the document benchmarks' own program is written.

#include "DocumentBench.h"

#include "report/f_Analysis.h"

#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include <QApplication>
#include <QMainWindow>
#include <QWindow>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string programPath;

void prepare()
{
    prepareDataWorkFolder("quarn_analysis_bench", programPath);
}

void analysisOfMillionLines(benchmark::State &state)
{
    QMainWindow window;
    showMainFrame(window, QSize(1900, 1150));

    f_DOC *doc = openWithView(state, programPath);
    if (!doc)
        return;
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        report::f_Analysis analysis(report::DocumentInputs(*doc), &window);
        analysis.show();
        while (!analysis.windowHandle() || !analysis.windowHandle()->isExposed())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        analysis.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        reportBytes = std::filesystem::file_size(analysis.ReportPath);
        analysis.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["report_bytes"] = double(reportBytes);
    state.counters["elements"] = doc->View().GetCount(0);
    doc->Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(analysisOfMillionLines)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest = takeProgramOption(argc, argv, programPath);
    int count = static_cast<int>(rest.size());
    return runDocumentBenchmarks(count, rest.data(), prepare);
}
