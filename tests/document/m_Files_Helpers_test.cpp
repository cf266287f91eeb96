// Path helpers, the HPGL split and the recent-files list.
#include "document/m_Files_Open.h"
#include "document/m_RecentFiles.h"

#include "core/m_App.h"
#include "core/m_Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks the path and text helpers on fixed strings and the recent-files list on a private copy of
// the settings file. The recent tests work through the registry functions, which read and write
// the file named in the application environment, so the helper must run before them. Its folder
// carries the running test's name, which keeps tests from seeing each other's entries.
void freshSettings()
{
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(testenv::folders().scratch) / info->name();
    std::filesystem::create_directories(dir);
    m_App::AppEnv.IniFile = (dir / "QUARN.INI").string();
    // A copy left by an earlier run goes first, because copy_file refuses an existing target by
    // default.
    std::filesystem::remove(m_App::AppEnv.IniFile);
    std::filesystem::copy_file(testenv::sourceDir() + "/data/QUARN.INI", m_App::AppEnv.IniFile);
}

std::vector<std::string> recent()
{
    std::vector<std::string> list;
    // Looks one key past the ten allowed, so an eleventh entry would be seen. Prefixing the key
    // makes a gap in the numbering visible too.
    for (int i = 0; i <= 10; ++i) {
        const std::string value = m_Registry::INIGet("Recent", std::to_string(i));
        if (!value.empty())
            list.push_back(std::to_string(i) + "=" + value);
    }
    return list;
}

} // namespace

TEST(PathHelpers, extensionsComeFromTheFileNameOnly)
{
    // The two results differ in the dot: kept leaves it, dropped removes it. A dot in a folder
    // name, as in "/my.dir/part", does not count.
    struct Case
    {
        const char *path;
        const char *extension;
        const char *kept;
        const char *dropped;
    };
    const Case cases[] = {
        {"/p/part.nc", "nc", "/p/part.", "/p/part"},
        {"/p/PART.NC", "nc", "/p/PART.", "/p/PART"},
        {"/my.dir/part", "", "/my.dir/part", "/my.dir/part"},
        {"/p/.hidden/a.b.plt", "plt", "/p/.hidden/a.b.", "/p/.hidden/a.b"},
        {"plain", "", "plain", "plain"},
        {"/p/ends.", "", "/p/ends.", "/p/ends"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m_Files::ExtensionOf(c.path), c.extension);
        EXPECT_EQ(m_Files::StripExtension(c.path, false), c.kept);
        EXPECT_EQ(m_Files::StripExtension(c.path, true), c.dropped);
    }
}

TEST(PathHelpers, knownExtensionsIgnoreLetterCase)
{
    freshSettings();
    for (const char *known : {"nc", "NC", "Plt", "dxf", "h", "ncp", ""})
        EXPECT_TRUE(m_Files::IsKnownExtension(known)) << known;
    for (const char *unknown : {"xyz", "n", "dir/part"})
        EXPECT_FALSE(m_Files::IsKnownExtension(unknown)) << unknown;
}

TEST(PathHelpers, hpglCommandsGoOnePerLine)
{
    const std::pair<const char *, const char *> cases[] = {
        {"PU0,0;PD100,0;", "PU0,0;\r\nPD100,0;\r\n"},
        {"PU0,0;\r\nPD100,0;\r\n", "PU0,0;\r\nPD100,0;\r\n"},
        {"IN", "IN"},
        {"", ""},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(m_Files::SplitHPGLCommands(in), out) << in;
    // The explicit length is needed because the text contains zero bytes; each becomes a space.
    EXPECT_EQ(m_Files::AsciiText(std::string("a\0b\0", 4)), "a b ");
}

TEST(RecentFiles, theListKeepsTenPathsNewestFirstWithoutGaps)
{
    freshSettings();
    for (int i = 0; i < 11; ++i)
        m_RecentFiles::Recent_Store("Recent", "/f" + std::to_string(i), 0);
    auto list = recent();
    ASSERT_EQ(list.size(), 10u) << "no key 10";
    EXPECT_EQ(list.front(), "0=/f10");
    EXPECT_EQ(list.back(), "9=/f1") << "the oldest was dropped";

    // A path already listed moves to the front instead of being added twice, so the size stays at
    // ten.
    m_RecentFiles::Recent_Store("Recent", "/f5", 0);
    list = recent();
    EXPECT_EQ(list[0], "0=/f5");
    EXPECT_EQ(list[1], "1=/f10");
    EXPECT_EQ(list.size(), 10u);

    m_RecentFiles::Recent_Store("Recent", "/F5", 0);
    EXPECT_EQ(recent()[1], "1=/f5") << "another letter case is another entry";

    // With -1 the path is removed: "/F5", "/f5", "/f10" becomes "/F5", "/f10", and later entries
    // move up one key.
    m_RecentFiles::Recent_Store("Recent", "/f5", -1);
    list = recent();
    EXPECT_EQ(list[0], "0=/F5");
    EXPECT_EQ(list[1], "1=/f10") << "the rest closes up";
    m_RecentFiles::Recent_Store("Recent", "", 0);
    EXPECT_EQ(recent(), list) << "an empty path changes nothing";
}
