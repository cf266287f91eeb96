#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

/// Text and number helpers shared by the whole program.
///
/// Numbers are never written or read through the locale. The writers round the value's
/// 15-significant-digit decimal form to the pattern's last decimal, halves away from zero
/// (1.0005 gives 1.001 for G-code), show at least one integer digit, no grouping, no
/// exponent, and no minus sign on a result that rounds to zero. A value that is not a
/// finite number is written as "nan", "inf" or "-inf", which a controller refuses instead
/// of moving somewhere.
namespace m_Strings {

/// Pattern "0.###", "." as separator, no trailing point: 12 -> "12", 12.5 -> "12.5".
std::string FormatGCode(double value);
/// Pattern "0.0##", "," as separator: 12 -> "12,0", 0.12345 -> "0,123".
std::string FormatHeidenhain(double value);
/// Pattern "0.000" without the separator, the value in thousandths: 12.5 -> "12500",
/// 0.5 -> "0500".
std::string FormatISEL(double value);
/// Pattern "0.0######", separator "." when dot is true, else ",".
std::string FormatTAB(double value, bool dot);
/// n > 0: up to n decimals, no trailing point; n < 0: exactly -n decimals; n = 0: a whole
/// number. Separator ".".
std::string FormatDecimals(double value, std::int16_t n);

/// The runtime's number reader: the leading number of the text with "." as the decimal
/// point. Blanks, tabs and line feeds are skipped wherever they stand; an optional sign,
/// digits, one point, an exponent ("E" or "D", optional sign), or the prefixes "&H" and
/// "&O" for hexadecimal and octal integers (up to FFFF read as 16-bit, up to FFFFFFFF as
/// 32-bit two's complement, so "&HFFFF" is -1). Reading stops at the first character that
/// cannot continue the number. No number gives 0, and so does a number beyond the range
/// of a double or a prefixed integer beyond 32 bits. Never throws; reads in place.
double Val(std::string_view text);
/// Val with every "," read as ".": "1,5" -> 1.5, "12.5mm" -> 12.5, "1.234,5" -> 1.234.
double ValDot(std::string_view text);

/// The program's version "major.minor.revision" (from the application version; missing
/// parts are 0); "" when empty is true.
std::string VersionHeadline(bool empty);

/// True when text begins with prefix, letter case ignored.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

/// "0" for an unchecked box, "-1" for a checked or partly checked one.
std::string CheckToString(const QCheckBox &box);
/// "0" for a check value of 0, else "-1".
std::string CheckToString(int checkValue);
bool CheckToBool(std::int16_t value);

/// Key-press filters of dialog text boxes; a key code of 0 swallows the key.
/// Letters: codes below 32 and A-Z, a-z pass.
void KeyFilterLetters(int &keyAscii);
/// Numbers: codes below 32, "+", "-", "." and the digits pass; "," becomes ".".
void KeyFilterNumber(int &keyAscii);

/// Selects the whole text of the box (for its got-focus event).
void TextSelectAll(QLineEdit &box);
void TextSelectAll(QPlainTextEdit &box);

/// Multi-line settings are stored in one value with the character 254 in place of each
/// CR LF. Program strings are UTF-8, so the separator is U+00FE ("\xC3\xBE"); a lone byte
/// 254 (a value that was never decoded) is read as a separator as well.
std::string SettingToText(std::string_view value);
/// Every CR LF becomes U+00FE.
std::string TextToSetting(std::string_view text);

/// Number of non-overlapping occurrences of find in text from the 1-based position start,
/// bytes compared exactly, or with bit 5 cleared on both sides when ignoreCase is not 0
/// (which equates the ASCII letters with their other case). 0 for an empty text or find or
/// a start beyond the text; a start below 1 raises run-time error 5 ("Start can't be
/// smaller than 1", source "InStrCount Function") as m_VBExtensions::RuntimeError.
std::int32_t InStrCount(std::string_view text, std::string_view find, std::int32_t start,
                        std::int32_t ignoreCase);

/// True when the extension (without its point) is one of the blank-separated words of key
/// "Extensions" of section "HPGL", letter case ignored.
bool IsHPGLExtension(std::string_view extension);

/// The path up to and including its last "/"; unchanged when it has none.
std::string FolderOfPath(std::string_view path);

/// A path shortened for a menu caption: unchanged when it has at most most characters,
/// else its first three characters, "..." and its tail from the first "/" among the last
/// most - 6 characters (or those characters when none is there). The result can be one
/// character longer than most. Characters are counted as UTF-8 code points.
std::string CompactPath(std::string_view path, std::int16_t most);

/// Splits a command line into its arguments: entry 0 collects what stands before the
/// first argument, entries 1 to n (n at most 20) the arguments. Blanks and tabs separate
/// arguments, double quotes group a path with blanks and are dropped; a second blank
/// between two arguments stays at the end of the one before it.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

} // namespace m_Strings
