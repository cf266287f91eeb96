#pragma once

#include <QImage>

#include <cstdint>
#include <string>

/// Fitting a picture into a canvas of a given size: the whole picture, scaled with its
/// aspect ratio kept (bicubic-smooth), centred on a back colour (0x00BBGGRR or a system
/// colour 0x800000nn). The strips the picture leaves uncovered keep the back colour.
/// Drawn sizes and offsets are rounded to the nearest whole pixel, halves to even.
namespace m_GDIPlusResize {

/// The session the fitting calls run in: the token to hand back to ShutdownGDIPlus. The
/// decoder needs no session; the calls keep the bracket that callers write.
std::uintptr_t StartupGDIPlus();
void ShutdownGDIPlus(std::uintptr_t token);

/// Where a picture of iw x ih pixels is drawn in a canvas of canvasWidth x canvasHeight:
/// full width when the canvas is relatively narrower than the picture, else full height.
struct Placement
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Placement &) const = default;
};
Placement FittedPlacement(int iw, int ih, int canvasWidth, int canvasHeight);

/// The image file fitted into width x height pixels. When either size is -1 on entry,
/// both become the image's own size (the caller sees them). A file that is no image
/// raises m_VBExtensions::RuntimeError 999, source "GDI+ Module", "Error loading picture
/// <path>".
QImage LoadPictureFitted(const std::string &path, std::int32_t &width, std::int32_t &height,
                         std::uint32_t backColor);

/// The picture fitted into width x height pixels; -1 has no meaning here. A null picture
/// (nothing to make an image from) gives a null result. The caller keeps its picture.
QImage ResizePictureHandle(const QImage &picture, std::int32_t width, std::int32_t height,
                           std::uint32_t backColor);

} // namespace m_GDIPlusResize
