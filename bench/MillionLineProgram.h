#pragma once

// The generated 1,000,000-line G-code program the document benchmarks open: feed moves
// over a grid, an arc every 50th line and a rapid every 500th.

#include <cstdio>
#include <fstream>
#include <string>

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
