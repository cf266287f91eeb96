#pragma once

#include <string>

/// The paths of the shell's special folders, by their shell numbers.
namespace m_File_SpecialFolder {

inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_COMMON_APPDATA = 35;

/// The folder without a trailing "/": the desktop (0), the user's documents (5), the
/// application-data folder that holds the programs' data folders (35:
/// ${XDG_DATA_HOME:-~/.local/share}); "" for any other number or a folder the desktop
/// does not name. The program's own data folder is platform::folders::dataFolder(), which
/// a test or the user may move elsewhere.
std::string GetSpecialFolder(int csidl);

} // namespace m_File_SpecialFolder
