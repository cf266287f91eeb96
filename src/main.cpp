#include "mainwindow/f_Splash.h"

#include "core/m_App.h"
#include "document/m_VKT.h"
#include "platform/Folders.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The OpenGL driver picks its renderer once per process, before any window exists.
    m_VKT::ApplyRenderingChoice(platform::folders::dataFolder() + "QUARN.INI");
    m_App::SetCommandLine(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("QUARN");
    QApplication::setDesktopFileName("quarn");
    QApplication::setApplicationVersion(QUARN_VERSION);
    return m_App::Main(StartupWindowsOfTheProgram());
}
