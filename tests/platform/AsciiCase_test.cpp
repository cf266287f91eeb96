/*
 * Checks that case folding and the comparisons built on it change the letters A to Z and nothing
 * else, whatever the encoding of the other bytes.
 */
#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::ascii;

TEST(AsciiCase, onlyTheAsciiLettersFold)
{
    // "\xC4" is cp1252 A-umlaut, "\xC3\xA4" UTF-8 a-umlaut: neither has an ASCII case.
    EXPECT_EQ(toLower("G01 X-1.5 Dina\xC4\xC3\xA4[]_@`{"), "g01 x-1.5 dina\xC4\xC3\xA4[]_@`{");
    EXPECT_EQ(toUpper("iselncp \xE4z"), "ISELNCP \xE4Z");
    // The unequal pairs of single characters differ just in bit 0x20, as letters do: "[" is 0x5B
    // and "{" is 0x7B. A comparison that masks this bit without checking for a letter would call
    // them equal.
    struct Case
    {
        const char *a;
        const char *b;
        bool equal;
    } cases[] = {
        {"Extensions", "EXTENSIONS", true},
        {"", "", true},
        {"dina", "dinb", false},
        {"dina", "din", false},
        {"[", "{", false},
        {"@", "`", false},
        {"\xC4", "\xE4", false},
        {"True", "tRUE", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(equalNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_TRUE(startsWithNoCase("DWORD:0000001f", "dword:"));
    EXPECT_FALSE(startsWithNoCase("dwor", "dword:"));
    // Being in a static_assert, these calls must also stay usable at compile time.
    static_assert(equalNoCase("HPGL", "hpgl") && lower('Q') == 'q' && upper('z') == 'Z');
}
