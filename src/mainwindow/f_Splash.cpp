/*
 * Runs the start-up as a chain inside Form_Load: environment, language texts, report on settings,
 * then the main window. load() creates the object and calls Form_Load at once, so the whole chain
 * has run when load() returns. If the language texts cannot be loaded, the chain ends in UnloadAll
 * and no main window is loaded.
 */
#include "f_Splash.h"

#include "MF.h"
#include "f_Link.h"
#include "f_Splash_Help.h"

#include "core/ErrorTrap.h"
#include "core/m_Registry.h"

#include "platform/InstanceLink.h"

namespace {

f_Splash *theForm = nullptr;

} // namespace

f_Splash *f_Splash::instance()
{
    return theForm;
}

f_Splash::f_Splash()
{
    setObjectName(QStringLiteral("f_Splash"));
    theForm = this;
}

f_Splash::~f_Splash()
{
    if (theForm == this)
        theForm = nullptr;
}

void f_Splash::load()
{
    if (theForm)
        return;
    (new f_Splash())->Form_Load();
}

void f_Splash::unload()
{
    if (theForm) {
        f_Splash *form = theForm;
        theForm = nullptr;
        // Deferred because unload() is called from within this object's own Form_Load, which still
        // has to return.
        form->deleteLater();
    }
}

void f_Splash::Form_Load()
{
    try {
        m_App::InitEnvironment();
    } catch (const std::exception &error) {
        trap::Report(error, "f_Splash.Form_Load", __LINE__);
    }
    // Trapped apart from the environment step, so a failure there still lets the texts load. An
    // exception here is reported and the main window follows; a false result ends the program
    // instead.
    try {
        if (!m_App::LoadLanguageFile()) {
            // Nothing can be shown without the texts; the message said so.
            unload();
            m_App::UnloadAll();
            return;
        }
        m_Registry::ReportUnreadableSettings();
    } catch (const std::exception &error) {
        trap::Report(error, "f_Splash.Form_Load", __LINE__);
    }
    CloseSplashLoadMain("Form_Load");
}

void f_Splash::CloseSplashLoadMain(std::string_view caller)
{
    if (m_App::AppEnv.Unloading)
        return;
    unload();
    if (!m_App::AppEnv.Unloading)
        MF::load();
}

m_App::StartupWindows StartupWindowsOfTheProgram()
{
    // Only callbacks are stored here; no window is created until one of them is called.
    m_App::StartupWindows windows;
    windows.loadLink = [](std::unique_ptr<platform::InstanceLink> link) {
        f_Link::load(std::move(link));
    };
    windows.loadSplashHelp = [] { f_Splash_Help::load(); };
    windows.loadSplash = [] { f_Splash::load(); };
    return windows;
}
