#pragma once

#include <QImage>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class MF;
class QMenu;
class QMenuBar;

/// An image list: pictures by key in the order they were added. Entries may hold a null
/// picture, so positions never depend on which pictures a bundle has.
class ImageList
{
public:
    /// Adds at the end; throws std::invalid_argument for a key already present.
    void add(const std::string &key, const QImage &picture);
    /// The one-based position of the key; 0 when the list holds no such key.
    std::size_t index(const std::string &key) const;
    /// The picture at a one-based position; a null picture outside the list.
    QImage picture(std::size_t index) const;
    /// The key at a one-based position; "" outside the list.
    std::string key(std::size_t index) const
    {
        return index == 0 || index > entries.size() ? std::string() : entries[index - 1].first;
    }
    std::size_t count() const { return entries.size(); }
    void clear() { entries.clear(); }

private:
    std::vector<std::pair<std::string, QImage>> entries;
};

/// The menus of the main window and of the hidden popup form: their trees, captions,
/// shortcut texts, icons and command keys.
namespace m_UI_Menu {

/// One menu item as the menu tables define it. ui 0 marks a separator. shortcut is the
/// shortcut text as parts joined by "|": a part of digits is that UI text, any other part
/// is literal, and the parts are shown joined by "+". key "" sends no command key.
struct Item
{
    const char *name;
    int ui;
    const char *shortcut;
    const char *icon;
    const char *key;
};

/// One menu: its control name, caption text and items in menu order.
struct Menu
{
    const char *name;
    int ui;
    std::vector<Item> items;
};

/// The menu bar's menus in menu-bar order, and the two popup menus.
const std::vector<Menu> &MainMenus();
const std::vector<Menu> &PopupMenus();

/// The items whose key is a real choice of the item: item name and key sequence.
const std::vector<std::pair<std::string, std::string>> &RealShortcuts();

/// The shown shortcut text of the parts ("58|N" with UI text 58 "Ctrl" gives "Ctrl+N").
std::string ShortcutText(const char *parts);
/// The item caption: the UI text, and for an item with a shortcut text a tab and it. An
/// item with a real shortcut but no shortcut text ends in a tab, so the key is not shown.
std::string Caption(const Item &item);

/// Builds the menus into the bar (the menu bar's menus) or into popup menus; each item is
/// an action named as the table names it, sending its key to the dispatcher. The menus
/// are named by their control names.
void BuildMainMenus(MF &window, QMenuBar &bar);
std::vector<QMenu *> BuildPopupMenus(QWidget &owner);

/// Fills captions and icons of the main menu, and enables each language item whose UI
/// text file exists.
void Init_Menu(MF &window);
/// One item's icon (icon key & "_24" of the menu image list; none without that entry)
/// and caption; an empty icon key or caption leaves that part as it is.
void SetIcon_Menu(MF &window, const std::string &iconKey, const std::string &itemName,
                  const std::string &caption);

/// Every icon key the menus use, in table order, each once.
std::vector<std::string> IconKeys();

} // namespace m_UI_Menu
