/*
 * Converts between numbers, settings and text, and supplies small string, path and keyboard
 * helpers around that. The Format functions differ only in the decimal counts and separator they
 * hand to formatFixed, which rounds on decimal digits taken from decimalDigits, not on the binary
 * value. In the other direction Val and ValDot share readNumber, which copies the usable
 * characters into a clean form before converting them; neither direction consults the locale. Text
 * is handled as UTF-8 bytes, and CompactPath alone counts code points. No function keeps state
 * between calls, while IsHPGLExtension and VersionHeadline read their setting or version afresh
 * each time.
 */
#include "m_Strings.h"

#include "m_Registry.h"
#include "m_VBExtensions.h"

#include "platform/AsciiCase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace m_Strings {

namespace {

// The value's 15 significant digits as a digit string with the position of the decimal
// point: value = 0.d1 d2 ... dn x 10^point. Rounding to a decimal place then works on
// these digits, so a value whose shortest decimal form ends in 5 rounds up as written
// (1.0005 -> 1.001) instead of the way its binary neighbour would.
struct DecimalDigits
{
    // The shortest form of a double has at most 17 digits, so the raw digits fit; decimalDigits
    // then cuts them to 15 or fewer.
    std::array<char, 18> digits{};
    int count = 0;
    // May be zero or negative: 1234.5 is "12345" with point 4, 0.05 is "5" with point -1.
    int point = 0;
};

// Splits a scientific form "d.ddde[+-]xx" into digits and point position.
void parseScientific(const char *p, const char *end, DecimalDigits &d)
{
    // The form is d[.ddd]e[+-]xx: one digit, then the rest up to the exponent in one copy
    // (a loop over the digits would mispredict its end on every call).
    const char *e =
        static_cast<const char *>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    if (!e)
        e = end;
    d.digits[0] = *p;
    std::size_t n = 1;
    if (p + 1 < e && p[1] == '.') {
        // The copy is capped at the room left after the first digit, so a longer form cannot write
        // past the array.
        const std::size_t rest =
            std::min<std::size_t>(static_cast<std::size_t>(e - p - 2), d.digits.size() - 1);
        std::memcpy(d.digits.data() + 1, p + 2, rest);
        n += rest;
    }
    d.count = static_cast<int>(n);
    p = e;
    int exponent = 0;
    if (p < end) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p < end; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    // The scientific form has one digit before its point, while DecimalDigits puts all of them
    // behind it, hence the 1: 1.5e+02 becomes "15" with point 3.
    d.point = exponent + 1;
}

// Expects a finite value that is not negative; formatFixed sorts out nan and infinities and strips
// the sign first. Returns at most 15 digits.
DecimalDigits decimalDigits(double magnitude)
{
    DecimalDigits d;
    if (magnitude == 0) {
        // Zero is one digit "0" with point 1, the same form formatFixed uses for a value that
        // rounds away.
        d.digits[0] = '0';
        d.count = 1;
        d.point = 1;
        return d;
    }
    // The shortest form that reads back as the value is much cheaper to get than a
    // fixed precision. Rounding it to 15 digits gives the same digits as rounding the
    // exact binary value, except when its tail is exactly a half: a shorter decimal
    // nearer the value would have been chosen otherwise. Only that case asks for the
    // exact digits.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    parseScientific(buf, res.ptr, d);
    if (d.count <= 15)
        return d;
    // Sixteen digits ending in 5 may stand for a value just below or just above the half, so the
    // exact value has to decide. With 17 digits the last one is not zero, so a 5 in sixteenth
    // place is already above the half. Precision 14 means 14 digits after the first, 15 in all.
    if (d.count == 16 && d.digits[15] == '5') {
        res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
        parseScientific(buf, res.ptr, d);
        return d;
    }
    const bool up = d.digits[15] >= '5';
    d.count = 15;
    if (up) {
        int i = 14;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // All 15 digits were 9 and are now 0. Writing 1 in front and moving the point is
            // enough, since the digit lost at the end is a zero: 9.999999999999999e+14 becomes
            // "100000000000000" with point 16, which is 1e15.
            d.digits[0] = '1';
            ++d.point;
        }
    }
    return d;
}

std::string nonFinite(double value)
{
    // nan has to be tested first: it compares false with 0 and would otherwise come out as "inf".
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// The pattern "0." followed by minDecimals "0" and (maxDecimals - minDecimals) "#": at
// least one integer digit, the decimals rounded half away from zero at maxDecimals, the
// optional ones dropped when they are trailing zeros. The separator stands only when a
// decimal follows it.
std::string formatFixed(double value, int minDecimals, int maxDecimals, std::string_view sep)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    DecimalDigits d = decimalDigits(std::fabs(value));

    // The number of leading digits that survive rounding. 1.0005 with three decimals has digits
    // "10005" and point 1, so keep is 4; the fifth digit 5 rounds "1000" up to "1001", giving
    // 1.001.
    const int keep = d.point + maxDecimals;
    // Here the value is below a tenth of the last decimal place, so it becomes plain zero. A keep
    // of exactly 0 belongs to the next branch, because the first digit can still round up: 0.0005
    // at three decimals has point -3, and the carry turns it into "1" with point -2, which is
    // 0.001.
    if (keep < 0) {
        d.count = 1;
        d.digits[0] = '0';
        d.point = 1;
    } else if (keep < d.count) {
        const bool up = d.digits[keep] >= '5';
        d.count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[i] == '9') {
                d.digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[i];
            } else {
                // Carry out of the first digit: one more leading digit.
                std::memmove(d.digits.data() + 1, d.digits.data(), d.count);
                // Unlike in decimalDigits, the kept digits may be none at all, so the count has to
                // grow with the new digit. The shift fits because count was just reduced to keep.
                d.digits[0] = '1';
                ++d.count;
                ++d.point;
            }
        }
    }

    // Positions outside the stored digits read as zero, so the trimming below can ask for decimals
    // the value does not have.
    auto digitAt = [&d](int i) { return (i >= 0 && i < d.count) ? d.digits[i] : '0'; };

    const int significant = std::min(d.count, d.point + maxDecimals);
    // Tells whether anything but zeros is left after rounding; without it -0.0004 at three
    // decimals would print as "-0".
    bool nonZero = false;
    for (int i = 0; i < significant; ++i)
        nonZero = nonZero || d.digits[i] != '0';
    // Starts from the maximum and gives up trailing zeros down to the minimum: 2.5 with 0 to 3
    // decimals keeps one, and 2 with 1 to 3 keeps one zero.
    int decimals = maxDecimals;
    while (decimals > minDecimals && digitAt(d.point + decimals - 1) == '0')
        --decimals;

    // One allocation of the final size, pre-filled with the zeros the digits do not cover.
    const bool minus = value < 0 && nonZero;
    // A value below 1 has a point of 0 or less but still gets one integer digit, the pre-filled
    // "0".
    const int intCount = std::max(d.point, 1);
    const std::size_t size = static_cast<std::size_t>(minus) + static_cast<std::size_t>(intCount) +
                             (decimals > 0 ? sep.size() + static_cast<std::size_t>(decimals) : 0);
    std::string out(size, '0');
    char *o = out.data();
    if (minus)
        *o++ = '-';
    // Stops at the last stored digit; the rest of the integer part stays zero. 1500 is "15" with
    // point 4, so only two characters are written.
    for (int i = 0; i < d.point && i < d.count; ++i)
        o[i] = d.digits[static_cast<std::size_t>(i)];
    o += intCount;
    if (decimals > 0) {
        std::memcpy(o, sep.data(), sep.size());
        o += sep.size();
        // A negative point means zeros directly after the separator: 0.005 is "5" with point -2,
        // so writing starts at the third decimal.
        for (int i = std::max(0, -d.point); i < decimals && d.point + i < d.count; ++i)
            o[i] = d.digits[static_cast<std::size_t>(d.point + i)];
    }
    return out;
}

bool isValBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Reads the digits after "&H" or "&O", skipping blanks between them and ending at the first
// character that is no digit of the base. No digits at all, or a value beyond 32 bits, gives 0.
double readPrefixedInteger(std::string_view text, std::size_t i, int base)
{
    std::uint64_t v = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isValBlank(c))
            continue;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base)
            break;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        any = true;
        // Checked after each digit, so the 64-bit total cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    if (!any)
        return 0;
    // Results are signed, and the width follows the value and not the number of digits: up to FFFF
    // it is read as 16 bits, above that as 32. "&HFFFF" gives -1, "&H10000" gives 65536 and
    // "&HFFFFFFFF" gives -1 again.
    if (v <= 0xFFFF)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// One reader for Val and ValDot. The number is copied into a compact form (blanks
// dropped, a "D" exponent written as "e") and converted without the locale.
double readNumber(std::string_view text, bool commaIsPoint)
{
    std::size_t i = 0;
    while (i < text.size() && isValBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '&') {
        std::size_t j = i + 1;
        while (j < text.size() && isValBlank(text[j]))
            ++j;
        if (j < text.size() && (text[j] == 'H' || text[j] == 'h'))
            return readPrefixedInteger(text, j + 1, 16);
        if (j < text.size() && (text[j] == 'O' || text[j] == 'o'))
            return readPrefixedInteger(text, j + 1, 8);
        return 0;
    }

    std::string form;
    // A plus is skipped and not copied, because std::from_chars rejects a leading one.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            form.push_back('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (isValBlank(c))
            continue;
        if (commaIsPoint && c == ',')
            c = '.';
        if (c >= '0' && c <= '9') {
            form.push_back(c);
            digits = true;
        } else if (c == '.' && !point) {
            // Only the first point counts; a second one ends the number, so "1.2.3" reads as 1.2.
            // With commaIsPoint a comma uses up that one point too: "1,234.5" reads as 1.234.
            form.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point is no number and gives 0, as does empty text.
    if (!digits)
        return 0;

    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        // The exponent is collected apart and joined only once it has a digit, so "5E" still reads
        // as 5, while "1 D 2" becomes "1e2" and reads as 100.
        std::string exponent = "e";
        while (j < text.size() && isValBlank(text[j]))
            ++j;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
            if (text[j] == '-')
                exponent.push_back('-');
            ++j;
        }
        bool expDigits = false;
        for (; j < text.size(); ++j) {
            const char c = text[j];
            if (isValBlank(c))
                continue;
            if (c < '0' || c > '9')
                break;
            exponent.push_back(c);
            expDigits = true;
        }
        if (expDigits)
            form += exponent;
    }

    double value = 0;
    const auto res = std::from_chars(form.data(), form.data() + form.size(), value);
    // A number outside the range of a double, such as "1E400", also ends here and gives 0.
    if (res.ec != std::errc())
        return 0;
    return value;
}

using platform::ascii::equalNoCase;

// Byte offsets of the UTF-8 code points of the text, with the text's length at the end.
std::vector<std::size_t> codePointStarts(std::string_view text)
{
    // Continuation bytes have the form 10xxxxxx and start nothing. "aé" takes three bytes and
    // gives 0, 1, 3, so the number of code points is the size less one.
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Bytes of [p, end) that equal f after both are masked; eight at a time: a byte of
// x = word ^ pattern is zero exactly where the bytes match, and the bit trick below sets
// the high bit of exactly those bytes.
std::int32_t countByte(const unsigned char *p, const unsigned char *end, unsigned char f,
                       unsigned char mask)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t wordMask = ones * mask;
    const std::uint64_t pattern = ones * static_cast<unsigned char>(f & mask);
    std::int64_t count = 0;
    while (end - p >= 8) {
        // Per-byte counters of 0 or 1 each round; summed before any byte can pass 255.
        std::uint64_t lanes = 0;
        for (int round = 0; round < 255 && end - p >= 8; ++round, p += 8) {
            std::uint64_t word;
            // Copying the bytes allows a start at any address; a direct 64-bit read would need an
            // aligned one.
            std::memcpy(&word, p, 8);
            const std::uint64_t x = (word & wordMask) ^ pattern;
            // Adding 7F to the low seven bits sets the high bit unless they are all zero, and
            // cannot carry into the next byte. Or-ing x covers the high bit itself, so after the
            // inversion and shift a matching byte holds 1 and any other 0.
            lanes += (~(((x & low7) + low7) | x | low7)) >> 7;
        }
        // Adds up the eight counters: neighbours are paired into four 16-bit sums of at most 510,
        // and the multiplication collects these in the top 16 bits. The total is at most 2040, so
        // nothing is lost.
        count += static_cast<std::int64_t>(
            ((lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull)) *
                0x0001000100010001ull >>
            48);
    }
    // The fewer than eight bytes left over are compared singly.
    for (; p < end; ++p)
        count += (*p & mask) == (f & mask);
    return static_cast<std::int32_t>(count);
}

} // namespace

std::string FormatGCode(double value)
{
    return formatFixed(value, 0, 3, ".");
}

// Keeps at least one decimal, so 3 gives "3,0" where FormatGCode gives "3".
std::string FormatHeidenhain(double value)
{
    return formatFixed(value, 1, 3, ",");
}

// With three fixed decimals and no separator the result reads as thousandths: 1.5 gives "1500". A
// value below 1 keeps its integer zero, so 0.25 gives "0250".
std::string FormatISEL(double value)
{
    return formatFixed(value, 3, 3, "");
}

std::string FormatTAB(double value, bool dot)
{
    return formatFixed(value, 1, 7, dot ? "." : ",");
}

// The sign of n selects the kind of decimals: 2 means up to two, so 1.5 gives "1.5"; -2 means
// exactly two and gives "1.50".
std::string FormatDecimals(double value, std::int16_t n)
{
    if (n < 0)
        return formatFixed(value, -n, -n, ".");
    return formatFixed(value, 0, n, ".");
}

double Val(std::string_view text)
{
    return readNumber(text, false);
}

// Differs from Val in taking a comma as the decimal point: "1,5" gives 1.5 here and 1 there.
double ValDot(std::string_view text)
{
    return readNumber(text, true);
}

// Gives three numbers whatever the version holds: a missing part or one without leading digits
// counts as 0 and a fourth is dropped, so "2.1" becomes "2.1.0".
std::string VersionHeadline(bool empty)
{
    if (empty)
        return {};
    const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    std::string out;
    for (int i = 0; i < 3; ++i) {
        int number = 0;
        if (i < parts.size()) {
            const std::string part = parts[i].trimmed().toStdString();
            std::from_chars(part.data(), part.data() + part.size(), number);
        }
        if (i > 0)
            out.push_back('.');
        out += std::to_string(number);
    }
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The byte comparison comes first to spare the common match two conversions to QString.
    if (prefix.size() <= text.size() && equalNoCase(text.substr(0, prefix.size()), prefix))
        return true;
    // Letters beyond ASCII fold by their Unicode case.
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString p = QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size()));
    return t.startsWith(p, Qt::CaseInsensitive);
}

std::string CheckToString(const QCheckBox &box)
{
    return CheckToString(static_cast<int>(box.checkState()));
}

std::string CheckToString(int checkValue)
{
    // Any state but unchecked gives "-1", the partially checked one included.
    return checkValue == 0 ? "0" : "-1";
}

bool CheckToBool(std::int16_t value)
{
    return value != 0;
}

void KeyFilterLetters(int &keyAscii)
{
    // Codes below 32 are control characters such as backspace and pass unchanged; KeyFilterNumber
    // does the same.
    if (keyAscii < 32)
        return;
    if ((keyAscii >= 'A' && keyAscii <= 'Z') || (keyAscii >= 'a' && keyAscii <= 'z'))
        return;
    keyAscii = 0;
}

void KeyFilterNumber(int &keyAscii)
{
    if (keyAscii < 32)
        return;
    // Changed in place, so a typed comma reaches the text as the point that Val understands.
    if (keyAscii == ',') {
        keyAscii = '.';
        return;
    }
    if (keyAscii == '+' || keyAscii == '-' || keyAscii == '.' ||
        (keyAscii >= '0' && keyAscii <= '9'))
        return;
    keyAscii = 0;
}

void TextSelectAll(QLineEdit &box)
{
    box.setSelection(0, static_cast<int>(box.text().length()));
}

void TextSelectAll(QPlainTextEdit &box)
{
    box.selectAll();
}

std::string SettingToText(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // A line break is stored as the character U+00FE, here in its two-byte UTF-8 form; the
        // branch below accepts the single byte FE, which cannot occur in valid UTF-8. Both bytes
        // of the pair must be consumed, hence the extra step.
        if (c == 0xC3 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0xBE) {
            out += "\r\n";
            ++i;
        } else if (c == 0xFE) {
            out += "\r\n";
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

std::string TextToSetting(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the pair CR LF is replaced; a lone CR or LF stays as it is. SettingToText turns the
        // mark back into CR LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\xC3\xBE";
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::int32_t InStrCount(std::string_view text, std::string_view find, std::int32_t start,
                        std::int32_t ignoreCase)
{
    // start counts bytes from 1. This test precedes the one for a start below 1, so empty text or
    // an empty search string gives 0 and no error, whatever start is.
    if (text.empty() || find.empty() || start > static_cast<std::int64_t>(text.size()))
        return 0;
    if (start < 1)
        throw m_VBExtensions::RuntimeError(5, "Start can't be smaller than 1",
                                           "InStrCount Function");

    // Clearing bit 0x20 makes "a" (0x61) equal to "A" (0x41); the mask is applied to both sides of
    // each comparison.
    const unsigned char mask = ignoreCase != 0 ? 0xDF : 0xFF;
    const auto *t = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::int32_t count = 0;

    if (find.size() == 1)
        return countByte(t + (start - 1), t + n, static_cast<unsigned char>(find[0]), mask);

    const auto *f = reinterpret_cast<const unsigned char *>(find.data());
    const std::size_t m = find.size();
    std::size_t i = static_cast<std::size_t>(start - 1);
    while (i + m <= n) {
        std::size_t k = 0;
        while (k < m && (t[i + k] & mask) == (f[k] & mask))
            ++k;
        if (k == m) {
            ++count;
            // Matches do not overlap: the search resumes behind the one found, so "aa" is counted
            // twice in "aaaa".
            i += m;
        } else {
            ++i;
        }
    }
    return count;
}

bool IsHPGLExtension(std::string_view extension)
{
    if (extension.empty())
        return false;
    const std::string list = m_Registry::INIGet("HPGL", "Extensions");
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        // For the last word blank is npos, and substr then takes all that is left. Two blanks in a
        // row yield an empty word, which cannot match because an empty extension was turned away
        // above.
        const std::string_view word = rest.substr(0, blank);
        if (equalNoCase(word, extension))
            return true;
        if (blank == std::string_view::npos)
            break;
        rest.remove_prefix(blank + 1);
    }
    return false;
}

std::string FolderOfPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // Without a slash the whole text comes back, not an empty folder; otherwise the slash is kept,
    // so "/a/b.nc" gives "/a/".
    if (slash == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(0, slash + 1));
}

std::string CompactPath(std::string_view path, std::int16_t most)
{
    const std::vector<std::size_t> starts = codePointStarts(path);
    const int length = static_cast<int>(starts.size()) - 1;
    if (length <= most)
        return std::string(path);

    // Six characters are set aside for the first three of the path and the "...", which leaves m
    // for the tail.
    const int m = std::max(most - 6, 0);
    // Positions count code points from 1, so a cut never falls inside a UTF-8 sequence. Position
    // length + 1 is valid and gives the end of the text, which is needed when m is 0.
    auto bytesFrom = [&](int position) { return starts[static_cast<std::size_t>(position - 1)]; };
    const std::string head(path.substr(0, starts[static_cast<std::size_t>(std::min(3, length))]));

    const std::size_t from = bytesFrom(length - m);
    // Prefers to resume at a slash, so that whole names remain: "/home/user/docs/part.nc" with
    // most 15 has m = 9, searches from the "c" of "docs" and gives "/ho.../part.nc". Without a
    // slash in that stretch the last m characters are taken.
    const std::size_t slash = path.find('/', from);
    if (slash != std::string_view::npos)
        return head + "..." + std::string(path.substr(slash));
    return head + "..." + std::string(path.substr(bytesFrom(length - m + 1)));
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine)
{
    constexpr int maxArguments = 20;
    // One more than the limit, because arguments are numbered from 1: n is raised before an
    // argument's first character is stored.
    std::vector<std::string> args(maxArguments + 1);
    int n = 0;
    bool inQuotes = false;
    bool inArgument = false;
    for (const char c : commandLine) {
        if (c == '"') {
            // A closing quote ends the argument; an opening one always starts a new one, so a pair
            // of quotes with nothing between them yields an empty argument.
            if (inQuotes) {
                inQuotes = false;
                continue;
            }
            // A further argument beyond the twentieth ends the whole reading, here and in the
            // unquoted case below.
            if (n == maxArguments)
                break;
            ++n;
            inQuotes = true;
            continue;
        }
        if (inQuotes) {
            args[static_cast<std::size_t>(n)].push_back(c);
            continue;
        }
        const bool blank = c == ' ' || c == '\t';
        if (blank && inArgument) {
            inArgument = false;
            continue;
        }
        if (!blank && !inArgument) {
            if (n == maxArguments)
                break;
            ++n;
            inArgument = true;
        }
        args[static_cast<std::size_t>(n)].push_back(c);
    }
    // The size is the number of arguments plus one: one "two words" gives three entries, with
    // "one" at 1 and "two words" at 2.
    args.resize(static_cast<std::size_t>(n) + 1);
    return args;
}

} // namespace m_Strings
