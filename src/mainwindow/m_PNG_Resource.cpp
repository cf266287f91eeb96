/*
 * Turns encoded image bytes into opaque RGB pictures and hands them to image lists, icons and a
 * picture box. The bytes come from a byte array or from Qt resources and go through decode, which
 * reports unreadable data with Execute and throws for input it cannot start on; the two LoadImage
 * functions turn such exceptions into a message and a null image. Bundle pictures take another
 * path: a c_ResFromDLL holder, pointed at the bundle by OpenLibrary, supplies them ready-made. The
 * session token and the once-per-run flag for a missing bundle are shared state that outlasts a
 * single call.
 */
#include "m_PNG_Resource.h"

#include "c_ResFromDLL.h"
#include "m_GDIPlusResize.h"

#include "core/ErrorTrap.h"
#include "core/m_CCR_Common.h"
#include "core/m_VBExtensions.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <new>

namespace m_PNG_Resource {

namespace {

// The token of this module's session; 0 while none is open.
std::uintptr_t sessionToken = 0;
// Counts on across sessions and is not reset by StopGDIPlus, so a later start gets a different
// token from the one before.
std::uintptr_t lastToken = 0;

constexpr std::int32_t statusUnknownImageFormat = 13;
constexpr std::int32_t statusUnsupportedVersion = 17;

using m_VBExtensions::RuntimeError;

// Decodes and flattens onto white, as a bitmap made from the decoded image with a white
// background would be. Throws RuntimeError for data that cannot even be handed over.
QImage decode(const QByteArray &bytes)
{
    // Having no bytes is an exception, while bytes that do not decode are a status. The caller
    // therefore shows one message, in its own form, for each case.
    if (bytes.isEmpty())
        throw RuntimeError(9, "Subscript out of range");
    QImage decoded;
    const bool loaded = decoded.loadFromData(bytes) && !decoded.isNull();
    if (Execute(loaded ? 0 : statusUnknownImageFormat) != 0)
        return {};
    // RGB32 has no alpha channel, so the white fill must come before drawing: the painter blends
    // onto it, and a half-transparent black pixel ends as mid grey. Without the fill the
    // transparent parts would show uninitialised memory.
    QImage picture(decoded.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, decoded);
    return picture;
}

// Shows an error of the decoding procedures in their own form.
void showError(const std::exception &error, const char *title)
{
    // 5 stands for any exception that has no number of its own; a RuntimeError brings its number
    // and running out of memory gives 7.
    int number = 5;
    if (const auto *runtime = dynamic_cast<const RuntimeError *>(&error))
        number = runtime->number();
    else if (dynamic_cast<const std::bad_alloc *>(&error))
        number = 7;
    m_CCR_Common::MsgBoxW("Error: " + std::to_string(number) + ". " + error.what(),
                          m_CCR_Common::vbOKOnly, title);
}

QString upper(const std::string &text)
{
    return QString::fromStdString(text).toUpper();
}

// Accepts a name only if it stays a single path segment. A slash or ".." would let the resource
// path lead into another folder than the type's.
bool isResourceName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

std::string GdiErrorString(std::int32_t status)
{
    static const char *const texts[] = {
        "Generic Error.",
        "Invalid Parameter.",
        "Out Of Memory.",
        "Object Busy.",
        "Insufficient Buffer.",
        "Not Implemented.",
        "Win32 Error.",
        "Wrong State.",
        "Aborted.",
        "File Not Found.",
        "Value Overflow.",
        "Access Denied.",
        "Unknown Image Format.",
        "FontFamily Not Found.",
        "FontStyle Not Found.",
        "Not TrueType Font.",
        "Unsupported Gdiplus Version.",
        "Gdiplus Not Initialized.",
        "Property Not Found.",
        "Property Not Supported.",
    };
    // Statuses count from 1 and the table from 0, so 13 reads texts[12], "Unknown Image Format.".
    if (status >= 1 && status <= 20)
        return texts[status - 1];
    return "Unknown GDI+ Error.";
}

std::int32_t StartUpGDIPlus(std::int32_t version)
{
    if (version != 1 && version != 2)
        return statusUnsupportedVersion;
    sessionToken = ++lastToken;
    return 0;
}

void StartGDIPlus()
{
    if (Execute(StartUpGDIPlus(1)) != 0)
        m_CCR_Common::MsgBoxW("GDI+ not inizialized.", m_CCR_Common::vbOKOnly, "GDI Error Start");
}

void StopGDIPlus()
{
    sessionToken = 0;
}

std::int32_t Execute(std::int32_t status)
{
    if (status != 0)
        m_CCR_Common::MsgBoxW(GdiErrorString(status) + " GDI+ Error:" + std::to_string(status),
                              m_CCR_Common::vbOKOnly, "GDI Error Execute");
    return status;
}

QImage LoadImageFromArray(const QByteArray &bytes)
{
    try {
        return decode(bytes);
    } catch (const std::exception &error) {
        showError(error, "LoadImageFromArray");
        return {};
    }
}

QImage LoadImageFromCustomRes(const std::string &name, const std::string &type)
{
    try {
        const QString resourceName = upper(name);
        const QString resourceType = upper(type);
        QFile resource(QStringLiteral(":/%1/%2").arg(resourceType, resourceName));
        // The names are checked before open is tried, so a refused name and a missing resource end
        // in the same error 326, which quotes the name as the caller wrote it.
        if (!isResourceName(resourceName) || !isResourceName(resourceType) ||
            !resource.open(QIODevice::ReadOnly))
            throw RuntimeError(326, "Resource with identifier '" + name + "' not found");
        return decode(resource.readAll());
    } catch (const std::exception &error) {
        showError(error, "LoadImageFromCustomRes");
        return {};
    }
}

QIcon LoadIconFromCustomRes(const std::string &name)
{
    const QString resourceName = upper(name);
    if (!isResourceName(resourceName))
        return {};
    const QDir folder(QStringLiteral(":/ICON/") + resourceName);
    QIcon icon;
    // Files are taken whatever they are called; a folder that does not exist lists none, which
    // leaves the icon null.
    for (const QString &size : folder.entryList(QDir::Files))
        icon.addFile(folder.filePath(size));
    return icon;
}

void ResDLLToImgl(const ImageListAdd &imageList, c_ResFromDLL &loader, const std::string &key)
{
    try {
        // The picture is loaded before the list is called, so a failed load adds no entry under
        // this key.
        imageList(key, loader.DLL_LoadPNG(key));
    } catch (const std::exception &error) {
        trap::ReportIn(error, "m_PNG_Resource.ResDLLToImgl", __LINE__);
    }
}

std::string LibraryPath()
{
    return platform::folders::shareFolder() + "ZOTH_RES24.rcc";
}

void OpenLibrary(c_ResFromDLL &holder, const std::string &path)
{
    holder.LibraryFilePath(path);
    if (holder.hLibrary() != 0 || LibraryMissingReported)
        return;
    // Set before the box opens, so that a further miss while it is still showing stays silent.
    LibraryMissingReported = true;
    m_CCR_Common::MsgBoxW("The icon library was not found:\r\n" + path +
                              "\r\nThe program works without icons.",
                          m_CCR_Common::vbExclamation, {});
}

void ResDLLToPictureBox(const std::string &key, QLabel &box, std::uint32_t backColor, double scale,
                        const std::string &libraryPath)
{
    StartGDIPlus();
    c_ResFromDLL loader;
    OpenLibrary(loader, libraryPath);
    const QImage picture = loader.DLL_LoadPNG(key);
    if (picture.isNull()) {
        box.clear();
    } else {
        // Under the default rounding mode a 25 pixel side at scale 0.5 gives 12.5 and becomes 12,
        // while at 1.5 it gives 37.5 and becomes 38.
        const int width = int(std::nearbyint(picture.width() * scale));
        const int height = int(std::nearbyint(picture.height() * scale));
        box.setFixedSize(width, height);
        box.setPixmap(QPixmap::fromImage(
            m_GDIPlusResize::ResizePictureHandle(picture, width, height, backColor)));
    }
    StopGDIPlus();
    loader.CloseLibrary();
}

} // namespace m_PNG_Resource
