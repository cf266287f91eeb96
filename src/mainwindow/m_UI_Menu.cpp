/*
 * Builds the program's menus from constant tables and routes a chosen item to the main window.
 * BuildMainMenus and BuildPopupMenus turn each table row into a named QAction; Init_Menu later
 * asks the window for those actions by name and sets their captions, icons and enabled state, so
 * the main menus have to be built first. Captions and shortcut texts are looked up in
 * m_App::LangStr, which must be filled before either step. Icons come from the window's ImageList,
 * whose one-based positions use 0 for "not found". A click in the main menus passes through
 * choose, one in a popup goes straight to Mnu_Distribute.
 */
#include "m_UI_Menu.h"

#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "core/m_Files.h"
#include "core/m_UI.h"
#include "document/ActiveDocument.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <algorithm>
#include <stdexcept>

void ImageList::add(const std::string &key, const QImage &picture)
{
    // Checked before anything is stored, so a refused key leaves the list and its positions as
    // they were.
    if (index(key) != 0)
        throw std::invalid_argument("Key is not unique in collection: " + key);
    entries.emplace_back(key, picture);
}

// Searches from the front and compares whole keys with regard to case. Since 0 is never a valid
// position, the result can go straight into picture, which answers a missing key with a null
// image.
std::size_t ImageList::index(const std::string &key) const
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first == key)
            return i + 1;
    }
    return 0;
}

QImage ImageList::picture(std::size_t index) const
{
    // Zero has to be caught here, because index - 1 would wrap round to a huge unsigned value.
    // With three entries, 1 reads entries[0], 3 reads entries[2] and 4 gives a null image.
    if (index == 0 || index > entries.size())
        return {};
    return entries[index - 1].second;
}

namespace m_UI_Menu {

namespace {

// The unused texts are empty strings and not null pointers, because the code tests them by reading
// their first character.
constexpr Item separator(const char *name)
{
    return {name, 0, "", "", ""};
}

// The language items' files, in item order.
const char *const languageFiles[] = {"DEU.TXC", "ENG.TXC", "FRA.TXC", "ESP.TXC", "ITA.TXC"};

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// The index of an item name "mnu_x(3)", or -1 for a name without one.
int itemIndex(const std::string &name)
{
    const auto open = name.find('(');
    if (open == std::string::npos)
        return -1;
    // The text passed on still has the closing bracket, where stoi stops: "mnu_export(3)" leaves
    // "3)" and gives 3. A name with no digits after the bracket would throw.
    return std::stoi(name.substr(open + 1));
}

// What a chosen item does: its key to the dispatcher, or the items that act directly.
void choose(MF &window, const Item &item)
{
    // The items picked out by name below have an empty key in the tables, so without their
    // branches a click on them would do nothing. The rfind calls with position 0 test for a
    // prefix.
    const std::string name = item.name;
    if (name == "mnu_exit") {
        window.close();
    } else if (name.rfind("mnu_export(", 0) == 0) {
        window.mnu_export_Click(itemIndex(name));
    } else if (name.rfind("mnu_language(", 0) == 0) {
        window.mnu_language_Click(itemIndex(name));
    } else if (name == "mnu_geoinfo") {
        // One item serves as a switch: the command depends on the state at the moment of the
        // click, so it is not fixed in the table.
        window.Mnu_Distribute(mf::GeoInfoHidden ? "geoinfo_show" : "geoinfo_hide");
    } else if (*item.key) {
        // Reached only with a non-empty key; an item that has neither a branch above nor a key is
        // ignored.
        window.Mnu_Distribute(item.key);
    }
}

// Returns an action for a separator too, so callers must look at item.ui to know whether there is
// something to connect. A normal action belongs to owner and not to the menu, which merely shows
// it; the separator is created by the menu itself.
QAction *addItem(QMenu &menu, const Item &item, QObject *owner)
{
    if (item.ui == 0) {
        QAction *bar = menu.addSeparator();
        bar->setObjectName(QString::fromLatin1(item.name));
        return bar;
    }
    auto *action = new QAction(qs(Caption(item)), owner);
    action->setObjectName(QString::fromLatin1(item.name));
    // Keeps the command key with the action, although the click handlers read it from the table
    // entry.
    action->setData(QString::fromLatin1(item.key));
    menu.addAction(action);
    return action;
}

// The frame's list of open document windows, renewed each time it opens.
void fillWindowList(MF &window, QMenu &list)
{
    // The entries were created by the list, so clearing deletes them together with their
    // connections. This also drops the pointers to windows that were closed since the list was
    // last opened.
    list.clear();
    for (QMdiSubWindow *sub : window.mdi->subWindowList()) {
        QAction *entry = list.addAction(sub->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(sub == window.mdi->currentSubWindow());
        // Each entry captures its own window pointer, so two documents with the same title still
        // activate the right one.
        QObject::connect(entry, &QAction::triggered, &window,
                         [&window, sub] { window.mdi->setActiveSubWindow(sub); });
    }
}

} // namespace

const std::vector<Menu> &MainMenus()
{
    // Built on the first call and kept until the program ends. The click handlers hold references
    // to these items, so the table must stay constant. The number in brackets is part of an item's
    // name and not its position: the window menu goes from mnu_window(1) to mnu_window(3). For the
    // export items that number is what mnu_export_Click receives, so renumbering them changes what
    // they do.
    static const std::vector<Menu> menus = {
        {"H_mnu_File",
         22,
         {{"mnu_new", 23, "58|N", "cad_new", "new"},
          {"mnu_open", 24, "58|O", "editor_open_2", "open"},
          {"mnu_close", 25, "", "editor_save_ignore", "close"},
          separator("zbar0"),
          {"mnu_save", 26, "58|S", "editor_save", "save"},
          {"mnu_saveas", 27, "", "editor_saveas", "saveas"},
          {"mnu_saveall", 28, "", "", "saveall"},
          separator("zbar56"),
          {"mnu_print", 33, "58|P", "editor_print", "print"},
          separator("zbar2"),
          {"mnu_properties", 35, "", "", "prop"},
          {"mnu_analysis", 700, "", "wplan_rename", "analysis"},
          separator("zbar3"),
          separator("zbar4"),
          {"mnu_exit", 36, "60|F4", "", ""}}},
        {"H_mnu_edit",
         37,
         {{"mnu_edit(0)", 38, "58|Z", "undo", "undo"},
          {"mnu_edit(1)", 39, "58|Y", "redo", "redo"},
          separator("mnu_edit(2)"),
          {"mnu_edit(3)", 40, "58|X", "editor_cut", "cut"},
          {"mnu_edit(4)", 41, "58|C", "editor_copy", "copy"},
          {"mnu_edit(5)", 42, "58|V", "editor_paste", "paste"},
          {"mnu_edit(6)", 43, "61", "erase", "delete"},
          separator("mnu_edit(7)"),
          {"mnu_edit(8)", 44, "58|A", "editor_selectall", "selectall"},
          {"mnu_edit(9)", 45, "58|60|A", "editor_selectline", "selectline"},
          separator("mnu_edit(10)"),
          {"mnu_edit(11)", 46, "", "", "timedate"},
          separator("zbar45"),
          {"mnu_search(0)", 48, "58|F", "editor_search", "find"},
          {"mnu_search(1)", 49, "F3", "editor_searchforward", "findnext"},
          {"mnu_search(2)", 50, "59|F3", "editor_searchprev", "findprev"},
          {"mnu_search(3)", 51, "58|R", "editor_replace", "replace"},
          separator("zbar90"),
          {"mnu_bookmark(0)", 52, "58|F2", "editor_bookmarktoggle", "bookmark"},
          {"mnu_bookmark(1)", 53, "", "editor_bookmarkclear", "bookmarkkill"},
          {"mnu_bookmark(2)", 54, "60|F2", "editor_bookmarknext", "bookmarknext"},
          {"mnu_bookmark(3)", 55, "59|F2", "editor_bookmarkprev", "bookmarkprev"},
          separator("zbar8"),
          {"mnu_goto", 56, "58|G", "editor_goto", "goto"},
          {"mnu_toupper", 858, "", "editor_toupper", "editor_kleinzugross"},
          {"mnu_tolower", 857, "", "editor_tolower", "editor_grosszuklein"},
          separator("zbar1"),
          {"mnu_renumber", 509, "", "editor_renumber", "renumber"},
          {"mnu_scale", 859, "", "editor_ncscale", "ncscale"},
          {"mnu_formatwhitespace", 593, "", "", "formatwhitespace"},
          separator("zbar51"),
          {"mnu_editorwhite", 862, "", "editor_whitespace_a", "editorwhite"}}},
        {"H_mnu_backplot",
         57,
         {{"mnu_select", 522, "", "pointer_yellow", "select"},
          separator("zbar13"),
          {"mnu_view(0)", 460, "", "backplot_zoomall", "zoomalles"},
          {"mnu_view(1)", 461, "58|63", "backplot_zoom", "zoomplusminus"},
          {"mnu_view(2)", 462, "59|63", "backplot_pan", "zoompan"},
          {"mnu_view(3)", 463, "63", "backplot_orbit", "zoomorbit"},
          separator("zbar77"),
          {"mnu_geoinfo", 860, "", "cad_geoinfo", ""},
          separator("zbar79"),
          {"mnu_viewpoint(0)", 451, "", "backplot_perspective", "perspektive"},
          {"mnu_viewpoint(1)", 452, "", "backplot_top", "vonoben"},
          {"mnu_viewpoint(2)", 453, "", "backplot_front", "vonvorne"},
          {"mnu_viewpoint(3)", 454, "", "", "vonhinten"},
          {"mnu_viewpoint(4)", 455, "", "backplot_left", "vonlinks"},
          {"mnu_viewpoint(5)", 456, "", "backplot_right", "vonrechts"},
          {"mnu_viewpoint(6)", 457, "", "", "vonunten"},
          separator("zbar12"),
          {"mnu_viewswitch(0)", 516, "", "backplot_origin", "wksonoff"},
          {"mnu_viewswitch(1)", 521, "", "backplot_bbox", "boundingboxonoff"},
          {"mnu_viewswitch(2)", 523, "", "backplot_fastfeed", "fastfeedonoff"},
          {"mnu_bunt", 861, "F2", "view_colored", "backplot_points"},
          separator("zbar80"),
          {"mnu_animation(0)", 531, "", "preview_play", "animgo"},
          {"mnu_animation(1)", 532, "ESC", "preview_stop", "animstop"},
          separator("zbar81"),
          {"mnu_layer", 267, "58|L", "cad_layer_2", "layer"},
          separator("zbar99"),
          {"mnu_refresh", 268, "F5", "backplot_refresh", "aktualisieren"}}},
        {"H_mnu_export",
         484,
         {{"mnu_export(0)", 485, "", "child_g", ""},
          {"mnu_export(1)", 486, "", "child_h", ""},
          {"mnu_export(2)", 578, "", "child_i", ""},
          {"mnu_export(3)", 487, "", "child_p", ""},
          {"mnu_export(4)", 488, "", "child_d", ""},
          {"mnu_export(5)", 489, "", "child_t", ""}}},
        {"H_mnu_machine",
         29,
         {{"mnu_machine(0)", 30, "", "transfer_receive", "download"},
          {"mnu_machine(1)", 31, "", "transfer_send", "upload"}}},
        {"H_mnu_settings",
         526,
         {{"mnu_settings", 527, "", "options", "options"}, separator("zbar10")}},
        {"H_mnu_window",
         64,
         {{"mnu_window(0)", 65, "", "", "tilehorizontal"},
          {"mnu_window(1)", 66, "", "", "tilevertical"},
          {"mnu_window(3)", 68, "", "", "cascade"},
          {"mnu_window(4)", 438, "58|Tab", "", "windowswitchnext"},
          {"mnu_window(5)", 439, "58|59|Tab", "", "windowswitchprev"},
          separator("mnu_window(6)"),
          {"mnu_window(7)", 69, "", "", "closeall"},
          separator("mnu_window(8)")}},
        {"H_mnu_help",
         71,
         {{"mnu_help(0)", 72, "", "f1", "help"},
          separator("mnu_help(2)"),
          {"mnu_help(3)", 75, "", "", "about"}}},
    };
    return menus;
}

namespace {

// The language submenu of the Settings menu.
const Menu &LanguageMenu()
{
    // Kept out of MainMenus because every entry there becomes a menu of its own in the bar. Code
    // that walks all main items must therefore visit this table separately, as Init_Menu and
    // IconKeys do. The order has to match languageFiles: mnu_language(1) goes with ENG.TXC.
    static const Menu menu = {"H_mnu_language",
                              1322,
                              {{"mnu_language(0)", 250, "", "flag_de", ""},
                               {"mnu_language(1)", 251, "", "flag_uk", ""},
                               {"mnu_language(2)", 252, "", "flag_fr", ""},
                               {"mnu_language(3)", 253, "", "flag_es", ""},
                               {"mnu_language(4)", 254, "", "flag_it", ""}}};
    return menu;
}

} // namespace

const std::vector<Menu> &PopupMenus()
{
    // The 0 after a menu name here means that the popup has no title and is not read when it is
    // built; only in an item does 0 mark a separator. Each item needs a key, because a popup click
    // does not go through choose and its special cases.
    static const std::vector<Menu> menus = {
        {"H_mnu_context",
         0,
         {{"mnu_context(0)", 77, "", "editor_save_ignore", "close"},
          separator("mnu_context(1)"),
          {"mnu_context(2)", 78, "", "editor_save", "save"},
          {"mnu_context(3)", 79, "", "editor_saveas", "saveas"},
          separator("mnu_context(4)"),
          {"mnu_context(5)", 96, "", "", "openfolder"},
          {"mnu_context(6)", 616, "", "editor_copy", "copypath"}}},
        {"H_mnu_GeoInfoContext",
         0,
         {{"mnu_geoinfo(0)", 617, "", "editor_copy", "geoinfo_copy"},
          {"mnu_geoinfo(1)", 618, "", "erase", "geoinfo_hide"}}},
    };
    return menus;
}

std::string ShortcutText(const char *parts)
{
    // Works through the parts from left to right. With UI text 58 as "Ctrl", "58|F2" first looks
    // up 58, then takes "F2" literally because of its letter, and gives "Ctrl+F2". An empty string
    // skips the loop and gives an empty text.
    std::string text;
    std::string_view rest = parts;
    while (!rest.empty()) {
        const auto bar = rest.find('|');
        // Without a further bar the position is npos, and substr then takes all that is left as
        // the last part.
        const std::string_view part = rest.substr(0, bar);
        // Tests the text built so far and not the part number, so a first part whose UI text is
        // empty does not leave a plus sign in front.
        if (!text.empty())
            text += '+';
        // all_of is true for an empty range, so the emptiness test keeps stoi from being called on
        // an empty part, where it would throw.
        const bool number = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        text +=
            number ? m_App::LangStr[std::size_t(std::stoi(std::string(part)))] : std::string(part);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    return text;
}

const std::vector<std::pair<std::string, std::string>> &RealShortcuts()
{
    // Some of these items also have a shortcut text in the tables, such as mnu_search(1) with F3.
    // Others, such as mnu_view(0) with F7, have none, and Caption looks them up here to decide on
    // the bare tab.
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"mnu_search(1)", "F3"},
        {"mnu_view(0)", "F7"},
        {"mnu_animation(0)", "F11"},
        {"mnu_refresh", "F5"},
        {"mnu_help(0)", "F1"}};
    return keys;
}

std::string Caption(const Item &item)
{
    // The item must not be a separator: its ui of 0 would fetch UI text 0 as a caption. Three
    // endings are possible: mnu_search(1) gets a tab and "F3", mnu_view(0) only the tab, and
    // mnu_close nothing, as it has neither a shortcut text nor an entry in RealShortcuts.
    std::string caption = m_App::LangStr[std::size_t(item.ui)];
    if (*item.shortcut) {
        caption += "\t" + ShortcutText(item.shortcut);
    } else {
        const auto &real = RealShortcuts();
        if (std::any_of(real.begin(), real.end(),
                        [&](const auto &k) { return k.first == item.name; }))
            caption += "\t";
    }
    return caption;
}

void BuildMainMenus(MF &window, QMenuBar &bar)
{
    for (const Menu &definition : MainMenus()) {
        // The title is read from LangStr once, here; Init_Menu renews the captions of the items
        // but not those of the menus.
        QMenu *menu = bar.addMenu(qs(m_App::LangStr[std::size_t(definition.ui)]));
        menu->setObjectName(QString::fromLatin1(definition.name));
        for (const Item &item : definition.items) {
            // addItem runs for every row, since it stands in the initialiser of the if; the
            // condition only decides whether the action gets a handler. Capturing item by
            // reference works because it refers to the static table and not to a copy local to
            // this loop.
            if (QAction *action = addItem(*menu, item, &window); item.ui != 0) {
                // An item of a disabled menu takes no choice, not even by its shortcut.
                QObject::connect(action, &QAction::triggered, &window, [&window, &item, menu] {
                    // Asked at the time of the click, because the menu can be enabled or disabled
                    // long after it was built.
                    if (menu->menuAction()->isEnabled())
                        choose(window, item);
                });
            }
        }
        const std::string name = definition.name;
        // The submenu is added after the menu's own items and so lands at the bottom, below the
        // separator that ends the Settings table. The window list further down follows the closing
        // separator of its menu in the same way.
        if (name == "H_mnu_settings") {
            const Menu &languages = LanguageMenu();
            QMenu *sub = menu->addMenu(qs(m_App::LangStr[std::size_t(languages.ui)]));
            sub->setObjectName(QString::fromLatin1(languages.name));
            for (const Item &item : languages.items) {
                QAction *action = addItem(*sub, item, &window);
                // Connected without a test for separators, since the language table has none;
                // adding one there would call for the same check as above.
                QObject::connect(action, &QAction::triggered, &window,
                                 [&window, &item] { choose(window, item); });
            }
        } else if (name == "H_mnu_window") {
            QMenu *list = menu->addMenu(qs(m_App::LangStr[70]));
            list->setObjectName(QStringLiteral("mnu_window(9)"));
            // The list stays empty until it is first opened. aboutToShow comes before the menu
            // appears, so the user sees the windows open at that moment, with the current one
            // checked.
            QObject::connect(list, &QMenu::aboutToShow, &window,
                             [&window, list] { fillWindowList(window, *list); });
        }
    }
}

std::vector<QMenu *> BuildPopupMenus(QWidget &owner)
{
    // The returned pointers follow the order of PopupMenus, with H_mnu_context first. They do not
    // own the menus: those, like their item actions, belong to owner and go with it.
    std::vector<QMenu *> menus;
    for (const Menu &definition : PopupMenus()) {
        auto *menu = new QMenu(&owner);
        menu->setObjectName(QString::fromLatin1(definition.name));
        for (const Item &item : definition.items) {
            if (QAction *action = addItem(*menu, item, &owner); item.ui != 0) {
                // The main window is looked up at the click and not captured, so the popups can be
                // built without one; a click while there is none does nothing.
                QObject::connect(action, &QAction::triggered, &owner, [&item] {
                    if (MF *window = MF::instance())
                        window->Mnu_Distribute(item.key);
                });
            }
        }
        menus.push_back(menu);
    }
    return menus;
}

void SetIcon_Menu(MF &window, const std::string &iconKey, const std::string &itemName,
                  const std::string &caption)
{
    // An item the window does not know is passed over silently, so a table row without a matching
    // action does no harm to the rest.
    QAction *action = window.menuItem(itemName);
    if (!action)
        return;
    if (!iconKey.empty()) {
        // A key the list lacks (no bundle) leaves the item without an icon; the missing
        // bundle has been reported once already.
        const QImage picture = window.imgl_Menu.picture(window.imgl_Menu.index(iconKey + "_24"));
        if (!picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
    if (!caption.empty())
        action->setText(qs(caption));
}

void Init_Menu(MF &window)
{
    constexpr const char *where = "m_UI.Init_Menu";
    trap::Step(where, [] { m_App::HeadLine("m_UI.Init_Menu"); });
    // Separators are skipped so that they do not receive UI text 0. Captions are computed afresh
    // from LangStr, so running this again after the texts have changed renews them. Each item is a
    // trap::Step of its own, which hands the trap one item's work at a time and not the whole
    // menu.
    auto fill = [&](const Menu &menu) {
        for (const Item &item : menu.items) {
            if (item.ui != 0)
                trap::Step(where,
                           [&] { SetIcon_Menu(window, item.icon, item.name, Caption(item)); });
        }
    };
    for (const Menu &menu : MainMenus())
        fill(menu);
    // The language items are not part of MainMenus and would otherwise keep their old captions and
    // get no icons.
    fill(LanguageMenu());
    const std::string folder = m_UI::DataFolder + "Lang/";
    // The bound must equal the number of languageFiles and of items in LanguageMenu, as i selects
    // from both: 2 pairs mnu_language(2) with FRA.TXC. A missing file disables the item, and a
    // file that has turned up since enables it again.
    for (int i = 0; i < 5; ++i) {
        trap::Step(where, [&] {
            if (QAction *item = window.menuItem("mnu_language(" + std::to_string(i) + ")"))
                item->setEnabled(m_Files::FileExists(folder + languageFiles[i]));
        });
    }
}

std::vector<std::string> IconKeys()
{
    std::vector<std::string> keys;
    auto take = [&](const Menu &menu) {
        for (const Item &item : menu.items) {
            // The find compares string contents and keeps the first place a key turns up.
            // "editor_copy" is used by the edit menu and by both popups, yet appears once, where
            // the edit menu put it. Items with an empty icon, such as mnu_saveall, add nothing.
            if (*item.icon && std::find(keys.begin(), keys.end(), item.icon) == keys.end())
                keys.emplace_back(item.icon);
        }
    };
    for (const Menu &menu : MainMenus())
        take(menu);
    take(LanguageMenu());
    for (const Menu &menu : PopupMenus())
        take(menu);
    // The keys come without the "_24" that SetIcon_Menu appends, so whoever fills the menu image
    // list from them has to store the pictures under the longer name.
    return keys;
}

} // namespace m_UI_Menu
