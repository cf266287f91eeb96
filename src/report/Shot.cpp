#include "Shot.h"

#include "core/ErrorTrap.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace report {

namespace {

constexpr const char *Where = "f_DOC.Shot";
/// The OLE system colour of the window background; the view paints it in the palette's
/// base colour.
constexpr std::uint32_t WindowColour = 0x80000005u;

/// Sets the view up for the picture and puts it back as it was when it ends, however the
/// run in between ends. A colour that could not be read is left alone.
class ViewForPicture
{
public:
    explicit ViewForPicture(vektra::VektraClient &view) : bp(view)
    {
        remember("BackColor", back, haveBack);
        remember("BackColor2", back2, haveBack2);
        trap::Step(Where, __LINE__, [&] { bp.put("ToolTipVisible", com::Variant(false)); });
        trap::Step(Where, __LINE__, [&] {
            if (haveBack)
                bp.put("BackColor", com::Variant::color(WindowColour));
        });
        trap::Step(Where, __LINE__, [&] {
            if (haveBack2)
                bp.put("BackColor2", com::Variant::color(WindowColour));
        });
    }
    ~ViewForPicture()
    {
        // The view set-up gives every view its tooltip, and nothing else turns it off.
        trap::Step(Where, __LINE__, [&] { bp.put("ToolTipVisible", com::Variant(true)); });
        trap::Step(Where, __LINE__, [&] {
            if (haveBack)
                bp.put("BackColor", com::Variant::color(back));
        });
        trap::Step(Where, __LINE__, [&] {
            if (haveBack2)
                bp.put("BackColor2", com::Variant::color(back2));
        });
    }
    ViewForPicture(const ViewForPicture &) = delete;
    ViewForPicture &operator=(const ViewForPicture &) = delete;

private:
    void remember(const char *name, std::uint32_t &colour, bool &known)
    {
        trap::Step(Where, __LINE__, [&] {
            const com::Variant value = bp.get(name);
            known = com::succeeded(bp.lastResult()) && com::succeeded(value.toColor(colour));
        });
    }

    vektra::VektraClient &bp;
    std::uint32_t back = 0, back2 = 0;
    bool haveBack = false, haveBack2 = false;
};

} // namespace

QImage FitPicture(const QImage &image, QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    if (image.isNull() || size.isEmpty())
        return canvas;
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int x = static_cast<int>(std::nearbyint((size.width() - scaled.width()) / 2.0));
    const int y = static_cast<int>(std::nearbyint((size.height() - scaled.height()) / 2.0));
    QPainter painter(&canvas);
    painter.drawImage(x, y, scaled);
    return canvas;
}

bool FitPictureFile(const std::string &imagePath, const std::string &pngPath, std::string *reason)
{
    QImage image;
    if (!image.load(QString::fromStdString(imagePath))) {
        if (reason)
            *reason = "Error loading picture " + imagePath;
        return false;
    }
    image.setDevicePixelRatio(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!FitPicture(image).save(&buffer, "PNG")) {
        if (reason)
            *reason = "The picture cannot be written as PNG.";
        return false;
    }
    const auto written =
        platform::file::writeAtomically(pngPath, std::string_view(png.constData(), png.size()));
    if (!written && reason)
        *reason = written.reason;
    return static_cast<bool>(written);
}

std::string ShotBase()
{
    return m_UI::DataFolder + "$$$";
}

void Shot(f_DOC &doc)
{
    const std::string base = ShotBase();
    const std::string bmp = base + ".bmp", png = base + ".png";
    std::remove(bmp.c_str());
    std::remove(png.c_str());
    {
        vektra::VektraClient &bp = doc.View();
        ViewForPicture guard(bp);
        // A colour change only schedules a repaint: the frame is rendered now, so the
        // bitmap holds the plain background.
        trap::Step(Where, __LINE__, [&] { bp.call("Refresh"); });
        trap::Step(Where, __LINE__, [&] { bp.call("SaveAsBitmap", {com::Variant(bmp)}); });
    }
    std::string reason;
    if (!FitPictureFile(bmp, png, &reason) && reason.rfind("Error loading picture ", 0) == 0)
        trap::Report(reason, Where, __LINE__);
    std::remove(bmp.c_str());
}

} // namespace report
