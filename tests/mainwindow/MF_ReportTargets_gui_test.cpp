// The commands "about", "tips" and "analysis": each opens its window modally over the main
// window, and "analysis" without a document does nothing.
#include "mainwindow/MF.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "platform/MessageBox.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include <fstream>
#include <string>

using m_App::AppEnv;

namespace {

// Each test rebuilds the program's global state, loads the main window and sends it command words
// through Mnu_Distribute. A modal window holds that call until it closes, so modalOf starts a
// repeating timer first; its tick runs in the dialog's own event loop, notes name, title and
// owner, and rejects the dialog. The tests compare the resulting string, and boxes shows whether a
// message box appeared meanwhile.
class ReportTargets : public testing::Test
{
protected:
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        AppEnv.NewsFolder = testenv::folders().scratch + "/targets_news/";
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n";
        QDir().mkpath(QString::fromStdString(AppEnv.NewsFolder));
        // Two pages give the news window its "1/2" and "2/2" in the title.
        for (const char *name : {"1.htm", "2.htm"})
            std::ofstream(AppEnv.NewsFolder + name, std::ios::binary) << "<p>news</p>";
        m_App::LangStr.fill({});
        m_App::LangStr[848] = "News";
        mf::ProgramOptions = {};
        f_Link::load(nullptr);
        window = MF::load();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        delete MF::instance();
        f_Link::unload();
        // No event loop runs between tests, so objects released with deleteLater are destroyed
        // here and do not reach into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Runs the command and closes the modal window it opens; "name title over owner" of
    /// that window, or "" when none opened.
    std::string modalOf(const std::string &command)
    {
        std::string seen;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // Before a dialog is up the cast gives null and the tick does nothing; the timer tries
            // again 20 ms later.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->objectName().toStdString() + " " +
                       dialog->windowTitle().toStdString() + " over " +
                       (dialog->parentWidget() ? dialog->parentWidget()->objectName().toStdString()
                                               : std::string("nothing"));
                // Ends the dialog's event loop, which lets the blocked Mnu_Distribute call below
                // return.
                dialog->reject();
            }
        });
        closer.start(20);
        window->Mnu_Distribute(command);
        closer.stop();
        return seen;
    }

    MF *window = nullptr;
    platform::msgbox::Script boxes;
};

TEST_F(ReportTargets, aboutAndTipsOpenTheirWindowsModallyOverTheMainWindow)
{
    m_App::LangStr[2061] = "About";
    EXPECT_EQ(modalOf("about"), "f_About About over MF");
    EXPECT_EQ(modalOf("tips"), "f_WhatsNew News 1/2 over MF");
    EXPECT_EQ(modalOf("tips"), "f_WhatsNew News 2/2 over MF") << "each opening pages on";
    EXPECT_EQ(m_Registry::INIGet("GUI", "DoWhatsNew"), "0") << "the box stays as it was";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReportTargets, analysisWithoutADocumentOpensNothing)
{
    // With no dialog to read, seen keeps its empty start value.
    EXPECT_EQ(modalOf("analysis"), "");
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
