/*
 * Converts text between single Windows-1252 bytes, UTF-8 and QString, and checks bytes for
 * well-formed UTF-8. Bytes become text through toUnicode and then appendUtf8, which cannot fail;
 * the way back runs through decodeOne and then fromUnicode, and either step can refuse a
 * character. ASCII is the same in both encodings, so the UTF-8 loops pass it through without
 * decoding. Nothing is kept between calls.
 */
#include "Cp1252.h"

#include <array>
#include <cstdint>

namespace {

// 0x80 to 0x9F; the rest of the code page is the same as Latin-1.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// Picks one to four bytes by the size of c and does not check it, so the caller must pass a real
// code point. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at pos and advances; false (pos advanced by one) for a byte
// that does not start a well-formed sequence.
bool decodeOne(std::string_view s, std::size_t &pos, char32_t &out)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        out = b0;
        ++pos;
        return true;
    }
    int extra = 0;
    char32_t c = 0;
    // The smallest code point that needs this many bytes; a lower result is an overlong form and
    // is refused below.
    char32_t minimum = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        c = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        c = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        c = b0 & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    // The sum is the index of the last byte needed, so it must lie inside s. For a string that
    // holds just E2 82, 0 + 2 >= 2 refuses the character before the loop could read past the end.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a character that begins inside or right after the
            // broken sequence is still found.
            ++pos;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    out = c;
    return true;
}

} // namespace

namespace platform::cp1252 {

char32_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return high[byte - 0x80];
    return byte;
}

int fromUnicode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // The table is not sorted by character, hence the scan. U+20AC stands at index 0 and gives
    // 0x80; U+0080 is in neither the ranges above nor the table and gives -1.
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            appendUtf8(out, toUnicode(b));
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, bool *lossless)
{
    std::string out;
    out.reserve(utf8.size());
    bool complete = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out += utf8[pos++];
            continue;
        }
        char32_t c = 0;
        // Stays -1 both when decoding fails and when the code page lacks the character, so one
        // branch below serves both cases.
        int mapped = -1;
        if (decodeOne(utf8, pos, c))
            mapped = fromUnicode(c);
        if (mapped < 0) {
            out += '?';
            complete = false;
        } else {
            out += static_cast<char>(mapped);
        }
    }
    if (lossless)
        *lossless = complete;
    return out;
}

bool representable(std::string_view utf8)
{
    bool lossless = false;
    fromUtf8(utf8, &lossless);
    return lossless;
}

QString toQString(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // One UTF-16 unit for each byte is enough, since every value in the table lies below 0x10000.
    for (const char ch : bytes)
        out += QChar(static_cast<char16_t>(toUnicode(static_cast<unsigned char>(ch))));
    return out;
}

std::string fromQString(const QString &text, bool *lossless)
{
    return fromUtf8(text.toStdString(), lossless);
}

} // namespace platform::cp1252

namespace platform::utf8 {

bool isValid(std::string_view bytes)
{
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (!decodeOne(bytes, pos, c))
            return false;
    }
    return true;
}

bool isAscii(std::string_view bytes)
{
    for (const char ch : bytes) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    }
    return true;
}

} // namespace platform::utf8
