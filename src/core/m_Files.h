#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// File helpers: existence, whole text files and the scrambler of the UI text files.
namespace m_Files {

/// True for an existing regular file (m_CCR_Common::FileExistsW).
bool FileExists(std::string_view path);

/// The whole file, its bytes read as Windows-1252 and returned as UTF-8; "" for an
/// empty file. Raises m_VBExtensions::RuntimeError 53 (file not found), 75 (access
/// refused) or 57 (other read error).
std::string ReadTextFile(std::string_view path);

/// Scrambles or unscrambles the text in place: its characters as Windows-1252 bytes, each
/// XORed with a key byte from the seed's sequence, and back to text. Twice with the same
/// seed gives the text back; no character ever stays itself.
void XorScramble(std::string &text, std::int32_t &seed);

} // namespace m_Files
