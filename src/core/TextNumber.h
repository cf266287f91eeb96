#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// The runtime's strict conversion of a whole text into a number, as the settings that
/// must be numbers are read: the text, blanks and tabs around it ignored, must be one
/// decimal number ("." as point, an optional sign and exponent) and nothing else. Unlike
/// m_Strings::Val it does not stop at the first character that cannot continue a number:
/// "500abc" is no number.
namespace textnumber {

/// The number, or nothing for an empty text, trailing characters or a value that is not
/// finite.
std::optional<double> Number(std::string_view text);

/// The number rounded half to even, or nothing when it is no number or lies outside
/// 32 bits.
std::optional<std::int32_t> WholeNumber(std::string_view text);

} // namespace textnumber
