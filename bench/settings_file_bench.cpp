// A start reads the settings file several hundred times. A settings file grown large (long
// recent lists, many saved templates, a file edited by hand) must not make each read cost
// its whole size.
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string largeSettingsFile(std::size_t megabytes)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quarn-settings-bench-" + std::to_string(megabytes) + ".ini"))
                                 .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Editor]\r\nFontName=Consolas\r\nTabWidth=4\r\n";
    std::size_t written = 0;
    for (int section = 0; written < megabytes * 1024 * 1024; ++section) {
        const std::string head = "[Section" + std::to_string(section) + "]\r\n";
        out << head;
        written += head.size();
        for (int key = 0; key < 100; ++key) {
            const std::string line =
                "Key" + std::to_string(key) + "=" + std::string(80, 'v') + "\r\n";
            out << line;
            written += line.size();
        }
    }
    out << "[Window]\r\nLeft=120\r\n";
    return path;
}

void BM_SettingsRead(benchmark::State &state)
{
    const std::string path = largeSettingsFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::ini::readString(path, "Window", "Left"));
        benchmark::DoNotOptimize(platform::ini::readString(path, "Editor", "TabWidth"));
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_SettingsRead)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
