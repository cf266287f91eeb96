/*
 * Pins the order, combo texts and name lookup of the dialect table, and the conversion of
 * '|'-separated filters into Qt dialog entries. Expected values are written out, so a moved or
 * renumbered row fails here. The lookup and filter cases print their input on failure.
 */
#include "core/Dialects.h"
#include "core/FileDialogFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

TEST(Dialects, theTwoOrdersHoldEveryDialectOnce)
{
    const std::vector<std::string> editorOrder = {"dina",    "dinb", "dinc", "heidenhain",
                                                  "iselncp", "hpgl", "dxf"};
    const std::vector<std::string> fileOrder = {"dina",       "dinb", "dinc", "iselncp",
                                                "heidenhain", "hpgl", "dxf"};
    std::vector<std::string> names, files;
    for (const dialects::Dialect &d : dialects::All)
        names.emplace_back(d.name);
    // FileOrder holds positions in All; at() throws on one outside the table instead of reading
    // past it.
    for (const std::size_t index : dialects::FileOrder)
        files.emplace_back(dialects::All.at(index).name);
    EXPECT_EQ(names, editorOrder);
    EXPECT_EQ(files, fileOrder);
    std::vector<int> combo;
    for (const dialects::Dialect &d : dialects::All)
        combo.push_back(d.comboText);
    // Plain is not a row of All, so its text is appended as the eighth, after the seven dialects.
    combo.push_back(dialects::Plain.comboText);
    EXPECT_EQ(combo, (std::vector<int>{545, 546, 547, 548, 578, 549, 550, 551}));
}

TEST(Dialects, aNameIsFoundOnlyAsWritten)
{
    // Index 7, one past the last dialect, means not found. "DINA" shows that case counts, and
    // "din" that a prefix is not enough.
    struct Case
    {
        const char *name;
        std::size_t index;
    } cases[] = {{"dina", 0}, {"iselncp", 4}, {"dxf", 6}, {"DINA", 7},
                 {"", 7},     {"din", 7},     {"html", 7}};
    for (const Case &c : cases) {
        EXPECT_EQ(dialects::indexOf(c.name), c.index) << c.name;
        EXPECT_EQ(dialects::rowOf(c.name).name, c.index < 7 ? std::string(c.name) : std::string())
            << c.name;
    }
    // An unknown name still yields a usable row, with an empty name and this icon.
    EXPECT_EQ(dialects::rowOf("unknown").icon, "n");
    EXPECT_FALSE(dialects::rowOf("dxf").exports[dialects::Dxf]) << "no export into its own dialect";
}

TEST(FileDialogFilters, eachPairBecomesOneEntryWithItsPatterns)
{
    // The patterns replace any parentheses already in the label, "*.*" becomes "*", and a trailing
    // ';' adds no empty pattern. A pair without patterns is dropped, but the pair after it is
    // kept.
    struct Case
    {
        const char *filter;
        QStringList entries;
    } cases[] = {
        {"NC (*.nc)|*.nc|", {"NC (*.nc)"}},
        {"DIN A|*.nc;*.cnc|All files|*.*|", {"DIN A (*.nc *.cnc)", "All files (*)"}},
        {"Text (old text)|*.txt;|", {"Text (*.txt)"}},
        {"Nothing||Plain|*.txt|", {"Plain (*.txt)"}},
        {"No pattern at all", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_Files::FileDialogFilters(c.filter), c.entries) << c.filter;
}
