#include "m_App.h"

#include "m_VBExtensions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace m_App {

namespace {

// A web address from the UI texts: only these schemes, so a changed text file cannot make
// a click run a program or open a file of someone else's choosing.
bool isWebAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

// A local document: an existing plain file given by its absolute path that nobody may run.
bool isOpenableDocument(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && !info.isExecutable();
}

} // namespace

bool ShellOpenAllowed(std::string_view target)
{
    const QString text = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
    if (text.startsWith(QLatin1Char('/')))
        return isOpenableDocument(text);
    return isWebAddress(QUrl(text, QUrl::StrictMode));
}

void ShellOpen(std::string_view target, QWidget *owner)
{
    if (!ShellOpenAllowed(target))
        return;
    const QString text = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
    const QUrl url = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text)
                                                       : QUrl(text, QUrl::StrictMode);
    // The desktop's answer is not looked at, as a shell open's is not.
    QDesktopServices::openUrl(url);
}

std::string PropertiesUri(std::string_view path)
{
    const QString absolute =
        QFileInfo(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())))
            .absoluteFilePath();
    // Every byte but the unreserved ones and "/" is encoded: the address travels as one item
    // of a comma-separated list.
    return "file://" + QUrl::toPercentEncoding(absolute, "/").toStdString();
}

namespace {

// One call of the desktop's file manager (freedesktop FileManager1) on one file, waited
// for: true only when the file manager answered without an error. No session bus, no
// such service and an error reply all give false.
bool askFileManager(const QString &method, std::string_view path)
{
    // The argument list goes to the program as it is; no command text is ever built.
    QProcess call;
    call.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--reply-timeout=3000"),
                QStringLiteral("--dest=org.freedesktop.FileManager1"),
                QStringLiteral("--type=method_call"),
                QStringLiteral("/org/freedesktop/FileManager1"),
                QStringLiteral("org.freedesktop.FileManager1.") + method,
                QStringLiteral("array:string:") + QString::fromStdString(PropertiesUri(path)),
                QStringLiteral("string:")});
    const bool answered = call.waitForStarted(2000) && call.waitForFinished(5000) &&
                          call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0;
    if (call.state() != QProcess::NotRunning) {
        call.kill();
        call.waitForFinished(1000);
    }
    return answered;
}

} // namespace

void ShowProps(std::string_view path, QWidget *owner)
{
    const QString file = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    if (!QFileInfo::exists(file))
        throw m_VBExtensions::RuntimeError(2, "File not found", "ShowProps");
    if (!askFileManager(QStringLiteral("ShowItemProperties"), path))
        throw m_VBExtensions::RuntimeError(
            1155, "No application is associated with the specified file for this operation.",
            "ShowProps");
}

bool ShowItems(std::string_view path)
{
    return askFileManager(QStringLiteral("ShowItems"), path);
}

} // namespace m_App
