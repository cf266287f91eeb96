/*
 * Asks Qt or the kernel afresh at each call and caches nothing, so a later call can see a changed
 * screen or palette. The functions that need a GUI test qGuiApp before they touch it.
 */
#include "SystemFacts.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QSysInfo>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::system {

int screenLogicalDpi()
{
    if (!qGuiApp)
        return 0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const double dpi = screen->logicalDotsPerInchX();
    return dpi > 0 ? static_cast<int>(std::lround(dpi)) : 0;
}

std::string osPrettyName()
{
    return QSysInfo::prettyProductName().toStdString();
}

std::optional<std::uint32_t> installTime()
{
#ifdef STATX_BTIME
    struct statx sx
    {
    };
    // Success alone is not enough: stx_mask tells whether the file system supplied a creation
    // time. The upper bound keeps the cast to 32 bits lossless.
    if (::statx(AT_FDCWD, "/", 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) &&
        sx.stx_btime.tv_sec > 0 && sx.stx_btime.tv_sec <= 0xFFFFFFFFLL)
        return static_cast<std::uint32_t>(sx.stx_btime.tv_sec);
#endif
    return std::nullopt;
}

std::optional<std::uint32_t> accentColor()
{
    if (!qGuiApp)
        return std::nullopt;
    const QColor c = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Red goes in the lowest byte: red 0x11, green 0x22, blue 0x33 give 0xFF332211.
    return 0xFF000000u | (static_cast<std::uint32_t>(c.blue()) << 16) |
           (static_cast<std::uint32_t>(c.green()) << 8) | static_cast<std::uint32_t>(c.red());
}

} // namespace platform::system
