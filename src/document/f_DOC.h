#pragma once

#include "document/ActiveDocument.h"
#include "interpret/GrafikMachen.h"
#include "platform/RichTextBox.h"
#include "vktcontract/VektraClient.h"
#include "vktcontract/VektraEvents.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QMdiSubWindow;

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

    /// One flag for all documents: the geometry-info pane is hidden (the main window's).
    static inline bool &GeoInfoHidden = mf::GeoInfoHidden;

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
    platform::RichTextBox &GeoInfo() const { return *geoInfo; }
    QTimer &UpdateTimer() { return tmr_Update; }

    /// The set-up of a new window; the creator calls it once FNum, the document count and
    /// the slot are settled.
    void Form_Load();

    /// Interprets the text with the reader of the editor language and draws it.
    void GrafikMachen(const std::string &FromWhere) override;
    void Backplot_Draw(bool Init) override;
    void FastFeedOnOff() override;
    /// Sets the visible flag of row LayerNummer, first of the rows the next interpretation
    /// takes its flags from, then of the current rows. No redraw.
    void SetLayerListe(std::int16_t LayerNummer, std::int16_t Status);
    /// The layer dialog of this document, modal over the main window.
    void ShowLayerDialog() override;
    void NachZeichnen(std::int32_t slot);

    // The link between editor and view (f_DOC_Link.cpp).
    /// The caret moved: the caret line's element is highlighted in the view, and the main
    /// window's status text shows line, column and size. A call while one runs is dropped.
    void Cmax_SelChange(platform::CmaxCtl *control);
    /// Copies the pane's selection, or its whole text when nothing is selected.
    void GeoInfo_Copy() override;
    /// Hides or shows the geometry pane of every document from its next layout on; this
    /// one is laid out at once.
    void GeoInfo_Hide(bool DoHide) override;

    // The animation (f_DOC_Animation.cpp).
    /// Paints the backplot in the before colour and gives the elements their colours back
    /// one after another; returns when it has ended or was stopped.
    void Animation() override;

    /// The last view-pointer position of this document.
    struct PointerPosition
    {
        bool Valid = false;
        double X = 0, Y = 0, Z = 0;
    };
    const PointerPosition &PointerPos() const { return pointerPos; }
    /// Index in ED of the element carrying the selection's highlight copy, 0 for none.
    std::int32_t LastSelected() const { return lastSelected; }
    /// Index in ED of the element the animation highlighted last.
    std::int32_t LastAnimated() const { return lastAnimated; }
    /// True when an element of 1-based line ID exists.
    bool IDExists(std::int32_t ID) const;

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
    /// The main window's status bar.
    interpret::ProgressSink &Progress() override;
    void RefreshCommands(const std::string &callerLabel) override;

    /// A loaded text: it becomes the editor's text without counting as an edit. With
    /// `between`, the text goes in in pieces and between(done, total) runs after each (a
    /// progress display); the caret is not followed meanwhile. False when between stopped
    /// the load.
    bool LoadText(const std::string &cp1252,
                  const std::function<bool(std::size_t done, std::size_t total)> &between = {});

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
    /// The main window's line and column label.
    static void setLineColumnText(const QString &text);
    void selectOwnTab();
    std::uint32_t colourOf(const interpret::ElementData &element, bool &bad) const;
    bool visible(const interpret::ElementData &element) const;
    /// First slot from 1 on that holds an element, ED_Count + 1 when none does.
    std::int32_t firstElementSlot() const;

    /// Keeps the window alive across the message pumps of the code that holds it: a close
    /// that arrives meanwhile is decided at once but carried out when the outermost holder
    /// returns.
    class PumpGuard
    {
    public:
        explicit PumpGuard(f_DOC &doc);
        ~PumpGuard();
        PumpGuard(const PumpGuard &) = delete;
        PumpGuard &operator=(const PumpGuard &) = delete;

    private:
        f_DOC &doc;
    };
    bool busy() const { return Reading() || pumpDepth > 0; }
    /// Closes the window for real once nothing holds it any more.
    void finishPendingClose();

    /// The four view events the window handles.
    class ViewEvents final : public vektra::VektraEvents
    {
    public:
        explicit ViewEvents(f_DOC &owner) : doc(owner) {}
        void OnSelect(std::int32_t id) override { doc.BP_OnSelect(id); }
        void MouseDown(std::int16_t Button, std::int16_t Shift, std::int32_t x,
                       std::int32_t y) override
        {
            doc.BP_MouseDown(Button, Shift, x, y);
        }
        void MouseUp(std::int16_t Button, std::int16_t Shift, std::int32_t x,
                     std::int32_t y) override
        {
            doc.BP_MouseUp(Button, Shift, x, y);
        }
        void KeyUp(std::int16_t &KeyCode, std::int16_t Shift) override
        {
            doc.BP_KeyUp(KeyCode, Shift);
        }

    private:
        f_DOC &doc;
    };

    // Link and animation helpers.
    /// 0 when line ID carries no element or lies outside the map.
    std::int32_t elementOfLine(std::int32_t ID) const;
    bool validSlot(std::int32_t index) const;
    /// One pass of the caret handling, under the caller's re-entry guard.
    void selChangeOnce(platform::CmaxCtl *control);
    void SelectSingle(std::int32_t ID, bool MoveCaret, const std::string &Caller);
    void SetBackplotPointer(std::int32_t Index);
    /// The copy of element `index` on layer 0 with id 0; a full circle gets none.
    void addHighlightCopy(std::int32_t index, float width);
    void GeoInfo_Show(std::int32_t Index);
    void PointerSetzen(std::int32_t i);
    void Animation_SelectSingle(std::int32_t ID, bool Synchron, const std::string &Caller);
    void BP_OnSelect(std::int32_t id);
    void BP_MouseDown(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y);
    void BP_MouseUp(std::int16_t Button, std::int16_t Shift, std::int32_t x, std::int32_t y);
    void BP_KeyUp(std::int16_t &KeyCode, std::int16_t Shift);
    void rtf_GeoInfo_MouseUp(int button, int shift, QPoint at);
    /// Activation shows the document's pointer position again.
    void showPointerPos();

    platform::CmaxCtl *editor = nullptr;
    std::unique_ptr<mf::DocEditor> editorCommands;
    std::unique_ptr<mf::DocView> viewCommands;
    bool showFastFeed = false;
    std::int32_t layerCount = 0;
    vektra::VektraClient view;
    QWidget *viewWindow = nullptr;
    platform::RichTextBox *geoInfo = nullptr;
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
    /// A decided close waits for a read or a pump holder to end.
    bool closePending = false;
    int pumpDepth = 0;
    bool backplotDrawn = false;
    bool hasOldLayers = false;
    interpret::NCSettings ncSettings;
    bool loadingText = false;
    /// The message loop runs between the pieces of a load.
    bool loadPumping = false;
    bool arranging = false;
    bool splitting = false;

    // Link state: CaretFromView only while the link moves the caret itself; LastSelected
    // and LastAnimated index the current element list and are forgotten with it.
    std::unique_ptr<ViewEvents> viewEvents;
    bool interpreted = false;
    bool CaretFromView = false;
    bool InSelChange = false;
    /// A caret change arrived while one was being handled: handle the caret once more.
    bool selChangeAgain = false;
    std::int32_t LastCaretLine = 0;
    std::int32_t lastSelected = 0;
    std::int32_t lastAnimated = 0;
    struct
    {
        int X = 0, Y = 0;
    } MouseDownPos;
    PointerPosition pointerPos;
    bool AnimationSynchron = false;
    /// Counts the element lists taken; an animation ends when its list is replaced.
    std::uint64_t readGeneration = 0;
};
