// The transfer dialog as a user drives it: captions, the profile list, loading, new,
// store, delete, the settings panel and where Enter and Esc go. The serial line is the
// scripted one; message boxes are scripted.
#include "transfer/f_V24.h"

#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"
#include "platform/serial/FakeSerialPort.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <memory>

using transfer::RList;
using transfer::SList;

namespace {

// Numbers 1 and 3 leave 2 free for the test of new profiles. Last is a position in the list
// counted from 0, not a profile number, so 1 means Lathe. The two profiles differ in nearly all
// lists, which makes a mix-up visible. Text boxes are stored as typed: 5C,31,33 is a backslash
// followed by 13.
const char *twoProfiles = "[COM]\r\n"
                          "Last=1\r\n"
                          "1=Mill\r\n"
                          "Rsettings1=0,6,4,2,0,1,0,0,0,0,0,4,0,1\r\n"
                          "Ssettings1=0,6,4,2,0,1,0,0,0,0,2\r\n"
                          "SsettingsBefore1=25,D,A,4F,31\r\n"
                          "3=Lathe\r\n"
                          "Rsettings3=1,8,3,3,2,2,1,1,1,1,2,5,4,0\r\n"
                          "RsettingsStrip3=20\r\n"
                          "Ssettings3=2,10,3,4,2,3,1,1,3,1,1\r\n"
                          "SsettingsAddToEOL3=5C,31,33\r\n"
                          "SsettingsDrop3=28\r\n"
                          "[SerialPorts]\r\n"
                          "2=/dev/ttyUSB7\r\n";

// Drives the dialog through its widgets and then checks three places against each other: what the
// widgets show, what the option records hold and what the INI file stores.
class TransferDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        // Needs the file name set just before it, and must come before a dialog opens, as the
        // dialog takes its profiles from this file.
        writeIni(twoProfiles);
        for (std::size_t n = 0; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "ui" + std::to_string(n);
        f_V24::makeLine = [] { return std::make_unique<platform::serial::FakeSerialPort>(); };
    }
    void TearDown() override
    {
        // The dialog is destroyed while the hooks are still set. They are static, so clearing them
        // keeps one test from influencing the next.
        dialog.reset();
        f_V24::makeLine = nullptr;
        f_V24::showModal = nullptr;
    }
    // Replaces the whole file, so a test can begin with other profiles. A dialog opened afterwards
    // shows them.
    static void writeIni(const std::string &text)
    {
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << text;
    }
    f_V24 &open(std::int16_t direction = 0, const std::string *text = nullptr)
    {
        // The new dialog is built before the assignment destroys the old one, so references from
        // an earlier call are invalid after this.
        dialog = std::make_unique<f_V24>(direction, text);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // Sends press and release straight to the target. sendEvent delivers before it returns, so
    // events on the stack are enough and the effect can be checked at once.
    static void key(QWidget *target, int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // The positions in the order of the stored list, so they can be compared directly with the
    // numbers of an Rsettings key.
    std::vector<int> receivePositions() const
    {
        std::vector<int> positions;
        for (QComboBox *box : dialog->R_Set)
            positions.push_back(box->currentIndex());
        return positions;
    }
    std::vector<int> sendPositions() const
    {
        std::vector<int> positions;
        for (QComboBox *box : dialog->S_Set)
            positions.push_back(box->currentIndex());
        return positions;
    }

    std::unique_ptr<f_V24> dialog;
    platform::msgbox::Script boxes;
};

} // namespace

TEST_F(TransferDialog, captionsFollowTheDirection)
{
    const std::string program = "%\r\nG0 X1\r\nM30\r\n";
    f_V24 &send = open(1, &program);
    EXPECT_EQ(send.windowTitle(), "ui289");
    EXPECT_EQ(send.lbl_DataToProcess->text(), "ui432");
    EXPECT_EQ(send.cm->Text(), program);
    // Copied, because the first dialog is gone once the second one is open.
    const QString settingsCaption = send.cmd_ShowSettings->text();
    const QString viewCaption = send.L_R_Set[std::size_t(RList::AnsichtAls)]->text();

    f_V24 &receive = open(0);
    EXPECT_EQ(receive.windowTitle(), "ui290");
    EXPECT_EQ(receive.lbl_DataToProcess->text(), "ui406");
    EXPECT_EQ(receive.cm->Text(), "");
    // These captions do not depend on the direction, unlike the title and the label above the
    // data.
    EXPECT_EQ(receive.cmd_ShowSettings->text(), settingsCaption);
    EXPECT_EQ(viewCaption, "ui495");
    EXPECT_EQ(receive.lbl_Configuration->text(), "ui291");
    EXPECT_EQ(receive.L_CTSAnzeige->toolTip(), "ui411");
    EXPECT_EQ(receive.lbl_Status->text(), "ui498");
    EXPECT_EQ(receive.list(SList::CRLF)->itemText(3), "Kein");
    EXPECT_EQ(receive.list(RList::CommPort)->itemText(1), "ui319 2");
    // The tool tip names the device behind the port: the configured one for port 2, the default
    // for port 1.
    EXPECT_EQ(receive.list(RList::CommPort)->itemData(1, Qt::ToolTipRole).toString(),
              "/dev/ttyUSB7");
    EXPECT_EQ(receive.list(SList::CommPort)->itemData(0, Qt::ToolTipRole).toString(), "/dev/ttyS0");
    // isHidden asks for the widget's own state, so the answer does not depend on whether its
    // parent is shown.
    EXPECT_TRUE(receive.pic_Settings->isHidden());
    EXPECT_TRUE(receive.txt_NewStyle->isHidden());
    for (QPushButton *b : receive.cmd_EditStyle)
        EXPECT_TRUE(b->isHidden());
}

TEST_F(TransferDialog, opensOnTheLastProfileAndLoadsTheOneChosen)
{
    f_V24 &d = open();
    ASSERT_EQ(d.cbo_AllStyles->count(), 2);
    EXPECT_EQ(d.cbo_AllStyles->itemText(0), "Mill");
    EXPECT_EQ(d.cbo_AllStyles->currentIndex(), 1);
    EXPECT_EQ(d.CurrentStyle, 3);
    // The widgets are compared with the stored numbers first, then the records with the values
    // those positions stand for: baud position 8 is 19200 and 10 is 38400.
    EXPECT_EQ(receivePositions(), (std::vector<int>{1, 8, 3, 3, 2, 2, 1, 1, 1, 1, 2, 5, 4, 0}));
    EXPECT_EQ(sendPositions(), (std::vector<int>{2, 10, 3, 4, 2, 3, 1, 1, 3, 1, 1}));
    EXPECT_EQ(d.ReceiveOptions.CommPort, 2);
    EXPECT_EQ(d.ReceiveOptions.Baud, "19200");
    EXPECT_EQ(d.ReceiveOptions.AnsichtAls, 12);
    EXPECT_EQ(d.ReceiveOptions.Strip, " ");
    EXPECT_EQ(d.SendOptions.Baud, "38400");
    EXPECT_EQ(d.SendOptions.Handshake, 3);
    EXPECT_EQ(d.SendOptions.LineDelay, 10);
    EXPECT_EQ(d.SendOptions.LineEnd, "\n");
    // The record holds the byte that the escape stands for, while the box keeps the three
    // characters.
    EXPECT_EQ(d.SendOptions.AddToEOL, "\r");
    EXPECT_EQ(d.S_Set_EOL->text(), "\\13") << "the box shows the text as typed";
    EXPECT_EQ(d.SendOptions.Drop, "(");

    // The user picks the first profile: its values, and the lists it leaves alone keep.
    d.cbo_AllStyles->setCurrentIndex(0);
    EXPECT_EQ(d.CurrentStyle, 1);
    // The position is written as soon as the choice is made, without waiting for the settings to
    // be stored.
    EXPECT_EQ(m_Registry::INIGet("COM", "Last"), "0");
    EXPECT_EQ(receivePositions(), (std::vector<int>{0, 6, 4, 2, 0, 1, 0, 0, 0, 0, 0, 4, 0, 1}));
    EXPECT_EQ(d.ReceiveOptions.Baud, "9600");
    EXPECT_EQ(d.ReceiveOptions.TimeOut, 3000.0f);
    EXPECT_TRUE(d.ReceiveOptions.CRMode);
    // The line break between the percent sign and O1 is layout in the box and does not go to the
    // machine.
    EXPECT_EQ(d.SendOptions.FirstLines, "%O1");
    EXPECT_EQ(d.S_Set_FirstLines->toPlainText(), "%\nO1");
    EXPECT_EQ(d.SendOptions.LineEnd, "\r\n");
    EXPECT_EQ(d.SendOptions.Drop, "") << "texts whose keys are missing become empty";
    EXPECT_EQ(d.S_Set_Drop->text(), "");

    // A pick in a list changes its own field only.
    d.list(RList::Baudrate)->setCurrentIndex(13);
    EXPECT_EQ(d.ReceiveOptions.Baud, "256000");
    EXPECT_EQ(d.SendOptions.Baud, "9600");
}

TEST_F(TransferDialog, aLastPositionBeyondTheListOpensTheLastEntry)
{
    std::string ini = twoProfiles;
    // Position 9 with two entries: the selection is held at the last one, position 1, which is
    // number 3.
    ini.replace(ini.find("Last=1"), 6, "Last=9");
    writeIni(ini);
    EXPECT_EQ(open().CurrentStyle, 3);
    EXPECT_EQ(m_Registry::INIGet("COM", "Last"), "1") << "the selection changed, so it was written";

    // With no profile there is nothing to load, so the lists stay at their first items and the
    // records must still be filled from them.
    writeIni("[COM]\r\n");
    f_V24 &empty = open();
    EXPECT_EQ(empty.cbo_AllStyles->count(), 0);
    EXPECT_EQ(empty.CurrentStyle, 0);
    EXPECT_EQ(empty.ReceiveOptions.Baud, "110") << "the first items";
    EXPECT_EQ(empty.SendOptions.LineEnd, "\r");
}

TEST_F(TransferDialog, aNewProfileTakesTheSmallestFreeNumber)
{
    f_V24 &d = open();
    d.cmd_ShowSettings->click();
    // Button 0 asks for a name and button 2 accepts it. While the name is asked for, the settings
    // and their OK button give way to the box.
    d.cmd_EditStyle[0]->click();
    EXPECT_EQ(d.lbl_Configuration->text(), "ui433");
    EXPECT_FALSE(d.txt_NewStyle->isHidden());
    EXPECT_TRUE(d.sco_Empfang->isHidden());
    EXPECT_TRUE(d.cmd_Settings_OK->isHidden());

    // Esc in the name box cancels the name and goes no further.
    d.txt_NewStyle->setText("Router");
    // The key goes to the name box. If it reached the dialog as well, Esc would close the settings
    // panel too.
    key(d.txt_NewStyle, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.pic_Settings->isHidden()) << "the dialog did not see Esc";
    EXPECT_TRUE(d.txt_NewStyle->isHidden());
    EXPECT_FALSE(d.sco_Empfang->isHidden());
    EXPECT_EQ(d.cbo_AllStyles->count(), 2);

    // Enter stores the name under number 2, between 1 and 3, and loads it.
    d.cmd_EditStyle[0]->click();
    EXPECT_EQ(d.txt_NewStyle->text(), "") << "the box starts empty";
    d.txt_NewStyle->setText("Router");
    key(d.txt_NewStyle, Qt::Key_Return);
    EXPECT_FALSE(d.pic_Settings->isHidden()) << "the dialog did not see Enter";
    // Only the name is stored at this point; the settings of the new number are written by the
    // settings' OK.
    EXPECT_EQ(m_Registry::INIGet("COM", "2"), "Router");
    ASSERT_EQ(d.cbo_AllStyles->count(), 3);
    EXPECT_EQ(d.cbo_AllStyles->currentText(), "Router");
    EXPECT_EQ(d.CurrentStyle, 2);
    // The list is sorted by number, so Router stands between Mill and Lathe, at position 1.
    EXPECT_EQ(m_Registry::INIGet("COM", "Last"), "1");
    EXPECT_EQ(d.lbl_Configuration->text(), "ui291");
    EXPECT_FALSE(d.sco_Senden->isHidden());
    // The dialog was on Lathe before, yet the positions are those of Mill: refilling the list goes
    // through its first entry before the new one is selected.
    EXPECT_EQ(receivePositions(), (std::vector<int>{0, 6, 4, 2, 0, 1, 0, 0, 0, 0, 0, 4, 0, 1}))
        << "nothing stored under 2: the lists keep the first entry's values";

    // An empty name leaves the number free.
    d.cmd_EditStyle[0]->click();
    // Accepts the name while the box is empty. With 1 to 3 taken, 4 would have been the number
    // used.
    d.cmd_EditStyle[2]->click();
    EXPECT_EQ(d.cbo_AllStyles->count(), 3);
    EXPECT_EQ(m_Registry::INIGet("COM", "4"), "");
}

TEST_F(TransferDialog, settingsOkStoresTheShownValuesAndCancelDoesNot)
{
    f_V24 &d = open();
    d.cmd_ShowSettings->click();
    d.list(RList::Baudrate)->setCurrentIndex(6);
    d.S_Set_EOL->setText("\\13,\\10");
    // An edit reaches the record at once, before OK or Cancel, already turned from the escape
    // syntax into bytes.
    EXPECT_EQ(d.SendOptions.AddToEOL, "\r\n");
    d.cmd_Settings_Cancel->click();
    EXPECT_TRUE(d.pic_Settings->isHidden());
    EXPECT_EQ(m_Registry::INIGet("COM", "Rsettings3"), "1,8,3,3,2,2,1,1,1,1,2,5,4,0")
        << "nothing stored";
    // Cancel spares the file but does not roll back what the handlers have put into the records.
    EXPECT_EQ(d.ReceiveOptions.Baud, "9600") << "the edit stays in the records";

    d.cmd_ShowSettings->click();
    d.S_Set_FirstLines->setPlainText("%\nO2");
    d.cmd_Settings_OK->click();
    EXPECT_TRUE(d.pic_Settings->isHidden());
    // Just the second number differs, 6 for 8. The choice was made before the Cancel, was still in
    // the list and is stored by this later OK.
    EXPECT_EQ(m_Registry::INIGet("COM", "Rsettings3"), "1,6,3,3,2,2,1,1,1,1,2,5,4,0");
    // The characters as typed: backslash, 1, 3, comma, backslash, 1, 0. Storing the two bytes
    // would lose the text the user sees.
    EXPECT_EQ(m_Registry::INIGet("COM", "SsettingsAddToEOL3"), "5C,31,33,2C,5C,31,30");
    // The box has an LF, which is stored as D,A.
    EXPECT_EQ(m_Registry::INIGet("COM", "SsettingsBefore3"), "25,D,A,4F,32");
    EXPECT_EQ(m_Registry::INIGet("COM", "3"), "Lathe");
}

TEST_F(TransferDialog, deletingAsksFirstAndKeepsTheOtherKeys)
{
    f_V24 &d = open();
    ASSERT_EQ(d.cbo_AllStyles->currentText(), "Lathe");
    // The answer must be queued before the click, because the question is asked and answered while
    // the click is handled.
    boxes.answer(m_CCR_Common::vbNo);
    d.cmd_EditStyle[1]->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "ui480\r\n\r\nLathe");
    // The sum of 4 for Yes and No, 48 for the icon and 256 for the second button as the default.
    EXPECT_EQ(boxes.shown()[0].flags, 308) << "Yes and No, No the default, exclamation icon";
    EXPECT_EQ(boxes.shown()[0].title, "ui479");
    EXPECT_EQ(d.cbo_AllStyles->count(), 2) << "No keeps the profile";

    boxes.answer(m_CCR_Common::vbYes);
    d.cmd_EditStyle[1]->click();
    EXPECT_EQ(m_Registry::INIGet("COM", "3"), "");
    // Deleting takes away just the name. The settings stay under the number and would be found
    // again by a profile that gets it later.
    EXPECT_EQ(m_Registry::INIGet("COM", "Rsettings3"), "1,8,3,3,2,2,1,1,1,1,2,5,4,0");
    EXPECT_EQ(m_Registry::INIGet("COM", "SsettingsDrop3"), "28");
    ASSERT_EQ(d.cbo_AllStyles->count(), 1);
    EXPECT_EQ(d.cbo_AllStyles->currentIndex(), 0);
    EXPECT_EQ(d.CurrentStyle, 1) << "the first entry is selected and loaded";
    EXPECT_EQ(d.ReceiveOptions.Baud, "9600");
    // The removed entry was at position 1, so the stored position has to follow the selection to
    // 0.
    EXPECT_EQ(m_Registry::INIGet("COM", "Last"), "0");

    // A new profile under the freed number starts with what is still stored there.
    d.cmd_EditStyle[0]->click();
    d.txt_NewStyle->setText("Lathe 2");
    d.cmd_EditStyle[2]->click();
    EXPECT_EQ(d.CurrentStyle, 2) << "1 is taken, 2 is free";
}

TEST_F(TransferDialog, withTwentyProfilesNewIsDisabledUntilTheDialogCloses)
{
    std::string ini = "[COM]\r\n";
    // Fills the numbers 1 to 20 with names only, so there is no free number left for a new
    // profile.
    for (int n = 1; n <= 20; ++n)
        ini += std::to_string(n) + "=P" + std::to_string(n) + "\r\n";
    writeIni(ini);
    f_V24 &d = open();
    EXPECT_EQ(d.cbo_AllStyles->count(), 20);
    EXPECT_FALSE(d.cmd_EditStyle[0]->isEnabled());
    boxes.answer(m_CCR_Common::vbYes);
    d.cmd_EditStyle[1]->click();
    EXPECT_EQ(d.cbo_AllStyles->count(), 19);
    // Whether a number is free is judged when the dialog is built. Deleting in the open dialog
    // frees one but leaves the button as it was.
    EXPECT_FALSE(d.cmd_EditStyle[0]->isEnabled()) << "listing never enables it";
    EXPECT_TRUE(open().cmd_EditStyle[0]->isEnabled()) << "19 profiles in a new dialog";
}

TEST_F(TransferDialog, thePanelSwitchMovesEnterAndEsc)
{
    f_V24 &d = open();
    // Enter goes to the default button and Esc to the cancel button. Each panel has its own pair,
    // so both have to change with the panel.
    EXPECT_TRUE(d.cmd_OK->isDefault());
    EXPECT_EQ(d.cancelButton(), d.cmd_Cancel);

    d.cmd_ShowSettings->click();
    EXPECT_FALSE(d.pic_Settings->isHidden());
    EXPECT_TRUE(d.pic_SendReceive->isHidden()) << "the settings cover the editor";
    EXPECT_TRUE(d.cmd_OK->isHidden());
    EXPECT_TRUE(d.cmd_Cancel->isHidden());
    EXPECT_TRUE(d.cmd_ShowSettings->isHidden());
    EXPECT_FALSE(d.cmd_EditStyle[0]->isHidden());
    EXPECT_FALSE(d.cmd_EditStyle[1]->isHidden());
    // The hidden OK of the transfer panel must lose its role, or Enter would start a transfer from
    // behind the settings.
    EXPECT_TRUE(d.cmd_Settings_OK->isDefault());
    EXPECT_EQ(d.cancelButton(), d.cmd_Settings_Cancel);

    // Enter stores and closes the panel.
    d.list(SList::LineDelay)->setCurrentIndex(5);
    // Sent to the dialog itself, so the default button is what decides the outcome.
    key(&d, Qt::Key_Return);
    EXPECT_TRUE(d.pic_Settings->isHidden());
    // The line delay is the ninth number; it goes from 3 to 5 and the others stay.
    EXPECT_EQ(m_Registry::INIGet("COM", "Ssettings3"), "2,10,3,4,2,3,1,1,5,1,1");
    EXPECT_TRUE(d.cmd_OK->isDefault());
    EXPECT_FALSE(d.cmd_Settings_OK->isDefault());

    // Esc closes the panel, not the dialog.
    d.cmd_ShowSettings->click();
    d.list(SList::LineDelay)->setCurrentIndex(0);
    key(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.pic_Settings->isHidden());
    EXPECT_TRUE(d.isVisible());
    // The delay was changed to position 0 just before, so an unwanted store would show up here as
    // 0.
    EXPECT_EQ(m_Registry::INIGet("COM", "Ssettings3"), "2,10,3,4,2,3,1,1,5,1,1")
        << "Esc stores nothing";
    EXPECT_FALSE(d.cmd_EditStyle[0]->isVisible());
    EXPECT_EQ(d.cancelButton(), d.cmd_Cancel);

    // With the transfer panel back, Esc is Cancel and ends the dialog.
    key(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // The same key that closed the settings panel now reaches the other cancel button and closes
    // the dialog.
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(TransferDialog, runShowsTheDialogOverItsOwnerThroughTheHook)
{
    QWidget owner;
    std::vector<std::string> seen;
    // Takes the place of the modal loop, so run comes back at once. The checks have to sit inside,
    // because the dialog exists just for the time of the call.
    f_V24::showModal = [&](f_V24 &d) {
        // Title and text are copied into one string per run, since the dialog cannot be asked
        // afterwards.
        seen.push_back(d.windowTitle().toStdString() + "|" + d.cm->Text());
        EXPECT_EQ(d.parentWidget(), &owner);
        EXPECT_EQ(f_V24::instance(), &d);
    };
    const std::string text = "G1 X1\r\n";
    f_V24::run(1, &text, &owner);
    // A null text is allowed and gives an empty editor.
    f_V24::run(0, nullptr, &owner);
    EXPECT_EQ(seen, (std::vector<std::string>{"ui289|G1 X1\r\n", "ui290|"}));
    EXPECT_EQ(f_V24::instance(), nullptr) << "unloaded after the run";
}
