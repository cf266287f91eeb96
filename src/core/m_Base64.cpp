/*
 * Turns bytes into Base64 characters through one 64-entry table that both public encoders share.
 * Each encoder leaves early on empty input, makes sure the table is filled, sizes its output, and
 * only then lets encode write through raw pointers. The size formula and the loop must therefore
 * agree exactly. The text encoder measures the converted Windows-1252 bytes, not the UTF-8 ones.
 */
#include "m_Base64.h"

#include "platform/Cp1252.h"

#include <array>

namespace m_Base64 {

namespace {

std::array<std::uint8_t, 64> table{};
bool tableBuilt = false;

void ensureTable()
{
    if (!tableBuilt)
        InitBase64Table();
}

// Encodes n bytes into 4 * ceil(n / 3) characters at out.
void encode(const std::uint8_t *in, std::size_t n, std::uint8_t *out)
{
    std::size_t i = 0;
    // The bytes 77, 97, 110 split into the indices 19, 22, 5, 46 and give "TWFu".
    for (; i + 3 <= n; i += 3) {
        const std::uint8_t b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        *out++ = table[b0 >> 2];
        *out++ = table[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = table[((b1 & 15) << 2) | (b2 >> 6)];
        *out++ = table[b2 & 63];
    }
    const std::size_t rest = n - i;
    // A single byte 77 leaves the indices 19 and 16, so the group becomes "TQ==".
    if (rest == 1) {
        const std::uint8_t b0 = in[i];
        *out++ = table[b0 >> 2];
        *out++ = table[(b0 & 3) << 4];
        *out++ = '=';
        *out++ = '=';
    } else if (rest == 2) {
        const std::uint8_t b0 = in[i], b1 = in[i + 1];
        *out++ = table[b0 >> 2];
        *out++ = table[((b0 & 3) << 4) | (b1 >> 4)];
        *out++ = table[(b1 & 15) << 2];
        *out++ = '=';
    }
}

std::size_t encodedSize(std::size_t n)
{
    // Adding 2 rounds the division up: 4 bytes give 6 / 3 * 4 = 8.
    return (n + 2) / 3 * 4;
}

} // namespace

void InitBase64Table()
{
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(alphabet[i]);
    tableBuilt = true;
}

void Base64EncodeBytes(const std::vector<std::uint8_t> &bytes, std::vector<std::uint8_t> &encoded)
{
    if (bytes.empty())
        return;
    ensureTable();
    encoded.resize(encodedSize(bytes.size()));
    encode(bytes.data(), bytes.size(), encoded.data());
}

std::string Base64EncodeString(std::string_view text)
{
    if (text.empty())
        return {};
    ensureTable();
    const std::string bytes = platform::cp1252::fromUtf8(text);
    std::string out(encodedSize(bytes.size()), '\0');
    encode(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size(),
           reinterpret_cast<std::uint8_t *>(out.data()));
    return out;
}

} // namespace m_Base64
