/*
 * Runs one document window: a text editor on the left, a drawing view and an info pane on the
 * right, with two draggable bars between them. A text change marks the document and restarts a
 * timer, whose tick passes the document to the interpreter; TakeReadResult and ReadEnded take in
 * the outcome of a read. Keys go through eventFilter to HandleShortcut, which dispatches them as
 * commands of the main window. A close can be asked for while a read or a load still uses the
 * window, so closeEvent decides it first and finishPendingClose completes it once busy() is false.
 */
#include "f_DOC.h"

#include "m_Files_Open.h"
#include "m_RTF.h"
#include "m_VKT.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Cmax.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "platform/editor/CaretRest.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

using platform::CmaxCtl;

// Read in the constructor, so a factory set later counts only for windows made after it. While it
// is empty, VektraClient::create supplies the view.
std::function<vektra::VektraClient()> f_DOC::controlFactory;

namespace {

/// The commands of the dispatcher on the editor control.
class EditorCommands final : public mf::DocEditor
{
public:
    explicit EditorCommands(CmaxCtl &editor) : cmax(editor) {}
    bool CanUndo() const override { return cmax.CanUndo(); }
    bool CanRedo() const override { return cmax.CanRedo(); }
    bool CanCut() const override { return cmax.CanCut(); }
    bool CanCopy() const override { return cmax.CanCopy(); }
    bool CanPaste() const override { return cmax.CanPaste(); }
    void Undo() override { cmax.Undo(); }
    void Redo() override { cmax.Redo(); }
    void Cut() override { cmax.cut(); }
    void Copy() override { cmax.copy(); }
    void Paste() override { cmax.paste(); }
    void SetSelText(const std::string &text) override { cmax.SetSelText(text); }
    bool ExecuteCmd(int command) override { return cmax.ExecuteCmd(command); }
    mf::EditorRange GetSel(bool normalise) const override
    {
        const platform::CmaxRange r = cmax.GetSel(normalise);
        return {r.StartLineNo, r.StartColNo, r.EndLineNo, r.EndColNo};
    }
    void SetCaretPos(std::int32_t line, std::int32_t column) override
    {
        cmax.SetCaretPos(line, column);
    }
    void SetFindText(const std::string &text) override { cmax.SetFindText(text); }
    void PrintContents() override { cmax.PrintContents(); }
    std::string Language() const override { return cmax.Language(); }
    std::string Text() const override { return cmax.Text(); }
    void SetLanguage(const std::string &language) override { cmax.SetLanguage(language); }
    std::int32_t TextLength() const override { return cmax.TextLength(); }
    int BookmarkCount() const override { return int(cmax.GetAllBookmarks().size()); }
    void setReadOnly(bool value) override { cmax.SetReadOnly(value); }

private:
    // Not owned: the control is a child widget of the document that makes this adapter.
    CmaxCtl &cmax;
};

/// The commands of the dispatcher on the view control.
class ViewCommands final : public mf::DocView
{
public:
    explicit ViewCommands(vektra::VektraClient &view) : bp(view) {}
    std::int32_t Mode() override { return bp.Mode(); }
    void setMode(std::int32_t mode) override { bp.setMode(mode); }
    void SetZoom(std::int32_t zoom) override { bp.SetZoom(zoom); }
    void SetView(std::int32_t view) override { bp.SetView(view); }
    bool ShowAxis() override { return bp.ShowAxis(); }
    void setShowAxis(bool value) override { bp.setShowAxis(value); }
    bool ShowBounds() override { return bp.ShowBounds(); }
    void setShowBounds(bool value) override { bp.setShowBounds(value); }
    void setShowBoundsInteractive(bool value) override { bp.setShowBoundsInteractive(value); }
    void setBoundsColor(std::uint32_t color) override { bp.setBoundsColor(color); }
    std::uint32_t BackColor() override { return bp.BackColor(); }
    void Refresh() override { bp.Refresh(); }

private:
    // Refers to the document's own client object, which must stay in place as long as the adapter
    // is used.
    vektra::VektraClient &bp;
};

/// The progress of a document's reads in the main window's status bar.
class StatusBarProgress final : public interpret::ProgressSink
{
public:
    void Init(std::int32_t total) override { mf::get().Progress_Init(total); }
    void Show(std::int32_t value) override { mf::get().Progress_Show(value); }
    void Reset() override { mf::get().Progress_Reset(); }
};

/// A ratio as the load reads it: the leading number, above 1 and at most 500, else 2.
float splitRatio(const std::string &text)
{
    const float value = static_cast<float>(m_Strings::Val(text));
    // Written as !(value > 1) so that a NaN also ends at 2. A value of 500 is kept, while 1 and
    // 501 both give 2.
    return (value > 500.0f || !(value > 1.0f)) ? 2.0f : value;
}

} // namespace

// Makes and connects the controls but reads no settings; those follow in Form_Load. The command
// adapters come after the controls they refer to, and the view's events are advised near the end,
// when the objects they may reach exist.
f_DOC::f_DOC(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("f_DOC"));
    setFocusPolicy(Qt::StrongFocus);
    editor = new CmaxCtl(this);
    editor->setObjectName(QStringLiteral("Cmax"));
    // Beside the OpenGL view every caret blink recomposes the whole main window.
    platform::editor::RestCaretWhenIdle(*editor);
    view = controlFactory ? controlFactory() : vektra::VektraClient::create();
    viewWindow = view.createWindow(this);
    geoInfo = new platform::RichTextBox(this);
    geoInfo->setObjectName(QStringLiteral("rtf_GeoInfo"));
    geoInfo->setReadOnly(true);
    connect(geoInfo, &platform::RichTextBox::MouseUp, this,
            [this](int button, int shift, QPoint at) { rtf_GeoInfo_MouseUp(button, shift, at); });
    barV = new QFrame(this);
    barV->setObjectName(QStringLiteral("pic_Splitter_V"));
    barV->setCursor(Qt::SplitHCursor);
    barH = new QFrame(this);
    barH->setObjectName(QStringLiteral("pic_Splitter_H"));
    barH->setCursor(Qt::SplitVCursor);
    for (QFrame *bar : {barV, barH}) {
        // Without a filled background the bar would not show the palette's window colour, through
        // which Form_Load and the dragging colour it.
        bar->setAutoFillBackground(true);
        bar->installEventFilter(this);
    }
    editorCommands = std::make_unique<EditorCommands>(*editor);
    viewCommands = std::make_unique<ViewCommands>(view);

    tmr_Update.setInterval(500);
    connect(&tmr_Update, &QTimer::timeout, this, [this] { BackPlot_Auto("tmr_Update_Timer"); });
    connect(editor, &CmaxCtl::Change, this, [this](CmaxCtl *) { onChange(); });
    connect(editor, &CmaxCtl::SelChange, this,
            [this](CmaxCtl *control) { Cmax_SelChange(control); });
    connect(editor, &CmaxCtl::KeyPress, this,
            [this](CmaxCtl *control, int keyAscii, int shift, bool &cancel) {
                onKeyPress(control, keyAscii, shift, cancel);
            });
    connect(editor, &CmaxCtl::MouseDown, this,
            [](CmaxCtl *, int, int, int, int, bool &) { mf::AnimationStop = true; });
    connect(editor, &CmaxCtl::ContextMenu, this, [this](CmaxCtl *, QPoint at) {
        editor->setFocus();
        mf::get().PopupMenu("H_mnu_edit", at);
    });
    editor->installEventFilter(this);
    // The window sees every key first, also in the view's own child windows (the GL
    // window the control makes now and each one it makes anew).
    if (viewWindow) {
        viewWindow->installEventFilter(this);
        for (QWidget *child : viewWindow->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    // Whatever gives the window the focus gives it to the editor.
    setFocusProxy(editor);
    viewEvents = std::make_unique<ViewEvents>(*this);
    view.advise(*viewEvents);
    syncContract();
}

f_DOC::~f_DOC()
{
    // The view still knows the event sink owned by this object, so the link is cut before the
    // members are destroyed.
    view.unadvise();
}

// Copies the members into Qt properties, where they can be read without knowing this class;
// selectOwnTab, Activated and closeEvent read the tag there as a number. The setters end with this
// call, and code that assigns a member directly, as Discard does, has to make it too.
void f_DOC::syncContract()
{
    setProperty("FNum", fnum);
    setProperty("Tag", static_cast<int>(m_Strings::Val(tag)));
    setProperty("Doc_FileFullName", QString::fromStdString(fileFullName));
    setProperty("Changed", changed);
}

void f_DOC::SetFNum(std::int32_t slot)
{
    fnum = slot;
    syncContract();
}

void f_DOC::SetTag(const std::string &text)
{
    tag = text;
    syncContract();
}

void f_DOC::SetChanged(bool on)
{
    changed = on;
    syncContract();
}

void f_DOC::SetDoc_FileFullName(const std::string &path)
{
    fileFullName = path;
    syncContract();
}

void f_DOC::Form_Load()
{
    using m_Files::DocCount;
    // Set anew before the groups of steps below, so that the report in the catch block tells
    // roughly which one threw.
    long line = __LINE__;
    try {
        if (DocCount > 1) {
            line = __LINE__;
            // Clears only these two bits, so the other window states, such as being active, stay
            // as they are.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
                sub->setWindowState(sub->windowState() &
                                    ~(Qt::WindowMaximized | Qt::WindowMinimized));
        }
        tmr_Update.stop();
        // With no document counted the timer is stopped and nothing else is set up: neither the
        // view nor the ratios nor the editor's options.
        if (DocCount == 0)
            return;
        line = __LINE__;
        m_VKT::VKT_Init(*this);
        for (QFrame *bar : {barV, barH}) {
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Window, m_UI::ToQColor(m_UI::SplitterColor));
            bar->setPalette(palette);
        }
        showFastFeed = true;
        line = __LINE__;
        // A ratio is the window's size divided by the bar's position: in a window 1200 pixels
        // wide, 2 puts the vertical bar at 600 and 4 at 300.
        MySplitX = splitRatio(m_Registry::INIGet("Window", "SplitX"));
        MySplitY = splitRatio(m_Registry::INIGet("Window", "SplitY"));
        // Only the exact text "-1" hides the pane; "1" or "true" leaves it shown.
        GeoInfoHidden = m_Registry::INIGetDefault("Window", "InfoHidden", "0") == "-1";
        line = __LINE__;
        m_Cmax::ApplyEditorSettings(*editor);
        line = __LINE__;
        if (std::vector<QPixmap> images = mf::get().EditorImages(); !images.empty())
            editor->SetImageList(images);
        line = __LINE__;
        editor->SetDisplayWhitespace(mf::ProgramOptions.ShowWhiteSpace);
        // No line is highlighted before the caret is first handled; with highlighting off
        // none ever is (a 0 here would keep the first line highlighted for good).
        editor->SetHighlightedLine(-1);
        editor->SetLineNumbering(mf::ProgramOptions.LineNumbering);
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Form_Load", line);
    }
}

// ---------------------------------------------------------------- layout

void f_DOC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Init_ArangeWindow(static_cast<float>(MySplitX), static_cast<float>(MySplitY));
}

// Places all parts from the two ratios. It calculates in twips and converts to pixels at the end.
// With 15 twips to a pixel, a width of 1200 pixels is 18000 twips; SplitX 2 gives X = 9000, so the
// editor is 600 pixels wide, the bar takes 4 and the view starts at 604 with 596 left.
void f_DOC::Init_ArangeWindow(float SplitX, float SplitY)
{
    // A layout set off from within this one is dropped. The flag has to be cleared before each
    // return, or no later layout would run.
    if (arranging)
        return;
    arranging = true;
    try {
        const double twips = m_App::DpiTwips > 0 ? m_App::DpiTwips : 15.0;
        const float SW = static_cast<float>(4 * twips);
        QWidget *top = window();
        // A minimised window has no useful size, so the placement it had before is kept until a
        // later resize.
        if (isMinimized() || (top && top->isMinimized()) ||
            (m_Screen::MainForm() && m_Screen::MainForm()->isMinimized())) {
            arranging = false;
            return;
        }
        const float H = static_cast<float>(height() * twips);
        const float W = static_cast<float>(width() * twips);
        float X = W / SplitX;
        float Y = H / SplitY;
        if (X < 1500)
            X = 1500;
        // The right-hand limit comes second and wins over the left one. At W = 2400 the editor
        // gets 900 twips and not 1500; at W = 1200 X becomes -300, which px turns into 0.
        if (W - 1500 < X)
            X = W - 1500;
        auto px = [twips](double v) {
            return static_cast<int>(std::lround(std::max(0.0, v) / twips));
        };
        barV->setGeometry(px(X), 0, px(SW), px(H));
        editor->setGeometry(0, 0, px(X), px(H));
        QWidget *viewArea = viewWindow;
        if (GeoInfoHidden) {
            if (viewArea)
                viewArea->setGeometry(px(X + SW), 0, px(W - X - SW), px(H));
            barV->setVisible(true);
            barH->setVisible(false);
            geoInfo->setVisible(false);
        } else {
            if (Y < 1500)
                Y = 1500;
            // The same order as for X: in a low window the view gives way before the info pane
            // does.
            if (H - 1500 < Y)
                Y = H - 1500;
            if (viewArea)
                viewArea->setGeometry(px(X + SW), 0, px(W - X - SW), px(Y));
            barH->setGeometry(px(X + SW), px(Y), px(W - X - SW), px(SW));
            // A negative Y counts as 0 here; subtracting it as it stands would make the info pane
            // higher than the window.
            const double viewHeight = std::max(0.0f, Y);
            geoInfo->setGeometry(px(X + SW), px(Y + SW), px(W - X - SW), px(H - (viewHeight + SW)));
            barV->setVisible(true);
            barH->setVisible(true);
            geoInfo->setVisible(true);
        }
        // Reached only by a layout that went through; the return for a minimised window leaves the
        // flag as it was.
        ready = true;
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Init_ArangeWindow", __LINE__);
    }
    arranging = false;
}

// Turns the bars' positions after a drag into ratios, lays the window out by them and stores them
// for windows opened later. A bar at x 400 in a window 1200 pixels wide gives 3, and the layout
// puts it back at 1200 / 3 = 400.
void f_DOC::SplitVerhaeltnis()
{
    if (splitting)
        return;
    splitting = true;
    try {
        // A bar at the very edge gives no ratio: that one stays as it is. The horizontal
        // bar of a window made while the info pane was hidden has never been placed, and
        // must not keep the vertical bar from moving.
        const float RX = barV->x() != 0
                             ? static_cast<float>(width()) / static_cast<float>(barV->x())
                             : static_cast<float>(MySplitX);
        const float RY = barH->y() != 0
                             ? static_cast<float>(height()) / static_cast<float>(barH->y())
                             : static_cast<float>(MySplitY);
        {
            // Kept for the next resizeEvent. The limits in Init_ArangeWindow may place a bar
            // elsewhere, but the ratio kept and stored is the one of the drag.
            MySplitX = RX;
            MySplitY = RY;
            Init_ArangeWindow(RX, RY);
            m_Registry::INIPut("Window", "SplitX", m_VBExtensions::StrDot(RX));
            m_Registry::INIPut("Window", "SplitY", m_VBExtensions::StrDot(RY));
        }
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.SplitVerhaeltnis", __LINE__);
    }
    splitting = false;
}

// Gets the events of the editor, the bars and the view's windows before they do. Returning true
// ends an event here; the rest goes on to the control it was meant for.
bool f_DOC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewWindow && event->type() == QEvent::ChildAdded) {
        // A child that is no widget gets no filter, since no key events go to it.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    }
    if (watched == barV || watched == barH) {
        QFrame *bar = static_cast<QFrame *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // Raised so that the neighbouring controls do not cover the bar while it is dragged
            // over them.
            bar->raise();
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Window, Qt::black);
            bar->setPalette(palette);
            return true;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() == Qt::LeftButton) {
                // The position is relative to the bar and is therefore the distance still to go:
                // with the bar at x 300 and the pointer at 5 in it, the bar moves to 305. The
                // panes stay where they are until the button is released.
                const QPoint p = mouse->position().toPoint();
                if (bar == barV)
                    bar->move(bar->x() + p.x(), bar->y());
                else
                    bar->move(bar->x(), bar->y() + p.y());
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Window, m_UI::ToQColor(m_UI::SplitterColor));
            bar->setPalette(palette);
            // Takes the ratio from where the bar now lies, so it must come after the last move.
            SplitVerhaeltnis();
            return true;
        }
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Once that is accepted,
    // the key arrives as an ordinary KeyPress and so gets to HandleShortcut.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyPress) {
            if (HandleShortcut(key->key(), key->modifiers()))
                return true;
        } else if (key->modifiers() & Qt::ControlModifier) {
            // Keep application shortcuts from taking the window's own keys first.
            event->accept();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- keys and editor events

bool f_DOC::HandleShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // A result of true makes eventFilter swallow the key; with false the control that has the
    // focus still receives it.
    mf::Services &main = mf::get();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    try {
        // Escape is not swallowed: without Ctrl it runs on to the return of false below, so the
        // control gets it as well.
        if (key == Qt::Key_Escape)
            mf::AnimationStop = true;
        // Has to stand before the plain F2 test, which does not look at Alt and would take this
        // key too.
        if (key == Qt::Key_F2 && alt) {
            if (mf::get().MenuItemEnabled("mnu_bookmark(2)"))
                main.Mnu_Distribute("bookmarknext");
            main.RDisp("Form_KeyDown");
            return true;
        }
        if (key == Qt::Key_F2 && !ctrl && !shift) {
            if (mf::get().MenuItemEnabled("mnu_bunt"))
                main.Mnu_Distribute("backplot_points");
            return true;
        }
        if (!ctrl)
            return false;
        struct Entry
        {
            int key;
            const char *item;
            const char *command;
        };
        // The item is only asked whether it is enabled; what gets dispatched is the command word.
        static constexpr Entry table[] = {
            {Qt::Key_A, "mnu_edit(8)", "selectall"}, {Qt::Key_C, "mnu_edit(4)", "copy"},
            {Qt::Key_F, "mnu_search(0)", "find"},    {Qt::Key_G, "mnu_goto", "goto"},
            {Qt::Key_N, "mnu_new", "new"},           {Qt::Key_O, "mnu_open", "open"},
            {Qt::Key_P, "mnu_print", "print"},       {Qt::Key_R, "mnu_search(3)", "replace"},
            {Qt::Key_S, "mnu_save", "save"},         {Qt::Key_V, "mnu_edit(5)", "paste"},
            {Qt::Key_X, "mnu_edit(3)", "cut"},       {Qt::Key_Y, "mnu_edit(1)", "redo"},
            {Qt::Key_Z, "mnu_edit(0)", "undo"},
        };
        // Stays true for a key of the table whose menu item is disabled, and for Ctrl+L without
        // layers. Otherwise the editor would carry out its own meaning of the key although the
        // menu forbids it.
        bool swallowed = true;
        switch (key) {
        case Qt::Key_F4:
            if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
                sub->close();
            else
                close();
            return true; // the window may be gone: nothing more of it is touched
        // Qt reports Shift+Tab as Key_Backtab, so that key means the previous window even without
        // a look at the shift state; for F6 the shift state decides.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F6:
            main.Mnu_Distribute(shift || key == Qt::Key_Backtab ? "windowswitchprev"
                                                                : "windowswitchnext");
            break;
        case Qt::Key_L:
            if (layerCount > 0)
                main.Mnu_Distribute("layer");
            break;
        default: {
            const Entry *found = nullptr;
            for (const Entry &entry : table) {
                if (entry.key == key)
                    found = &entry;
            }
            if (!found)
                swallowed = false;
            else if (mf::get().MenuItemEnabled(found->item))
                main.Mnu_Distribute(found->command);
            break;
        }
        }
        main.RDisp("Form_KeyDown");
        return swallowed;
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Form_KeyDown", __LINE__);
    }
    // Reached only after an exception; the key then goes on to the control.
    return false;
}

// Fills the editor without counting it as an edit: onChange returns at once while loadingText is
// set, so neither the mark nor the redraw timer is touched. With a callback the text goes in by
// pieces, and the callback's answer says whether to go on. For 1,000,000 bytes a fiftieth would be
// 20,000, so the piece is 65,536.
bool f_DOC::LoadText(const std::string &cp1252,
                     const std::function<bool(std::size_t done, std::size_t total)> &between)
{
    // Fifty steps, each of at least 64 KB.
    const std::size_t piece = std::max<std::size_t>(cp1252.size() / 50, 64 * 1024);
    // Put back at the end, so a load neither sets the mark nor clears one that was there.
    const bool wasChanged = changed;
    loadingText = true;
    bool complete = true;
    if (between) {
        // A close asked for meanwhile waits for the end of the load.
        PumpGuard guard(*this);
        complete = editor->SetTextBytes(cp1252, piece, [&](std::size_t done, std::size_t total) {
            // Set only while the callback runs, because that is when other messages may be handled
            // in the middle of the load.
            loadPumping = true;
            const bool goOn = between(done, total);
            loadPumping = false;
            return goOn;
        });
    } else {
        editor->SetTextBytes(cp1252);
    }
    // The guard is gone by now and may have released a waiting close. That close is only queued,
    // not carried out, so the window still exists for these lines.
    loadingText = false;
    SetChanged(wasChanged);
    return complete;
}

void f_DOC::onChange()
{
    if (loadingText)
        return;
    try {
        SetChanged(true);
        m_Screen::SternchenHinzu(fnum);
        // Each change starts the wait again, so the redraw comes when the text has rested for 500
        // ms: changes at 0, 200 and 400 ms lead to one tick at 900 ms.
        tmr_Update.stop();
        tmr_Update.setInterval(500);
        tmr_Update.start();
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Cmax_Change", __LINE__);
    }
}

void f_DOC::onKeyPress(CmaxCtl *control, int keyAscii, int, bool &cancel)
{
    try {
        mf::get().RDisp("Cmax_KeyPress");
        if (control->ReadOnly())
            return;
        // The editor's language names the settings section with the replacement rules. Plain text
        // has no language and thus no section, so nothing is replaced in it.
        const std::string section = control->Language();
        const bool comma =
            section.empty()
                ? false
                : m_Strings::Val(m_Registry::INIGetDefault(section, "ReplaceComma", "0")) != 0;
        const bool letterO =
            section.empty()
                ? false
                : m_Strings::Val(m_Registry::INIGetDefault(section, "ReplaceO", "0")) != 0;
        std::string replacement;
        if (keyAscii == ',' && comma)
            replacement = ".";
        else if ((keyAscii == 'O' || keyAscii == 'o') && letterO)
            replacement = "0";
        // An empty replacement means the key is none of ours and the editor inserts it as typed.
        if (replacement.empty())
            return;
        // Without this the editor would insert the typed character beside its replacement.
        cancel = true;
        platform::CmaxRange range = control->GetSel(true);
        control->SetSelText(replacement);
        range.StartColNo += static_cast<std::int32_t>(replacement.size());
        range.EndLineNo = range.StartLineNo;
        range.EndColNo = range.StartColNo;
        control->SetSel(range, true);
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Cmax_KeyPress", __LINE__);
    }
}

void f_DOC::BackPlot_Auto(const std::string &)
{
    try {
        if (!mf::ProgramOptions.RefreshAutoSingle)
            return;
        // The threshold itself is already too long: at 5000, a text of 4999 lines is redrawn and
        // one of 5000 only stops the timer until the next change.
        if (editor->LineCount() < mf::ProgramOptions.Threshold)
            GrafikMachen("f_DOC.BackPlot_Auto");
        else
            tmr_Update.stop();
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.BackPlot_Auto", __LINE__);
    }
}

// ---------------------------------------------------------------- activation and close

void f_DOC::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    mf::get().RDisp("Form_GotFocus");
    selectOwnTab();
}

void f_DOC::selectOwnTab()
{
    mf::get().DocumentTab_Select(property("Tag").toInt());
}

// Brings the shared displays of the main window in line with this document. AttachTo calls it from
// the message loop, and Deactivated takes the mouse capture back.
void f_DOC::Activated()
{
    try {
        Cmax_SelChange(editor);
        showPointerPos();
        mf::get().RDisp("Form_Activate");
        view.setMouseCapture(true);
        // A window whose tag is 0 leaves the selected tab and the headline as they are.
        if (property("Tag").toInt() == 0)
            return;
        selectOwnTab();
        m_App::HeadLine("Form_Activate");
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Form_Activate", __LINE__);
    }
}

void f_DOC::AttachTo(QMdiSubWindow &sub)
{
    // Queued: the activation lets the message loop run (caret line, X/Y/Z box), which
    // must not happen inside the document area's own show or activation of the window,
    // where deferred deletions would pull widgets from under it.
    connect(
        &sub, &QMdiSubWindow::windowStateChanged, this,
        [this, window = &sub](Qt::WindowStates oldState, Qt::WindowStates newState) {
            // The signal also comes when a window is maximised or restored. The active bit is then
            // the same in both states and neither branch runs.
            const bool was = oldState & Qt::WindowActive;
            const bool is = newState & Qt::WindowActive;
            // An activation that another one overtook while it waited would set the
            // status and the tab to a document that is no longer shown.
            const bool stillActive =
                window->mdiArea() && window->mdiArea()->activeSubWindow() == window;
            if (is && !was && stillActive)
                Activated();
            else if (was && !is)
                Deactivated();
        },
        Qt::QueuedConnection);
}

// The stop flag of the animation is shared by all documents, so a running animation is ended when
// its window loses its place.
void f_DOC::Deactivated()
{
    view.setMouseCapture(false);
    mf::get().Mnu_Distribute("animstop");
}

// May run twice for one close. The first pass asks, gives up slot and tab and sets closing; if the
// window is still busy, the event is refused and closePending noted. finishPendingClose later
// sends a second close, which takes the short way at the top and asks nothing again.
void f_DOC::closeEvent(QCloseEvent *event)
{
    if (closing) {
        // A close that waited for a read, or the second half of a close already decided.
        if (busy()) {
            closePending = true;
            event->ignore();
            return;
        }
        event->accept();
        return;
    }
    // The template document is known by its empty tag; it has no slot or tab to give up and no
    // changes to ask about.
    const bool isTemplate = tag.empty();
    if (!isTemplate) {
        // While the main window ends, its tabs are already gone: no question then.
        const bool ask = !mf::get().DocumentTabs_Gone();
        if (ask && changed) {
            const std::string question = fileFullName + "\r\n" + m_App::LangStr[8];
            const int answer = m_CCR_Common::MsgBoxW(
                question, m_CCR_Common::vbYesNoCancel | m_CCR_Common::vbCritical,
                m_App::LangStr[9]);
            // Cancel keeps the window. No is not tested: it goes on to the close and the changes
            // are dropped.
            bool refuse = answer == m_CCR_Common::vbCancel;
            if (answer == m_CCR_Common::vbYes && !m_Files::doSave(fnum))
                refuse = true; // a failed or cancelled save keeps the window and its changes
            if (refuse) {
                event->ignore();
                mf::DocCloseCancelled = true;
                mf::get().Init_UpdateUI("f_DOC QueryUnload 1");
                editor->setFocus();
                return;
            }
        }
        // A document still being opened has FNum 0 but holds its slot already.
        for (auto &slot : m_Files::Docs) {
            if (slot == this) {
                slot = nullptr;
                m_Files::DocCount = std::max(0, m_Files::DocCount - 1);
            }
        }
        // Set before the tab is removed, so whatever that call sets off already finds the window
        // closing.
        closing = true;
        // A later tick would start a new read for a window that has given up its slot.
        tmr_Update.stop();
        mf::get().DocumentTab_Remove(property("Tag").toInt());
    }
    closing = true;
    // Done before the busy test, so the displays are cleared at once even when the window itself
    // has to live on for a while.
    endClose();
    if (busy()) {
        // A read or a message pump below us still uses this window: the close ends when
        // that code has returned.
        closePending = true;
        event->ignore();
        return;
    }
    event->accept();
}

interpret::ProgressSink &f_DOC::Progress()
{
    // One object serves all documents, since it holds no state and only forwards to the main
    // window.
    static StatusBarProgress statusBar;
    return statusBar;
}

void f_DOC::RefreshCommands(const std::string &callerLabel)
{
    mf::get().RDisp(callerLabel);
}

void f_DOC::setLineColumnText(const QString &text)
{
    mf::get().SetLineColumnText(text.toStdString());
}

void f_DOC::endClose()
{
    mf::get().Init_UpdateUI("f_DOC QueryUnload 2");
    m_RTF::RTF_LabelPrint(0, 0, 0, true, "f_DOC.QueryUnload");
    setLineColumnText(QString());
}

// Counts the stretches in which messages are handled while code further up the stack still uses
// the window. They can nest, so a waiting close is looked at only when the outermost guard ends.
f_DOC::PumpGuard::PumpGuard(f_DOC &owner) : doc(owner)
{
    ++doc.pumpDepth;
}

f_DOC::PumpGuard::~PumpGuard()
{
    if (--doc.pumpDepth == 0)
        doc.finishPendingClose();
}

void f_DOC::ReadEnded()
{
    // The element list is new: what is shown of the caret line (geometry pane, pointer,
    // X/Y/Z box, status counts) is taken from it at once, not when the caret next moves.
    // A document in the background does so when it is activated.
    LastCaretLine = -1;
    if (!closing && !busy() && m_Files::ActiveDocument() == this)
        Cmax_SelChange(editor);
    // Comes last because it may release a close that waited for this read.
    finishPendingClose();
}

// Called wherever a reason to wait may have ended; it does nothing while another one remains.
void f_DOC::finishPendingClose()
{
    if (!closePending || busy())
        return;
    // Cleared first, so one waiting close is sent once. Should the window be busy again when it
    // arrives, closeEvent sets the flag anew.
    closePending = false;
    QPointer<QWidget> target = parentWidget() && qobject_cast<QMdiSubWindow *>(parentWidget())
                                   ? parentWidget()
                                   : static_cast<QWidget *>(this);
    // The zero timer fires only when control is back in the message loop, after the callers of
    // this method have let go of the window. The pointer turns null if the target is deleted
    // before that.
    QTimer::singleShot(0, target, [target] {
        if (target)
            target->close();
    });
}

// Closes without a question: closeEvent asks only when changed is set, so that has to be cleared
// before the close.
void f_DOC::Discard()
{
    changed = false;
    syncContract();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// ---------------------------------------------------------------- interpretation
// (the drawing of the backplot is in f_DOC_Backplot.cpp)

void f_DOC::GrafikMachen(const std::string &FromWhere)
{
    // The interpreter works on this very window, not on a copy, so the window must outlive the
    // call. That is why closeEvent waits while busy() is true.
    interpret::GrafikMachen(*this, FromWhere);
}

std::string f_DOC::Language() const
{
    return editor->Language();
}

std::string f_DOC::Text() const
{
    // The byte form, counterpart of SetTextBytes in LoadText; EditorCommands::Text asks the editor
    // for its other form.
    return editor->TextBytes();
}

interpret::TextSelection f_DOC::GetSel() const
{
    // Not normalised, so a caller must not count on the start lying before the end.
    const platform::CmaxRange r = editor->GetSel(false);
    return {r.StartLineNo, r.StartColNo, r.EndLineNo, r.EndColNo};
}

std::int32_t f_DOC::LineCount() const
{
    return editor->LineCount();
}

// Moves the lists out of the result, which the caller must not read afterwards. List, line map and
// layers are replaced together, because they belong to the same read.
void f_DOC::TakeReadResult(interpret::ReadResult &&result)
{
    ED = std::move(result.ED);
    ED_Count = result.ED_Count;
    LineMap = std::move(result.LineMap);
    LayerListe = std::move(result.LayerListe);
    layerCount = result.LayerCount;
    OldLayerListeRows = std::move(result.OldLayerListe);
    hasOldLayers = result.HasOldLayers;
    // The indices of the old list mean nothing in the new one.
    interpreted = true;
    lastSelected = 0;
    lastAnimated = 0;
    // Goes up with each result taken, so a number noted earlier shows whether the list has been
    // replaced since.
    ++readGeneration;
}

void f_DOC::SetAxisTexts(const std::string &x, const std::string &y, const std::string &z)
{
    view.setAxisTextX(x);
    view.setAxisTextY(y);
    view.setAxisTextZ(z);
}

void f_DOC::ShowReadProblems(const std::string &message)
{
    // An empty message opens no box, so a caller can pass its text on without testing it.
    if (!message.empty())
        m_CCR_Common::MsgBoxW(message, m_CCR_Common::vbExclamation);
}
