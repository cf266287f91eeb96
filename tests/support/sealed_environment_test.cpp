/*
 * Checks that the data folder exists and that the exported variables name the same folders
 * testenv::folders() reports.
 */
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(SealedEnvironment, pointsEveryLookupAtItsOwnFolders)
{
    const auto &f = testenv::folders();
    EXPECT_TRUE(std::filesystem::is_directory(f.data));
    EXPECT_EQ(std::string(std::getenv("QUARN_DATA_DIR")), f.data);
    EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), f.config);
}
