#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// Facts of the running system that the program reads from fixed registry values on the
/// system it was first written for. Each is nothing when it cannot be known.
namespace platform::system {

/// The primary screen's horizontal logical DPI, rounded; 0 without a screen (no GUI
/// application or no screen attached).
int screenLogicalDpi();

/// The operating system's name for people ("Debian GNU/Linux 12 (bookworm)").
std::string osPrettyName();

/// When the system was installed, in seconds since 1970 (UTC): the creation time of the
/// root folder where the file system records one.
std::optional<std::uint32_t> installTime();

/// The palette's highlight colour as 0xAABBGGRR (alpha 0xFF), the form of the window
/// accent colour; nothing without a GUI application.
std::optional<std::uint32_t> accentColor();

} // namespace platform::system
