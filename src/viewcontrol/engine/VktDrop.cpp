/*
 * Works out what a drag over the view would do and turns a drop into events for the host. dragOver
 * picks an effect from the data and the held keys and reports it with the NC position. drop runs
 * dragOver again, tests the result against what the source allows, and then reports text and files
 * as separate events.
 */
#include "VktDrop.h"

#include "VktControlState.h"
#include "VktGLWidget.h"

#include <QMimeData>
#include <QUrl>

namespace vkt {

namespace {

constexpr int kShiftKey = 1;
constexpr int kCtrlKey = 2;

void ncAt(const VktControlState &s, int x, int y, double &ncX, double &ncY)
{
    // Qt positions are logical pixels, while the camera is given device pixels: at ratio 1.5, x =
    // 100 becomes 150.
    const double ratio = s.gl ? s.gl->devicePixelRatioF() : 1.0;
    const Vec3 p = s.camera.unprojectPoint(x * ratio, y * ratio);
    ncX = p.x;
    ncY = -p.z;
}

// Only text itself: a file list alone also answers to QMimeData::hasText.
bool hasPlainText(const QMimeData *data)
{
    return data->hasFormat(QStringLiteral("text/plain"));
}

} // namespace

std::string fileList(const QMimeData *data)
{
    std::string list;
    if (!data || !data->hasUrls())
        return list;
    bool first = true;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        if (!first)
            list += '*';
        list += url.toLocalFile().toStdString();
        // Cleared only for a URL that was taken, so a skipped one leaves no stray separator.
        first = false;
    }
    return list;
}

int dragOver(VktControlState &s, const QMimeData *data, int keys, int x, int y)
{
    int effect = kDropNone;
    if (data && (hasPlainText(data) || !fileList(data).empty())) {
        if ((keys & kCtrlKey) && (keys & kShiftKey))
            effect = kDropLink;
        else if (keys & kCtrlKey)
            effect = kDropCopy;
        else
            effect = kDropMove;
    }
    double ncX = 0, ncY = 0;
    ncAt(s, x, y, ncX, ncY);
    if (s.events)
        s.events->OnVKTDragOver(static_cast<std::int16_t>(effect), ncX, ncY);
    return effect;
}

void drop(VktControlState &s, const QMimeData *data, int allowed, int keys, int x, int y)
{
    // A handler may destroy the control; this can be tested afterwards without touching `s`.
    const std::weak_ptr<char> alive = s.life;
    const int effect = dragOver(s, data, keys, x, y);
    if (alive.expired() || (effect & allowed) == 0)
        return;
    double ncX = 0, ncY = 0;
    ncAt(s, x, y, ncX, ncY);
    // Null data gave kDropNone above, so `data` is valid from here on.
    if (hasPlainText(data)) {
        const QByteArray bytes = data->data(QStringLiteral("text/plain"));
        std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The text ends at its first zero byte.
        const std::size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
        if (s.events)
            s.events->OnVKTDragDrop(text, ncX, ncY);
        if (alive.expired())
            return;
    }
    const std::string files = fileList(data);
    if (!files.empty() && s.events)
        s.events->OnVKTDragDrop(files, ncX, ncY);
}

} // namespace vkt
