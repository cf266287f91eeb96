// The number reader and the fixed number formats run once per address of every NC line
// read or written, so a program of a million lines calls them millions of times.
#include "core/m_Strings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Coordinates as an exporter sees them: mostly a few decimals, some long binary tails.
std::vector<double> sampleValues()
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> coord(-500, 500);
    std::vector<double> values;
    for (int i = 0; i < 1024; ++i) {
        const double v = coord(rng);
        values.push_back(i % 4 == 0 ? std::round(v * 1000) / 1000 : v);
    }
    return values;
}

// Number texts as the readers cut them from NC lines.
std::vector<std::string> sampleTexts()
{
    std::vector<std::string> texts;
    for (const double v : sampleValues())
        texts.push_back(m_Strings::FormatTAB(v, (texts.size() % 2) == 0));
    texts.push_back("12.5mm");
    texts.push_back("-0,025");
    texts.push_back("100");
    return texts;
}

template <typename Format> void runFormat(benchmark::State &state, Format format)
{
    const std::vector<double> values = sampleValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(values[i]));
        i = (i + 1) & 1023;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatGCode(benchmark::State &state)
{
    runFormat(state, [](double v) { return m_Strings::FormatGCode(v); });
}
void BM_FormatHeidenhain(benchmark::State &state)
{
    runFormat(state, [](double v) { return m_Strings::FormatHeidenhain(v); });
}
void BM_FormatISEL(benchmark::State &state)
{
    runFormat(state, [](double v) { return m_Strings::FormatISEL(v); });
}
void BM_FormatTAB(benchmark::State &state)
{
    runFormat(state, [](double v) { return m_Strings::FormatTAB(v, true); });
}
void BM_FormatDecimals6(benchmark::State &state)
{
    runFormat(state, [](double v) { return m_Strings::FormatDecimals(v, 6); });
}

void BM_ValDot(benchmark::State &state)
{
    const std::vector<std::string> texts = sampleTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m_Strings::ValDot(texts[i]));
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The readers size their lists by counting one character over the whole editor text.
void BM_InStrCount(benchmark::State &state)
{
    std::string text;
    for (int line = 0; text.size() < 8u * 1024 * 1024; ++line)
        text += "N" + std::to_string(line) + " G01 X12.5 Y-3,25 Z0 F1200\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(m_Strings::InStrCount(text, ",", 1, 0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_FormatGCode);
BENCHMARK(BM_FormatHeidenhain);
BENCHMARK(BM_FormatISEL);
BENCHMARK(BM_FormatTAB);
BENCHMARK(BM_FormatDecimals6);
BENCHMARK(BM_ValDot);
BENCHMARK(BM_InStrCount);
