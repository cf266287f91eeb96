#pragma once

#include "document/f_DOC.h"

#include "core/MainWindowServices.h"
#include "platform/MessageBox.h"
#include "vktcontract/VektraFake.h"

#include <gtest/gtest.h>

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;

namespace platform {
class RichTextBox;
}

namespace doctest {

/// Commands the document sends to the main window.
struct RecordingServices : mf::Services
{
    std::vector<std::string> commands;
    std::vector<std::string> kicks;
    void Mnu_Distribute(const std::string &key) override { commands.push_back(key); }
    void Timer_Kick(const std::string &command) override { kicks.push_back(command); }
    int bottomLayouts = 0;
    void pic_Bottom_ResizeFast() override { ++bottomLayouts; }
};

/// A main window as the document windows find it: named "MF", with its document area,
/// its tab strip "tb", its line and column label, its X/Y/Z box "rtf_XYZ" and the popup
/// menus "H_mnu_backplot" and "H_mnu_GeoInfoContext"; every view control is a recording
/// fake; message boxes are scripted; the settings file is a fresh copy of the shipped
/// one; the document table starts empty.
class Documents : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes bytes to a file in the test's own folder and returns its path.
    std::string writeFile(const std::string &name, const std::string &bytes);
    std::string readFile(const std::string &path);
    /// Appends text to the settings file.
    void appendIni(const std::string &text);

    /// The fake behind the view of the document in slot k.
    vektra::VektraFake &fakeOf(int slot);
    f_DOC *doc(int slot);
    std::vector<int> tabTags() const;
    std::vector<std::string> tabTexts() const;
    void closeDocument(int slot);

    std::string folder;
    std::unique_ptr<QMainWindow> mainWindow;
    QMdiArea *area = nullptr;
    QTabBar *tabs = nullptr;
    QLabel *lineCol = nullptr;
    platform::RichTextBox *xyz = nullptr;
    QMenu *backplotMenu = nullptr;
    QMenu *geoInfoMenu = nullptr;
    std::unique_ptr<platform::msgbox::Script> boxes;
    RecordingServices services;
    std::vector<com::ComPtr<vektra::VektraFake>> fakes;
};

/// Lets deferred deletions run.
void settle();

} // namespace doctest
