// The input histories of the editor dialogs and the reading of a go-to line number.
#include "editortools/EditorHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using editortools::History;
using editortools::RebuildHistory;

namespace {

History slots(std::vector<std::string> values)
{
    History h;
    for (std::size_t i = 0; i < values.size() && i < h.size(); ++i)
        h[i] = values[i];
    return h;
}

} // namespace

TEST(RebuildHistory, slot_zero_is_the_current_text_then_the_other_entries_in_list_order)
{
    const History ten = slots({"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"});
    struct Case
    {
        const char *name;
        std::string current;
        History loaded;
        History expected;
    } cases[] = {
        {"the third entry moves to the top", "t2", ten,
         slots({"t2", "t0", "t1", "t3", "t4", "t5", "t6", "t7", "t8", "t9"})},
        {"an eleventh text drops the oldest", "new", ten,
         slots({"new", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8"})},
        {"the newest again changes nothing", "t0", ten, ten},
        {"texts differing in case are two entries", "T1", slots({"t1", "x"}),
         slots({"T1", "t1", "x"})},
        {"an empty list keeps only the text", "G1", History{}, slots({"G1"})},
        {"an empty text is stored in slot 0", "", slots({"a", "b"}), slots({"", "a", "b"})},
        // The list holds a and b (slot 1 was empty); the slots after the kept entries keep
        // what was read, so b is stored twice.
        {"a gap keeps what was read beyond the kept entries", "a", slots({"a", "", "b"}),
         slots({"a", "b", "b"})},
        {"a gap closes when a new text comes", "c", slots({"a", "", "b", "", "d"}),
         slots({"c", "a", "b", "d", "d"})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RebuildHistory(c.current, editortools::Listed(c.loaded), c.loaded), c.expected)
            << c.name;
}

TEST(ParseGotoLine, reads_the_number_of_the_first_eight_characters_and_never_below_line_one)
{
    struct Case
    {
        const char *text;
        std::int32_t line;
    } cases[] = {
        {"", 1},
        {"0", 1},
        {"007", 7},
        {"12", 12},
        {"12345678901", 12345678}, // eleven digits typed: the first eight count
        {"99999", 99999},
        {"-5", 1},
        {"-0", 1},
        {"12ab", 12},
        {"ab12", 1},
        {" 4 2", 42},
        {"2.5", 2},
        {"3.5", 4},
        {"&H10", 16},
        {"1E300", 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editortools::ParseGotoLine(c.text), c.line) << '"' << c.text << '"';
}
