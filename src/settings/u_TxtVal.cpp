/*
 * Wraps a line edit in a control that filters what is entered and reports changes after a pause. A
 * key press goes from the inner box through keyAsciiOf to TB_KeyPress, which acts on it, rejects
 * it, inserts a filtered character or hands the original key back to QLineEdit; pastes and drops
 * end in PasteText. Text changed on these routes or from code fires textChanged, which restarts
 * the timer when a response time is set; the tick first clamps the value and then emits Change.
 * The mode, sign, range and decimals are read from `design` at each step, so setting one of them
 * does not rework text already in the box.
 */
#include "u_TxtVal.h"

#include "core/m_App.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr int keyCtrlA = 1;
constexpr int keyCtrlC = 3;
constexpr int keyBackspace = 8;
constexpr int keyCtrlV = 22;
constexpr int keyCtrlX = 24;
constexpr int keyCtrlZ = 26;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// The runtime's character code of a key press, 0 for a key that types nothing.
int keyAsciiOf(const QKeyEvent &event)
{
    // The other shortcuts of the clipboard (Shift+Insert, Shift+Delete, Ctrl+Insert) do
    // what Ctrl+V, Ctrl+X and Ctrl+C do, through the same filter.
    if (event.matches(QKeySequence::Paste))
        return keyCtrlV;
    if (event.matches(QKeySequence::Cut))
        return keyCtrlX;
    if (event.matches(QKeySequence::Copy))
        return keyCtrlC;
    const int key = event.key();
    if (key == Qt::Key_Backspace)
        return keyBackspace;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 13;
    if (key == Qt::Key_Escape)
        return 27;
    // Ctrl with a letter gives the letter's place in the alphabet: Ctrl+A is 1, Ctrl+Z is 'Z' -
    // 'A' + 1 = 26.
    if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    return static_cast<int>(text.at(0).unicode());
}

QString caseOf(const QString &text, std::int32_t mode)
{
    if (mode == 2)
        return text.toLower();
    if (mode == 3)
        return text.toUpper();
    return text;
}

// One key stays one key: if the case change yields several characters, only the first is used. 0
// and codes beyond 16 bits pass unchanged, as they do not fit a single QChar.
int caseOf(int keyAscii, std::int32_t mode)
{
    if (keyAscii <= 0 || keyAscii > 0xFFFF)
        return keyAscii;
    return caseOf(QString(QChar(char16_t(keyAscii))), mode).at(0).unicode();
}

void putOnClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

// Runs while the owner is still being constructed: `box` is initialised before the owner's timer
// and design, so this constructor may use the owner only as a parent widget and store the
// reference. As a child, the box is deleted by the owner.
u_TxtValEdit::u_TxtValEdit(u_TxtVal &owner) : QLineEdit(&owner), owner(owner)
{
    setAcceptDrops(true);
}

void u_TxtValEdit::keyPressEvent(QKeyEvent *event)
{
    int keyAscii = keyAsciiOf(*event);
    if (keyAscii == 0 || keyAscii == 9) {
        // Keys that type nothing (arrows, Home, Delete, Tab) keep their editing meaning.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (owner.TB_KeyPress(keyAscii))
        QLineEdit::keyPressEvent(event);
    // Accepts the key even if it was rejected or QLineEdit ignored it, as it does with Enter;
    // otherwise it would travel on to the parent widget.
    event->accept();
}

void u_TxtValEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    // The modifiers are bits, 1 Shift, 2 Ctrl and 4 Alt, so Ctrl+Shift arrives as 3.
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier)
        shift |= 1;
    if (event->modifiers() & Qt::ControlModifier)
        shift |= 2;
    if (event->modifiers() & Qt::AltModifier)
        shift |= 4;
    emit owner.KeyUp(event->key(), shift);
}

void u_TxtValEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit owner.DblClick();
}

void u_TxtValEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // The selection paste of X11 lands where the pointer is, through the paste filter.
        deselect();
        // With the selection dropped first, PasteText inserts at this position and replaces
        // nothing. The early return below keeps QLineEdit from pasting the same text again,
        // unfiltered.
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        owner.PasteText(clipboard->text(QClipboard::Selection).toStdString());
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void u_TxtValEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // popup() returns at once, so the menu cannot be deleted here and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        // The standard menu names its paste action by its text and shortcut only.
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().startsWith(QLineEdit::tr("&Paste"))) {
            // Without this, QLineEdit's own paste would still run beside the filtered one.
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] {
                owner.PasteText(QGuiApplication::clipboard()->text().toStdString());
            });
        }
    }
    menu->popup(event->globalPos());
}

void u_TxtValEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText() && !isReadOnly())
        event->acceptProposedAction();
    else
        event->ignore();
}

void u_TxtValEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText() && !isReadOnly())
        event->acceptProposedAction();
    else
        event->ignore();
}

void u_TxtValEdit::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText() || isReadOnly()) {
        event->ignore();
        return;
    }
    // A drop is a paste at the drop point, filtered like any other.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    owner.PasteText(event->mimeData()->text().toStdString());
    // Reporting a copy tells a source that offered a move to keep its text.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void u_TxtValEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_Strings::TextSelectAll(*this);
}

u_TxtVal::u_TxtVal(QWidget *parent) : QWidget(parent), box(new u_TxtValEdit(*this))
{
    timer.setSingleShot(false);
    setFocusProxy(box);
    // textChanged, unlike textEdited, also fires for text set from code, so SetText and SetD start
    // the delay too. Setting an identical text fires nothing.
    connect(box, &QLineEdit::textChanged, this, [this] { tb_Change(); });
    connect(&timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    resize(box->sizeHint());
}

u_TxtVal::~u_TxtVal()
{
    Terminate();
}

void u_TxtVal::Terminate()
{
    timer.stop();
    // Stopping the timer is not enough: a later text change starts it again in tb_Change, and this
    // flag makes that tick return without clamping or reporting.
    Terminated = true;
}

void u_TxtVal::SetCalm(bool on)
{
    calm = on;
    // A pending tick is dropped, not postponed: text filled in between SetCalm(true) and
    // SetCalm(false) is neither clamped nor reported by the timer it started.
    timer.stop();
}

void u_TxtVal::SetEnabled(bool on)
{
    setEnabled(on);
    // Qt remembers an explicit disable of the child, so after SetEnabled(false) a plain
    // setEnabled(true) on the control would leave the box disabled.
    box->setEnabled(on);
}

void u_TxtVal::SetBackColor(std::uint32_t color)
{
    design.BackColor = color;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, m_UI::ToQColor(color));
    box->setPalette(palette);
}

std::string u_TxtVal::Text() const
{
    return box->text().toStdString();
}

void u_TxtVal::SetText(const std::string &text)
{
    setBoxText(text);
}

// QLineEdit::setText drops the selection and moves the caret to the end, so callers that want the
// caret elsewhere set it afterwards.
void u_TxtVal::setBoxText(const std::string &text)
{
    box->setText(qs(text));
}

std::int32_t u_TxtVal::SelStart()
{
    // The caret may stand at either end of a selection: with characters 2 to 4 selected from the
    // left it is at 4, while the start is 2.
    design.SelStart = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    return design.SelStart;
}

// Moving the caret drops a selection, so to select a range call this before SetSelLength.
void u_TxtVal::SetSelStart(std::int32_t position)
{
    design.SelStart = position;
    box->setCursorPosition(position);
}

std::int32_t u_TxtVal::SelLength()
{
    design.SelLength = box->hasSelectedText() ? box->selectionLength() : 0;
    return design.SelLength;
}

void u_TxtVal::SetSelLength(std::int32_t length)
{
    design.SelLength = length;
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    // The selection ends with the text: in "12345" with the start at 3, a length of 10 gives end 5
    // and selects two characters. A negative length counts as 0.
    const int end = std::clamp(start + std::max(length, 0), 0, int(box->text().size()));
    box->setSelection(start, end - start);
}

// The text is left alone, so loading starts no delay, and text outside a newly loaded range stays
// until a later tick clamps it.
void u_TxtVal::ReadProperties(const Design &stored)
{
    design = stored;
    // The design's Enabled is the control's own; its box stays as it is.
    setEnabled(stored.Enabled);
    SetBackColor(stored.BackColor);
}

// Serves AddChar; TB_KeyPress has its own numeric rules for typed keys, so a change to the rules
// of a mode concerns both. In numeric mode "," after "1" gives ".", and after "1.2" it gives 0.
std::int16_t u_TxtVal::FilteredKey(const std::string &existingText, int keyAscii) const
{
    // Tested before the mode, because numeric mode rejects control codes.
    if (keyAscii == keyBackspace)
        return keyBackspace;
    const bool hasPoint = existingText.find('.') != std::string::npos;
    switch (design.EingabeModus) {
    case 0:
        if (keyAscii >= 0 && keyAscii <= 32)
            return 0;
        if (keyAscii >= '0' && keyAscii <= '9')
            return std::int16_t(keyAscii);
        if (keyAscii == ',' || keyAscii == '.')
            return hasPoint ? 0 : std::int16_t('.');
        if (keyAscii == '-')
            return design.NurPositiv ? 0 : std::int16_t('-');
        return 0;
    case 2:
    case 3:
        return std::int16_t(caseOf(keyAscii, design.EingabeModus));
    default:
        return std::int16_t(keyAscii);
    }
}

void u_TxtVal::AddChar(int keyAscii)
{
    const std::string text = Text();
    const int key = FilteredKey(text, keyAscii);
    if (key == 0)
        return;
    if (key == keyBackspace) {
        QString q = box->text();
        q.chop(1);
        box->setText(q);
        return;
    }
    // Codes above 0x7FFF come back from the 16-bit signed result as negative numbers; the cast to
    // char16_t restores them.
    box->setText(box->text() + QChar(char16_t(key)));
}

double u_TxtVal::d() const
{
    const double value = m_Strings::Val(Text());
    return design.NurPositiv ? std::fabs(value) : value;
}

std::string u_TxtVal::FormatValue(double value, std::int16_t places)
{
    std::string text = m_Strings::FormatDecimals(value, places > 0 ? places : std::int16_t(0));
    // A decimal comma becomes a point, the sign the numeric filter uses; a point left without
    // decimals is then cut, so "5." becomes "5".
    std::replace(text.begin(), text.end(), ',', '.');
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

void u_TxtVal::SetD(double value)
{
    if (design.NurPositiv)
        value = std::fabs(value);
    const int caret = box->cursorPosition();
    setBoxText(FormatValue(value, design.Stellen));
    // Setting the text moved the caret to the end. It returns to its old place or the end of a
    // shorter text: from 6 in "3.1416" it goes to 3 in "2.5".
    box->setCursorPosition(std::min(caret, int(box->text().size())));
}

// Numeric mode works from left to right and drops what does not fit: "1.234,5" becomes "1.2345"
// and "5-3" becomes "53". Dropped characters do not count as standing before the minus, so "a-5"
// gives "-5".
std::string u_TxtVal::FilterPastedText(const std::string &text) const
{
    switch (design.EingabeModus) {
    case 0: {
        std::string out;
        bool point = false;
        bool minus = false;
        for (char c : text) {
            if (c == ',')
                c = '.';
            if (c >= '0' && c <= '9') {
                out += c;
            } else if (c == '.') {
                if (!point)
                    out += c;
                point = true;
            } else if (c == '-') {
                if (!minus && out.empty())
                    out += c;
                minus = true;
            }
        }
        return out;
    }
    case 1:
        return text;
    case 2:
    case 3:
        return caseOf(qs(text), design.EingabeModus).toStdString();
    default:
        return {};
    }
}

void u_TxtVal::PasteText(const std::string &text)
{
    const QString current = box->text();
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int length = box->hasSelectedText() ? box->selectionLength() : 0;
    // `front` is the text up to the end of the paste and is kept apart from `whole` to find the
    // new caret position.
    std::string front = current.left(start).toStdString() + FilterPastedText(text);
    std::string whole = front + current.mid(start + length, 999).toStdString();
    if (design.EingabeModus == 0) {
        // The pasted text is filtered as a whole with the text around it: "1.2" with ".5"
        // pasted behind it must not hold two points.
        front = FilterPastedText(front);
        // The filter runs left to right, so the filtered front is still the beginning of the
        // filtered whole. With "3.4" pasted before "12.5", the whole becomes "3.4125" and the
        // front "3.4", which puts the caret at 3.
        whole = FilterPastedText(whole);
    }
    setBoxText(whole);
    // The caret counts UTF-16 units, not the UTF-8 bytes of `front`, hence the conversion back.
    box->setCursorPosition(int(qs(front).size()));
}

bool u_TxtVal::TB_KeyPress(int &keyAscii)
{
    // A KeyPress handler that feeds another key into the box while this one is being processed has
    // that key rejected. Each way out below must clear the flag, or the box would take no more
    // filtered keys.
    if (inKeyFilter)
        return false;
    inKeyFilter = true;
    bool boxHandles = true;
    bool insertTyped = false;
    switch (keyAscii) {
    case keyCtrlA:
        box->setSelection(0, std::min(999, int(box->text().size())));
        boxHandles = false;
        break;
    case keyCtrlC:
        // The whole text, whatever is selected.
        putOnClipboard(box->text());
        boxHandles = false;
        break;
    case keyBackspace:
        // Backspace leaves here without a KeyPress signal, so handlers cannot see or cancel it.
        inKeyFilter = false;
        return true;
    case keyCtrlV:
        keyAscii = 0;
        PasteText(QGuiApplication::clipboard()->text().toStdString());
        boxHandles = false;
        break;
    case keyCtrlX:
        // Like Ctrl+C, this takes the whole text and not just the selection.
        putOnClipboard(box->text());
        box->clear();
        boxHandles = false;
        break;
    case keyCtrlZ:
        break;
    default: {
        const int typed = keyAscii;
        if (design.EingabeModus == 0) {
            const std::string text = Text();
            if (keyAscii >= '0' && keyAscii <= '9') {
            } else if (keyAscii == ',' || keyAscii == '.') {
                keyAscii = text.find('.') == std::string::npos ? '.' : 0;
            } else if (keyAscii == '-') {
                if (!design.NurPositiv) {
                    const bool selection = box->hasSelectedText();
                    const int start = selection ? box->selectionStart() : box->cursorPosition();
                    const int selected = selection ? box->selectionLength() : 0;
                    QString q = box->text();
                    // Also true for an empty box, where start, selection and size are all 0.
                    // Otherwise the minus moves to the front wherever the caret is: "12" becomes
                    // "-12" with the caret at 3, and a second minus leaves "-12" as it is.
                    if (start == 0 && selected == int(q.size())) {
                        box->setText(QStringLiteral("-"));
                        box->setCursorPosition(1);
                    } else {
                        q.remove(QLatin1Char('-'));
                        box->setText(QLatin1Char('-') + q);
                        box->deselect();
                        box->setCursorPosition(int(box->text().size()));
                    }
                }
                // The minus is already in the text, so nothing is left to insert; KeyPress
                // handlers get 0 for it.
                keyAscii = 0;
            } else {
                keyAscii = 0;
            }
        } else if (design.EingabeModus == 2 || design.EingabeModus == 3) {
            keyAscii = caseOf(keyAscii, design.EingabeModus);
        }
        // A control key the mode lets through (Enter in free text) keeps the box's own
        // meaning; a character is inserted as filtered.
        boxHandles = keyAscii != 0 && keyAscii < 32 && keyAscii == typed;
        insertTyped = !boxHandles;
        break;
    }
    }
    // The key is passed by reference before anything is inserted, so a handler can replace the
    // character or cancel it by setting 0.
    emit KeyPress(keyAscii);
    inKeyFilter = false;
    if (keyAscii == 0)
        return false;
    if (insertTyped) {
        // insert() replaces a selection and puts the character at the caret, as normal typing
        // would.
        box->insert(QString(QChar(char16_t(keyAscii))));
        return false;
    }
    return boxHandles;
}

void u_TxtVal::tb_Change()
{
    timer.stop();
    // Without a response time, Change is emitted inside the call that changed the text.
    if (m_App::ResponseTimeMs <= 0) {
        if (!calm)
            emit Change();
        return;
    }
    // `calm` is not tested here: the timer also runs while calm, so that the tick can still clamp;
    // whether to report is decided when it fires.
    timer.setInterval(m_App::ResponseTimeMs);
    timer.start();
}

void u_TxtVal::Timer1_Timer()
{
    timer.stop();
    if (Terminated)
        return;
    // Clamping comes first so that a Change handler reads the corrected value. Correcting the text
    // restarts the timer through tb_Change: with a range of 0 to 10, "50" becomes "10" and is
    // reported now, and again after the next delay.
    ClampToRange();
    if (!calm)
        emit Change();
}

void u_TxtVal::ClampToRange()
{
    // Empty text counts as 0, so with Min at 1 and Max at 10 an emptied box shows "1" after the
    // pause.
    if (!design.UseRange)
        return;
    // Both bounds apply in turn, so a Min above Max ends at Min. The text is set once,
    // to the last bound reached: setting it to the one and then the other would restart
    // the delay on every tick and report the value for ever.
    double value = m_Strings::Val(Text());
    bool clamped = false;
    if (value > design.Max) {
        value = design.Max;
        clamped = true;
    }
    if (value < design.Min) {
        value = design.Min;
        clamped = true;
    }
    if (clamped)
        SetD(value);
}

void u_TxtVal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (Terminated || inResize)
        return;
    inResize = true;
    // The box fills the whole control; the flag stops a nested resize from laying it out again.
    box->setGeometry(0, 0, width(), height());
    inResize = false;
}
