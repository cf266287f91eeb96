/*
 * Checks the test for a file's existence, the reading of text and the scrambling of text, using
 * real files in a scratch folder. Text inside the program is UTF-8 while the files hold cp1252
 * bytes, so the tests convert between the two with platform::cp1252 and run all 256 byte values
 * through both reading and scrambling. XorScramble changes its text in place and is its own
 * inverse for an equal seed.
 */
#include "core/m_Files.h"
#include "core/m_VBExtensions.h"

#include "platform/Cp1252.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The folder carries the name of the running test and is created on demand, so repeated calls in
// one test lead to the same place. Outside a running test there is no name to ask for.
fs::path scratch()
{
    const fs::path folder = fs::path(testenv::folders().scratch) /
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return folder;
}

// Binary mode writes the bytes exactly as given, line ends and zero bytes included.
void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Byte n stands at index n. The first one is NUL, so the result must stay a std::string with its
// length and not pass through a plain C string.
std::string allBytes()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    return all;
}

} // namespace

TEST(FileExists, onlyRegularFilesExist)
{
    const fs::path folder = scratch();
    writeBytes(folder / "a.nc", "G0");
    ::mkfifo((folder / "fifo").c_str(), 0600);
    // Link targets are relative to the folder that holds the link. "a.nc" is therefore found,
    // while "none" is never created and leaves the second link dangling.
    fs::create_symlink("a.nc", folder / "link");
    fs::create_symlink("none", folder / "dangling");
    struct Case
    {
        const char *name;
        std::string path;
        bool exists;
    } cases[] = {
        {"a file", (folder / "a.nc").string(), true},
        {"a link to a file", (folder / "link").string(), true},
        {"a folder", folder.string(), false},
        {"a FIFO", (folder / "fifo").string(), false},
        {"a device", "/dev/null", false},
        {"a dangling link", (folder / "dangling").string(), false},
        {"missing", (folder / "none").string(), false},
        {"empty", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_Files::FileExists(c.path), c.exists) << c.name;
}

TEST(ReadTextFile, everyByteIsReadAsItsCp1252Character)
{
    const fs::path file = scratch() / "all.bin";
    writeBytes(file, allBytes());
    const std::string text = m_Files::ReadTextFile(file.string());
    EXPECT_EQ(text, platform::cp1252::toUtf8(allBytes()));
    // The comparison above takes its expected text from the converter; this one names a character
    // outright, so it does not depend on that conversion.
    EXPECT_NE(text.find("\xE2\x82\xAC"), std::string::npos) << "0x80 is the euro sign";

    writeBytes(scratch() / "empty", "");
    EXPECT_EQ(m_Files::ReadTextFile((scratch() / "empty").string()), "");
}

TEST(ReadTextFile, aMissingFileRaisesError53)
{
    try {
        m_Files::ReadTextFile((scratch() / "none.txt").string());
        FAIL() << "no error raised";
    } catch (const m_VBExtensions::RuntimeError &error) {
        EXPECT_EQ(error.number(), 53);
    }
}

TEST(XorScramble, twiceWithTheSameSeedGivesTheTextBackAndNoByteStaysItself)
{
    // The seeds cover zero, a negative and ordinary values, and the run of 5000 equal bytes is
    // long enough to show a position where the text would stay unchanged.
    struct Case
    {
        const char *name;
        std::string text;
        std::int32_t seed;
    } cases[] = {
        {"every cp1252 character", platform::cp1252::toUtf8(allBytes()), 4711},
        {"a UI text",
         "[12] Gr\xC3\xB6\xC3\x9F"
         "e\r\n",
         0},
        {"a negative seed", "abc", -1},
        {"a long run of one byte", std::string(5000, 'a'), 123456},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        // Both values are copied because the scrambling works on the caller's variables, and the
        // originals are needed for the comparisons.
        std::int32_t seed = c.seed;
        m_Files::XorScramble(text, seed);
        EXPECT_EQ(seed, c.seed) << c.name << ": the seed is not changed";
        // The comparison is made on cp1252 bytes, where a character takes one byte. In UTF-8 an
        // umlaut takes two, so positions and lengths could shift between the plain and the
        // scrambled text.
        const std::string plain = platform::cp1252::fromUtf8(c.text);
        const std::string mixed = platform::cp1252::fromUtf8(text);
        ASSERT_EQ(mixed.size(), plain.size()) << c.name;
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_NE(mixed[i], plain[i]) << c.name << ": byte " << i;
        // The second pass starts from the scrambled text and the same seed and must lead back to
        // the beginning.
        m_Files::XorScramble(text, seed);
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::string empty;
    std::int32_t seed = 1;
    m_Files::XorScramble(empty, seed);
    EXPECT_EQ(empty, "");

    std::string a = "same text", b = "same text";
    std::int32_t one = 1, two = 2;
    m_Files::XorScramble(a, one);
    m_Files::XorScramble(b, two);
    EXPECT_NE(a, b) << "another seed scrambles otherwise";
}
