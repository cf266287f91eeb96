// The transfer dialog: its form, captions, option lists and the settings panel switch.
#include "f_V24.h"

#include "Reception.h"
#include "SendJob.h"

#include "core/ErrorTrap.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "platform/editor/CmaxCtl.h"
#include "platform/serial/SerialPort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Given to trap::Step together with the line number by Init_Captions and fillLists.
constexpr const char *captionsWhere = "frmTermSet.Init_Captions";
// The dialog built last, not owned. The constructor sets it and the destructor clears it.
f_V24 *theDialog = nullptr;

// A plain child widget does not paint its Window colour unless autoFillBackground is on, so both
// have to be set.
void setBackground(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// A light is green while on and the button face while off.
void setLight(QFrame &shape, bool on)
{
    QPalette palette = shape.palette();
    palette.setColor(QPalette::Window,
                     on ? QColor(0, 255, 0) : QApplication::palette().color(QPalette::Button));
    shape.setPalette(palette);
    shape.setAutoFillBackground(true);
}

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = named(new QPushButton(parent), name);
    // Push buttons in a QDialog are auto-default, so a focused one would take over Enter. With
    // this off, setDefaultButtons alone decides.
    b->setAutoDefault(false);
    return b;
}

// In RList order, because the index is cast to the enum. A list with too few names would still
// compile and end in null pointers.
constexpr std::array<const char *, transfer::receiveListCount> receiveNames = {
    "R_Set_CommPort",    "R_Set_Baudrate",  "R_Set_DataBits",      "R_Set_Parity",
    "R_Set_StopBits",    "R_Set_Handshake", "R_Set_DTREnable",     "R_Set_RTSEnable",
    "R_Set_NullDiscard", "R_Set_InputMode", "R_Set_ParityReplace", "R_Set_TimeOut",
    "R_Set_AnsichtAls",  "R_Set_CRMode"};
constexpr std::array<const char *, transfer::sendListCount> sendNames = {
    "S_Set_CommPort",  "S_Set_Baudrate",   "S_Set_DataBits",  "S_Set_Parity",
    "S_Set_StopBits",  "S_Set_Handshake",  "S_Set_DTREnable", "S_Set_RTSEnable",
    "S_Set_LineDelay", "S_Set_SendSpaces", "S_Set_CRLF"};
// Label captions of the lists, in list order.
constexpr std::array<int, transfer::receiveListCount> receiveLabelTexts = {
    297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 495, 845};
// In SList order, not in number order: 312 belongs to LineDelay, 314 to SendSpaces and 496 to
// CRLF.
constexpr std::array<int, transfer::sendListCount> sendLabelTexts = {297, 298, 299, 300, 301, 302,
                                                                     303, 304, 312, 314, 496};

} // namespace

// The order of the steps matters: the line and all widgets must exist before connectControls, and
// the lists must be filled before a profile can select positions in them. The text to send is
// handed to the editor here, and the pointer is not kept.
f_V24::f_V24(std::int16_t direction, const std::string *textToSend, QWidget *owner)
    : QDialog(owner), TransferDirection(direction)
{
    setObjectName(QStringLiteral("f_V24"));
    theDialog = this;
    // A set makeLine supplies the line in place of the real port. It has to exist before
    // connectControls, which connects its commEvent.
    MSComm1 = makeLine ? makeLine() : std::make_unique<platform::serial::SerialPort>();
    ReceiveTimer = named(new QTimer(this), "ReceiveTimer");
    UpdateTimer = named(new QTimer(this), "UpdateTimer");
    UpdateTimer->setInterval(1000);
    buildForm();
    connectControls();
    if (textToSend)
        cm->SetText(*textToSend);

    // Form_Load
    Init_Colors();
    // Also fills the option lists and runs their handlers, so both records hold the values of the
    // first items before a profile is loaded.
    Init_Captions();
    Light_Open(false);
    Light_CD(false);
    Light_RTS(false);
    Light_CTS(false);
    // The combo box is already connected, and adding the first item to an empty one emits
    // currentIndexChanged. The flag marks such changes as filling, not as a choice of the user.
    StyleListLoading = true;
    Style_FillList();
    StyleListLoading = false;
    // Without a named profile the values from fillLists stay in force. With three entries a stored
    // 7 gives position 2 and a stored -1 gives 0.
    if (cbo_AllStyles->count() > 0) {
        // A position beyond the list takes its last entry; one below it the first.
        const int position = std::clamp(transfer::readLast(), 0, cbo_AllStyles->count() - 1);
        // setCurrentIndex emits nothing when the position is already current, so the profile is
        // loaded by an explicit call below and does not depend on the signal.
        cbo_AllStyles->setCurrentIndex(position);
        // The item data, not the position, is the profile number; the two differ as soon as a
        // number is unused.
        CurrentStyle = static_cast<std::int16_t>(cbo_AllStyles->itemData(position).toInt());
        Style_Load(CurrentStyle);
    }
}

// The base class deletes the child widgets only after the members of this class are gone, and a
// signal sent during that time would run a handler on dead fields. Hence the disconnecting comes
// first.
f_V24::~f_V24()
{
    // The children go after the records they write; none may reach them on the way out.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // Form_Unload
    if (MSComm1)
        MSComm1->close();
    m_Screen::DialogJumped = false;
    // A dialog created later has already put itself here, and its pointer must survive the end of
    // this one.
    if (theDialog == this)
        theDialog = nullptr;
}

// Null while no dialog exists. The dialog lives on the stack of run, so the pointer must not be
// kept beyond that call.
f_V24 *f_V24::instance()
{
    return theDialog;
}

// Blocks until the dialog is finished. Leaving the function destroys the dialog, and its
// destructor closes the port on every way out.
void f_V24::run(std::int16_t direction, const std::string *textToSend, QWidget *owner)
{
    f_V24 dialog(direction, textToSend, owner);
    // A set showModal replaces exec and the repetition below as well.
    if (showModal) {
        showModal(dialog);
        return;
    }
    // exec returns with the dialog hidden but alive, so its text and settings are still there for
    // another round.
    dialog.exec();
    // A reception whose document could not be made keeps its text in the dialog, which
    // comes back so that OK can try again.
    while (dialog.documentPending())
        dialog.exec();
}

void f_V24::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildProfileBar());

    auto *middle = new QWidget(this);
    // Both panels share one grid cell, and ToggleSettingsPanel makes sure that only one of them
    // shows. The transfer panel is the one visible at the start.
    auto *stack = new QGridLayout(middle);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(buildTransferPanel(), 0, 0);
    stack->addWidget(buildSettingsPanel(), 0, 0);
    pic_Settings->hide();
    layout->addWidget(middle, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmd_OK = button("cmd_OK", this);
    cmd_Cancel = button("cmd_Cancel", this);
    cmd_Cancel->setProperty("Tag", QStringLiteral("jump"));
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);
    layout->addLayout(buttons);
    // Has to come after buildSettingsPanel, because it also touches cmd_Settings_OK.
    setDefaultButtons(cmd_OK, cmd_Cancel);
    // The port's set-up after a start, kept out of sight as the information panel is.
    Picture2 = named(new QLabel(this), "Picture2");
    Picture2->hide();
}

QWidget *f_V24::buildProfileBar()
{
    pic_Configuration = named(new QWidget(this), "pic_Configuration");
    auto *grid = new QGridLayout(pic_Configuration);
    lbl_Configuration = named(new QLabel(pic_Configuration), "lbl_Configuration");
    cbo_AllStyles = named(new QComboBox(pic_Configuration), "cbo_AllStyles");
    cbo_AllStyles->setMinimumContentsLength(24);
    txt_NewStyle = named(new QLineEdit(pic_Configuration), "txt_NewStyle");
    txt_NewStyle->hide();
    // Lets eventFilter see Enter, Escape and the loss of focus before the line edit does.
    txt_NewStyle->installEventFilter(this);
    cmd_ShowSettings = button("cmd_ShowSettings", pic_Configuration);
    const std::array<const char *, 4> names = {"cmd_EditStyle0", "cmd_EditStyle1", "cmd_EditStyle2",
                                               "cmd_EditStyle3"};
    // All four start hidden. ToggleSettingsPanel shows and hides only 0 and 1; buttons 2 and 3 are
    // not its concern.
    for (std::size_t i = 0; i < cmd_EditStyle.size(); ++i) {
        cmd_EditStyle[i] = button(names[i], pic_Configuration);
        cmd_EditStyle[i]->hide();
    }
    grid->addWidget(lbl_Configuration, 0, 0, 1, 3);
    // Widgets that take each other's place share a cell: the name box lies over the list,
    // store and cancel over delete and new, delete over the settings button.
    grid->addWidget(cbo_AllStyles, 1, 0);
    grid->addWidget(txt_NewStyle, 1, 0);
    grid->addWidget(cmd_ShowSettings, 1, 1);
    grid->addWidget(cmd_EditStyle[1], 1, 1);
    grid->addWidget(cmd_EditStyle[2], 1, 1);
    grid->addWidget(cmd_EditStyle[0], 1, 2);
    grid->addWidget(cmd_EditStyle[3], 1, 2);
    grid->setColumnStretch(0, 1);
    return pic_Configuration;
}

QWidget *f_V24::buildTransferPanel()
{
    pic_SendReceive = named(new QWidget(this), "pic_SendReceive");
    auto *layout = new QVBoxLayout(pic_SendReceive);
    lbl_DataToProcess = named(new QLabel(pic_SendReceive), "lbl_DataToProcess");
    cm = named(new platform::CmaxCtl(pic_SendReceive), "cm");
    cm->setMinimumSize(560, 380);
    layout->addWidget(lbl_DataToProcess);
    layout->addWidget(cm, 1);

    pic_Status = named(new QWidget(pic_SendReceive), "pic_Status");
    auto *status = new QHBoxLayout(pic_Status);
    status->setContentsMargins(0, 0, 0, 0);
    lbl_Status = named(new QLabel(pic_Status), "lbl_Status");
    status->addWidget(lbl_Status, 1);
    // The pointers are taken by reference, so each call fills two members of the dialog. The order
    // of the calls is the order from left to right.
    auto light = [&](QFrame *&shape, QLabel *&label, const char *shapeName, const char *labelName) {
        shape = named(new QFrame(pic_Status), shapeName);
        shape->setFrameShape(QFrame::Box);
        shape->setFixedSize(16, 16);
        label = named(new QLabel(pic_Status), labelName);
        status->addWidget(shape);
        status->addWidget(label);
    };
    light(OpenAnzeige, L_OpenAnzeige, "OpenAnzeige", "L_OpenAnzeige");
    light(CDAnzeige, L_CDAnzeige, "CDAnzeige", "L_CDAnzeige");
    light(RTSAnzeige, L_RTSAnzeige, "RTSAnzeige", "L_RTSAnzeige");
    light(CTSAnzeige, L_CTSAnzeige, "CTSAnzeige", "L_CTSAnzeige");
    layout->addWidget(pic_Status);
    return pic_SendReceive;
}

QWidget *f_V24::buildSettingsPanel()
{
    using transfer::RList;
    using transfer::SList;
    pic_Settings = named(new QWidget(this), "pic_Settings");
    auto *layout = new QVBoxLayout(pic_Settings);
    auto *frames = new QHBoxLayout;
    sco_Empfang = named(new QGroupBox(pic_Settings), "sco_Empfang");
    sco_Senden = named(new QGroupBox(pic_Settings), "sco_Senden");
    frames->addWidget(sco_Empfang);
    frames->addWidget(sco_Senden);
    layout->addLayout(frames, 1);

    auto labelFor = [](QWidget *frame, const QString &controlName) {
        auto *label = new QLabel(frame);
        label->setObjectName(QStringLiteral("L_") + controlName);
        return label;
    };
    // The index of a combo box in R_Set is its RList value, which the handlers and the stored
    // positions rely on; the same holds for S_Set and SList.
    for (int i = 0; i < transfer::receiveListCount; ++i) {
        R_Set[std::size_t(i)] = named(new QComboBox(sco_Empfang), receiveNames[std::size_t(i)]);
        L_R_Set[std::size_t(i)] = labelFor(sco_Empfang, R_Set[std::size_t(i)]->objectName());
    }
    // The one label that departs from the pattern of labelFor, which would give
    // "L_R_Set_AnsichtAls". A search by object name needs this spelling.
    L_R_Set[std::size_t(RList::AnsichtAls)]->setObjectName(QStringLiteral("L_R_Set_Ansicht"));
    for (int i = 0; i < transfer::sendListCount; ++i) {
        S_Set[std::size_t(i)] = named(new QComboBox(sco_Senden), sendNames[std::size_t(i)]);
        L_S_Set[std::size_t(i)] = labelFor(sco_Senden, S_Set[std::size_t(i)]->objectName());
    }
    R_Set_Strip = named(new QLineEdit(sco_Empfang), "R_Set_Strip");
    L_R_Set_Strip = labelFor(sco_Empfang, R_Set_Strip->objectName());
    S_Set_FirstLines = named(new QPlainTextEdit(sco_Senden), "S_Set_FirstLines");
    S_Set_LastLines = named(new QPlainTextEdit(sco_Senden), "S_Set_LastLines");
    for (QPlainTextEdit *box : {S_Set_FirstLines, S_Set_LastLines}) {
        // Otherwise Tab would type a tab character into the box, and the keyboard could not leave
        // it that way.
        box->setTabChangesFocus(true);
        box->setFixedHeight(3 * box->fontMetrics().lineSpacing());
    }
    S_Set_EOL = named(new QLineEdit(sco_Senden), "S_Set_EOL");
    S_Set_Drop = named(new QLineEdit(sco_Senden), "S_Set_Drop");
    L_S_Set_FirstLines = labelFor(sco_Senden, S_Set_FirstLines->objectName());
    L_S_Set_LastLines = labelFor(sco_Senden, S_Set_LastLines->objectName());
    L_S_Set_EOL = labelFor(sco_Senden, S_Set_EOL->objectName());
    L_S_Set_Drop = labelFor(sco_Senden, S_Set_Drop->objectName());

    auto rows = [](QGroupBox *frame, const std::vector<std::pair<QLabel *, QWidget *>> &cells) {
        auto *grid = new QGridLayout(frame);
        int row = 0;
        for (const auto &[label, control] : cells) {
            grid->addWidget(label, row, 0);
            grid->addWidget(control, row, 1);
            ++row;
        }
        grid->setColumnStretch(1, 1);
        // After the loop row is the first unused one. It takes all spare height, so the filled
        // rows stay together at the top.
        grid->setRowStretch(row, 1);
    };
    auto r = [this](RList l) {
        return std::pair<QLabel *, QWidget *>(L_R_Set[std::size_t(l)], list(l));
    };
    auto s = [this](SList l) {
        return std::pair<QLabel *, QWidget *>(L_S_Set[std::size_t(l)], list(l));
    };
    // The order on screen is free and differs from RList: CRMode and the strip box stand before
    // AnsichtAls. Profiles store positions in enum order, so moving a row here does not affect
    // them.
    rows(sco_Empfang, {r(RList::CommPort),
                       r(RList::Baudrate),
                       r(RList::DataBits),
                       r(RList::Parity),
                       r(RList::StopBits),
                       r(RList::Handshake),
                       r(RList::DTREnable),
                       r(RList::RTSEnable),
                       r(RList::NullDiscard),
                       r(RList::InputMode),
                       r(RList::ParityReplace),
                       r(RList::TimeOut),
                       r(RList::CRMode),
                       {L_R_Set_Strip, R_Set_Strip},
                       r(RList::AnsichtAls)});
    // Here too the rows leave the enum order, with CRLF above SendSpaces and the text boxes in
    // between.
    rows(sco_Senden, {s(SList::CommPort),
                      s(SList::Baudrate),
                      s(SList::DataBits),
                      s(SList::Parity),
                      s(SList::StopBits),
                      s(SList::Handshake),
                      s(SList::DTREnable),
                      s(SList::RTSEnable),
                      {L_S_Set_FirstLines, S_Set_FirstLines},
                      {L_S_Set_LastLines, S_Set_LastLines},
                      s(SList::LineDelay),
                      {L_S_Set_EOL, S_Set_EOL},
                      s(SList::CRLF),
                      s(SList::SendSpaces),
                      {L_S_Set_Drop, S_Set_Drop}});

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmd_Settings_OK = button("cmd_Settings_OK", pic_Settings);
    cmd_Settings_Cancel = button("cmd_Settings_Cancel", pic_Settings);
    buttons->addWidget(cmd_Settings_OK);
    buttons->addWidget(cmd_Settings_Cancel);
    layout->addLayout(buttons);
    return pic_Settings;
}

// From here on a changed list or box reaches the option records at once. currentIndexChanged and
// textChanged fire for changes made by code as well as by the user, so code that must not trigger
// the handlers has to block the signals, as fillLists does.
void f_V24::connectControls()
{
    for (int i = 0; i < transfer::receiveListCount; ++i) {
        connect(R_Set[std::size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i] { receiveList_Click(static_cast<transfer::RList>(i)); });
    }
    for (int i = 0; i < transfer::sendListCount; ++i) {
        connect(S_Set[std::size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i] { sendList_Click(static_cast<transfer::SList>(i)); });
    }
    connect(R_Set_Strip, &QLineEdit::textChanged, this, &f_V24::R_Set_Strip_Change);
    connect(S_Set_FirstLines, &QPlainTextEdit::textChanged, this, &f_V24::S_Set_FirstLines_Change);
    connect(S_Set_LastLines, &QPlainTextEdit::textChanged, this, &f_V24::S_Set_LastLines_Change);
    connect(S_Set_EOL, &QLineEdit::textChanged, this, &f_V24::S_Set_EOL_Change);
    connect(S_Set_Drop, &QLineEdit::textChanged, this, &f_V24::S_Set_Drop_Change);

    connect(cbo_AllStyles, &QComboBox::currentIndexChanged, this, &f_V24::cbo_AllStyles_Click);
    connect(cmd_ShowSettings, &QPushButton::clicked, this, &f_V24::cmd_ShowSettings_Click);
    connect(cmd_Settings_OK, &QPushButton::clicked, this, &f_V24::cmd_Settings_OK_Click);
    connect(cmd_Settings_Cancel, &QPushButton::clicked, this, &f_V24::cmd_Settings_Cancel_Click);
    for (int i = 0; i < int(cmd_EditStyle.size()); ++i)
        connect(cmd_EditStyle[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { cmd_EditStyle_Click(i); });
    connect(cmd_OK, &QPushButton::clicked, this, &f_V24::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &f_V24::cmd_Cancel_Click);
    // The connection belongs to this line object; another object put into MSComm1 later would have
    // to be connected anew.
    connect(MSComm1.get(), &platform::serial::SerialLine::commEvent, this, &f_V24::MSComm1_OnComm);
    connect(UpdateTimer, &QTimer::timeout, this, &f_V24::UpdateTimer_Timer);
}

void f_V24::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{this, pic_Configuration, pic_SendReceive, pic_Settings,
                                          pic_Status, sco_Empfang, sco_Senden})
        setBackground(*widget, back);
    // Finds labels at any depth, so it must run after buildForm; a label created later keeps its
    // default colour.
    for (QLabel *label : findChildren<QLabel *>())
        setBackground(*label, back);
}

void f_V24::Init_Captions()
{
    // Direction 0 receives and any other value sends.
    const bool sending = TransferDirection != 0;
    trap::Step(captionsWhere, __LINE__, [&] {
        setWindowTitle(m_App::UIText(sending ? 289 : 290));
        lbl_DataToProcess->setText(m_App::UIText(sending ? 432 : 406));
    });
    trap::Step(captionsWhere, __LINE__, [&] {
        cmd_Settings_OK->setText(m_App::UIText(1));
        cmd_Settings_Cancel->setText(m_App::UIText(2));
        lbl_Configuration->setText(m_App::UIText(291));
        cmd_ShowSettings->setText(m_App::UIText(292));
        cmd_EditStyle[0]->setText(m_App::UIText(293));
        cmd_EditStyle[1]->setText(m_App::UIText(294));
        // UI texts 1 and 2 serve three pairs of buttons: those of the settings panel, these two
        // and those of the dialog itself. Changing one of the texts changes all three.
        cmd_EditStyle[2]->setText(m_App::UIText(1));
        cmd_EditStyle[3]->setText(m_App::UIText(2));
        sco_Empfang->setTitle(m_App::UIText(295));
        sco_Senden->setTitle(m_App::UIText(296));
    });
    trap::Step(captionsWhere, __LINE__, [&] {
        // The labels and their text numbers are matched by index alone, so both arrays have to
        // stay in list order.
        for (std::size_t i = 0; i < L_R_Set.size(); ++i)
            L_R_Set[i]->setText(m_App::UIText(receiveLabelTexts[i]));
        for (std::size_t i = 0; i < L_S_Set.size(); ++i)
            L_S_Set[i]->setText(m_App::UIText(sendLabelTexts[i]));
        L_R_Set_Strip->setText(m_App::UIText(309));
        L_S_Set_FirstLines->setText(m_App::UIText(310));
        L_S_Set_LastLines->setText(m_App::UIText(311));
        L_S_Set_EOL->setText(m_App::UIText(313));
        L_S_Set_Drop->setText(m_App::UIText(315));
    });
    trap::Step(captionsWhere, __LINE__, [&] {
        cmd_OK->setText(m_App::UIText(1));
        cmd_Cancel->setText(m_App::UIText(2));
        L_OpenAnzeige->setText(m_App::UIText(317));
        L_OpenAnzeige->setToolTip(m_App::UIText(408));
        L_CDAnzeige->setText(m_App::UIText(393));
        L_CDAnzeige->setToolTip(m_App::UIText(409));
        L_RTSAnzeige->setText(m_App::UIText(394));
        L_RTSAnzeige->setToolTip(m_App::UIText(410));
        L_CTSAnzeige->setText(m_App::UIText(395));
        L_CTSAnzeige->setToolTip(m_App::UIText(411));
        lbl_Status->setText(m_App::UIText(498));
    });
    fillLists();
}

// Fills each list, selects its first item and passes that to the option record. Any earlier
// selection is lost, so a profile has to be loaded afterwards.
void f_V24::fillLists()
{
    auto fill = [](QComboBox *box, const std::vector<std::string> &captions, bool ports) {
        // clear, addItem and setCurrentIndex would each run the connected handler, partly with no
        // selection at all.
        const QSignalBlocker quiet(box);
        box->clear();
        for (std::size_t i = 0; i < captions.size(); ++i) {
            box->addItem(QString::fromStdString(captions[i]));
            // A port item tells which device its number stands for.
            if (ports)
                box->setItemData(int(i), QString::fromStdString(transfer::portDevice(int(i) + 1)),
                                 Qt::ToolTipRole);
        }
        // The first item is the start value, for example "110" for the baud rate and "4" for the
        // data bits, until a profile selects another.
        box->setCurrentIndex(0);
    };
    for (int i = 0; i < transfer::receiveListCount; ++i) {
        const auto which = static_cast<transfer::RList>(i);
        trap::Step(captionsWhere, __LINE__, [&] {
            fill(list(which), transfer::listCaptions(which), which == transfer::RList::CommPort);
            // The blocked signals are lost, not delayed, so the handler is called by hand; without
            // it the record would not match the list shown.
            receiveList_Click(which);
        });
    }
    for (int i = 0; i < transfer::sendListCount; ++i) {
        const auto which = static_cast<transfer::SList>(i);
        trap::Step(captionsWhere, __LINE__, [&] {
            fill(list(which), transfer::listCaptions(which), which == transfer::SList::CommPort);
            sendList_Click(which);
        });
    }
}

// Enter goes to defaultButton and Escape, through reject, to cancel. Clearing the other button in
// the same loop keeps at most one default. A button other than these two would leave the dialog
// without one.
void f_V24::setDefaultButtons(QPushButton *defaultButton, QPushButton *cancel)
{
    for (QPushButton *b : {cmd_OK, cmd_Settings_OK})
        b->setDefault(b == defaultButton);
    currentCancel = cancel;
}

void f_V24::ToggleSettingsPanel()
{
    // isHidden tells the panel's own state. isVisible would also be false while the dialog itself
    // is not on screen, and a call before it is shown would then always open the panel.
    const bool shown = pic_Settings->isHidden();
    pic_Settings->setVisible(shown);
    pic_SendReceive->setVisible(!shown);
    if (shown)
        pic_Settings->raise();
    // The dialog's own OK and Cancel disappear with the transfer panel, so a transfer cannot be
    // started or left from the settings. cmd_ShowSettings must go too, since cmd_EditStyle[1] uses
    // the same cell.
    cmd_OK->setVisible(!shown);
    cmd_Cancel->setVisible(!shown);
    cmd_ShowSettings->setVisible(!shown);
    cmd_EditStyle[0]->setVisible(shown);
    cmd_EditStyle[1]->setVisible(shown);
    // Enter and Escape follow the visible panel; otherwise they would still be tied to the hidden
    // buttons of the other one.
    if (shown)
        setDefaultButtons(cmd_Settings_OK, cmd_Settings_Cancel);
    else
        setDefaultButtons(cmd_OK, cmd_Cancel);
    lbl_Configuration->setText(m_App::UIText(291));
}

// The button is hidden while the settings are open, so a click on it opens them.
void f_V24::cmd_ShowSettings_Click()
{
    ToggleSettingsPanel();
}

void f_V24::Light_Open(bool on)
{
    setLight(*OpenAnzeige, on);
}

void f_V24::Light_CD(bool on)
{
    setLight(*CDAnzeige, on);
}

void f_V24::Light_RTS(bool on)
{
    setLight(*RTSAnzeige, on);
}

void f_V24::Light_CTS(bool on)
{
    setLight(*CTSAnzeige, on);
}

// Runs on a change of the list, and directly from fillLists and runOptionHandlers. The index can
// be -1, which applyIndex accepts.
void f_V24::receiveList_Click(transfer::RList which)
{
    transfer::applyIndex(ReceiveOptions, which, list(which)->currentIndex());
}

void f_V24::sendList_Click(transfer::SList which)
{
    transfer::applyIndex(SendOptions, which, list(which)->currentIndex());
}

// The box separates its lines with LF, which ParseEscapes treats as a separator and not as output.
// The lines "%" and "\13,\10" therefore become the three bytes 25, 0D and 0A; a line break to be
// sent has to be written as codes.
void f_V24::S_Set_FirstLines_Change()
{
    SendOptions.FirstLines = transfer::ParseEscapes(S_Set_FirstLines->toPlainText().toStdString());
}

void f_V24::S_Set_LastLines_Change()
{
    SendOptions.LastLines = transfer::ParseEscapes(S_Set_LastLines->toPlainText().toStdString());
}

void f_V24::S_Set_EOL_Change()
{
    SendOptions.AddToEOL = transfer::ParseEscapes(S_Set_EOL->text().toStdString());
}

// ParseEscapes is left out on purpose of the field: each character counts as itself, so a comma or
// backslash can be in the set.
void f_V24::S_Set_Drop_Change()
{
    SendOptions.Drop = S_Set_Drop->text().toStdString();
}

void f_V24::R_Set_Strip_Change()
{
    ReceiveOptions.Strip = R_Set_Strip->text().toStdString();
}

// Brings both records in line with what the controls show, whether or not their signals have
// fired. The order is that of transfer::applyAll.
void f_V24::runOptionHandlers()
{
    for (int i = 0; i < transfer::receiveListCount; ++i)
        receiveList_Click(static_cast<transfer::RList>(i));
    R_Set_Strip_Change();
    for (int i = 0; i < transfer::sendListCount; ++i)
        sendList_Click(static_cast<transfer::SList>(i));
    S_Set_FirstLines_Change();
    S_Set_LastLines_Change();
    S_Set_EOL_Change();
    S_Set_Drop_Change();
}

// QDialog calls this for Escape. The base version, which would end the dialog at once, is not
// called; the click goes to the Cancel button that setDefaultButtons chose last. If that button is
// hidden or disabled, Escape does nothing.
void f_V24::reject()
{
    if (currentCancel && !currentCancel->isHidden() && currentCancel->isEnabled())
        currentCancel->click();
}

bool f_V24::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt_NewStyle) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Both Enter keys become 13 and Escape 27; every other key gives -1 and goes on to the
            // line edit untouched.
            int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
                       : key->key() == Qt::Key_Escape                              ? 27
                                                                                   : -1;
            if (code > 0) {
                txt_NewStyle_KeyDown(code, 0);
                // The handler sets code to 0 when it has used the key. The event must then end
                // here, or Enter would go on to the default button and Escape to reject.
                if (code == 0)
                    return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The event is not consumed, because the line edit needs it for its own focus
            // handling.
            txt_NewStyle_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void f_V24::showEvent(QShowEvent *event)
{
    // The base class comes first because it may still position the dialog, and dojump should find
    // it in its final place. This runs at every showing, also when run brings the dialog back.
    QDialog::showEvent(event);
    // Form_Activate
    m_Screen::dojump(*this);
}

void f_V24::closeEvent(QCloseEvent *event)
{
    // With closing set the event is passed on to the base class; otherwise it is refused and the
    // Cancel handler decides what happens.
    if (closing) {
        QDialog::closeEvent(event);
        return;
    }
    // The window's close button ends the dialog as Cancel does.
    event->ignore();
    // Calls the dialog's Cancel handler directly, even while the settings panel is open, whereas
    // Escape would then click the panel's own Cancel button.
    cmd_Cancel_Click();
}
