#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_UI.h"

#include "platform/Folders.h"

#include <QApplication>

// The start-up steps that exist so far: the application environment, the data folder,
// the UI language and the UI texts. The main window is not part of the program yet, so
// the start ends with a message that says so.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QUARN");

    const std::string dataFolder = platform::folders::dataFolder();
    platform::folders::seedDataFolder(platform::folders::dataTemplateFolder(), dataFolder);

    m_App::AppEnv.IniFile = dataFolder + "QUARN.INI";
    m_App::AppEnv.RegKey = "Software\\KERVO\\QUARN";
    m_UI::UI_Language_Get();
    try {
        if (!m_App::LoadLanguageFile())
            return 1;
    } catch (const std::exception &error) {
        trap::Report(error, "f_Splash.Form_Load", __LINE__);
    }

    m_CCR_Common::MsgBoxW("The program's main window is not built yet.",
                          m_CCR_Common::vbInformation, m_App::LangStr[1000]);
    return 0;
}
