#include "c_ResFromDLL.h"

#include "m_PNG_Resource.h"

#include "core/m_VBExtensions.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace {

// Handles count up for the whole run and are never reused, so a stale handle never names
// a library opened later.
std::intptr_t lastHandle = 0;

// The error codes the platform's library loader reports for these two causes.
constexpr int errorAccessDenied = 5;
constexpr int errorBadFormat = 193;

// Resource names are stored upper-cased (see resources/CMakeLists.txt), as the platform's
// resource compiler stores named resources.
QString resourceName(const std::string &name)
{
    return QString::fromStdString(name).toUpper();
}

// A name that would walk the resource tree instead of naming one entry of it.
bool isResourceName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

c_ResFromDLL::~c_ResFromDLL()
{
    CloseLibrary();
}

void c_ResFromDLL::LibraryFilePath(const std::string &path)
{
    CloseLibrary();
    const QFileInfo info(QString::fromStdString(path));
    // Only a file counts; a folder or a missing path leaves the holder empty, silently.
    if (path.empty() || !info.isFile())
        return;

    const std::intptr_t newHandle = ++lastHandle;
    const QString root = QStringLiteral("/ZOTH_RES24-%1").arg(newHandle);
    const QString file = info.absoluteFilePath();
    if (!QResource::registerResource(file, root)) {
        const int code = info.isReadable() ? errorBadFormat : errorAccessDenied;
        throw m_VBExtensions::RuntimeError(code,
                                           "The LoadLibrary API failed with the error number " +
                                               std::to_string(code) +
                                               " while trying to load the file '" + path + "'",
                                           "cResource.LibraryFilePath_Let (" + path + ")");
    }
    registeredFile = file;
    mapRoot = root;
    handle = newHandle;
    libraryPath = path;
}

void c_ResFromDLL::CloseLibrary()
{
    if (handle != 0)
        QResource::unregisterResource(registeredFile, mapRoot);
    registeredFile.clear();
    mapRoot.clear();
    handle = 0;
    libraryPath.clear();
}

QImage c_ResFromDLL::DLL_LoadPNG(const std::string &ResourceID)
{
    QByteArray data;
    if (!DLL_LoadDataA(ResourceID, data, "PNG") || data.isEmpty())
        return {};
    return m_PNG_Resource::LoadImageFromArray(data);
}

bool c_ResFromDLL::DLL_LoadDataA(const std::string &ResourceID, QByteArray &Return_Data,
                                 const std::string &strResourceType)
{
    Return_Data.clear();
    const QString name = resourceName(ResourceID);
    const QString type = resourceName(strResourceType);
    if (handle == 0 || !isResourceName(name) || !isResourceName(type))
        return false;
    QFile resource(QLatin1Char(':') + mapRoot + QLatin1Char('/') + type + QLatin1Char('/') + name);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    Return_Data = resource.readAll();
    return true;
}
