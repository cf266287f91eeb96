#pragma once

#include <QWidget>

class QLabel;
class QMenu;

/// The hidden form of the two popup menus: the document-tab menu and the geometry-info
/// menu, and two scratch picture boxes. Loaded with the main window, never shown, unloaded
/// with it. One per program, reached through instance() (null while not loaded).
class f_Hidden : public QWidget
{
public:
    static f_Hidden *instance();
    /// Loads the form (a second call keeps the loaded one) and fills its menus.
    static f_Hidden *load();
    static void unload();
    ~f_Hidden() override;

    /// The popup items' captions and icons, from the main window's menu image list.
    void Init_Menu();

    QMenu *H_mnu_context = nullptr;
    QMenu *H_mnu_GeoInfoContext = nullptr;
    QLabel *pic_Result = nullptr;
    QLabel *img_Help = nullptr;

private:
    f_Hidden();
};
