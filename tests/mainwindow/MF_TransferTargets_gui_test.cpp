// "upload" and "download" open the real transfer dialog, owned by the main window; the
// dialog is driven through its hook and its serial line is the scripted one.
#include "mainwindow/CommandTargets.h"
#include "mainwindow/MF.h"

#include "core/m_Registry.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"
#include "platform/serial/FakeSerialPort.h"
#include "transfer/f_V24.h"

#include "DocumentFakes.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <fstream>

using m_App::AppEnv;
using namespace cmdtest;

namespace {

// Loads a new main window for each case over freshly written settings. The hook records what a
// transfer dialog held instead of waiting for a user.
class TransferCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[Window]\r\nNoStartUpNewDoc=1\r\n[COM]\r\n1=9600 8N1 XON/XOFF\r\n"
               "Rsettings1=0,6,4,2,0,1,0,0,0,0,0,4,0,1\r\nSsettings1=0,6,4,2,0,1,0,0,0,0,2\r\n";
        // Each text carries its own index, so a title such as ui289 tells which entry the dialog
        // took.
        for (std::size_t n = 0; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "ui" + std::to_string(n);
        m_Files::RecordedOpens.clear();
        mf::ProgramOptions = {};
        mf::commandTargets() = {};
        f_Link::load(nullptr);
        m_Registry::INIPut("GUI", "DoWhatsNew", "0"); // no news over the tests
        window = MF::load();
        ASSERT_NE(window, nullptr);
        f_V24::makeLine = [] { return std::make_unique<platform::serial::FakeSerialPort>(); };
        // Title, editor text, chosen style and baud are copied into one string joined by bars,
        // because the dialog no longer exists when the test compares them.
        f_V24::showModal = [this](f_V24 &d) {
            seen.push_back(d.windowTitle().toStdString() + "|" + d.cm->Text() + "|" +
                           d.cbo_AllStyles->currentText().toStdString() + "|" + d.SendOptions.Baud);
            owners.push_back(d.parentWidget());
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does.
        f_V24::showModal = nullptr;
        f_V24::makeLine = nullptr;
        delete MF::instance();
        f_Link::unload();
        // No event loop runs between cases, so deletions put off by deleteLater are carried out
        // here, before the next case loads its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mf::commandTargets() = {};
    }
    // The sub-window owns the returned document and is made the active one, which gives "upload"
    // something to send.
    FakeDocument *addDocument(int fnum)
    {
        auto *document = new FakeDocument(log, fnum);
        QMdiSubWindow *sub = window->mdi->addSubWindow(document);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        window->mdi->setActiveSubWindow(sub);
        return document;
    }

    MF *window = nullptr;
    Log log;
    platform::msgbox::Script boxes;
    std::vector<std::string> seen;
    std::vector<QWidget *> owners;
};

} // namespace

TEST_F(TransferCommands, sendAndReceiveOpenTheDialogOverTheMainWindow)
{
    window->Mnu_Distribute("upload");
    EXPECT_TRUE(seen.empty()) << "nothing to send without a document";

    // Counted from here, so the upload without a document stays out of the difference.
    const int before = window->refreshCount();
    // Receiving needs no document: none is open yet, and the first record shows an empty editor
    // text.
    window->Mnu_Distribute("download");
    FakeDocument *document = addDocument(1);
    document->editor.text = "%\r\nG1 X5\r\nM30\r\n";
    window->Mnu_Distribute("upload");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"ui290||9600 8N1 XON/XOFF|9600",
                                        "ui289|%\r\nG1 X5\r\nM30\r\n|9600 8N1 XON/XOFF|9600"}));
    EXPECT_EQ(owners, (std::vector<QWidget *>{window, window}));
    EXPECT_EQ(window->refreshCount() - before, 2) << "the commands are refreshed after each";
    EXPECT_EQ(f_V24::instance(), nullptr);
    // The streamed text is evaluated only on failure, so front() is not reached while the list is
    // empty.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().front().text;
}
