/*
 * Turns the texts of the settings file into flags and numbers and back again, one small function
 * for each reading rule. Most readers take the leading number of a text, while the strict ones
 * convert the text as a whole and throw a run-time error, which the caller's trap has to catch.
 */
#include "SettingsRules.h"

#include "core/TextNumber.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"

#include <cmath>
#include <limits>

namespace settings {

namespace {

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool sameWord(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only A to Z are folded, and only in the text, so the word to compare with must be given
        // in lower case.
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] + 32) : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

[[noreturn]] void typeMismatch()
{
    throw m_VBExtensions::RuntimeError(13, "Type mismatch");
}

} // namespace

bool FlagExactlyMinusOne(std::string_view text)
{
    return text == "-1";
}

bool FlagValNotZero(std::string_view text)
{
    return m_Strings::Val(text) != 0;
}

bool FlagNumberIsMinusOne(std::string_view text, bool commaIsPoint)
{
    return (commaIsPoint ? m_Strings::ValDot(text) : m_Strings::Val(text)) == -1;
}

bool FlagBoolean(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    if (sameWord(t, "true"))
        return true;
    if (sameWord(t, "false"))
        return false;
    const std::optional<double> number = textnumber::Number(t);
    if (!number)
        typeMismatch();
    return *number != 0;
}

double NumberVal(std::string_view text)
{
    return m_Strings::Val(text);
}

double NumberValDot(std::string_view text)
{
    return m_Strings::ValDot(text);
}

std::int32_t Rounded(double value)
{
    // With the usual rounding mode, 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    // NaN has to leave here, since it passes both limit checks and its conversion to an integer is
    // undefined.
    if (std::isnan(r))
        return 0;
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::int32_t WholeNumber(std::string_view text)
{
    const std::optional<double> number = textnumber::Number(trimBlanks(text));
    if (!number)
        typeMismatch();
    // The text is known to be a number by now, so an empty result can only mean that it does not
    // fit into 32 bits.
    const std::optional<std::int32_t> whole = textnumber::WholeNumber(trimBlanks(text));
    if (!whole)
        throw m_VBExtensions::RuntimeError(6, "Overflow");
    return *whole;
}

std::string FlagText(bool on)
{
    return on ? "-1" : "0";
}

std::string WholeText(std::int64_t value)
{
    return std::to_string(value);
}

std::string DecimalText(double value)
{
    return m_VBExtensions::StrDot(value);
}

std::string ShortNumberText(double value)
{
    std::string text = DecimalText(value);
    // A plain "0" lacks the point and stays whole; for "-0.5" the erase starts behind the sign.
    if (text.rfind("0.", 0) == 0)
        text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0)
        text.erase(1, 1);
    return text;
}

} // namespace settings
