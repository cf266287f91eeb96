// The main road at full size: a generated G-code program of 1,000,000 lines opened with
// doOpen into a document window with the real view control, until the first frame is
// finished (Render), and then key presses typed into that document, each handled and
// painted. Targets: under 3 s for the open, under 30 ms per key (median).
//
// With --open=FILE it opens that file instead, once, as the program does (the large-file
// questions answered Yes), and prints the seconds until the window is shown and idle and
// the memory it holds then: resident bytes and heap in use, each also per byte of the
// file. --editor=FILE loads the file into an editor alone, as the open loads it, and
// prints the same figures for the editor. Run each in a process of its own.

#include "DocumentBench.h"
#include "ProcessMeasures.h"

#include "VektraCtrl.h"

#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include "core/Dialects.h"
#include "core/m_App.h"
#include "core/m_App_Languages.h"
#include "core/m_CCR_Common.h"
#include "core/m_Cmax.h"
#include "core/m_Registry.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// ---- one file, its time and memory

using Clock = std::chrono::steady_clock;

struct Memory
{
    double resident = 0; ///< bytes (VmRSS)
    double heap = 0;     ///< bytes the allocator has handed out and not taken back
};

Memory memoryNow()
{
    return {static_cast<double>(bench::residentBytes()),
            static_cast<double>(bench::heapInUseBytes())};
}

/// Lets the event loop run until nothing is left to do, painting included.
void untilIdle()
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents))
            break;
    }
}

void report(const char *what, const std::string &path, const Memory &before, const Memory &after,
            double shownSeconds, double idleSeconds)
{
    const double size = static_cast<double>(std::filesystem::file_size(path));
    std::printf("%s %s: %.1f MB\n", what, path.c_str(), size / 1e6);
    std::printf("  shown after %.2f s, idle after %.2f s\n", shownSeconds, idleSeconds);
    std::printf("  resident %+.1f MB = %.2f bytes per byte of file\n",
                (after.resident - before.resident) / 1e6,
                (after.resident - before.resident) / size);
    std::printf("  heap in use %+.1f MB = %.2f bytes per byte of file\n",
                (after.heap - before.heap) / 1e6, (after.heap - before.heap) / size);
    std::printf("  peak resident of the process %.1f MB\n",
                static_cast<double>(bench::peakResidentBytes()) / 1e6);
}

int openOne(const std::string &path)
{
    Frame frame;
    untilIdle();
    const Memory before = memoryNow();
    const auto start = Clock::now();
    m_Files::doOpen(path);
    f_DOC *doc = m_Files::Docs[1].data();
    if (!doc) {
        std::fprintf(stderr, "%s did not open\n", path.c_str());
        return 1;
    }
    doc->Editor().viewport()->repaint();
    const double shown = std::chrono::duration<double>(Clock::now() - start).count();
    untilIdle();
    const double idle = std::chrono::duration<double>(Clock::now() - start).count();
    report("open", path, before, memoryNow(), shown, idle);
    std::printf("  %d lines\n", doc->Editor().LineCount());
    // Then the editor as the user scrolls it: a repaint, the End key, Ctrl+Home, each
    // painted.
    const auto timed = [&](const char *what, const std::function<void()> &action) {
        const auto from = Clock::now();
        action();
        doc->Editor().viewport()->repaint();
        std::printf("  %s %.3f s\n", what,
                    std::chrono::duration<double>(Clock::now() - from).count());
    };
    const auto key = [&](int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(&doc->Editor(), &press);
    };
    timed("repaint", [] {});
    timed("End", [&] { key(Qt::Key_End, Qt::NoModifier); });
    timed("Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); });
    timed("Page Down", [&] { key(Qt::Key_PageDown, Qt::NoModifier); });
    return 0;
}

int editorAlone(const std::string &path)
{
    QWidget window;
    window.resize(1280, 900);
    window.show();
    untilIdle();
    const Memory before = memoryNow();
    const auto start = Clock::now();
    auto *editor = new platform::CmaxCtl(&window);
    editor->setGeometry(0, 0, 640, 900);
    m_Cmax::ApplyEditorSettings(*editor);
    editor->show();
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        editor->SetTextBytes(bytes);
    }
    editor->SetLanguage("dina");
    editor->viewport()->repaint();
    const double shown = std::chrono::duration<double>(Clock::now() - start).count();
    untilIdle();
    const double idle = std::chrono::duration<double>(Clock::now() - start).count();
    report("editor", path, before, memoryNow(), shown, idle);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string openPath, editorPath;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--open=", 0) == 0)
            openPath = arg.substr(7);
        else if (arg.rfind("--editor=", 0) == 0)
            editorPath = arg.substr(9);
        else
            rest.push_back(argv[i]);
    }
    if (openPath.empty() && editorPath.empty())
        return runDocumentBenchmarks(argc, argv, prepare);
    int count = static_cast<int>(rest.size());
    QApplication app(count, rest.data());
    platform::msgbox::Script boxes;
    prepareWorkFolder("quarn_document_bench");
    // The large-file questions are answered Yes (two at most: the size, the long line).
    boxes.answer(m_CCR_Common::vbYes);
    boxes.answer(m_CCR_Common::vbYes);
    m_Registry::INIPut("GUI", "DoWhatsNew", "0");
    // The editor colours by the dialects as in the program.
    for (const dialects::Dialect &dialect : dialects::All)
        m_App::RegisterSprache(dialect.name);
    f_DOC::controlFactory = [] {
        auto control = com::makeObject<vektra::VektraCtrl>();
        return vektra::VektraClient(com::ComPtr<com::IDispatch>(control.get()));
    };
    const int result = openPath.empty() ? editorAlone(editorPath) : openOne(openPath);
    std::fflush(stdout);
    // The process ends here: tearing a very large document down is no part of the figures.
    std::_Exit(result);
}
