/*
 * Checks how UI_Language_Get turns the stored StartupLanguage value, or the locale on a first
 * start, into the language file, help file, index and news folder in AppEnv. The fixture writes a
 * small language table to a scratch HKLM.INI and points QUARN_HKLM_FILE at it, while the user's
 * choice is kept under the CurrentUser root. Both must be in place before UI_Language_Get runs,
 * because the expectations read what that call leaves behind.
 */
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "core/m_UI.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using m_App::AppEnv;

namespace {

// A language table with the shapes an installation may hold.
const char *languageTable = "[Software\\KERVO\\QUARN\\Language]\r\n"
                            "0=sz:DEU,DEU,DE\r\n"
                            "1=sz:ENG,ENG,EN\r\n"
                            "2=sz: fra;frc fr \r\n"
                            "3=sz:ITA,ITA\r\n"
                            "4=sz:ESP, ESP, ES\r\n"
                            "16=sz:NLD,NLD,NL\r\n";

class LanguageChoice : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path file = fs::path(testenv::folders().scratch) / "HKLM.INI";
        std::ofstream(file, std::ios::binary) << languageTable;
        // The stream above is a temporary, so the file is closed and complete before the variable
        // names it. TearDown removes the variable again to keep this table out of later tests.
        setenv("QUARN_HKLM_FILE", file.c_str(), 1);
        // Clears what an earlier test left, so that no expectation passes on old values.
        AppEnv = {};
    }
    void TearDown() override { unsetenv("QUARN_HKLM_FILE"); }
    platform::msgbox::Script boxes;
};

} // namespace

TEST_F(LanguageChoice, theStartupLanguagePicksItsEntryOfTheTable)
{
    const std::string data = testenv::folders().data;
    const std::string program = m_CCR_Common::AppFolder();
    // Entry 2 shows the steps: " fra;frc fr " becomes FRA,FRC,FR, which gives language file FRA
    // and help file FRC. Entry 4 becomes ESP,,ESP,,ES with five parts, so the index falls back to
    // 1 together with the files.
    struct Case
    {
        const char *name;
        std::optional<std::string> startup;
        std::string languageFile;
        std::string helpFile;
        std::int16_t index;
        std::string news;
        const char *locale = "de_DE.UTF-8";
    } cases[] = {
        {"missing, German locale: German", std::nullopt, "DEU", "DEU", 0, "HTM/DE/"},
        {"missing, English locale: English", std::nullopt, "ENG", "ENG", 1, "HTM/EN/",
         "en_GB.UTF-8"},
        {"missing, C locale: English", std::nullopt, "ENG", "ENG", 1, "HTM/EN/", "C"},
        {"stored German wins over an English locale", "0", "DEU", "DEU", 0, "HTM/DE/", "en_US"},
        {"German", "0", "DEU", "DEU", 0, "HTM/DE/"},
        {"English", "1", "ENG", "ENG", 1, "HTM/EN/"},
        {"the whole part of the number", "1.9", "ENG", "ENG", 1, "HTM/EN/"},
        {"upper case, trimmed, blanks and ; become commas", "2", "FRA", "FRC", 2, "HTM/EN/"},
        {"two parts fall back to English", "3", "ENG", "ENG", 1, "HTM/EN/"},
        {"a blank after each comma makes five parts", "4", "ENG", "ENG", 1, "HTM/EN/"},
        {"the highest number", "16", "NLD", "NLD", 16, "HTM/EN/"},
        {"above 16 is 0", "17", "DEU", "DEU", 0, "HTM/DE/"},
        {"below 0 is 0", "-1", "DEU", "DEU", 0, "HTM/DE/"},
        {"not a number is 0", "abc", "DEU", "DEU", 0, "HTM/DE/"},
    };
    for (const Case &c : cases) {
        // A row without a startup value must find none, yet the row before it may have stored one,
        // either directly or as its first start.
        platform::reg::deleteTree(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN");
        if (c.startup)
            platform::reg::setString(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN",
                                     "StartupLanguage", *c.startup);
        // LC_ALL overrides the other locale variables, so the row decides the locale whatever the
        // machine is set to.
        setenv("LC_ALL", c.locale, 1);
        m_UI::UI_Language_Get();
        unsetenv("LC_ALL");
        EXPECT_EQ(m_UI::DataFolder, data) << c.name;
        if (!c.startup) {
            EXPECT_EQ(m_Registry::HKCUGet("Software\\KERVO\\QUARN", "StartupLanguage", "none"),
                      std::to_string(c.index))
                << c.name << ": the first start stores its choice";
        }
        EXPECT_EQ(AppEnv.LanguageFile, data + "Lang/" + c.languageFile + ".TXC") << c.name;
        EXPECT_EQ(AppEnv.HelpFile, program + c.helpFile + ".CHM") << c.name;
        EXPECT_EQ(AppEnv.LanguageIndex, c.index) << c.name;
        EXPECT_EQ(AppEnv.NewsFolder, data + c.news) << c.name;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LanguageChoice, aLanguageWithoutAnEntryIsEnglishByTheDefault)
{
    // 7 lies within 0 to 16 but has no entry. Unlike the malformed entries 3 and 4, which set the
    // index to 1, a missing entry keeps the index asked for.
    platform::reg::setString(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN",
                             "StartupLanguage", "7");
    m_UI::UI_Language_Get();
    EXPECT_EQ(AppEnv.LanguageFile, m_UI::DataFolder + "Lang/ENG.TXC");
    EXPECT_EQ(AppEnv.LanguageIndex, 7) << "the default entry has three parts";
    EXPECT_EQ(AppEnv.NewsFolder, m_UI::DataFolder + "HTM/EN/");
}
