/*
 * Implements the byte-wise text helpers, the locale-free number text, the clamps and the wait.
 * Both floating-point StrDot overloads go through generalForm, which lays out the digits itself;
 * ReplaceCount and Split6 share findFrom, so both ignore case in the same way, for ASCII letters
 * only. These helpers keep no state between calls. Only delay and KickCommand reach outside: the
 * first runs the event loop, the second hands its command to the main window.
 */
#include "m_VBExtensions.h"

#include "MainWindowServices.h"
#include "m_Strings.h"

#include "platform/AsciiCase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace m_VBExtensions {

RuntimeError::RuntimeError(int number, const std::string &description, std::string source)
    : std::runtime_error(description), errorNumber(number), errorSource(std::move(source))
{
}

std::int32_t InStrMaxAny(std::string_view text, std::string_view characters)
{
    std::size_t best = 0;
    for (const char c : characters) {
        // Only the first occurrence of each character counts: in "a;b(;" the list ";(" gives 4,
        // although a second ";" stands at 5. Adding 1 makes the position 1-based and leaves 0 free
        // for "none".
        const std::size_t at = text.find(c);
        if (at != std::string_view::npos)
            best = std::max(best, at + 1);
    }
    return static_cast<std::int32_t>(best);
}

std::string StrCSpnLeft(std::string_view text, std::string_view characters)
{
    if (characters.empty())
        return std::string(text);
    // With no hit find_first_of returns npos, which substr cuts to the length of the text.
    return std::string(text.substr(0, text.find_first_of(characters)));
}

namespace {

// The runtime's general number form: significant digits without trailing zeros, plain
// notation for exponents -4 up to digits - 1, else "d.dddE+xx" with at least two
// exponent digits.
template <typename Real> std::string generalForm(Real value, int significant)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Negative zero ends here too, so no "-0" is written.
    if (value == 0)
        return "0";

    char buf[48];
    // Rounding happens here, before the notation is chosen, so a carry already shows in the
    // exponent: 999999999999999.9 at 15 digits becomes 1.00000000000000e+15 and is written
    // "1E+15". The longest output, about 21 characters, fits the buffer.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, significant - 1);
    std::string digits;
    const char *p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits.push_back(*p);
    int exponent = 0;
    if (p < res.ptr) {
        ++p;
        // from_chars accepts a leading "-" but no "+", so the plus has to be skipped.
        if (*p == '+')
            ++p;
        std::from_chars(p, res.ptr, exponent);
    }
    // One digit always stays, because the code below reads digits[0].
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < -4 || exponent >= significant) {
        out.push_back(digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const int e = std::abs(exponent);
        if (e < 10)
            out.push_back('0');
        out += std::to_string(e);
    } else if (exponent < 0) {
        out += "0.";
        // 0.0012 has the digits "12" and exponent -3, so two zeros go between the point and the
        // digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const int intDigits = exponent + 1;
        // Gives back the zeros trimmed above: 1200 has the digits "12" and four integer places.
        // For 1234.5 the digits "12345" leave one over for the decimals.
        for (int i = 0; i < intDigits; ++i)
            out.push_back(i < count ? digits[static_cast<std::size_t>(i)] : '0');
        if (count > intDigits) {
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(intDigits));
        }
    }
    return out;
}

using platform::ascii::upper;

// The position of find in text from byte offset from, exactly or with the ASCII letters
// of both sides in upper case; npos when there is none.
std::size_t findFrom(std::string_view text, std::string_view find, std::size_t from,
                     bool ignoreCase)
{
    if (!ignoreCase)
        return text.find(find, from);
    const std::size_t m = find.size();
    // An empty find would match at once without moving on, so the callers reject it before they
    // loop.
    for (std::size_t i = from; i + m <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < m && upper(text[i + k]) == upper(find[k]))
            ++k;
        if (k == m)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::string StrDot(double value)
{
    return generalForm(value, 15);
}

std::string StrDot(float value)
{
    // A float needs its own digit count: 0.1f written with 15 digits would show
    // "0.100000001490116".
    return generalForm(value, 7);
}

std::string StrDot(std::int64_t value)
{
    return std::to_string(value);
}

// A plain pointer would convert to bool before string_view; the const char * overload keeps string
// literals away from this one.
std::string StrDot(bool value)
{
    return value ? "True" : "False";
}

std::string StrDot(std::string_view value)
{
    std::string out(value);
    CommaToDot(out);
    return out;
}

void CommaToDot(std::string &text)
{
    std::replace(text.begin(), text.end(), ',', '.');
}

std::string ReplaceCount(std::string_view text, std::string_view find, std::string_view replacement,
                         std::int32_t compareMode, std::int32_t &count)
{
    count = 0;
    if (find.empty())
        return std::string(text);
    const bool ignoreCase = compareMode == 1;

    // The first pass only counts, so that the result can be allocated once at its exact size; the
    // second must step through the text in the same way.
    std::size_t hits = 0;
    for (std::size_t at = findFrom(text, find, 0, ignoreCase); at != std::string_view::npos;
         at = findFrom(text, find, at + find.size(), ignoreCase))
        ++hits;
    if (hits == 0)
        return std::string(text);

    std::string out;
    out.reserve(text.size() + hits * replacement.size() - hits * find.size());
    std::size_t pos = 0;
    for (std::size_t at = findFrom(text, find, 0, ignoreCase); at != std::string_view::npos;
         at = findFrom(text, find, pos, ignoreCase)) {
        out.append(text.substr(pos, at - pos));
        out.append(replacement);
        // The search goes on in the source text behind the occurrence, so replacing "a" by "aa"
        // ends.
        pos = at + find.size();
    }
    out.append(text.substr(pos));
    count = static_cast<std::int32_t>(hits);
    return out;
}

std::string MidReplace(std::string_view text, std::string_view find, std::string_view replacement)
{
    std::string out(text);
    if (find.empty())
        return out;
    std::size_t at = out.find(find);
    while (at != std::string::npos) {
        // In "abcabc", "bc" overwritten by "XYZ" gives "aXYZbc", then "aXYZXY": the second time
        // only two characters are left.
        const std::size_t n = std::min(replacement.size(), out.size() - at);
        out.replace(at, n, replacement.substr(0, n));
        // The start grows with every round, so the loop ends even when replacement contains find.
        at = out.find(find, at + 1);
    }
    return out;
}

std::string RemoveSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

std::string RTrimSpaces(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string_view::npos)
        return {};
    return std::string(text.substr(0, last + 1));
}

std::int32_t ValToBit(std::string_view text)
{
    // "0.5" rounds to 0 and gives 0, "-1" gives 1. A comma ends the number, so "0,9" gives 0.
    return std::nearbyint(m_Strings::Val(text)) != 0 ? 1 : 0;
}

std::vector<std::string> Split6(std::string_view text, std::string_view delimiter,
                                std::int32_t limit, std::int32_t compareMode)
{
    std::vector<std::string> parts;
    if (text.empty() || limit == 0)
        return parts;
    if (delimiter.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    // The number of cuts, one less than the number of elements. Without a limit it is the most
    // delimiters the text can hold, so a limit of 1 cuts nothing and returns the text whole.
    const std::size_t allowed =
        limit >= 1 ? static_cast<std::size_t>(limit - 1) : text.size() / delimiter.size();
    // The cap keeps a long text from reserving an element for nearly every byte; the vector still
    // grows beyond it.
    parts.reserve(std::min<std::size_t>(allowed + 1, 1024));
    const bool ignoreCase = compareMode == 1;
    std::size_t pos = 0;
    for (std::size_t done = 0; done < allowed; ++done) {
        const std::size_t at = findFrom(text, delimiter, pos, ignoreCase);
        if (at == std::string_view::npos)
            break;
        parts.emplace_back(text.substr(pos, at - pos));
        pos = at + delimiter.size();
    }
    // Added even when empty, so "a,b," gives three elements. Callers that test the number of parts
    // depend on this.
    parts.emplace_back(text.substr(pos));
    return parts;
}

std::string Join6(const std::vector<std::string> &parts, std::string_view delimiter,
                  std::int32_t count)
{
    std::size_t n = parts.size();
    if (count >= 0)
        n = std::min(n, static_cast<std::size_t>(count));
    if (n == 0)
        return {};
    // n is at least 1 here; with 0 the unsigned subtraction would wrap.
    std::size_t total = delimiter.size() * (n - 1);
    for (std::size_t i = 0; i < n; ++i)
        total += parts[i].size();
    std::string out;
    out.reserve(total);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            out.append(delimiter);
        out.append(parts[i]);
    }
    return out;
}

double ClampDouble(double value, double min, double max)
{
    // Written as a negation because every comparison with NaN is false, which sends NaN to min.
    if (!(value >= min))
        return min;
    if (value > max)
        return max;
    return value;
}

int ClampInt(int value, int min, int max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

void Lswap(std::int32_t &a, std::int32_t &b)
{
    std::swap(a, b);
}

void Dswap(double &a, double &b)
{
    std::swap(a, b);
}

void delay(float seconds)
{
    if (seconds == 0)
        return;
    QElapsedTimer clock; // monotonic: a wait across midnight or a clock change is no longer
    clock.start();
    for (;;) {
        const float elapsed = static_cast<float>(clock.nsecsElapsed() / 1e9);
        // A wait that is not a number ends like a negative one, after one check.
        if (!(elapsed < seconds))
            return;
        // Event handlers run inside this wait, so the caller's state may have changed when it
        // returns. The sleep and the handlers can also stretch the wait beyond the given seconds.
        QThread::msleep(20);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void KickCommand(const std::string &command)
{
    mf::get().Timer_Kick(command);
}

} // namespace m_VBExtensions
