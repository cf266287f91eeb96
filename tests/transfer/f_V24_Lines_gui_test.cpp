// What the transfer dialog shows of its line, on the scripted line: the lights follow CTS,
// CD and RTS and read off while the port is closed; line events set the status line; NUL
// bytes are counted there; a failing line shows its message once and the port closes.
#include "transfer/Reception.h"
#include "transfer/f_V24.h"

#include "core/m_App.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"
#include "platform/serial/FakeSerialPort.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <fstream>

namespace {

using platform::serial::FakeSerialPort;

// Builds the dialog on a scripted line, so a test can change signals, feed bytes and raise
// failures and then read the widgets at once, without waiting for hardware.
class TransferLines : public testing::Test
{
protected:
    void SetUp() override
    {
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        // 9600 8N1, DTR and RTS on, no handshake, time-out 0.2 s, CR mode.
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[COM]\r\nLast=0\r\n1=Line\r\nRsettings1=0,6,4,2,0,0,0,0,0,0,0,1,4,1\r\n"
               "Ssettings1=0,6,4,2,0,0,0,0,0,0,2\r\n";
        // Each text names its own number, so a label that shows ui396 proves which entry was used.
        for (std::size_t n = 0; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "ui" + std::to_string(n);
        // Must be in place before a dialog is built, because line() relies on the port being of
        // this type.
        f_V24::makeLine = [] { return std::make_unique<FakeSerialPort>(); };
    }
    void TearDown() override
    {
        // The dialog goes first; then the hook is cleared, since it is static and would reach into
        // the next test.
        dialog.reset();
        f_V24::makeLine = nullptr;
    }
    f_V24 &open(std::int16_t direction)
    {
        dialog = std::make_unique<f_V24>(direction, nullptr);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // The cast is unchecked. It holds while a dialog exists and its port came from the factory set
    // in SetUp.
    FakeSerialPort &line() const { return static_cast<FakeSerialPort &>(*dialog->MSComm1); }
    static bool lit(const QFrame *light)
    {
        return light->palette().color(QPalette::Window) == QColor(0, 255, 0);
    }

    std::unique_ptr<f_V24> dialog;
    platform::msgbox::Script boxes;
};

} // namespace

TEST_F(TransferLines, theLightsFollowTheLineAndReadOffWhileClosed)
{
    f_V24 &d = open(0);
    // The signals are set while the port is still closed, so the lights must pick up a state that
    // was there before the opening and not just later changes.
    line().setCts(true);
    line().setCd(true);
    d.cmd_OK->click();
    ASSERT_TRUE(d.MSComm1->isOpen());
    EXPECT_TRUE(lit(d.OpenAnzeige));
    EXPECT_EQ(d.lbl_Status->text(), "ui396");
    // Called directly in place of waiting for the timer, so the moment of the update is fixed.
    d.UpdateTimer_Timer();
    EXPECT_TRUE(lit(d.CTSAnzeige));
    EXPECT_TRUE(lit(d.CDAnzeige));
    EXPECT_TRUE(lit(d.RTSAnzeige)) << "the profile sets RTS";
    EXPECT_EQ(d.lbl_Status->text(), "ui499");

    struct Case
    {
        const char *what;
        std::function<void()> change;
        int status;
    };
    // The order matters for the first two: CD is on from the start, so it has to be lost before it
    // can come back. Overrun and a full receive buffer share one text.
    const Case cases[] = {
        {"CD lost", [&] { line().setCd(false); }, 404},
        {"CD back", [&] { line().setCd(true); }, 403},
        {"DSR", [&] { line().setDsr(true); }, 405},
        {"break", [&] { line().raise(1001); }, 397},
        {"framing", [&] { line().raise(1004); }, 398},
        {"overrun", [&] { line().raise(1006); }, 399},
        {"receive buffer", [&] { line().raise(1008); }, 399},
        {"parity", [&] { line().raise(1009); }, 400},
        {"send buffer", [&] { line().raise(1010); }, 401},
        {"settings", [&] { line().raise(1011); }, 402},
    };
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(d.lbl_Status->text(), "ui" + QString::number(c.status)) << c.what;
    }
    line().setCd(false);
    // No timer call comes before this, so the line event itself must switch the light.
    EXPECT_FALSE(lit(d.CDAnzeige));
    line().setCts(false);
    EXPECT_FALSE(lit(d.CTSAnzeige));
    line().setCts(true);
    EXPECT_TRUE(lit(d.CTSAnzeige));

    d.cmd_Cancel->click();
    // The scripted CTS is still on here. The update has to look at whether the port is open, not
    // just at the signal.
    d.UpdateTimer_Timer();
    for (QFrame *light : {d.OpenAnzeige, d.CTSAnzeige, d.CDAnzeige, d.RTSAnzeige})
        EXPECT_FALSE(lit(light)) << "off while the port is closed";
    EXPECT_EQ(d.lbl_Status->text(), "ui500");
}

TEST_F(TransferLines, droppedNulBytesAreCountedInTheStatusLine)
{
    f_V24 &d = open(0);
    d.cmd_OK->click();
    EXPECT_FALSE(d.ReceiveTimer->isActive()) << "no time-out before the first data";
    // The length is given because of the NULs: G0, two NULs and four more bytes make 8.
    line().feed(std::string("G0\0\0 X1\r", 8));
    EXPECT_TRUE(d.ReceiveTimer->isActive());
    // Item 1 of the time-out list, 0.2 s in milliseconds.
    EXPECT_EQ(d.ReceiveTimer->interval(), 200);
    d.UpdateTimer_Timer();
    // The count follows its caption at the end of the running status text; here it is 2.
    EXPECT_EQ(d.lbl_Status->text(), "ui499  ui2641 2");
    EXPECT_EQ(d.cm->Text(), "G0 X1\r\n");
    d.cmd_Cancel->click();
}

TEST_F(TransferLines, aFailingLineShowsItsMessageOnceAndClosesThePort)
{
    f_V24 &d = open(0);
    d.cmd_OK->click();
    line().feed("G0 X1\r");
    line().fail(8020, "Input/output error");
    // The second report reaches a port that is already closed and must not open another box.
    line().fail(8020, "Input/output error");
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Code 8020 has text 431; the system's own reason follows after an empty line.
    EXPECT_EQ(boxes.shown()[0].text, "ui431\r\n\r\nInput/output error");
    EXPECT_EQ(boxes.shown()[0].title, "ui776");
    EXPECT_FALSE(d.MSComm1->isOpen());
    EXPECT_FALSE(lit(d.OpenAnzeige));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.cm->Text(), "G0 X1\r\n") << "what came stays for the time-out's document";
    d.cmd_Cancel->click();
}

TEST_F(TransferLines, afterAFailureBeforeAnyDataANewStartListensAgain)
{
    f_V24 &d = open(0);
    d.cmd_OK->click();
    line().fail(8020, "Input/output error");
    // No data had come, so there is no time-out to wait for and the reception ends with the
    // failure.
    EXPECT_FALSE(d.reception()->active());
    EXPECT_FALSE(d.cmd_OK->isEnabled());
    // Called directly, because selecting the entry that is already current sends no change signal.
    d.cbo_AllStyles_Click(); // choosing the profile again enables the start
    d.cmd_OK->click();
    EXPECT_TRUE(d.MSComm1->isOpen());
    line().feed("M30\r");
    EXPECT_EQ(d.cm->Text(), "M30\r\n");
    d.cmd_Cancel->click();
}

TEST_F(TransferLines, dataArrivingWhileSendingIsNotShown)
{
    f_V24 &d = open(1);
    d.cm->SetText("M30");
    d.cmd_OK->click();
    // An echo from the machine must not end up in the program that is being sent.
    line().feed("ECHO\r");
    EXPECT_EQ(d.cm->Text(), "M30");
    EXPECT_EQ(d.reception(), nullptr);
    d.cmd_Cancel->click();
}
