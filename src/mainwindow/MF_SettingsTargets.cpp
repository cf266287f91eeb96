// The settings dialog as the commands' target: "options" and the offer of the file
// opening to associate an unknown extension open it modally over the main window.
#include "MF.h"

#include "CommandTargets.h"

#include "settings/f_Settings.h"

void MF::registerSettingsTargets()
{
    mf::commandTargets().Settings = [this] { ShowSettings(); };
}

void MF::ShowSettings()
{
    f_Settings::run(this);
}
