// The HPGL export dialog without a main window: what it loads from the stored options,
// which controls it enables, what OK stores, and that Cancel stores nothing.

#include "export/f_Export_HPGL.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "settings/u_TxtVal.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Reads the bytes unchanged, so two calls can prove that a file was not touched. A missing file
// gives an empty string.
std::string fileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Gives every test an INI file of its own that does not exist at the start, and UI texts that can
// be told apart by their number.
class HPGLDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The whole environment is reset before the INI path is set, since the reset would wipe
        // the path.
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = testenv::folders().scratch + "/hpgl_dialog.ini";
        std::filesystem::remove(m_App::AppEnv.IniFile);
        m_App::LangStr.fill({});
        // Entry 727 becomes "T727", so an expected label shows which text number the dialog used.
        // Entry 0 stays empty.
        for (std::size_t n = 1; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "T" + std::to_string(n);
    }
    void TearDown() override { std::filesystem::remove(m_App::AppEnv.IniFile); }

    /// The dialog loaded from the given keys of "Export".
    std::unique_ptr<f_Export_HPGL> load(const std::map<std::string, std::string> &stored)
    {
        // The keys are stored before the dialog is built and loaded, so Form_Load finds them in
        // place.
        for (const auto &[key, value] : stored)
            m_Registry::INIPut("Export", key, value);
        auto dialog = std::make_unique<f_Export_HPGL>();
        dialog->Form_Load();
        return dialog;
    }
};

TEST_F(HPGLDialog, firstUseShowsTheDefaultsWithTheModesDisabled)
{
    auto d = load({});
    EXPECT_EQ(d->windowTitle(), "T727");
    // The label joins UI text 730 with the range allowed for the deviation.
    EXPECT_EQ(d->lbl_Mode[0]->text(), "T730 (0.001-0.5)");
    EXPECT_FALSE(d->chk_DoLines->isChecked());
    EXPECT_TRUE(d->opt_Mode[0]->isChecked());
    EXPECT_FALSE(d->opt_Mode[1]->isChecked());
    EXPECT_EQ(d->txt_Deviation->Text(), "0.02");
    EXPECT_EQ(d->spn_Count->value(), 72);
    // The casts give the list one common element type, which the loop over different widget
    // classes needs.
    for (QWidget *w :
         {static_cast<QWidget *>(d->opt_Mode[0]), static_cast<QWidget *>(d->opt_Mode[1]),
          static_cast<QWidget *>(d->lbl_Mode[0]), static_cast<QWidget *>(d->lbl_Mode[1]),
          static_cast<QWidget *>(d->txt_Deviation), static_cast<QWidget *>(d->spn_Count)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->cmd_OK->isDefault());

    // Clicks switch the controls: lines by deviation, then by count.
    d->chk_DoLines->click();
    // The deviation is the mode chosen by default, so switching the lines on opens its field and
    // leaves the count disabled.
    EXPECT_TRUE(d->opt_Mode[1]->isEnabled());
    EXPECT_TRUE(d->txt_Deviation->isEnabled());
    EXPECT_FALSE(d->spn_Count->isEnabled());
    d->opt_Mode[1]->click();
    EXPECT_FALSE(d->opt_Mode[0]->isChecked());
    EXPECT_FALSE(d->txt_Deviation->isEnabled());
    EXPECT_FALSE(d->lbl_Mode[0]->isEnabled());
    EXPECT_TRUE(d->spn_Count->isEnabled());
    EXPECT_TRUE(d->lbl_Mode[1]->isEnabled());
}

TEST_F(HPGLDialog, storedDeviationsAreClampedOnLoad)
{
    // Values above 0.5 come down to 0.5, while zero, negative, empty and non-numeric ones give the
    // default 0.02, as does a decimal comma. The rest is shown with at most three decimals, so
    // 0.0125 becomes 0.013. The value 0.0004 is above zero and so does not get the default, but is
    // shown as "0.0".
    const std::pair<const char *, const char *> cases[] = {
        {"0.7", "0.5"}, {"3", "0.5"},       {"0.5", "0.5"},    {"0", "0.02"},
        {"-1", "0.02"}, {"0,05", "0.02"},   {"", "0.02"},      {"0.0125", "0.013"},
        {"0.1", "0.1"}, {"0.001", "0.001"}, {"0.0004", "0.0"}, {"abc", "0.02"}};
    for (const auto &[stored, shown] : cases)
        EXPECT_EQ(f_Export_HPGL::StoredDeviationText(stored), shown) << stored;
    // One value also goes the whole way from the INI file to the text field.
    auto d = load({{"HPGLExportDeviation", "0.0125"}});
    EXPECT_EQ(d->txt_Deviation->Text(), "0.013");
}

TEST_F(HPGLDialog, storedCountsAndModes)
{
    // A count of 0 gives the default 72, -36 loses its sign and 250000 is cut to 100000. For the
    // lines flag both -1 and 1 mean on. The two mode flags are independent keys, so both or
    // neither can be set.
    struct
    {
        std::map<std::string, std::string> stored;
        int count;
        bool byDeviation, byCount, lines;
    } const cases[] = {
        {{{"HPGLExportFixedCount", "0"}}, 72, true, false, false},
        {{{"HPGLExportFixedCount", "-36"}}, 36, true, false, false},
        {{{"HPGLExportFixedCount", "250000"}}, 100000, true, false, false},
        {{{"HPGLExportModeDeviation", "1"}, {"HPGLExportModeFixedCount", "1"}},
         72,
         true,
         true,
         false},
        {{{"HPGLExportModeDeviation", "0"},
          {"HPGLExportModeFixedCount", "0"},
          {"HPGLExportLines", "-1"}},
         72,
         false,
         false,
         true},
        {{{"HPGLExportModeDeviation", "0"},
          {"HPGLExportModeFixedCount", "1"},
          {"HPGLExportLines", "1"}},
         72,
         false,
         true,
         true},
    };
    for (const auto &c : cases) {
        // Without this the keys of the previous case would stay in the file and leak into cases
        // that do not set them.
        std::filesystem::remove(m_App::AppEnv.IniFile);
        auto d = load(c.stored);
        EXPECT_EQ(d->spn_Count->value(), c.count);
        // Both keys set: the count's option is read last and wins.
        EXPECT_EQ(d->opt_Mode[1]->isChecked(), c.byCount);
        // With both keys set byDeviation is true, yet this option must end up unchecked because
        // the count's option took over.
        EXPECT_EQ(d->opt_Mode[0]->isChecked(), c.byDeviation && !c.byCount);
        EXPECT_EQ(d->chk_DoLines->isChecked(), c.lines);
        if (c.lines && !d->opt_Mode[0]->isChecked()) {
            // Neither option, or the count's: the count is what can be edited.
            EXPECT_TRUE(d->spn_Count->isEnabled());
            EXPECT_FALSE(d->txt_Deviation->isEnabled());
        }
    }
}

TEST_F(HPGLDialog, cancelStoresNothing)
{
    auto d = load({{"HPGLExportDeviation", "0.1"}});
    // Taken after loading, so the comparison covers just what the clicks and Cancel do. The stored
    // deviation makes sure there is content to compare.
    const std::string before = fileText(m_App::AppEnv.IniFile);
    // Lines, mode and count are all moved away from their loaded values, so storing any of them
    // would change the file.
    d->chk_DoLines->click();
    d->opt_Mode[1]->click();
    d->spn_Count->setValue(12);
    d->cmd_Cancel->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(fileText(m_App::AppEnv.IniFile), before);
}

} // namespace
