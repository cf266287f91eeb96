#pragma once

#include "TransferOptions.h"
#include "TransferStyle.h"

#include "platform/serial/SerialLine.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace platform {
class CmaxCtl;
}
namespace transfer {
class Reception;
class SendJob;
class SendSource;
} // namespace transfer

/// The serial transfer dialog, one for both directions: a profile bar on top, below it
/// either the transfer panel (the editor cm with the text to send or the received text,
/// and the status line) or the settings panel with the receive and send options.
///
/// Every option list's handler maps its selected index into ReceiveOptions or
/// SendOptions; every send box's change handler copies its text. Selecting the same index
/// again raises no change, so the dialog runs every handler itself after it has filled the
/// lists and after each profile load; nothing else writes the records.
///
/// Enter goes to the current default button and Esc to the current cancel button: cmd_OK
/// and cmd_Cancel, or cmd_Settings_OK and cmd_Settings_Cancel while the settings panel is
/// shown. The new-profile name box keeps Enter and Esc to itself.
class f_V24 : public QDialog
{
    Q_OBJECT

public:
    /// Loads the dialog (Form_Load) for a direction (0 receive, 1 send); for sending,
    /// textToSend becomes the text of cm. The owner is its parent window.
    f_V24(std::int16_t direction, const std::string *textToSend, QWidget *owner = nullptr);
    ~f_V24() override;

    /// The dialog while one is loaded.
    static f_V24 *instance();

    /// Loads the dialog and runs it modally over the owner; the commands' entry point.
    static void run(std::int16_t direction, const std::string *textToSend, QWidget *owner);
    /// Runs a loaded dialog modally; unset, exec(). Tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(f_V24 &dialog)> showModal;
    /// Makes the serial line of a new dialog; unset, the real port.
    static inline std::function<std::unique_ptr<platform::serial::SerialLine>()> makeLine;

    // Profile bar
    QWidget *pic_Configuration = nullptr;
    QLabel *lbl_Configuration = nullptr;
    QComboBox *cbo_AllStyles = nullptr;
    QLineEdit *txt_NewStyle = nullptr;
    QPushButton *cmd_ShowSettings = nullptr;
    /// 0 new, 1 delete, 2 store the new name, 3 cancel the new name.
    std::array<QPushButton *, 4> cmd_EditStyle{};

    // Transfer panel
    QWidget *pic_SendReceive = nullptr;
    QLabel *lbl_DataToProcess = nullptr;
    platform::CmaxCtl *cm = nullptr;
    QWidget *pic_Status = nullptr;
    QLabel *lbl_Status = nullptr;
    QFrame *OpenAnzeige = nullptr;
    QFrame *CDAnzeige = nullptr;
    QFrame *RTSAnzeige = nullptr;
    QFrame *CTSAnzeige = nullptr;
    QLabel *L_OpenAnzeige = nullptr;
    QLabel *L_CDAnzeige = nullptr;
    QLabel *L_RTSAnzeige = nullptr;
    QLabel *L_CTSAnzeige = nullptr;

    // Settings panel
    QWidget *pic_Settings = nullptr;
    QGroupBox *sco_Empfang = nullptr;
    QGroupBox *sco_Senden = nullptr;
    QPushButton *cmd_Settings_OK = nullptr;
    QPushButton *cmd_Settings_Cancel = nullptr;
    /// The option lists in the order of transfer::RList and transfer::SList, with their
    /// labels (L_ and the list's name).
    std::array<QComboBox *, transfer::receiveListCount> R_Set{};
    std::array<QComboBox *, transfer::sendListCount> S_Set{};
    std::array<QLabel *, transfer::receiveListCount> L_R_Set{};
    std::array<QLabel *, transfer::sendListCount> L_S_Set{};
    QLineEdit *R_Set_Strip = nullptr;
    QLabel *L_R_Set_Strip = nullptr;
    QPlainTextEdit *S_Set_FirstLines = nullptr;
    QPlainTextEdit *S_Set_LastLines = nullptr;
    QLineEdit *S_Set_EOL = nullptr;
    QLineEdit *S_Set_Drop = nullptr;
    QLabel *L_S_Set_FirstLines = nullptr;
    QLabel *L_S_Set_LastLines = nullptr;
    QLabel *L_S_Set_EOL = nullptr;
    QLabel *L_S_Set_Drop = nullptr;

    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    /// The serial line, the end-of-reception timer and the line-state timer.
    std::unique_ptr<platform::serial::SerialLine> MSComm1;
    QTimer *ReceiveTimer = nullptr;
    QTimer *UpdateTimer = nullptr;

    // Dialog state
    const std::int16_t TransferDirection;
    transfer::ReceiveOptions ReceiveOptions;
    transfer::SendOptions SendOptions;
    /// Number (1 to 20) of the profile in use; 0 before one is loaded.
    std::int16_t CurrentStyle = 0;
    bool StyleListLoading = false;

    QComboBox *list(transfer::RList which) const { return R_Set[static_cast<std::size_t>(which)]; }
    QComboBox *list(transfer::SList which) const { return S_Set[static_cast<std::size_t>(which)]; }
    /// The button that Esc presses now.
    QPushButton *cancelButton() const { return currentCancel; }

    void Init_Colors();
    void Init_Captions();
    void ToggleSettingsPanel();
    void Light_Open(bool on);
    void Light_CD(bool on);
    void Light_RTS(bool on);
    void Light_CTS(bool on);

    // Profiles
    void Style_FillList();
    void Style_Load(int number);
    void Style_Save(int number);
    /// The list positions and box texts as the dialog shows them.
    transfer::ProfileValues shownValues() const;
    void cbo_AllStyles_Click();
    void cmd_Settings_OK_Click();
    void cmd_Settings_Cancel_Click();
    void cmd_ShowSettings_Click();
    /// 0 new, 1 delete, 2 store the new name, 3 cancel it; other indices do nothing.
    void cmd_EditStyle_Click(int index);
    /// Enter (13) and Esc (27) act as cmd_EditStyle 2 and 3 and set keyCode to 0.
    void txt_NewStyle_KeyDown(int &keyCode, int shift);
    void txt_NewStyle_LostFocus();

    // Option handlers
    void receiveList_Click(transfer::RList which);
    void sendList_Click(transfer::SList which);
    /// Every list and box handler once, in the order the lists are filled.
    void runOptionHandlers();
    void R_Set_CommPort_Click() { receiveList_Click(transfer::RList::CommPort); }
    void R_Set_Baudrate_Click() { receiveList_Click(transfer::RList::Baudrate); }
    void R_Set_DataBits_Click() { receiveList_Click(transfer::RList::DataBits); }
    void R_Set_Parity_Click() { receiveList_Click(transfer::RList::Parity); }
    void R_Set_StopBits_Click() { receiveList_Click(transfer::RList::StopBits); }
    void R_Set_Handshake_Click() { receiveList_Click(transfer::RList::Handshake); }
    void R_Set_DTREnable_Click() { receiveList_Click(transfer::RList::DTREnable); }
    void R_Set_RTSEnable_Click() { receiveList_Click(transfer::RList::RTSEnable); }
    void R_Set_NullDiscard_Click() { receiveList_Click(transfer::RList::NullDiscard); }
    void R_Set_InputMode_Click() { receiveList_Click(transfer::RList::InputMode); }
    void R_Set_ParityReplace_Click() { receiveList_Click(transfer::RList::ParityReplace); }
    void R_Set_TimeOut_Click() { receiveList_Click(transfer::RList::TimeOut); }
    void R_Set_AnsichtAls_Click() { receiveList_Click(transfer::RList::AnsichtAls); }
    void R_Set_CRMode_Click() { receiveList_Click(transfer::RList::CRMode); }
    void S_Set_CommPort_Click() { sendList_Click(transfer::SList::CommPort); }
    void S_Set_Baudrate_Click() { sendList_Click(transfer::SList::Baudrate); }
    void S_Set_DataBits_Click() { sendList_Click(transfer::SList::DataBits); }
    void S_Set_Parity_Click() { sendList_Click(transfer::SList::Parity); }
    void S_Set_StopBits_Click() { sendList_Click(transfer::SList::StopBits); }
    void S_Set_Handshake_Click() { sendList_Click(transfer::SList::Handshake); }
    void S_Set_DTREnable_Click() { sendList_Click(transfer::SList::DTREnable); }
    void S_Set_RTSEnable_Click() { sendList_Click(transfer::SList::RTSEnable); }
    void S_Set_LineDelay_Click() { sendList_Click(transfer::SList::LineDelay); }
    void S_Set_SendSpaces_Click() { sendList_Click(transfer::SList::SendSpaces); }
    void S_Set_CRLF_Click() { sendList_Click(transfer::SList::CRLF); }
    void S_Set_FirstLines_Change();
    void S_Set_LastLines_Change();
    void S_Set_EOL_Change();
    void S_Set_Drop_Change();
    void R_Set_Strip_Change();

    void cmd_OK_Click();
    void cmd_Cancel_Click();

    // Transfer
    /// The port's set-up as text into the information panel.
    void ShowPortProperties(const platform::serial::PortConfig &config);
    /// The line's events: lights and status line (data goes to the reception).
    void MSComm1_OnComm(int code);
    /// Every second: the RTS, CTS and CD lights (all off while the port is closed).
    void UpdateTimer_Timer();
    /// The end of a reception: a new document with the received text and dialect.
    void ReceiveTimer_Timer();
    /// The error trap of the start button: the message for the number, the port closed.
    void ShowTransferError(int code, const std::string &reason);
    /// The message of an error number: its UI text, else the layer's own reason.
    static std::string errorMessage(int code, const std::string &reason);
    /// The send under way, or null.
    transfer::SendJob *sendJob() const { return job.get(); }
    transfer::Reception *reception() const { return receiver.get(); }
    /// A reception has ended but its document is not made yet (no free slot): the text
    /// stays in cm and OK tries again.
    bool documentPending() const { return pendingDocument; }
    QLabel *Picture2 = nullptr;

    /// Esc and the window's close button: the current cancel button.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    QWidget *buildProfileBar();
    QWidget *buildTransferPanel();
    QWidget *buildSettingsPanel();
    void connectControls();
    void fillLists();
    void setShownValues(const transfer::ProfileValues &values);
    void setDefaultButtons(QPushButton *defaultButton, QPushButton *cancel);

    void startSend();
    void startReceive();
    void sendFinished();
    void receptionEnded(bool atLimit);
    void stopTransfer();
    void followCaret(std::int32_t index);
    /// The status line: UI text n, and while a reception has dropped NUL bytes their count.
    void setStatus(int uiText);

    QPushButton *currentCancel = nullptr;
    std::unique_ptr<transfer::SendSource> source;
    std::unique_ptr<transfer::SendJob> job;
    std::unique_ptr<transfer::Reception> receiver;
    bool pendingDocument = false;
    bool endingReception = false;
    /// The drain waits for a machine that holds the line: the status line says so.
    bool waitingForPeer = false;
    /// The program line the caret is to follow to, and whether its move is queued.
    std::int32_t caretLine = -1;
    bool caretQueued = false;
    /// Set once the dialog ends itself, so its close event goes through.
    bool closing = false;
};
