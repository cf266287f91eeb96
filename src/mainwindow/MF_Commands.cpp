// The command dispatcher: every menu item, toolbar button, popup entry and shortcut ends
// here as one command key; and the deferred-command timer.
#include "MF.h"

#include "CommandTargets.h"

#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_HTMLHelp.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_VBExtensions.h"
#include "document/m_Files_Open.h"
#include "document/m_VKT.h"
#include "platform/AsciiCase.h"

#include <QDateTime>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace mf {

// The one shared table of entry points. It is created on the first call, so registration does not
// depend on the order in which static objects are built, and the returned reference lets callers
// fill it in place.
CommandTargets &commandTargets()
{
    static CommandTargets targets;
    return targets;
}

} // namespace mf

namespace {

constexpr const char *where = "MF.Mnu_Distribute";
// The message in the download command spells out 20 itself, so both have to change together.
constexpr int maxDocuments = 20;
// The UI text that says a command's part of the program is not there.
constexpr std::size_t notAvailableText = 2990;

// Raises error 91 for an object that should exist but does not, in contrast to NoDocument, which
// ends a command without a message.
[[noreturn]] void noObject()
{
    throw m_VBExtensions::RuntimeError(91, "Object variable or With block variable not set");
}

// A document command given while no document is there (a key, a stale menu): it ends
// quietly, as the disabled command would have.
struct NoDocument
{
};

// The document number of a document window: its FNum property, else its own member; -1
// for a window that has none (the frame's other windows).
int documentNumber(QWidget *window)
{
    if (!window)
        return -1;
    // The property wins over the member. One that does not convert to a number yields 0, which
    // callers treat like -1 because they test for numbers above zero.
    const QVariant property = window->property("FNum");
    if (property.isValid())
        return property.toInt();
    if (auto *document = dynamic_cast<mf::ActiveDocument *>(window))
        return document->FNum();
    return -1;
}

// Shows the message itself when the entry point is missing, so callers only have to stop on false.
bool available(const std::string &key, bool registered)
{
    if (!registered)
        m_CCR_Common::MsgBoxW(key + ": " + m_App::LangStr[notAvailableText],
                              m_CCR_Common::vbOKOnly | m_CCR_Common::vbInformation);
    return registered;
}

// Runs a registered entry point, or says once that it is not there.
template <typename Target, typename... Args>
void callTarget(const std::string &key, const Target &target, Args &&...args)
{
    if (available(key, bool(target)))
        target(std::forward<Args>(args)...);
}

} // namespace

// Fills in the file commands and the backplot marker switch, leaving the other targets untouched.
// Until this has run, these commands find an empty target and show the not-available message.
void MF::registerDocumentTargets()
{
    mf::CommandTargets &targets = mf::commandTargets();
    targets.doNew = [] { m_Files::doNew(); };
    targets.doOpenDialog = [] { m_Files::doOpenDialog(); };
    targets.doSave = [](int fnum) { m_Files::doSave(fnum); };
    targets.doSaveAs = [](int fnum) { m_Files::doSaveAs(fnum); };
    targets.doSaveAll = [] { m_Files::doSaveAll(); };
    targets.mnuProperties_Click = [] { m_Files::mnuProperties_Click(); };
    targets.OpenFolder = [] { m_Files::OpenFolder(); };
    targets.CopyPathToClipboard = [] { m_Files::CopyPathToClipboard(); };
    targets.ToggleMarkEndsBackplot = [] { m_VKT::ToggleMarkEndsBackplot(); };
}

// Null covers three cases: no active form, a form that is not a document, and a document already
// closing. Callers have to test for it.
mf::ActiveDocument *MF::activeDocument() const
{
    auto *document = dynamic_cast<mf::ActiveDocument *>(ActiveForm());
    return document && !document->Closing() ? document : nullptr;
}

// Counts afresh from the sub-window list on each call, so there is no counter to keep in step.
// Windows numbered 0 or -1 are not documents and are left out.
int MF::DocCount() const
{
    int count = 0;
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        // A window that is closing has given its slot back already.
        auto *document = dynamic_cast<mf::ActiveDocument *>(sub->widget());
        if (documentNumber(sub->widget()) > 0 && !(document && document->Closing()))
            ++count;
    }
    return count;
}

// Looks the key up in lower case and runs the matching entry. The actions capture locals of this
// call by reference, which holds only because the chosen one runs before the method returns; none
// of them may be stored for later.
void MF::Mnu_Distribute(const std::string &commandKey)
{
    using namespace mf::editorcmd;
    const std::string key = platform::ascii::toLower(commandKey);
    const std::string label = std::string(where) + "|" + commandKey;
    mf::CommandTargets &targets = mf::commandTargets();

    // These three helpers fetch the object anew on each use, since an earlier step may have
    // changed or closed the active document. No document throws NoDocument, which the catch at the
    // end of this method absorbs.
    auto document = [this]() -> mf::ActiveDocument & {
        mf::ActiveDocument *active = activeDocument();
        if (!active)
            throw NoDocument{};
        return *active;
    };
    auto editor = [&]() -> mf::DocEditor & {
        mf::DocEditor *cmax = document().Cmax();
        // A document that exists without an editor is an error, not a quiet end; the view helper
        // below makes the same distinction.
        if (!cmax)
            noObject();
        return *cmax;
    };
    auto view = [&]() -> mf::DocView & {
        mf::DocView *bp = document().BP();
        if (!bp)
            noObject();
        return *bp;
    };
    // The refresh is a step of its own, separate from the action before it. Its label carries the
    // key as the caller wrote it, not the lower-case form.
    auto refresh = [&] { trap::Step(where, [&] { RDisp(label); }); };
    auto editorCommand = [&](int command) {
        trap::Step(where, [&] { editor().ExecuteCmd(command); });
        refresh();
    };
    // An editor action that runs only while the editor says it can.
    auto whenEditorCan = [&](bool (mf::DocEditor::*can)() const, void (mf::DocEditor::*act)()) {
        // Set only after the action has returned, so neither a refused action nor one that throws
        // leads to a refresh.
        bool done = false;
        trap::Step(where, [&] {
            mf::DocEditor &cmax = editor();
            if ((cmax.*can)()) {
                (cmax.*act)();
                done = true;
            }
        });
        if (done)
            refresh();
    };
    auto setMode = [&](std::int32_t mode) {
        trap::Step(where, [&] { view().setMode(mode); });
        refresh();
    };
    auto setView = [&](std::int32_t viewpoint) {
        trap::Step(where, [&] { view().SetView(viewpoint); });
        refresh();
    };
    // Goes through callTarget, so an unregistered dialog brings up the message; the refresh, if
    // asked for, follows in that case too.
    auto dialog = [&](const std::function<void()> &target, bool thenRefresh) {
        trap::Step(where, [&] { callTarget(commandKey, target); });
        if (thenRefresh)
            refresh();
    };

    using Action = std::function<void()>;
    // Keys must be written in lower case here, because the lookup uses the lowered key. Should a
    // key appear twice, the map keeps the first entry and silently drops the second.
    const std::map<std::string, Action> catalogue = {
        // Documents and files.
        {"new",
         [&] {
             trap::Step(where, [&] { callTarget(commandKey, targets.doNew); });
             refresh();
         }},
        {"open",
         [&] {
             trap::Step(where, [&] { callTarget(commandKey, targets.doOpenDialog); });
             refresh();
             trap::Step(where, [] { m_App::HeadLine(std::string(where) + "_1"); });
         }},
        {"close",
         [&] {
             trap::Step(where, [&] {
                 // Works on the sub-window and not on the document, so it also closes a frame
                 // window that has no document number.
                 QMdiSubWindow *current = mdi->currentSubWindow();
                 if (!current)
                     throw NoDocument{};
                 current->close();
             });
         }},
        {"closeall", [&] { CloseAllDocuments(); }},
        {"save",
         [&] {
             // With no tabs there is nothing to save, and the command ends before the refresh.
             if (tb->count() < 1)
                 return;
             // The document number is an argument and so is worked out before callTarget starts:
             // with no document the command ends quietly, even if the target is not registered.
             trap::Step(where, [&] { callTarget(commandKey, targets.doSave, document().FNum()); });
             refresh();
         }},
        {"saveas",
         [&] {
             trap::Step(where,
                        [&] { callTarget(commandKey, targets.doSaveAs, document().FNum()); });
             refresh();
         }},
        {"saveall", [&] { trap::Step(where, [&] { callTarget(commandKey, targets.doSaveAll); }); }},
        {"prop",
         [&] { trap::Step(where, [&] { callTarget(commandKey, targets.mnuProperties_Click); }); }},
        {"print", [&] { trap::Step(where, [&] { editor().PrintContents(); }); }},
        {"openfolder",
         [&] { trap::Step(where, [&] { callTarget(commandKey, targets.OpenFolder); }); }},
        {"copypath",
         [&] { trap::Step(where, [&] { callTarget(commandKey, targets.CopyPathToClipboard); }); }},

        // The active document's editor.
        {"undo", [&] { whenEditorCan(&mf::DocEditor::CanUndo, &mf::DocEditor::Undo); }},
        {"redo", [&] { whenEditorCan(&mf::DocEditor::CanRedo, &mf::DocEditor::Redo); }},
        {"cut", [&] { whenEditorCan(&mf::DocEditor::CanCut, &mf::DocEditor::Cut); }},
        {"copy", [&] { whenEditorCan(&mf::DocEditor::CanCopy, &mf::DocEditor::Copy); }},
        {"paste", [&] { whenEditorCan(&mf::DocEditor::CanPaste, &mf::DocEditor::Paste); }},
        {"delete",
         [&] {
             // Replacing the selection with empty text deletes it; unlike cut, this does not first
             // ask the editor whether it can.
             trap::Step(where, [&] { editor().SetSelText(""); });
             refresh();
         }},
        {"selectall", [&] { editorCommand(SelectAll); }},
        {"selectline", [&] { editorCommand(SelectLine); }},
        {"timedate",
         [&] {
             // The clock is read once, so date and time belong to the same moment even around
             // midnight. The system locale shapes both parts; only the slash between them is
             // fixed.
             const QDateTime now = QDateTime::currentDateTime();
             const QLocale locale = QLocale::system();
             const std::string text =
                 (locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("/") +
                  locale.toString(now.time(), QLocale::LongFormat))
                     .toStdString();
             trap::Step(where, [&] { editor().SetSelText(text); });
             // The caret goes where the insertion left the selection: after the text.
             trap::Step(where, [&] {
                 mf::DocEditor &cmax = editor();
                 const mf::EditorRange range = cmax.GetSel(false);
                 cmax.SetCaretPos(range.startLine, range.startColumn);
             });
             refresh();
         }},
        {"findnext", [&] { editorCommand(FindNext); }},
        {"findprev", [&] { editorCommand(FindPrev); }},
        {"bookmark", [&] { editorCommand(BookmarkToggle); }},
        {"bookmarknext", [&] { editorCommand(BookmarkNext); }},
        {"bookmarkprev", [&] { editorCommand(BookmarkPrev); }},
        {"bookmarkkill", [&] { editorCommand(BookmarkClearAll); }},
        {"editor_kleinzugross",
         [&] { trap::Step(where, [&] { editor().ExecuteCmd(UpperCase); }); }},
        {"editor_grosszuklein",
         [&] { trap::Step(where, [&] { editor().ExecuteCmd(LowerCase); }); }},
        {"editorwhite", [&] { dialog(targets.ToggleWhiteSpace, true); }},
        {"searcht", [&] { trap::Step(where, [&] { SearchNext_NCWord(0); }); }},
        {"searchf", [&] { trap::Step(where, [&] { SearchNext_NCWord(1); }); }},
        {"searchs", [&] { trap::Step(where, [&] { SearchNext_NCWord(2); }); }},
        {"searchz", [&] { trap::Step(where, [&] { SearchNext_NCWord(3); }); }},

        // The editor dialogs.
        {"find", [&] { dialog(targets.EditorFind, true); }},
        {"replace", [&] { dialog(targets.EditorSearchReplace, true); }},
        {"goto", [&] { dialog(targets.EditorGotoLine, false); }},
        {"renumber", [&] { dialog(targets.EditorRenumber, true); }},
        {"newnumber", [&] { dialog(targets.EditorRenumber, true); }},
        {"ncscale", [&] { dialog(targets.EditorScale, true); }},
        {"formatwhitespace", [&] { dialog(targets.EditorRemoveSpaces, true); }},

        // The view, layers, animation and the info pane.
        {"select", [&] { setMode(0); }},
        {"zoomplusminus", [&] { setMode(3); }},
        {"zoompan", [&] { setMode(1); }},
        {"zoomorbit", [&] { setMode(2); }},
        {"zoomalles",
         [&] {
             trap::Step(where, [&] { view().SetZoom(1); });
             refresh();
         }},
        {"perspektive", [&] { setView(0); }},
        {"vonoben", [&] { setView(5); }},
        {"vonvorne", [&] { setView(1); }},
        {"vonhinten", [&] { setView(2); }},
        {"vonlinks", [&] { setView(3); }},
        {"vonrechts", [&] { setView(4); }},
        {"vonunten", [&] { setView(6); }},
        {"wksonoff",
         [&] {
             trap::Step(where, [&] { view().setShowAxis(!view().ShowAxis()); });
             refresh();
             trap::Step(where, [&] { view().Refresh(); });
         }},
        {"boundingboxonoff",
         [&] {
             trap::Step(where, [&] { view().setShowBounds(!view().ShowBounds()); });
             // Reads back the flag set in the step before, so the interactive setting follows the
             // new state; swapping the two steps would copy the old one.
             trap::Step(where, [&] { view().setShowBoundsInteractive(view().ShowBounds()); });
             trap::Step(where, [&] {
                 // The box in the colour opposite to the background.
                 const auto back = std::int64_t(std::int32_t(view().BackColor()));
                 view().setBoundsColor(std::uint32_t(0xFFFFFF - (back < 0 ? -back : back)));
             });
             trap::Step(where, [&] { view().Refresh(); });
             refresh();
         }},
        {"fastfeedonoff",
         [&] {
             trap::Step(where, [&] { document().setShowFastFeed(!document().ShowFastFeed()); });
             refresh();
             trap::Step(where, [&] { document().FastFeedOnOff(); });
         }},
        {"backplot_points", [&] { dialog(targets.ToggleMarkEndsBackplot, false); }},
        {"aktualisieren",
         [&] {
             // Without documents the redraw is skipped but the refresh still runs; calling
             // document() directly would end the command before it.
             if (DocCount() > 0)
                 trap::Step(where, [&] { document().GrafikMachen(where); });
             refresh();
         }},
        {"animgo",
         [&] {
             mf::ActiveDocument *active = activeDocument();
             if (!active)
                 return;
             // animstop leaves this shared flag true, so it has to be cleared before each new run
             // starts.
             mf::AnimationStop = false;
             trap::Step(where, [&] { active->Animation(); });
         }},
        {"animstop", [] { mf::AnimationStop = true; }},
        {"layer", [&] { trap::Step(where, [&] { document().ShowLayerDialog(); }); }},
        {"geoinfo_copy", [&] { trap::Step(where, [&] { document().GeoInfo_Copy(); }); }},
        {"geoinfo_hide", [&] { trap::Step(where, [&] { document().GeoInfo_Hide(true); }); }},
        {"geoinfo_show", [&] { trap::Step(where, [&] { document().GeoInfo_Hide(false); }); }},

        // Windows, other dialogs, serial transfer and help.
        {"analysis", [&] { dialog(targets.Analysis, false); }},
        {"options", [&] { dialog(targets.Settings, false); }},
        {"download",
         [&] {
             // The limit is tested before the transfer begins: 19 open documents still pass, 20
             // bring up the message.
             if (DocCount() >= maxDocuments) {
                 trap::Step(where, [] {
                     m_CCR_Common::MsgBoxW(m_App::LangStr[99] + " 20 " + m_App::LangStr[100],
                                           m_CCR_Common::vbInformation, m_App::LangStr[101]);
                 });
                 return;
             }
             trap::Step(where, [&] {
                 if (!available(commandKey, bool(targets.SerialTransfer)))
                     return;
                 // The direction is a shared variable, not an argument, so it must be set before
                 // the call; 0 goes with a null text here, 1 with the editor's text in the upload
                 // command.
                 mf::TransferDirection = 0;
                 targets.SerialTransfer(nullptr);
             });
         }},
        {"upload",
         [&] {
             // Ends quietly before the availability check, so without a document no message
             // appears.
             if (DocCount() == 0)
                 return;
             trap::Step(where, [&] {
                 if (!available(commandKey, bool(targets.SerialTransfer)))
                     return;
                 mf::TransferDirection = 1;
                 // The target receives a pointer to this local copy, which is gone once the step
                 // ends; it must not keep the pointer beyond its own call.
                 const std::string text = editor().Text();
                 targets.SerialTransfer(&text);
             });
         }},
        {"tilehorizontal", [&] { trap::Step(where, [&] { ArrangeDocuments(1); }); }},
        {"tilevertical", [&] { trap::Step(where, [&] { ArrangeDocuments(2); }); }},
        {"cascade", [&] { trap::Step(where, [&] { ArrangeDocuments(0); }); }},
        {"windowswitchnext", [&] { trap::Step(where, [] { m_Screen::WindowSwitch(false); }); }},
        {"windowswitchprev", [&] { trap::Step(where, [] { m_Screen::WindowSwitch(true); }); }},
        {"help", [&] { trap::Step(where, [] { m_HTMLHelp::HTMLHelp_Show(); }); }},
        {"tips", [&] { dialog(targets.WhatsNew, false); }},
        {"about", [&] { dialog(targets.About, false); }},
    };

    const auto entry = catalogue.find(key);
    if (entry == catalogue.end()) {
        // An unknown key is reported in the caller's own spelling, which makes a mistyped menu
        // entry easy to find.
        m_CCR_Common::MsgBoxW(commandKey + ": Keine Funktion?!", m_CCR_Common::vbOKOnly);
        return;
    }
    try {
        // Only NoDocument is caught here. An exception from code that an entry runs outside
        // trap::Step passes on to the caller.
        entry->second();
    } catch (const NoDocument &) {
    }
}

// Kinds 0 to 2 pick the word for tool change, feed or spindle, looked up under the editor's
// language: kind 1 asks for NCFeed with F as the default. Any other kind keeps the fixed text Z-.
void MF::SearchNext_NCWord(int Kind)
{
    mf::ActiveDocument *active = activeDocument();
    mf::DocEditor *cmax = active ? active->Cmax() : nullptr;
    // A missing document raises error 91 here as well, so the search commands do not end as
    // quietly as those that go through document().
    if (!cmax)
        noObject();
    std::string word = "Z-";
    static const char *const keys[] = {"NCToolChange", "NCFeed", "NCSpindle"};
    static const char *const defaults[] = {"T", "F", "S"};
    if (Kind >= 0 && Kind < 3)
        word = m_Registry::INIGetDefault(cmax->Language(), keys[Kind], defaults[Kind]);
    cmax->SetFindText(word);
    // The search options are set before FindNext so that the word is matched literally and in its
    // own case. They are not put back afterwards, and neither is the search text.
    cmax->ExecuteCmd(mf::editorcmd::MatchCaseOn);
    cmax->ExecuteCmd(mf::editorcmd::RegExpOff);
    cmax->ExecuteCmd(mf::editorcmd::FindNext);
}

void MF::CloseAllDocuments()
{
    // A refused close (Cancel in the save question) keeps that document; the others go on.
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        try {
            // Frame windows without a document number stay open.
            if (documentNumber(sub->widget()) > 0)
                sub->close();
        } catch (...) {
            // Errors inside this loop are not reported: the next window is closed.
        }
    }
}

// 0 cascades, 1 stacks the windows in rows, and any other value sets them side by side in columns.
void MF::ArrangeDocuments(int arrangement)
{
    if (arrangement == 0) {
        mdi->cascadeSubWindows();
        return;
    }
    // Gathered first because the share of each window depends on the final count; hidden and
    // minimized windows would otherwise leave empty strips.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    const QRect area = mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = windows[i];
        // A maximized window has to return to its normal state first, or it would not take up the
        // tile given to it.
        if (sub->isMaximized())
            sub->showNormal();
        // Horizontal tiling stacks the windows one above the other, vertical side by side.
        if (arrangement == 1) {
            // Each edge is computed from the full height, so rounding leaves no gap at the end:
            // height 100 with three windows gives edges 0, 33, 66 and 100, and the last window
            // gets the extra pixel. Multiplying before dividing is what keeps this exact.
            const int top = area.height() * i / n;
            const int bottom = area.height() * (i + 1) / n;
            sub->setGeometry(0, top, area.width(), bottom - top);
        } else {
            // The same edge calculation across the width, so neighbouring columns share an edge
            // without gap or overlap.
            const int left = area.width() * i / n;
            const int right = area.width() * (i + 1) / n;
            sub->setGeometry(left, 0, right - left, area.height());
        }
    }
}

// Holds a single pending command: a second request before the timer fires replaces the first and
// starts the wait again.
void MF::Timer_Kick(const std::string &command)
{
    tmr_Kick->stop();
    kickTag = command;
    tmr_Kick->start();
}

void MF::Timer_Kick_Timer()
{
    // Stopped before the command runs, so a request the command makes itself is kept.
    tmr_Kick->stop();
    // Only this one command is known here; any other text lets the timer run out without effect.
    // The tag is not cleared, but it has no effect until the timer is started again.
    if (kickTag == "Recent_MenueUpdate")
        Recent_MenueUpdate();
}
