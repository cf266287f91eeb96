/*
 * Maps three shell folder numbers to paths, asking Qt for two and building the third from the
 * environment.
 */
#include "m_File_SpecialFolder.h"

#include "platform/Folders.h"

#include <QStandardPaths>

#include <cstdlib>

namespace m_File_SpecialFolder {

namespace {

std::string withoutSlash(std::string path)
{
    // The size test keeps the root folder "/" whole and lets an empty path through unchanged.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string GetSpecialFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP:
        return withoutSlash(
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
    case CSIDL_PERSONAL:
        return withoutSlash(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
    case CSIDL_COMMON_APPDATA: {
        const char *xdg = std::getenv("XDG_DATA_HOME");
        // A relative or empty value counts as unset. The fallback appends directly, so it relies
        // on homeFolder ending in "/".
        if (xdg && xdg[0] == '/')
            return withoutSlash(xdg);
        return withoutSlash(platform::folders::homeFolder() + ".local/share");
    }
    default:
        return {};
    }
}

} // namespace m_File_SpecialFolder
