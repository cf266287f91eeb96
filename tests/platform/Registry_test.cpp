/*
 * Exercises a registry kept in text files, one hive file for each root tested. Values go in
 * through set, setString and setDWord and come back through query, and some tests also read or
 * write the hive file directly to pin down its format. Environment variables can move the hives,
 * so a test that sets them clears them again at its end. The last test covers values that come
 * from the running system until the hive holds one of the same name.
 */
#include "platform/AtomicFile.h"
#include "platform/Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace platform::reg;

namespace {

const char *quarnKey = "Software\\KERVO\\QUARN";

// Reads the file past the registry functions, so a test sees the stored form and not just what
// query makes of it.
std::string hiveText(Root root)
{
    std::string bytes;
    platform::file::readAll(hiveFile(root), bytes);
    return bytes;
}

// A registry string counts its closing NUL among its bytes: "ENG,ENG,EN" has 10 characters and
// becomes 11 bytes.
Value sz(std::string text)
{
    return {Type::String, text + '\0'};
}

} // namespace

TEST(RegistryHives, liveInTheConfigFolderAndHklmBesideTheProgram)
{
    const std::string config = testenv::folders().config;
    EXPECT_EQ(hiveFile(Root::CurrentUser), config + "/KERVO/HKCU.INI");
    EXPECT_EQ(hiveFile(Root::ClassesRoot), config + "/KERVO/HKCR.INI");
    // Both paths are normalised first, so "." and ".." parts in either spelling do not make equal
    // places differ.
    EXPECT_EQ(fs::path(hiveFile(Root::LocalMachine)).lexically_normal(),
              (fs::path(testenv::buildDir()) / "share/quarn/HKLM.INI").lexically_normal());

    const std::string own = testenv::folders().scratch + "/reg";
    // hiveFile has already answered with the default folder above, so the new answers below show
    // that it looks at the environment on each call and does not keep an earlier path.
    setenv("QUARN_REGISTRY_DIR", own.c_str(), 1);
    setenv("QUARN_HKLM_FILE", "/x/HKLM.INI", 1);
    EXPECT_EQ(hiveFile(Root::CurrentUser), own + "/HKCU.INI");
    EXPECT_EQ(hiveFile(Root::LocalMachine), "/x/HKLM.INI");
    ASSERT_TRUE(setString(Root::CurrentUser, quarnKey, "StartCount", "1"));
    EXPECT_TRUE(fs::exists(own + "/HKCU.INI")) << "the hive folder is made when missing";
    // Later tests in the same process rely on the default hive places.
    unsetenv("QUARN_REGISTRY_DIR");
    unsetenv("QUARN_HKLM_FILE");
}

struct TypeCase
{
    const char *name;
    Value value;
    // Null means only the round trip is checked, as for the 2000-byte value whose line would be
    // too long to spell out.
    const char *stored; // the hive line
};

TEST(RegistryValues, everyTypeRoundTripsAndReadsPlainlyInTheHive)
{
    // Since 7 is odd, i * 7 runs through all 256 byte values before repeating, so the 2000 bytes
    // include NUL, CR, LF and the percent sign several times over.
    const std::string binary2000 = [] {
        std::string b;
        for (int i = 0; i < 2000; ++i)
            b += static_cast<char>(i * 7);
        return b;
    }();
    // Text forms drop the closing NUL and write bytes that would harm the line as % and two hex
    // digits: an inner NUL is %00, the percent sign %25 and a blank at the end %20, while leading
    // blanks stay. A dword is written as a number, so the bytes 2c 01 00 00, lowest first, read
    // 0000012c. Data that does not fit its type's form, such as a string without its NUL or a
    // dword of three bytes, goes to hex with the type number, so that no byte is lost or added.
    const TypeCase cases[] = {
        {"string", sz("ENG,ENG,EN"), "T=sz:ENG,ENG,EN"},
        {"string with a NUL, a percent and blanks at the end", sz(std::string("a\0b 50% ", 8)),
         "T=sz:a%00b 50%25%20"},
        {"blanks at the start", sz("  x"), "T=sz:  x"},
        {"line breaks", sz("a\r\nb"), "T=sz:a%0D%0Ab"},
        {"empty string", sz(""), "T=sz:"},
        {"UTF-8 text", sz("/home/\xC5\x82ukasz/QUARN"), "T=sz:/home/\xC5\x82ukasz/QUARN"},
        {"expandable string",
         {Type::ExpandString, std::string("%HOME%\\x\0", 9)},
         "T=expand:%25HOME%25\\x"},
        {"multi-string",
         {Type::MultiString, std::string("one\0two\0\0", 9)},
         "T=multi:one%00two%00"},
        {"dword", {Type::DWord, std::string("\x2c\x01\0\0", 4)}, "T=dword:0000012c"},
        {"binary", {Type::Binary, binary2000}, nullptr},
        {"empty binary", {Type::Binary, ""}, "T=hex:"},
        {"a string without its NUL keeps its exact bytes", {Type::String, "ab"}, "T=hex(1):6162"},
        {"a dword of three bytes", {Type::DWord, "abc"}, "T=hex(4):616263"},
        {"a type QUARN does not use",
         {static_cast<Type>(11), std::string(8, '\1')},
         "T=hex(11):0101010101010101"},
    };
    for (const TypeCase &c : cases) {
        // Each case overwrites the same value T, so a change of type must replace the old line's
        // type as well.
        ASSERT_TRUE(set(Root::CurrentUser, "Software\\Test", "T", c.value)) << c.name;
        const auto back = query(Root::CurrentUser, "Software\\Test", "T");
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->type, c.value.type) << c.name;
        EXPECT_EQ(back->bytes, c.value.bytes) << c.name;
        if (c.stored) {
            // The line end is part of the search; without it "T=sz:" for the empty string would
            // match the start of a longer string's line.
            EXPECT_NE(hiveText(Root::CurrentUser).find(std::string(c.stored) + "\r\n"),
                      std::string::npos)
                << c.name << "\n"
                << hiveText(Root::CurrentUser);
        }
    }
}

TEST(RegistryValues, valueNamesAndKeyPathsAreFoundAsTheSystemFindsThem)
{
    // Written with slashes, a doubled separator and one at the end, then found below under the
    // plain backslash path, so all spellings must lead to one key.
    ASSERT_TRUE(setString(Root::CurrentUser, "Software/KERVO//QUARN/", "StartupLanguage", "1"));
    ASSERT_TRUE(setString(Root::CurrentUser, quarnKey, "", "default value"));
    // The empty name is the default value and "@" is an ordinary name; both are set in the same
    // key so that a mix-up would overwrite one with the other.
    ASSERT_TRUE(setString(Root::CurrentUser, quarnKey, "@", "at sign"));
    ASSERT_TRUE(setString(Root::CurrentUser, quarnKey, "a=b", "equals"));
    ASSERT_TRUE(setString(Root::CurrentUser, quarnKey, " padded ", "blanks"));
    ASSERT_TRUE(setString(Root::CurrentUser, "Software\\[x]", "v", "brackets"));

    struct Case
    {
        const char *name;
        const char *keyPath;
        const char *valueName;
        // Without a text the lookup must find nothing.
        std::optional<std::string> text;
    } cases[] = {
        {"slashes, doubled and trailing separators", quarnKey, "StartupLanguage", "1"},
        {"letter case of key and value name", "SOFTWARE\\kervo\\quarn", "startuplanguage", "1"},
        {"a leading separator", "\\Software\\KERVO\\QUARN", "StartupLanguage", "1"},
        {"the default value", quarnKey, "", "default value"},
        {"a value named @ is not the default value", quarnKey, "@", "at sign"},
        {"= in a name", quarnKey, "a=b", "equals"},
        {"blanks around a name", quarnKey, " padded ", "blanks"},
        {"the name without its blanks is another", quarnKey, "padded", std::nullopt},
        {"brackets in a key", "Software\\[x]", "v", "brackets"},
        {"a parent key does not hold the child's values", "Software\\KERVO", "StartupLanguage",
         std::nullopt},
    };
    for (const Case &c : cases) {
        const auto value = query(Root::CurrentUser, c.keyPath, c.valueName);
        if (!c.text) {
            EXPECT_FALSE(value) << c.name;
            continue;
        }
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(value->bytes, *c.text + '\0') << c.name;
    }
}

TEST(RegistryKeys, createdWithTheirParentsAndDeletedAsATree)
{
    // Only the deepest key is named here; CLSID never gets a value of its own in this test and
    // still has to exist afterwards.
    ASSERT_TRUE(setDWord(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32", "", 1));
    ASSERT_TRUE(setDWord(Root::ClassesRoot, "CLSID\\{1}", "x", 2));
    ASSERT_TRUE(setDWord(Root::ClassesRoot, "CLSID\\{12}", "x", 3));
    EXPECT_TRUE(keyExists(Root::ClassesRoot, "CLSID"));
    EXPECT_TRUE(keyExists(Root::ClassesRoot, "clsid\\{1}\\inprocserver32"));
    EXPECT_FALSE(keyExists(Root::ClassesRoot, "CLSID\\{1}\\Other"));
    // A path matches by whole key names, so the first letters of CLSID are not a key.
    EXPECT_FALSE(keyExists(Root::ClassesRoot, "CLS"));

    ASSERT_TRUE(deleteTree(Root::ClassesRoot, "CLSID\\{1}"));
    EXPECT_FALSE(keyExists(Root::ClassesRoot, "CLSID\\{1}"));
    // The child's value must go with its parent, although only the parent was named.
    EXPECT_FALSE(query(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32", ""));
    EXPECT_TRUE(query(Root::ClassesRoot, "CLSID\\{12}", "x"))
        << "a sibling with the same prefix stays";
    EXPECT_TRUE(deleteTree(Root::ClassesRoot, "CLSID\\{1}")) << "nothing there is no failure";
}

TEST(RegistryHklm, isReadFromItsFileAndNeverWritten)
{
    const std::string file = testenv::folders().scratch + "/HKLM.INI";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the first query. The text is written by hand to cover a comment line and a quoted
    // value without a type.
    std::ofstream(file, std::ios::binary) << "; installed\r\n"
                                             "[Software\\KERVO\\QUARN\\Language]\r\n"
                                             "0=sz:DEU,DEU,DE\r\n"
                                             "1=\"ENG,ENG,EN\"\r\n";
    setenv("QUARN_HKLM_FILE", file.c_str(), 1);
    const auto german = query(Root::LocalMachine, "Software\\KERVO\\QUARN\\Language", "0");
    ASSERT_TRUE(german);
    EXPECT_EQ(german->type, Type::String);
    EXPECT_EQ(german->bytes, std::string("DEU,DEU,DE\0", 11));
    const auto english = query(Root::LocalMachine, "Software\\KERVO\\QUARN\\Language", "1");
    ASSERT_TRUE(english) << "a hand-written value without a type is a string";
    EXPECT_EQ(english->bytes, std::string("ENG,ENG,EN\0", 11));
    // The file exists and holds this very key, so the refusal comes from the root and not from a
    // missing file.
    EXPECT_FALSE(setString(Root::LocalMachine, "Software\\KERVO\\QUARN\\Language", "2", "x"));
    EXPECT_FALSE(deleteTree(Root::LocalMachine, "Software"));
    unsetenv("QUARN_HKLM_FILE");
}

TEST(RegistryHklm, theInstalledFileHoldsGermanAndEnglish)
{
    // With no override set, this reads the HKLM file beside the program.
    const auto german = query(Root::LocalMachine, "Software\\KERVO\\QUARN\\Language", "0");
    const auto english = query(Root::LocalMachine, "Software\\KERVO\\QUARN\\Language", "1");
    ASSERT_TRUE(german && english) << hiveFile(Root::LocalMachine);
    EXPECT_EQ(german->bytes, std::string("DEU,DEU,DE\0", 11));
    EXPECT_EQ(english->bytes, std::string("ENG,ENG,EN\0", 11));
}

TEST(RegistrySystem, theSystemsOwnValuesComeFromTheRunningSystem)
{
    const auto dpi =
        query(Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", "AppliedDPI");
    ASSERT_TRUE(dpi) << "the test application has a screen";
    EXPECT_EQ(dpi->type, Type::DWord);
    EXPECT_EQ(dpi->bytes.size(), 4u);

    const auto name =
        query(Root::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion", "ProductName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->type, Type::String);
    // The closing NUL is one byte, so more than 1 means the name is not empty.
    EXPECT_GT(name->bytes.size(), 1u);

    const auto accent =
        query(Root::CurrentUser, "Software\\Microsoft\\Windows\\DWM", "AccentColor");
    ASSERT_TRUE(accent);
    // The dword is stored lowest byte first, so byte 3 is the top one, the alpha. Without the cast
    // a signed char would compare as -1 and not as 0xFF.
    EXPECT_EQ(static_cast<unsigned char>(accent->bytes[3]), 0xFF) << "opaque";

    // The key must be reported before this test has written anything beneath it.
    EXPECT_TRUE(keyExists(Root::CurrentUser, "Control Panel\\Desktop"));

    // A value in the hive wins: the user (or a test) can set the applied DPI.
    ASSERT_TRUE(
        setDWord(Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", "AppliedDPI", 120));
    const auto own =
        query(Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", "AppliedDPI");
    ASSERT_TRUE(own);
    // 120 is 0x78, and the lowest byte comes first.
    EXPECT_EQ(own->bytes, std::string("\x78\0\0\0", 4));
}
