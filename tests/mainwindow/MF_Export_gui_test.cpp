// The export menu in the real main window with real document windows (view control
// replaced by the recording fake): routing by dialect, the save dialog's proposal, the
// written file, the open offer, the G-code dialog and its templates.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "export/f_Export_FromHPGL.h"
#include "export/f_Export_GCode.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "resources_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int yes = 6, no = 7;

std::string fileText(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct SaveCall
{
    std::string title, folder, fileName, filter;
};

class ExportMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        restest::useShippedSettings();
        f_DOC::controlFactory = [this] {
            fakes.push_back(com::makeObject<vektra::VektraFake>());
            return vektra::VektraClient(com::ComPtr<com::IDispatch>(fakes.back().get()));
        };
        window = restest::loadMainWindow();
        ASSERT_NE(window, nullptr);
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
        m_Files::SaveDialog = nullptr;
        restest::unloadMainWindow();
        f_DOC::controlFactory = nullptr;
    }
    f_DOC *open(const std::string &name, const std::string &text)
    {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        m_Files::doOpen(path);
        QCoreApplication::processEvents();
        return m_Files::ActiveDocument();
    }
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const platform::msgbox::Shown &box : boxes.shown())
            texts.push_back(box.text);
        return texts;
    }

    MF *window = nullptr;
    std::vector<com::ComPtr<vektra::VektraFake>> fakes;
    platform::msgbox::Script boxes;
    std::vector<SaveCall> saves;
    std::string target;
    std::string dir;
};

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
    EXPECT_EQ(fileText(target),
              "BEGIN PGM PART1 MM\r\nTOOL CALL1 Z S0 F0\r\nS1000 M3\r\nL X0,0 Y0,0 Z1,0 F9999\r\n"
              "F200\r\nCC X5,0 Y0,0\r\nC X10,0 Y0,0 DR-\r\nEND PGM PART1 MM\r\n");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "T854");
    EXPECT_EQ(boxes.shown()[0].title, "T855");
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
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "IMF_PBL" + QString::fromStdString(target).toUpper().toStdString());
    EXPECT_NE(text.find("CWABS I5000 J0000 X10000 Y0000\r\n"), std::string::npos) << text;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"T854"});
    EXPECT_EQ(m_Files::DocCount, before);
}

TEST_F(ExportMenu, aCancelledSaveDialogWritesAndAsksNothing)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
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
    EXPECT_NE(boxes.shown()[0].text.find("f_DOC.ExportGCodeAllgemein"), std::string::npos)
        << boxes.shown()[0].text;
    EXPECT_NE(boxes.shown()[0].text.find(target), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(target));

    // A target that cannot be replaced (a folder of that name) stays as it was.
    boxes.clear();
    target = dir + "keep.h";
    std::filesystem::create_directory(target);
    std::ofstream(target + "/inside", std::ios::binary) << "kept";
    window->mnu_export_Click(1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(fileText(target + "/inside"), "kept");
}

TEST_F(ExportMenu, anUntitledDocumentsDialogOpensInItsOwnFolder)
{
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

TEST_F(ExportMenu, exportsWhoseWritersAreMissingSayNotAvailable)
{
    ASSERT_NE(open("part1.nc", gcodeProgram), nullptr);
    m_Registry::INIPut("Export", "ModeFrom", "before");
    for (int item : {4, 5})
        window->mnu_export_Click(item);
    ASSERT_NE(open("pens.plt", "IN;SP1;PU0,0;PD100,0;\r\n"), nullptr);
    ASSERT_EQ(m_Files::ActiveDocument()->Editor().Language(), "hpgl");
    const char *modes[] = {"gcode", "heidenhain", "iselncp"};
    std::vector<std::string> shownModes;
    f_Export_FromHPGL::showModal = [&](f_Export_FromHPGL &d) {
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
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, "T484: T2990"));
}

class GCodeDialog : public ExportMenu
{
};

TEST_F(GCodeDialog, loadsTheDefaultsAndExportsTheChosenStyle)
{
    ASSERT_NE(open("shaft.h", "TOOL CALL 2 Z S500\r\nL X10 Y0 Z0 F9999\r\nL X20 F100\r\n"),
              nullptr);
    ASSERT_EQ(m_Files::ActiveDocument()->Editor().Language(), "heidenhain");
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
        d.cbo_Style_Click();
        d.txt_ProgramCaption->setText("Shaft");
        d.txt_Options[2]->setPlainText("%\n(#)");
        // Return in a template box is a new line; Return on the style list presses OK.
        d.txt_Options[1]->setFocus();
        d.txt_Options[1]->moveCursor(QTextCursor::End);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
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
        d.txt_Options[0]->setPlainText("  T# M6\n(tool #) ");
        d.cmd_OK->click();
    };
    window->mnu_export_Click(0);
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_TRUE(boxes.shown().empty());
    const std::string ini = fileText(m_App::AppEnv.IniFile);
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
        d.cbo_Style->setCurrentIndex(0);
        d.cbo_Style_Click();
        d.cbo_Style->setCurrentIndex(2);
        d.cbo_Style_Click();
        EXPECT_EQ(d.txt_Options[1]->toPlainText(), "S# M3") << "switching drops the edits";
        d.txt_Options[1]->setPlainText("changed");
        d.cmd_Cancel->click();
    };
    window->mnu_export_Click(0);
    EXPECT_EQ(fileText(m_App::AppEnv.IniFile), ini);
}

} // namespace
