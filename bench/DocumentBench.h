#pragma once

// What the document benchmarks share: the generated 1,000,000-line G-code program they
// open, and their main with the real view control linked in.

#include "VektraCtrl.h"

#include "document/f_DOC.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <fstream>
#include <string>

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
