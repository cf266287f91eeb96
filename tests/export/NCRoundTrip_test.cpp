// A G-code program with every kind of move, written in each dialect and read back with
// QUARN's own reader of that dialect and the shipped settings: the same moves come back.

#include "export_support.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip
{
    const char *style;
    const char *programName;
    double tolerance;
};

class NCRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(NCRoundTrip, readsBackTheSourceMoves)
{
    const RoundTrip &r = GetParam();
    // Rapids, feed moves, arcs by I/J and by R of both signs, helices, full circles (one a
    // helix), three tools, and an incremental part.
    const interpret::ReadResult source =
        exporttest::readWithShippedSettings(exporttest::goldenText("program.nc"), "dina");
    ASSERT_EQ(source.ProblemCount, 0);
    ASSERT_EQ(source.LayerCount, 3);
    const std::vector<exporttest::Move> expected = exporttest::moves(source);
    std::size_t halves = 0;
    for (std::int32_t i = 1; i <= source.ED_Count; ++i)
        halves += source.ED[static_cast<std::size_t>(i)].Kind == interpret::KindCircle;
    ASSERT_EQ(halves, 2u) << "the program holds two full circles";

    // The target style's words come from the shipped settings, as the export reads them.
    const std::string header =
        std::string(r.style).rfind("din", 0) == 0 ? "%\xC3\xBE(#)" : r.programName;
    const std::string written =
        exporttest::write(source, r.style, "dina", header, exporttest::shippedOptions(r.style));
    const interpret::ReadResult back = exporttest::readWithShippedSettings(written, r.style);
    EXPECT_EQ(back.ProblemCount, 0) << written;
    EXPECT_EQ(exporttest::compareMoves(expected, exporttest::moves(back), r.tolerance), "")
        << written;
}

INSTANTIATE_TEST_SUITE_P(Dialects, NCRoundTrip,
                         testing::Values(RoundTrip{"dinb", "", 1e-3},
                                         RoundTrip{"heidenhain", "/nc/part1.h", 0.0015},
                                         RoundTrip{"iselncp", "/nc/part1.ncp", 0.0015}),
                         [](const testing::TestParamInfo<RoundTrip> &info) {
                             return std::string(info.param.style);
                         });

} // namespace
