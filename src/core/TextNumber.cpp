/*
 * Reads a settings text as one strict decimal number by trimming it, filtering its characters and
 * parsing it to its very end, with WholeNumber adding the rounding and the 32-bit limit on top of
 * Number.
 */
#include "TextNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace textnumber {

std::optional<double> Number(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1); // from_chars takes a minus sign only
    // from_chars would also take "inf" and "nan"; a setting holds digits.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // A parse that stops early is refused: "1.2.3" ends after "1.2". A value too large for a
    // double, such as "1e999", comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> WholeNumber(std::string_view text)
{
    const std::optional<double> value = Number(text);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value); // the default rounding: halves to even
    // Tested after the rounding and before the cast, which is undefined outside the target range:
    // 2147483647.5 rounds to 2147483648 and gives nothing.
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

} // namespace textnumber
