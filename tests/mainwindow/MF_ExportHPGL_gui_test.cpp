// Export > HPGL in the real main window with real document windows (view control replaced
// by the recording fake): the dialog from every dialect, its options stored and reloaded,
// the save dialog, the written plot, the open offer, and the dialog driven by keys.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "export/f_Export_HPGL.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "settings/u_TxtVal.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Replies for the offer to open the plot, with the numbers Windows uses for the Yes and No
// buttons.
constexpr int yes = 6, no = 7;

// The plots are compared byte for byte including CR LF, so the file is read without newline
// translation. An absent file reads as an empty text.
std::string fileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa". The parts counted here, "PD;" and "PA ", cannot overlap themselves.
int count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Drives the HPGL item, index 3 of the export menu. Options pass from the dialog to the ini file
// and from there to the next dialog, so several tests check a stored value through the plot it
// leads to.
class HPGLExport : public restest::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The base class reports a failed start by ASSERT, which does not stop this function.
        // Going on would install hooks for a test that cannot run.
        if (HasFatalFailure())
            return;
        // Captures this, so target is looked up at each call and an empty one counts as cancelled.
        // TearDown has to remove the hook before the fixture goes.
        m_Files::SaveDialog = [this](const std::string &, const std::string &,
                                     const std::string &fileName, const std::string &filter) {
            proposed.push_back(fileName);
            filters.push_back(filter);
            return target;
        };
        dir = testenv::folders().scratch + "/hpglexport/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        f_Export_HPGL::showModal = nullptr;
        m_Files::SaveDialog = nullptr;
        MainWindowTest::TearDown();
    }
    f_DOC *open(const std::string &name, const std::string &text)
    {
        writeAndOpen(dir + name, text);
        return m_Files::ActiveDocument();
    }
    // Reads a sample from the source tree. The test writes the text into its scratch folder and
    // opens that copy, so the sample itself is never written to.
    std::string sample(const std::string &name)
    {
        std::ifstream f(testenv::sourceDir() + "/data/Samples/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }

    platform::msgbox::Script boxes;
    std::vector<std::string> proposed, filters;
    std::string target;
    std::string dir;
};

// Two straight cuts, two rapids and a half circle: G2 from X10 to X20 with I5 has its centre at
// X15 and a radius of 5. Later tests count on three PA commands from the straight moves beside
// those of the arc.
const char *const gcodeProgram =
    "T1 M6\r\nG0 X0 Y0 Z1\r\nG1 X10 F100\r\nG2 X20 Y0 I5 J0\r\nG0 X0 Y20\r\nG1 Y30\r\n";

TEST_F(HPGLExport, everyDialectIsWrittenAndOpenedWithTheStoredOptions)
{
    // Pairs each sample with the dialect its document must report. The language is asserted after
    // opening, so a sample taken for another dialect cannot slip through as a second test of that
    // one.
    const std::pair<const char *, const char *> samples[] = {
        {"plate_dina.nc", "dina"},        {"shaft_dinb.mpf", "dinb"},
        {"flange_dinc.iso", "dinc"},      {"contour_heidenhain.h", "heidenhain"},
        {"frame_iselncp.ncp", "iselncp"}, {"layers_dxf.dxf", "dxf"},
        {"pens_hpgl.plt", "hpgl"}};
    for (const auto &[name, dialect] : samples) {
        f_DOC *doc = open(name, sample(name));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->Editor().Language(), dialect);
        const int before = m_Files::DocCount;
        target = dir + std::string(dialect) + "_out.plt";
        boxes.clear();
        boxes.answer(yes);
        bool shown = false;
        f_Export_HPGL::showModal = [&](f_Export_HPGL &d) {
            shown = true;
            d.cmd_OK->click();
        };
        window->mnu_export_Click(3);
        ASSERT_TRUE(shown) << dialect;
        ASSERT_FALSE(filters.empty());
        // rfind with position 0 can only match at the start, so it tests for a prefix. The same
        // form checks the first lines of the plot.
        EXPECT_EQ(filters.back().rfind("T733 (", 0), 0u) << filters.back();
        const std::string plot = fileText(target);
        EXPECT_EQ(plot.rfind("SP1;\r\nPU;\r\n", 0), 0u) << dialect;
        EXPECT_GT(count(plot, "PD;"), 0) << dialect;
        ASSERT_EQ(boxes.shown().size(), 1u) << dialect;
        EXPECT_EQ(boxes.shown()[0].text, "T854");
        ASSERT_EQ(m_Files::DocCount, before + 1) << "Yes opens the plot";
        f_DOC *opened = m_Files::ActiveDocument();
        EXPECT_EQ(opened->Doc_FileFullName(), target);
        EXPECT_EQ(opened->Editor().Language(), "hpgl");
        EXPECT_GT(opened->ED_Count, 0) << "the plot is read";
    }
    // No option was touched in the seven dialogs, so these are the built-in values that OK stored:
    // deviation mode with 0.02, and a count of 72 kept although its mode is off.
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportLines"), "0");
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportModeDeviation"), "1");
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportDeviation"), "0.02");
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportModeFixedCount"), "0");
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportFixedCount"), "72");
}

TEST_F(HPGLExport, optionsAreStoredBeforeTheSaveDialogAndReloaded)
{
    ASSERT_NE(open("part.nc", gcodeProgram), nullptr);
    target.clear();
    f_Export_HPGL::showModal = [&](f_Export_HPGL &d) {
        d.chk_DoLines->click();
        // The two modes exclude each other, so choosing the fixed count also switches the
        // deviation off. Both changes are looked for in the ini file below.
        d.opt_Mode[1]->click();
        d.spn_Count->setValue(8);
        d.cmd_OK->click();
    };
    window->mnu_export_Click(3);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], "part");
    EXPECT_TRUE(boxes.shown().empty()) << "no file, no question";
    EXPECT_TRUE(std::filesystem::is_empty(dir + "../hpglexport") ||
                std::filesystem::directory_iterator(dir)->path().filename() == "part.nc");
    // Read from the file itself, so the values have to be on disk by now. The text also serves as
    // the reference for the cancelled dialog.
    const std::string ini = fileText(m_App::AppEnv.IniFile);
    EXPECT_NE(ini.find("HPGLExportLines=1"), std::string::npos);
    EXPECT_NE(ini.find("HPGLExportModeDeviation=0"), std::string::npos);
    EXPECT_NE(ini.find("HPGLExportModeFixedCount=1"), std::string::npos);
    EXPECT_NE(ini.find("HPGLExportFixedCount=8"), std::string::npos);

    // The next dialog shows them; its Cancel stores nothing; then the stored count writes
    // the arc of the program as 8 per circle: 4 lines for the half circle.
    f_Export_HPGL::showModal = [&](f_Export_HPGL &d) {
        EXPECT_TRUE(d.chk_DoLines->isChecked());
        EXPECT_TRUE(d.opt_Mode[1]->isChecked());
        EXPECT_EQ(d.spn_Count->value(), 8);
        EXPECT_TRUE(d.spn_Count->isEnabled()) << "the rule runs once after the load";
        EXPECT_FALSE(d.txt_Deviation->isEnabled());
        // A value that differs from the stored 8, so that a Cancel that stored anything would
        // change the ini file.
        d.spn_Count->setValue(50);
        d.cmd_Cancel->click();
    };
    window->mnu_export_Click(3);
    EXPECT_EQ(fileText(m_App::AppEnv.IniFile), ini);
    EXPECT_EQ(proposed.size(), 1u) << "Cancel asks for no file";

    target = dir + "part.plt";
    boxes.answer(no);
    f_Export_HPGL::showModal = [&](f_Export_HPGL &d) { d.cmd_OK->click(); };
    // A millimetre is 40 plot units: X10 becomes 400, the arc's centre 600 and its radius 200.
    // Steps of 45 degrees put the first point near 600 - 141.42 = 458.58, and the fourth line ends
    // at 800.
    window->mnu_export_Click(3);
    // The reader's 0.001 degrees on the arc's end turn the chain's points a little.
    EXPECT_EQ(fileText(target),
              "SP1;\r\nPU;\r\nSP1;\r\nPU;\r\nPD;\r\nPA 400,0;\r\nPA 458.577,141.42;\r\n"
              "PA 599.998,200;\r\nPA 741.421,141.422;\r\nPA 800,0;\r\nPU;\r\nPA 0,800;\r\nPU;\r\n"
              "PD;\r\nPA 0,1200;\r\nPU;\r\n");
}

TEST_F(HPGLExport, withNeitherOptionTheCountApplies)
{
    ASSERT_NE(open("part.nc", gcodeProgram), nullptr);
    // Both modes off is a state the two buttons cannot be clicked into, but stored values can hold
    // it. The deviation of 0.001 is there to tell the results apart: it would give 80 lines for
    // the arc, the count gives 2.
    m_Registry::INIPut("Export", "HPGLExportLines", "1");
    m_Registry::INIPut("Export", "HPGLExportModeDeviation", "0");
    m_Registry::INIPut("Export", "HPGLExportModeFixedCount", "0");
    m_Registry::INIPut("Export", "HPGLExportFixedCount", "4");
    m_Registry::INIPut("Export", "HPGLExportDeviation", "0.001");
    target = dir + "neither.plt";
    boxes.answer(no);
    f_Export_HPGL::showModal = [&](f_Export_HPGL &d) {
        EXPECT_FALSE(d.opt_Mode[0]->isChecked());
        EXPECT_FALSE(d.opt_Mode[1]->isChecked());
        d.cmd_OK->click();
    };
    window->mnu_export_Click(3);
    // 4 per circle: the half circle is 2 lines, beside the program's three.
    EXPECT_EQ(count(fileText(target), "PA "), 2 + 3);
    // OK stores the state as it was shown. Using the count for the plot does not switch its option
    // on.
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportModeFixedCount"), "0");
}

TEST_F(HPGLExport, aDrawingIsWrittenElementByElement)
{
    // Two touching lines of a DXF drawing: each gets its own pen-up travel to its start.
    const char *dxf =
        "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
        "  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n10\r\n 21\r\n0\r\n"
        "  0\r\nLINE\r\n  8\r\nA\r\n 10\r\n10\r\n 20\r\n0\r\n 11\r\n10\r\n 21\r\n5\r\n"
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    ASSERT_NE(open("two.dxf", dxf), nullptr);
    ASSERT_EQ(m_Files::ActiveDocument()->Editor().Language(), "dxf");
    target = dir + "two.plt";
    boxes.answer(no);
    f_Export_HPGL::showModal = [&](f_Export_HPGL &d) { d.cmd_OK->click(); };
    window->mnu_export_Click(3);
    // The second element travels to 400,0 although the pen is already there. A program is written
    // differently: in the plot of part.nc the pen stays down from the line into the arc.
    EXPECT_EQ(fileText(target), "SP1;\r\nPU;\r\nSP1;\r\nPA 0,0;\r\nPD;\r\nPA 400,0;\r\nPU;\r\n"
                                "PA 400,0;\r\nPD;\r\nPA 400,200;\r\nPU;\r\nPU;\r\n");
}

TEST_F(HPGLExport, aFailedWriteIsReportedOnceWithoutTheOffer)
{
    ASSERT_NE(open("part.nc", gcodeProgram), nullptr);
    // The parent folder does not exist, so the write fails. No answer is queued, since a question
    // after the error would be a second box.
    target = dir + "missing/part.plt";
    f_Export_HPGL::showModal = [&](f_Export_HPGL &d) { d.cmd_OK->click(); };
    window->mnu_export_Click(3);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("f_DOC.ExportHPGL"), std::string::npos)
        << boxes.shown()[0].text;
    EXPECT_FALSE(std::filesystem::exists(target));
}

/// Sends one key to the widget with the keyboard focus, as typing does.
void type(int key, const QString &text = {})
{
    // Without an active window no widget has the focus, and the null check reports that instead of
    // sending to nothing. The ASSERT leaves only this function, so the caller goes on.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &press);
    // The release matters for the space key: a Qt button goes down on the press and toggles only
    // when the key comes up.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &release);
}

TEST_F(HPGLExport, theShownDialogIsDrivenByKeys)
{
    ASSERT_NE(open("part.nc", gcodeProgram), nullptr);
    target = dir + "keys.plt";
    boxes.answer(no);
    bool driven = false;
    // No hook: the dialog runs its own modal loop in a real window; the keys arrive
    // from the event loop as a user's would.
    auto drive = [&](f_Export_HPGL *d) {
        // A failed ASSERT leaves only this lambda. The timer's code around it still runs and can
        // close the dialog, so a failure does not hang the test.
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        d->activateWindow();
        d->chk_DoLines->setFocus();
        type(Qt::Key_Space, " ");
        EXPECT_TRUE(d->chk_DoLines->isChecked());
        EXPECT_TRUE(d->txt_Deviation->isEnabled());
        d->txt_Deviation->setFocus();
        // The selection makes the typed 0 replace the stored deviation instead of being added to
        // it.
        d->txt_Deviation->tb().selectAll();
        // 0 typed and OK pressed at once: the box has not clamped yet, OK does.
        type(Qt::Key_0, "0");
        EXPECT_EQ(d->txt_Deviation->Text(), "0");
        d->cmd_OK->setFocus();
        type(Qt::Key_Return, "\r");
        driven = true;
    };
    // The timer has to be started before the menu call, which blocks in the dialog's loop until
    // the dialog closes. That loop delivers the timeout.
    QTimer::singleShot(50, [&] {
        auto *d = qobject_cast<f_Export_HPGL *>(QApplication::activeModalWidget());
        drive(d);
        // Whatever failed above, the modal loop must end.
        if (d && d->isVisible())
            d->reject();
    });
    window->mnu_export_Click(3);
    ASSERT_TRUE(driven);
    // The entry keeps the typed 0, while the plot below is made with the smallest deviation of
    // 0.001.
    EXPECT_EQ(m_Registry::INIGet("Export", "HPGLExportDeviation"), "0");
    // The half circle of radius 5 with a deviation of 0.001: 2 * acos(0.9998) = 0.04 rad
    // per line gives round(78.5) + 1 = 80 lines, beside the three lines of the program.
    const std::string plot = fileText(target);
    // The exact number of lines shows that the limit was applied, since a deviation of 0.02 would
    // give far fewer. Only the first 400 characters are printed on a failure.
    EXPECT_EQ(count(plot, "PA "), 80 + 3) << plot.substr(0, 400);
}

} // namespace
