#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace platform {
class InstanceLink;
}

/// The application environment, the UI text table and the small tables filled while the
/// program starts: colours, DPI factors and the numeric input box's response time.
namespace m_App {

/// Paths and state of the running program. Folders end in "/".
struct AppEnvironment
{
    std::string IniFile;      ///< the settings file, DataFolder + "QUARN.INI"
    bool Unloading = false;   ///< the program is shutting down; never cleared
    std::string HelpFile;     ///< program folder + help-file code + ".CHM"
    std::string LanguageFile; ///< DataFolder + "Lang/" + text-file code + ".TXC"
    std::string RegKey;       ///< "Software\KERVO\QUARN" under HKEY_CURRENT_USER
    std::string NewsFolder;   ///< the what's-new pages, DataFolder + "HTM/DE/" or "HTM/EN/"
    std::int16_t LanguageIndex = 0;
};
inline AppEnvironment AppEnv;

/// UI text n is LangStr[n] (UTF-8), 1 to 3001; entry 0 stays empty. A text the file does
/// not hold is empty.
inline constexpr int LangStrCount = 3002;
inline std::array<std::string, LangStrCount> LangStr;

/// UI text n, or the given English words while the table has none for it (tools and
/// benchmarks that load no UI texts use the same code).
inline std::string LangStrOr(std::size_t number, std::string_view english)
{
    const std::string &text = number < LangStr.size() ? LangStr[number] : LangStr[0];
    return text.empty() ? std::string(english) : text;
}

/// Fills LangStr from the UI text file: the ".TXR" beside AppEnv.LanguageFile when it
/// exists (every text then begins with "[n] "), else the scrambled ".TXC" itself. In
/// each text "^p" becomes CR LF and "^t" six blanks and a TAB. With neither file it shows
/// the bilingual message and returns false: the caller ends the program at once. A file
/// of more than 3001 lines (an empty line 3002 after a final CR LF does not count) fills
/// texts 1 to 3001 and then raises m_VBExtensions::RuntimeError 9. Qt's own texts follow
/// the texts loaded: UseQtTranslations(AppEnv.LanguageIndex).
bool LoadLanguageFile();

/// Qt's own texts (standard buttons, file and print dialogs, serial port errors) in the UI
/// language: Qt's German translations for language 0 (German), Qt's English otherwise.
/// Called again, it replaces what it installed before. Missing translation files leave
/// Qt's English texts, unreported: only the look suffers.
void UseQtTranslations(std::int16_t languageIndex);

/// The UI text of a run-time error number (1805 to 1923 for the numbers the program
/// knows, 1924 for any other).
std::string GetErrorText(std::int32_t errorNumber);
/// The UI text number GetErrorText uses.
int ErrorTextNumber(std::int32_t errorNumber);

/// Element colours by colour index, 0x00BBGGRR: 1 to 254 the palette of the DXF colour
/// numbers, 0 and 255 to 1000 the near-black RGB(1,1,1).
inline std::array<std::uint32_t, 1001> ColorTable{};
void InitColorTable();

/// Twips per device pixel at the applied DPI (15 at 96 DPI, 12 at 120).
inline double DpiTwips = 15.0;
/// 1440 / the platform's twips per pixel / 96 (1 at 96 DPI).
inline double ScreenScale = 1.0;
/// Reads the applied DPI (HKEY_CURRENT_USER "Control Panel\Desktop\WindowMetrics"
/// AppliedDPI; missing or 0 counts as 96) and the platform's twips per pixel.
void InitDPI();

/// The numeric input box's change delay from "Menu"/"ResponseTime": 6 -> 200, 5 -> 500,
/// 4 -> 700, 3 -> 1000, 2 -> 1500, 1 -> 2000, anything else 500 ms.
inline std::int32_t ResponseTimeMs = 500;
void InitMenuResponseTime();

/// The end of the program: sets AppEnv.Unloading, closes every top-level window and
/// leaves the event loop. Errors are reported by the trap "mod_App.UnloadAll" and the
/// next step runs, so the program always ends.
void UnloadAll();

/// The three windows of the start, loaded in this order by Main: the hidden receiver of
/// hand-overs (it takes the link), the start picture, and the hidden start-up form whose
/// load runs the start-up steps and loads the main window.
struct StartupWindows
{
    std::function<void(std::unique_ptr<platform::InstanceLink> link)> loadLink;
    std::function<void()> loadSplashHelp;
    std::function<void()> loadSplash;
};

/// How long a second start keeps trying to reach the running program.
inline constexpr int HandOverPatienceMs = 8000;

/// The program's entry, on a QApplication that exists. A second start hands its
/// arguments, made absolute, to the running program and returns 0; one that can neither
/// hand over nor become the running program says why and returns 1. The running program
/// loads the three windows (an error in one load does not stop the next), runs the event
/// loop until UnloadAll ends it and returns its exit code.
int Main(const StartupWindows &windows);

/// Keeps the program's arguments as the system gave them, bytes unchanged: a file name need
/// not be valid UTF-8. Called by main() before anything reads them.
void SetCommandLine(int argc, char **argv);

/// The program's arguments (without the program), each made absolute against the current
/// folder, bytes unchanged; empty arguments are left out. Without SetCommandLine, Qt's
/// arguments.
std::vector<std::string> AbsoluteArguments();

/// The first start-up steps: the data folder is seeded from the installed template when it
/// is missing, AppEnv.IniFile and AppEnv.RegKey are set, and the UI language is chosen
/// (m_UI::UI_Language_Get).
void InitEnvironment();

/// Sets the main window's caption (the top-level widget named "MF") to UI text 1000
/// followed by two blanks. The caller only names itself.
void HeadLine(std::string_view caller);

/// Opens a web address (http, https or mailto) or an existing local document that is not
/// a program with the desktop's default application; any other text opens nothing.
void ShellOpen(std::string_view target, QWidget *owner);
/// True when ShellOpen would open the text.
bool ShellOpenAllowed(std::string_view target);

/// Asks the desktop's file manager (freedesktop FileManager1.ShowItemProperties) to show
/// the file's properties. Raises m_VBExtensions::RuntimeError with source "ShowProps":
/// number 2 for a missing file, 1155 when no file manager answered.
void ShowProps(std::string_view path, QWidget *owner);
/// Asks the desktop's file manager (freedesktop FileManager1.ShowItems) to show the file
/// selected in its folder; true when it answered without an error.
bool ShowItems(std::string_view path);
/// The file's address as the file manager is given it: a file URL with every character
/// but the unreserved ones and "/" percent-encoded, so it holds no "," either.
std::string PropertiesUri(std::string_view path);

} // namespace m_App
