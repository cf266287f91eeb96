/*
 * Scales a picture to fit a canvas and centres it on a back colour. Both public fitting calls end
 * in fittedCanvas, which asks FittedPlacement for the target rectangle and draws the picture
 * there. The start and shutdown calls only hand out and accept a token; the fitting does not
 * depend on them.
 */
#include "m_GDIPlusResize.h"

#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"

#include <QPainter>

#include <cmath>

namespace m_GDIPlusResize {

namespace {

std::uintptr_t lastToken = 0;

int roundEven(double value)
{
    // Follows the current floating-point rounding mode, by default halves to even: 2.5 gives 2 and
    // 3.5 gives 4.
    return int(std::nearbyint(value));
}

// The canvas of the back colour with the picture drawn fitted into it.
QImage fittedCanvas(const QImage &image, int width, int height, std::uint32_t backColor)
{
    // The canvas has no alpha channel, so transparent parts of the picture show the back colour
    // too.
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(m_UI::ToQColor(backColor));
    const Placement place = FittedPlacement(image.width(), image.height(), width, height);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(place.left, place.top, place.width, place.height), image);
    return canvas;
}

} // namespace

std::uintptr_t StartupGDIPlus()
{
    // Counted up before it is returned, so the first token is 1.
    return ++lastToken;
}

void ShutdownGDIPlus(std::uintptr_t) {}

Placement FittedPlacement(int iw, int ih, int canvasWidth, int canvasHeight)
{
    // Also keeps the divisions below from dividing by zero; the result is an empty rectangle at 0,
    // 0.
    if (iw <= 0 || ih <= 0 || canvasWidth <= 0 || canvasHeight <= 0)
        return {};
    const double r = double(iw) / double(ih);
    const double q = double(canvasWidth) / double(canvasHeight);
    double drawnWidth = canvasHeight * r;
    double drawnHeight = canvasHeight;
    // The width is the limit here. Example: 200 x 100 into 100 x 100 gives r = 2 and q = 1, so it
    // is drawn 100 x 50 at left 0, top 25.
    if (q < r) {
        drawnWidth = canvasWidth;
        drawnHeight = canvasWidth / r;
    }
    Placement place;
    place.width = roundEven(drawnWidth);
    place.height = roundEven(drawnHeight);
    // Based on the rounded size. Example: a width of 75 in 100 leaves 12.5 on each side, so left
    // is 12 and the right strip is 13.
    place.left = roundEven((canvasWidth - place.width) / 2.0);
    place.top = roundEven((canvasHeight - place.height) / 2.0);
    return place;
}

QImage LoadPictureFitted(const std::string &path, std::int32_t &width, std::int32_t &height,
                         std::uint32_t backColor)
{
    QImage image;
    // Raised before the sizes are touched, so the caller's width and height keep their values.
    if (!image.load(QString::fromStdString(path)) || image.isNull())
        throw m_VBExtensions::RuntimeError(999, "Error loading picture " + path, "GDI+ Module");
    if (width == -1 || height == -1) {
        width = image.width();
        height = image.height();
    }
    return fittedCanvas(image, width, height, backColor);
}

QImage ResizePictureHandle(const QImage &picture, std::int32_t width, std::int32_t height,
                           std::uint32_t backColor)
{
    if (picture.isNull())
        return {};
    return fittedCanvas(picture, width, height, backColor);
}

} // namespace m_GDIPlusResize
