#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The read and write rules of the settings file as the settings dialog applies them.
/// Every key has one rule per reader; a reader names its rule here instead of repeating
/// it. Readers take the text as stored ("" for a missing key) and never see a default:
/// the caller substitutes the key's default for an empty text first where it has one.
namespace settings {

// Flags. The file holds "-1" for on and "0" for off; readers differ in what else is on.

/// On only for the exact text "-1".
bool FlagExactlyMinusOne(std::string_view text);
/// On when the leading number ("." as point, m_Strings::Val) is not 0.
bool FlagValNotZero(std::string_view text);
/// On when the leading number is exactly -1; with commaIsPoint a "," reads as ".".
bool FlagNumberIsMinusOne(std::string_view text, bool commaIsPoint);
/// The text converted as a whole to a Boolean: a number (not 0 is on) or the words True
/// and False in any letter case, blanks around ignored. Anything else raises run-time
/// error 13 ("Type mismatch") for the caller's error trap.
bool FlagBoolean(std::string_view text);

// Numbers.

/// The leading number ("." as point; reading stops at a ",").
double NumberVal(std::string_view text);
/// The leading number with every "," read as ".".
double NumberValDot(std::string_view text);
/// A number rounded to a whole number, a half to the even neighbour, saturated to 32 bits.
std::int32_t Rounded(double value);
/// The whole text converted as one number and rounded; a text that is no number raises
/// run-time error 13 ("Type mismatch"), one beyond 32 bits error 6 ("Overflow").
std::int32_t WholeNumber(std::string_view text);

// Writers.

/// "-1" for on, "0" for off.
std::string FlagText(bool on);
/// The whole number as decimal digits.
std::string WholeText(std::int64_t value);
/// The shortest decimal form with "." (12.5, 100, 0.25).
std::string DecimalText(double value);
/// The short number form: as DecimalText, without the 0 before the point of a value
/// between -1 and 1 (".25", "-.5"); 0 stays "0".
std::string ShortNumberText(double value);

} // namespace settings
