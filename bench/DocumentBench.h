#pragma once

// What the document benchmarks share: their work folder, the generated 1,000,000-line
// G-code program they open, the main window the document windows dock into, and their
// main with the real view control linked in.

#include "VektraCtrl.h"

#include "core/m_App.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSize>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/// A work folder under the temporary folder with the shipped QUARN.INI as the settings
/// file and the colour table read from it, so a run never touches the user's settings.
inline std::string prepareWorkFolder(const char *name)
{
    const std::string folder = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::create_directories(folder);
    m_App::AppEnv.IniFile = folder + "/QUARN.INI";
    std::filesystem::copy_file(std::string(QUARN_SOURCE_DIR) + "/data/QUARN.INI",
                               m_App::AppEnv.IniFile,
                               std::filesystem::copy_options::overwrite_existing);
    m_App::InitColorTable();
    return folder;
}

/// The parts of the main window a document window looks up by name (MF, its tab bar tb
/// and the MDI area), shown at the given size; below the area an optional extra widget.
inline void showMainFrame(QMainWindow &window, QSize size, QWidget *below = nullptr)
{
    window.setObjectName(QStringLiteral("MF"));
    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    auto *tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("tb"));
    layout->addWidget(tabs);
    layout->addWidget(new QMdiArea);
    if (below)
        layout->addWidget(below);
    window.setCentralWidget(centre);
    window.resize(size);
    window.show();
    QApplication::processEvents();
}

/// Takes --program=FILE out of the command line into programPath; the rest is left for
/// the benchmark library.
inline std::vector<char *> takeProgramOption(int argc, char **argv, std::string &programPath)
{
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--program=", 0) == 0)
            programPath = arg.substr(10);
        else
            rest.push_back(argv[i]);
    }
    return rest;
}

/// Feed moves over a grid, an arc every 50th line and a rapid every 500th.

inline void writeMillionLineProgram(const std::string &path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "G0 X0 Y0 Z5\r\nG1 Z-1 F500\r\n";
    char line[96];
    for (long i = 2; i < 1000000; ++i) {
        const double x = (i % 2000) * 0.05, y = (i / 2000) * 0.1;
        if (i % 50 == 0)
            std::snprintf(line, sizeof line, "G2 X%.3f Y%.3f I0.5 J0\r\n", x, y);
        else if (i % 500 == 0)
            std::snprintf(line, sizeof line, "G0 X%.3f Y%.3f Z2\r\n", x, y);
        else
            std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f\r\n", x, y);
        out << line;
    }
}

/// The work folder of a benchmark that writes into the data folder (pictures, reports):
/// the data folder is the work folder, and the program is the generated one unless
/// --program named another.
inline std::string prepareDataWorkFolder(const char *name, std::string &programPath)
{
    const std::string folder = prepareWorkFolder(name);
    m_UI::DataFolder = folder + "/";
    if (programPath.empty()) {
        programPath = folder + "/million.nc";
        writeMillionLineProgram(programPath);
    }
    return folder;
}

/// Opens the program as document 1 with its view at 1000 x 800 and one frame drawn; null,
/// with the benchmark's error set, when it did not open with a view.
inline f_DOC *openWithView(benchmark::State &state, const std::string &programPath)
{
    m_Files::doOpen(programPath);
    f_DOC *doc = m_Files::Docs[1].data();
    if (!doc || !doc->BPWindow()) {
        state.SkipWithError("the program did not open with a view");
        return nullptr;
    }
    doc->BPWindow()->resize(1000, 800);
    QApplication::processEvents();
    doc->View().Render();
    return doc;
}

/// The benchmarks' main: an application, scripted message boxes (a box must never wait
/// for a user here), the set-up, and every document window with the real view control.
inline int runDocumentBenchmarks(int argc, char **argv, void (*prepare)())
{
    QApplication app(argc, argv);
    platform::msgbox::Script boxes;
    prepare();
    f_DOC::controlFactory = [] {
        auto control = com::makeObject<vektra::VektraCtrl>();
        return vektra::VektraClient(com::ComPtr<com::IDispatch>(control.get()));
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    f_DOC::controlFactory = nullptr;
    return 0;
}
