// The transfer dialog's transfers: sending cm's text, receiving into a new document, the
// line-state lights, the status line and the start button's error trap.
#include "f_V24.h"

#include "Reception.h"
#include "SendJob.h"

#include "core/MainWindowServices.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/Cp1252.h"
#include "platform/editor/CmaxCtl.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

namespace serial = platform::serial;

constexpr int waitingForPeerText = 2640;
constexpr int nulDroppedText = 2641;
constexpr int limitReachedText = 2642;
constexpr int notInCodePageText = 2643;
/// The caret follows a send at most once per repaint.
constexpr int caretFollowMs = 16;
/// A completed send leaves the dialog open this long after the port has closed.
constexpr int closeDelayMs = 500;

/// The program lines as cm holds them.
class EditorSource : public transfer::SendSource
{
public:
    explicit EditorSource(const platform::CmaxCtl &editor) : cm(editor) {}
    std::int32_t lineCount() const override { return cm.LineCount(); }
    std::string line(std::int32_t index) const override { return cm.GetLine(index); }

private:
    const platform::CmaxCtl &cm;
};

} // namespace

std::string f_V24::errorMessage(int code, const std::string &reason)
{
    const int number = transfer::errorTextNumber(code);
    if (number == 0)
        return reason.empty() ? "Error " + std::to_string(code) : reason;
    std::string text = m_App::LangStr[static_cast<std::size_t>(number)];
    if (!reason.empty())
        text += "\r\n\r\n" + reason;
    return text;
}

void f_V24::ShowTransferError(int code, const std::string &reason)
{
    // The port closes first, so a failing line reports nothing more while the box is up.
    MSComm1->close();
    Light_Open(false);
    UpdateTimer_Timer();
    cm->SetReadOnly(false);
    m_CCR_Common::MsgBoxW(errorMessage(code, reason), m_CCR_Common::vbCritical,
                          m_App::LangStr[776]);
}

void f_V24::ShowPortProperties(const serial::PortConfig &config)
{
    Picture2->setText(QString::fromStdString(serial::propertiesText(config)));
}

void f_V24::setStatus(int uiText)
{
    QString text = m_App::UIText(uiText);
    if (receiver && receiver->nulCount() > 0)
        text += QStringLiteral("  ") + m_App::UIText(nulDroppedText) + QLatin1Char(' ') +
                QString::number(receiver->nulCount());
    lbl_Status->setText(text);
}

void f_V24::cmd_OK_Click()
{
    if (TransferDirection == 1)
        startSend();
    else
        startReceive();
}

void f_V24::startSend()
{
    // A second start while a send runs is not acted on.
    if (job && job->running())
        return;
    const std::string text = cm->Text();
    if (!platform::cp1252::representable(text) &&
        m_CCR_Common::MsgBoxW(m_App::LangStr[notInCodePageText],
                              m_CCR_Common::vbYesNo + m_CCR_Common::vbExclamation +
                                  m_CCR_Common::vbDefaultButton2,
                              m_App::LangStr[289]) != m_CCR_Common::vbYes)
        return;

    MSComm1->close();
    const serial::PortConfig config = transfer::portConfig(SendOptions);
    ShowPortProperties(config);
    const serial::Result opened = MSComm1->open(config);
    if (!opened.ok()) {
        ShowTransferError(opened.code, opened.reason);
        return;
    }
    UpdateTimer->start();
    Light_Open(true);
    waitingForPeer = false;
    setStatus(396);
    // The text being sent cannot change under the send.
    cm->SetReadOnly(true);
    cm->ExecuteCmd(platform::cmaxcmd::DocumentStart);

    job.reset();
    source = std::make_unique<EditorSource>(*cm);
    job = std::make_unique<transfer::SendJob>(*MSComm1, *source, SendOptions);
    connect(job.get(), &transfer::SendJob::lineTaken, this, &f_V24::followCaret);
    connect(job.get(), &transfer::SendJob::waitingForPeer, this, [this] {
        waitingForPeer = true;
        lbl_Status->setText(m_App::UIText(waitingForPeerText));
    });
    connect(job.get(), &transfer::SendJob::finished, this, &f_V24::sendFinished);
    job->start();
}

void f_V24::followCaret(std::int32_t index)
{
    caretLine = index;
    if (caretQueued)
        return;
    caretQueued = true;
    QTimer::singleShot(caretFollowMs, this, [this] {
        caretQueued = false;
        // After line i is taken the caret stands on the line below it.
        const std::int32_t target = std::min(caretLine + 1, cm->LineCount() - 1);
        cm->SetCaretPos(std::max(target, 0), 0);
    });
}

void f_V24::sendFinished()
{
    waitingForPeer = false;
    switch (job->state()) {
    case transfer::SendJob::State::Done:
        MSComm1->close();
        Light_Open(false);
        UpdateTimer_Timer();
        cm->SetReadOnly(false);
        QTimer::singleShot(closeDelayMs, this, [this] {
            closing = true;
            done(QDialog::Accepted);
        });
        break;
    case transfer::SendJob::State::Failed:
        ShowTransferError(job->failure().code, job->failure().reason);
        break;
    default:
        break;
    }
}

void f_V24::startReceive()
{
    if (pendingDocument) {
        // The reception has ended; its document is made now.
        ReceiveTimer_Timer();
        return;
    }
    if (receiver && receiver->active()) {
        // Without a time-out the user ends the reception once data has come.
        if (receiver->hasData())
            ReceiveTimer_Timer();
        return;
    }
    cmd_OK->setEnabled(false);
    ReceiveTimer->stop();
    cm->SetReadOnly(false);
    cm->SetText("");
    MSComm1->close();
    ReceiveTimer->setInterval(static_cast<int>(std::nearbyint(ReceiveOptions.TimeOut)));
    const serial::PortConfig config = transfer::portConfig(ReceiveOptions);
    ShowPortProperties(config);
    const serial::Result opened = MSComm1->open(config);
    if (!opened.ok()) {
        ShowTransferError(opened.code, opened.reason);
        return;
    }
    UpdateTimer->start();
    Light_Open(true);
    cm->SetReadOnly(true);

    receiver.reset();
    receiver = std::make_unique<transfer::Reception>(*MSComm1, ReceiveOptions, ReceiveTimer);
    setStatus(396);
    connect(receiver.get(), &transfer::Reception::textArrived, this,
            [this](const std::string &text) {
                cm->AppendText(text);
                if (receiver->timeOutMs() == 0)
                    cmd_OK->setEnabled(true);
            });
    connect(receiver.get(), &transfer::Reception::lineFailed, this,
            [this](int code, const std::string &reason) {
                // With data the time-out (or OK) still makes a document of what came;
                // without, the reception is over and a new start may follow.
                if (!receiver->hasData())
                    receiver->stop();
                ShowTransferError(code, reason);
            });
    connect(receiver.get(), &transfer::Reception::ended, this,
            [this](transfer::Reception::End why) {
                receptionEnded(why == transfer::Reception::End::Limit);
            });
    receiver->start(config);
}

void f_V24::receptionEnded(bool atLimit)
{
    if (atLimit) {
        MSComm1->close();
        m_CCR_Common::MsgBoxW(m_App::LangStr[limitReachedText], m_CCR_Common::vbInformation,
                              m_App::LangStr[290]);
    }
    ReceiveTimer_Timer();
}

void f_V24::ReceiveTimer_Timer()
{
    if (endingReception)
        return;
    endingReception = true;
    ReceiveTimer->stop();
    if (receiver)
        receiver->stop();
    MSComm1->close();
    Light_Open(false);
    UpdateTimer_Timer();
    cm->SetReadOnly(false);

    // With every slot taken the text stays here and OK tries again.
    if (m_Files::DocCount >= m_Files::MaxDocs) {
        m_Files::doNew();
        pendingDocument = true;
        cmd_OK->setEnabled(true);
        endingReception = false;
        return;
    }
    hide();
    const std::int32_t before = m_Files::DocCount;
    m_Files::doNew();
    mf::get().RDisp("ReceiveTimer_Timer");
    QPointer<f_DOC> document = m_Files::ActiveDocument();
    if (m_Files::DocCount <= before || !document) {
        pendingDocument = true;
        cmd_OK->setEnabled(true);
        endingReception = false;
        show();
        return;
    }
    pendingDocument = false;
    document->Editor().SetText(cm->Text());
    const int entry = std::clamp<int>(ReceiveOptions.AnsichtAls, 0, 7);
    const bool interpreted = mf::get().SelectDialect(entry);
    if (ReceiveOptions.AnsichtAls < 7 && !interpreted && document)
        document->GrafikMachen("ReceiveTimer_Timer");
    closing = true;
    done(QDialog::Accepted);
}

void f_V24::UpdateTimer_Timer()
{
    const bool rts = MSComm1->rtsEnable();
    Light_RTS(rts);
    // The drain's waiting stays in sight until it ends.
    if (!waitingForPeer)
        setStatus(rts ? 499 : 500);
    Light_CTS(MSComm1->ctsHolding());
    Light_CD(MSComm1->cdHolding());
}

void f_V24::MSComm1_OnComm(int code)
{
    namespace event = serial::event;
    switch (code) {
    case event::Receive:
        // Data arriving while sending is not shown; the reception reads its own.
        if (TransferDirection != 0)
            MSComm1->input();
        break;
    case event::CTS:
        Light_CTS(MSComm1->ctsHolding());
        break;
    case event::DSR:
        setStatus(405);
        break;
    case event::CD:
        if (MSComm1->cdHolding()) {
            setStatus(403);
            Light_CD(true);
        } else {
            setStatus(404);
            Light_CD(false);
        }
        break;
    case event::Break:
        setStatus(397);
        break;
    case event::Frame:
        setStatus(398);
        break;
    case event::Overrun:
    case event::RxOver:
        setStatus(399);
        break;
    case event::RxParity:
        setStatus(400);
        break;
    case event::TxFull:
        setStatus(401);
        break;
    case event::DCB:
        setStatus(402);
        break;
    default:
        break;
    }
}

void f_V24::stopTransfer()
{
    if (job)
        job->cancel();
    if (receiver)
        receiver->stop();
    pendingDocument = false;
    MSComm1->close();
    Light_Open(false);
}

void f_V24::cmd_Cancel_Click()
{
    // The send stops (and what is queued is discarded) before the dialog closes.
    stopTransfer();
    closing = true;
    QDialog::reject();
}
