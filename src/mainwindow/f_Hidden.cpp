/*
 * Holds a single hidden widget that owns the two popup menus and two labels. load() creates it and
 * then runs Init_Menu, which walks the popup item table and finds each action among the form's
 * children by object name to set its caption and icon. The icons come from the main window's image
 * list, so that window has to exist first for them to appear.
 */
#include "f_Hidden.h"

#include "MF.h"
#include "m_UI_Menu.h"

#include "core/ErrorTrap.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

namespace {

f_Hidden *theForm = nullptr;

} // namespace

f_Hidden *f_Hidden::instance()
{
    return theForm;
}

f_Hidden::f_Hidden()
{
    setObjectName(QStringLiteral("f_Hidden"));
    // at() throws when fewer than two menus come back; the order fixes which pointer gets which
    // menu.
    const std::vector<QMenu *> menus = m_UI_Menu::BuildPopupMenus(*this);
    H_mnu_context = menus.at(0);
    H_mnu_GeoInfoContext = menus.at(1);
    pic_Result = new QLabel(this);
    pic_Result->setObjectName(QStringLiteral("pic_Result"));
    img_Help = new QLabel(this);
    img_Help->setObjectName(QStringLiteral("img_Help"));
}

f_Hidden::~f_Hidden()
{
    if (theForm == this)
        theForm = nullptr;
}

f_Hidden *f_Hidden::load()
{
    if (!theForm) {
        theForm = new f_Hidden();
        theForm->Init_Menu();
    }
    return theForm;
}

void f_Hidden::unload()
{
    // The destructor resets theForm, so a later load() builds a new form; without a form this
    // deletes null, which does nothing.
    delete theForm;
}

void f_Hidden::Init_Menu()
{
    MF *window = MF::instance();
    for (const m_UI_Menu::Menu &menu : m_UI_Menu::PopupMenus()) {
        for (const m_UI_Menu::Item &item : menu.items) {
            if (item.ui == 0)
                continue;
            // Trapped per item, so one failing caption or icon does not cost the remaining items
            // theirs.
            try {
                auto *action = findChild<QAction *>(QString::fromLatin1(item.name));
                if (!action)
                    continue;
                action->setText(QString::fromStdString(m_UI_Menu::Caption(item)));
                // Without a main window, or with an empty icon name, the item gets its caption
                // only.
                if (window && *item.icon) {
                    const ImageList &list = window->imgl_Menu;
                    const QImage picture = list.picture(list.index(std::string(item.icon) + "_24"));
                    if (!picture.isNull())
                        action->setIcon(QIcon(QPixmap::fromImage(picture)));
                }
            } catch (const std::exception &error) {
                trap::Report(error, "f_Hidden.Init_Menu", __LINE__);
            }
        }
    }
}
