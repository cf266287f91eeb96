/*
 * Checks the main window's menus: their order, captions, keys and icons, and that choosing an
 * entry reaches the right receiver. SetUp replaces the UI texts by their own numbers and prepares
 * a small language folder before it loads the window, since the menus are filled from both. An
 * entry carries a command key in its data; triggering it sends that key through the dispatcher to
 * the active document or to a function in mf::commandTargets(). The fake documents write the calls
 * they get into one shared log, which the tests compare with the expected list. ImageList, which
 * holds the icons, is tested without a window.
 */
#include "mainwindow/CommandTargets.h"
#include "mainwindow/MF.h"
#include "mainwindow/f_Hidden.h"
#include "mainwindow/f_Link.h"
#include "mainwindow/m_UI_Menu.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "document/m_Files_Open.h"

#include "platform/MessageBox.h"

#include "DocumentFakes.h"
#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <filesystem>
#include <fstream>

using m_App::AppEnv;
using namespace cmdtest;

namespace {

class Menus : public testing::Test
{
protected:
    // The texts and language files have to be ready before MF::load, which builds the captions and
    // decides which languages can be chosen.
    void SetUp() override
    {
        AppEnv = {};
        AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        AppEnv.RegKey = "Software\\KERVO\\QUARN";
        std::ofstream(AppEnv.IniFile, std::ios::binary | std::ios::trunc)
            << "[GUI]\r\nDoWhatsNew=0\r\n[Window]\r\nNoStartUpNewDoc=1\r\n"; // no document of its
                                                                             // own
        // Every UI text n reads "Tn", so a caption shows which texts it is made of.
        m_App::LangStr.fill({});
        // Number 0 stays empty. With the others filled, a caption of T23 shows that text 23 was
        // used, whatever the real wording is.
        for (std::size_t n = 1; n < m_App::LangStr.size(); ++n)
            m_App::LangStr[n] = "T" + std::to_string(n);
        m_UI::DataFolder = testenv::folders().data;
        const std::filesystem::path lang = m_UI::DataFolder + "Lang";
        std::filesystem::create_directories(lang / "ITA.TXC"); // a folder, not a file
        for (const char *file : {"ENG.TXC", "FRA.TXC"})
            std::ofstream(lang / file) << "x";
        m_Files::RecordedOpens.clear();
        mf::ProgramOptions = {};
        mf::commandTargets() = {};
        mf::GeoInfoHidden = false;
        f_Link::load(nullptr);
        window = MF::load();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use window without checking it.
        ASSERT_NE(window, nullptr);
        // Drops boxes raised by the load, so a test sees only those it caused itself.
        boxes.clear();
    }
    void TearDown() override
    {
        // The window goes first, together with its documents and menus; the deletions it leaves
        // queued are carried out below, before the next test loads a new window.
        delete MF::instance();
        f_Link::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The targets are global and may hold functions that refer to a test's local variables, so
        // they must not stay for the next test.
        mf::commandTargets() = {};
    }
    // The new document becomes the active one, so the document added last receives the commands.
    // The number fnum is what file commands such as doSave are given.
    FakeDocument *addDocument(int fnum = 1)
    {
        auto *document = new FakeDocument(log, fnum);
        QMdiSubWindow *sub = window->mdi->addSubWindow(document);
        sub->show();
        window->mdi->setActiveSubWindow(sub);
        // The entries are enabled or disabled according to the active document, so they have to be
        // updated once it is in place.
        window->Init_UpdateUI("test"); // as a new document window does
        return document;
    }
    QAction &item(const char *name)
    {
        QAction *action = window->menuItem(name);
        EXPECT_NE(action, nullptr) << name;
        // Stands in for an entry that was not found: the failure is already recorded, and the test
        // can go on to its next row with a valid reference.
        static QAction none;
        return action ? *action : none;
    }
    // The object names of a menu's entries in order, separators included.
    static QStringList entries(const QMenu &menu)
    {
        QStringList names;
        for (const QAction *action : menu.actions())
            names << (action->menu() ? action->menu()->objectName() : action->objectName());
        return names;
    }

    // Owned by MF and deleted through MF::instance() in TearDown; this is only a shortcut to it.
    MF *window = nullptr;
    // Shared by the documents of a test and only ever added to, so it is cleared before a step
    // whose calls are to be compared alone.
    Log log;
    platform::msgbox::Script boxes;
};

// Compares whole lists, so an entry that is added, lost or moved fails the test. The numbers in
// the names need not be without gaps: mnu_window(2) is not in the menu.
TEST_F(Menus, theMenuBarHoldsItsMenusInOrder)
{
    QStringList titles;
    QStringList names;
    for (QAction *menu : window->menuBar()->actions()) {
        titles << menu->text();
        names << menu->menu()->objectName();
    }
    EXPECT_EQ(titles, (QStringList{"T22", "T37", "T57", "T484", "T29", "T526", "T64", "T71"}));
    EXPECT_EQ(names,
              (QStringList{"H_mnu_File", "H_mnu_edit", "H_mnu_backplot", "H_mnu_export",
                           "H_mnu_machine", "H_mnu_settings", "H_mnu_window", "H_mnu_help"}));
    EXPECT_EQ(window->H_mnu_edit->objectName(), "H_mnu_edit");
    EXPECT_EQ(window->H_mnu_backplot->objectName(), "H_mnu_backplot");
    EXPECT_EQ(entries(*window->findChild<QMenu *>("H_mnu_File")),
              (QStringList{"mnu_new", "mnu_open", "mnu_close", "zbar0", "mnu_save", "mnu_saveas",
                           "mnu_saveall", "zbar56", "mnu_print", "zbar2", "mnu_properties",
                           "mnu_analysis", "zbar3", "zbar4", "mnu_exit"}));
    EXPECT_EQ(entries(*window->findChild<QMenu *>("H_mnu_settings")),
              (QStringList{"mnu_settings", "zbar10", "H_mnu_language"}));
    EXPECT_EQ(entries(*window->findChild<QMenu *>("H_mnu_window")),
              (QStringList{"mnu_window(0)", "mnu_window(1)", "mnu_window(3)", "mnu_window(4)",
                           "mnu_window(5)", "mnu_window(6)", "mnu_window(7)", "mnu_window(8)",
                           "mnu_window(9)"}));
}

// A caption is the entry's text, a tab and the shortcut to show: text 23 with text 58 and N gives
// "T23", a tab and "T58+N". Qt shows the part after the tab instead of the action's real key, so a
// caption that ends with the tab shows none.
TEST_F(Menus, captionsCarryTheirShortcutTextsAndRealKeys)
{
    struct Row
    {
        const char *name;
        const char *caption;
        const char *shortcut; // the real key, "" for display only
    };
    const Row rows[] = {
        {"mnu_new", "T23\tT58+N", ""},
        {"mnu_close", "T25", ""},
        {"mnu_exit", "T36\tT60+F4", ""},
        {"mnu_edit(6)", "T43\tT61", ""},
        {"mnu_edit(9)", "T45\tT58+T60+A", ""},
        {"mnu_search(1)", "T49\tF3", "F3"},
        {"mnu_search(2)", "T50\tT59+F3", ""},
        {"mnu_view(0)", "T460\t", "F7"}, // reacts to F7 without showing it
        {"mnu_view(1)", "T461\tT58+T63", ""},
        {"mnu_bunt", "T861\tF2", ""},
        {"mnu_animation(0)", "T531\t", "F11"},
        {"mnu_animation(1)", "T532\tESC", ""},
        {"mnu_refresh", "T268\tF5", "F5"},
        {"mnu_help(0)", "T72\t", "F1"},
        {"mnu_window(5)", "T439\tT58+T59+Tab", ""},
        {"mnu_language(3)", "T253", ""},
        {"mnu_export(2)", "T578", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QAction &action = item(row.name);
        EXPECT_EQ(action.text().toStdString(), row.caption);
        EXPECT_EQ(action.shortcut().toString().toStdString(), row.shortcut);
    }
    // Counts over all actions of the window, so a real key added to an entry outside the table is
    // noticed too. The five are F1, F3, F5, F7 and F11.
    int realKeys = 0;
    for (QAction *action : window->findChildren<QAction *>())
        realKeys += action->shortcut().isEmpty() ? 0 : 1;
    EXPECT_EQ(realKeys, 5) << "every other shortcut text is display only";
}

// Runs every keyed entry except help through the dispatcher with no document open. A key the
// dispatcher does not know gives itself away by a box with "Keine Funktion"; other messages are
// allowed.
TEST_F(Menus, everyItemsKeyIsOneTheDispatcherKnows)
{
    mf::commandTargets() = {}; // no file dialog may wait for an answer here
    // Both file dialogs are replaced by functions that return at once, so open and save commands
    // come back without a user.
    m_Files::OpenDialog = [](const std::string &, const std::string &, const std::string &, int) {
        return std::string();
    };
    m_Files::SaveDialog = [](const std::string &, const std::string &, const std::string &,
                             const std::string &) { return std::string(); };
    int withKey = 0;
    for (const m_UI_Menu::Menu &menu : m_UI_Menu::MainMenus()) {
        for (const m_UI_Menu::Item &entry : menu.items) {
            // Tests the first character: an entry with an empty key has no command to send.
            if (!*entry.key)
                continue;
            ++withKey;
            SCOPED_TRACE(entry.name);
            // Compares the table with the key the built action really carries, so this check
            // covers help as well.
            EXPECT_EQ(item(entry.name).data().toString().toStdString(), entry.key);
            if (std::string(entry.key) == "help")
                continue; // it opens the help window
            boxes.clear();
            window->Mnu_Distribute(entry.key);
            for (const auto &box : boxes.shown())
                EXPECT_EQ(box.text.find("Keine Funktion"), std::string::npos) << box.text;
        }
    }
    // Makes sure that the loops met the expected entries; with an empty table they would pass
    // without checking anything.
    EXPECT_EQ(withKey, 64);
    // The dialog functions are global and would otherwise stay replaced for later tests.
    m_Files::OpenDialog = nullptr;
    m_Files::SaveDialog = nullptr;
}

// Goes the whole way from the action through its key and the dispatcher to the document, whose log
// shows the call and its argument.
TEST_F(Menus, choosingAnItemSendsItsKeyToTheActiveDocument)
{
    FakeDocument *document = addDocument();
    document->editor.bookmarks = 1;
    struct Row
    {
        const char *name;
        Log calls;
    };
    const Row rows[] = {
        {"mnu_view(0)", {"SetZoom 1"}},          {"mnu_viewpoint(6)", {"SetView 6"}},
        {"mnu_bookmark(1)", {"ExecuteCmd 207"}}, {"mnu_bookmark(2)", {"ExecuteCmd 206"}},
        {"mnu_bookmark(3)", {"ExecuteCmd 205"}}, {"mnu_toupper", {"ExecuteCmd 147"}},
        {"mnu_tolower", {"ExecuteCmd 125"}},     {"mnu_geoinfo", {"GeoInfo_Hide yes"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        item(row.name).trigger();
        EXPECT_EQ(log, row.calls);
    }
    // The same entry works both ways and goes by this flag: false, as SetUp leaves it, asks the
    // document to hide the pane, true asks it to show it. The test sets it by hand to get the
    // second direction.
    mf::GeoInfoHidden = true;
    log.clear();
    item("mnu_geoinfo").trigger();
    EXPECT_EQ(log, Log{"GeoInfo_Hide no"}) << "a hidden pane is shown";

    log.clear();
    item("mnu_view(0)").setEnabled(false);
    item("mnu_view(0)").trigger();
    EXPECT_TRUE(log.empty()) << "a disabled item takes no choice, nor its key";
    EXPECT_TRUE(boxes.shown().empty());
}

// The entries of the popup menus belong to f_Hidden, a window that stays invisible, but take the
// same path to the active document as those of the menu bar.
TEST_F(Menus, thePopupMenusSendTheirKeys)
{
    f_Hidden *hidden = f_Hidden::instance();
    ASSERT_NE(hidden, nullptr) << "loaded with the main window";
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(entries(*hidden->H_mnu_context),
              (QStringList{"mnu_context(0)", "mnu_context(1)", "mnu_context(2)", "mnu_context(3)",
                           "mnu_context(4)", "mnu_context(5)", "mnu_context(6)"}));
    EXPECT_EQ(hidden->H_mnu_context->actions()[0]->text(), "T77");
    EXPECT_EQ(hidden->H_mnu_GeoInfoContext->actions()[1]->text(), "T618");

    std::vector<int> saved;
    // Saving goes through a target that gets the document's number, not through the document
    // itself, so it appears in this list and not in the log.
    mf::commandTargets().doSave = [&](int fnum) { saved.push_back(fnum); };
    addDocument(3);
    window->tb->addTab(QStringLiteral("doc"));
    hidden->H_mnu_context->actions()[2]->trigger();
    EXPECT_EQ(saved, std::vector<int>{3});
    hidden->H_mnu_GeoInfoContext->actions()[0]->trigger();
    hidden->H_mnu_GeoInfoContext->actions()[1]->trigger();
    EXPECT_EQ(log, (Log{"GeoInfo_Copy", "GeoInfo_Hide yes"}));
}

TEST_F(Menus, aLanguageIsOfferedOnlyWhenItsTextFileExists)
{
    // The two files written in SetUp make entries 1 and 2 available. ITA.TXC exists only as a
    // folder, and a folder does not count as a text file.
    const bool expected[] = {false, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        const std::string name = "mnu_language(" + std::to_string(i) + ")";
        SCOPED_TRACE(name);
        EXPECT_EQ(item(name.c_str()).isEnabled(), expected[i]);
    }
}

TEST_F(Menus, itemsShowTheirIconsFromTheBundle)
{
    EXPECT_EQ(window->imgl_Menu.count(), m_UI_Menu::IconKeys().size() + 2)
        << "one entry per key, present or not";
    // Position 0 means that the key is not in the list.
    EXPECT_NE(window->imgl_Menu.index("bulb_on_24"), 0u);
    for (const char *name : {"mnu_new", "mnu_edit(0)", "mnu_language(1)", "mnu_refresh"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(item(name).icon().isNull());
    }
    for (const char *name : {"mnu_saveall", "mnu_exit", "mnu_window(0)", "mnu_help(3)"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(item(name).icon().isNull()) << "an item without an icon key";
    }
    EXPECT_FALSE(f_Hidden::instance()->H_mnu_context->actions()[0]->icon().isNull());
    EXPECT_FALSE(
        window->imgl_Cmax.picture(window->imgl_Cmax.index("editor_bookmarktoggle_24")).isNull());
    // The key is put together from a name and the size suffix, so the picture depends on the icon
    // size in use.
    const QImage next = window->imgl_LargeButtons.picture(
        window->imgl_LargeButtons.index("mod_arrow_next" + m_UI::LargeIconSuffix));
    ASSERT_FALSE(next.isNull());
    // Leaving out the underscore turns the suffix into a number: a suffix of "_48" would call for
    // a picture 48 pixels wide.
    EXPECT_EQ(std::to_string(next.width()), m_UI::LargeIconSuffix.substr(1));
    for (const char *key : {"a", "b", "c", "h", "i", "p", "d", "n"})
        EXPECT_EQ(window->imgl_ChildIcon.picture(window->imgl_ChildIcon.index(key)).width(), 32)
            << key;
}

// Positions count from 1 in the order of adding, which leaves 0 free for a key that is not found.
TEST(ImageListTest, keysAreUniqueAndPositionsStable)
{
    ImageList list;
    list.add("a_24", QImage());
    list.add("b_24", QImage(2, 2, QImage::Format_RGB32));
    // A key used twice is refused and adds nothing: the count stays at 2 and the positions of the
    // others do not move.
    EXPECT_THROW(list.add("a_24", QImage()), std::invalid_argument);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.index("a_24"), 1u) << "an entry without a picture keeps its place";
    EXPECT_EQ(list.index("b_24"), 2u);
    EXPECT_EQ(list.index("c_24"), 0u);
    EXPECT_TRUE(list.picture(1).isNull());
    EXPECT_FALSE(list.picture(2).isNull());
    // Positions outside 1 to count(), here 0 and 3, give a null image instead of failing, so the
    // result of a failed index() can be passed straight on.
    EXPECT_TRUE(list.picture(0).isNull());
    EXPECT_TRUE(list.picture(3).isNull());
}

// The title is set on the sub-window, the document's parent, because the list takes its texts from
// there.
TEST_F(Menus, theWindowListNamesTheOpenDocuments)
{
    addDocument(1)->parentWidget()->setWindowTitle("a.nc");
    addDocument(2)->parentWidget()->setWindowTitle("b.nc");
    QMenu *list = window->findChild<QMenu *>("mnu_window(9)");
    ASSERT_NE(list, nullptr);
    // The list is filled when it is about to open, so the test sends the signal in place of a real
    // click. Titles set after the documents were added are thereby seen.
    emit list->aboutToShow();
    ASSERT_EQ(list->actions().size(), 2);
    EXPECT_EQ(list->actions()[0]->text(), "a.nc");
    EXPECT_FALSE(list->actions()[0]->isChecked());
    EXPECT_TRUE(list->actions()[1]->isChecked()) << "the active one";
    // Choosing an entry makes its document the active one, here a.nc instead of b.nc, which was
    // added last.
    list->actions()[0]->trigger();
    EXPECT_EQ(window->mdi->currentSubWindow()->windowTitle(), "a.nc");
}

} // namespace
