/*
 * Turns a flags number into a message box and the chosen button back into a result number. show
 * tries three ways in order: an installed Script records the box and answers it; without an
 * application object the text goes to stderr; otherwise a QMessageBox runs modally. Buttons,
 * results and the Escape answer come from one row of buttonSets, picked by the flags. The Script
 * pointer is plain shared state with no lock around it.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <cstdio>

namespace platform::msgbox {

namespace {

// Not owned: the Script's constructor sets it and its destructor clears it, and show() looks here
// before it touches Qt.
Script *installed = nullptr;

struct ButtonSet
{
    int count;
    std::array<std::int32_t, 3> results;
    std::int32_t escape; // 0: Escape does nothing
};

// Indexed by the low four bits of the flags.
constexpr std::array<ButtonSet, 6> buttonSets = {{
    {1, {1, 0, 0}, 1}, // OK
    {2, {1, 2, 0}, 2}, // OK Cancel
    {3, {3, 4, 5}, 0}, // Abort Retry Ignore
    {3, {6, 7, 2}, 2}, // Yes No Cancel
    {2, {6, 7, 0}, 0}, // Yes No
    {2, {4, 2, 0}, 2}, // Retry Cancel
}};

const ButtonSet &buttonsOf(std::int32_t flags)
{
    const auto kind = static_cast<std::size_t>(flags & 0xF);
    return kind < buttonSets.size() ? buttonSets[kind] : buttonSets[0];
}

QMessageBox::StandardButton standardButton(std::int32_t result)
{
    switch (result) {
    case 1:
        return QMessageBox::Ok;
    case 2:
        return QMessageBox::Cancel;
    case 3:
        return QMessageBox::Abort;
    case 4:
        return QMessageBox::Retry;
    case 5:
        return QMessageBox::Ignore;
    case 6:
        return QMessageBox::Yes;
    case 7:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

// The icon bits are one number, not separate switches: 48 is 16 and 32 together, yet means
// Warning, so the masked value is compared whole.
QMessageBox::Icon iconOf(std::int32_t flags)
{
    switch (flags & 0xF0) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Boxes without a Cancel button cannot be closed without choosing: Escape and the
// window's close do nothing, as the system's own box behaves.
class NoEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    // A close event starts out accepted, so swallowing it is not enough: without ignore() QWidget
    // would still close the window. Escape only has to be kept from the box.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Flags 0x103 pick row 3 and index 1, so the result is 7 (No). Flags 0x201 ask for index 2 in a
// row of two buttons and fall back to the first, 1 (OK).
std::int32_t defaultResult(std::int32_t flags)
{
    const ButtonSet &set = buttonsOf(flags);
    const int index = (flags >> 8) & 0xF;
    return set.results[static_cast<std::size_t>(index < set.count ? index : 0)];
}

Script::Script()
{
    installed = this;
}

Script::~Script()
{
    // A newer Script may have taken the place since; the end of an older one must not uninstall
    // it.
    if (installed == this)
        installed = nullptr;
}

std::int32_t Script::take(Shown box)
{
    const std::int32_t flags = box.flags;
    boxes.push_back(std::move(box));
    if (answers.empty())
        return defaultResult(flags);
    const std::int32_t result = answers.front();
    answers.pop_front();
    return result;
}

std::int32_t show(std::string_view text, std::int32_t flags, std::string_view title)
{
    if (installed)
        return installed->take({std::string(text), flags, std::string(title)});
    if (!qApp) {
        // No window can be made before the application object exists; the message
        // still reaches the user, and the box answers as Enter would.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                     static_cast<int>(text.size()), text.data());
        return defaultResult(flags);
    }

    // CR LF has to be replaced before the lone CR, or each CR LF would become two line breaks.
    QString shownText = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shownText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shownText.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    box.setTextFormat(Qt::PlainText);
    box.setText(shownText);
    box.setIcon(iconOf(flags));
    if (flags & (4096 | 0x40000)) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }

    const ButtonSet &set = buttonsOf(flags);
    for (int i = 0; i < set.count; ++i)
        box.addButton(standardButton(set.results[static_cast<std::size_t>(i)]));
    // Comes after the buttons are added, because Qt picks the default only from buttons the box
    // already holds.
    box.setDefaultButton(standardButton(defaultResult(flags)));
    NoEscape noEscape;
    if (set.escape)
        box.setEscapeButton(standardButton(set.escape));
    else
        box.installEventFilter(&noEscape);

    box.exec();
    // When the box ends without a clicked button this is NoButton, which matches no entry of the
    // set, and the return after the loop answers instead.
    const auto clicked = box.standardButton(box.clickedButton());
    for (int i = 0; i < set.count; ++i) {
        const std::int32_t result = set.results[static_cast<std::size_t>(i)];
        if (standardButton(result) == clicked)
            return result;
    }
    return set.escape ? set.escape : defaultResult(flags);
}

} // namespace platform::msgbox
