// The G-code samples read with the settings shipped in the data template, compared with
// their element lists as `interpret_bench --dump` wrote them.

#include "interpret/ElementDump.h"
#include "interpret/ImportCNC.h"
#include "interpret/NCSettings.h"

#include "platform/IniFile.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace interpret;

namespace {

// The golden comparison looks only at the elements, so progress calls are swallowed here.
class Silent : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

// A file that cannot be opened gives an empty string and no error, so a caller has to check for
// that itself.
std::string fileBytes(const std::string &path)
{
    // Binary mode keeps CR LF pairs as they stand, so the comparison is byte for byte on every
    // platform.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ImportCncGolden, SamplesReadAsRecorded)
{
    const std::string source = testenv::sourceDir();
    platform::ini::Document ini;
    ASSERT_TRUE(platform::ini::load(source + "/data/QUARN.INI", ini));
    const struct
    {
        const char *dialect;
        const char *file;
    } rows[] = {{"dina", "plate_dina.nc"}, {"dinb", "shaft_dinb.mpf"}, {"dinc", "flange_dinc.iso"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        ReaderInput input;
        input.Text = fileBytes(source + "/data/Samples/" + row.file);
        ASSERT_FALSE(input.Text.empty());
        input.LineCount = countLines(input.Text);
        input.Language = row.dialect;
        // The dialect picks the group of settings, and a key the INI lacks there goes in as an
        // empty string.
        input.Settings = NCSettingsFromValues(
            [&](std::string_view key) { return ini.value(row.dialect, key).value_or(""); }, {},
            nullptr);
        Silent progress;
        const ReadResult r = ImportCNC(input, progress);
        // A recording that cannot be read leaves this empty, which shows up as a mismatch as soon
        // as the dump holds text.
        const std::string want = fileBytes(source + "/tests/interpret/golden/" + row.dialect +
                                           "/" + row.file + ".tsv");
        EXPECT_EQ(dumpElements(r), want);
    }
}

} // namespace
