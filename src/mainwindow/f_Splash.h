#pragma once

#include "core/m_App.h"

#include <QObject>

#include <string_view>

/// The hidden start-up form. Its load runs the start-up steps (application environment,
/// UI language, UI texts) and then loads the main window; without UI texts the program
/// ends. Never shown.
class f_Splash : public QObject
{
public:
    static f_Splash *instance();
    /// Loads it and so runs the start-up (Form_Load). Errors are reported by the trap
    /// "f_Splash.Form_Load" and the next step runs.
    static void load();
    static void unload();

    ~f_Splash() override;

    /// Unless the program is unloading: unloads this form and then loads the main window.
    void CloseSplashLoadMain(std::string_view caller);

private:
    f_Splash();
    void Form_Load();
};

/// The windows of the start in the form the program's entry loads them.
m_App::StartupWindows StartupWindowsOfTheProgram();
