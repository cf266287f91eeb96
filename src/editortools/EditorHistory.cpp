/*
 * Keeps the input histories as ten numbered settings and turns a typed text into a line number. A
 * dialog reads a history, lists its filled slots, and after a search rebuilds the slots from the
 * combo's list and writes them back. The loaded slots must be kept until then, because the rebuild
 * starts from them.
 */
#include "EditorHistory.h"

#include "core/m_Registry.h"
#include "core/m_Strings.h"

#include <QString>

#include <cmath>
#include <limits>

namespace editortools {

History RebuildHistory(const std::string &current, const std::vector<std::string> &listEntries,
                       const History &loaded)
{
    History stored = loaded;
    // With "b" as current text and a list of a, b, c the slots become b, a, c; slots 3 to 9 stay
    // as loaded.
    stored[0] = current;
    std::size_t kept = 0;
    for (const std::string &entry : listEntries) {
        if (entry == current)
            continue;
        // Slot 0 is taken, so the first differing entry goes to slot 1. A tenth one brings the
        // count to 10 and stops the loop before it writes past the array.
        if (++kept == HistorySlots)
            break;
        stored[kept] = entry;
    }
    return stored;
}

History ReadHistory(std::string_view section, std::string_view key)
{
    History stored;
    for (std::size_t n = 0; n < HistorySlots; ++n)
        stored[n] = m_Registry::INIGet(section, std::string(key) + std::to_string(n));
    return stored;
}

void WriteHistory(std::string_view section, std::string_view key, const History &stored)
{
    // Empty slots are written too, so that an old entry in the file cannot survive under its
    // number.
    for (std::size_t n = 0; n < HistorySlots; ++n)
        m_Registry::INIPut(section, std::string(key) + std::to_string(n), stored[n]);
}

// Gaps close up, so a list position need not equal the slot number: "a", "", "b" are listed as a,
// b.
std::vector<std::string> Listed(const History &stored)
{
    std::vector<std::string> entries;
    for (const std::string &slot : stored) {
        if (!slot.empty())
            entries.push_back(slot);
    }
    return entries;
}

std::int32_t ParseGotoLine(std::string_view text)
{
    // Cutting the QString rather than the bytes keeps a multi-byte UTF-8 character from being
    // split.
    const std::string first =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).left(8).toStdString();
    const double value = std::nearbyint(m_Strings::Val(first));
    if (!(value >= 1))
        return 1;
    if (value >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace editortools
