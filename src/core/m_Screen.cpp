/*
 * Restores and saves window positions, finds and switches document windows, keeps their captions
 * in step with their state, and handles dialog size, cursor jumps and custom colours. Windows are
 * looked up afresh by object name or by dynamic properties such as "FNum" and "Tag", so no pointer
 * to them is kept here. Positions are stored in twips, fitted into the work area and turned into
 * pixels only when applied. Captions are rebuilt from the document's path and "Changed" property,
 * so those must be set before a refresh is asked for.
 */
#include "m_Screen.h"

#include "ErrorTrap.h"
#include "MainWindowServices.h"
#include "ProgramOptions.h"
#include "TextNumber.h"
#include "m_CCR_Common.h"
#include "m_Registry.h"
#include "m_Strings.h"
#include "m_VBExtensions.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace m_Screen {

QWidget *FormNamed(std::string_view name)
{
    // The length is passed along because a string_view need not end in a NUL.
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == wanted)
            return widget;
    }
    return nullptr;
}

QWidget *MainForm()
{
    return FormNamed("MF");
}

QMdiArea *DocumentArea()
{
    QWidget *mf = MainForm();
    // findChild searches all levels, so the area may lie anywhere below the main window.
    return mf ? mf->findChild<QMdiArea *>() : nullptr;
}

namespace {

// The number is a dynamic property of the widget inside the sub-window, not of the sub-window
// itself. A widget without the property reads as 0.
QWidget *documentWindow(int FNum)
{
    if (QMdiArea *area = DocumentArea()) {
        for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
            if (sub->widget() && sub->widget()->property("FNum").toInt() == FNum)
                return sub->widget();
        }
    }
    return nullptr;
}

// At 96 dpi a pixel is 15 twips, so 100 pixels give 1500 twips. The way back rounds to the nearest
// pixel: 1510 twips give 101.
long toTwips(int pixels)
{
    return std::lround(pixels * TwipsPerPixel());
}

int toPixels(long twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel()));
}

// Before a window is shown its frame is unknown, so it is sized as if it had none; once
// the window system reports the frame, the inner size is corrected so that the outer
// frame is the stored one. A window system that draws no frame never reports one, and the
// watch ends a while after the window was shown.
class OuterFrameWatch : public QObject
{
public:
    // The window is the parent, so the watch is deleted with it and needs no owner elsewhere.
    OuterFrameWatch(QWidget &window, const QRect &outer)
        : QObject(&window), window(window), outer(outer)
    {
        window.installEventFilter(this);
    }

    // Returns false on every path, so the window still handles each event itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != &window ||
            (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        // Only the first Show starts the timer; hiding and showing the window again does not
        // extend the wait.
        if (type == QEvent::Show && !ending) {
            ending = true;
            QTimer::singleShot(3000, this, &QObject::deleteLater);
        }
        // The stored size belongs to the normal state, so a maximized or minimized window is left
        // alone and the watch goes on waiting.
        if (!window.isVisible() || window.windowState() != Qt::WindowNoState ||
            !window.windowHandle())
            return false;
        const QMargins frame = window.windowHandle()->frameMargins();
        if (frame.isNull())
            return false;
        // The filter goes first, because resize and move send events that would come straight back
        // here. With an outer width of 800 and a frame of 8 on each side, the inner width becomes
        // 784.
        window.removeEventFilter(this);
        window.resize(outer.width() - frame.left() - frame.right(),
                      outer.height() - frame.top() - frame.bottom());
        window.move(outer.topLeft());
        // Deletion is deferred because the object is still running its own event handler.
        deleteLater();
        return false;
    }

private:
    QWidget &window;
    QRect outer;
    bool ending = false;
};

} // namespace

// A twip is 1/1440 inch: 96 dpi gives 15 twips per pixel and 120 dpi gives 12. The fallback of 15
// is the value for 96 dpi and avoids a division by zero.
double TwipsPerPixel()
{
    const std::int32_t dpi = m_CCR_Common::ScreenDpi();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void GetWorkArea(long &left, long &top, long &right, long &bottom, bool InTwips)
{
    // This area stands when there is no application object or no primary screen.
    QRect area(0, 0, 800, 600);
    if (qGuiApp) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    }
    left = area.left();
    top = area.top();
    // Right and bottom lie just past the area, so that right - left is the width; QRect::right()
    // would be one less.
    right = area.left() + area.width();
    bottom = area.top() + area.height();
    if (InTwips) {
        left = toTwips(static_cast<int>(left));
        top = toTwips(static_cast<int>(top));
        right = toTwips(static_cast<int>(right));
        bottom = toTwips(static_cast<int>(bottom));
    }
}

// Moves the rectangle inside first and cuts it only when it is too large. In a work area from 0 to
// 1000, a top of 900 and bottom of 1200 become 700 and 1000. From -100 and 1100, the first step
// gives 0 and 1200, and the second holds the top at 0 and cuts the bottom to 1000.
TwipRect KeepInWorkArea(TwipRect r, const TwipRect &work)
{
    if (r.Top < work.Top) {
        r.Bottom += work.Top - r.Top;
        r.Top = work.Top;
    }
    if (r.Left < work.Left) {
        r.Right += work.Left - r.Left;
        r.Left = work.Left;
    }
    if (r.Bottom > work.Bottom) {
        r.Top = std::max(work.Top, r.Top - (r.Bottom - work.Bottom));
        r.Bottom = work.Bottom;
    }
    if (r.Right > work.Right) {
        r.Left = std::max(work.Left, r.Left - (r.Right - work.Right));
        r.Right = work.Right;
    }
    return r;
}

void WindowPosition_Load(QWidget &window)
{
    bool missing = false;
    // One missing edge is enough to drop the stored position and use the whole work area. A stored
    // "0" is a valid edge, which is why the text is tested and not the number.
    auto edge = [&missing](const char *key) {
        const std::string text = m_Registry::INIGet("Window", key);
        if (text.empty())
            missing = true;
        return std::lround(m_Strings::Val(text));
    };
    TwipRect stored;
    stored.Left = edge("Left");
    stored.Top = edge("Top");
    stored.Right = edge("Right");
    stored.Bottom = edge("Bottom");
    TwipRect work;
    GetWorkArea(work.Left, work.Top, work.Right, work.Bottom, true);
    const TwipRect placed = missing ? work : KeepInWorkArea(stored, work);

    // The edges are rounded first and subtracted afterwards, so the right and bottom edges land on
    // the very pixels their own twip values give.
    const QRect outer(toPixels(placed.Left), toPixels(placed.Top),
                      toPixels(placed.Right) - toPixels(placed.Left),
                      toPixels(placed.Bottom) - toPixels(placed.Top));
    // The normal state comes first, so that the move and resize below set the normal geometry.
    window.setWindowState(Qt::WindowNoState);
    const QMargins frame = window.isVisible() && window.windowHandle()
                               ? window.windowHandle()->frameMargins()
                               : QMargins();
    window.move(outer.topLeft());
    window.resize(outer.width() - frame.left() - frame.right(),
                  outer.height() - frame.top() - frame.bottom());
    // Without frame margins the size just set is the full outer one; the watch takes the frame off
    // once it is known.
    if (frame.isNull())
        new OuterFrameWatch(window, outer);

    // Maximizing comes last, so that the window has its stored normal geometry to return to. A
    // stored 1, minimized, is not restored: the window opens in its normal state.
    const long state = std::lround(m_Strings::Val(m_Registry::INIGet("Window", "WindowState")));
    if (state == 2)
        window.setWindowState(Qt::WindowMaximized);
}

void WindowPosition_Load()
{
    if (QWidget *mf = MainForm())
        WindowPosition_Load(*mf);
}

void WindowPosition_Save(QWidget &window)
{
    const Qt::WindowStates state = window.windowState();
    // State flags can be combined, so the order decides: a minimized window that was maximized
    // before is stored as 1. Full screen is stored as maximized.
    const int stateNumber = (state & Qt::WindowMinimized)    ? 1
                            : (state & Qt::WindowMaximized)  ? 2
                            : (state & Qt::WindowFullScreen) ? 2
                                                             : 0;
    // In the other states the frame is not the normal one, so the edges saved earlier are kept.
    if (stateNumber == 0) {
        const QRect outer = window.frameGeometry();
        m_Registry::INIPut("Window", "Left", std::to_string(toTwips(outer.left())));
        m_Registry::INIPut("Window", "Top", std::to_string(toTwips(outer.top())));
        m_Registry::INIPut("Window", "Right",
                           std::to_string(toTwips(outer.left() + outer.width())));
        m_Registry::INIPut("Window", "Bottom",
                           std::to_string(toTwips(outer.top() + outer.height())));
    }
    m_Registry::INIPut("Window", "WindowState", std::to_string(stateNumber));
}

void WindowPosition_Save()
{
    if (QWidget *mf = MainForm())
        WindowPosition_Save(*mf);
}

// Steps through the tags in a ring. With tags 5, 7, 9 and 9 active, the position is 3, the next
// one 4 wraps to 1, and the result is 5; Previous from 5 gives 9. An empty list gives 0.
int WindowSwitchTag(const std::vector<int> &tabTags, int activeTag, bool Previous)
{
    const int count = static_cast<int>(tabTags.size());
    if (count == 0)
        return 0;
    // Positions count from 1, and 0 means that the active tag is not in the list: the next window
    // is then the first one and the previous window the last.
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (tabTags[static_cast<std::size_t>(i)] == activeTag)
            position = i + 1;
    }
    int target = Previous ? position - 1 : position + 1;
    if (target < 1)
        target = count;
    if (target > count)
        target = 1;
    return tabTags[static_cast<std::size_t>(target - 1)];
}

int TabOfTag(const QTabBar *tabs, int tag)
{
    // A null tab bar ends the loop at once and gives -1, like a tag that is not found.
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabs->tabData(i).toInt() == tag)
            return i;
    }
    return -1;
}

// Gives the tags in tab order; a tab without data yields 0.
std::vector<int> TabTags(const QTabBar &tabs)
{
    std::vector<int> tags;
    for (int i = 0; i < tabs.count(); ++i)
        tags.push_back(tabs.tabData(i).toInt());
    return tags;
}

void AddTaggedTab(QTabBar &tabs, int tag, const std::string &caption)
{
    const int index = tabs.addTab(QString::fromStdString(caption));
    // On a bar that already has tabs, the tag is in place before the tab becomes current, so a
    // handler of that change can read it.
    tabs.setTabData(index, tag);
    tabs.setCurrentIndex(index);
}

void WindowSwitch(bool Previous)
{
    try {
        QMdiArea *area = DocumentArea();
        const std::vector<int> tags = mf::get().DocumentTab_Tags();
        if (!area || tags.empty())
            return;
        // The current sub-window stays known while a dialog or another program is in front.
        QMdiSubWindow *current = area->currentSubWindow();
        // With no current window the tag is 0, which WindowSwitchTag treats like any other tag it
        // may not find.
        const int activeTag =
            current && current->widget() ? current->widget()->property("Tag").toInt() : 0;
        const int target = WindowSwitchTag(tags, activeTag, Previous);
        for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
            if (sub->widget() && sub->widget()->property("Tag").toInt() == target) {
                area->setActiveSubWindow(sub);
                // Keyboard focus goes to the document widget itself, not just to its sub-window.
                sub->widget()->setFocus();
                return;
            }
        }
    } catch (const std::exception &error) {
        trap::Report(error, "mod_Schirm.WindowSwitch", __LINE__);
    }
}

namespace {

// The part after the last slash: "/a/b/part.nc" gives "part.nc". A path without a slash is
// returned whole.
std::string titleOf(std::string_view fullPath, bool wholePath)
{
    if (wholePath)
        return std::string(fullPath);
    const std::size_t slash = fullPath.rfind('/');
    return std::string(slash == std::string_view::npos ? fullPath : fullPath.substr(slash + 1));
}

// Builds two captions from one path, because the options choose separately for window and tab
// whether the whole path is shown. The argument where only names the caller in an error report.
void refreshCaptions(int FNum, const char *where)
{
    try {
        QWidget *document = documentWindow(FNum);
        if (!document)
            return;
        const std::string path = document->property("Doc_FileFullName").toString().toStdString();
        const bool changed = document->property("Changed").toBool();
        const QString windowCaption =
            QString::fromStdString(MarkedCaption(FensterTitle(path), changed));
        document->setWindowTitle(windowCaption);
        // The sub-window has a title of its own, so it is set as well. The cast gives null when
        // the document's parent is not a sub-window.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(document->parentWidget()))
            sub->setWindowTitle(windowCaption);
        mf::get().DocumentTab_SetText(document->property("Tag").toInt(),
                                      MarkedCaption(ReiterTitle(path), changed));
    } catch (const std::exception &error) {
        trap::Report(error, where, __LINE__);
    }
}

} // namespace

std::string ReiterTitle(std::string_view fullPath)
{
    return titleOf(fullPath, mf::ProgramOptions.ShowPathInTab);
}

std::string FensterTitle(std::string_view fullPath)
{
    return titleOf(fullPath, mf::ProgramOptions.ShowPathInWindowTitle);
}

std::string MarkedCaption(std::string_view title, bool changed)
{
    return std::string(title) + (changed ? "*" : "");
}

// The star is not set by this call: the caption follows the "Changed" property, which has to be
// true beforehand.
void SternchenHinzu(int FNum)
{
    refreshCaptions(FNum, "mod_Schirm.SternchenHinzu");
}

// Does the same refresh as SternchenHinzu, so the star goes only if "Changed" is already false.
void SternchenWeg(int FNum)
{
    refreshCaptions(FNum, "mod_Schirm.SternchenWeg");
}

// Sizes the dialog to end a third of the control's height beyond the control's right and bottom
// edges. At 15 twips per pixel, a control of 80 by 24 at (10, 200) ends at 1350 and 3360 twips;
// the margin of 120 makes the dialog 98 by 232 pixels. The control must lie inside the dialog, as
// mapTo requires.
void FitDialogToControl(QWidget &dialog, const QWidget &control)
{
    const double twips = TwipsPerPixel();
    const QPoint origin = control.mapTo(&dialog, QPoint(0, 0));
    const long right = std::lround((origin.x() + control.width()) * twips);
    const long bottom = std::lround((origin.y() + control.height()) * twips);
    const long margin = std::lround(control.height() * twips / 3.0);
    // resize() sets the inner area; the window system adds its frame around it.
    dialog.resize(toPixels(margin + right), toPixels(margin + bottom));
}

bool SnapToDefaultOn()
{
    // The setting may be stored as a number or as text, so both are accepted; a missing value
    // matches neither and counts as off.
    const m_Registry::RegVariant value = m_Registry::RegQueryValueVariant(
        m_Registry::RootKey::CurrentUser, "Control Panel\\Mouse", "SnapToDefaultButton");
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return *number == 1;
    if (const auto *text = std::get_if<std::string>(&value))
        return textnumber::WholeNumber(*text) == 1;
    return false;
}

void dojump(QWidget &dialog)
{
    try {
        // DialogJumped blocks further jumps and is set here only after the cursor has moved, so a
        // dialog without a target leaves it unchanged.
        if (DialogJumped || !SnapToDefaultOn())
            return;
        QWidget *target = nullptr;
        // A child tagged "jump" takes precedence; the default button is looked for only when there
        // is none.
        for (QWidget *child : dialog.findChildren<QWidget *>()) {
            if (child->property("Tag").toString() == QLatin1String("jump")) {
                target = child;
                break;
            }
        }
        if (!target) {
            for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
                if (button->isDefault()) {
                    target = button;
                    break;
                }
            }
        }
        if (!target)
            return;
        // setPos expects screen coordinates, so the centre of the target is mapped from its own.
        QCursor::setPos(target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2)));
        DialogJumped = true;
    } catch (const std::exception &error) {
        trap::Report(error, "mod_Fenster.dojump", __LINE__);
    }
}

bool ParseCustomColors(std::string_view text, std::array<std::uint32_t, 16> &colors)
{
    const std::vector<std::string> parts = m_VBExtensions::Split6(text, ";");
    // Parts after the sixteenth are ignored; fewer than sixteen reject the text.
    if (parts.size() < colors.size())
        return false;
    // Reading into a local array leaves the caller's colours untouched when a later part turns out
    // not to be a number.
    std::array<std::uint32_t, 16> read{};
    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::optional<std::int32_t> number = textnumber::WholeNumber(parts[i]);
        if (!number)
            return false;
        read[i] = static_cast<std::uint32_t>(*number);
    }
    colors = read;
    return true;
}

void LoadCustomColors(QColorDialog *dialog)
{
    std::array<std::uint32_t, 16> colors{};
    if (!ParseCustomColors(m_Registry::INIGet("Graphics", "CustomColors"), colors))
        return;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Red is the lowest byte: 255 is pure red, 65280 pure green and 16711680 pure blue.
        const std::uint32_t c = colors[i];
        QColorDialog::setCustomColor(
            static_cast<int>(i),
            QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
}

void SaveCustomColors(const std::array<std::uint32_t, 16> &colors)
{
    std::string text;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Separators stand only between the numbers, so the text splits into exactly the sixteen
        // parts ParseCustomColors needs.
        if (i > 0)
            text += ';';
        text += std::to_string(colors[i]);
    }
    m_Registry::INIPut("Graphics", "CustomColors", text);
}

} // namespace m_Screen
