#include "core/m_Base64.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Base64EncodeString, Texts)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *expected;
    };
    const Row rows[] = {
        {"three_bytes", "abc", "YWJj"},
        {"two_bytes", "ab", "YWI="},
        {"one_byte", "a", "YQ=="},
        {"empty", "", ""},
        {"six_bytes", "foobar", "Zm9vYmFy"},
        {"every_index", "\xC3\xBF\xC3\xBF\xC3\xBF", "////"}, // three bytes 0xFF
        {"umlaut_is_one_byte", "\xC3\xA4", "5A=="},          // U+00E4 -> 0xE4
        {"euro_sign_cp1252", "\xE2\x82\xAC", "gA=="},        // U+20AC -> 0x80
        {"missing_character_replaced", "\xC5\x82", "Pw=="},  // U+0142 -> "?"
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m_Base64::Base64EncodeString(r.text), r.expected);
    }
}

TEST(Base64EncodeBytes, SizesAndPadding)
{
    std::vector<std::uint8_t> out;
    m_Base64::Base64EncodeBytes({0x00, 0x10, 0x83, 0xFF}, out);
    const std::string text(out.begin(), out.end());
    EXPECT_EQ(text, "ABCD/w==");
    EXPECT_EQ(out.size(), 8u);

    // An output that was larger before is resized to the encoded size.
    std::vector<std::uint8_t> big(100, 'x');
    m_Base64::Base64EncodeBytes({'a', 'b', 'c'}, big);
    EXPECT_EQ(std::string(big.begin(), big.end()), "YWJj");

    // An empty input leaves the output as it was.
    std::vector<std::uint8_t> kept = {'k'};
    m_Base64::Base64EncodeBytes({}, kept);
    EXPECT_EQ(kept, std::vector<std::uint8_t>{'k'});
}

TEST(Base64EncodeString, TextReadAsCp1252EncodesTheOriginalBytes)
{
    // A picture read with the cp1252 reader comes back byte for byte, all 256 values.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    std::vector<std::uint8_t> direct;
    m_Base64::Base64EncodeBytes(bytes, direct);

    const std::string asText = platform::cp1252::toUtf8(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    EXPECT_EQ(m_Base64::Base64EncodeString(asText), std::string(direct.begin(), direct.end()));
}

} // namespace
