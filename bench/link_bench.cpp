// Caret moves in a generated G-code program of 1,000,000 lines (the program of the open
// benchmark) in a document window with the real view control: the time from the caret
// move to the highlight copy of the line's move rendered, status text included. Each
// move goes to another line that carries a move, so every one draws a highlight.

#include "DocumentBench.h"

#include "VektraCtrl.h"

#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string programPath;

void prepare()
{
    const std::string folder = prepareWorkFolder("quarn_link_bench");
    programPath = folder + "/million.nc";
    writeMillionLineProgram(programPath);
}

void caretMoveInMillionLines(benchmark::State &state)
{
    QMainWindow window;
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("lbl_LineCol"));
    showMainFrame(window, QSize(1280, 900), label);

    mf::ProgramOptions.HighLight = true;
    m_Files::doOpen(programPath);
    f_DOC *doc = m_Files::Docs[1].data();
    if (!doc) {
        state.SkipWithError("the program did not open");
        return;
    }
    doc->View().Render();
    std::vector<double> ms;
    std::int32_t line = 1000;
    std::int32_t missed = 0;
    for (auto _ : state) {
        for (int move = 0; move < 50; ++move) {
            line = (line + 19937) % 999000 + 1;
            const std::int32_t selected = doc->LastSelected();
            const auto start = std::chrono::steady_clock::now();
            doc->Editor().SetCaretPos(line, 0);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (doc->LastSelected() == selected || doc->LastSelected() == 0)
                ++missed;
        }
    }
    // The frame alone, for the share the view's drawing takes of a move.
    std::vector<double> frame;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        doc->View().Render();
        frame.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(frame.begin(), frame.end());
    state.counters["render_only_median_ms"] = frame[frame.size() / 2];
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["elements"] = doc->View().GetCount(0);
    state.counters["not_highlighted"] = missed;
    doc->Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}
BENCHMARK(caretMoveInMillionLines)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runDocumentBenchmarks(argc, argv, prepare);
}
