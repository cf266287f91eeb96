// The writer's whole output for one program in each dialect, byte for byte, with the
// shipped settings of the target style.

#include "export_support.h"

#include <gtest/gtest.h>

namespace {

struct Golden
{
    const char *style;
    const char *programName; ///< the G-code header template, else the target path
    const char *file;
};

class NCGolden : public testing::TestWithParam<Golden>
{
};

TEST_P(NCGolden, matchesTheRecordedProgram)
{
    const Golden &g = GetParam();
    const interpret::ReadResult source =
        exporttest::readWithShippedSettings(exporttest::goldenText("program.nc"), "dina");
    const std::string written = exporttest::write(source, g.style, "dina", g.programName,
                                                  exporttest::shippedOptions(g.style));
    EXPECT_EQ(written, exporttest::goldenText(g.file));
}

INSTANTIATE_TEST_SUITE_P(Dialects, NCGolden,
                         testing::Values(Golden{"dinb", "%\xC3\xBE(#)", "program.dinb"},
                                         Golden{"heidenhain", "/nc/part1.h", "program.h"},
                                         Golden{"iselncp", "/nc/part1.ncp", "program.ncp"}),
                         [](const testing::TestParamInfo<Golden> &info) {
                             return std::string(info.param.style);
                         });

} // namespace
