#pragma once

#include <cstdint>

namespace vkt {

/// An OLE colour into a plain 0x00BBGGRR value. 0x80000000 + n is system colour n and
/// takes its current value from the application's palette (classic values for the
/// entries the palette has no role for); any other value keeps its low 24 bits.
std::uint32_t TranslateColor(std::uint32_t oleColor);

/// Red, green and blue of a 0x00BBGGRR value as 0..1.
inline float colorRed(std::uint32_t c)
{
    return float(c & 0xFF) / 255.0f;
}
inline float colorGreen(std::uint32_t c)
{
    return float((c >> 8) & 0xFF) / 255.0f;
}
inline float colorBlue(std::uint32_t c)
{
    return float((c >> 16) & 0xFF) / 255.0f;
}

} // namespace vkt
