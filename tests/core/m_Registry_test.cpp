/*
 * Covers the two stores of settings: the INI file named by m_App::AppEnv.IniFile and the registry
 * emulation behind platform::reg. INI tests write a file, go through the accessors and compare the
 * resulting bytes, so spelling, order and line ends count as well as values. Registry tests store
 * raw typed bytes first and then check how each reader interprets them or falls back to its
 * default. A message box script records what the user would have seen, since failed file access is
 * reported there and not raised as an error.
 */
#include "core/m_App.h"
#include "core/m_Registry.h"

#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using m_Registry::RegVariant;
using m_Registry::RootKey;
using platform::reg::Type;
using platform::reg::Value;

namespace {

// Shared by the registry string cases that store values directly through platform::reg.
const char *quarnKey = "Software\\KERVO\\QUARN";

// Gives a test its own settings file path and a recorder for message boxes. The file itself does
// not exist until the test writes it, which the tests for a missing file rely on.
class SettingsFile : public testing::Test
{
protected:
    // The settings path is global and may still point to another test's file, so it is set anew
    // before each test body.
    void SetUp() override
    {
        folder = fs::path(testenv::folders().scratch) /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        m_App::AppEnv.IniFile = (folder / "QUARN.INI").string();
    }
    // Replaces the whole content. Binary mode keeps the line ends as given, which matters to the
    // tests that compare bytes.
    void write(const std::string &bytes)
    {
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary) << bytes;
    }
    // Reads the file raw, past the settings accessors, so a test sees what is really on disk. It
    // follows the current path in AppEnv, not the one set at the start.
    std::string bytes() const
    {
        std::string b;
        platform::file::readAll(m_App::AppEnv.IniFile, b);
        return b;
    }
    fs::path folder;
    platform::msgbox::Script boxes; // no accessor may show a message
};

} // namespace

TEST_F(SettingsFile, readsTextWithDefaultsForEmptyValues)
{
    write("[Window]\r\n"
          "Left = 120 \r\n"
          "Empty=\r\n"
          "Name=\"  spaced  \"\r\n"
          "Long=" +
          std::string(300, 'x') + "\r\n");
    // The two result columns show the difference between the readers: INIGet returns "" both for
    // an empty value and for a missing one, while INIGetDefault puts its default in place of
    // either.
    struct Case
    {
        const char *name;
        const char *section;
        const char *key;
        std::string get;
        std::string getDefault;
    } cases[] = {
        {"a value", "window", "LEFT", "120", "120"},
        {"an empty value gives the default", "Window", "Empty", "", "dflt"},
        {"a missing key gives the default", "Window", "Top", "", "dflt"},
        {"a missing section gives the default", "Editor", "Left", "", "dflt"},
        {"quotes dropped, inner blanks kept", "Window", "Name", "  spaced  ", "  spaced  "},
        {"a long value is read whole", "Window", "Long", std::string(300, 'x'),
         std::string(300, 'x')},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m_Registry::INIGet(c.section, c.key), c.get) << c.name;
        EXPECT_EQ(m_Registry::INIGetDefault(c.section, c.key, "dflt"), c.getDefault) << c.name;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SettingsFile, missingFileReadsEmpty)
{
    EXPECT_EQ(m_Registry::INIGet("Window", "Left"), "");
    // A missing file is treated like a missing key, so the caller's default of 7 comes back.
    EXPECT_EQ(m_Registry::INIGetLong("Window", "Left", 7), 7);
}

TEST_F(SettingsFile, numbersAreTheLeadingNumberRoundedHalfToEven)
{
    // A half goes to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. Text without digits
    // counts as the number 0, whereas an empty value gives the default of 42. The lowest 32-bit
    // number is written as a difference because its magnitude does not fit a positive 32-bit
    // literal.
    struct Case
    {
        const char *name;
        const char *value;
        std::int32_t result;
    } cases[] = {
        {"12.5 rounds down to even", "12.5", 12},
        {"13.5 rounds up to even", "13.5", 14},
        {"-2.5 to even", "-2.5", -2},
        {"a blank before the number", " 7", 7},
        {"letters only give 0, not the default", "abc", 0},
        {"a comma ends the number", "1,5", 1},
        {"a unit after the number", "250mm", 250},
        {"a Boolean", "-1", -1},
        {"an exponent", "1.5E3", 1500},
        {"beyond 32 bits saturates up", "99999999999", 2147483647},
        {"beyond 32 bits saturates down", "-99999999999", -2147483647 - 1},
        {"empty gives the default", "", 42},
    };
    // The case names serve as the keys, so they must be unique and free of an equals sign. The
    // file is complete before the first value is read.
    std::string file = "[N]\r\n";
    for (const Case &c : cases)
        file += std::string(c.name) + "=" + c.value + "\r\n";
    write(file);
    for (const Case &c : cases)
        EXPECT_EQ(m_Registry::INIGetLong("N", c.name, 42), c.result) << c.name;
}

TEST_F(SettingsFile, writesCreateSectionAndKeyAndReplaceOnlyTheirLine)
{
    write("; own comment\r\n[Window]\r\nLeft=1\r\n\r\n[Editor]\r\nFont=Courier\r\n");
    // Section and key are found without regard to case, and the spelling already in the file
    // stays: the line becomes "Left=2", not "left=2".
    m_Registry::INIPut("WINDOW", "left", "2");
    // A new key goes behind the last line of its section, in front of the blank line that
    // separates it from the next one.
    m_Registry::INIWrite("Window", "Top", "3");
    // An unknown section is added at the end of the file after a blank line, with the same line
    // ends as the rest.
    m_Registry::INIPut("Recent", "0", "/tmp/a.nc");
    EXPECT_EQ(bytes(), "; own comment\r\n[Window]\r\nLeft=2\r\nTop=3\r\n\r\n[Editor]\r\n"
                       "Font=Courier\r\n\r\n[Recent]\r\n0=/tmp/a.nc\r\n");
    EXPECT_EQ(m_Registry::INIGet("window", "top"), "3");
}

TEST_F(SettingsFile, aWriteIntoAMissingFolderIsLostAndReportedOnce)
{
    // The file's parent folder does not exist, so a write cannot succeed.
    m_App::AppEnv.IniFile = (folder / "gone" / "QUARN.INI").string();
    m_Registry::INIPut("Window", "Left", "1");
    m_Registry::INIPut("Window", "Top", "2");
    EXPECT_FALSE(fs::exists(folder / "gone")) << "the folder is never made";
    EXPECT_EQ(m_Registry::INIGet("Window", "Left"), "");
    ASSERT_EQ(boxes.shown().size(), 1u) << "one message for every lost write of the run";
    EXPECT_NE(boxes.shown()[0].text.find(m_App::AppEnv.IniFile), std::string::npos);
    EXPECT_NE(boxes.shown()[0].text.find("No such file or directory"), std::string::npos)
        << boxes.shown()[0].text;
}

// Puts different kinds of objects at the settings path and checks both the message and that a
// later write does not replace the object.
TEST_F(SettingsFile, aSettingsFileThatCannotBeReadIsNamedOnceWithItsReasonAndKept)
{
    struct Case
    {
        const char *name;
        std::function<void(const fs::path &)> make;
        const char *reason; // "" when nothing may be said
    };
    // The last two kinds need to be recognised before any reading: opening a pipe without a writer
    // would normally block, and /dev/zero never reaches an end.
    const Case cases[] = {
        {"a readable file", [](const fs::path &p) { std::ofstream(p) << "[S]\r\n"; }, ""},
        {"no file at all", [](const fs::path &) {}, ""},
        {"a folder", [](const fs::path &p) { fs::create_directories(p); }, "not a regular file"},
        {"a pipe", [](const fs::path &p) { ::mkfifo(p.c_str(), 0600); }, "not a regular file"},
        {"a link to a device", [](const fs::path &p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
    };
    for (const Case &c : cases) {
        const fs::path file = folder / c.name / "QUARN.INI";
        fs::create_directories(file.parent_path());
        c.make(file);
        m_App::AppEnv.IniFile = file.string();
        // The count is taken anew on each pass, so a message caused by the INIPut at the end of an
        // earlier pass does not disturb the comparison.
        const std::size_t before = boxes.shown().size();
        m_Registry::ReportUnreadableSettings();
        if (*c.reason == 0) {
            EXPECT_EQ(boxes.shown().size(), before) << c.name;
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), before + 1) << c.name;
        const std::string &text = boxes.shown().back().text;
        EXPECT_NE(text.find(file.string() + ": "), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The write is tried while the odd object is still in place. Putting a new file there by
        // renaming would turn the path into a regular file, which the next check would notice.
        m_Registry::INIPut("S", "K", "v");
        // symlink_status looks at the link itself and does not follow it, so the link must still
        // be there as well.
        EXPECT_EQ(fs::symlink_status(file).type() == fs::file_type::regular, false)
            << c.name << ": the file is never replaced";
    }
}

TEST_F(SettingsFile, aSettingsFileWithoutReadPermissionIsNamed)
{
    // Permission bits do not hold back a privileged user, so the failure this test needs would not
    // occur.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root reads any file";
    write("[S]\r\nK=v\r\n");
    ::chmod(m_App::AppEnv.IniFile.c_str(), 0);
    m_Registry::ReportUnreadableSettings();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("Permission denied"), std::string::npos);
    // The write happens while the file is unreadable. Replacing a file needs rights on its folder
    // only, so it could succeed and wipe out contents that were never read. Access is given back
    // afterwards so that bytes() can look.
    m_Registry::INIPut("S", "K", "w");
    ::chmod(m_App::AppEnv.IniFile.c_str(), 0600);
    EXPECT_EQ(bytes(), "[S]\r\nK=v\r\n") << "never replaced";
}

TEST(RegistryStrings, onlyPlainStringsAreReadAndCutAtTheirFirstNul)
{
    platform::msgbox::Script boxes;
    using platform::reg::set;
    const auto hkcu = platform::reg::Root::CurrentUser;
    // The lengths are given explicitly because a literal would otherwise end at its first NUL. The
    // 5 bytes here are "text" and its terminator; the 13 below are "before" and "after" with one
    // NUL each.
    ASSERT_TRUE(set(hkcu, quarnKey, "Plain", {Type::String, std::string("text\0", 5)}));
    ASSERT_TRUE(set(hkcu, quarnKey, "Nul", {Type::String, std::string("before\0after\0", 13)}));
    ASSERT_TRUE(set(hkcu, quarnKey, "NoNul", {Type::String, "raw"}));
    ASSERT_TRUE(set(hkcu, quarnKey, "Number", {Type::DWord, std::string("\1\0\0\0", 4)}));
    ASSERT_TRUE(set(hkcu, quarnKey, "Expand", {Type::ExpandString, std::string("%HOME%\0", 7)}));
    ASSERT_TRUE(set(hkcu, quarnKey, "Empty", {Type::String, std::string("\0", 1)}));
    // Unlike in the INI file, an empty string counts as a value here and does not lead to the
    // default. Types other than a plain string give the default even where their bytes could be
    // read as text.
    struct Case
    {
        const char *name;
        const char *keyPath;
        const char *value;
        std::string result;
    } cases[] = {
        {"a string", quarnKey, "Plain", "text"},
        {"the text before an embedded NUL", quarnKey, "Nul", "before"},
        {"the whole buffer when there is no NUL", quarnKey, "NoNul", "raw"},
        {"a number gives the default", quarnKey, "Number", "dflt"},
        {"an expandable string gives the default", quarnKey, "Expand", "dflt"},
        {"an empty string is a value", quarnKey, "Empty", ""},
        {"a missing value", quarnKey, "Missing", "dflt"},
        {"a missing key", "Software\\Nobody", "Plain", "dflt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_Registry::HKCUGet(c.keyPath, c.value, "dflt"), c.result) << c.name;
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(RegistryStrings, putCreatesTheKeyPathAndHklmIsReadOnly)
{
    const char *key = "Software\\PutTest\\QUARN";
    // Shows that the parent key is absent at first, so its presence after the write proves that
    // the whole path was created.
    EXPECT_FALSE(platform::reg::keyExists(platform::reg::Root::CurrentUser, "Software\\PutTest"));
    m_Registry::HKCUPut(key, "StartCount", "5");
    EXPECT_TRUE(platform::reg::keyExists(platform::reg::Root::CurrentUser, "Software\\PutTest"));
    // Key path and value name are matched without regard to case.
    EXPECT_EQ(m_Registry::HKCUGet("software\\puttest\\quarn", "startcount", "0"), "5");
    m_Registry::HKCUPut(key, "StartCount", "6");
    EXPECT_EQ(m_Registry::HKCUGet(key, "StartCount", "0"), "6");

    // The test stores nothing under this key; the entry for "1" must already be in place, and "16"
    // must not.
    EXPECT_EQ(m_Registry::HKLMGet("Software\\KERVO\\QUARN\\Language", "1", "dflt"), "ENG,ENG,EN");
    EXPECT_EQ(m_Registry::HKLMGet("Software\\KERVO\\QUARN\\Language", "16", "dflt"), "dflt");
}

TEST(RegistryNumbers, onlyDwordsOfAtMostFourBytesAreNumbers)
{
    using platform::reg::set;
    const auto hkcu = platform::reg::Root::CurrentUser;
    // The bytes are stored lowest first: 0x2c and 0x01 make 0x012c, which is 300.
    ASSERT_TRUE(set(hkcu, "K", "Dword", {Type::DWord, std::string("\x2c\x01\0\0", 4)}));
    ASSERT_TRUE(set(hkcu, "K", "Negative", {Type::DWord, std::string("\xff\xff\xff\xff", 4)}));
    // A single byte fills the lowest place and the others count as zero, so the result is 5.
    ASSERT_TRUE(set(hkcu, "K", "Short", {Type::DWord, std::string("\x05", 1)}));
    ASSERT_TRUE(set(hkcu, "K", "Long", {Type::DWord, std::string(8, '\1')}));
    // The digits are not parsed: a string stays a string even where its text would be a number.
    ASSERT_TRUE(set(hkcu, "K", "Text", {Type::String, std::string("300\0", 4)}));
    ASSERT_TRUE(set(hkcu, "K", "Bytes", {Type::Binary, std::string("\1\0\0\0", 4)}));
    struct Case
    {
        const char *name;
        const char *value;
        std::int32_t result;
    } cases[] = {
        {"a dword", "Dword", 300},
        {"all bits set", "Negative", -1},
        {"fewer bytes", "Short", 5},
        {"more than four bytes do not fit the buffer", "Long", -9},
        {"a string gives the default", "Text", -9},
        {"binary bytes give the default", "Bytes", -9},
        {"missing", "None", -9},
    };
    // The default of -9 is none of the stored numbers, so falling back to it cannot be taken for a
    // value that was read.
    for (const Case &c : cases)
        EXPECT_EQ(m_Registry::GetSettingLong(RootKey::CurrentUser, "K", c.value, -9), c.result)
            << c.name;
}

TEST(RegistryVariant, everyCommonTypeBecomesItsVariant)
{
    using platform::reg::set;
    const auto hkcu = platform::reg::Root::CurrentUser;
    std::string bin2000, bin500;
    // The cast keeps the low eight bits, so the pattern repeats after 256 bytes and contains many
    // zeros. A reader that stops at a NUL or has a fixed buffer would return fewer bytes.
    for (int i = 0; i < 2000; ++i)
        bin2000 += static_cast<char>(i);
    bin500 = bin2000.substr(0, 500);
    ASSERT_TRUE(set(hkcu, "V", "Bin2000", {Type::Binary, bin2000}));
    ASSERT_TRUE(set(hkcu, "V", "Bin500", {Type::Binary, bin500}));
    // A string loses one terminator: 4 stored bytes become the 3 of "a", NUL and "b". The
    // multi-string below ends with two NULs and shrinks from 9 bytes to 7, keeping the NUL between
    // its parts.
    ASSERT_TRUE(set(hkcu, "V", "Sz", {Type::String, std::string("a\0b\0", 4)}));
    ASSERT_TRUE(set(hkcu, "V", "Expand", {Type::ExpandString, std::string("%PATH%\0", 7)}));
    ASSERT_TRUE(set(hkcu, "V", "Multi", {Type::MultiString, std::string("one\0two\0\0", 9)}));
    ASSERT_TRUE(set(hkcu, "V", "Dword", {Type::DWord, std::string("\x10\0\0\0", 4)}));
    // The number is cast into the enumeration directly, to store a type that the reader does not
    // convert.
    ASSERT_TRUE(set(hkcu, "V", "Qword", {static_cast<Type>(11), std::string(8, '\0')}));

    // Binary data comes back as a vector of bytes, so the expected value has to be built as that
    // alternative of the variant and not as a string.
    auto bytesOf = [](const std::string &s) {
        return std::vector<std::uint8_t>(s.begin(), s.end());
    };
    struct Case
    {
        const char *name;
        const char *keyPath;
        const char *value;
        // Two variants are equal only if they hold the same type and the same value. The expected
        // results therefore name their type, as in std::int32_t{16}.
        RegVariant result;
    } cases[] = {
        {"2000 binary bytes, all of them", "V", "Bin2000", bytesOf(bin2000)},
        {"500 binary bytes, exactly", "V", "Bin500", bytesOf(bin500)},
        {"a string keeps an embedded NUL", "V", "Sz", std::string("a\0b", 3)},
        {"an expandable string stays unexpanded", "V", "Expand", std::string("%PATH%")},
        {"a multi-string less its last two bytes", "V", "Multi", std::string("one\0two", 7)},
        {"a dword", "V", "Dword", std::int32_t{16}},
        {"another type gives the default", "V", "Qword", std::string("dflt")},
        {"a missing value gives the default", "V", "None", std::string("dflt")},
        {"a missing key gives the default", "Nowhere", "Sz", std::string("dflt")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m_Registry::RegQueryValueVariant(RootKey::CurrentUser, c.keyPath, c.value,
                                                   std::string("dflt")),
                  c.result)
            << c.name;
    }
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        m_Registry::RegQueryValueVariant(RootKey::CurrentUser, "V", "None")))
        << "without a default: empty";
}

TEST_F(SettingsFile, aBatchReadsItsOwnWritesAndReplacesTheFileOnceAtTheOutermostEnd)
{
    write("[Editor]\nFontName=Consolas\n");
    const std::string path = m_App::AppEnv.IniFile;
    {
        // While this object lives, writes to the current settings file are collected and not put
        // on disk. Its destructor at the end of the block brings them out.
        m_Registry::INIBatch outer;
        m_Registry::INIPut("Editor", "FontName", "Courier");
        {
            // The inner block ends its batch early to show that only the outermost end replaces
            // the file.
            m_Registry::INIBatch inner;
            m_Registry::INIWrite("Backplot", "Threshold", "500");
        }
        EXPECT_EQ(bytes(), "[Editor]\nFontName=Consolas\n") << "an inner batch writes nothing";
        // Reads inside the batch must see the collected values, although the file on disk still
        // holds the old ones.
        EXPECT_EQ(m_Registry::INIGet("editor", "fontname"), "Courier");
        EXPECT_EQ(m_Registry::INIGetLong("Backplot", "Threshold", 0), 500);
        // A file meant by a later AppEnv is written at once, outside the batch.
        m_App::AppEnv.IniFile = (folder / "other.ini").string();
        m_Registry::INIPut("S", "K", "v");
        EXPECT_EQ(m_Registry::INIGet("S", "K"), "v");
        // The first file's collected value must not show through when another file is asked for
        // the same key.
        EXPECT_EQ(m_Registry::INIGet("Editor", "FontName"), "");
        // The path is set back inside the block, so the reads and writes that follow concern the
        // first file again.
        m_App::AppEnv.IniFile = path;
    }
    // Both writes arrive together, and the added section uses the bare newline that the file
    // already had.
    EXPECT_EQ(bytes(), "[Editor]\nFontName=Courier\n\n[Backplot]\nThreshold=500\n");
    m_Registry::INIPut("Editor", "FontName", "Arial");
    EXPECT_EQ(m_Registry::INIGet("Editor", "FontName"), "Arial") << "closed: single writes again";
}
