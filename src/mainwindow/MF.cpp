#include "MF.h"

#include "f_Link.h"
#include "f_Splash.h"
#include "f_Splash_Help.h"
#include "m_IconHelper.h"

#include "core/Dialects.h"
#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_HTMLHelp.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "document/m_RTF.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

MF *theWindow = nullptr;

// The local files of a drop, in the order of its list.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

/// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+F4 and Ctrl+F6 inside the document area are ours: the
/// area's own window cycling and the sub-windows' close key never see them. The active
/// document's key handling decides what they do; with no document they do nothing. It
/// watches the whole application because the area's cycling does, and goes first.
class MdiKeyRouter : public QObject
{
public:
    explicit MdiKeyRouter(MF *window) : QObject(window), window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        if (type == QEvent::KeyPress && routeToDocument(watched, *key))
            return true;
        if (!(key->modifiers() & Qt::ControlModifier) ||
            (code != Qt::Key_Tab && code != Qt::Key_Backtab && code != Qt::Key_F4 &&
             code != Qt::Key_F6))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // While the window ends its controls go before this filter does.
        if (MF::instance() != window)
            return false;
        if (!widget || !window->mdi ||
            (widget != window->mdi && !window->mdi->isAncestorOf(widget)))
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept(); // delivered as a key press, not as a shortcut
            return true;
        }
        if (type == QEvent::KeyPress) {
            if (auto *document = qobject_cast<f_DOC *>(window->ActiveForm()))
                document->HandleShortcut(code, key->modifiers());
        }
        return true;
    }

private:
    // A key in a control of the main window outside the document area (the dialect
    // combo, the speed slider, a toolbar, the tabs) goes to the active document's key
    // handling as if the document had the focus: the keys work wherever the focus is.
    bool routeToDocument(QObject *watched, const QKeyEvent &key)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (MF::instance() != window || !widget || !window->mdi || widget->window() != window ||
            widget == window->mdi || window->mdi->isAncestorOf(widget))
            return false;
        auto *document = qobject_cast<f_DOC *>(window->ActiveForm());
        return document && document->HandleShortcut(key.key(), key.modifiers());
    }

    MF *window;
};

} // namespace

MF *MF::instance()
{
    return theWindow;
}

MF::MF()
{
    setObjectName(QStringLiteral("MF"));
    theWindow = this;
    buildFrame();
    qApp->installEventFilter(new MdiKeyRouter(this));
    connectControls();
    buildMenus();
    connectStyleCombo();
    registerDocumentTargets();
    registerTransferTargets();
    registerExportTargets();
    registerEditorToolsTargets();
    registerReportTargets();
    registerSettingsTargets();
    startFileWatch();
    tmr_Kick = new QTimer(this);
    tmr_Kick->setObjectName(QStringLiteral("Timer_Kick"));
    tmr_Kick->setInterval(10);
    tmr_Kick->setSingleShot(true);
    connect(tmr_Kick, &QTimer::timeout, this, &MF::Timer_Kick_Timer);
}

MF::~MF()
{
    // The document area outlives this part of the window while the children go: its
    // activation signals must not reach a half-destroyed main window.
    if (mdi)
        disconnect(mdi, nullptr, this, nullptr);
    if (theWindow == this) {
        theWindow = nullptr;
    }
    if (&mf::get() == this)
        mf::install(nullptr);
}

MF *MF::load()
{
    if (m_App::AppEnv.Unloading) {
        // A late load after the end began ends the program instead of starting it anew.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return nullptr;
    }
    if (theWindow)
        return theWindow;
    auto *window = new MF();
    mf::install(window);
    window->MDIForm_Load();
    return window;
}

QWidget *MF::ActiveForm() const
{
    QMdiSubWindow *current = mdi->currentSubWindow();
    return current ? current->widget() : nullptr;
}

void MF::MDIForm_Load()
{
    constexpr const char *where = "MF.MDIForm_Load";
    trap::Step(where, [] { f_Splash::unload(); });
    trap::Step(where, [] { m_App::InitDPI(); });
    trap::Step(where, [] { m_UI::Init_UISettings(); });
    trap::Step(where, [] { m_App::InitMenuResponseTime(); });
    // The frame is never smaller than 800 x 600 pixels.
    trap::Step(where, [this] { setMinimumSize(800, 600); });
    trap::Step(where, [this] { m_IconHelper::SetWindowIcons(*this, "AAA", true); });
    trap::Step(where, [this] { m_Screen::WindowPosition_Load(*this); });
    trap::Step(where, [this] { Init_Options(); });
    trap::Step(where, [this] { Init_Icons_All(true); });
    trap::Step(where, [this] { Init_Toolbars(); });
    trap::Step(where, [this] { Init_Menu(); });
    trap::Step(where, [this] { Init_Colors(); });
    trap::Step(where, [this] { LoadPopupMenuForm(); });
    trap::Step(where, [this] { BuildRTFColorTable(); });
    trap::Step(where, [this] { pic_Bottom->setFixedHeight(lbl_LineCol->height()); });
    trap::Step(where, [] { m_RTF::RTF_LabelPrint(0, 0, 0, true, "MF.MDIForm_Load"); });
    trap::Step(where, [this] { Init_TabStrip(true); });
    trap::Step(where, [this] { LoadGraphicsSettings(); });
    trap::Step(where, [this] {
        cbo_Style->clear();
        const auto addEntry = [this](const dialects::Dialect &dialect) {
            cbo_Style->addItem(QString::fromStdString(
                m_App::LangStr[static_cast<std::size_t>(dialect.comboText)]));
        };
        for (const dialects::Dialect &dialect : dialects::All)
            addEntry(dialect);
        addEntry(dialects::Plain);
    });
    trap::Step(where, [] { m_App::InitColorTable(); });
    trap::Step(where, [this] { ApplyEditorSettingsToTemplate(); });
    trap::Step(where, [this] { SprachenRegistrieren(); });
    trap::Step(where, [this] { Recent_MenueUpdate(); });
    trap::Step(where, [this] { Init_UpdateUI("MDIForm_Load"); });
    trap::Step(where, [this] {
        sld_Speed->setValue(m_Registry::INIGetLong("Animation", "Speed", 0));
        // Also when the stored speed is the slider's first value, which raises no change.
        mf::AnimationDelay = static_cast<float>(std::abs(10 - sld_Speed->value())) / 10.0f;
    });
    trap::Step(where, [] { f_Splash_Help::unload(); });
    trap::Step(where, [] { m_Files::LoadByCommand(m_App::AbsoluteArguments()); });
    trap::Step(where, [this] { show(); });
    trap::Step(where, [this] {
        if (m_Registry::INIGetDefault("GUI", "DoWhatsNew", "-1") == "-1")
            ShowWhatsNew();
    });
    trap::Step(where, [this] { StartCount_Increment(); });
    trap::Step(where, [] {
        m_Registry::HKCUPut(m_App::AppEnv.RegKey, "FullPath",
                            QCoreApplication::applicationFilePath().toStdString());
    });
    loadDone = true;
    // Hand-overs that came in while the program started are opened now.
    if (f_Link *link = f_Link::instance())
        link->StartupDone();
}

void MF::Init_Options()
{
    mf::Init_Options(mf::ProgramOptions);
}

void MF::SprachenRegistrieren()
{
    for (const dialects::Dialect &dialect : dialects::All)
        RegisterSprache(std::string(dialect.name));
}

void MF::Init_ChangeIcons()
{
    if (changeIconsBusy)
        return;
    changeIconsBusy = true;
    Init_Icons_All(false);
    Init_Toolbars();
    pic_Top_Resize();
    changeIconsBusy = false;
}

void MF::StartCount_Increment()
{
    try {
        const std::string stored = m_Registry::HKCUGet(m_App::AppEnv.RegKey, "StartCount", "");
        const double count = std::nearbyint(m_Strings::ValDot(stored)) + 1;
        // A count beyond 32 bits is not counted on, as the number cannot hold it.
        if (count > std::numeric_limits<std::int32_t>::max() ||
            count < std::numeric_limits<std::int32_t>::min())
            return;
        m_Registry::HKCUPut(m_App::AppEnv.RegKey, "StartCount",
                            std::to_string(static_cast<std::int32_t>(count)));
    } catch (const std::exception &) {
        // A start that cannot be counted is simply not counted.
    }
}

void MF::mnu_language_Click(int Index)
{
    const std::string stored = m_Registry::HKCUGet(m_App::AppEnv.RegKey, "StartupLanguage", "0");
    if (std::nearbyint(m_Strings::Val(stored)) == Index)
        return;
    m_Registry::HKCUPut(m_App::AppEnv.RegKey, "StartupLanguage", std::to_string(Index));
    const std::int32_t answer = m_CCR_Common::MsgBoxW(
        m_App::LangStr[722], m_CCR_Common::vbYesNo + m_CCR_Common::vbQuestion, m_App::LangStr[723]);
    if (answer == m_CCR_Common::vbYes)
        close();
}

void MF::RestoreAndRaise()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// The close: first every other window is asked to close, in the order they were made;
// a document whose close the user cancels stops the whole close.
void MF::closeEvent(QCloseEvent *event)
{
    if (m_App::AppEnv.Unloading) {
        event->accept();
        return;
    }
    closeRunning = true;
    if (!MDIForm_QueryUnload()) {
        closeRunning = false;
        event->ignore();
        return;
    }
    event->accept();
    MDIForm_Unload();
}

bool MF::MDIForm_QueryUnload()
{
    mf::DocCloseCancelled = false;
    QList<QPointer<QWidget>> windows;
    for (QMdiSubWindow *sub : mdi->subWindowList(QMdiArea::CreationOrder))
        windows << sub;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        // Popup menus, tooltips and the like are parts of other windows, not windows.
        if (widget == this || widget->objectName() == QLatin1String("f_Hidden") ||
            type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        windows << widget;
    }
    for (const QPointer<QWidget> &window : windows) {
        if (!window)
            continue;
        const bool closed = window->close();
        if (mf::DocCloseCancelled || !closed) {
            mf::DocCloseCancelled = false;
            return false;
        }
    }
    return true;
}

void MF::MDIForm_Unload()
{
    try {
        m_Screen::WindowPosition_Save(*this);
    } catch (const std::exception &error) {
        trap::Report(error, "MF.MDIForm_Unload", __LINE__);
    }
    m_HTMLHelp::HTMLHelp_CloseAll();
    hide();
    UnloadPopupMenuForm();
    f_Link::unload();
    m_App::UnloadAll();
}

void MF::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void MF::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFiles(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void MF::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    for (const QString &file : files) {
        m_Files::doOpen(file.toStdString());
        tb->update();
        QCoreApplication::processEvents();
    }
}

void MF::ucMDIKeys_KeyDown(int KeyCode, int Shift)
{
    constexpr int ctrlOnly = 2;
    if (Shift != ctrlOnly)
        return;
    if (KeyCode == 79)
        Mnu_Distribute("open");
    else if (KeyCode == 78)
        Mnu_Distribute("new");
}

// Ctrl+O and Ctrl+N reach the dispatcher from the empty frame only: once a document is
// open, its own keys decide.
void MF::updateKeyCatcher()
{
    const bool empty = mdi->subWindowList().isEmpty();
    keyOpen->setEnabled(empty);
    keyNew->setEnabled(empty);
}
