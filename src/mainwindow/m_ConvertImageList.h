#pragma once

#include <QImage>

#include <array>
#include <cstdint>

class ImageList;

/// Recoloured copies of pictures and image lists. A picture here is a QImage; the copies
/// are 32-bit pictures with their alpha channel (Format_ARGB32), so transparent pixels
/// stay transparent and only colours change. Results outside the colour range are clipped.
namespace m_ConvertImageList {

/// A 5 x 5 colour matrix: the row vector (red, green, blue, alpha, 1), components 0 to 1,
/// times the matrix gives the new (red, green, blue, alpha); row 4 adds a constant.
using ColorMatrix = std::array<std::array<float, 5>, 5>;

/// The picture drawn through the matrix, each component clipped to 0 to 1 and rounded to
/// the nearest of 256 steps. A null picture gives a null picture.
QImage ApplyColorMatrix(const QImage &picture, const ColorMatrix &matrix);

/// Brightness copy: percent clamped to -100 ... 100; red, green and blue each gain
/// percent / 100, alpha is unchanged.
QImage BrightnessCopy(const QImage &picture, std::int16_t percent);

/// Saturation copy: percent clamped to 0 ... 200 gives s = percent / 100; each component
/// becomes s times itself plus (1 - s) times the grey 0.23 red + 0.13 green + 0.64 blue.
/// 0 gives grey, 100 leaves the colours, above 100 strengthens them.
ColorMatrix SaturationMatrix(std::int16_t percent);
QImage SaturationCopy(const QImage &picture, std::int16_t percent);

/// Picture types of CreatePictureFromGdipBitmap.
inline constexpr std::int32_t vbPicTypeBitmap = 1;
inline constexpr std::int32_t vbPicTypeIcon = 3;

/// A picture of the bitmap: an icon (type 3) keeps the alpha channel; a bitmap (type 1)
/// is the bitmap drawn on black. Any other type shows "Not supported this picture type
/// (<type>)" (OK only) and gives a null picture.
QImage CreatePictureFromGdipBitmap(const QImage &bitmap, std::int32_t pictureType);

/// Replaces the destination's pictures by copies of the source's, in the same order
/// under the same keys: each made brighter (brightness -100 to 100, 0 unchanged), then
/// changed in saturation (0 grey to 200, 100 unchanged), as an icon picture. An entry
/// without a picture is copied as an entry without a picture, so both lists always hold
/// the same keys at the same positions. An error is reported under
/// "m_ConvertImageList.ImageList_Copy" and the copy goes on with the next image.
void ImageList_Copy(const ImageList &source, ImageList &destination, std::int16_t brightness,
                    std::int16_t saturation);

/// Disabled form: percent clamped to 0 ... 100 gives l = percent / 100; each colour
/// becomes the grey of SaturationMatrix moved l of the way to white, g (1 - l) + l, alpha
/// unchanged. Unlike a brightness added before the grey, no shade is clipped to white, so
/// a picture drawn in light greys keeps its shape, only paler.
ColorMatrix DisabledMatrix(std::int16_t percent);
QImage DisabledCopy(const QImage &picture, std::int16_t percent);

/// As ImageList_Copy, each copy the DisabledCopy of its picture, as an icon picture.
void ImageList_CopyDisabled(const ImageList &source, ImageList &destination, std::int16_t percent);

} // namespace m_ConvertImageList
