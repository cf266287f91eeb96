/*
 * Tests where the program looks for its data, registry and shared folders, and how a data folder
 * is filled from the template. The folder choice is driven through environment variables, which
 * are set for one case at a time and restored by a scope object. The seeding tests build a
 * template and a data folder side by side in scratch, run the seeding and compare the files. Two
 * rules run through them: a file the user already has is never overwritten, and the settings file
 * marks a data folder as complete.
 */
#include "platform/Folders.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace platform::folders;

namespace {

// One folder per test name, so that the template and data folders of different tests do not mix.
fs::path scratch()
{
    const fs::path folder = fs::path(testenv::folders().scratch) /
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return folder;
}

// Missing parent folders are made first, since opening a stream for writing does not create them.
void writeText(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string readText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for the lifetime of the object.
class Env
{
public:
    Env(const char *name, const char *value) : name(name)
    {
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate the pointer from getenv.
        if (const char *old = std::getenv(name))
            saved = old;
        // A null value removes the variable, while an empty string sets it to empty; the cases
        // below need both.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // The pointer is kept without a copy, so the name must outlive the object, as a string literal
    // does.
    const char *name;
    // No value means the variable was not set before, which is different from set but empty.
    std::optional<std::string> saved;
};

} // namespace

TEST(Folders, environmentChoosesTheFoldersAndEveryOneEndsInASlash)
{
    // A folder named by the program's own variable is used as it is, with a slash added where
    // missing. An XDG folder gets the program's subfolders: "/xd" gives "/xd/KERVO/QUARN/" for
    // data, but "/xc" gives just "/xc/KERVO/" for the registry. If neither counts, the defaults
    // below HOME apply.
    struct Case
    {
        const char *name;
        const char *dataDir;
        const char *xdgData;
        const char *registryDir;
        const char *xdgConfig;
        std::string data;
        std::string registry;
    } cases[] = {
        {"own folders", "/d/quarn", nullptr, "/r", nullptr, "/d/quarn/", "/r/"},
        {"own folders with slash", "/d/", nullptr, "/r/", nullptr, "/d/", "/r/"},
        {"XDG folders", nullptr, "/xd", nullptr, "/xc", "/xd/KERVO/QUARN/", "/xc/KERVO/"},
        {"empty values count as unset", "", "", "", "", "/home/u/.local/share/KERVO/QUARN/",
         "/home/u/.config/KERVO/"},
        {"relative XDG folders are ignored", nullptr, "rel", nullptr, "rel",
         "/home/u/.local/share/KERVO/QUARN/", "/home/u/.config/KERVO/"},
    };
    // Fixed for all cases, so that the defaults do not depend on the account running the tests.
    const Env home("HOME", "/home/u");
    for (const Case &c : cases) {
        // These four objects end with each pass of the loop, so no case sees the variables of the
        // one before.
        const Env a("QUARN_DATA_DIR", c.dataDir);
        const Env b("XDG_DATA_HOME", c.xdgData);
        const Env r("QUARN_REGISTRY_DIR", c.registryDir);
        const Env x("XDG_CONFIG_HOME", c.xdgConfig);
        EXPECT_EQ(dataFolder(), c.data) << c.name;
        EXPECT_EQ(registryFolder(), c.registry) << c.name;
    }
}

TEST(Folders, theProgramFolderIsTheExecutablesOwn)
{
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The trailing slash in the expected path matters: path comparison goes by elements, and
    // "tests/" has an empty last element that "tests" lacks.
    EXPECT_EQ(fs::path(folder), (fs::path(testenv::buildDir()) / "tests/").lexically_normal());
    EXPECT_EQ(dataTemplateFolder(), shareFolder() + "data/");
    // The shared folder is not below the program folder but beside it: from tests/ the way goes up
    // one level and into share/quarn/.
    EXPECT_EQ(fs::path(shareFolder()),
              (fs::path(testenv::buildDir()) / "share/quarn/").lexically_normal());
}

TEST(SeedDataFolder, copiesTheTemplateIntoAMissingFolder)
{
    const fs::path root = scratch();
    writeText(root / "template/QUARN.INI", "[Editor]\r\n");
    writeText(root / "template/Lang/ENG.TXC", "scrambled");
    // A template folder without files must arrive as well, so copying the files alone would not be
    // enough.
    fs::create_directories(root / "template/HTM/DE");
    ASSERT_TRUE(seedDataFolder((root / "template/").string(), (root / "data/").string()));
    EXPECT_EQ(readText(root / "data/QUARN.INI"), "[Editor]\r\n");
    EXPECT_EQ(readText(root / "data/Lang/ENG.TXC"), "scrambled");
    EXPECT_TRUE(fs::is_directory(root / "data/HTM/DE"));
}

TEST(SeedDataFolder, withoutItsSettingsFileTheFolderIsFilledUpAndTheUsersFilesStay)
{
    const fs::path root = scratch();
    writeText(root / "template/QUARN.INI", "[Editor]\r\n");
    writeText(root / "template/Samples/a.nc", "G0 X0");
    // The data folder exists but has no QUARN.INI, so it counts as incomplete and is filled. The
    // sample of the same name must keep the user's text.
    writeText(root / "data/Samples/a.nc", "users own");
    ASSERT_TRUE(seedDataFolder((root / "template/").string(), (root / "data/").string()));
    EXPECT_EQ(readText(root / "data/QUARN.INI"), "[Editor]\r\n");
    EXPECT_EQ(readText(root / "data/Samples/a.nc"), "users own");
}

TEST(SeedDataFolder, aFolderWithItsSettingsFileIsLeftAlone)
{
    const fs::path root = scratch();
    writeText(root / "template/QUARN.INI", "[Editor]\r\n");
    writeText(root / "template/Lang/ENG.TXC", "new");
    // With QUARN.INI present the call succeeds without copying, so even a language file that is
    // missing is not added.
    writeText(root / "data/QUARN.INI", "[Own]\r\n");
    ASSERT_TRUE(seedDataFolder((root / "template/").string(), (root / "data/").string()));
    EXPECT_EQ(readText(root / "data/QUARN.INI"), "[Own]\r\n");
    EXPECT_FALSE(fs::exists(root / "data/Lang/ENG.TXC"));
}

TEST(SeedDataFolder, aMissingTemplateFails)
{
    const fs::path root = scratch();
    // Here a missing template is an error, unlike in seedDataSubfolder, which accepts it.
    EXPECT_FALSE(seedDataFolder((root / "none/").string(), (root / "data/").string()));
}

TEST(SeedDataFolder, anExistingFolderLackingTheNewsGainsThemAndKeepsItsOwn)
{
    const fs::path root = scratch();
    writeText(root / "template/HTM/EN/01.htm", "<p>one</p>");
    writeText(root / "template/HTM/DE/01.htm", "<p>eins</p>");
    writeText(root / "template/Lang/ENG.TXC", "new");
    writeText(root / "data/QUARN.INI", "[Own]\r\n");
    const std::string from = (root / "template/").string();
    // The settings file, which would stop seedDataFolder, does not stop this call. What decides is
    // whether the named subfolder exists in the data folder.
    ASSERT_TRUE(seedDataSubfolder(from, (root / "data/").string(), "HTM"));
    EXPECT_EQ(readText(root / "data/HTM/EN/01.htm"), "<p>one</p>");
    EXPECT_EQ(readText(root / "data/HTM/DE/01.htm"), "<p>eins</p>");
    EXPECT_FALSE(fs::exists(root / "data/Lang")) << "only the named folder";
    EXPECT_EQ(readText(root / "data/QUARN.INI"), "[Own]\r\n");

    // A news folder of the user's own is left as it is, even without the template's pages.
    fs::remove(root / "data/HTM/EN/01.htm");
    ASSERT_TRUE(seedDataSubfolder(from, (root / "data/").string(), "HTM"));
    EXPECT_FALSE(fs::exists(root / "data/HTM/EN/01.htm"));
    // Without a data folder, or without the template's folder, nothing is made.
    EXPECT_TRUE(seedDataSubfolder(from, (root / "none/").string(), "HTM"));
    EXPECT_FALSE(fs::exists(root / "none"));
    EXPECT_TRUE(seedDataSubfolder(from, (root / "data/").string(), "Missing"));
    EXPECT_FALSE(fs::exists(root / "data/Missing"));
}
