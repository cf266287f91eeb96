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

#include "core/m_App.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string workFolder;
std::string programPath;

void prepare()
{
    workFolder = (std::filesystem::temp_directory_path() / "quarn_analysis_bench").string();
    std::filesystem::create_directories(workFolder);
    m_App::AppEnv.IniFile = workFolder + "/QUARN.INI";
    std::filesystem::copy_file(std::string(QUARN_SOURCE_DIR) + "/data/QUARN.INI",
                               m_App::AppEnv.IniFile,
                               std::filesystem::copy_options::overwrite_existing);
    m_App::InitColorTable();
    m_UI::DataFolder = workFolder + "/";
    if (programPath.empty()) {
        programPath = workFolder + "/million.nc";
        writeMillionLineProgram(programPath);
    }
}

void analysisOfMillionLines(benchmark::State &state)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("MF"));
    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    auto *tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("tb"));
    layout->addWidget(tabs);
    layout->addWidget(new QMdiArea);
    window.setCentralWidget(centre);
    window.resize(1900, 1150);
    window.show();
    QApplication::processEvents();

    m_Files::doOpen(programPath);
    f_DOC *doc = m_Files::Docs[1].data();
    if (!doc || !doc->BPWindow()) {
        state.SkipWithError("the program did not open with a view");
        return;
    }
    doc->BPWindow()->resize(1000, 800);
    QApplication::processEvents();
    doc->View().Render();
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
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--program=", 0) == 0)
            programPath = arg.substr(10);
        else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    return runDocumentBenchmarks(count, rest.data(), prepare);
}
