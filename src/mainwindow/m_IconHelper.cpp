/*
 * Loads an icon by name and sets it on a window and, on request, on its outermost owner and the
 * application.
 */
#include "m_IconHelper.h"

#include "m_PNG_Resource.h"

#include <QApplication>
#include <QWidget>

namespace m_IconHelper {

void SetWindowIcons(QWidget &window, const std::string &iconName, bool alsoOwner)
{
    const QIcon icon = m_PNG_Resource::LoadIconFromCustomRes(iconName);
    if (icon.isNull())
        return;
    if (alsoOwner) {
        QWidget *owner = window.window();
        // A dialog is its own window() yet can have a parent, so the climb continues until a
        // window has none.
        while (owner->parentWidget())
            owner = owner->parentWidget()->window();
        owner->setWindowIcon(icon);
        QApplication::setWindowIcon(icon);
    }
    window.setWindowIcon(icon);
}

} // namespace m_IconHelper
