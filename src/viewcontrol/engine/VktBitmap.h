#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vkt {

/// A decoded pointer image: width x height pixels, rows bottom first, bytes blue, green,
/// red, alpha; alpha 0 is drawn, anything else left out.
struct PointerPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
};

/// Decodes bitmap data that starts with an information header (the bytes of a bitmap
/// file after its 14-byte file header). 24-bit uncompressed: the colour of the first
/// stored pixel is transparent. 32-bit uncompressed: the fourth byte is taken as it is.
/// Anything else, or pixel data shorter than the header asks for, gives false.
bool decodePointer(const std::vector<std::uint8_t> &dib, PointerPixels &out);

/// The built-in pointer picture `number` (1..15) as bitmap data in the same form as a
/// loaded one; empty for any other number. 1 is 32 x 50, 2 is 24 x 38, the others 32 x 32.
const std::vector<std::uint8_t> &builtInPointer(int number);

/// The bytes after the file header of a bitmap file, read with others allowed to read
/// too; false when the file cannot be read, is shorter than 14 bytes or lacks "BM".
bool readBitmapFile(const std::string &path, std::vector<std::uint8_t> &dib);

/// Writes a 24-bit bitmap file of w x h pixels from `rows` (bottom row first, rows of
/// 3 x w bytes padded to 4), replacing an existing file. False on any failure or when
/// `rows` is shorter than the image.
bool writeBitmapFile(const std::string &path, int w, int h, const std::vector<std::uint8_t> &rows);

/// Row length in bytes of a 24-bit image w pixels wide.
inline int bitmapStride(int w)
{
    return (3 * w + 3) / 4 * 4;
}

} // namespace vkt
