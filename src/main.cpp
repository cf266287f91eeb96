#include "mainwindow/f_Splash.h"

#include "core/m_App.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QUARN");
    QApplication::setDesktopFileName("quarn");
    return m_App::Main(StartupWindowsOfTheProgram());
}
