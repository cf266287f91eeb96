/*
 * Turns pointer pictures, drawn here or read from a file, into pixels for drawing, and writes
 * 24-bit images to disk. builtInPointer and readBitmapFile both give the bytes that follow a
 * bitmap file header, so decodePointer takes either source alike. Multi-byte fields go through
 * small helpers that fix little-endian order whatever the host's. Apart from constants, the only
 * lasting state is the cache of built-in pictures.
 */
#include "VktBitmap.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <array>
#include <cstdio>
#include <memory>

namespace vkt {

namespace {

// Does no bounds check: at + 3 must lie inside `b`, which decodePointer ensures by asking for 40
// bytes first. Each byte is widened before its shift, as it would otherwise become a signed int
// whose sign bit a shift by 24 can reach.
std::uint32_t readU32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t readU16(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

void putU16(std::uint8_t *p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// The built-in pictures: a marker centred in its frame on a key-coloured ground. The
// bottom-left pixel stays key colour, so it is transparent when drawn.
std::vector<std::uint8_t> makePointer(int number)
{
    int w = 32;
    int h = 32;
    if (number == 1) {
        w = 32;
        h = 50;
    } else if (number == 2) {
        w = 24;
        h = 38;
    }
    const QColor key(255, 0, 255);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(key);
    {
        QPainter p(&image);
        // Smoothed edges would mix marker and ground into colours that differ from the key, and
        // decodePointer, which compares exactly, would keep them as a fringe.
        p.setRenderHint(QPainter::Antialiasing, false);
        static const std::array<QColor, 6> colours = {QColor(220, 0, 0),   QColor(0, 150, 0),
                                                      QColor(0, 0, 220),   QColor(0, 0, 0),
                                                      QColor(230, 140, 0), QColor(0, 160, 160)};
        // Colours repeat after 6 numbers and the shapes below after 4, so 6 takes index 0 and 15
        // comes out the same as 3.
        const QColor colour = colours[static_cast<std::size_t>(number) % colours.size()];
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        const int cx = w / 2;
        const int cy = h / 2;
        if (number <= 2) {
            // A pin whose point is the centre of the picture.
            const int r = w / 3;
            p.setBrush(colour);
            p.drawEllipse(QPoint(cx, cy - h / 4), r, r);
            p.drawLine(cx, cy - h / 4, cx, cy);
        } else {
            switch ((number - 3) % 4) {
            case 0:
                p.drawEllipse(QPoint(cx, cy), 9, 9);
                break;
            case 1:
                p.drawRect(cx - 9, cy - 9, 18, 18);
                break;
            case 2:
                p.drawPolygon(QPolygon({QPoint(cx, cy - 11), QPoint(cx + 11, cy),
                                        QPoint(cx, cy + 11), QPoint(cx - 11, cy)}));
                break;
            default:
                break;
            }
            p.drawLine(cx - 14, cy, cx + 14, cy);
            p.drawLine(cx, cy - 14, cx, cy + 14);
        }
    }
    const int stride = bitmapStride(w);
    // The buffer starts zeroed, so fields not set below, such as the compression at offset 16,
    // read as 0, meaning uncompressed. A 32 x 50 picture takes 40 + 96 * 50 = 4840 bytes.
    std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(stride) * h, 0);
    putU32(&dib[0], 40);
    putU32(&dib[4], static_cast<std::uint32_t>(w));
    putU32(&dib[8], static_cast<std::uint32_t>(h));
    putU16(&dib[12], 1);
    putU16(&dib[14], 24);
    putU32(&dib[20], static_cast<std::uint32_t>(stride * h));
    for (int row = 0; row < h; ++row) {
        // QImage keeps the top row first, while a bitmap of positive height stores the bottom row
        // first.
        const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(h - 1 - row));
        std::uint8_t *dst = dib.data() + 40 + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = static_cast<std::uint8_t>(qBlue(src[x]));
            dst[3 * x + 1] = static_cast<std::uint8_t>(qGreen(src[x]));
            dst[3 * x + 2] = static_cast<std::uint8_t>(qRed(src[x]));
        }
    }
    return dib;
}

} // namespace

bool decodePointer(const std::vector<std::uint8_t> &dib, PointerPixels &out)
{
    if (dib.size() < 40)
        return false;
    const std::uint32_t headerSize = readU32(dib, 0);
    const auto width = static_cast<std::int32_t>(readU32(dib, 4));
    const auto height = static_cast<std::int32_t>(readU32(dib, 8));
    const std::uint16_t bits = readU16(dib, 14);
    const std::uint32_t compression = readU32(dib, 16);
    // A negative height, which marks rows stored top first, is refused along with zero sizes. The
    // limit of 4096 keeps w * h * 4 at 64 MiB or less.
    if (headerSize < 40 || headerSize > dib.size() || width <= 0 || height <= 0 || width > 4096 ||
        height > 4096 || compression != 0)
        return false;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    const std::uint8_t *pixels = dib.data() + headerSize;
    const std::size_t available = dib.size() - headerSize;
    // From here on `out` is overwritten even if the pixel data proves too short or the depth
    // unsupported, so it is meaningful only after true.
    out.width = width;
    out.height = height;
    out.bgra.assign(w * h * 4, 0);
    if (bits == 24) {
        const std::size_t stride = static_cast<std::size_t>(bitmapStride(width));
        // The last row may lack its padding: 5 x 2 pixels have a stride of 16 but need only 16 +
        // 15 = 31 bytes.
        if (available < stride * (h - 1) + 3 * w)
            return false;
        const std::uint8_t kb = pixels[0], kg = pixels[1], kr = pixels[2];
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t *row = pixels + y * stride;
            for (std::size_t x = 0; x < w; ++x) {
                std::uint8_t *d = &out.bgra[(y * w + x) * 4];
                d[0] = row[3 * x];
                d[1] = row[3 * x + 1];
                d[2] = row[3 * x + 2];
                d[3] = (d[0] == kb && d[1] == kg && d[2] == kr) ? 255 : 0;
            }
        }
        return true;
    }
    if (bits == 32) {
        if (available < w * h * 4)
            return false;
        std::copy(pixels, pixels + w * h * 4, out.bgra.begin());
        return true;
    }
    return false;
}

const std::vector<std::uint8_t> &builtInPointer(int number)
{
    static const std::vector<std::uint8_t> none;
    static std::array<std::vector<std::uint8_t>, 16> cache;
    if (number < 1 || number > 15)
        return none;
    // Slots never move and are filled once, so the returned reference stays good for later calls;
    // slot 0 is unused.
    std::vector<std::uint8_t> &slot = cache[static_cast<std::size_t>(number)];
    if (slot.empty())
        slot = makePointer(number);
    return slot;
}

bool readBitmapFile(const std::string &path, std::vector<std::uint8_t> &dib)
{
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return false;
    std::uint8_t header[14];
    if (std::fread(header, 1, 14, f.get()) != 14 || header[0] != 'B' || header[1] != 'M')
        return false;
    std::vector<std::uint8_t> rest;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
        rest.insert(rest.end(), buffer, buffer + n);
        // A short read means the end or an error, which ferror tells apart below. `dib` is
        // assigned only after that, so a failure leaves it as it was.
        if (n < sizeof buffer)
            break;
    }
    if (std::ferror(f.get()))
        return false;
    dib = std::move(rest);
    return true;
}

bool writeBitmapFile(const std::string &path, int w, int h, const std::vector<std::uint8_t> &rows)
{
    if (w < 0 || h < 0)
        return false;
    const std::uint32_t stride = static_cast<std::uint32_t>(bitmapStride(w));
    const std::uint32_t size = stride * static_cast<std::uint32_t>(h);
    // The argument checks come before the file is opened, since opening with "wb" empties an
    // existing one. Surplus bytes in `rows` are ignored.
    if (rows.size() < size)
        return false;
    std::uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    putU32(header + 2, 54 + size);
    putU32(header + 10, 54);
    putU32(header + 14, 40);
    putU32(header + 18, static_cast<std::uint32_t>(w));
    putU32(header + 22, static_cast<std::uint32_t>(h));
    putU16(header + 26, 1);
    putU16(header + 28, 24);
    putU32(header + 34, size);
    putU32(header + 38, 45089);
    putU32(header + 42, 45089);
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f)
        return false;
    if (std::fwrite(header, 1, 54, f.get()) != 54)
        return false;
    if (size > 0 && std::fwrite(rows.data(), 1, size, f.get()) != size)
        return false;
    // Closing flushes buffered bytes, so a full disk may show only here. release() keeps
    // FileCloser, which drops the result, from closing the file again.
    return std::fclose(f.release()) == 0;
}

} // namespace vkt
