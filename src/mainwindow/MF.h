#pragma once

#include "Pager.h"
#include "core/MainWindowServices.h"
#include "m_UI_Menu.h"

#include "platform/RichTextBox.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QComboBox;
class QFileDialog;
class QMenu;
class QLabel;
class QMdiArea;
class QProgressBar;
class QShortcut;
class QSlider;
class QTabBar;
class QTextEdit;
class QTimer;
class QToolBar;

namespace mf {
class ActiveDocument;
}

/// The main window: the frame of the document windows (a QMdiArea), with the top bar (the
/// two toolbar pagers and the document tab strip), the status bar (caret line and column,
/// pointer coordinates, progress) and the program's orderly close. Its object name is "MF";
/// the core finds it by that name. One per program, reached through instance() (null while
/// it is not loaded); it is the installed mf::Services from its load to its end.
///
/// ActiveForm is the document window of the current sub-window, which stays known while a
/// dialog or another program has the focus.
class MF : public QMainWindow, public mf::Services
{
public:
    static MF *instance();

    /// Loads the main window and runs its start-up sequence (each step under the trap
    /// "MF.MDIForm_Load"; a failed step is reported and the next one runs). Once the program
    /// is unloading, it ends the program instead and returns null.
    static MF *load();

    ~MF() override;

    // Progress of a long operation in the status bar.
    void Progress_Init(std::int32_t total) override;
    void Progress_Show(std::int32_t value) override;
    void Progress_Reset() override;

    /// The command dispatcher: the key, lower-cased, names the action;
    /// an unknown key is shown with ": Keine Funktion?!".
    void Mnu_Distribute(const std::string &commandKey) override;
    /// Runs the command once, 10 ms from now; a later request replaces it.
    void Timer_Kick(const std::string &command) override;
    /// Recomputes every command's state from the active document; the label only names
    /// the caller.
    void RDisp(const std::string &callerLabel) override;
    bool SelectDialect(int index) override;
    /// Enables the document commands exactly while documents are open.
    void Init_UpdateUI(const std::string &callerLabel) override;
    /// True only while the state refresh selects the dialect combo's entry.
    bool StyleComboUpdating = false;
    /// How often the state refresh ran, and the label of its last caller.
    int refreshCount() const { return refreshRuns; }
    const std::string &refreshCaller() const { return lastRefreshCaller; }

    /// The main menu's item of that name ("mnu_new", "mnu_edit(3)"); null for none.
    QAction *menuItem(const std::string &name) const;
    /// The export menu's choice 0 to 5 (G-code, Heidenhain, ISEL, HPGL, DXF, table).
    void mnu_export_Click(int Index);

    /// The active document window's command members; null without a document.
    mf::ActiveDocument *activeDocument() const;
    /// The number of open documents (windows with a document number above 0).
    int DocCount() const;

    /// The document window of the current sub-window; null when no child is open.
    QWidget *ActiveForm() const;

    /// The file-open dialog: the chosen full path, "" on Cancel. With a
    /// button text, and unless InitDir already is DataFolder & "Samples/" (blanks and case
    /// ignored), the dialog has a push button of that caption that jumps to that folder.
    std::string OpenDialogPlus(QWidget *Owner, const std::string &Filter, std::int16_t FilterIndex,
                               const std::string &DialogTitle, const std::string &InitDir,
                               const std::string &FileName, const std::string &ButtonText);
    /// The dialog OpenDialogPlus shows, set up but not shown (the caller owns it); its
    /// extra button is the push button "cBrowser_Button100".
    static QFileDialog *MakeOpenDialog(QWidget *Owner, const std::string &Filter,
                                       std::int16_t FilterIndex, const std::string &DialogTitle,
                                       const std::string &InitDir, const std::string &FileName,
                                       std::string ButtonText);
    /// The dialog's full file name once it was confirmed; "" otherwise.
    static std::string OpenDialogResult(const QFileDialog &dialog);

    /// Registers the seven NC dialects as editor languages, in the order dina, dinb, dinc,
    /// heidenhain, iselncp, hpgl, dxf.
    void SprachenRegistrieren() override;
    /// Sets AutoScroll of both toolbar pagers.
    void Pagers_SetAutoScroll(bool on) override;
    void ShowBundlePicture(const std::string &key, QLabel &box) override;
    void SetDialogIcon(QWidget &window, const std::string &iconName,
                       const std::string &fallbackKey) override;
    /// Reloads the toolbar icons and rebuilds both toolbars; a call while one runs does
    /// nothing.
    void Init_ChangeIcons() override;
    /// Reads the user-interface settings anew (m_UI::Init_UISettings).
    void Init_UISettings() override;
    /// The settings dialog, modal over the main window.
    void ShowSettings() override;
    /// A picture of the icon bundle by name; null without the bundle or the picture.
    QImage BundlePicture(const std::string &name) override;
    /// Lays out the status bar: the line/column label at the left, the coordinate box in the
    /// rest, the progress bar over the whole bar. Errors are ignored.
    void pic_Bottom_ResizeFast() override;

    // What the document windows reach of the frame (MF_Seams.cpp).
    void DocumentTab_Add(int tag, const std::string &caption) override;
    void DocumentTab_Select(int tag) override;
    void DocumentTab_SetText(int tag, const std::string &caption) override;
    void DocumentTab_Remove(int tag) override;
    std::vector<int> DocumentTab_Tags() const override;
    bool DocumentTabs_Gone() const override;
    void SetLineColumnText(const std::string &text) override;
    mf::CoordinatePanes Coordinates() override;
    /// The popup menus are the main window's own or those of its hidden popup form.
    bool PopupMenu(const std::string &name, const QPoint &screenAt) override;
    bool MenuItemEnabled(const std::string &item) const override;
    std::vector<QPixmap> EditorImages() const override;
    QImage MenuImage(const std::string &key) const override;
    /// OpenDialogPlus over this window.
    std::optional<std::string> OpenDialog(const std::string &filter, int filterIndex,
                                          const std::string &title, const std::string &folder,
                                          const std::string &fileName,
                                          const std::string &buttonText) override;
    /// Lays out the top bar: the two pagers one above the other, the tab strip below, the
    /// bar as high as its contents.
    void pic_Top_Resize();

    /// The language menu's choice 0 to 4: stores it as "StartupLanguage" when it differs
    /// from the stored one and offers to close the program (UI texts 722, 723).
    void mnu_language_Click(int Index);

    /// Un-minimises the window, brings it to the front and asks for the focus.
    void RestoreAndRaise();
    /// True from the start of a close until it is cancelled or the program ends.
    bool closing() const { return closeRunning; }
    /// True once the start-up sequence has run to its end.
    bool loaded() const { return loadDone; }

    /// The last percentage Progress_Show computed; kept across progress runs.
    inline static std::int16_t ProgressPercent = 0;
    /// The progress factor 100 / total as text with "." ("" while idle): the bar's Tag.
    const QString &progressTag() const { return pgb_Tag; }

    // The controls other windows reach.
    QMdiArea *mdi = nullptr;
    QWidget *pic_Top = nullptr;
    /// The pagers that scroll the editor and the graphics toolbar.
    Pager *pgr_Text = nullptr;
    Pager *pgr_Graph = nullptr;
    QTabBar *tb = nullptr;
    QComboBox *cbo_Style = nullptr;
    QSlider *sld_Speed = nullptr;
    QWidget *pic_Bottom = nullptr;
    QLabel *lbl_LineCol = nullptr;
    platform::RichTextBox *rtf_XYZ = nullptr;
    QProgressBar *pgb_Progress = nullptr;
    QTimer *tmr_Progress = nullptr;
    /// The editor and graphics toolbars; each button is an action named by its command key.
    QToolBar *tbr_Text = nullptr;
    QToolBar *tbr_Graph = nullptr;
    /// The toolbar button of that key; null for none.
    QAction *toolbarButton(QToolBar *toolbar, const std::string &key) const;
    /// Enables or disables one button by its key; an empty key does nothing, a key the
    /// toolbar lacks throws.
    void Toolbar_EnableButton(QToolBar *toolbar, const std::string &key, bool enable);
    /// The toolbar images at the small icon size, by icon key & SmallIconSuffix.
    ImageList imgl_Toolbars;
    /// Greyed copies of imgl_Toolbars, same keys at the same positions: the images of
    /// disabled toolbar buttons.
    ImageList imgl_Toolbars_DIS;
    /// A tooltip from its parts ("26| (|58|+S|)": UI texts and literals, joined).
    static std::string ToolTipText(const char *parts);
    /// The toolbar image lists' icon keys in load order (every icon of both toolbars).
    static std::vector<std::string> ToolbarIconKeys();
    /// The editor margin's icons ("editor_bookmarktoggle_24"), and the large arrow buttons
    /// ("mod_arrow_prev", "mod_arrow_next" & LargeIconSuffix).
    ImageList imgl_Cmax;
    ImageList imgl_LargeButtons;
    /// The documents' window icons by dialect key ("a", "b", "c", "h", "i", "p", "d", "n").
    ImageList imgl_ChildIcon;
    /// The dialect combo's choice: the active document's editor language and window icon,
    /// then, unless the state refresh made the choice, the refresh and a re-interpretation
    /// when the language changed.
    void cbo_Style_Click();
    /// Sets the tab strip up: its font size from "Graphics"/"TabSize", its height, and the
    /// first time its colour; then lays out the top bar. The settings dialog calls it
    /// with false after saving.
    void Init_TabStrip(bool first) override;
    /// The tab font size of a "Graphics"/"TabSize" value: 1 to 5 give 8 to 16 points,
    /// anything else 12.
    static int TabFontSize(const std::string &tabSize);
    /// A press on the tab strip: the tab strictly under the pointer is selected and its
    /// document brought to the front; the right button then opens the document-tab menu.
    void tb_MouseDown(Qt::MouseButton button, const QPoint &position);
    /// The Edit and Graphics menus, also the editor's and the view's context menus.
    QMenu *H_mnu_edit = nullptr;
    QMenu *H_mnu_backplot = nullptr;
    /// The menus' icons at 24 pixels, by icon key & "_24".
    ImageList imgl_Menu;
    /// The file-change watch: every 5 s while the option is on.
    QTimer *tmr_FileCheck = nullptr;
    /// Looks at the files of all open documents: a vanished file is offered for closing its
    /// document, a changed one for reload.
    void DoFileCheck();
    /// The deferred-command timer: 10 ms, idle while no command waits.
    QTimer *tmr_Kick = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MF();
    void buildFrame();
    void buildMenus();
    void connectControls();
    void MDIForm_Load();
    bool MDIForm_QueryUnload();
    void MDIForm_Unload();
    void Init_Options();
    void Init_Colors();
    void StartCount_Increment();
    void tmr_Progress_Timer();
    void sld_Speed_Change(int value);
    void ucMDIKeys_KeyDown(int KeyCode, int Shift);
    void updateKeyCatcher();
    void Timer_Kick_Timer();
    void connectStyleCombo();
    void startFileWatch();
    /// The file operations of the documents as the commands' targets.
    void registerDocumentTargets();
    /// The serial transfer dialog as the target of "upload" and "download".
    void registerTransferTargets();
    /// The export menu's items as the commands' target.
    void registerExportTargets();
    /// The editor tools (white space, find, replace, go to line) as the commands' targets.
    void registerEditorToolsTargets();
    /// The analysis window, the about box and the what's-new viewer as the commands' targets.
    void registerReportTargets();
    /// The settings dialog as the target of "options".
    void registerSettingsTargets();
    void mnu_rec_Click(const std::string &path);
    int tabAt(int x) const;
    void tbr_Text_ButtonClick(const std::string &key);
    void tbr_Graph_ButtonClick(const std::string &key);
    void SearchNext_NCWord(int Kind);
    void CloseAllDocuments();
    /// 0 cascade, 1 tiled one above the other, 2 tiled side by side.
    void ArrangeDocuments(int arrangement);

    // Start-up and shutdown steps: icons, toolbars, menus, the popup form and the set-up
    // that the document and the view take from the settings (MF_Seams.cpp).
    void Init_Icons_All(bool all);
    void Init_Toolbars();
    void Init_Menu();
    void LoadPopupMenuForm();
    void UnloadPopupMenuForm();
    void BuildRTFColorTable();
    void LoadGraphicsSettings();
    void ApplyEditorSettingsToTemplate();
    void RegisterSprache(const std::string &dialect);
    void Recent_MenueUpdate();
    void ShowWhatsNew();

    QFileDialog *cBrowser = nullptr; // the open dialog while OpenDialogPlus runs
    QString pgb_Tag;
    QElapsedTimer pumpClock;
    QShortcut *keyOpen = nullptr;
    QShortcut *keyNew = nullptr;
    bool changeIconsBusy = false;
    bool closeRunning = false;
    bool loadDone = false;
    std::string kickTag;
    bool styleIndexJustChanged = false;
    std::map<std::string, bool> startFlags; // the toolbar's start states of "GUI"
    int refreshRuns = 0;
    std::string lastRefreshCaller;
};
