// Replays the seeds of the rich-text box's fuzz entry (fuzz/seeds/rtf), cut short and
// with bytes flipped, through that entry, so that it cannot rot between fuzzing runs. The
// entry stops the program on a violated rule, which fails the test.

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The fuzz entry itself, compiled here under another name.
#define LLVMFuzzerTestOneInput fuzzRtfEntry
#include "../../fuzz/fuzz_rtf.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

int replay(const std::string &bytes)
{
    return fuzzRtfEntry(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

TEST(FuzzReplay, RtfEntryTakesEverySeed)
{
    const auto folder = std::filesystem::path(testenv::sourceDir()) / "fuzz" / "seeds" / "rtf";
    std::vector<std::string> seeds;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        seeds.push_back(bytes.str());
    }
    ASSERT_GE(seeds.size(), 4u);
    for (const std::string &seed : seeds) {
        SCOPED_TRACE(seed.substr(0, 40));
        EXPECT_EQ(replay(seed), 0);
        for (std::size_t cut : {std::size_t{1}, seed.size() / 3, seed.size() / 2, seed.size() - 1})
            EXPECT_EQ(replay(seed.substr(0, cut)), 0);
        std::string flipped = seed;
        std::uint32_t state = 777;
        for (std::size_t i = 0; i < flipped.size(); i += 5) {
            state = state * 1103515245u + 12345u;
            flipped[i] = static_cast<char>(state >> 24);
        }
        EXPECT_EQ(replay(flipped), 0);
    }
    EXPECT_EQ(replay(std::string()), 0);
    EXPECT_EQ(replay(std::string("{\\rtf1 \0\x7f\xff}", 12)), 0);
}

} // namespace
