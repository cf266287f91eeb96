// The main road at full size: a generated G-code program of 1,000,000 lines opened with
// doOpen into a document window with the real view control, until the first frame is
// finished (Render), and then key presses typed into that document, each handled and
// painted. Targets: under 3 s for the open, under 30 ms per key (median).

#include "DocumentBench.h"

#include "VektraCtrl.h"

#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include "core/m_App.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string workFolder;
std::string programPath;

void prepare()
{
    workFolder = prepareWorkFolder("quarn_document_bench");
    programPath = workFolder + "/million.nc";
    writeMillionLineProgram(programPath);
}

struct Frame
{
    Frame() { showMainFrame(window, QSize(1280, 900)); }
    QMainWindow window;
};

void closeAll()
{
    for (auto &slot : m_Files::Docs) {
        if (slot)
            slot->Discard();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void openMillionLines(benchmark::State &state)
{
    Frame frame;
    for (auto _ : state) {
        m_Files::doOpen(programPath);
        f_DOC *doc = m_Files::Docs[1].data();
        if (!doc) {
            state.SkipWithError("the program did not open");
            break;
        }
        doc->View().Render();
        state.PauseTiming();
        state.counters["elements"] = doc->View().GetCount(0);
        state.counters["lines"] = doc->Editor().LineCount();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(openMillionLines)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void keyPressInMillionLines(benchmark::State &state)
{
    Frame frame;
    m_Files::doOpen(programPath);
    f_DOC *doc = m_Files::Docs[1].data();
    if (!doc) {
        state.SkipWithError("the program did not open");
        return;
    }
    doc->Editor().SetCaretPos(500000, 0);
    doc->Editor().setFocus();
    QApplication::processEvents();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int key = 0; key < 100; ++key) {
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QApplication::sendEvent(&doc->Editor(), &press);
            doc->Editor().viewport()->repaint();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    closeAll();
}
BENCHMARK(keyPressInMillionLines)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runDocumentBenchmarks(argc, argv, prepare);
}
