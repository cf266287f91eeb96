#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The operating system's name and installation date for the about box.
namespace m_WindowsVersion {

/// Non-zero when the system runs 64-bit code (x86_64, arm64, ...).
std::int16_t IsWin64();

/// The system's name for people without the word "Microsoft" and the blanks around the
/// rest, then " x64" or " x86" by IsWin64. "" on an error.
std::string GetWindowsName();
/// The rule on a given name and word size.
std::string WindowsName(std::string productName, bool win64);

/// The date the system was installed in the user's short date format; 1970-01-01 (in
/// that format) when the system keeps no such date. "" on an error.
std::string GetInstallDate();
/// The rule on given seconds since 1970, read without a time zone.
std::string InstallDate(std::optional<std::uint32_t> seconds);

} // namespace m_WindowsVersion
