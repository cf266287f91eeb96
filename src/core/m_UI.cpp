#include "m_UI.h"

#include "m_App.h"
#include "m_CCR_Common.h"
#include "m_Registry.h"
#include "m_Strings.h"
#include "m_VBExtensions.h"

#include "platform/AsciiCase.h"
#include "platform/Folders.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace m_UI {

namespace {

std::string trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace

/// The language number of the user's locale, as an installer's choice would set it:
/// 0 German for a German locale, else 1 English. The locale is the first of LC_ALL,
/// LC_MESSAGES and LANG that is set.
static int localeLanguage()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).substr(0, 2) == "de" ? 0 : 1;
    }
    return 1;
}

void UI_Language_Get()
{
    using m_App::AppEnv;
    DataFolder = platform::folders::dataFolder();

    // The first start stores the language of the locale, so that later starts and the
    // language menu see one choice.
    constexpr const char *none = "\x01none";
    if (m_Registry::HKCUGet("Software\\KERVO\\QUARN", "StartupLanguage", none) == none)
        m_Registry::HKCUPut("Software\\KERVO\\QUARN", "StartupLanguage",
                            std::to_string(localeLanguage()));

    const double number = std::floor(
        m_Strings::Val(m_Registry::HKCUGet("Software\\KERVO\\QUARN", "StartupLanguage", "0")));
    const int language = (number < 0 || number > 16) ? 0 : static_cast<int>(number);

    std::string entry = m_Registry::HKLMGet("Software\\KERVO\\QUARN\\Language",
                                            std::to_string(language), "ENG,ENG,EN");
    entry = trimBlanks(platform::ascii::toUpper(entry));
    for (char &c : entry) {
        if (c == ' ' || c == ';')
            c = ',';
    }
    const std::vector<std::string> parts = m_VBExtensions::Split6(entry, ",");

    const std::string appFolder = m_CCR_Common::AppFolder();
    if (parts.size() == 3) {
        AppEnv.LanguageFile = DataFolder + "Lang/" + parts[0] + ".TXC";
        AppEnv.HelpFile = appFolder + parts[1] + ".CHM";
        AppEnv.LanguageIndex = static_cast<std::int16_t>(language);
        AppEnv.NewsFolder = DataFolder + (language == 0 ? "HTM/DE/" : "HTM/EN/");
    } else {
        AppEnv.LanguageFile = DataFolder + "Lang/ENG.TXC";
        AppEnv.HelpFile = appFolder + "ENG.CHM";
        AppEnv.LanguageIndex = 1;
        // The English pages lie in the data folder whichever way the language was chosen.
        AppEnv.NewsFolder = DataFolder + "HTM/EN/";
    }
}

QColor ToQColor(std::uint32_t color)
{
    if ((color & 0xFF000000u) != 0x80000000u)
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    const QPalette palette = QGuiApplication::palette();
    switch (color & 0xFFu) {
    case 2:
        return palette.color(QPalette::Active, QPalette::Highlight); // active caption
    case 5:
        return palette.color(QPalette::Base); // window background
    case 8:
        return palette.color(QPalette::Text); // window text
    case 13:
        return palette.color(QPalette::Highlight); // selection
    case 15:
        return palette.color(QPalette::Button); // button face
    case 16:
        return palette.color(QPalette::Dark); // button shadow
    case 18:
        return palette.color(QPalette::ButtonText); // button text
    case 20:
        return palette.color(QPalette::Light); // button highlight
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace m_UI
