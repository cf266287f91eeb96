/*
 * Recolours pictures by running every pixel through a 5 x 5 matrix. The brightness, saturation and
 * disabled copies differ only in the matrix they build; ApplyColorMatrix does the pixel work for
 * them. The two list functions pass such a recolouring to copyList, which rebuilds the destination
 * entry by entry.
 */
#include "m_ConvertImageList.h"

#include "m_UI_Menu.h"

#include "core/ErrorTrap.h"
#include "core/m_CCR_Common.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace m_ConvertImageList {

namespace {

// The grey value's weights; blue carries the largest, and they sum to 1.
constexpr double weightRed = 0.23;
constexpr double weightGreen = 0.13;
constexpr double weightBlue = 0.64;

ColorMatrix identity()
{
    ColorMatrix matrix{};
    for (std::size_t i = 0; i < 5; ++i)
        matrix[i][i] = 1.0f;
    return matrix;
}

int toByte(float component)
{
    // Clamping comes first, so the result fits a byte; halves round up, for example 0.5 gives
    // 127.5 and then 128.
    return int(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

void notSupported(std::int32_t pictureType)
{
    m_CCR_Common::MsgBoxW("Not supported this picture type (" + std::to_string(pictureType) + ")",
                          m_CCR_Common::vbOKOnly);
}

// Fills the destination with one recoloured icon picture per source entry, keys and
// positions kept; an entry without a picture stays one.
void copyList(const ImageList &source, ImageList &destination, const char *where,
              const std::function<QImage(const QImage &)> &recolour)
{
    // Emptied before the source is read, so source and destination must be two different lists.
    destination.clear();
    const std::size_t count = source.count();
    // List positions start at 1.
    for (std::size_t i = 1; i <= count; ++i) {
        try {
            const std::string key = source.key(i);
            const QImage picture = source.picture(i);
            // A null picture skips recolouring but is still added, which keeps its key and the
            // positions after it.
            const QImage copy = picture.isNull()
                                    ? QImage()
                                    : CreatePictureFromGdipBitmap(recolour(picture), vbPicTypeIcon);
            destination.add(key, copy);
        } catch (const std::exception &error) {
            trap::Report(error, where, __LINE__);
        }
    }
}

} // namespace

QImage ApplyColorMatrix(const QImage &picture, const ColorMatrix &m)
{
    if (picture.isNull())
        return {};
    // This format stores colours not multiplied by alpha, so they can be changed independently of
    // it, and gives the one QRgb per pixel that the scan line access below needs.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            const float in[5] = {qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f,
                                 qBlue(pixel) / 255.0f, qAlpha(pixel) / 255.0f, 1.0f};
            float out[4] = {};
            for (std::size_t c = 0; c < 4; ++c) {
                // Each output is one matrix column. Row 4 meets the constant input 1, so its
                // entries act as plain offsets.
                for (std::size_t r = 0; r < 5; ++r)
                    out[c] += in[r] * m[r][c];
            }
            line[x] = qRgba(toByte(out[0]), toByte(out[1]), toByte(out[2]), toByte(out[3]));
        }
    }
    return result;
}

QImage BrightnessCopy(const QImage &picture, std::int16_t percent)
{
    const float b = float(std::clamp<int>(percent, -100, 100)) / 100.0f;
    ColorMatrix matrix = identity();
    // Example: percent 20 adds 0.2, or 51 steps: 100 becomes 151, while 230 would become 281 and
    // is clipped to 255.
    matrix[4][0] = matrix[4][1] = matrix[4][2] = b;
    return ApplyColorMatrix(picture, matrix);
}

ColorMatrix SaturationMatrix(std::int16_t percent)
{
    const float s = float(std::clamp<int>(percent, 0, 200)) / 100.0f;
    const double t = 1.0 - double(s);
    const double weights[3] = {weightRed, weightGreen, weightBlue};
    ColorMatrix matrix{};
    for (std::size_t r = 0; r < 3; ++r) {
        // Every column holds the same weighted grey, and the diagonal adds the component's own
        // share s. Example: at 50 percent, pure red (255, 0, 0) has 0.615 left in red and 0.115 in
        // green and blue, giving (157, 29, 29). Each column sums to 1, so greys stay as they are.
        for (std::size_t c = 0; c < 3; ++c)
            matrix[r][c] = float(weights[r] * t + (r == c ? double(s) : 0.0));
    }
    // Alpha passes through unchanged.
    matrix[3][3] = 1.0f;
    matrix[4][4] = 1.0f;
    return matrix;
}

QImage SaturationCopy(const QImage &picture, std::int16_t percent)
{
    return ApplyColorMatrix(picture, SaturationMatrix(percent));
}

QImage CreatePictureFromGdipBitmap(const QImage &bitmap, std::int32_t pictureType)
{
    try {
        if (pictureType == vbPicTypeIcon)
            return bitmap.convertToFormat(QImage::Format_ARGB32);
        if (pictureType == vbPicTypeBitmap) {
            QImage flat(bitmap.size(), QImage::Format_RGB32);
            // A new QImage has undefined contents, so it must be filled before drawing;
            // transparent parts of the bitmap then show as black.
            flat.fill(Qt::black);
            QPainter painter(&flat);
            painter.drawImage(0, 0, bitmap);
            return flat;
        }
        notSupported(pictureType);
    } catch (const std::exception &error) {
        trap::Report(error, "m_ConvertImageList.CreatePictureFromGdipBitmap", __LINE__);
    }
    // Reached for an unknown type and after a reported error.
    return {};
}

ColorMatrix DisabledMatrix(std::int16_t percent)
{
    const double l = std::clamp<int>(percent, 0, 100) / 100.0;
    const double weights[3] = {weightRed, weightGreen, weightBlue};
    ColorMatrix matrix{};
    for (std::size_t r = 0; r < 3; ++r) {
        // The colours shrink to the range 0 to 1 - l and the offset in row 4 lifts them by l, so
        // the sum cannot pass 1. Example: at 60 percent, black becomes 153, a grey of 100 becomes
        // 40 + 153 = 193, and white stays 255.
        for (std::size_t c = 0; c < 3; ++c)
            matrix[r][c] = float(weights[r] * (1.0 - l));
    }
    for (std::size_t c = 0; c < 3; ++c)
        matrix[4][c] = float(l);
    matrix[3][3] = 1.0f;
    matrix[4][4] = 1.0f;
    return matrix;
}

QImage DisabledCopy(const QImage &picture, std::int16_t percent)
{
    return ApplyColorMatrix(picture, DisabledMatrix(percent));
}

void ImageList_Copy(const ImageList &source, ImageList &destination, std::int16_t brightness,
                    std::int16_t saturation)
{
    copyList(source, destination, "m_ConvertImageList.ImageList_Copy", [&](const QImage &picture) {
        // Two passes, not one combined matrix: brightening is clipped and rounded before
        // saturation sees it. Example: at brightness 50 a blue of 200 enters the second pass as
        // 255, not as 327.5.
        return SaturationCopy(BrightnessCopy(picture, brightness), saturation);
    });
}

void ImageList_CopyDisabled(const ImageList &source, ImageList &destination, std::int16_t percent)
{
    copyList(source, destination, "m_ConvertImageList.ImageList_CopyDisabled",
             [&](const QImage &picture) { return DisabledCopy(picture, percent); });
}

} // namespace m_ConvertImageList
