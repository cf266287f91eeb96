#include "settings/SettingsOptions.h"

#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App_Languages.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"
#include "document/m_VKT.h"
#include "interpret/NCSettings.h"
#include "platform/editor/CmaxLanguage.h"

#include "settings_support.h"

using settings::Controls;

namespace {

// The main window's part of saving: the languages registered as the main window does it.
struct MainWindowSeams : mf::Services
{
    // The counter and the list below record calls, so a test can tell one call per save from none
    // or several.
    int registered = 0;
    std::vector<bool> autoScroll;
    // Registers every section for real, so that FindLanguage can later return what the saved file
    // holds.
    void SprachenRegistrieren() override
    {
        ++registered;
        for (std::string_view section : settings::DialectSections)
            m_App::RegisterSprache(section);
    }
    void Pagers_SetAutoScroll(bool on) override { autoScroll.push_back(on); }
};

class Options : public SettingsFileTest
{
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        // Both records are program-wide and would otherwise carry values from one test into the
        // next.
        mf::ProgramOptions = {};
        m_VKT::GraphicsSettings = {};
    }
    Controls loaded(const std::string &ini)
    {
        // The file is written before the load, and the controls are new on each call, so a missing
        // key shows the default and not a leftover of an earlier case.
        writeIni(ini);
        Controls controls;
        settings::LoadOptions(controls);
        return controls;
    }
    // The file after a dialog loaded from these lines was saved unchanged.
    std::string saved(const std::string &ini, const char *section, const char *key)
    {
        // The result is read back from the file, so it is the stored text and not the value of a
        // control.
        settings::SaveOptions(loaded(ini));
        return m_Registry::INIGet(section, key);
    }
};

} // namespace

TEST_F(Options, theControlsShowTheFileByTheirOwnRules)
{
    // The function in each case turns the controls of interest into text, so that one table can
    // hold strings, numbers and pairs of flags.
    struct Case
    {
        const char *name;
        const char *ini;
        std::function<std::string(const Controls &)> shown;
        const char *expected;
    } cases[] = {
        {"no Backplot keys: threshold", "", [](auto &c) { return c.txt_BackplotSchwelle; },
         "10000"},
        {"threshold below the spin range", "[Backplot]\nThreshold=500\n",
         [](auto &c) { return c.txt_BackplotSchwelle; }, "1000"},
        {"threshold above the spin range", "[Backplot]\nThreshold=2000000\n",
         [](auto &c) { return c.txt_BackplotSchwelle; }, "1000000"},
        {"threshold in range: the text as stored", "[Backplot]\nThreshold=12345\n",
         [](auto &c) { return c.txt_BackplotSchwelle; }, "12345"},
        {"no Backplot keys: refresh boxes", "",
         [](auto &c) {
             // The sum is 0 when neither box is checked.
             return std::to_string(c.chk_BackplotRefresh + c.chk_BackplotRefreshSingle);
         },
         "0"},
        {"refresh only for the exact -1", "[Backplot]\nRefreshAuto=1\nRefreshAutoSingle=-1\n",
         [](auto &c) {
             // The stored 1 is not -1 and leaves the first box at 0, the stored -1 checks the
             // second, hence 01.
             return std::to_string(c.chk_BackplotRefresh) +
                    std::to_string(c.chk_BackplotRefreshSingle);
         },
         "01"},
        {"coarse 0 is raised to 0.01", "[Simulation]\nCoarse=0\n",
         [](auto &c) { return c.txt_Aufloesung[0]; }, "0.01"},
        {"empty coarse", "", [](auto &c) { return c.txt_Aufloesung[0]; }, "0.4"},
        {"fine above 5, comma", "[Simulation]\nFine=7,5\n",
         [](auto &c) { return c.txt_Aufloesung[1]; }, "5"},
        {"run-time factor, 4 decimals", "[Simulation]\nLZFaktor= 1,23456 \n",
         [](auto &c) { return c.txt_LaufzeitKorrektur; }, "1.2346"},
        {"anti-aliasing 16 selects the first item", "[Graphics]\nAntiAlias=16\n",
         [](auto &c) { return std::to_string(c.cbo_AA); }, "0"},
        {"anti-aliasing 4", "[Graphics]\nAntiAlias=4\n",
         [](auto &c) { return std::to_string(c.cbo_AA); }, "3"},
        {"software rendering disables the list", "[Graphics]\nSWRendering=-1\n",
         [](auto &c) {
             // The -1 clears the hardware box, and the list that depends on it is disabled, so
             // both digits are 0.
             return std::to_string(c.chk_OpenGLUseHardware) + std::to_string(c.cbo_AA_Enabled);
         },
         "00"},
        {"icon size 7: what the main window shows, 24 pixels", "[Graphics]\nIconSize=7\n",
         [](auto &c) {
             // Size 7 falls back to index 0, and the second digit shows that the button with this
             // index is pressed.
             return std::to_string(c.IconSize_Get()) + std::to_string(c.tbr_Pressed[0]);
         },
         "01"},
        {"no icon size: 32 pixels, as the main window", "",
         [](auto &c) { return std::to_string(c.IconSize_Get()); }, "1"},
        {"tab size outside 1 ... 5", "[Graphics]\nTabSize=9\n",
         [](auto &c) { return std::to_string(c.sld_Tabs); }, "2"},
        {"line width set limited", "[Graphics]\nLineWidthSet=5\n",
         [](auto &c) { return std::to_string(c.sld_LineWidth); }, "3"},
        {"auto scroll only for -1", "[Graphics]\nAutoScroll=1\n",
         [](auto &c) { return std::to_string(c.chk_AutoScroll); }, "0"},
        {"new document box: -1 checks it", "[window]\nNoStartUpNewDoc=-1\n",
         [](auto &c) { return std::to_string(c.chk_NeuesDokument); }, "1"},
        {"tool database choice below 0", "[Tools]\nFTD=-4\nReadOnly=0.6\n",
         [](auto &c) { return std::to_string(c.opt_WDB) + std::to_string(c.chk_WDB); }, "01"},
        {"DXF flags: anything but the text 0 is on", "[Geometry]\nDXF_NoPolylines=no\n",
         [](auto &c) {
             // The text "no" is not 0 and counts as on, while the missing second key counts as
             // off.
             return std::to_string(c.chk_DXF_PolyLinienAuslassen) +
                    std::to_string(c.chk_DXF_Nur_Elemente);
         },
         "10"},
        {"no view: the arc slider keeps its default", "",
         [](auto &c) { return std::to_string(c.sld_KreisAufloesung); }, "2"},
        {"font defaults", "", [](auto &c) { return c.FontCombo1 + " " + c.cbo_FontSize; },
         "Consolas 12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shown(loaded(c.ini)), c.expected) << c.name;
    // Values out of range are limited or replaced without a message. A text that fails to convert
    // as a whole is reported instead, as the test of non-numbers below shows.
    EXPECT_TRUE(boxes.shown().empty());
}

// Memory and file disagree on purpose: two flags are true in memory and 0 in the file, while
// LineNumbering is -1 in the file and at its default in memory. The boxes follow memory, so
// mf::ProgramOptions has to be filled before the controls are loaded.
TEST_F(Options, editorAndPathBoxesShowTheOptionsInEffectNotTheFile)
{
    mf::ProgramOptions.HighLight = true;
    mf::ProgramOptions.ShowPathInTab = true;
    const Controls c = loaded("[Editor]\nHighLight=0\nShowPathInTab=0\nLineNumbering=-1\n");
    EXPECT_EQ(c.chk_YellowLine, 1);
    EXPECT_EQ(c.chk_PfadInReiter, 1);
    EXPECT_EQ(c.chk_LineNumbering, 0);
}

// Two keys hold words where a number is needed. Each gives its own message box and leaves its
// control at the default, 0 and 2, and loading still goes on to TabSize=4.
TEST_F(Options, aNonNumberConvertedAsAWholeIsReportedAndKeepsTheFormDefault)
{
    const Controls c = loaded("[Window]\nNoStartUpNewDoc=yes\n[Graphics]\nLineWidthSet=wide\n"
                              "TabSize=4\n");
    EXPECT_EQ(c.chk_NeuesDokument, 0);
    EXPECT_EQ(c.sld_LineWidth, 2);
    EXPECT_EQ(c.sld_Tabs, 4) << "the steps after each fault still ran";
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const auto &box : boxes.shown())
        EXPECT_NE(box.text.find("f_Settings.LoadOptions at line"), std::string::npos) << box.text;
}

// Loads each file and saves it untouched. Some values change on the way because loading has
// already corrected them: Threshold=500 is 1000 in its box and is written as 1000.
TEST_F(Options, savingWritesEachKeyInItsForm)
{
    struct Case
    {
        const char *name;
        const char *ini;
        const char *section, *key, *written;
    } cases[] = {
        {"coarse 0 back as 0.01", "[Simulation]\nCoarse=0\n", "Simulation", "Coarse", "0.01"},
        {"empty coarse back as 0.4", "", "Simulation", "Coarse", "0.4"},
        {"run-time factor: the box's text", "[Simulation]\nLZFaktor=2,5\n", "Simulation",
         "LZFaktor", "2.5"},
        {"anti-aliasing 16 back as -1", "[Graphics]\nAntiAlias=16\n", "Graphics", "AntiAlias",
         "-1"},
        {"icon size 7 back as 0", "[Graphics]\nIconSize=7\n", "Graphics", "IconSize", "0"},
        {"a missing icon size stays 32 pixels", "", "Graphics", "IconSize", "1"},
        {"no view: arc resolution 2", "", "Graphics", "ArcResolution", "2"},
        {"threshold 500 back as 1000", "[Backplot]\nThreshold=500\n", "Backplot", "Threshold",
         "1000"},
        {"new document flag", "[Window]\nNoStartUpNewDoc=1\n", "Window", "NoStartUpNewDoc", "-1"},
        {"no tool database choice", "[Tools]\nFTD=1.6\n", "Tools", "FTD", "2"},
        {"software rendering", "[Graphics]\nSWRendering=1\n", "Graphics", "SWRendering", "-1"},
        {"hardware rendering", "", "Graphics", "SWRendering", "0"},
        {"the highlight under its writer's spelling", "", "Editor", "Highlight", "0"},
        {"an empty dialect extension list", "[dinc]\nExtensions=\n", "dinc", "Extensions",
         "cnc nc"},
    };
    // The written form can differ from the one read: NoStartUpNewDoc=1 comes back as -1, the
    // factor 2,5 gets a point, and FTD=1.6 is rounded to 2.
    for (const Case &c : cases)
        EXPECT_EQ(saved(c.ini, c.section, c.key), c.written) << c.name;
    EXPECT_TRUE(boxes.shown().empty());
}

// Checks writer and readers of the same keys against each other. The controls are saved once, and
// then the option, display, graphics, interpreter and language readers each have to find the
// meaning that was set here.
TEST_F(Options, whatTheDialogWritesTheProgramsReadersReadBackAsMeant)
{
    writeIni("");
    Controls c;
    settings::LoadOptions(c);
    c.chk_ExterneAenderung = 1;
    c.chk_YellowLine = 1;
    c.chk_PfadInFenstertitel = 1;
    c.chk_BackplotRefreshSingle = 1;
    c.txt_BackplotSchwelle = "25000";
    c.chk_AutoScroll = 0;
    c.IconSize_Show(2);
    c.sld_LineWidth = 3;
    c.chk_OpenGLUseHardware = 0;
    // Item 3 is the one that AntiAlias=4 selects on loading; the view set-up reads the saved value
    // as level 2 below.
    c.cbo_AA = 3;
    // A reference into c, so the changes are part of what gets saved. Index 0 is the section dina
    // and index 3 heidenhain, as the readings below confirm.
    settings::DialectOptions &dina = c.Dialects[0];
    dina.NCScale = 0.5;
    dina.NCIJ = -1;
    dina.NCStartX = -12.5;
    dina.NCInvertArc = -1;
    dina.NCStandardPlane = 3;
    dina.SingleLineComments = "; (";
    dina.Keywords = "G1,G0";
    dina.Axis4Char = "A";
    dina.Axis4Reverse = -1;
    c.Dialects[3].NCFastFeedSince = 9000;
    MainWindowSeams seams;
    // Saving calls back into the installed services. They are a local object, so they are taken
    // out again before it goes out of scope.
    mf::install(&seams);
    settings::SaveOptions(c);
    mf::install(nullptr);
    EXPECT_EQ(seams.registered, 1);
    EXPECT_EQ(seams.autoScroll, std::vector<bool>{false});
    // Copied before the readers run, because it holds the options exactly as saving left them in
    // memory.
    const mf::ProgramOptionsRecord applied = mf::ProgramOptions;

    mf::ProgramOptionsRecord options;
    mf::Init_Options(options);
    m_UI::Init_UISettings();
    // AutoScroll is taken from mf::ProgramOptions after Init_UISettings has run and not from
    // Init_Options, so that the two records can be compared as a whole.
    options.AutoScroll = mf::ProgramOptions.AutoScroll;
    EXPECT_EQ(options, applied) << "the main window reads what saving applied";
    EXPECT_TRUE(options.RecognizeFileChange && options.HighLight && options.ShowPathInWindowTitle);
    EXPECT_TRUE(options.RefreshAutoSingle);
    EXPECT_FALSE(options.RefreshAuto);
    EXPECT_EQ(options.Threshold, 25000);
    EXPECT_FALSE(options.AutoScroll);
    EXPECT_EQ(m_UI::SmallIconSuffix, "_48");
    EXPECT_EQ(m_UI::LineWidths, (std::array<std::int32_t, 3>{3, 5, 3}));

    EXPECT_TRUE(m_VKT::SoftwareRenderingChosen(m_App::AppEnv.IniFile));
    // The view set-up's reading of the multisampling.
    EXPECT_EQ(m_VKT::AntiAliasLevel(m_Registry::INIGetLong("Graphics", "AntiAlias", -1)), 2);

    const interpret::NCSettings nc = interpret::LoadNCSettings("dina", {}, nullptr);
    EXPECT_EQ(nc.NCScale, 0.5);
    EXPECT_TRUE(nc.NCIJ);
    EXPECT_EQ(nc.NCStartX, -12.5);
    EXPECT_TRUE(nc.NCInvertArc);
    EXPECT_EQ(nc.NCStandardPlane, 2) << "the stored plane less one";
    // The blank from "; (" is gone and the two characters are in sorted order.
    EXPECT_EQ(nc.SingleLineComments, "(;");
    EXPECT_EQ(nc.Axis4Char, "A");
    EXPECT_TRUE(nc.Axis4Reverse);
    EXPECT_EQ(interpret::LoadNCSettings("heidenhain", {}, nullptr).NCFastFeedSince, 9000);

    const auto language = platform::cmax::FindLanguage("dina");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->definition().Keywords, "G0\nG1") << "registered from the saved file";
    EXPECT_EQ(language->definition().SingleLineComments, "(\n;");
    // The typed list G1,G0 is stored sorted and parted by a blank, while the language holds the
    // same words one to a line.
    EXPECT_EQ(m_Registry::INIGet("dina", "keywords"), "G0 G1");
    EXPECT_TRUE(boxes.shown().empty());
}
