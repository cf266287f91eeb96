// The steps of the main window's start-up and close whose parts come with later work on
// the program: each is one named call here that its part fills.
#include "MF.h"

#include "core/m_App.h"

void MF::Init_Icons_All(bool all)
{
    // Filled by the icon image lists: every icon of the resource library at the chosen size.
}

void MF::Init_Toolbars()
{
    // Filled by the toolbars: the editor and graphics toolbars in their pagers.
}

void MF::Init_Menu()
{
    // The menu set-up fills the menu captions, shortcut texts and icons; it ends by
    // refreshing the caption, which the frame needs from its first start.
    m_App::HeadLine("m_UI.Init_Menu");
}

void MF::LoadPopupMenuForm()
{
    // Filled by the popup menus: loads the hidden popup-menu form f_Hidden.
}

void MF::UnloadPopupMenuForm()
{
    // Filled by the popup menus: unloads the hidden popup-menu form f_Hidden.
}

void MF::BuildRTFColorTable()
{
    // Filled by the coordinate display: its colour table from the axis colours.
}

void MF::Init_TabStrip(bool first)
{
    // Filled by the document tab strip: its font, sizes and colours.
}

void MF::LoadGraphicsSettings()
{
    // Filled by the view set-up: the graphics settings into GraphicsSettings.
}

void MF::ApplyEditorSettingsToTemplate()
{
    // Filled by the document window and the editor tools: the hidden template document
    // (FNum 0) and the editor settings applied to its editor.
}

void MF::RegisterSprache(const std::string &dialect)
{
    // Filled by the editor languages: registers the dialect with the editor control.
}

void MF::Recent_MenueUpdate()
{
    // Filled by the recent-files list: its entries in the File menu.
}

void MF::ShowWhatsNew()
{
    // Filled by the what's-new viewer: shown modally with the main window as owner.
}
