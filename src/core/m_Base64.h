#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Standard Base64 (the alphabet A-Z a-z 0-9 + /, "=" filling the last group, no line
/// breaks), used to embed the view's picture in the analysis report.
namespace m_Base64 {

/// Builds the encoding table; the encoders run it themselves the first time.
void InitBase64Table();

/// Every 3 bytes give 4 characters; the output is resized to 4 * ceil(n / 3) entries.
/// An empty input leaves the output as it was.
void Base64EncodeBytes(const std::vector<std::uint8_t> &bytes, std::vector<std::uint8_t> &encoded);

/// The UTF-8 text as Windows-1252 bytes (one byte per character, a character the code
/// page lacks as "?"), encoded; "" for an empty text. A text read with the cp1252 reader
/// (a picture file, say) thus encodes its original bytes.
std::string Base64EncodeString(std::string_view text);

} // namespace m_Base64
