#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Text conversions of the editor control. Each result has CR LF for every line end of the
/// input (CR LF, a lone CR, a lone LF); where characters is given it gets the number of
/// characters of the result.
namespace platform::cmax {

/// UTF-8 to UTF-8.
std::string withCrLf(std::string_view utf8, std::int32_t *characters = nullptr);

/// Windows-1252 bytes to UTF-8.
std::string utf8FromCp1252(std::string_view bytes, std::int32_t *characters = nullptr);

/// The size in bytes of utf8FromCp1252(bytes), found without making it.
std::size_t utf8SizeFromCp1252(std::string_view bytes);

/// UTF-8 to Windows-1252 bytes; a character the code page lacks becomes "?".
std::string cp1252FromUtf8(std::string_view utf8);

/// The text when it is well-formed UTF-8; otherwise every malformed sequence replaced by
/// U+FFFD.
std::string validUtf8(std::string_view text);

} // namespace platform::cmax
