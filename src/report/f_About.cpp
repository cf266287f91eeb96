/*
 * Builds and runs a modal box that shows facts about the program and the system as selectable
 * text. CurrentAboutFacts gathers the facts, buildAboutText turns them into one string, and the
 * constructor puts that into the text box through Init_Captions before it measures the lines. User
 * input comes in through eventFilter, which is installed on the link label, the text box and the
 * dialog itself; it turns a mouse release into opening the link and sends most keys to
 * Form_KeyDown.
 */
#include "f_About.h"

#include "core/ErrorTrap.h"
#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "core/m_WindowsVersion.h"
#include "document/m_VKT.h"
#include "platform/Folders.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

namespace {

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match at each position and the loop
// would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A label normally lets its parent show through; the auto fill makes the widget paint the Window
// colour set here.
void paintBack(QWidget &widget, const QColor &back)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, back);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

AboutFacts CurrentAboutFacts()
{
    AboutFacts facts;
    // Each lookup is trapped on its own, so one that throws leaves its text empty and the others
    // are still gathered.
    trap::Quietly([&] { facts.Version = m_Strings::VersionHeadline(false); });
    trap::Quietly([&] { facts.WindowsName = m_WindowsVersion::GetWindowsName(); });
    trap::Quietly([&] { facts.InstallDate = m_WindowsVersion::GetInstallDate(); });
    trap::Quietly([&] { facts.OpenGLInfo = m_VKT::VKT_GetInfo(); });
    trap::Quietly([&] { facts.ProgramFolder = platform::folders::programFolder(); });
    facts.RegKey = m_App::AppEnv.RegKey;
    facts.IniFile = m_App::AppEnv.IniFile;
    return facts;
}

std::string buildAboutText(const std::function<std::string(int)> &text, const AboutFacts &facts)
{
    const std::string crlf = "\r\n";
    std::string info = text(2735) + " " + facts.Version + crlf;
    info += crlf;
    // Only the first ten characters of the date text are used; a shorter or empty text is taken as
    // it is.
    info += text(1228) + "% " + facts.WindowsName + " " + facts.InstallDate.substr(0, 10) + crlf;
    info += text(600) + "% " + replaceAll(facts.OpenGLInfo, "\n", " | ") + crlf;
    info += crlf;
    // The inner call must run first. A label "System:" followed by "% " and a name becomes
    // "System% name", then "System: name". A "%" inside one of these values turns into ":" as
    // well. The lines appended below escape both replacements.
    info = replaceAll(replaceAll(info, ":", ""), "%", ":");
    info += text(601) + ": " + facts.ProgramFolder + crlf;
    info += text(604) + ": HKEY_CURRENT_USER\\" + facts.RegKey + crlf;
    info += text(476) + ": " + facts.IniFile + crlf;
    return info;
}

std::string RightsLine(int year)
{
    return "\xC2\xA9 " + std::to_string(year) + " KERVO. All rights reserved.";
}

f_About::f_About(QWidget *owner, const AboutFacts &facts) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_About"));
    setModal(true);
    lbl_Rights = new QLabel(this);
    lbl_Rights->setObjectName(QStringLiteral("lbl_Rights"));
    lbl_Web = new QLabel(this);
    lbl_Web->setObjectName(QStringLiteral("lbl_Web"));
    lbl_Web->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the click is caught in eventFilter.
    lbl_Web->installEventFilter(this);
    txt = new QPlainTextEdit(this);
    txt->setObjectName(QStringLiteral("txt"));
    txt->setReadOnly(true);
    // Mouse selection alone leaves the box without keyboard commands of its own, which is why
    // Form_KeyDown supplies select all and copy.
    txt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    txt->setLineWrapMode(QPlainTextEdit::NoWrap);
    txt->setContextMenuPolicy(Qt::NoContextMenu);
    txt->installEventFilter(this);
    installEventFilter(this);
    cmd_ClipBoard = new QPushButton(this);
    cmd_ClipBoard->setObjectName(QStringLiteral("cmd_ClipBoard"));
    // Without this, the button would become the default while it has the focus, and Enter would
    // copy instead of close.
    cmd_ClipBoard->setAutoDefault(false);
    cmd_Cancel = new QPushButton(this);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_Cancel->setProperty("Tag", QStringLiteral("jump"));
    cmd_Cancel->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Rights);
    layout->addWidget(lbl_Web);
    layout->addWidget(txt, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_ClipBoard);
    buttons->addWidget(cmd_Cancel);
    layout->addLayout(buttons);

    connect(cmd_ClipBoard, &QPushButton::clicked, this, [this] { cmd_ClipBoard_Click(); });
    connect(cmd_Cancel, &QPushButton::clicked, this, [this] { reject(); });

    // The captions must be set before the measuring below, which reads the finished text back from
    // the box.
    Init_Captions(facts);
    Init_Colors();
    // The box is as wide as its longest line and shows every line.
    const QFontMetrics metrics(txt->font());
    int widest = 0;
    for (const QString &line : txt->toPlainText().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The 40 pixels leave room beside the text: a widest line of 620 gives 660. Beyond 1000 the
    // width is capped and, as lines do not wrap, the box scrolls sideways.
    txt->setMinimumSize(std::min(widest + 40, 1000), metrics.lineSpacing() * 10);
    adjustSize();
}

void f_About::Init_Captions(const AboutFacts &facts)
{
    setWindowTitle(m_App::UIText(2061));
    lbl_Web->setText(m_App::UIText(2351));
    cmd_ClipBoard->setText(m_App::UIText(602));
    cmd_Cancel->setText(m_App::UIText(603));
    lbl_Rights->setText(QString::fromStdString(RightsLine(QDate::currentDate().year())));
    const std::string info =
        buildAboutText([](int n) { return m_App::LangStr[static_cast<std::size_t>(n)]; }, facts);
    txt->setPlainText(
        QString::fromStdString(info).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void f_About::Init_Colors()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    paintBack(*this, back);
    paintBack(*lbl_Rights, back);
    paintBack(*lbl_Web, back);
    QFont font = lbl_Web->font();
    font.setUnderline(true);
    lbl_Web->setFont(font);
    // The palette is read again after paintBack, so the new text colour is added to the background
    // set there.
    QPalette palette = lbl_Web->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lbl_Web->setPalette(palette);
}

void f_About::cmd_ClipBoard_Click()
{
    const QString all = txt->toPlainText();
    const QTextCursor cursor = txt->textCursor();
    // Cursor positions count a line break as one character, as does the LF in the plain text, so
    // they can index it directly. Start 5 and end 9 copy four characters.
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    const QString copied = length < 1 ? all : all.mid(start, length);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(copied);
}

void f_About::lbl_Web_Click()
{
    m_App::ShellOpen(m_App::LangStr[6], this);
}

bool f_About::Form_KeyDown(QKeyEvent &key)
{
    trap::Step("f_About.Form_KeyDown", __LINE__, [&] {
        // The keypad flag is masked out so that it does not spoil the comparison; Shift or Alt
        // held together with Ctrl still does.
        const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
        if (held != Qt::ControlModifier)
            return;
        if (key.key() == Qt::Key_A) {
            QTextCursor cursor = txt->textCursor();
            cursor.select(QTextCursor::Document);
            txt->setTextCursor(cursor);
        } else if (key.key() == Qt::Key_C) {
            cmd_ClipBoard_Click();
        }
    });
    // The result is true even when the key did nothing or the step failed, which stops the key
    // from going further.
    return true;
}

bool f_About::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbl_Web && event->type() == QEvent::MouseButtonRelease) {
        lbl_Web_Click();
        return true;
    }
    if (watched == txt && event->type() == QEvent::ShortcutOverride) {
        // The box's own shortcuts stay off: the key rule decides.
        event->accept();
        return true;
    }
    if ((watched == txt || watched == this) && event->type() == QEvent::KeyPress) {
        auto &key = *static_cast<QKeyEvent *>(event);
        // Escape, Enter and the focus keys still reach the dialog, which closes or moves
        // the focus; the read-only text takes nothing from them.
        if (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Return ||
            key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
            return false;
        return Form_KeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

void f_About::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_Screen::dojump(*this);
}

void f_About::done(int result)
{
    // Accepting and rejecting both end in done(), so the flag is cleared whichever way the box is
    // closed.
    m_Screen::DialogJumped = false;
    QDialog::done(result);
}

} // namespace report
