#pragma once

#include "platform/Hex.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com {

/// A 128-bit class, interface or library identity. Its text form is the registry's:
/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex when written, either case
/// when read. Two Guids are equal when all 16 bytes are.
struct Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    /// Parses the braced text form; nothing for any other text (no braces, wrong length,
    /// misplaced dashes, a non-hex digit, trailing characters).
    static constexpr std::optional<Guid> parse(std::string_view text);

    /// The braced, upper-case text form.
    std::string toString() const;

    constexpr bool isNull() const { return *this == Guid{}; }

    friend constexpr bool operator==(const Guid &, const Guid &) = default;
};

namespace detail {

using platform::hexValue;

// Reads `digits` hex digits at `pos`; false when any of them is not a hex digit.
constexpr bool readHex(std::string_view text, std::size_t pos, int digits, std::uint32_t &out)
{
    std::uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + static_cast<std::size_t>(i)]);
        if (v < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(v);
    }
    out = value;
    return true;
}

} // namespace detail

constexpr std::optional<Guid> Guid::parse(std::string_view text)
{
    // 38 characters with the dashes at 9, 14, 19 and 24.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid g;
    std::uint32_t v = 0;
    if (!detail::readHex(text, 1, 8, v))
        return std::nullopt;
    g.data1 = v;
    if (!detail::readHex(text, 10, 4, v))
        return std::nullopt;
    g.data2 = static_cast<std::uint16_t>(v);
    if (!detail::readHex(text, 15, 4, v))
        return std::nullopt;
    g.data3 = static_cast<std::uint16_t>(v);
    constexpr std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!detail::readHex(text, bytePos[i], 2, v))
            return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

/// A Guid from a literal fixed in the code. A malformed literal gives the null Guid,
/// which no registration or lookup accepts.
constexpr Guid guidOf(std::string_view text)
{
    return Guid::parse(text).value_or(Guid{});
}

} // namespace com
