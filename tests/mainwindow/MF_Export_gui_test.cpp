// The export menu in the real main window with real document windows (view control
// replaced by the recording fake): routing by dialect, the save dialog's proposal, the
// written file, the open offer, the G-code dialog and its templates.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "export/f_ExportASCII.h"
#include "export/f_Export_FromHPGL.h"
#include "export/f_Export_GCode.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Same values as the Windows results for Yes and No. One is queued for each export that makes an
// offer.
constexpr int yes = 6, no = 7;

// Read in binary so that the line ends of the written file reach the comparison unchanged. A
// failed open gives an empty text.
std::string fileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// One call of the save dialog with all it was given. Tests look at saves to learn what was
// proposed and, by its size, whether the dialog was asked at all.
struct SaveCall
{
    std::string title, folder, fileName, filter;
};

// Shared by the menu tests and the two dialog suites derived from it. An export goes from the menu
// item through an optional dialog to the save dialog, the converter and the offer, and every stop
// with a user is replaced by a hook or by boxes.
class ExportMenu : public restest::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Checks the outcome of the base SetUp, because its failed ASSERT returns to here and not
        // out of the test.
        if (HasFatalFailure())
            return;
        // Records the proposal and returns the current target, so one test can cancel with an
        // empty target first and write with a path later.
        m_Files::SaveDialog = [this](const std::string &title, const std::string &folder,
                                     const std::string &fileName, const std::string &filter) {
            saves.push_back({title, folder, fileName, filter});
            return target;
        };
        dir = testenv::folders().scratch + "/export/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        f_Export_GCode::showModal = nullptr;
        f_ExportASCII::showModal = nullptr;
        // The table dialog survives a cancelled save dialog, so a test may end with it still
        // loaded. It is deleted here, before the window that is its parent goes; with none loaded
        // the pointer is null and delete does nothing.
        delete f_ExportASCII::loaded();
        m_Files::SaveDialog = nullptr;
        MainWindowTest::TearDown();
    }
    f_DOC *open(const std::string &name, const std::string &text)
    {
        writeAndOpen(dir + name, text);
        return m_Files::ActiveDocument();
    }
    // Gives the box texts as plain strings, so one comparison checks their number, order and
    // wording together.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const platform::msgbox::Shown &box : boxes.shown())
            texts.push_back(box.text);
        return texts;
    }

    platform::msgbox::Script boxes;
    std::vector<SaveCall> saves;
    std::string target;
    std::string dir;
};

// A tool change, a rapid to the origin and a half circle of radius 5 from X0 to X10. The two moves
// are the two elements that the reopened files are expected to have.
const char *const gcodeProgram = "T1 M6\r\nS1000 M3\r\nG0 X0 Y0 Z1\r\nG2 X10 Y0 I5 J0 F200\r\n";

TEST_F(ExportMenu, heidenhainFromGCodeIsProposedWrittenAndOpened)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    const int before = m_Files::DocCount;
    target = dir + "part1.h";
    boxes.answer(yes);
    window->mnu_export_Click(1);

    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, "T491");
    EXPECT_EQ(saves[0].folder, dir) << "the document's folder";
    EXPECT_EQ(saves[0].fileName, "part1") << "without folder and extension";
    EXPECT_EQ(saves[0].filter, "T749 (*.h)|*.h|T200 T207");
    // Traced from the program: the tool call has S0 because S1000 only follows on the next line,
    // the rapid becomes F9999, I5 from X0 becomes the centre X5,0, and G2 becomes DR-. Numbers get
    // a decimal comma and the name capitals.
    EXPECT_EQ(fileText(target),
              "BEGIN PGM PART1 MM\r\nTOOL CALL1 Z S0 F0\r\nS1000 M3\r\nL X0,0 Y0,0 Z1,0 F9999\r\n"
              "F200\r\nCC X5,0 Y0,0\r\nC X10,0 Y0,0 DR-\r\nEND PGM PART1 MM\r\n");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "T854");
    EXPECT_EQ(boxes.shown()[0].title, "T855");
    // In the Windows flags this is 4 for Yes/No, 32 for the question mark and 256 for the second
    // button as default.
    EXPECT_EQ(boxes.shown()[0].flags, 292) << "Yes/No, question, No the default";
    ASSERT_EQ(m_Files::DocCount, before + 1) << "Yes opens the written file";
    f_DOC *opened = m_Files::ActiveDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Doc_FileFullName(), target);
    EXPECT_EQ(opened->Editor().Language(), "heidenhain");
    EXPECT_EQ(opened->ED_Count, 2) << "the opened program is read";
}

TEST_F(ExportMenu, iselFromGCodeNamesThePathAndNoLeavesItClosed)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    const int before = m_Files::DocCount;
    target = dir + "out.ncp";
    boxes.answer(no);
    window->mnu_export_Click(2);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].filter, "T748 (*.ncp)|*.ncp|T200 T207");
    const std::string text = fileText(target);
    // The first line joins the header word and the full target path in capitals without a blank.
    // The expected text is built from target because the scratch folder differs between machines.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "IMF_PBL" + QString::fromStdString(target).toUpper().toStdString());
    // Coordinates are written as whole thousandths: I5 becomes 5000 and X10 becomes 10000. Zero
    // keeps the three added digits and reads 0000.
    EXPECT_NE(text.find("CWABS I5000 J0000 X10000 Y0000\r\n"), std::string::npos) << text;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"T854"});
    EXPECT_EQ(m_Files::DocCount, before);
}

TEST_F(ExportMenu, aCancelledSaveDialogWritesAndAsksNothing)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    // An empty path is the only sign of a cancelled dialog, so the export has to stop on it before
    // any converter or question.
    target.clear();
    window->mnu_export_Click(1);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir + "../export") ||
                !std::filesystem::exists(dir + "part1.h"));
}

TEST_F(ExportMenu, aFailedWriteIsReportedOnceWithoutTheOfferAndKeepsTheTarget)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    target = dir + "missing/part1.h";
    window->mnu_export_Click(1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // From a G-code program the Heidenhain item runs another converter than from a drawing, and
    // the error names the one that ran.
    EXPECT_NE(boxes.shown()[0].text.find("f_DOC.ExportGCodeAllgemein"), std::string::npos)
        << boxes.shown()[0].text;
    EXPECT_NE(boxes.shown()[0].text.find(target), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));

    // A target that cannot be replaced (a folder of that name) stays as it was.
    boxes.clear();
    target = dir + "keep.h";
    // A folder cannot be overwritten by a file, and the file inside keeps it from being removed as
    // an empty folder. Its content shows afterwards that nothing was cleared away before the write
    // failed.
    std::filesystem::create_directory(target);
    std::ofstream(target + "/inside", std::ios::binary) << "kept";
    window->mnu_export_Click(1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(fileText(target + "/inside"), "kept");
}

TEST_F(ExportMenu, anUntitledDocumentsDialogOpensInItsOwnFolder)
{
    // A new document has no path yet. The proposal then has an empty folder, and the whole name is
    // used because there is no folder to cut off.
    m_Files::doNew();
    QCoreApplication::processEvents();
    f_DOC *doc = m_Files::ActiveDocument();
    ASSERT_NE(doc, nullptr);
    target.clear();
    window->mnu_export_Click(2);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].folder, "");
    EXPECT_EQ(saves[0].fileName, doc->Doc_FileFullName()) << "its name names no folder";
}

TEST_F(ExportMenu, aDrawingsFirstThreeItemsOpenTheConversionDialog)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    // A marker that no export would write. If it is still there at the end, the drawing's items
    // did not touch the key.
    m_Registry::INIPut("Export", "ModeFrom", "before");
    ASSERT_NE(open("pens.plt", "IN;SP1;PU0,0;PD100,0;\r\n"), nullptr);
    ASSERT_EQ(m_Files::ActiveDocument()->Editor().Language(), "hpgl");
    const char *modes[] = {"gcode", "heidenhain", "iselncp"};
    std::vector<std::string> shownModes;
    f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
        // Read while the dialog is open, so Mode must be stored before the dialog appears. The
        // check after the call shows that a rejected dialog leaves it stored.
        shownModes.push_back(m_Registry::INIGet("Export", "Mode"));
        d.reject();
    };
    for (int item : {0, 1, 2}) {
        window->mnu_export_Click(item);
        EXPECT_EQ(m_Registry::INIGet("Export", "Mode"), modes[item]);
    }
    f_Export_FromHPGL::showModal = nullptr;
    EXPECT_EQ(shownModes, (std::vector<std::string>{"gcode", "heidenhain", "iselncp"}))
        << "a drawing's items 0 to 2 open the conversion dialog";
    EXPECT_EQ(m_Registry::INIGet("Export", "ModeFrom"), "before")
        << "a drawing keeps the old source";
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(boxTexts().empty()) << "every export is there";
}

// Adds nothing to ExportMenu; the name only puts the template tests into a suite of their own.
class GCodeDialog : public ExportMenu
{
};

// Follows one export from a Heidenhain source through the template dialog to the opened result.
// The # in each template is the place of a value: the program name in the caption, the number in
// the tool and spindle texts.
TEST_F(GCodeDialog, loadsTheDefaultsAndExportsTheChosenStyle)
{
    ASSERT_NE(open("shaft.h", "TOOL CALL 2 Z S500\r\nL X10 Y0 Z0 F9999\r\nL X20 F100\r\n"),
              nullptr);
    ASSERT_EQ(m_Files::ActiveDocument()->Editor().Language(), "heidenhain");
    // The style decides the filter and the written code, but the extension is taken as typed. The
    // file is saved as .mpf although the filter says *.dinb, and it still opens as dinb.
    target = dir + "shaft.mpf";
    boxes.answer(yes);
    bool shown = false;
    f_Export_GCode::showModal = [&](f_Export_GCode &d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), "T458");
        ASSERT_EQ(d.cbo_Style->count(), 3);
        EXPECT_EQ(d.cbo_Style->itemText(1), "T145");
        EXPECT_EQ(d.cbo_Style->currentIndex(), 0);
        EXPECT_EQ(d.txt_ProgramCaption->text(), "Program-Name");
        EXPECT_EQ(d.txt_Options[2]->toPlainText(), "% (#)");
        EXPECT_EQ(d.txt_Options[0]->toPlainText(), "T# M6");
        EXPECT_EQ(d.txt_Options[1]->toPlainText(), "S# M3");
        EXPECT_TRUE(d.cmd_OK->isDefault());
        d.show();
        QApplication::setActiveWindow(&d);
        d.cbo_Style->setCurrentIndex(1);
        // Loads the templates of the newly chosen style, as a pick by the user does. It has to
        // come before the texts below are set, because loading replaces whatever the boxes hold.
        d.cbo_Style_Click();
        d.txt_ProgramCaption->setText("Shaft");
        d.txt_Options[2]->setPlainText("%\n(#)");
        // Return in a template box is a new line; Return on the style list presses OK.
        d.txt_Options[1]->setFocus();
        d.txt_Options[1]->moveCursor(QTextCursor::End);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        // Sent straight to the text box, which must use the key itself. If it reached the default
        // button, the save dialog would already have been asked, and saves being empty rules that
        // out.
        QApplication::sendEvent(d.txt_Options[1], &enter);
        d.txt_Options[1]->insertPlainText("M8");
        EXPECT_EQ(d.txt_Options[1]->toPlainText(), "S# M3\nM8");
        EXPECT_TRUE(saves.empty());
        d.cbo_Style->setFocus();
        QKeyEvent ok(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(d.cbo_Style, &ok);
    };
    window->mnu_export_Click(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_Registry::INIGet("Export", "Mode"), "gcode");
    EXPECT_EQ(m_Registry::INIGet("Export", "ModeFrom"), "heidenhain");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].filter, "T145 (*.dinb)|*.dinb|T200 T207");
    EXPECT_EQ(saves[0].fileName, "shaft");
    // The caption "%\n(#)" with Shaft gives the first two lines, "T# M6" with tool 2 gives T2 M6,
    // and the M8 added by hand follows the spindle line. F9999 marks a rapid and gives G00, F100
    // gives G01.
    EXPECT_EQ(fileText(target), "%\r\n(Shaft)\r\nT2 M6\r\nS500 M3\r\nM8\r\nF9999\r\nG00 X10 Y0 "
                                "Z0\r\nF100\r\nG01 X20\r\nM30\r\n");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"T854"});
    EXPECT_EQ(m_Files::ActiveDocument()->Doc_FileFullName(), target);
    EXPECT_EQ(m_Files::ActiveDocument()->Editor().Language(), "dinb");
}

TEST_F(GCodeDialog, templatesAreStoredOnOkEvenWhenTheSaveDialogIsCancelled)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    target.clear();
    f_Export_GCode::showModal = [&](f_Export_GCode &d) {
        d.cbo_Style->setCurrentIndex(2);
        d.cbo_Style_Click();
        d.txt_ProgramCaption->setText(" Name ");
        // Blanks at both ends and a line break are what an ini entry loses most easily, so the
        // template carries all of them.
        d.txt_Options[0]->setPlainText("  T# M6\n(tool #) ");
        d.cmd_OK->click();
    };
    window->mnu_export_Click(0);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_TRUE(boxes.shown().empty());
    const std::string ini = fileText(m_App::AppEnv.IniFile);
    // The quotes protect the outer blanks, and the line break is stored as the single character
    // U+00FE, so the template fits on one line of the ini file.
    EXPECT_NE(ini.find("ToolChangeMode=\"  T# M6\xC3\xBE(tool #) \""), std::string::npos);
    EXPECT_NE(ini.find("ProgramCaption=\" Name \""), std::string::npos);
    EXPECT_NE(ini.find("SpindleMode=\"S# M3\""), std::string::npos);

    // The next dialog reads them back; another style keeps its own; Cancel stores nothing.
    f_Export_GCode::showModal = [&](f_Export_GCode &d) {
        EXPECT_EQ(d.txt_Options[0]->toPlainText(), "T# M6") << "dina has none stored";
        d.cbo_Style->setCurrentIndex(2);
        d.cbo_Style_Click();
        EXPECT_EQ(d.txt_ProgramCaption->text(), " Name ");
        EXPECT_EQ(d.txt_Options[0]->toPlainText(), "  T# M6\n(tool #) ");
        d.txt_Options[1]->setPlainText("changed");
        // Going to another style and back reloads the stored texts. The edit made before is lost,
        // since only OK stores, and it stores the style shown at that time.
        d.cbo_Style->setCurrentIndex(0);
        d.cbo_Style_Click();
        d.cbo_Style->setCurrentIndex(2);
        d.cbo_Style_Click();
        EXPECT_EQ(d.txt_Options[1]->toPlainText(), "S# M3") << "switching drops the edits";
        d.txt_Options[1]->setPlainText("changed");
        d.cmd_Cancel->click();
    };
    window->mnu_export_Click(0);
    // The whole file is compared, so no other key may have changed either. The text was edited
    // again just before Cancel to give it something to store.
    EXPECT_EQ(fileText(m_App::AppEnv.IniFile), ini);
}

TEST_F(ExportMenu, dxfIsProposedWrittenAndOffered)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    const int before = m_Files::DocCount;
    target = dir + "part1.dxf";
    boxes.answer(yes);
    window->mnu_export_Click(4);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].fileName, "part1");
    EXPECT_EQ(saves[0].filter, "T562 (*.dxf)|*.dxf|T200 T207");
    const std::string text = fileText(target);
    // The first two lines with their line ends are 29 characters long.
    EXPECT_EQ(text.substr(0, 29), "999\r\nDXF created from QUARN\r\n");
    EXPECT_NE(text.find(" 0\r\nLINE\r\n 8\r\nT5771\r\n"), std::string::npos) << "rapid layer";
    // In DXF, group 8 is the layer and group 10 the X of the centre. The arc lies on layer 1, the
    // tool of the program, with its centre at X5, while the rapid goes to a layer of its own.
    EXPECT_NE(text.find(" 0\r\nARC\r\n 8\r\n1\r\n 10\r\n5\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 21), " 0\r\nENDSEC\r\n 0\r\nEOF\r\n");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"T854"});
    ASSERT_EQ(m_Files::DocCount, before + 1);
    EXPECT_EQ(m_Files::ActiveDocument()->Editor().Language(), "dxf");
    EXPECT_EQ(m_Files::ActiveDocument()->ED_Count, 2) << "the opened drawing is read";

    // From a drawing too; a failed write is reported once and offers nothing.
    boxes.clear();
    // The opened DXF is the active document now, so this second export starts from a drawing. Its
    // folder does not exist, and the single box must be the error.
    target = dir + "missing/again.dxf";
    window->mnu_export_Click(4);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("f_DOC.ExportDXF"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(ExportMenu, dxfAndTheTableComeFromEveryDialect)
{
    struct Source
    {
        // layer is the name the elements must carry in both outputs: the tool number for the two
        // programs, and the pen's layer text for the plot.
        const char *name, *text, *dialect, *layer;
    };
    const Source sources[] = {
        {"shaft.h", "TOOL CALL 2 Z S500\r\nL X10 Y0 Z0 F9999\r\nL X20 F100\r\n", "heidenhain", "2"},
        {"pens.plt", "IN;SP1;PU0,0;PD100,0;\r\n", "hpgl", "T2581"},
        {"part1.nc", gcodeProgram, "dina", "1"},
    };
    for (const Source &source : sources) {
        // Adds the source's name to any failure inside the loop, where the line number alone would
        // not tell which pass failed.
        SCOPED_TRACE(source.name);
        ASSERT_NE(open(source.name, source.text), nullptr);
        ASSERT_EQ(m_Files::ActiveDocument()->Editor().Language(), source.dialect);
        target = dir + source.name + ".dxf";
        // One answer for each source, used by the DXF export. The table export after it asks
        // nothing, so three boxes remain in total.
        boxes.answer(no);
        window->mnu_export_Click(4);
        const std::string dxf = fileText(target);
        EXPECT_NE(dxf.find(std::string("\r\n 8\r\n") + source.layer + "\r\n"), std::string::npos)
            << dxf;
        target = dir + source.name + ".txt";
        f_ExportASCII::showModal = [](f_ExportASCII &d) { d.cmd_OK->click(); };
        window->mnu_export_Click(5);
        // With untouched options a cell stands in parentheses between tabs. Looking for it with
        // both tabs keeps a layer such as 1 from matching inside another number.
        EXPECT_NE(fileText(target).find(std::string("\t(") + source.layer + ")\t"),
                  std::string::npos);
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>(3, "T854")) << "only the DXF is offered";
}

class TableDialog : public ExportMenu
{
};

TEST_F(TableDialog, storedValuesAreClampedAndRoundedHalfToEven)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    // The first four members are the texts put into the ini file, the others the list positions
    // and the check mark the dialog must show for them.
    struct Case
    {
        const char *separator, *cellFormat, *delimiter, *captions;
        int sep, cell, dec;
        bool title;
    };
    // Rounding comes before the limit: 2.5 goes to 2 and 1.5 to 2, while 3.5 goes to 4 and is cut
    // to 3, the last separator. The captions box is checked for 1, 3 and 1.0, but not for 0.5 or a
    // letter.
    const Case cases[] = {
        {"", "", "", "", 0, 0, 0, false},          // no keys: the writer's defaults
        {"7", "5", "5", "0.5", 3, 2, 1, false},    // beyond the last: the last
        {"-2", "-1", "-0.5", "1", 0, 0, 0, true},  // negative: the first
        {"2.5", "0.5", "0.5", "3", 2, 0, 0, true}, // halves to even
        {"1.5", "1.5", "1", "x", 2, 2, 1, false},  {"3.5", "2", "1.2", "1.0", 3, 2, 1, true},
    };
    for (const Case &c : cases) {
        m_Registry::INIPut("TabExport", "Separator", c.separator);
        m_Registry::INIPut("TabExport", "CellFormat", c.cellFormat);
        m_Registry::INIPut("TabExport", "Delimiter", c.delimiter);
        m_Registry::INIPut("TabExport", "Captions", c.captions);
        bool shown = false;
        f_ExportASCII::showModal = [&](f_ExportASCII &d) {
            shown = true;
            EXPECT_EQ(d.cbo_Delimiter->currentIndex(), c.sep) << c.separator;
            EXPECT_EQ(d.cbo_Cellformat->currentIndex(), c.cell) << c.cellFormat;
            EXPECT_EQ(d.cbo_Decimalseparator->currentIndex(), c.dec) << c.delimiter;
            EXPECT_EQ(d.chk_Title->isChecked(), c.title) << c.captions;
            d.cmd_Cancel->click();
        };
        window->mnu_export_Click(5);
        EXPECT_TRUE(shown);
        // Each case needs a dialog that reads the keys anew, so the cancelled one must be gone
        // before the next pass.
        EXPECT_EQ(f_ExportASCII::loaded(), nullptr) << "Cancel unloads";
    }
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(m_Registry::INIGet("TabExport", "Separator"), "3.5") << "Cancel stores nothing";
}

TEST_F(TableDialog, aCancelledSaveDialogKeepsTheDialogAsItWasAndOkWritesWithoutOffer)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    target.clear();
    // Kept to prove by its address that the second command shows the same object and not a new one
    // filled with equal values.
    f_ExportASCII *first = nullptr;
    f_ExportASCII::showModal = [&](f_ExportASCII &d) {
        first = &d;
        EXPECT_EQ(d.windowTitle(), "T579");
        ASSERT_EQ(d.cbo_Delimiter->count(), 4);
        EXPECT_EQ(d.cbo_Delimiter->itemText(3), "T587");
        EXPECT_EQ(d.cbo_Cellformat->count(), 3);
        EXPECT_EQ(d.cbo_Decimalseparator->count(), 2);
        EXPECT_EQ(d.chk_Title->text(), "T583");
        EXPECT_TRUE(d.cmd_OK->isDefault());
        EXPECT_EQ(d.parentWidget(), window) << "never behind the main window";
        d.cbo_Delimiter->setCurrentIndex(2);
        d.cbo_Cellformat->setCurrentIndex(1);
        d.cbo_Decimalseparator->setCurrentIndex(1);
        d.chk_Title->setChecked(true);
        d.cmd_OK->click();
    };
    window->mnu_export_Click(5);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].filter, "T199 T206T200 T207");
    EXPECT_EQ(saves[0].title, "T491");
    EXPECT_EQ(saves[0].fileName, "part1");
    // The positions in the lists are stored, not the texts. They are already there although the
    // save dialog was cancelled, since OK stores them before it asks for the file.
    EXPECT_EQ(m_Registry::INIGet("TabExport", "Separator"), "2");
    EXPECT_EQ(m_Registry::INIGet("TabExport", "CellFormat"), "1");
    EXPECT_EQ(m_Registry::INIGet("TabExport", "Delimiter"), "1");
    EXPECT_EQ(m_Registry::INIGet("TabExport", "Captions"), "1");
    ASSERT_NE(f_ExportASCII::loaded(), nullptr) << "kept after a cancelled save dialog";
    EXPECT_FALSE(f_ExportASCII::loaded()->isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    // The next command shows the same dialog as it was, without reading the keys again.
    m_Registry::INIPut("TabExport", "Separator", "0");
    target = dir + "part1.txt";
    // Queued although no box is expected. If the table were offered after all, yes would open it,
    // and the document count would give it away as well.
    boxes.answer(yes);
    const int before = m_Files::DocCount;
    f_ExportASCII::showModal = [&](f_ExportASCII &d) {
        EXPECT_EQ(&d, first);
        EXPECT_EQ(d.cbo_Delimiter->currentIndex(), 2);
        EXPECT_EQ(d.cbo_Cellformat->currentIndex(), 1);
        EXPECT_TRUE(d.chk_Title->isChecked());
        d.cmd_OK->click();
    };
    window->mnu_export_Click(5);
    EXPECT_EQ(f_ExportASCII::loaded(), nullptr) << "unloaded after the written table";
    EXPECT_TRUE(boxes.shown().empty()) << "the table is never offered";
    EXPECT_EQ(m_Files::DocCount, before);
    const std::string text = fileText(target);
    // Eighteen captions in quotes with commas between them, which is what list position 1 for the
    // cells and 2 for the separator stand for.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "\"T652\",\"T668\",\"T734\",\"T653\",\"T654\",\"T655\",\"T656\",\"T657\",\"T658\","
              "\"T659\",\"T660\",\"T661\",\"T662\",\"T663\",\"T664\",\"T665\",\"T666\",\"T667\"");
    // The 3 is the program line of the rapid and -1 stands where the arc below has its feed of
    // 200. This row ends in an open separator because a line has no centre, angles or radius to
    // add.
    EXPECT_NE(text.find("\r\n\"Strecke\",\"3\",\"1\",\"1\",\"1\",\"-1\",\"0.0\",\"0.0\",\"0.0\","
                        "\"0.0\",\"0.0\",\"1.0\",\r\n"),
              std::string::npos)
        << text;
    // The angles carry the reader's arc bias; the row ends in the radius.
    EXPECT_NE(text.find("\r\n\"Bogen\",\"4\",\"1\",\"1\",\"1\",\"200\",\"0.0\",\"0.0\",\"1.0\","
                        "\"10.0\",\"0.0\",\"1.0\",\"5.0\",\"0.0\",\"1.0\",\"0.0001"),
              std::string::npos)
        << text;
    // The last eight characters include the line end, so they also show that no separator follows
    // the radius.
    EXPECT_EQ(text.substr(text.size() - 8), ",\"5.0\"\r\n");
}

TEST_F(TableDialog, theRealWindowIsDrivenByTheKeyboard)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    window->show();
    target = dir + "keys.txt";
    bool driven = false;
    // The dialog runs its own modal loop; the timer drives the window it shows.
    std::function<void()> drive = [&] {
        // Null until the dialog runs its loop, so the function puts itself on the timer again. It
        // is held in a std::function because a lambda cannot name itself, and it lives in this
        // test's frame until the menu call returns.
        auto *d = qobject_cast<f_ExportASCII *>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(20, drive);
            return;
        }
        driven = true;
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->parentWidget(), window);
        // Down on the separator list picks ";", Space checks the header box, Return is OK.
        d->cbo_Delimiter->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // The list starts on its first entry, so one Down gives position 1, the value expected in
        // Separator at the end.
        QApplication::sendEvent(d->cbo_Delimiter, &down);
        d->chk_Title->setFocus();
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(d->chk_Title, &space);
        // The box changes on the release of the space key, so a press alone would leave the header
        // row out.
        QApplication::sendEvent(d->chk_Title, &spaceUp);
        d->cbo_Delimiter->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        // The list does not use Return, so the key passes on to the dialog and its default button.
        // That ends the modal loop and lets mnu_export_Click go on to the save dialog.
        QApplication::sendEvent(d->cbo_Delimiter, &enter);
    };
    QTimer::singleShot(0, drive);
    window->mnu_export_Click(5);
    ASSERT_TRUE(driven);
    EXPECT_EQ(f_ExportASCII::loaded(), nullptr);
    EXPECT_EQ(m_Registry::INIGet("TabExport", "Separator"), "1");
    EXPECT_EQ(m_Registry::INIGet("TabExport", "Captions"), "1");
    const std::string text = fileText(target);
    // Only the separator and the header were changed, so cells keep the first format, parentheses,
    // and numbers the first decimal sign, a comma. The other table test chose quotes and a point.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "(T652);(T668);(T734);(T653);(T654);(T655);(T656);(T657);(T658);(T659);(T660);"
              "(T661);(T662);(T663);(T664);(T665);(T666);(T667)");
    EXPECT_NE(text.find("\r\n(Strecke);(3);(1);(1);(1);(-1);(0,0);(0,0);(0,0);(0,0);(0,0);(1,0);"
                        "\r\n"),
              std::string::npos)
        << text;
}

} // namespace
