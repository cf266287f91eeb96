#include "settings/SettingsOptions.h"

#include "core/ProgramOptions.h"
#include "core/m_UI_Settings.h"
#include "document/m_VKT.h"

#include "settings_support.h"

namespace {

// The dialog opened and closed with OK, nothing changed, on the file as it stands: what
// the main window loads at start, then the dialog's load and save.
class RoundTrip : public SettingsFileTest
{
protected:
    std::string roundTrip()
    {
        mf::ProgramOptions = {};
        m_VKT::GraphicsSettings = {};
        mf::Init_Options(mf::ProgramOptions);
        m_VKT::LoadGraphicsSettings(m_VKT::GraphicsSettings);
        m_UI::Init_UISettings();
        settings::Controls controls;
        settings::LoadOptions(controls);
        settings::SaveOptions(controls);
        return iniBytes();
    }
};

} // namespace

TEST_F(RoundTrip, theShippedFileHoldsEveryKeyInItsWrittenFormAlready)
{
    std::string shipped;
    ASSERT_TRUE(platform::file::readAll(testenv::sourceDir() + "/data/QUARN.INI", shipped));
    writeIni(shipped);
    EXPECT_EQ(roundTrip(), shipped);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RoundTrip, linesTheDialogDoesNotOwnStayAndASecondRoundTripChangesNothing)
{
    // Hand-made: LF line ends, a comment, names in other letter case, blanks around '=',
    // a second section of one name, keys nobody writes, a value the dialog normalises.
    const std::string kept[] = {
        "; written by hand\n",
        "[window]\n",
        "Left = 120 \n",
        "[DINA]\n",
        "operators=+ - * /\n",
        "[Recent]\n",
        "0=/home/me/part.nc\n",
        "[dina]\n",
        "Keywords=second section, not read\n",
        "[Graphics]\n",
        "BackColorRGB=10,20,30\n",
    };
    std::string file;
    for (const std::string &line : kept)
        file += line;
    file.insert(file.find("operators"), "Keywords=G2,G1  G0\nNCScale=0.5\n");
    writeIni(file);

    const std::string first = roundTrip();
    std::size_t at = 0;
    for (const std::string &line : kept) {
        const std::size_t found = first.find(line, at);
        ASSERT_NE(found, std::string::npos) << "lost or moved: " << line;
        at = found + line.size();
    }
    EXPECT_NE(first.find("[DINA]\nKeywords=G0 G1 G2\nNCScale=.5\noperators"), std::string::npos)
        << "values change in place:\n"
        << first;
    EXPECT_EQ(roundTrip(), first);
    EXPECT_TRUE(boxes.shown().empty());
}
