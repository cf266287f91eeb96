/*
 * Checks how the texts of the user interface are loaded into LangStr and how error numbers find
 * theirs. LoadLanguageFile is given the .TXC path in AppEnv.LanguageFile; it takes a plain .TXR
 * beside it first, otherwise unscrambles the .TXC, and shows a message if neither exists. Each
 * UIText test lays out its own folder with one, both or neither of the files, loads, and compares
 * single entries.
 */
#include "core/TextScrambler.h"
#include "core/m_App.h"
#include "core/m_Files.h"
#include "core/m_VBExtensions.h"

#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using m_App::LangStr;

namespace {

std::string readBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string scrambled(std::string bytes)
{
    scrambler::scrambleBytes(bytes, scrambler::uiTextSeed);
    return bytes;
}

// Puts CR LF between the lines and none after the last, so numberedLines(3) is T1, T2 and T3 with
// two line ends; the length test appends further ones itself.
std::string numberedLines(int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n) {
        if (n > 1)
            text += "\r\n";
        text += "T" + std::to_string(n);
    }
    return text;
}

class UIText : public testing::Test
{
protected:
    void SetUp() override
    {
        // A folder named after the running test, so a .TXR left by one test is not found by
        // another.
        lang = fs::path(testenv::folders().scratch) /
               testing::UnitTest::GetInstance()->current_test_info()->name() / "Lang";
        fs::create_directories(lang);
        m_App::AppEnv.LanguageFile = (lang / "TST.TXC").string();
        // Entries that a load leaves alone would keep this word, while the tests expect empty ones
        // beyond the file's end.
        for (std::string &entry : LangStr)
            entry = "stale";
    }
    fs::path fixture() const
    {
        return fs::path(testenv::sourceDir()) / "tests/core/fixtures/Lang/TST.TXR";
    }
    fs::path lang;
    platform::msgbox::Script boxes;
};

} // namespace

TEST_F(UIText, thePlainFileIsPreferredAndShowsEveryTextsNumber)
{
    fs::copy_file(fixture(), lang / "TST.TXR");
    // Different content, so a load from the wrong file shows at once in the entries.
    writeBytes(lang / "TST.TXC", scrambled("Other\r\n"));
    ASSERT_TRUE(m_App::LoadLanguageFile());
    // The fixture has twelve lines. Splitting after the final CR LF yields a thirteenth, empty
    // text, which still gets its number, while 14 and later have no line and so no number.
    struct Case
    {
        const char *name;
        int n;
        std::string text;
    } cases[] = {
        {"entry 0 stays empty", 0, ""},
        {"the number in brackets and a blank", 12, "[12] Twelve"},
        {"^p is a line break, ^P stays", 3, "[3] Line\r\nbreak, not ^P"},
        {"^t is six blanks and a TAB", 4, "[4] Tab      \there"},
        {"a lone LF stays part of the text", 5, "[5] lone\nLF stays"},
        {"cp1252 text comes out as UTF-8", 6,
         "[6] Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC 5"},
        {"an empty line", 7, "[7] "},
        {"the final CR LF makes one more, empty, entry", 13, "[13] "},
        {"beyond the file", 14, ""},
        {"the last entry", 3001, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LangStr[static_cast<std::size_t>(c.n)], c.text) << c.name;
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UIText, theScrambledFileAloneIsUnscrambled)
{
    writeBytes(lang / "TST.TXC", scrambled(readBytes(fixture())));
    ASSERT_TRUE(m_App::LoadLanguageFile());
    // No number in brackets here: that comes only with the plain file.
    EXPECT_EQ(LangStr[1], "One");
    EXPECT_EQ(LangStr[3], "Line\r\nbreak, not ^P");
    // The literal is split because a hex escape takes in all the hex digits that follow; joined,
    // the e would become part of \x9F.
    EXPECT_EQ(LangStr[6], "Gr\xC3\xB6\xC3\x9F"
                          "e \xE2\x82\xAC 5");
    EXPECT_EQ(LangStr[12], "Twelve");
    EXPECT_EQ(LangStr[13], "") << "after the final CR LF";
}

TEST_F(UIText, theBuildToolScramblesAsTheProgramUnscrambles)
{
    const fs::path tool = fs::path(testenv::buildDir()) / "tools/bin/txc";
    if (!fs::exists(tool))
        GTEST_SKIP() << "the txc tool is not built";
    // Runs the tool and waits for it; a tool that cannot start or crashes gives a negative code
    // and so fails the check below too.
    const int exitCode = QProcess::execute(QString::fromStdString(tool.string()),
                                           {QString::fromStdString(fixture().string()),
                                            QString::fromStdString((lang / "TST.TXC").string())});
    ASSERT_EQ(exitCode, 0);
    const std::string made = readBytes(lang / "TST.TXC");
    const std::string plain = readBytes(fixture());
    ASSERT_EQ(made.size(), plain.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        ASSERT_NE(made[i], plain[i]) << "byte " << i << " stayed itself";
    ASSERT_TRUE(m_App::LoadLanguageFile());
    EXPECT_EQ(LangStr[12], "Twelve");
    EXPECT_EQ(LangStr[5], "lone\nLF stays");
}

TEST_F(UIText, withNeitherFileTheBilingualMessageIsShownAndLoadingFails)
{
    EXPECT_FALSE(m_App::LoadLanguageFile());
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto &box = boxes.shown()[0];
    const std::string path = m_App::AppEnv.LanguageFile;
    EXPECT_EQ(box.text, "Die Sprachdatei\r\n\r\n" + path +
                            "\r\n\r\nist besch\xC3\xA4"
                            "digt oder nicht vorhanden.\r\n"
                            "Installieren Sie das Programm neu.\r\n\r\n"
                            "The language file\r\n\r\n" +
                            path +
                            "\r\n\r\nis corrupted or missing.\r\n"
                            "The program has to be reinstalled.");
    EXPECT_EQ(box.flags, 48);
    EXPECT_EQ(box.title, "Dateifehler - Error in file");
}

TEST_F(UIText, aFolderOrAFifoNamedLikeTheFileIsNoFile)
{
    // The folder bears the preferred name, so a check for mere existence would pick it. Entry 1 as
    // Real, without a number, shows that the loader went on to the .TXC.
    fs::create_directories(lang / "TST.TXR");
    writeBytes(lang / "TST.TXC", scrambled("Real\r\n"));
    ASSERT_TRUE(m_App::LoadLanguageFile());
    EXPECT_EQ(LangStr[1], "Real");
}

TEST_F(UIText, theLengthLimitOf3001Texts)
{
    struct Case
    {
        const char *name;
        std::string text;
        // One final CR LF is allowed though it makes an empty 3002nd piece; a second one, or a
        // 3002nd line with text, raises error 9.
        bool error;
    } cases[] = {
        {"3001 lines without a final CR LF", numberedLines(3001), false},
        {"3001 lines with a final CR LF", numberedLines(3001) + "\r\n", false},
        {"3002 lines", numberedLines(3002), true},
        {"3001 lines and two line ends", numberedLines(3001) + "\r\n\r\n", true},
    };
    for (const Case &c : cases) {
        writeBytes(lang / "TST.TXC", scrambled(c.text));
        bool raised = false;
        try {
            m_App::LoadLanguageFile();
        } catch (const m_VBExtensions::RuntimeError &error) {
            raised = true;
            EXPECT_EQ(error.number(), 9) << c.name;
        }
        EXPECT_EQ(raised, c.error) << c.name;
        EXPECT_EQ(LangStr[1], "T1") << c.name;
        EXPECT_EQ(LangStr[3001], "T3001") << c.name << ": texts 1 to 3001 are loaded";
    }
}

TEST(ErrorTexts, numbersMapToTheirUIText)
{
    // Each entry names its own index, so the text from GetErrorText tells which one was used.
    for (int n = 0; n < m_App::LangStrCount; ++n)
        LangStr[static_cast<std::size_t>(n)] = "text " + std::to_string(n);
    struct Case
    {
        const char *name;
        // Numbers without a text of their own, among them 0 and negative ones, share 1924. The
        // mapping is no fixed offset: 53 gives 1825, but 61 gives 1831.
        std::int32_t error;
        int text;
    } cases[] = {
        {"the first", 3, 1805}, {"file not found", 53, 1825}, {"path not found", 76, 1840},
        {"61", 61, 1831},       {"the last", 31037, 1923},    {"unknown", 1000, 1924},
        {"no error", 0, 1924},  {"negative", -3, 1924},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m_App::ErrorTextNumber(c.error), c.text) << c.name;
        EXPECT_EQ(m_App::GetErrorText(c.error), "text " + std::to_string(c.text)) << c.name;
    }
}
