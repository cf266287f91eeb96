#include "SealedEnvironment.h"

#include "core/m_App.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

// The shipped UI text files, loaded through the real loader in the form the program
// installs (scrambled .TXC in the built data template), checked against the catalogue
// that lists every number the program uses.
namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// number -> English text of every used number, from the catalogue's source table.
std::map<int, std::string> catalogue()
{
    std::map<int, std::string> used;
    std::istringstream table(readFile(testenv::sourceDir() + "/data/Lang/catalogue.tsv"));
    std::string row;
    std::getline(table, row); // heading
    while (std::getline(table, row)) {
        const auto tab = row.find('\t');
        if (tab == std::string::npos)
            continue;
        const auto tab2 = row.find('\t', tab + 1);
        used[std::stoi(row.substr(0, tab))] = row.substr(tab + 1, tab2 - tab - 1);
    }
    return used;
}

bool loadInstalled(const std::string &code)
{
    m_App::AppEnv.LanguageFile = testenv::buildDir() + "/share/quarn/data/Lang/" + code + ".TXC";
    return m_App::LoadLanguageFile();
}

class UITextCatalogue : public ::testing::TestWithParam<const char *>
{
};

TEST_P(UITextCatalogue, plainFileHas3001CrLfLines)
{
    const std::string plain = readFile(testenv::sourceDir() + "/data/Lang/" + GetParam() + ".TXR");
    ASSERT_FALSE(plain.empty());
    std::size_t lines = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '\n') {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(plain[i - 1], '\r') << "bare LF at byte " << i;
            ++lines;
        }
    }
    // The last line may or may not end in CR LF.
    if (plain.back() != '\n')
        ++lines;
    EXPECT_EQ(lines, 3001u);
}

TEST_P(UITextCatalogue, everyUsedNumberHasItsText)
{
    platform::msgbox::Script noBoxes;
    ASSERT_TRUE(loadInstalled(GetParam()));
    const auto used = catalogue();
    ASSERT_GT(used.size(), 500u);
    for (const auto &[number, english] : used)
        EXPECT_FALSE(m_App::LangStr[number].empty())
            << "UI text " << number << " (" << english << ")";
    EXPECT_TRUE(noBoxes.shown().empty());
}

TEST_P(UITextCatalogue, fixedTextsStandAsTheProgramNeedsThem)
{
    platform::msgbox::Script noBoxes;
    ASSERT_TRUE(loadInstalled(GetParam()));
    // The instance hand-over finds the main window by a caption that begins so.
    EXPECT_EQ(m_App::LangStr[1000].rfind("KERVO QV", 0), 0u) << m_App::LangStr[1000];
    // Baud rates are values the serial line is set to, not words to translate.
    for (int n = 320; n <= 332; ++n)
        EXPECT_EQ(m_App::LangStr[n].find_first_not_of("0123456789"), std::string::npos)
            << "UI text " << n << ": " << m_App::LangStr[n];
}

INSTANTIATE_TEST_SUITE_P(Languages, UITextCatalogue, ::testing::Values("ENG", "DEU"));

} // namespace
