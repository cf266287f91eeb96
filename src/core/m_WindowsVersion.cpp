/*
 * Builds two display strings, the system's name and its installation date, each in two layers: a
 * rule that works on given values, and a wrapper that fetches those values from the platform layer
 * and turns a std::exception into an empty string.
 */
#include "m_WindowsVersion.h"

#include "platform/SystemFacts.h"

#include <QDateTime>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>

namespace m_WindowsVersion {

std::int16_t IsWin64()
{
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? 1 : 0;
}

std::string WindowsName(std::string productName, bool win64)
{
    const std::string word = "Microsoft";
    // The search goes on from the place of the erasure, so "Microsoft Windows" becomes " Windows"
    // and the trim below takes the blank.
    for (std::size_t at = productName.find(word); at != std::string::npos;
         at = productName.find(word, at))
        productName.erase(at, word.size());
    const std::size_t first = productName.find_first_not_of(' ');
    const std::size_t last = productName.find_last_not_of(' ');
    // An empty or blank name has no first position; substr would throw on npos.
    productName = first == std::string::npos ? "" : productName.substr(first, last - first + 1);
    return productName + (win64 ? " x64" : " x86");
}

std::string GetWindowsName()
{
    try {
        return WindowsName(platform::system::osPrettyName(), IsWin64() != 0);
    } catch (const std::exception &) {
        return {};
    }
}

std::string InstallDate(std::optional<std::uint32_t> seconds)
{
    // The seconds are counted on from midnight of 1970-01-01 as they stand: no zone.
    const QDateTime moment =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(seconds.value_or(0));
    return QLocale::system().toString(moment.date(), QLocale::ShortFormat).toStdString();
}

std::string GetInstallDate()
{
    try {
        return InstallDate(platform::system::installTime());
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace m_WindowsVersion
