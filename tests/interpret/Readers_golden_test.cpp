// Every shipped sample read with the settings of the data template, compared with its
// element list as `interpret_bench --dialect D --dump FILE` wrote it into
// golden/<dialect>/<file>.tsv. A sample is named <name>_<dialect>.<extension>; a new sample
// needs its dump beside the others.

#include "interpret/ElementDump.h"
#include "interpret/GrafikMachen.h"
#include "interpret/NCSettings.h"

#include "platform/IniFile.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace interpret;

namespace {

// Discards the progress calls; the reader needs a sink, but this test looks only at the elements.
class Silent : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

// Reads in binary so that line ends survive unchanged. A file that cannot be opened gives an empty
// string, not an error, so callers must check for that themselves.
std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// "plate_dina.nc" -> "dina".
std::string dialectOf(const std::string &file)
{
    // The stem ends at the first dot and the dialect starts after the last underscore:
    // "big_plate_dina.nc" gives "dina". A name without an underscore before that dot gives an
    // empty dialect.
    const std::string stem = file.substr(0, file.find('.'));
    const auto cut = stem.rfind('_');
    return cut == std::string::npos ? std::string() : stem.substr(cut + 1);
}

TEST(ReaderGolden, EveryShippedSampleReadsAsRecorded)
{
    namespace fs = std::filesystem;
    const fs::path source = testenv::sourceDir();
    platform::ini::Document ini;
    ASSERT_TRUE(platform::ini::load((source / "data" / "QUARN.INI").string(), ini));
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(source / "data" / "Samples")) {
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes the traces come in the same order on each run.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 7u) << "every dialect ships a sample";

    std::vector<std::string> dialects;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        const std::string dialect = dialectOf(file);
        const ReaderFunction reader = readerOfLanguage(dialect);
        ASSERT_NE(reader, nullptr) << "no reader for \"" << dialect << "\"";
        dialects.push_back(dialect);

        ReaderInput input;
        input.Text = fileBytes(source / "data" / "Samples" / file);
        ASSERT_FALSE(input.Text.empty());
        input.LineCount = std::max(1, countLines(input.Text));
        input.Language = dialect;
        if (dialect == "hpgl") {
            input.HPGLFactor =
                HPGLFactorFromValue(ini.value("App", "HPGLFactor").value_or("0.025"));
        } else if (dialect != "dxf") {
            // A key absent from the dialect's section is passed on as an empty text, and the null
            // list means that unreadable values are not reported.
            input.Settings = NCSettingsFromValues(
                [&](std::string_view key) { return ini.value(dialect, key).value_or(""); }, {},
                nullptr);
        }
        Silent progress;
        const ReadResult r = reader(input, progress);
        const fs::path golden =
            source / "tests" / "interpret" / "golden" / dialect / (file + ".tsv");
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing";
        const std::string dump = dumpElements(r);
        // Guards against an empty or nearly empty dump that agrees with an equally empty golden
        // file.
        EXPECT_GT(std::count(dump.begin(), dump.end(), '\n'), 10) << "the sample draws";
        EXPECT_EQ(dump, fileBytes(golden));
    }
    std::sort(dialects.begin(), dialects.end());
    // The list holds one entry per sample, so it matches only with exactly one sample for each of
    // these seven dialects. A second "dina" file would make it eight entries long and fail here,
    // even with a correct dump.
    EXPECT_EQ(dialects, (std::vector<std::string>{"dina", "dinb", "dinc", "dxf", "heidenhain",
                                                  "hpgl", "iselncp"}));
}

} // namespace
