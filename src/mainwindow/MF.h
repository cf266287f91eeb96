#pragma once

#include "core/MainWindowServices.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QMdiArea;
class QProgressBar;
class QShortcut;
class QSlider;
class QTabBar;
class QTextEdit;
class QTimer;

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

    // Progress of a long operation (public members 8, 4 and 3).
    void Progress_Init(std::int32_t total) override;
    void Progress_Show(std::int32_t value) override;
    void Progress_Reset() override;

    /// The document window of the current sub-window; null when no child is open.
    QWidget *ActiveForm() const;

    /// Registers the seven NC dialects as editor languages, in the order dina, dinb, dinc,
    /// heidenhain, iselncp, hpgl, dxf.
    void SprachenRegistrieren();
    /// Reloads the toolbar icons and rebuilds both toolbars; a call while one runs does
    /// nothing.
    void Init_ChangeIcons();
    /// Lays out the status bar: the line/column label at the left, the coordinate box in the
    /// rest, the progress bar over the whole bar. Errors are ignored.
    void pic_Bottom_ResizeFast();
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
    QWidget *pgr_Text = nullptr;
    QWidget *pgr_Graph = nullptr;
    QTabBar *tb = nullptr;
    QComboBox *cbo_Style = nullptr;
    QSlider *sld_Speed = nullptr;
    QWidget *pic_Bottom = nullptr;
    QLabel *lbl_LineCol = nullptr;
    QTextEdit *rtf_XYZ = nullptr;
    QProgressBar *pgb_Progress = nullptr;
    QTimer *tmr_Progress = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MF();
    void buildFrame();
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

    // Start-up and shutdown steps whose parts arrive with later work on the program.
    void Init_Icons_All(bool all);
    void Init_Toolbars();
    void Init_Menu();
    void LoadPopupMenuForm();
    void UnloadPopupMenuForm();
    void BuildRTFColorTable();
    void Init_TabStrip(bool first);
    void LoadGraphicsSettings();
    void ApplyEditorSettingsToTemplate();
    void RegisterSprache(const std::string &dialect);
    void Recent_MenueUpdate();
    void ShowWhatsNew();

    QString pgb_Tag;
    QElapsedTimer pumpClock;
    QShortcut *keyOpen = nullptr;
    QShortcut *keyNew = nullptr;
    bool changeIconsBusy = false;
    bool closeRunning = false;
    bool loadDone = false;
};
