#pragma once

#include <string>

class QWidget;

/// Window icons from the program's own icon resources.
namespace m_IconHelper {

/// Sets the icon of that name (every size the program holds) on the window. With the
/// also-owner flag it goes to the window's top-level owner as well (the window itself when
/// it has none) and becomes the program's icon, which the desktop shows for windows that
/// have none of their own. A name the program holds no icon of leaves everything as it was.
void SetWindowIcons(QWidget &window, const std::string &iconName, bool alsoOwner);

} // namespace m_IconHelper
