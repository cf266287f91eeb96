#pragma once

#include <QImage>
#include <QSize>

#include <string>

class f_DOC;

/// The picture of a document's view for the analysis report: DataFolder & "$$$.png", an
/// 800 x 600 PNG of what the view shows (same camera, elements and visible layers) on the
/// window colour instead of the view's gradient and without its tooltip. The view's
/// frame goes through the temporary DataFolder & "$$$.bmp", which no run leaves behind.
namespace report {

inline constexpr QSize PictureSize{800, 600};

/// The image scaled to the largest size that fits, keeping its aspect ratio, smoothly,
/// and centred on a white picture of the size (offsets half the free space, rounded half
/// to even). Pixels are device pixels.
QImage FitPicture(const QImage &image, QSize size = PictureSize);

/// Loads an image file, fits it and writes the PNG whole (a failed write leaves no file).
/// False, nothing written, when the image cannot be loaded or the PNG not written.
bool FitPictureFile(const std::string &imagePath, const std::string &pngPath,
                    std::string *reason = nullptr);

/// DataFolder & "$$$".
std::string ShotBase();

/// Takes the picture of the document's view. The view's colours and tooltip are restored
/// whatever fails; each failing step is reported through the error trap ("f_DOC.Shot") and
/// the next one runs. Without a frame from the view there is no PNG.
void Shot(f_DOC &doc);

} // namespace report
