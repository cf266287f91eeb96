// interpret_bench: reads one NC program or drawing with the reader of a dialect and the
// settings of that dialect from a settings file, and prints what the read took, or the
// element list itself.
//
//   interpret_bench --dialect NAME [--ini PATH] [--dump] FILE
//   interpret_bench --generate gcode|hpgl|dxf LINES FILE
//
// Without --ini the settings come from data/QUARN.INI of the source tree. --dump prints one
// element per line as tab-separated fields after a header line. --generate writes the test
// programs of the benchmarks: G-code (G1 moves with a G2 arc by I/J every tenth line),
// HPGL ("PD x,y;" lines) and a DXF R12 drawing of LINE entities; LINES counts the moves.

#include "ProcessMeasures.h"
#include "interpret/ElementDump.h"
#include "interpret/GrafikMachen.h"
#include "interpret/NCSettings.h"

#include "platform/IniFile.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#ifndef QUARN_SOURCE_DIR
#define QUARN_SOURCE_DIR "."
#endif

namespace {

using namespace interpret;

int usage()
{
    std::fprintf(stderr, "usage: interpret_bench --dialect NAME [--ini PATH] [--dump] FILE\n"
                         "       interpret_bench --generate gcode|hpgl|dxf LINES FILE\n");
    return 2;
}

bool readFile(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(in) || bytes.empty();
}

// ---------------------------------------------------------------------------------------
// Generators

void putCoord(std::string &out, double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    out.append(buf, r.ptr);
}

int generate(std::string_view kind, long long lines, const std::string &path)
{
    std::ofstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::string out;
    out.reserve(1 << 20);
    auto flush = [&] {
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        out.clear();
    };
    if (kind == "gcode") {
        out += "G90 G17 G21\r\nT1 M6\r\nG0 X0 Y0 Z1\r\nG1 Z-1 F1000\r\n";
        double x = 0, y = 0;
        for (long long i = 1; i <= lines; ++i) {
            if (i % 10 == 0) {
                // A half circle of radius 2.5 to the right, centre given incrementally.
                out += "G2 X";
                putCoord(out, x + 5);
                out += " Y";
                putCoord(out, y);
                out += " I2.5 J0\r\n";
                x += 5;
            } else {
                x += 1.25;
                y = (i % 2) ? 3.5 : 0.0;
                out += "G1 X";
                putCoord(out, x);
                out += " Y";
                putCoord(out, y);
                out += "\r\n";
            }
            if (x > 10000)
                x = 0, out += "G0 X0 Y0\r\n";
            if (out.size() > (1 << 20) - 256)
                flush();
        }
        out += "M30\r\n";
    } else if (kind == "hpgl") {
        out += "IN;\r\nSP1;\r\nPU0,0;\r\n";
        for (long long i = 1; i <= lines; ++i) {
            out += "PD";
            out += std::to_string((i * 37) % 40000);
            out += ',';
            out += std::to_string((i * 91) % 30000);
            out += ";\r\n";
            if (out.size() > (1 << 20) - 256)
                flush();
        }
        out += "PU;\r\nSP0;\r\n";
    } else if (kind == "dxf") {
        out += "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n0\r\nENDSEC\r\n"
               "0\r\nSECTION\r\n2\r\nTABLES\r\n0\r\nTABLE\r\n2\r\nLAYER\r\n70\r\n1\r\n"
               "0\r\nLAYER\r\n2\r\nCONTOUR\r\n70\r\n0\r\n62\r\n3\r\n6\r\nCONTINUOUS\r\n"
               "0\r\nENDTAB\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n";
        for (long long i = 1; i <= lines; ++i) {
            const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
            out += "0\r\nLINE\r\n8\r\nCONTOUR\r\n10\r\n";
            putCoord(out, x);
            out += "\r\n20\r\n";
            putCoord(out, y);
            out += "\r\n30\r\n0.0\r\n11\r\n";
            putCoord(out, x + 0.5);
            out += "\r\n21\r\n";
            putCoord(out, y + 0.5);
            out += "\r\n31\r\n0.0\r\n";
            if (out.size() > (1 << 20) - 256)
                flush();
        }
        out += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    } else {
        return usage();
    }
    flush();
    return file ? 0 : 1;
}

/// Counts nothing and never pumps: the benchmark measures the read alone.
class NoProgress : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

} // namespace

int main(int argc, char **argv)
{
    std::string dialect, ini = std::string(QUARN_SOURCE_DIR) + "/data/QUARN.INI", path;
    bool dump = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--generate") {
            if (argc - i < 4)
                return usage();
            return generate(argv[i + 1], std::atoll(argv[i + 2]), argv[i + 3]);
        }
        if (arg == "--dialect" && i + 1 < argc)
            dialect = argv[++i];
        else if (arg == "--ini" && i + 1 < argc)
            ini = argv[++i];
        else if (arg == "--dump")
            dump = true;
        else if (!arg.empty() && arg[0] != '-' && path.empty())
            path = std::string(arg);
        else
            return usage();
    }
    if (dialect.empty() || path.empty())
        return usage();
    for (char &c : dialect)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);

    const ReaderFunction reader = readerOfLanguage(dialect);
    if (!reader) {
        std::fprintf(stderr, "no reader for dialect \"%s\"\n", dialect.c_str());
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    const long long baseline = bench::residentBytes();

    ReaderInput input;
    platform::ini::Document settingsFile;
    if (!platform::ini::load(ini, settingsFile)) {
        std::fprintf(stderr, "cannot read %s\n", ini.c_str());
        return 1;
    }
    const bool ncDialect = dialect != "hpgl" && dialect != "dxf";
    std::vector<std::string> faults;
    if (ncDialect) {
        input.Settings = NCSettingsFromValues(
            [&](std::string_view key) {
                return settingsFile.value(dialect, key).value_or(std::string());
            },
            NCSettings{}, &faults);
    }
    if (dialect == "hpgl")
        input.HPGLFactor =
            HPGLFactorFromValue(settingsFile.value("App", "HPGLFactor").value_or("0.025"));

    if (!readFile(path, input.Text)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::size_t fileBytes = input.Text.size();
    input.LineCount = std::max(1, countLines(input.Text));
    input.Language = dialect;

    NoProgress progress;
    const auto readStart = std::chrono::steady_clock::now();
    const ReadResult result = reader(input, progress);
    const auto readEnd = std::chrono::steady_clock::now();

    if (dump) {
        const std::string text = dumpElements(result);
        std::fwrite(text.data(), 1, text.size(), stdout);
        const std::string report = problemReport(result, faults);
        if (!report.empty())
            std::fprintf(stderr, "%s\n", report.c_str());
        return 0;
    }

    std::int64_t elements = 0;
    for (std::size_t i = 1; i < result.ED.size(); ++i)
        elements += result.ED[i].Kind != KindEmpty;
    const double readSeconds = std::chrono::duration<double>(readEnd - readStart).count();
    const double totalSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long long peak = bench::peakResidentBytes();
    const double perElement =
        elements ? static_cast<double>(peak - baseline - static_cast<long long>(fileBytes)) /
                       static_cast<double>(elements)
                 : 0.0;
    std::printf("dialect        %s\n", dialect.c_str());
    std::printf("lines          %d\n", input.LineCount);
    std::printf("elements       %lld\n", static_cast<long long>(elements));
    std::printf("layers         %d\n", result.LayerCount);
    std::printf("problems       %lld\n", static_cast<long long>(result.ProblemCount));
    std::printf("read seconds   %.4f\n", readSeconds);
    std::printf("lines/second   %.0f\n", readSeconds > 0 ? input.LineCount / readSeconds : 0.0);
    std::printf("total seconds  %.4f\n", totalSeconds);
    std::printf("file bytes     %zu\n", fileBytes);
    std::printf("baseline bytes %lld\n", baseline);
    std::printf("peak bytes     %lld\n", peak);
    std::printf("bytes/element  %.1f  (peak - baseline - file) / elements\n", perElement);
    std::printf("element size   %zu\n", sizeof(ElementData));
    return 0;
}
