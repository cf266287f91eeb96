/*
 * Keeps a list of up to ten paths, newest first, in the keys 0 to 9 of an ini section.
 */
#include "m_RecentFiles.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_VBExtensions.h"
#include "platform/IniFile.h"

#include <vector>

namespace m_RecentFiles {

void Recent_Store(const std::string &section, const std::string &path, std::int16_t mode)
{
    if (path.empty())
        return;
    std::vector<std::string> list;
    if (mode == 0)
        list.push_back(path);
    for (int i = 0; i <= 9; ++i) {
        const std::string value = m_Registry::INIGet(section, std::to_string(i));
        // Skipping the path itself prevents a duplicate: with A, B, C stored, B in mode 0 gives B,
        // A, C, while another mode just removes it.
        if (!value.empty() && value != path && list.size() < 10)
            list.push_back(value);
    }
    // All ten keys go first, as a shorter list would leave old entries behind.
    for (int i = 0; i <= 9; ++i)
        platform::ini::deleteKey(m_App::AppEnv.IniFile, section, std::to_string(i));
    for (std::size_t i = 0; i < list.size(); ++i)
        m_Registry::INIPut(section, std::to_string(i), list[i]);
    m_VBExtensions::KickCommand("Recent_MenueUpdate");
}

} // namespace m_RecentFiles
