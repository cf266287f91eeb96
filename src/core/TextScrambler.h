#pragma once

#include <cstdint>
#include <string>

/// The program's own byte scrambler of the ".TXC" UI text files. Each byte is XORed with
/// a key byte from 1 to 255 (never 0, so no byte stays itself) drawn from a generator
/// that the seed starts afresh; the same seed scrambles and unscrambles. Plain C++ so the
/// build tool that makes the ".TXC" files compiles this very file.
namespace scrambler {

/// The seed of the UI text files.
inline constexpr std::int32_t uiTextSeed = 0x4B56'5154;

/// Scrambles (or unscrambles) the bytes in place.
void scrambleBytes(std::string &bytes, std::int32_t seed);

} // namespace scrambler
