// "options" and the offer of the file opening open the real settings dialog, owned by the
// main window; OK, Apply and Cancel act on the real documents, whose views are the
// recording fake.
#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "document/m_VKT.h"
#include "platform/MessageBox.h"
#include "settings/f_Settings.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

// The tests open the settings dialog through the "options" command or through the question asked
// for an unknown file extension, and act on it in a hook. watch installs that hook in place of the
// modal loop: it records page, owner and document count, then runs the test's own clicks. The
// effects are read back from the stored settings and from the calls counted by the fake views.
// Since opening a document also calls its view, the fakes are cleared after opening and before the
// dialog.
constexpr const char *graphicsKeys[] = {"BackColor",           "BackColor2", "DotColor1",
                                        "DotColor2",           "DotWidth",   "OriginLinesWidth",
                                        "OriginLinesExtension"};

class SettingsCommands : public restest::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the rest has to be
        // skipped here.
        if (HasFatalFailure())
            return;
        dir = testenv::folders().scratch + "/settings/";
        // Files left by an earlier test are removed, so each test starts with an empty folder.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // Both hooks are static and may hold references to a finished test's variables, so they
        // are cleared before the window goes.
        f_Settings::showModal = nullptr;
        f_Settings::colorDialog = nullptr;
        MainWindowTest::TearDown();
    }
    f_DOC *open(const std::string &name)
    {
        writeAndOpen(dir + name, "G0 X0 Y0 Z1\r\nG1 X10 F100\r\nG2 X20 Y0 I5 J0\r\n");
        return m_Files::ActiveDocument();
    }
    // The dialog as it is shown: its page, its owner and the open documents then.
    struct Seen
    {
        std::string page;
        QWidget *owner = nullptr;
        int documents = 0;
    };
    void watch(const std::function<void(f_Settings &)> &then)
    {
        // The action is captured by value because the hook runs long after watch has returned.
        f_Settings::showModal = [this, then](f_Settings &d) {
            d.show();
            QCoreApplication::processEvents();
            QWidget *page = d.ShownPage();
            // Recorded before the test's action, which may close the dialog or change the
            // documents.
            seen.push_back({page ? page->property("Tag").toString().toStdString() : "none",
                            d.parentWidget(), m_Files::DocCount});
            then(d);
        };
    }
    // The sum over every fake view, so a result of 0 means that no view was called.
    std::size_t viewCalls(const char *member) const
    {
        std::size_t n = 0;
        for (const auto &fake : fakes)
            n += fake->count(member);
        return n;
    }

    platform::msgbox::Script boxes;
    std::vector<Seen> seen;
    std::string dir;
};

} // namespace

TEST_F(SettingsCommands, optionsOpensTheDialogOnTheStoredPageOverTheMainWindow)
{
    m_Registry::INIPut("Window", "LastOption", "6");
    watch([](f_Settings &d) { d.cmd_Cancel->click(); });
    window->Mnu_Distribute("options");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].page, "opengl");
    EXPECT_EQ(seen[0].owner, window);
    // By the time the command returns, no dialog instance is left.
    EXPECT_EQ(f_Settings::instance(), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SettingsCommands, yesToTheUnknownExtensionOpensTheAssociationPageAndThenTheFile)
{
    // A page other than the one the offer opens, so the stored number shows whether the offer
    // changed it: it stays 3 after No and becomes 8 after Yes.
    m_Registry::INIPut("Window", "LastOption", "3");
    const std::string path = dir + "part.xyz";
    std::ofstream(path, std::ios::binary) << "G0 X1\r\n";
    struct Case
    {
        int answer;
        std::size_t dialogs;
    };
    // No has to come first, because the Yes round adds xyz to the extensions.
    for (const Case c : {Case{m_CCR_Common::vbNo, 0}, Case{m_CCR_Common::vbYes, 1}}) {
        SCOPED_TRACE(c.answer);
        seen.clear();
        boxes.clear();
        for (auto &slot : m_Files::Docs) {
            if (slot)
                slot->Discard();
        }
        // Carries out pending deletions now, so that before counts no document of the previous
        // round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int before = m_Files::DocCount;
        watch([](f_Settings &d) {
            // The user adds the extension on the page the offer opened.
            d.txt_Extensions->setText(d.txt_Extensions->text() + " xyz");
            // setText does not emit textEdited, which Qt keeps for typing, so the test emits it as
            // a user's input would.
            emit d.txt_Extensions->textEdited(d.txt_Extensions->text());
            d.cmd_OK->click();
        });
        boxes.answer(c.answer);
        m_Files::doOpen(path);
        QCoreApplication::processEvents();
        ASSERT_FALSE(boxes.shown().empty());
        ASSERT_EQ(seen.size(), c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(seen[0].page, "dateizuordnung");
            EXPECT_EQ(seen[0].owner, window);
            // The count is still the old one while the dialog is up: the file is opened only after
            // the dialog has closed.
            EXPECT_EQ(seen[0].documents, before);
            EXPECT_EQ(m_Registry::INIGet("Window", "LastOption"), "8");
        } else {
            EXPECT_EQ(m_Registry::INIGet("Window", "LastOption"), "3");
        }
        // Both answers end with the file open; Yes merely puts the dialog in front of it.
        ASSERT_NE(m_Files::ActiveDocument(), nullptr);
        EXPECT_EQ(m_Files::ActiveDocument()->Doc_FileFullName(), path);
        EXPECT_EQ(m_Files::DocCount, before + 1);
    }
}

TEST_F(SettingsCommands, okWithUnchangedColoursTouchesNoViewAndStillRefreshesTheWindow)
{
    ASSERT_NE(open("a.nc"), nullptr);
    ASSERT_NE(open("b.nc"), nullptr);
    // The stored colours and widths before the dialog, to be compared after OK.
    std::map<std::string, std::string> keys;
    for (const char *key : graphicsKeys)
        keys[key] = m_Registry::INIGet("Graphics", key);
    for (const auto &fake : fakes)
        fake->clearCalls();
    // The window's count so far; OK has to raise it even though no colour has changed.
    const int refreshes = window->refreshCount();
    watch([](f_Settings &d) { d.cmd_OK->click(); });
    window->Mnu_Distribute("options");
    for (const char *key : graphicsKeys)
        EXPECT_EQ(m_Registry::INIGet("Graphics", key), keys[key]) << key;
    for (const char *member : {"BackColor", "BackColor2", "SetAxis", "SWRendering"})
        EXPECT_EQ(viewCalls(member), 0u) << member;
    EXPECT_GT(window->refreshCount(), refreshes);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SettingsCommands, changedEndPointDotsReachEveryView)
{
    ASSERT_NE(open("a.nc"), nullptr);
    ASSERT_NE(open("b.nc"), nullptr);
    for (const auto &fake : fakes)
        fake->clearCalls();
    // Stands in for the colour chooser: it sets the colour and returns true, as if the user had
    // accepted it.
    f_Settings::colorDialog = [](QColorDialog &dialog) {
        dialog.setCurrentColor(QColor(0, 0, 200));
        return true;
    };
    m_Registry::INIPut("Window", "LastOption", "5");
    watch([](f_Settings &d) {
        // Index 1 is the second end-point colour, stored as DotColor2.
        d.lbl_DotEnd[1]->onClick();
        d.cmd_OK->click();
    });
    window->Mnu_Distribute("options");
    // Red sits in the lowest byte and blue in the third, so QColor(0, 0, 200) becomes 200 * 65536
    // = 13107200.
    const std::uint32_t blue = 200u << 16;
    EXPECT_EQ(std::uint32_t(m_VKT::GraphicsSettings.DotColor2), blue);
    EXPECT_EQ(m_Registry::INIGet("Graphics", "DotColor2"), std::to_string(blue));
    // Every document window, the hidden template included.
    int windows = 0;
    for (QWidget *widget : QApplication::allWidgets())
        windows += qobject_cast<f_DOC *>(widget) != nullptr;
    // The two opened files and the hidden template make three.
    EXPECT_EQ(windows, 3);
    int views = 0;
    for (const auto &fake : fakes) {
        views += fake->count("SetAxis") > 0;
        // Each pass over a view sets the axes three times and the background once, so six SetAxis
        // calls must go with two BackColor calls.
        EXPECT_EQ(fake->count("SetAxis") % 3, 0u);
        EXPECT_EQ(fake->count("SetAxis") / 3, fake->count("BackColor"));
    }
    EXPECT_EQ(views, windows);
}

TEST_F(SettingsCommands, applyInterpretsTheActiveDocumentAgainAndTheDialogStaysOpen)
{
    f_DOC *first = open("a.nc");
    // Opened last and therefore the active document, the one Apply must interpret.
    f_DOC *active = open("b.nc");
    ASSERT_TRUE(first && active && first != active);
    for (const auto &fake : fakes)
        fake->clearCalls();
    m_Registry::INIPut("Window", "LastOption", "10");
    bool stillOpen = false;
    watch([&](f_Settings &d) {
        // Entry 0 is the dialect dina, which is why the new start value is looked up in that
        // section below.
        d.cbo_Stil->setCurrentIndex(0);
        d.txt_StartX->setText("7");
        emit d.txt_StartX->textEdited("7");
        d.cmd_Apply->click();
        // Has to be read before the Cancel click, which closes the dialog.
        stillOpen = d.isVisible();
        d.cmd_Cancel->click();
    });
    window->Mnu_Distribute("options");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_Registry::INIGet("dina", "NCStartX"), "7");
    // Interpreting clears the view and draws it again: the active document only.
    std::size_t cleared = 0;
    // Counts views, not calls: a view cleared twice still adds one.
    for (const auto &fake : fakes)
        cleared += fake->count("ClearAll") > 0;
    EXPECT_EQ(cleared, 1u);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SettingsCommands, applyWithoutADocumentSavesAndShowsNoMessage)
{
    m_Registry::INIPut("Window", "LastOption", "10");
    watch([](f_Settings &d) {
        d.txt_EilgangAb->setText("3000");
        emit d.txt_EilgangAb->textEdited("3000");
        d.cmd_Apply->click();
        EXPECT_TRUE(d.isVisible());
        // OK follows Apply in the same dialog, so neither click may bring up a message when no
        // document is open.
        d.cmd_OK->click();
    });
    window->Mnu_Distribute("options");
    EXPECT_EQ(m_Registry::INIGet("dina", "NCFastFeedSince"), "3000");
    EXPECT_TRUE(boxes.shown().empty());
}
