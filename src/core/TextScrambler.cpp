#include "TextScrambler.h"

namespace scrambler {

void scrambleBytes(std::string &bytes, std::int32_t seed)
{
    // A 24-bit linear congruential generator of full period (multiplier 1 mod 4, odd
    // increment), reset to one fixed start state and then moved by the seed.
    constexpr std::uint32_t mask = 0xFFFFFF;
    const auto s = static_cast<std::uint32_t>(seed);
    std::uint32_t state = (0x50000u ^ (s & mask) ^ (s >> 24)) & mask;
    for (char &c : bytes) {
        state = (state * 0xFD43FDu + 0xC39EC3u) & mask;
        // r = state / 2^24 in [0, 1); the key is floor(r * 255) + 1, in 1 .. 255.
        const auto key = static_cast<unsigned char>(((state * 255u) >> 24) + 1u);
        c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
    }
}

} // namespace scrambler
