// The main window's menus, its popup form and the menu icons.
#include "MF.h"

#include "CommandTargets.h"
#include "c_ResFromDLL.h"
#include "f_Hidden.h"
#include "m_PNG_Resource.h"
#include "m_UI_Menu.h"

#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_UI_Settings.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

void MF::buildMenus()
{
    m_UI_Menu::BuildMainMenus(*this, *menuBar());
    H_mnu_edit = findChild<QMenu *>(QStringLiteral("H_mnu_edit"));
    H_mnu_backplot = findChild<QMenu *>(QStringLiteral("H_mnu_backplot"));
    // The five keys that are choices of their items; like every shortcut of an action,
    // each reaches its item only while the item is enabled.
    for (const auto &[item, key] : m_UI_Menu::RealShortcuts()) {
        if (QAction *action = menuItem(item)) {
            action->setShortcut(QKeySequence(QString::fromStdString(key)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
}

QAction *MF::menuItem(const std::string &name) const
{
    return findChild<QAction *>(QString::fromStdString(name));
}

void MF::mnu_export_Click(int Index)
{
    mf::CommandTargets &targets = mf::commandTargets();
    if (targets.ExportMenu) {
        targets.ExportMenu(Index);
        return;
    }
    m_CCR_Common::MsgBoxW(m_App::LangStr[484] + ": " + m_App::LangStr[2990],
                          m_CCR_Common::vbOKOnly | m_CCR_Common::vbInformation);
}

void MF::Init_Icons_All(bool all)
{
    c_ResFromDLL holder;
    m_PNG_Resource::OpenLibrary(holder);
    // The toolbar images at the chosen size, each time; the menu icons only once.
    imgl_Toolbars.clear();
    auto addToolbar = [this](const std::string &key, const QImage &picture) {
        if (imgl_Toolbars.index(key) == 0)
            imgl_Toolbars.add(key, picture);
    };
    for (const std::string &key : ToolbarIconKeys())
        m_PNG_Resource::ResDLLToImgl(addToolbar, holder, key + m_UI::SmallIconSuffix);
    // The arrow buttons of the what's-new viewer, at the large size.
    imgl_LargeButtons.clear();
    auto addLarge = [this](const std::string &key, const QImage &picture) {
        imgl_LargeButtons.add(key, picture);
    };
    for (const char *key : {"mod_arrow_prev", "mod_arrow_next"})
        m_PNG_Resource::ResDLLToImgl(addLarge, holder, key + m_UI::LargeIconSuffix);
    if (!all)
        return;
    // The G-code dialects share one window icon.
    imgl_ChildIcon.clear();
    const std::pair<const char *, const char *> childIcons[] = {
        {"a", "child_g"}, {"b", "child_g"}, {"c", "child_g"}, {"h", "child_h"},
        {"i", "child_i"}, {"p", "child_p"}, {"d", "child_d"}, {"n", "child_n"}};
    for (const auto &[key, icon] : childIcons)
        imgl_ChildIcon.add(key, holder.DLL_LoadPNG(std::string(icon) + "_32"));
    // The editor margin's bookmark icon.
    imgl_Cmax.clear();
    imgl_Cmax.add("editor_bookmarktoggle_24", holder.DLL_LoadPNG("editor_bookmarktoggle_24"));
    imgl_Menu.clear();
    auto add = [this](const std::string &key, const QImage &picture) {
        imgl_Menu.add(key, picture);
    };
    std::vector<std::string> keys = m_UI_Menu::IconKeys();
    // The layer dialog shows its layers' states with these two.
    keys.emplace_back("bulb_on");
    keys.emplace_back("bulb_off");
    for (const std::string &key : keys)
        m_PNG_Resource::ResDLLToImgl(add, holder, key + "_24");
}

void MF::Init_Menu()
{
    m_UI_Menu::Init_Menu(*this);
}

void MF::LoadPopupMenuForm()
{
    f_Hidden::load();
}

void MF::UnloadPopupMenuForm()
{
    f_Hidden::unload();
}
