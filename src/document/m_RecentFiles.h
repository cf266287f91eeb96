#pragma once

#include <cstdint>
#include <string>

/// The most recently opened or saved files, newest first, in keys "0" to "9" of a section
/// of the settings file.
namespace m_RecentFiles {

/// Mode 0 puts the path first; any other mode removes it. At most 10 entries are kept,
/// written without gaps; the menu is rebuilt a moment later ("Recent_MenueUpdate").
void Recent_Store(const std::string &section, const std::string &path, std::int16_t mode);

} // namespace m_RecentFiles
