/*
 * Converts text between UTF-8 and Windows-1252 while turning line ends into CR LF, and repairs
 * malformed UTF-8. The converting loops keep the start of a pending run of plain bytes, copy that
 * run when a byte needs treatment, and copy the remainder at the end. Character counts are derived
 * from the input length plus the line end bytes added, so the output is not walked again.
 * utf8SizeFromCp1252 repeats the rules of utf8FromCp1252 without output, so the two have to change
 * together.
 */
#include "CmaxText.h"

#include "platform/Cp1252.h"

#include <QString>

#include <algorithm>
#include <cstring>

// A million-line program passes through here whole whenever it is loaded or read back, so
// the loops copy runs of plain bytes and look at line ends and non-ASCII bytes only.
namespace platform::cmax {

namespace {

// Counts are summed in 64 bits and capped here, so a huge text reports INT32_MAX instead of
// wrapping to a negative number.
std::int32_t clampCount(std::int64_t n)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

// Writes at most three bytes, so c must not exceed U+FFFF. Example: U+20AC becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the UTF-8 sequence that starts with this byte and its code point, or 0 for a
// malformed one.
std::size_t decode(std::string_view s, std::size_t i, char32_t &c)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    // Covers a stray continuation byte as a start and a sequence cut off by the end of the text.
    if (n == 0 || i + n > s.size())
        return 0;
    // The mask keeps the payload bits of the first byte: for n = 3 it is 0x0F, so E2 gives 2, and
    // the bytes 82 and AC then bring c to 0x82 and 0x20AC.
    c = b & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (t & 0x3F);
    }
    return n;
}

} // namespace

// Example: "a", LF, "b", CR, "c" has 5 bytes. The LF and the lone CR each gain one byte, so added
// is 2 and the count is 7.
std::string withCrLf(std::string_view text, std::int32_t *characters)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const char *p = text.data();
    const std::size_t n = text.size();
    std::int64_t added = 0;
    std::size_t pos = 0;
    while (pos < n) {
        // Lines end in LF: find it, then look for a CR inside the line (a lone CR ends a
        // line too). Only a CR right before the LF is what the line end should be.
        const void *found = std::memchr(p + pos, '\n', n - pos);
        const std::size_t lf =
            found ? static_cast<std::size_t>(static_cast<const char *>(found) - p) : n;
        std::size_t start = pos;
        // The test lf > pos keeps p[lf - 1] within the current line, and within the buffer when
        // the text begins with LF. For CR CR LF the body still holds the first CR, which becomes a
        // line end of its own.
        const std::size_t bodyEnd = (lf < n && lf > pos && p[lf - 1] == '\r') ? lf - 1 : lf;
        while (const void *cr = std::memchr(p + start, '\r', bodyEnd - start)) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char *>(cr) - p);
            out.append(p + start, at - start);
            out.append("\r\n", 2);
            ++added;
            start = at + 1;
        }
        out.append(p + start, bodyEnd - start);
        if (lf < n) {
            out.append("\r\n", 2);
            if (bodyEnd == lf)
                ++added;
        }
        // Without a further LF, lf equals n, so this steps past the end and stops the loop.
        pos = lf + 1;
    }
    if (characters) {
        // A UTF-8 character has exactly one byte that is not a continuation byte, so subtracting
        // the continuation bytes from the length leaves the characters.
        std::int64_t continuations = 0;
        for (std::size_t i = 0; i < n; ++i)
            continuations += (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
        *characters = clampCount(static_cast<std::int64_t>(n) + added - continuations);
    }
    return out;
}

std::string utf8FromCp1252(std::string_view bytes, std::int32_t *characters)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    std::int64_t added = 0;
    const char *p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\r' || c == '\n') {
            out.append(p + run, i - run);
            out.append("\r\n", 2);
            // A CR LF pair is taken as one line end and adds nothing; a lone CR or LF grows by one
            // character.
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            else
                ++added;
            run = i + 1;
        } else if (c >= 0x80) {
            out.append(p + run, i - run);
            appendUtf8(out, cp1252::toUnicode(c));
            run = i + 1;
        }
    }
    out.append(p + run, n - run);
    // Each input byte is one character in this code page, however many UTF-8 bytes it becomes.
    if (characters)
        *characters = clampCount(static_cast<std::int64_t>(n) + added);
    return out;
}

// Example: the bytes 80 and LF start at size 2; 80 is U+20AC and adds 2, the lone LF adds 1,
// giving 5.
std::size_t utf8SizeFromCp1252(std::string_view bytes)
{
    std::size_t size = bytes.size();
    const char *p = bytes.data();
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\r') {
            if (i + 1 < n && p[i + 1] == '\n')
                ++i;
            else
                ++size;
        } else if (c == '\n') {
            ++size;
        } else if (c >= 0x80) {
            const char32_t u = cp1252::toUnicode(c);
            // The byte itself is already in size, so just the extra bytes of its two or three byte
            // form are added.
            size += u < 0x800 ? 1 : 2;
        }
    }
    return size;
}

std::string cp1252FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 32 + 2);
    const char *p = utf8.data();
    const std::size_t n = utf8.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\r' || c == '\n') {
            out.append(p + run, i - run);
            out.append("\r\n", 2);
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            run = i + 1;
        } else if (c >= 0x80) {
            out.append(p + run, i - run);
            char32_t code = 0;
            const std::size_t len = decode(utf8, i, code);
            // A failed decode and a character outside the code page both end as "?".
            const int byte = len ? cp1252::fromUnicode(code) : -1;
            out += byte >= 0 ? static_cast<char>(byte) : '?';
            // The loop's own increment covers the first byte. After a failed decode just that byte
            // is consumed, so reading resumes at the next one.
            i += len ? len - 1 : 0;
            run = i + 1;
        }
    }
    out.append(p + run, n - run);
    return out;
}

// Line ends pass through as they are. Well-formed text skips the round trip through UTF-16.
std::string validUtf8(std::string_view text)
{
    if (utf8::isValid(text))
        return std::string(text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

} // namespace platform::cmax
