/*
 * Checks how 24-bit bitmap files are written and read back, and how bitmap data becomes pointer
 * pixels. Written files are examined byte by byte, or go through readBitmapFile, which drops the
 * 14-byte file header, and on to decodePointer. Other decoder input is built in memory by dib() or
 * comes from builtInPointer. Decoded pixels take 4 bytes, bottom row first, and a fourth byte of
 * 255 means transparent, 0 opaque.
 */
#include "viewcontrol/engine/VktBitmap.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vkt;

namespace {

// A file that cannot be opened gives an empty vector, which the callers' size check then catches.
std::vector<std::uint8_t> readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian value; the caller must make sure that at + 3 is inside the buffer. The top
// byte is widened first because shifting it as an int could run into the sign bit.
std::uint32_t u32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::string scratch(const std::string &name)
{
    return testenv::folders().scratch + "/" + name;
}

// Bitmap data (information header and pixels) of a w x h image, bottom row first.
std::vector<std::uint8_t> dib(int w, int h, int bits, const std::vector<std::uint8_t> &pixels)
{
    // Everything starts at zero, so header fields not set below, such as compression and image
    // size, read as 0.
    std::vector<std::uint8_t> d(40 + pixels.size(), 0);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 40);
    put(4, static_cast<std::uint32_t>(w));
    put(8, static_cast<std::uint32_t>(h));
    // Planes and bit count are 16-bit fields; the low byte is enough because the high byte is
    // already 0.
    d[12] = 1;
    d[14] = static_cast<std::uint8_t>(bits);
    std::copy(pixels.begin(), pixels.end(), d.begin() + 40);
    return d;
}

TEST(BitmapFile, header_sizes_and_padding)
{
    const struct
    {
        // The stride is the row of 3-byte pixels rounded up to a multiple of 4: 5 pixels take 15
        // bytes and become 16, while 400 pixels take 1200 and need no padding.
        int w, h, stride;
    } rows[] = {{301, 200, 904}, {400, 300, 1200}, {1, 1, 4}, {5, 2, 16}};
    for (const auto &r : rows) {
        EXPECT_EQ(bitmapStride(r.w), r.stride);
        std::vector<std::uint8_t> frame(static_cast<std::size_t>(r.w) * r.h * 4, 0x5A);
        // Each round overwrites the same file. The 1 x 1 image follows a much larger one, so its
        // exact size of 58 bytes also shows that the old content was cut off.
        const std::string path = scratch("f.bmp");
        ASSERT_TRUE(writeBitmapFile(path, r.w, r.h, frame));
        const auto file = readAll(path);
        const std::uint32_t size = static_cast<std::uint32_t>(r.stride * r.h);
        // Must stop the test on a mismatch, since the checks below index into the file without
        // looking at its length.
        ASSERT_EQ(file.size(), 54u + size);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(u32(file, 2), 54 + size);
        // Pixels start after the 14-byte file header and the 40-byte information header.
        EXPECT_EQ(u32(file, 10), 54u);
        EXPECT_EQ(u32(file, 14), 40u);
        EXPECT_EQ(u32(file, 18), static_cast<std::uint32_t>(r.w));
        EXPECT_EQ(u32(file, 22), static_cast<std::uint32_t>(r.h));
        EXPECT_EQ(file[26] | (file[27] << 8), 1);
        EXPECT_EQ(file[28] | (file[29] << 8), 24);
        EXPECT_EQ(u32(file, 30), 0u);
        EXPECT_EQ(u32(file, 34), size);
        EXPECT_EQ(u32(file, 38), 45089u);
        EXPECT_EQ(u32(file, 42), 45089u);
        EXPECT_EQ(file[54], 0x5A);
    }
}

TEST(BitmapFile, write_fails_without_frame_or_folder)
{
    // A 10 x 10 frame needs 400 bytes at 4 per pixel; 10 bytes must be refused.
    std::vector<std::uint8_t> small(10, 0);
    EXPECT_FALSE(writeBitmapFile(scratch("small.bmp"), 10, 10, small));
    // This frame has the full size, so only the missing folder can make the write fail.
    std::vector<std::uint8_t> frame(400, 0);
    EXPECT_FALSE(writeBitmapFile(scratch("no/such/folder/x.bmp"), 10, 10, frame));
}

TEST(BitmapFile, read_takes_what_follows_the_file_header_and_refuses_other_files)
{
    const std::string text = scratch("text.bmp");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(text) << "hello, no bitmap here";
    // Filled beforehand to show that a refused file leaves the caller's data as it was.
    std::vector<std::uint8_t> data{1, 2, 3};
    EXPECT_FALSE(readBitmapFile(text, data));
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(readBitmapFile(scratch("missing.bmp"), data));
    const std::string shortFile = scratch("short.bmp");
    // The signature is right, but 4 bytes are less than a file header.
    std::ofstream(shortFile) << "BM12";
    EXPECT_FALSE(readBitmapFile(shortFile, data));

    std::vector<std::uint8_t> frame(4 * 3 * 4, 7);
    const std::string bmp = scratch("p.bmp");
    ASSERT_TRUE(writeBitmapFile(bmp, 4, 3, frame));
    ASSERT_TRUE(readBitmapFile(bmp, data));
    EXPECT_EQ(data.size(), 40u + 12 * 3);
    PointerPixels px;
    ASSERT_TRUE(decodePointer(data, px));
    EXPECT_EQ(px.width, 4);
    EXPECT_EQ(px.height, 3);
}

TEST(PointerDecode, key_colour_of_24_bit_images_is_transparent_without_skew)
{
    // 5 x 2 pixels: rows of 15 bytes padded to 16. The bottom-left pixel is the key.
    const std::uint8_t key[3] = {10, 20, 30};
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 5; ++x) {
            // A chequered pattern: key pixels alternate with pixels that carry their own x and
            // row, so a colour read from the wrong place shows. The third byte, 99 against 30,
            // keeps the others from matching the key.
            const bool isKey = (x + row) % 2 == 0;
            pixels.push_back(isKey ? key[0] : static_cast<std::uint8_t>(x));
            pixels.push_back(isKey ? key[1] : static_cast<std::uint8_t>(row));
            pixels.push_back(isKey ? key[2] : 99);
        }
        // A decoder that took rows as 15 bytes would start the second row on this byte and shift
        // all its colours.
        pixels.push_back(0xEE); // padding
    }
    PointerPixels px;
    ASSERT_TRUE(decodePointer(dib(5, 2, 24, pixels), px));
    ASSERT_EQ(px.bgra.size(), 5u * 2 * 4);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t *p = &px.bgra[(row * 5 + x) * 4];
            const bool isKey = (x + row) % 2 == 0;
            EXPECT_EQ(p[3], isKey ? 255 : 0) << x << "," << row;
            if (!isKey) {
                EXPECT_EQ(p[0], x);
                EXPECT_EQ(p[1], row);
                EXPECT_EQ(p[2], 99);
            }
        }
    }
}

TEST(PointerDecode, thirty_two_bit_alpha_is_taken_as_it_is_and_other_formats_refused)
{
    std::vector<std::uint8_t> pixels = {1, 2, 3, 0, 4, 5, 6, 255};
    PointerPixels px;
    ASSERT_TRUE(decodePointer(dib(2, 1, 32, pixels), px));
    EXPECT_EQ(px.bgra, pixels);
    EXPECT_FALSE(decodePointer(dib(2, 1, 8, pixels), px));
    // 4 x 4 pixels of 4 bytes need 64 bytes, and only 8 are there.
    EXPECT_FALSE(decodePointer(dib(4, 4, 32, pixels), px)); // pixel data too short
    EXPECT_FALSE(decodePointer(dib(0, 1, 24, pixels), px));
    EXPECT_FALSE(decodePointer({1, 2, 3}, px));
}

TEST(PointerDecode, built_in_pictures_have_their_sizes)
{
    const struct
    {
        int number, w, h;
    } rows[] = {{1, 32, 50}, {2, 24, 38}, {3, 32, 32}, {7, 32, 32}, {15, 32, 32}};
    for (const auto &r : rows) {
        PointerPixels px;
        ASSERT_TRUE(decodePointer(builtInPointer(r.number), px)) << r.number;
        EXPECT_EQ(px.width, r.w);
        EXPECT_EQ(px.height, r.h);
        EXPECT_EQ(px.bgra[3], 255) << "bottom-left pixel is transparent";
        int opaque = 0;
        // Visits the fourth byte of each pixel; 0 counts as drawn, so a picture that decoded to
        // nothing visible fails below.
        for (std::size_t i = 3; i < px.bgra.size(); i += 4)
            opaque += px.bgra[i] == 0;
        EXPECT_GT(opaque, 20);
    }
    // Numbers just outside 1 to 15 give empty data instead of a picture.
    EXPECT_TRUE(builtInPointer(0).empty());
    EXPECT_TRUE(builtInPointer(16).empty());
    EXPECT_TRUE(builtInPointer(-1).empty());
}

} // namespace
