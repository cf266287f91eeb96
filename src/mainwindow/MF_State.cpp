// The state of every command for the active document, and the coarse enabling of the
// document commands while documents are open.
#include "MF.h"

#include "f_Hidden.h"

#include "core/Dialects.h"
#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_CCR_Common.h"
#include "core/m_VBExtensions.h"
#include "document/ActiveDocument.h"
#include "document/m_RTF.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Sets which menu items, toolbar buttons and controls are enabled or ticked. Init_UpdateUI is the
// coarse switch, turning the document commands on or off by whether a document is open; RDisp
// refines them from the active document's view, editor text, dialect and file. Both write some of
// the same items, such as undo and print, so the one that runs last decides, and RDisp has to
// follow for the finer state to hold. The work is cut into small trapped steps, so an error in one
// step abandons only the rest of that step.
bool IsReadOnlyFile(const std::string &path)
{
    // A document without a file on disk, such as one not yet saved, counts as writable.
    if (path.empty() || !m_CCR_Common::FileExistsW(path))
        return false;
    // Bit 0 is the read-only attribute: 33 (binary 100001) has it set, 32 does not.
    return (m_CCR_Common::GetFileAttributesLong(path) & 1) != 0;
}

} // namespace

void MF::RDisp(const std::string &callerLabel)
{
    // Counted and labelled before the return for a missing document, so runs without one are
    // recorded too.
    ++refreshRuns;
    lastRefreshCaller = callerLabel;
    constexpr const char *where = "MF.RDisp";
    // A missing name throws instead of giving null, so a misspelt item shows up as an error naming
    // it. The lambda must therefore be called inside a trapped step.
    auto item = [this](const std::string &name) -> QAction & {
        QAction *action = menuItem(name);
        if (!action)
            throw std::runtime_error("No menu item " + name);
        return *action;
    };
    auto enable = [&](const std::string &name, bool on) { item(name).setEnabled(on); };
    auto button = [this](QToolBar *toolbar, const std::string &key) -> QAction & {
        QAction *action = toolbarButton(toolbar, key);
        if (!action)
            throw std::runtime_error("Key not found: " + key);
        return *action;
    };
    auto press = [&](QToolBar *toolbar, const std::string &key, bool on) {
        button(toolbar, key).setChecked(on);
    };
    // The item is made checkable first, since an action that is not checkable shows no tick.
    auto check = [&](const std::string &name, bool on) {
        QAction &action = item(name);
        action.setCheckable(true);
        action.setChecked(on);
    };

    // The export items are all switched off before the document test, so they stay off without a
    // document. The dialect step further down only switches on, and relies on this. The 6 must
    // cover dialects::ExportCount, or an item beyond it would stay enabled from an earlier
    // dialect.
    for (int i = 0; i < 6; ++i)
        trap::Step(where, [&] { enable("mnu_export(" + std::to_string(i) + ")", false); });
    mf::ActiveDocument *document = activeDocument();
    if (!document)
        return;

    trap::Step(where, [&] {
        mf::DocView *view = document->BP();
        // Leaves this step only; the later steps still run for a document without a view.
        if (!view)
            return;
        const std::int32_t mode = view->Mode();
        // Both tables are indexed by the view mode, so their order matters and differs from the
        // menu numbering: mode 1 is "mnu_view(2)" with "zoompan", mode 3 is "mnu_view(1)" with
        // "zoomplusminus".
        const char *const items[] = {"mnu_select", "mnu_view(2)", "mnu_view(3)", "mnu_view(1)"};
        const char *const buttons[] = {"select", "zoompan", "zoomorbit", "zoomplusminus"};
        if (mode >= 0 && mode <= 3) {
            press(tbr_Graph, buttons[mode], true);
            // Ticks the item of the current mode and clears the other three. A mode outside 0 to 3
            // leaves the ticks as they were.
            for (int m = 0; m < 4; ++m)
                check(items[m], m == mode);
        }
        press(tbr_Graph, "wksonoff", view->ShowAxis());
        check("mnu_viewswitch(0)", view->ShowAxis());
        press(tbr_Graph, "boundingboxonoff", view->ShowBounds());
        check("mnu_viewswitch(1)", view->ShowBounds());
    });
    trap::Step(where, [&] {
        press(tbr_Graph, "backplot_points", mf::MarkEndsBackplot);
        check("mnu_bunt", mf::MarkEndsBackplot);
    });
    trap::Step(where, [&] {
        press(tbr_Graph, "fastfeedonoff", document->ShowFastFeed());
        check("mnu_viewswitch(2)", document->ShowFastFeed());
    });
    trap::Step(where, [&] {
        const bool layers = document->LayerCount() > 0;
        Toolbar_EnableButton(tbr_Graph, "layer", layers);
        enable("mnu_layer", layers);
    });

    mf::DocEditor *editor = document->Cmax();
    // Declared outside the step because the dialect step needs it too. If the editor is missing it
    // stays false, and the commands that need text go off.
    bool text = false;
    trap::Step(where, [&] {
        // Ends the step at once, so the undo, search and bookmark commands keep their former
        // state.
        if (!editor)
            throw m_VBExtensions::RuntimeError(91,
                                               "Object variable or With block variable not set");
        text = editor->TextLength() > 0;
        const bool bookmarks = editor->BookmarkCount() > 0;
        Toolbar_EnableButton(tbr_Text, "undo", editor->CanUndo());
        enable("mnu_edit(0)", editor->CanUndo());
        Toolbar_EnableButton(tbr_Text, "redo", editor->CanRedo());
        enable("mnu_edit(1)", editor->CanRedo());
        for (const char *key : {"find", "findnext", "findprev", "replace", "print"})
            Toolbar_EnableButton(tbr_Text, key, text);
        for (const char *name : {"mnu_edit(8)", "mnu_edit(9)", "mnu_search(0)", "mnu_search(1)",
                                 "mnu_search(2)", "mnu_search(3)", "mnu_print"})
            enable(name, text);
        for (const char *key : {"bookmarknext", "bookmarkprev", "bookmarkkill"})
            Toolbar_EnableButton(tbr_Text, key, bookmarks);
        for (const char *name : {"mnu_bookmark(1)", "mnu_bookmark(2)", "mnu_bookmark(3)"})
            enable(name, bookmarks);
        press(tbr_Text, "editorwhite", mf::ProgramOptions.ShowWhiteSpace);
        check("mnu_editorwhite", mf::ProgramOptions.ShowWhiteSpace);
    });

    // Holds only if the step below fails before it has found the row of the dialect.
    int row = 7;
    trap::Step(where, [&] {
        const std::string language = editor ? editor->Language() : std::string();
        row = static_cast<int>(dialects::indexOf(language));
        const dialects::Dialect &dialect = dialects::rowOf(language);
        // The word searches need both a dialect with ncWords and some text; renumbering and
        // white-space formatting follow the same rule.
        for (const char *key : {"searcht", "searchf", "searchs", "searchz"})
            Toolbar_EnableButton(tbr_Text, key, dialect.ncWords && text);
        // A value of 2 enables the animation even for an empty text, 1 only with text, and any
        // other value disables it.
        Toolbar_EnableButton(tbr_Graph, "animgo",
                             dialect.animate == 2 || (dialect.animate == 1 && text));
        enable("mnu_renumber", dialect.ncWords && text);
        enable("mnu_formatwhitespace", dialect.ncWords && text);
        for (std::size_t i = 0; i < dialects::ExportCount; ++i) {
            if (dialect.exports[i])
                enable("mnu_export(" + std::to_string(i) + ")", true);
        }
    });
    trap::Step(where, [&] {
        // The flag is up only while the index is set, so code that reacts to the change can tell
        // this refresh from a choice by the user.
        StyleComboUpdating = true;
        // Limits the row to the last entry: row 7 in a box of 5 selects entry 4. An empty box
        // gives -1, which means no selection.
        cbo_Style->setCurrentIndex(std::min(row, cbo_Style->count() - 1));
        StyleComboUpdating = false;
    });
    trap::Step(where, [&] {
        // The attribute is read from disk on every run, so a change made outside the program takes
        // effect at the next refresh.
        const bool readOnly = IsReadOnlyFile(document->Doc_FileFullName());
        if (editor)
            editor->setReadOnly(readOnly);
        for (const char *key : {"cut", "copy", "paste"})
            Toolbar_EnableButton(tbr_Text, key, !readOnly);
        for (const char *name :
             {"mnu_edit(3)", "mnu_edit(6)", "mnu_edit(4)", "mnu_edit(5)", "mnu_edit(11)"})
            enable(name, !readOnly);
    });
}

void MF::Init_UpdateUI(const std::string &callerLabel)
{
    constexpr const char *where = "m_UI.Init_UpdateUI";
    const bool open = DocCount() > 0;
    // Clears what the last document left in the coordinate display and in the line and column
    // label.
    if (!open) {
        trap::Step(where, [&] { m_RTF::RTF_LabelPrint(0, 0, 0, true, "m_UI.Init_UpdateUI"); });
        trap::Step(where, [&] { lbl_LineCol->setText(QString()); });
    }
    // One step per name, so a missing item is reported without keeping the others from being set.
    // With a document open this enables even commands that need text, such as print.
    for (const char *name :
         {"mnu_save", "mnu_close", "mnu_window(5)", "mnu_saveas", "mnu_saveall", "mnu_print",
          "mnu_machine(1)", "mnu_properties", "mnu_analysis", "mnu_renumber", "mnu_scale",
          "mnu_settings", "mnu_layer", "mnu_refresh"}) {
        trap::Step(where, [&] {
            QAction *action = menuItem(name);
            if (!action)
                throw std::runtime_error(std::string("No menu item ") + name);
            action->setEnabled(open);
        });
    }
    for (const char *key :
         {"save",     "saveas",       "print",        "upload",      "undo",    "redo",
          "cut",      "copy",         "paste",        "editorwhite", "find",    "findnext",
          "findprev", "replace",      "searcht",      "searchf",     "searchs", "searchz",
          "bookmark", "bookmarknext", "bookmarkprev", "bookmarkkill"})
        trap::Step(where, [&] { Toolbar_EnableButton(tbr_Text, key, open); });
    for (const char *key :
         {"select", "backplot_points", "perspektive", "vonoben", "vonvorne", "vonlinks",
          "vonrechts", "zoomalles", "zoomplusminus", "zoompan", "zoomorbit", "wksonoff",
          "boundingboxonoff", "fastfeedonoff", "layer", "aktualisieren", "animgo", "animstop"})
        trap::Step(where, [&] { Toolbar_EnableButton(tbr_Graph, key, open); });
    trap::Step(where, [&] {
        if (f_Hidden *hidden = f_Hidden::instance())
            hidden->H_mnu_context->actions().at(2)->setEnabled(open);
    });
    for (const char *name : {"H_mnu_export", "H_mnu_edit", "H_mnu_backplot", "H_mnu_window"}) {
        trap::Step(where, [&] {
            auto *menu = findChild<QMenu *>(QString::fromLatin1(name));
            if (!menu)
                throw std::runtime_error(std::string("No menu ") + name);
            // Greys the entry that opens the menu and leaves the items inside untouched, so the
            // state RDisp gave them is still there when the menu is enabled again.
            menu->menuAction()->setEnabled(open);
        });
    }
    trap::Step(where, [&] { cbo_Style->setEnabled(open); });
    trap::Step(where, [&] { sld_Speed->setEnabled(open); });
}
