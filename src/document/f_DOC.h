#pragma once

#include "interpret/GrafikMachen.h"
#include "mainwindow/ActiveDocument.h"
#include "vktcontract/VektraClient.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QFrame;
class QMdiSubWindow;
class QTextEdit;

namespace platform {
class CmaxCtl;
}

/// One open NC program: the editor `Cmax` on the left, the view control `BP` on the right
/// above the geometry-info pane, two bars between them and the re-interpretation timer.
///
/// The window is the widget of an MDI sub-window and keeps the window contract of
/// m_Screen: its properties "FNum", "Tag", "Doc_FileFullName" and "Changed" always equal
/// the members of the same name. The view control is created by its ProgID when the
/// window is made and is called by member number; a window whose control could not be
/// created still edits its text (the calls then do nothing).
///
/// The template instance (FNum 0, made while no document is open) carries only the editor
/// settings: its load stops before the view is set up.
class f_DOC : public QWidget, public interpret::DocumentSeam, public mf::ActiveDocument
{
    Q_OBJECT
public:
    explicit f_DOC(QWidget *parent = nullptr);
    ~f_DOC() override;

    /// Makes the view control of each new window; tests put a recording fake here.
    static std::function<vektra::VektraClient()> controlFactory;

    // Public state shared with the readers, the main window and the file operations.
    std::vector<interpret::ElementData> ED{1};
    std::int32_t ED_Count = 0;
    std::vector<std::int32_t> LineMap{0};
    double MySplitX = 2;
    double MySplitY = 2;
    interpret::LayerList LayerListe{1};
    interpret::LayerList OldLayerListeRows{1};

    /// One flag for all documents: the geometry-info pane is hidden.
    static inline bool GeoInfoHidden = false;

    // mf::ActiveDocument: what the command dispatcher reaches.
    int FNum() const override { return fnum; }
    mf::DocEditor *Cmax() override { return editorCommands.get(); }
    mf::DocView *BP() override { return viewCommands.get(); }
    bool ShowFastFeed() const override { return showFastFeed; }
    void setShowFastFeed(bool value) override { showFastFeed = value; }
    int LayerCount() const override { return layerCount; }

    void SetFNum(std::int32_t slot);
    /// The running number as decimal text ("" for the template instance).
    std::string Tag() const { return tag; }
    void SetTag(const std::string &text);
    bool Changed() const { return changed; }
    void SetChanged(bool on);
    bool Ready() const { return ready; }
    void SetReady(bool on) { ready = on; }
    std::int32_t Doc_TimeLow() const { return timeLow; }
    void SetDoc_TimeLow(std::int32_t value) { timeLow = value; }
    std::int32_t Doc_TimeHigh() const { return timeHigh; }
    void SetDoc_TimeHigh(std::int32_t value) { timeHigh = value; }
    std::string Doc_FileFullName() const { return fileFullName; }
    void SetDoc_FileFullName(const std::string &path);
    bool IsClosing() const { return closing; }

    /// The editor control and the view control themselves.
    platform::CmaxCtl &Editor() const { return *editor; }
    vektra::VektraClient &View() { return view; }
    /// The view control's window (null when the control has none).
    QWidget *BPWindow() const { return viewWindow; }
    QTextEdit &GeoInfo() const { return *geoInfo; }
    QTimer &UpdateTimer() { return tmr_Update; }

    /// The set-up of a new window; the creator calls it once FNum, the document count and
    /// the slot are settled.
    void Form_Load();

    /// Interprets the text with the reader of the editor language and draws it.
    void GrafikMachen(const std::string &FromWhere) override;
    void Backplot_Draw(bool Init) override;
    void FastFeedOnOff() override;
    void NachZeichnen(std::int32_t slot);
    /// The caret moved: for now the main window's line and column text.
    void Cmax_SelChange(platform::CmaxCtl *control);

    /// Lays the panes out from the two ratios (window width / editor width, window height
    /// / view height) and sets Ready.
    void Init_ArangeWindow(float SplitX, float SplitY);
    /// Stores the ratios the bars now give and lays the window out with them.
    void SplitVerhaeltnis();
    /// The bars, for the layout's tests and for dragging.
    QFrame &SplitterV() const { return *barV; }
    QFrame &SplitterH() const { return *barH; }

    /// The key handling of the window; true when the key was swallowed.
    bool HandleShortcut(int key, Qt::KeyboardModifiers modifiers);
    /// The re-interpretation after a pause in typing.
    void BackPlot_Auto(const std::string &caller);

    QSize sizeHint() const override { return {800, 600}; }

    // interpret::DocumentSeam
    std::string Language() const override;
    std::string Text() const override;
    interpret::TextSelection GetSel() const override;
    std::int32_t LineCount() const override;
    const interpret::LayerList &OldLayerListe() const override { return OldLayerListeRows; }
    bool HasOldLayers() const override { return hasOldLayers; }
    const interpret::NCSettings &CurrentNCSettings() const override { return ncSettings; }
    void SetNCSettings(const interpret::NCSettings &settings) override { ncSettings = settings; }
    void TakeReadResult(interpret::ReadResult &&result) override;
    void SetAxisTexts(const std::string &x, const std::string &y, const std::string &z) override;
    bool BackplotDrawn() const override { return backplotDrawn; }
    void StopUpdateTimer() override { tmr_Update.stop(); }
    void ShowReadProblems(const std::string &message) override;
    bool Closing() const override { return closing; }
    void ReadEnded() override;

    /// A loaded text: it becomes the editor's text without counting as an edit.
    void LoadText(const std::string &cp1252);

    /// Follows the activation of the sub-window that holds this window.
    void AttachTo(QMdiSubWindow &sub);
    void Activated();
    void Deactivated();

    /// Closes the window without the save question (a failed open).
    void Discard();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void onChange();
    void onKeyPress(platform::CmaxCtl *control, int keyAscii, int shift, bool &cancel);
    void activated();
    void syncContract();
    void endClose();
    void selectOwnTab();
    std::uint32_t colourOf(const interpret::ElementData &element, bool &bad) const;
    bool visible(const interpret::ElementData &element) const;
    /// First slot from 1 on that holds an element, ED_Count + 1 when none does.
    std::int32_t firstElementSlot() const;

    platform::CmaxCtl *editor = nullptr;
    std::unique_ptr<mf::DocEditor> editorCommands;
    std::unique_ptr<mf::DocView> viewCommands;
    bool showFastFeed = false;
    std::int32_t layerCount = 0;
    vektra::VektraClient view;
    QWidget *viewWindow = nullptr;
    QTextEdit *geoInfo = nullptr;
    QFrame *barV = nullptr;
    QFrame *barH = nullptr;
    QTimer tmr_Update;

    std::int32_t fnum = 0;
    std::string tag;
    bool changed = false;
    bool ready = false;
    std::int32_t timeLow = 0;
    std::int32_t timeHigh = 0;
    std::string fileFullName;
    bool closing = false;
    bool closeWaitsForRead = false;
    bool backplotDrawn = false;
    bool hasOldLayers = false;
    interpret::NCSettings ncSettings;
    bool loadingText = false;
    bool arranging = false;
    bool splitting = false;
};
