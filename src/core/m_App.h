#pragma once

#include <array>
#include <cstdint>
#include <string>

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

/// Fills LangStr from the UI text file: the ".TXR" beside AppEnv.LanguageFile when it
/// exists (every text then begins with "[n] "), else the scrambled ".TXC" itself. In
/// each text "^p" becomes CR LF and "^t" six blanks and a TAB. With neither file it shows
/// the bilingual message and returns false: the caller ends the program at once. A file
/// of more than 3001 lines (an empty line 3002 after a final CR LF does not count) fills
/// texts 1 to 3001 and then raises m_VBExtensions::RuntimeError 9.
bool LoadLanguageFile();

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

} // namespace m_App
