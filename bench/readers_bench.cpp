// One read of a large text per iteration, as the document does it when a big file is
// opened: 1,000,000 lines of "PD x,y;" for HPGL, an R12 drawing of 1,000,000 LINE entities
// for DXF, and programs of 1,000,000 lines for the Heidenhain and ISEL readers. The texts
// are made once, in memory; items per second counts commands, entities or lines.
#include "interpret/ImportDXF.h"
#include "interpret/ImportHPGL.h"
#include "interpret/ImportHeidenhain.h"
#include "interpret/ImportISEL.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Every text below is sized by this constant, and runReader() multiplies by it for the item rate,
// so the generators and the rate have to change together. HPGL and DXF write this many commands or
// entities after their headers; the other two count the header lines in.
constexpr int million = 1000000;

// The readers take a sink by reference; this one does nothing, so no display work enters the
// measured time.
class NoProgress : public interpret::ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

// The lines are counted from in.Text and not from the parameter, which has already been moved from
// by then. Settings keep their defaults, so a caller whose dialect needs some sets them on the
// returned value.
interpret::ReaderInput inputOf(std::string text)
{
    interpret::ReaderInput in;
    in.Text = std::move(text);
    in.LineCount = interpret::countLines(in.Text);
    return in;
}

const interpret::ReaderInput &hpglInput()
{
    // A local static is built on the first call only. Later calls, such as the library's repeated
    // runs of one benchmark with other iteration counts, get the same text back.
    static const interpret::ReaderInput in = [] {
        std::string t = "IN;\r\nSP1;\r\nPU0,0;\r\n";
        // The factors spread the points over the sheet: i = 1 gives PD37,91, and i = 1082 gives
        // 40034, which wraps to X 34.
        for (long i = 1; i <= million; ++i)
            t += "PD" + std::to_string((i * 37) % 40000) + "," + std::to_string((i * 91) % 30000) +
                 ";\r\n";
        return inputOf(std::move(t));
    }();
    return in;
}

const interpret::ReaderInput &dxfInput()
{
    static const interpret::ReaderInput in = [] {
        std::string t = "  0\r\nSECTION\r\n  2\r\nTABLES\r\n  0\r\nTABLE\r\n  2\r\nLAYER\r\n"
                        " 70\r\n1\r\n  0\r\nLAYER\r\n  2\r\nCONTOUR\r\n 70\r\n0\r\n 62\r\n3\r\n"
                        "  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
        // The end point is the start point with X and Y swapped: i = 1234 runs from 234.25,1.125
        // to 1.125,234.25. The different fractions keep X and Y from being equal, so no line has
        // zero length.
        for (long i = 1; i <= million; ++i) {
            const std::string x = std::to_string(i % 1000) + ".25";
            const std::string y = std::to_string(i / 1000) + ".125";
            t += "  0\r\nLINE\r\n  8\r\nCONTOUR\r\n 10\r\n" + x + "\r\n 20\r\n" + y +
                 "\r\n 30\r\n0.0\r\n 11\r\n" + y + "\r\n 21\r\n" + x + "\r\n 31\r\n0.0\r\n";
        }
        t += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
        return inputOf(std::move(t));
    }();
    return in;
}

const interpret::ReaderInput &heidenhainInput()
{
    static const interpret::ReaderInput in = [] {
        std::string t = "0 BEGIN PGM BENCH MM\r\n1 TOOL CALL 1 Z S3000\r\n";
        // Counting starts at 2 because the header holds blocks 0 and 1; the last block is 999999,
        // which makes 1,000,000 lines in all.
        for (long i = 2; i < million; ++i) {
            t += std::to_string(i);
            // A circle centre has to stand before the arc that uses it, so remainder 0 writes CC
            // and remainder 1 the arc: block 10 is "CC X+10 Y+0" and block 11 "C X+16 Y+5 DR-".
            if (i % 10 == 0)
                t += " CC X+" + std::to_string(i % 500) + " Y+0\r\n";
            else if (i % 10 == 1)
                t += " C X+" + std::to_string(i % 500 + 5) + " Y+5 DR-\r\n";
            else
                t += " L X+" + std::to_string(i % 500) + ".5 Y+" + std::to_string(i % 77) +
                     " F400\r\n";
        }
        interpret::ReaderInput r = inputOf(std::move(t));
        r.Settings.NCToolChange = "TOOL CALL";
        r.Settings.SingleLineComments = ";";
        r.Settings.NCFastFeedSince = 99999;
        return r;
    }();
    return in;
}

const interpret::ReaderInput &iselInput()
{
    static const interpret::ReaderInput in = [] {
        std::string t = "IMF_PBL_V1.0\r\nGETTOOL 1\r\nVEL 2000\r\n";
        // Three header lines are already written, so starting at 3 again gives 1,000,000 lines.
        // One line in ten is a relative arc, the others are absolute moves: i = 11 gives X11 Y77.
        for (long i = 3; i < million; ++i) {
            if (i % 10 == 0)
                t += "CCWREL I2500 J0 X5000 Y0\r\n";
            else
                t += "MOVEABS X" + std::to_string(i % 40000) + " Y" +
                     std::to_string((i * 7) % 30000) + "\r\n";
        }
        interpret::ReaderInput r = inputOf(std::move(t));
        // GETTOOL and VEL are the words the header lines above use; RPM does not occur in this
        // text.
        r.Settings.NCToolChange = "GETTOOL";
        r.Settings.NCFeed = "VEL";
        r.Settings.NCSpindle = "RPM";
        r.Settings.NCScale = 0.001;
        return r;
    }();
    return in;
}

// The input arrives as a finished reference, so building it lies outside the timed loop. The
// result is local to the loop body, so freeing its element list is timed together with the read.
template <class Reader>
void runReader(benchmark::State &state, const interpret::ReaderInput &in, Reader reader)
{
    NoProgress progress;
    std::int64_t elements = 0;
    for (auto _ : state) {
        const interpret::ReadResult r = reader(in, progress);
        elements = r.ED_Count;
        // Marks the result as used, so that the compiler cannot drop work whose outcome nobody
        // looks at.
        benchmark::DoNotOptimize(r.ED.data());
    }
    // The rate rests on the generated count, not on what the reader returned. The elements counter
    // shows the latter, so a reader that stops early is noticed there and not in the rate.
    state.SetItemsProcessed(state.iterations() * million);
    state.counters["elements"] = static_cast<double>(elements);
}

void BM_HPGL_PenDownLines(benchmark::State &state)
{
    runReader(state, hpglInput(),
              [](const auto &in, auto &p) { return interpret::ImportHPGL(in, p, "Pen"); });
}

void BM_DXF_LineEntities(benchmark::State &state)
{
    runReader(state, dxfInput(),
              [](const auto &in, auto &p) { return interpret::ImportDXF(in, p); });
}

void BM_Heidenhain_Lines(benchmark::State &state)
{
    runReader(state, heidenhainInput(),
              [](const auto &in, auto &p) { return interpret::ImportHeidenHain(in, p); });
}

void BM_ISEL_Lines(benchmark::State &state)
{
    runReader(state, iselInput(),
              [](const auto &in, auto &p) { return interpret::ImportISEL(in, p); });
}

} // namespace

BENCHMARK(BM_HPGL_PenDownLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DXF_LineEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Heidenhain_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ISEL_Lines)->Unit(benchmark::kMillisecond);
