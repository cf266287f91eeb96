/*
 * Checks the recent-file entries of the File menu, from the ini file that feeds them to the
 * document or question that a click leads to. The fixture writes an ini file naming one file that
 * exists and one that does not, then loads the window, which builds the menu from it. Menu
 * rebuilds are not done on the spot: Timer_Kick holds one request until a timer tick, so the cases
 * serve that timer before they look for a changed menu.
 */
#include "mainwindow/MF.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"
#include "settings/f_Settings.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <fstream>

using m_App::AppEnv;

namespace {

class Recent : public testing::Test
{
protected:
    void SetUp() override
    {
        // Opening a file of an extension no dialect lists offers the settings dialog,
        // which closes at once here.
        f_Settings::showModal = [](f_Settings &dialog) { dialog.reject(); };
        // A window deleted by an earlier case leaves its documents counted.
        m_Files::DocCount = 0;
        m_Files::Docs = {};
        // The blank value goes in first, since it would wipe the two fields set after it.
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        m_App::LangStr.fill({});
        m_App::LangStr[2052] = "File not found";
        m_App::LangStr[2053] = "Remove it?";
        mf::ProgramOptions = {};
        present = testenv::folders().data + "R&D part.nc";
        missing = testenv::folders().data + "gone.nc";
        std::ofstream(present) << "G0 X1\r\n";
        // Must be written before MF::load builds the menu from it. The cases count documents from
        // 0, so the start may not open one of its own.
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n[Recent]\r\n0=" << present
            << "\r\n1=" << missing << "\r\n";
        f_Link::load(nullptr);
        window = MF::load();
        ASSERT_NE(window, nullptr);
        // Drops boxes that came up during the start; the cases count from an empty list.
        boxes.clear();
    }
    void TearDown() override
    {
        f_Settings::showModal = nullptr;
        delete MF::instance();
        f_Link::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The recent-file entries of the File menu: their full paths in order.
    QStringList entries()
    {
        QStringList paths;
        for (QAction *action : window->findChild<QMenu *>("H_mnu_File")->actions()) {
            // The path is taken from data() because the visible text has its & doubled.
            if (action->objectName().startsWith("mnu_rec("))
                paths << action->data().toString();
        }
        return paths;
    }
    void serveKick()
    {
        QElapsedTimer clock;
        clock.start();
        // Ends at once when no request is pending, and after about 5 seconds if the timer never
        // stops.
        while (window->tmr_Kick->isActive() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    MF *window = nullptr;
    std::string present;
    std::string missing;
    platform::msgbox::Script boxes;
};

TEST_F(Recent, theFileMenuListsTheRecentFilesBeforeExit)
{
    EXPECT_EQ(entries(),
              (QStringList{QString::fromStdString(present), QString::fromStdString(missing)}));
    QAction *first = window->menuItem("mnu_rec(0)");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->text().contains("R&&D part.nc")) << "a & of the path shows as it is";
    const QList<QAction *> items = window->findChild<QMenu *>("H_mnu_File")->actions();
    EXPECT_EQ(items.indexOf(window->menuItem("mnu_rec(1)")) + 1,
              items.indexOf(window->menuItem("mnu_exit")));
}

TEST_F(Recent, anExistingEntryOpensAsANewDocument)
{
    window->menuItem("mnu_rec(0)")->trigger();
    EXPECT_EQ(m_Files::DocCount, 1);
    for (const auto &box : boxes.shown())
        EXPECT_NE(box.title, "File not found") << "an existing file is not questioned";
}

TEST_F(Recent, aVanishedEntryIsRemovedOnlyWhenTheUserSaysYes)
{
    // 7 is the No button and 6 below is Yes. The flags 20 are 4 for Yes and No plus 16 for the
    // stop icon.
    boxes.answer(7);
    window->menuItem("mnu_rec(1)")->trigger();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Remove it?");
    EXPECT_EQ(boxes.shown()[0].title, "File not found");
    EXPECT_EQ(boxes.shown()[0].flags, 20) << "Yes and No, the stop icon";
    serveKick();
    EXPECT_EQ(entries().size(), 2) << "No keeps it";
    EXPECT_EQ(m_Files::DocCount, 0) << "nothing is opened";

    boxes.answer(6);
    window->menuItem("mnu_rec(1)")->trigger();
    // The ini entry is gone as soon as the click returns; the menu follows with the tick served
    // below.
    EXPECT_EQ(m_Registry::INIGetDefault("Recent", "1", ""), "");
    serveKick();
    EXPECT_EQ(entries(), (QStringList{QString::fromStdString(present)}))
        << "the menu is rebuilt by the deferred command";
}

TEST_F(Recent, onlyTheLastDeferredRequestRuns)
{
    // The ini file now lists one file while the menu still has two, so the count tells whether a
    // rebuild ran.
    std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
        << "[Recent]\r\n0=/x/a.nc\r\n";
    window->Timer_Kick("Recent_MenueUpdate");
    window->Timer_Kick("something else");
    serveKick();
    EXPECT_EQ(entries().size(), 2) << "the later request replaced the rebuild";
    window->Timer_Kick("Recent_MenueUpdate");
    EXPECT_EQ(entries().size(), 2) << "not before the tick";
    serveKick();
    EXPECT_EQ(entries(), QStringList{"/x/a.nc"});
}

} // namespace
