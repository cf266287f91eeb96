/*
 * Drives the real main window with fake documents inside it and checks which menu items, toolbar
 * buttons and combo entries end up enabled, checked or selected. The usual path is to change
 * fields of the fake document or a global option, call RDisp, and read the widgets back by name or
 * key. Init_UpdateUI is the separate step that takes notice of documents having been opened or
 * closed. Calls that reach a fake document are collected in the shared log, so a test can also
 * prove which commands were sent and in what order. Global settings outlive a window, so they are
 * reset before each new one is loaded.
 */
#include "mainwindow/CommandTargets.h"
#include "mainwindow/MF.h"
#include "mainwindow/f_Hidden.h"
#include "mainwindow/f_Link.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"

#include "DocumentFakes.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSlider>
#include <QTextEdit>
#include <QToolBar>

#include <filesystem>
#include <fstream>

using m_App::AppEnv;
using namespace cmdtest;

namespace {

// Gives each test its own freshly loaded window. The raw pointer is only borrowed: TearDown
// deletes the object through MF::instance(), so nothing may use the pointer after that.
class State : public testing::Test
{
protected:
    // The order counts: environment, INI file and global options must be in place before
    // MF::load(), and f_Link is loaded ahead of the window. The boxes are cleared last, so a
    // message shown while loading does not count against a test that expects none.
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the window is loaded. Binary mode keeps the written \r\n; text mode on
        // Windows would turn it into \r\r\n.
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n"; // no document of its
                                                                             // own
        m_App::LangStr.fill({});
        m_Files::RecordedOpens.clear();
        mf::ProgramOptions = {};
        mf::commandTargets() = {};
        mf::MarkEndsBackplot = false;
        f_Link::load(nullptr);
        window = MF::load();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // window without a null check of their own. TearDown still runs.
        ASSERT_NE(window, nullptr);
        boxes.clear();
    }
    void TearDown() override
    {
        delete MF::instance();
        f_Link::unload();
        // Objects released with deleteLater() go only when their event is delivered, and no event
        // loop runs between tests. Delivering it here keeps widgets of one test from living on
        // into the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Wraps a fake document in an MDI child and makes it the active one, which is the document a
    // refresh looks at. The MDI area takes ownership, so callers must not delete it. Init_UpdateUI
    // is not called here: until a test does so, the window has not counted the document and its
    // menus stay disabled.
    FakeDocument *addDocument(int fnum = 1)
    {
        auto *document = new FakeDocument(log, fnum);
        QMdiSubWindow *sub = window->mdi->addSubWindow(document);
        sub->show();
        window->mdi->setActiveSubWindow(sub);
        return document;
    }
    // A name that does not exist is reported as a failure together with the name, and the answer
    // is then false, so a misspelt item neither crashes the test nor goes unnoticed.
    bool enabled(const std::string &name)
    {
        QAction *action = window->menuItem(name);
        EXPECT_NE(action, nullptr) << name;
        return action && action->isEnabled();
    }
    bool checked(const std::string &name)
    {
        QAction *action = window->menuItem(name);
        EXPECT_NE(action, nullptr) << name;
        return action && action->isChecked();
    }
    // Condenses the six export items into one string, index 0 on the left. "-xxxxx", for example,
    // means that mnu_export(0) is disabled and the other five are enabled, so one comparison shows
    // the whole pattern on failure.
    std::string exports()
    {
        std::string marks;
        for (int i = 0; i < 6; ++i)
            marks += enabled("mnu_export(" + std::to_string(i) + ")") ? 'x' : '-';
        return marks;
    }
    // A menu's own state sits on its menuAction(). The search result is used unchecked, so the
    // name has to be the object name of an existing menu.
    bool menuEnabled(const char *name)
    {
        return window->findChild<QMenu *>(name)->menuAction()->isEnabled();
    }

    MF *window = nullptr;
    // The fake documents write here. It is a member of the fixture and the documents go with the
    // window in TearDown, so it outlives them.
    Log log;
    platform::msgbox::Script boxes;
};

// One document serves all rows, so each row must also overwrite what the row before it left. The
// exports follow the language alone, the NC commands need an NC dialect and text together, and the
// general text commands need only text. For {"dina", false} that gives "-xxxxx" with the NC
// commands, the text commands and the animation all off.
TEST_F(State, theDialectDecidesTheExportsTheNCCommandsAndTheCombo)
{
    struct Row
    {
        const char *language;
        bool withText;
        const char *exports; // G-code, Heidenhain, ISEL, HPGL, DXF, table
        bool ncCommands;     // NC-word search, renumbering and space formatting
        // Expected index in cbo_Style. A name the combo does not know lands on 7, the same entry
        // as the empty name.
        int combo;
        bool animation;
    };
    const Row rows[] = {
        {"dina", true, "-xxxxx", true, 0, true},
        {"dinb", true, "-xxxxx", true, 1, true},
        {"dinc", true, "-xxxxx", true, 2, true},
        {"heidenhain", true, "x-xxxx", true, 3, true},
        {"iselncp", true, "xx-xxx", true, 4, true},
        {"hpgl", true, "xxx-xx", false, 5, true},
        {"dxf", true, "---x-x", false, 6, false},
        {"", true, "----xx", false, 7, false},
        {"DINA", true, "----xx", false, 7, false}, // compared exactly
        {"python", true, "----xx", false, 7, false},
        {"dina", false, "-xxxxx", false, 0, false}, // the exports do not need the text
        {"hpgl", false, "xxx-xx", false, 5, true},  // a drawing animates without text
    };
    FakeDocument *document = addDocument();
    int comboChanges = 0;
    // Starts true and can only fall: one combo change arriving while the flag is down makes it
    // false for good. With no change at all it would stay true and prove nothing, which is why the
    // changes are counted as well.
    bool updatingSeen = true;
    // The signal fires only when the index really changes, so neighbouring rows that share entry 7
    // add nothing to the count.
    QObject::connect(window->cbo_Style, &QComboBox::currentIndexChanged, window, [&] {
        ++comboChanges;
        updatingSeen = updatingSeen && window->StyleComboUpdating;
    });
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.language) + (row.withText ? " with text" : " empty"));
        document->editor.language = row.language;
        document->editor.text = row.withText ? "G1 X1" : "";
        window->RDisp("test");
        EXPECT_EQ(exports(), row.exports);
        EXPECT_EQ(enabled("mnu_renumber"), row.ncCommands);
        EXPECT_EQ(enabled("mnu_formatwhitespace"), row.ncCommands);
        EXPECT_EQ(window->cbo_Style->currentIndex(), row.combo);
        for (const char *key : {"searcht", "searchf", "searchs", "searchz"})
            EXPECT_EQ(window->toolbarButton(window->tbr_Text, key)->isEnabled(), row.ncCommands)
                << key;
        EXPECT_EQ(window->toolbarButton(window->tbr_Graph, "animgo")->isEnabled(), row.animation);
        for (const char *key : {"find", "findnext", "findprev", "replace", "print"})
            EXPECT_EQ(window->toolbarButton(window->tbr_Text, key)->isEnabled(), row.withText)
                << key;
        for (const char *name : {"mnu_edit(8)", "mnu_edit(9)", "mnu_search(0)", "mnu_search(1)",
                                 "mnu_search(2)", "mnu_search(3)", "mnu_print"})
            EXPECT_EQ(enabled(name), row.withText) << name;
        // The flag has to be down again once the refresh returns, or later choices by the user
        // could be mistaken for the refresh's own.
        EXPECT_FALSE(window->StyleComboUpdating);
    }
    EXPECT_GT(comboChanges, 0);
    EXPECT_TRUE(updatingSeen) << "the combo is set only while the flag says so";
    EXPECT_TRUE(boxes.shown().empty());
}

// Both items are switched on by hand first, so the result shows what the refresh itself does and
// not what loading left behind: the export goes off, the edit item is not touched.
TEST_F(State, withoutADocumentOnlyTheExportsAreDisabled)
{
    window->menuItem("mnu_edit(0)")->setEnabled(true);
    window->menuItem("mnu_export(5)")->setEnabled(true);
    window->RDisp("test");
    EXPECT_EQ(exports(), "------");
    EXPECT_TRUE(enabled("mnu_edit(0)")) << "left as it was";
    EXPECT_TRUE(boxes.shown().empty());
}

// Covers three independent groups on one document: the view mode, the on/off switches, and the
// items that depend on layers, bookmarks and the editor's undo state.
TEST_F(State, modesTogglesAndEditorStateAreMirrored)
{
    FakeDocument *document = addDocument();
    struct Mode
    {
        std::int32_t mode;
        const char *checkedItem;
    };
    const char *modeItems[] = {"mnu_select", "mnu_view(1)", "mnu_view(2)", "mnu_view(3)"};
    // The order of this list matters. Modes 4 and 5 change no check mark, so they expect
    // mnu_view(3) only because mode 2 ran just before them. The mode numbers also do not follow
    // the item numbers: mode 3 belongs to mnu_view(1), mode 1 to mnu_view(2).
    for (const Mode m : {Mode{0, "mnu_select"}, Mode{3, "mnu_view(1)"}, Mode{1, "mnu_view(2)"},
                         Mode{2, "mnu_view(3)"}, Mode{4, "mnu_view(3)"}, Mode{5, "mnu_view(3)"}}) {
        SCOPED_TRACE(m.mode);
        document->view.mode = m.mode;
        window->RDisp("test");
        for (const char *name : modeItems)
            EXPECT_EQ(checked(name), std::string(name) == m.checkedItem)
                << name << " (zoom in and out keep the last mode's checks)";
        // Counts the pressed buttons instead of naming one, which catches an old button left
        // pressed as well as none pressed. For modes 4 and 5 the one from mode 2 has to remain.
        int pressedModes = 0;
        for (const char *key : {"select", "zoomplusminus", "zoompan", "zoomorbit"})
            pressedModes += window->toolbarButton(window->tbr_Graph, key)->isChecked() ? 1 : 0;
        EXPECT_EQ(pressedModes, 1);
    }
    EXPECT_FALSE(checked("mnu_view(0)"));

    struct Toggles
    {
        bool axis, bounds, fastFeed, markEnds, white;
    };
    // The second row inverts each field of the first, so every switch is seen both on and off.
    // Neighbouring fields always differ, so an item mirroring its neighbour's field would fail.
    for (const Toggles t :
         {Toggles{true, false, true, false, true}, Toggles{false, true, false, true, false}}) {
        document->view.axis = t.axis;
        document->view.bounds = t.bounds;
        document->fastFeed = t.fastFeed;
        mf::MarkEndsBackplot = t.markEnds;
        mf::ProgramOptions.ShowWhiteSpace = t.white;
        window->RDisp("test");
        EXPECT_EQ(checked("mnu_viewswitch(0)"), t.axis);
        EXPECT_EQ(checked("mnu_viewswitch(1)"), t.bounds);
        EXPECT_EQ(checked("mnu_viewswitch(2)"), t.fastFeed);
        EXPECT_EQ(checked("mnu_bunt"), t.markEnds);
        EXPECT_EQ(checked("mnu_editorwhite"), t.white);
        EXPECT_EQ(window->toolbarButton(window->tbr_Graph, "wksonoff")->isChecked(), t.axis);
        EXPECT_EQ(window->toolbarButton(window->tbr_Graph, "boundingboxonoff")->isChecked(),
                  t.bounds);
        EXPECT_EQ(window->toolbarButton(window->tbr_Graph, "fastfeedonoff")->isChecked(),
                  t.fastFeed);
        EXPECT_EQ(window->toolbarButton(window->tbr_Graph, "backplot_points")->isChecked(),
                  t.markEnds);
        EXPECT_EQ(window->toolbarButton(window->tbr_Text, "editorwhite")->isChecked(), t.white);
    }

    // Runs all eight combinations, so that each item is shown to follow its own value alone: a
    // document with layers but no bookmarks, for instance, must enable mnu_layer and leave the
    // bookmark items off.
    for (int layers : {0, 2}) {
        for (int bookmarks : {0, 1}) {
            for (bool can : {false, true}) {
                document->layers = layers;
                document->editor.bookmarks = bookmarks;
                document->editor.can = can;
                window->RDisp("test");
                EXPECT_EQ(enabled("mnu_layer"), layers > 0);
                EXPECT_EQ(enabled("mnu_edit(0)"), can);
                EXPECT_EQ(enabled("mnu_edit(1)"), can);
                for (const char *name : {"mnu_bookmark(1)", "mnu_bookmark(2)", "mnu_bookmark(3)"})
                    EXPECT_EQ(enabled(name), bookmarks > 0) << name;
            }
        }
    }
}

// The refresh looks at the file on disk and passes the result on to the editor and to the editing
// commands. An empty path and a file that does not exist both count as writable.
TEST_F(State, aReadOnlyFileLocksItsEditorUntilAWritableOneIsActive)
{
    const std::string locked = testenv::folders().data + "locked.nc";
    const std::string open = testenv::folders().data + "open.nc";
    std::ofstream(locked) << "G0";
    std::ofstream(open) << "G0";
    // The write permission is taken away only after the content has been written, since a
    // protected file could not be opened for writing.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const char *items[] = {"mnu_edit(3)", "mnu_edit(4)", "mnu_edit(5)", "mnu_edit(6)",
                           "mnu_edit(11)"};
    struct Row
    {
        std::string path;
        bool readOnly;
    };
    FakeDocument *document = addDocument();
    // The locked file comes first, so the next row proves that the lock is lifted again and not
    // merely absent.
    for (const Row &row : {Row{locked, true}, Row{open, false}, Row{"", false},
                           Row{testenv::folders().data + "gone.nc", false}}) {
        SCOPED_TRACE(row.path);
        document->path = row.path;
        window->RDisp("test");
        EXPECT_EQ(document->editor.readOnly, row.readOnly);
        for (const char *name : items)
            EXPECT_EQ(enabled(name), !row.readOnly) << name;
        // Copy is locked together with cut and paste, although it would not change the file.
        for (const char *key : {"cut", "copy", "paste"})
            EXPECT_EQ(window->toolbarButton(window->tbr_Text, key)->isEnabled(), !row.readOnly)
                << key;
    }
    // The path returns to the file that was locked before, so a result remembered per path would
    // fail here. It also leaves the file writable for a later run of the test.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    document->path = locked;
    window->RDisp("test");
    EXPECT_FALSE(document->editor.readOnly) << "the attribute is tested anew on every refresh";
}

// Passes through three states: no document yet, one document, and the last one closed. The third
// must look like the first, so whatever opening a document enables has to be undone on closing.
TEST_F(State, theDocumentCommandsFollowWhetherDocumentsAreOpen)
{
    const char *items[] = {"mnu_save",     "mnu_close",    "mnu_window(5)",  "mnu_saveas",
                           "mnu_saveall",  "mnu_print",    "mnu_machine(1)", "mnu_properties",
                           "mnu_analysis", "mnu_renumber", "mnu_scale",      "mnu_settings",
                           "mnu_layer",    "mnu_refresh"};
    const char *menus[] = {"H_mnu_export", "H_mnu_edit", "H_mnu_backplot", "H_mnu_window"};
    const char *untouched[] = {"mnu_new", "mnu_open", "mnu_exit", "mnu_machine(0)", "mnu_help(0)"};
    // The parameter is the expected state of everything that depends on a document. The untouched
    // items and the file and help menus are expected to be enabled whatever it is.
    auto expectAll = [&](bool open) {
        for (const char *name : items)
            EXPECT_EQ(enabled(name), open) << name;
        for (const char *name : menus)
            EXPECT_EQ(menuEnabled(name), open) << name;
        for (const char *name : untouched)
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_TRUE(menuEnabled("H_mnu_File"));
        EXPECT_TRUE(menuEnabled("H_mnu_help"));
        // This entry is found by its position, third in the context menu, so inserting an action
        // ahead of it changes what is checked here.
        EXPECT_EQ(f_Hidden::instance()->H_mnu_context->actions()[2]->isEnabled(), open);
        EXPECT_EQ(window->cbo_Style->isEnabled(), open);
        EXPECT_EQ(window->sld_Speed->isEnabled(), open);
        for (const char *key : {"save", "upload", "editorwhite", "searchz", "bookmarkkill"})
            EXPECT_EQ(window->toolbarButton(window->tbr_Text, key)->isEnabled(), open) << key;
        for (const char *key : {"select", "vonrechts", "layer", "aktualisieren", "animstop"})
            EXPECT_EQ(window->toolbarButton(window->tbr_Graph, key)->isEnabled(), open) << key;
        for (const char *key : {"new", "open", "download"})
            EXPECT_TRUE(window->toolbarButton(window->tbr_Text, key)->isEnabled()) << key;
    };
    {
        // Init_UpdateUI has not been called by the test at this point; loading the window alone
        // must already produce the state without documents.
        SCOPED_TRACE("at start");
        expectAll(false);
    }
    FakeDocument *document = addDocument();
    window->Init_UpdateUI("test");
    {
        SCOPED_TRACE("one document");
        expectAll(true);
    }
    // Leftover text is planted here so that the empty fields at the end prove that they were
    // cleared.
    window->lbl_LineCol->setText("3:4");
    window->rtf_XYZ->setPlainText("X1");
    document->parentWidget()->close();
    // Closing only schedules the MDI child for deletion. It has to be gone before Init_UpdateUI
    // looks at the documents; the document pointer is dangling from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->Init_UpdateUI("test");
    {
        SCOPED_TRACE("the last one closed");
        expectAll(false);
    }
    EXPECT_EQ(window->lbl_LineCol->text(), "");
    EXPECT_EQ(window->rtf_XYZ->toPlainText(), "");
    EXPECT_TRUE(boxes.shown().empty());
}

// QAction::trigger() does nothing on a disabled action, just like its key. The same call is made
// twice with only Init_UpdateUI between, and the log must then hold exactly one entry, so the
// first call was neither carried out nor kept for later.
TEST_F(State, theRealShortcutsDoNothingWhileTheirMenuIsDisabled)
{
    // F7 is the first zoom item's own key; it follows the whole graphics menu.
    FakeDocument *document = addDocument();
    QAction *zoomAll = window->menuItem("mnu_view(0)");
    zoomAll->trigger();
    EXPECT_TRUE(log.empty()) << "no document counted yet: the menu is disabled";
    window->Init_UpdateUI("test");
    zoomAll->trigger();
    EXPECT_EQ(log, Log{"SetZoom 1"});
    EXPECT_TRUE(boxes.shown().empty());
    (void)document;
}

} // namespace

namespace {

// A choice in the combo goes to the document as a language, then has the drawing made again, and
// ends in one refresh. That refresh sets the combo too, so the test also checks the opposite
// direction: a selection made by the refresh must not be sent back to the document as a choice.
TEST_F(State, theDialectComboSwitchesTheLanguageAndReinterpretsOnce)
{
    FakeDocument *document = addDocument();
    window->Init_UpdateUI("test");
    document->editor.language = "dina";
    struct Row
    {
        int index;
        Log calls;
    };
    // Logs are compared whole, so the language must be set before GrafikMachen is called, and
    // neither may happen twice. Entry 7 passes an empty language, hence the trailing blank in
    // "SetLanguage ".
    const Row rows[] = {
        {3, {"SetLanguage heidenhain", "GrafikMachen MF.cbo_Style_Click"}},
        {7, {"SetLanguage ", "GrafikMachen MF.cbo_Style_Click"}}, // plain text
        {5, {"SetLanguage hpgl", "GrafikMachen MF.cbo_Style_Click"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        log.clear();
        const int refreshes = window->refreshCount();
        window->cbo_Style->setCurrentIndex(row.index);
        EXPECT_EQ(log, row.calls);
        EXPECT_EQ(window->refreshCount(), refreshes + 1);
        EXPECT_EQ(window->refreshCaller(), "cbo_Style_Click");
        EXPECT_FALSE(document->parentWidget()->windowIcon().isNull()) << "the dialect's icon";
    }
    // The entry already shown: the language is set again, nothing is re-interpreted.
    log.clear();
    // The last row left the combo at 5, so setCurrentIndex(5) would emit nothing. activated is the
    // signal Qt sends even when the user picks the current entry again, so it is emitted by hand.
    emit window->cbo_Style->activated(5);
    EXPECT_EQ(log, Log{"SetLanguage hpgl"});

    // The refresh selecting the entry of another document: no refresh of its own, no
    // re-interpretation.
    document->editor.language = "dxf";
    log.clear();
    const int refreshes = window->refreshCount();
    window->RDisp("test");
    EXPECT_EQ(window->cbo_Style->currentIndex(), 6);
    EXPECT_TRUE(log.empty()) << "the language stays as the document has it";
    // The one refresh counted is the direct call to RDisp; a second would mean that the combo
    // change had started its own.
    EXPECT_EQ(window->refreshCount(), refreshes + 1);
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
