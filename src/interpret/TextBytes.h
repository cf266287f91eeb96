#pragma once

#include <array>
#include <cstddef>

/// Byte tables the text readers share. NC text is cp1252; the readers upper-case each line
/// before they look for address letters.
namespace interpret {

/// Upper case of cp1252 bytes: ASCII letters and the accented letters that have a capital.
inline constexpr std::array<unsigned char, 256> cp1252Upper = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        int u = c;
        if (c >= 'a' && c <= 'z')
            u = c - 32;
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            u = c - 32;
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            u = c - 16;
        else if (c == 0xFF)
            u = 0x9F;
        t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(u);
    }
    return t;
}();

/// A byte no NC program holds: a control character other than TAB and CR, or DEL. A line
/// with one is binary garbage and is reported, not read.
constexpr bool isControlByte(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7F;
}

} // namespace interpret
