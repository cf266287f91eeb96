/*
 * Tests the conversion between cp1252 bytes, Unicode characters, UTF-8 and QString, and the check
 * for well-formed UTF-8. The first test sends all 256 byte values through both round trips; the
 * tables after it pin down single characters, lossy input and malformed sequences. What cannot be
 * converted becomes a question mark and clears the lossless flag, so callers can tell before they
 * lose text.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(Cp1252, everyByteSurvivesTheTripThroughUtf8)
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = cp1252::toUtf8(all);
    EXPECT_TRUE(utf8::isValid(utf8));
    bool lossless = false;
    EXPECT_EQ(cp1252::fromUtf8(utf8, &lossless), all);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(cp1252::fromQString(cp1252::toQString(all)), all);
}

struct ByteCase
{
    const char *name;
    unsigned char byte;
    char32_t character;
};

TEST(Cp1252, bytesMapToTheirCharacters)
{
    // Five bytes have no character in the code page. They map to the control character of the same
    // number, and without that the round trip of all bytes could not be lossless.
    const ByteCase cases[] = {
        {"ASCII stays", 'A', U'A'},
        {"euro sign", 0x80, U'\u20AC'},
        {"undefined 0x81 keeps its number", 0x81, U'\u0081'},
        {"undefined 0x8D", 0x8D, U'\u008D'},
        {"undefined 0x8F", 0x8F, U'\u008F'},
        {"undefined 0x90", 0x90, U'\u0090'},
        {"undefined 0x9D", 0x9D, U'\u009D'},
        {"left double quote", 0x93, U'\u201C'},
        {"Y with diaeresis", 0x9F, U'\u0178'},
        {"no-break space", 0xA0, U'\u00A0'},
        {"a umlaut", 0xE4, U'\u00E4'},
        {"thorn, the template line mark", 0xFE, U'\u00FE'},
    };
    for (const ByteCase &c : cases) {
        EXPECT_EQ(cp1252::toUnicode(c.byte), c.character) << c.name;
        EXPECT_EQ(cp1252::fromUnicode(c.character), c.byte) << c.name;
    }
}

struct EncodeCase
{
    const char *name;
    std::string utf8;
    std::string bytes;
    bool lossless;
};

TEST(Cp1252, utf8ToBytesMarksWhatTheCodePageLacks)
{
    // Each unconvertible character gives one question mark, not one per byte: the four bytes of
    // the character beyond the BMP become a single "?". The literals are split before "e" and "b"
    // because a hex escape would take those letters in as further digits.
    const EncodeCase cases[] = {
        {"plain ASCII", "G01 X10", "G01 X10", true},
        {"German letters",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "Gr\xF6\xDF"
         "e",
         true},
        {"euro", "\xE2\x82\xAC", "\x80", true},
        {"l with stroke is not in the code page", "\xC5\x82\xC3\xB3", "?\xF3", false},
        {"a character beyond the BMP", "x\xF0\x9F\x98\x80y", "x?y", false},
        {"a stray continuation byte",
         "a\x80"
         "b",
         "a?b", false},
        {"a cut sequence at the end", "a\xC3", "a?", false},
    };
    for (const EncodeCase &c : cases) {
        // Starts as the opposite of what is expected, so a call that never sets the flag fails the
        // check.
        bool lossless = !c.lossless;
        EXPECT_EQ(cp1252::fromUtf8(c.utf8, &lossless), c.bytes) << c.name;
        EXPECT_EQ(lossless, c.lossless) << c.name;
        EXPECT_EQ(cp1252::representable(c.utf8), c.lossless) << c.name;
    }
}

struct ValidCase
{
    const char *name;
    std::string bytes;
    bool valid;
};

TEST(Utf8, validationRefusesMalformedSequences)
{
    // Overlong forms spell a character with more bytes than it needs: C0 AF and E0 80 AF both
    // carry 0x2F, the slash. ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past
    // the last code point.
    const ValidCase cases[] = {
        {"empty", "", true},
        {"ASCII", "abc", true},
        {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated", "\xE2\x82", false},
        {"cp1252 umlaut",
         "Gr\xF6\xDF"
         "e",
         false},
    };
    for (const ValidCase &c : cases)
        EXPECT_EQ(utf8::isValid(c.bytes), c.valid) << c.name;
    EXPECT_TRUE(utf8::isAscii("G01 X1"));
    EXPECT_FALSE(utf8::isAscii("\xC3\xA4"));
}
