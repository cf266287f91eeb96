// Replays the sample programs, and damaged copies of them, through every reader, and runs
// every reader's fuzz entry on them (its seeds), so that the fuzz targets and the readers'
// robustness cannot rot between fuzzing runs. An entry stops the program on a violated
// invariant, which fails the test.

#include "interpret/GrafikMachen.h"
#include "interpret/ImportCNC.h"
#include "interpret/NCSettings.h"

#include "platform/IniFile.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The fuzz entries themselves, each compiled here under a name of its own.
#define LLVMFuzzerTestOneInput fuzzCncEntry
#include "../../fuzz/fuzz_cnc.cpp"
#undef LLVMFuzzerTestOneInput
// Each fuzz source defines the same entry function. Renaming it around each include lets all five
// live in one translation unit, and the #undef is needed before the name can be defined again.
#define LLVMFuzzerTestOneInput fuzzDxfEntry
#include "../../fuzz/fuzz_dxf.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput fuzzHeidenhainEntry
#include "../../fuzz/fuzz_heidenhain.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput fuzzHpglEntry
#include "../../fuzz/fuzz_hpgl.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput fuzzIselEntry
#include "../../fuzz/fuzz_isel.cpp"
#undef LLVMFuzzerTestOneInput

using namespace interpret;

namespace {

// The replay checks results, not progress, so the calls are dropped.
class Silent : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

struct Sample
{
    std::string name;
    std::string bytes;
};

// Loads the regular files of the sample folder as raw bytes, sorted by name because directory
// order is unspecified. Subfolders are skipped.
std::vector<Sample> samples()
{
    std::vector<Sample> out;
    const auto folder = std::filesystem::path(testenv::sourceDir()) / "data" / "Samples";
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        out.push_back({entry.path().filename().string(), bytes.str()});
    }
    std::sort(out.begin(), out.end(), [](auto &a, auto &b) { return a.name < b.name; });
    return out;
}

const std::vector<std::string> dialects = {"dina",    "dinb", "dinc", "heidenhain",
                                           "iselncp", "hpgl", "dxf"};

/// Damaged copies: cut in the middle, every 7th byte flipped, lines doubled in length.
std::vector<std::string> damaged(const std::string &bytes)
{
    std::vector<std::string> out;
    // Half the bytes, rounded down, so the cut may fall inside a line or a number. An empty text
    // stays empty.
    out.push_back(bytes.substr(0, bytes.size() / 2));
    std::string flipped = bytes;
    // A fixed seed makes the damage the same on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition, and the top byte of the state is written: the first
    // step turns byte 0 into 0xD3, then bytes 7, 14 and so on follow.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < flipped.size(); i += 7) {
        seed = seed * 1103515245u + 12345u;
        flipped[i] = static_cast<char>(seed >> 24);
    }
    out.push_back(flipped);
    // Each line feed becomes a blank while carriage returns stay, so the length in bytes does not
    // change.
    std::string noBreaks;
    for (char c : bytes)
        noBreaks.push_back(c == '\n' ? ' ' : c);
    out.push_back(noBreaks);
    return out;
}

// Checks what must hold for a result however broken the input was. The ASSERT macros leave only
// this function, so the caller goes on with the next variant after a failure.
void expectSound(const ReadResult &r, const std::string &dialect)
{
    // Slot 0 of both lists is not counted, hence the one extra entry: a read with 3 elements has 4
    // slots. The loop below starts at 1 for the same reason.
    ASSERT_EQ(r.ED.size(), static_cast<std::size_t>(r.ED_Count) + 1);
    ASSERT_EQ(r.LayerListe.size(), static_cast<std::size_t>(r.LayerCount) + 1);
    for (std::size_t i = 1; i < r.ED.size(); ++i) {
        const ElementData &e = r.ED[i];
        if (e.Kind == KindEmpty)
            continue;
        ASSERT_TRUE(e.Kind == KindStraight || e.Kind == KindArc || e.Kind == KindCircle);
        ASSERT_GE(e.LayerIndex, 1);
        ASSERT_LE(e.LayerIndex, r.LayerCount);
        // The layer index was range-checked just above, so this access stays inside the list. An
        // element's tool name and its layer's name must agree.
        ASSERT_EQ(e.ToolName.str(), r.LayerListe[static_cast<std::size_t>(e.LayerIndex)].Name);
        if (dialect != "dxf") {
            ASSERT_GE(e.ToolIndex, 0);
            ASSERT_LE(e.ToolIndex, MaxColorIndex);
        }
        ASSERT_GE(e.LineNo, 1);
        ASSERT_EQ(r.elementOfLine(e.LineNo) >= static_cast<std::int32_t>(i), true);
    }
}

TEST(FuzzReplay, EverySampleThroughEveryReader)
{
    platform::ini::Document ini;
    ASSERT_TRUE(platform::ini::load(testenv::sourceDir() + "/data/QUARN.INI", ini));
    const auto all = samples();
    ASSERT_FALSE(all.empty());
    for (const std::string &dialect : dialects) {
        const ReaderFunction reader = readerOfLanguage(dialect);
        if (!reader)
            continue;
        ReaderInput base;
        base.Language = dialect;
        base.Settings = NCSettingsFromValues(
            [&](std::string_view key) { return ini.value(dialect, key).value_or(""); }, {},
            nullptr);
        // Each reader gets the samples of the other dialects too, so it also meets text in a
        // foreign language.
        for (const Sample &sample : all) {
            std::vector<std::string> texts = damaged(sample.bytes);
            // The intact text goes first, so in the trace variant 0 is the original, 1 the cut
            // copy, 2 the overwritten one and 3 the one without line feeds.
            texts.insert(texts.begin(), sample.bytes);
            for (std::size_t k = 0; k < texts.size(); ++k) {
                SCOPED_TRACE(dialect + " reads " + sample.name + " variant " + std::to_string(k));
                // A fresh copy per variant keeps the dialect and its settings, while text and line
                // count are replaced together; the two must match.
                ReaderInput input = base;
                input.Text = texts[k];
                input.LineCount = std::max(1, countLines(input.Text));
                Silent progress;
                expectSound(reader(input, progress), dialect);
            }
        }
    }
}

TEST(FuzzReplay, EveryFuzzEntryTakesEverySample)
{
    using Entry = int (*)(const std::uint8_t *, std::size_t);
    // Each entry with the bytes it reads ahead of the text: the dialect options and the
    // selection (G-code), one byte of selection and options (Heidenhain, HPGL, ISEL), none
    // (DXF).
    const struct
    {
        const char *name;
        Entry entry;
        int leadBytes;
    } entries[] = {{"cnc", &fuzzCncEntry, 2},
                   {"heidenhain", &fuzzHeidenhainEntry, 1},
                   {"hpgl", &fuzzHpglEntry, 1},
                   {"isel", &fuzzIselEntry, 1},
                   {"dxf", &fuzzDxfEntry, 0}};
    for (const auto &e : entries) {
        for (const Sample &sample : samples()) {
            std::vector<std::string> texts = damaged(sample.bytes);
            texts.insert(texts.begin(), sample.bytes);
            // With lead bytes, a sample makes 20 calls: five option values times four texts.
            // Without them, the loop ends after the first value, leaving four calls.
            for (std::uint8_t options : {0x00, 0x07, 0x4D, 0x80, 0xFF}) {
                for (const std::string &text : texts) {
                    std::string input;
                    if (e.leadBytes >= 1)
                        input.push_back(static_cast<char>(options));
                    if (e.leadBytes >= 2)
                        input.push_back(static_cast<char>(0x52));
                    // The lead bytes must come before the text, or the entry would take the
                    // program's first characters as its options. Where there are two, the second
                    // is the same in each call and only the first varies.
                    input += text;
                    EXPECT_EQ(
                        e.entry(reinterpret_cast<const std::uint8_t *>(input.data()), input.size()),
                        0)
                        << e.name << " on " << sample.name;
                }
                if (e.leadBytes == 0)
                    break; // the options byte means nothing to this entry
            }
        }
        // No bytes at all, then a single one: for the entry with two lead bytes even that is
        // shorter than its options.
        EXPECT_EQ(e.entry(nullptr, 0), 0) << e.name;
        const std::uint8_t one = 0xFF;
        EXPECT_EQ(e.entry(&one, 1), 0) << e.name;
    }
}

TEST(FuzzReplay, GcodeSamplesReadWithoutProblems)
{
    platform::ini::Document ini;
    ASSERT_TRUE(platform::ini::load(testenv::sourceDir() + "/data/QUARN.INI", ini));
    const struct
    {
        const char *file;
        const char *dialect;
    } rows[] = {{"plate_dina.nc", "dina"}, {"shaft_dinb.mpf", "dinb"}, {"flange_dinc.iso", "dinc"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        std::ifstream in(testenv::sourceDir() + "/data/Samples/" + row.file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ReaderInput input;
        input.Text = bytes.str();
        input.LineCount = countLines(input.Text);
        // The section comes from the row, and ImportCNC is called directly, so no reader lookup by
        // language takes part.
        input.Settings = NCSettingsFromValues(
            [&](std::string_view key) { return ini.value(row.dialect, key).value_or(""); }, {},
            nullptr);
        Silent progress;
        const ReadResult r = ImportCNC(input, progress);
        EXPECT_EQ(r.ProblemCount, 0);
        int arcs = 0, circles = 0;
        for (const ElementData &e : r.ED) {
            // A comparison adds 1 when true and 0 otherwise. The walk includes slot 0, unlike the
            // loop in expectSound.
            arcs += e.Kind == KindArc;
            circles += e.Kind == KindCircle;
        }
        EXPECT_GE(arcs, 3);
        EXPECT_GE(circles, 1);
        EXPECT_GE(r.LayerCount, 2) << "every sample changes tools";
    }
}

} // namespace
