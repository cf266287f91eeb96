// The editor control with a G-code program of 1,000,000 lines (a G2 every tenth line),
// coloured as a dialect: time to set the text, to paint the first screen, to type a key and
// repaint (median of 100 keys), to jump to the end, to replace the whole text as the text
// transformations do, and to take the whole text back.
#include "platform/editor/CmaxCtl.h"
#include "platform/editor/CmaxLanguage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Lines = 1000000;

const std::string &program()
{
    static const std::string text = [] {
        std::string t;
        t.reserve(static_cast<std::size_t>(Lines) * 32);
        for (int i = 1; i <= Lines; ++i) {
            t += 'N';
            t += std::to_string(i * 10);
            t += i % 10 == 0 ? " G2 X12.345 Y-3.5 I1 J0 F500\n" : " G1 X12.345 Y-3.5 Z0 F500\n";
        }
        return t;
    }();
    return text;
}

void registerDialect()
{
    platform::cmax::LanguageDef d;
    d.CaseSensitive = true;
    d.Keywords = "G0\nG00\nG1\nG01\nG2\nG02\nG3\nG03\nM3\nM5\nM6\nM30";
    d.SingleLineComments = ";\n(";
    platform::cmax::RegisterLanguage("dina", d);
}

std::unique_ptr<platform::CmaxCtl> editor()
{
    auto ed = std::make_unique<platform::CmaxCtl>();
    ed->resize(800, 600);
    ed->SetLanguage("dina");
    ed->SetLineNumbering(true);
    ed->show();
    QApplication::processEvents();
    return ed;
}

void repaint(platform::CmaxCtl &ed)
{
    ed.viewport()->repaint();
    QApplication::processEvents();
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SetText(benchmark::State &state)
{
    auto ed = editor();
    for (auto _ : state)
        ed->SetText(program());
    state.counters["lines"] = ed->LineCount();
}
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstScreen(benchmark::State &state)
{
    auto ed = editor();
    for (auto _ : state) {
        state.PauseTiming();
        ed->SetText(program());
        state.ResumeTiming();
        repaint(*ed);
    }
}
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// One key typed in the middle of the program, each followed by a repaint; the median of
// 100 keys is the figure that matters for typing.
void BM_KeyPressRepaint(benchmark::State &state)
{
    auto ed = editor();
    ed->SetText(program());
    ed->ExecuteCmd(platform::cmaxcmd::GotoLine, Lines / 2);
    repaint(*ed);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(ed.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(ed.get(), &release);
        repaint(*ed);
        const double t = ms(Clock::now() - start);
        samples.push_back(t);
        state.SetIterationTime(t / 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
}
BENCHMARK(BM_KeyPressRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// Enter in the middle of the program: every later line moves.
void BM_EnterRepaint(benchmark::State &state)
{
    auto ed = editor();
    ed->SetText(program());
    ed->ExecuteCmd(platform::cmaxcmd::GotoLine, Lines / 2);
    repaint(*ed);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(ed.get(), &press);
        repaint(*ed);
        const double t = ms(Clock::now() - start);
        samples.push_back(t);
        state.SetIterationTime(t / 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
}
BENCHMARK(BM_EnterRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_JumpToEndAndBack(benchmark::State &state)
{
    auto ed = editor();
    ed->SetText(program());
    repaint(*ed);
    int line = 0;
    for (auto _ : state) {
        line = line == Lines - 1 ? Lines / 3 : Lines - 1;
        ed->ExecuteCmd(platform::cmaxcmd::GotoLine, line);
        repaint(*ed);
    }
}
BENCHMARK(BM_JumpToEndAndBack)->Unit(benchmark::kMillisecond)->Iterations(20);

// What the text transformations do: select all and put the whole rewritten text back as
// one undo step.
void BM_ReplaceWholeText(benchmark::State &state)
{
    auto ed = editor();
    ed->SetText(program());
    for (auto _ : state) {
        ed->ExecuteCmd(platform::cmaxcmd::SelectAll);
        ed->ReplaceSel(program());
        ed->ExecuteCmd(platform::cmaxcmd::DropSelection);
    }
}
BENCHMARK(BM_ReplaceWholeText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextBytes(benchmark::State &state)
{
    auto ed = editor();
    ed->SetText(program());
    std::size_t size = 0;
    for (auto _ : state)
        size = ed->TextBytes().size();
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_TextBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerDialect();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
