#pragma once

#include <QColor>

#include <cstdint>
#include <string>

/// The UI language choice of the main window's module.
namespace m_UI {

/// The program's data folder with a trailing "/" (platform::folders::dataFolder()), set
/// by UI_Language_Get before any file command can run.
inline std::string DataFolder;

/// Sets DataFolder and, from the language number StartupLanguage (HKEY_CURRENT_USER
/// "Software\KERVO\QUARN", default "0", whole part, 0 outside 0 to 16) and its entry in
/// the language table (HKEY_LOCAL_MACHINE "Software\KERVO\QUARN\Language", default
/// "ENG,ENG,EN": text-file code, help-file code, two-letter code), AppEnv.LanguageFile,
/// AppEnv.HelpFile, AppEnv.LanguageIndex and AppEnv.NewsFolder. An entry that does not
/// split into exactly three codes gives English (language 1).
void UI_Language_Get();

/// A colour as the palette paints it: 0x00BBGGRR, or a system colour 0x800000nn that
/// takes its current value from the application's palette.
QColor ToQColor(std::uint32_t color);

} // namespace m_UI
