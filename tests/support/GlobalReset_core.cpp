// The core's globals: the application environment, the UI texts and tables, the program
// options, the installed main window and Qt's own texts (English).

#include "GlobalReset.h"

#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"

namespace {

void coreGlobals(testenv::StartValues &v)
{
    v.keep(m_App::AppEnv);
    v.keep(m_App::LangStr);
    v.keep(m_App::ColorTable);
    v.keep(m_App::DpiTwips);
    v.keep(m_App::ScreenScale);
    v.keep(m_App::ResponseTimeMs);
    v.keep(m_UI::DataFolder);
    v.keep(m_Screen::DialogJumped);
    v.keep(mf::ProgramOptions);
    v.keep(mf::DocCloseCancelled);
    v.keep(mf::AnimationDelay);
    v.also([] { mf::install(nullptr); });
    v.also([] { m_App::UseQtTranslations(1); });
}

const testenv::GlobalReset registered(&coreGlobals);

} // namespace
