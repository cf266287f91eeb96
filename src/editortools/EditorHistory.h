#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The input histories of the editor dialogs, ten entries per list, slot 0 the newest, and
/// the reading of a typed line number.
namespace editortools {

inline constexpr std::size_t HistorySlots = 10;
using History = std::array<std::string, HistorySlots>;

/// The slots to store after a search with the current text: slot 0 is the current text,
/// then the combo's list entries in list order that differ from it (letter case counts),
/// at most nine; the slots after the last entry kept keep what was read when the dialog
/// opened. So a text already listed moves to the top and a new text pushes the oldest
/// entry out of a full list.
History RebuildHistory(const std::string &current, const std::vector<std::string> &listEntries,
                       const History &loaded);

/// The ten slots of a history in the settings file: the key followed by 0 to 9.
History ReadHistory(std::string_view section, std::string_view key);
void WriteHistory(std::string_view section, std::string_view key, const History &stored);
/// The non-empty slots in slot order, as the combo lists them.
std::vector<std::string> Listed(const History &stored);

/// The line number of a go-to text: the number that its first eight characters begin with,
/// as a whole number (a half to the even neighbour). 0, no number, and a negative number
/// (which only pasting can bring) give line 1.
std::int32_t ParseGotoLine(std::string_view text);

} // namespace editortools
