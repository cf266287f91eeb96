#pragma once

#include "document/f_DOC.h"

#include "core/MainWindowServices.h"
#include "platform/MessageBox.h"
#include "vktcontract/VektraFake.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>

#include <map>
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

/// Commands the document sends to the main window; the frame's members work on the
/// stand-in main window's widgets as the main window does on its own.
struct RecordingServices : mf::Services
{
    std::vector<std::string> commands;
    std::vector<std::string> kicks;
    void Mnu_Distribute(const std::string &key) override { commands.push_back(key); }
    void Timer_Kick(const std::string &command) override { kicks.push_back(command); }
    int bottomLayouts = 0;
    void pic_Bottom_ResizeFast() override { ++bottomLayouts; }

    void DocumentTab_Add(int tag, const std::string &caption) override;
    void DocumentTab_Select(int tag) override;
    void DocumentTab_SetText(int tag, const std::string &caption) override;
    void DocumentTab_Remove(int tag) override;
    std::vector<int> DocumentTab_Tags() const override;
    bool DocumentTabs_Gone() const override;
    void SetLineColumnText(const std::string &text) override;
    mf::CoordinatePanes Coordinates() override;
    bool PopupMenu(const std::string &name, const QPoint &screenAt) override;
    /// The state of the stand-in's action of that name; true for a name it lacks.
    bool MenuItemEnabled(const std::string &item) const override;
    /// The menu icons by key; a key not here gives a null image.
    QImage MenuImage(const std::string &key) const override;
    std::map<std::string, QImage> menuImages;

    QWidget *frame = nullptr;
    QTabBar *tabs = nullptr;
    QLabel *lineCol = nullptr;
    platform::RichTextBox *xyz = nullptr;
    std::vector<QMenu *> menus;
};

/// A main window as the document windows reach it: named "MF", with its document area, and
/// through the installed services its tab strip, its line and column label, its X/Y/Z box
/// and the popup menus "H_mnu_backplot" and "H_mnu_GeoInfoContext"; every view control is a
/// recording fake; message boxes are scripted; the settings file is a fresh copy of the shipped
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
    QWidget *frame = nullptr;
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
