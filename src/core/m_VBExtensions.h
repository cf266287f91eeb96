#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// Small helpers shared by the whole program: searches and replacements tuned for long
/// texts (each result allocated once), split and join, number text with a fixed point,
/// clamps and swaps, a wait that keeps the user interface alive, and the deferred command.
/// Only the deferred command has state, and that state is the main window's timer.
/// Texts are bytes (NC text in cp1252 or UTF-8 program strings); positions are 1-based.
namespace m_VBExtensions {

/// A run-time error raised to the caller's error trap, numbered as the runtime numbers
/// them: 5 invalid procedure call or argument, 6 overflow.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int number, const std::string &description, std::string source = {});
    int number() const { return errorNumber; }
    const std::string &source() const { return errorSource; }

private:
    int errorNumber;
    std::string errorSource;
};

/// The largest position at which any single character of the list first occurs in the
/// text (each searched from position 1); 0 when none occurs.
std::int32_t InStrMaxAny(std::string_view text, std::string_view characters);

/// The text up to, not including, its first character that is in the list; the whole
/// text when none is or the list is empty.
std::string StrCSpnLeft(std::string_view text, std::string_view characters);

/// The value's standard text form with "." as decimal point whatever the locale: up to 15
/// significant digits for a double (7 for a float), no trailing zeros, and the exponent
/// form ("1E-05", "1E+15") below 0.0001 and from 10^15 (10^7 for a float).
std::string StrDot(double value);
std::string StrDot(float value);
std::string StrDot(std::int64_t value);
inline std::string StrDot(std::int32_t value)
{
    return StrDot(static_cast<std::int64_t>(value));
}
inline std::string StrDot(std::int16_t value)
{
    return StrDot(static_cast<std::int64_t>(value));
}
/// "True" or "False".
std::string StrDot(bool value);
/// A text stays itself, every "," replaced by ".".
std::string StrDot(std::string_view value);
inline std::string StrDot(const char *value)
{
    return StrDot(std::string_view(value));
}

/// Every "," of the text becomes ".", in place.
void CommaToDot(std::string &text);

/// Replaces every non-overlapping occurrence of find, searched from the left, by
/// replacement and sets count to the number of replacements. compareMode 1 finds the
/// ASCII letters in either case (the text's own characters are kept), any other value
/// exactly. An empty find or no occurrence returns the text unchanged with count 0.
std::string ReplaceCount(std::string_view text, std::string_view find, std::string_view replacement,
                         std::int32_t compareMode, std::int32_t &count);

/// Overwrites, at each occurrence of find from the left, as many characters as replacement
/// has (cut at the end of the text); the length never changes. The search goes on one
/// character after the start of the occurrence just handled, in the text as changed so far.
std::string MidReplace(std::string_view text, std::string_view find, std::string_view replacement);

/// The text without its blanks (code 32).
std::string RemoveSpaces(std::string_view text);
/// The text without trailing blanks (code 32 only; tabs stay).
std::string RTrimSpaces(std::string_view text);

/// 1 when the text's leading number (m_Strings::Val, "." as point) rounded half to even is
/// not 0, else 0.
std::int32_t ValToBit(std::string_view text);

/// The standard split: an empty text or a limit of 0 gives no elements, an empty delimiter
/// one element with the whole text; a limit n > 0 gives at most n elements, the last
/// holding the rest; a negative limit means no limit. compareMode 1 finds the delimiter in
/// either case (ASCII letters), any other value exactly.
std::vector<std::string> Split6(std::string_view text, std::string_view delimiter,
                                std::int32_t limit = -1, std::int32_t compareMode = 0);

/// The first count elements (all when count is -1 or more than there are) joined with the
/// delimiter; count 0 gives "".
std::string Join6(const std::vector<std::string> &parts, std::string_view delimiter,
                  std::int32_t count = -1);

/// min when the value is not at least min (also for NaN), else max when it is above max,
/// else the value.
double ClampDouble(double value, double min, double max);
/// min when the value is below min, else max when it is above max, else the value.
int ClampInt(int value, int min, int max);

void Lswap(std::int32_t &a, std::int32_t &b);
void Dswap(double &a, double &b);

/// Waits the given seconds while the message loop keeps running (about every 20 ms), on
/// a clock that never runs backwards. 0 returns at once, a negative value after one check.
void delay(float seconds);

/// Runs the command once, 10 ms from now, from the main window's one-shot timer; a later
/// call before the timer fires replaces the command and restarts the 10 ms.
void KickCommand(const std::string &command);

} // namespace m_VBExtensions
