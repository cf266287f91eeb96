#pragma once

#include <QString>

#include <string>
#include <string_view>

/// Windows-1252 bytes and UTF-8 program strings. The table is our own and covers all
/// 256 bytes: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D) map to the control characters U+0081 ... U+009D of the same number, so every
/// byte sequence survives a trip to UTF-8 and back.
namespace platform::cp1252 {

/// The character of one byte.
char32_t toUnicode(unsigned char byte);

/// The byte of a character, or -1 when the code page has none.
int fromUnicode(char32_t character);

/// Bytes to UTF-8; never fails.
std::string toUtf8(std::string_view bytes);

/// UTF-8 to bytes. A character the code page lacks, and a byte that is not valid UTF-8,
/// becomes "?" and clears *lossless (when given); otherwise *lossless is set true.
std::string fromUtf8(std::string_view utf8, bool *lossless = nullptr);

/// True when every character of the UTF-8 text has a byte in the code page.
bool representable(std::string_view utf8);

QString toQString(std::string_view bytes);
std::string fromQString(const QString &text, bool *lossless = nullptr);

} // namespace platform::cp1252

namespace platform::utf8 {

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
/// above U+10FFFF).
bool isValid(std::string_view bytes);

/// True when every byte is below 0x80.
bool isAscii(std::string_view bytes);

} // namespace platform::utf8
