// The G-code samples read with the settings shipped in the data template, compared with
// their element lists as `interpret_bench --dump` wrote them.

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

class Silent : public ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void putNumber(std::string &out, double v)
{
    if (std::fabs(v) < 5e-7)
        v = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ptr);
}

/// The dump format of interpret_bench.
std::string dumpOf(const ReadResult &r)
{
    std::string out = "line\tkind\tx1\ty1\tz1\tx2\ty2\tz2\tcx\tcy\tcz\tradius\tclockwise\tlayer"
                      "\tfeed\trapid\n";
    for (std::size_t i = 1; i < r.ED.size(); ++i) {
        const ElementData &e = r.ED[i];
        if (e.Kind == KindEmpty)
            continue;
        out += std::to_string(e.LineNo) + '\t' + static_cast<char>(e.Kind);
        for (double v : {e.X1, e.Y1, e.Z1, e.X2, e.Y2, e.Z2, e.CX, e.CY, e.CZ, e.Radius}) {
            out += '\t';
            putNumber(out, v);
        }
        out += e.Clockwise ? "\t1\t" : "\t0\t";
        out += e.ToolName.str() + '\t';
        putNumber(out, e.Feed);
        out += e.Rapid ? "\t1\n" : "\t0\n";
    }
    return out;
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
        input.Settings = NCSettingsFromValues(
            [&](std::string_view key) { return ini.value(row.dialect, key).value_or(""); }, {},
            nullptr);
        Silent progress;
        const ReadResult r = ImportCNC(input, progress);
        const std::string want = fileBytes(source + "/tests/interpret/golden/" + row.dialect +
                                           "/" + row.file + ".tsv");
        EXPECT_EQ(dumpOf(r), want);
    }
}

} // namespace
