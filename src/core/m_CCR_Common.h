#pragma once

#include <QDateTime>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Platform helpers the whole program shares: the message box through which every message
/// is shown, file tests, the program's own command line and folder, and the screen DPI.
namespace m_CCR_Common {

/// Message-box flags and results, numbered as the runtime numbers them.
inline constexpr std::int32_t vbOKOnly = 0;
inline constexpr std::int32_t vbOKCancel = 1;
inline constexpr std::int32_t vbAbortRetryIgnore = 2;
inline constexpr std::int32_t vbYesNoCancel = 3;
inline constexpr std::int32_t vbYesNo = 4;
inline constexpr std::int32_t vbRetryCancel = 5;
inline constexpr std::int32_t vbCritical = 16;
inline constexpr std::int32_t vbQuestion = 32;
inline constexpr std::int32_t vbExclamation = 48;
inline constexpr std::int32_t vbInformation = 64;
inline constexpr std::int32_t vbDefaultButton1 = 0;
inline constexpr std::int32_t vbDefaultButton2 = 256;
inline constexpr std::int32_t vbDefaultButton3 = 512;
inline constexpr std::int32_t vbSystemModal = 4096;

inline constexpr std::int32_t vbOK = 1;
inline constexpr std::int32_t vbCancel = 2;
inline constexpr std::int32_t vbAbort = 3;
inline constexpr std::int32_t vbRetry = 4;
inline constexpr std::int32_t vbIgnore = 5;
inline constexpr std::int32_t vbYes = 6;
inline constexpr std::int32_t vbNo = 7;

/// Shows a modal message box and returns the button pressed (vbOK ... vbNo). An empty
/// title shows the application title. The owner is the program's active window. With a
/// platform::msgbox::Script installed (tests) no window is made: the box is recorded and
/// the scripted answer returned.
std::int32_t MsgBoxW(std::string_view text, std::int32_t flags = vbOKOnly,
                     std::string_view title = {});

/// Attribute bits of the file or folder, as the system numbers them: 1 read-only (no
/// write permission), 2 hidden (name begins with "."), 16 folder, 64 device (FIFO,
/// socket, character or block device). A plain file with none of them gives 0. A missing
/// path raises m_VBExtensions::RuntimeError 53.
std::int32_t GetFileAttributesLong(std::string_view path);

/// True for an existing regular file (a symbolic link counts as what it points to);
/// false for a folder, a device, a FIFO and a missing path, without any message.
bool FileExistsW(std::string_view path);

/// The last-write time as local date and time to whole seconds. A file that cannot be
/// opened for reading raises m_VBExtensions::RuntimeError 53, "File not found: '<path>'".
QDateTime FileLastWriteTime(std::string_view path);

/// The program's arguments as one command line: joined by single blanks, an argument
/// holding a blank or a tab enclosed in double quotes; "" without arguments.
std::string CommandLineArgs();
/// The same rule on a given argument list (argument 0, the program, is not part of it).
std::string JoinCommandLine(const std::vector<std::string> &arguments);

/// The folder of the running executable with a trailing "/".
std::string AppFolder();

/// The horizontal logical DPI of the primary screen; 0 when there is no screen.
std::int32_t ScreenDpi();

/// Twips per pixel of the platform (1440 / ScreenDpi) divided by (96 / ScreenDpi * 15):
/// 1 whenever a screen is there. Computed at the first call and kept. With no screen
/// it raises m_VBExtensions::RuntimeError 11 (division by zero) and keeps nothing.
float DPICorrectionFactor();

} // namespace m_CCR_Common
