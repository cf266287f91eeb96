#pragma once

#include <array>
#include <cstddef>
#include <string_view>

/// The NC dialects the program knows, in one table: each one's name (its editor language and
/// its settings section, whose "Extensions" list its files), the UI texts of its dialect-combo
/// entry and of its file-dialog entry, its window icon, and what the commands may do with
/// its documents. The readers add their function per row (interpret/GrafikMachen.cpp).
namespace dialects {

/// The exports of a document, in the export menu's order.
enum Export : std::size_t { GCode, Heidenhain, Isel, Hpgl, Dxf, Table, ExportCount };

struct Dialect
{
    std::string_view name;
    int comboText;         ///< UI text of the dialect combo's entry
    int fileText;          ///< UI text of the file dialogs' entry; 0 for none
    std::string_view icon; ///< key of the document window's icon
    /// The reader loads its NC settings from the section of the dialect's name.
    bool ncSettings;
    /// The NC-word search, renumbering and space formatting follow the text.
    bool ncWords;
    /// The animation: 0 never, 1 with the text, 2 always.
    int animate;
    /// Which exports a document of the dialect can take.
    std::array<bool, ExportCount> exports;
};

/// The seven dialects in the order of the editor languages and of the dialect combo.
inline constexpr std::array<Dialect, 7> All = {{
    {"dina", 545, 144, "a", true, true, 1, {false, true, true, true, true, true}},
    {"dinb", 546, 145, "b", true, true, 1, {false, true, true, true, true, true}},
    {"dinc", 547, 146, "c", true, true, 1, {false, true, true, true, true, true}},
    {"heidenhain", 548, 147, "h", true, true, 1, {true, false, true, true, true, true}},
    {"iselncp", 578, 198, "i", true, true, 1, {true, true, false, true, true, true}},
    {"hpgl", 549, 148, "p", false, false, 2, {true, true, true, false, true, true}},
    {"dxf", 550, 149, "d", false, false, 0, {false, false, false, true, false, true}},
}};

/// The combo's last entry: a text of no dialect (plain text or another editor language).
inline constexpr Dialect Plain = {"",    551,   0, "n",
                                  false, false, 0, {false, false, false, false, true, true}};

/// The positions in All in the order the file extensions are searched and the file dialogs
/// list the dialects: dina, dinb, dinc, iselncp, heidenhain, hpgl, dxf.
inline constexpr std::array<std::size_t, 7> FileOrder = {0, 1, 2, 4, 3, 5, 6};

/// The position in All of a dialect name compared exactly; All.size() for any other.
constexpr std::size_t indexOf(std::string_view name)
{
    for (std::size_t i = 0; i < All.size(); ++i) {
        if (All[i].name == name)
            return i;
    }
    return All.size();
}

/// The row of a name compared exactly; Plain for any other.
constexpr const Dialect &rowOf(std::string_view name)
{
    const std::size_t index = indexOf(name);
    return index < All.size() ? All[index] : Plain;
}

} // namespace dialects
