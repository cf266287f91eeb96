// The steps of the main window's start-up and close whose parts come with later work on
// the program: each is one named call here that its part fills.
#include "MF.h"

void MF::BuildRTFColorTable()
{
    // Filled by the coordinate display: its colour table from the axis colours.
}

void MF::LoadGraphicsSettings()
{
    // Filled by the view set-up: the graphics settings into GraphicsSettings.
}

void MF::ApplyEditorSettingsToTemplate()
{
    // Filled by the document window and the editor tools: the hidden template document
    // (FNum 0) and the editor settings applied to its editor.
}

void MF::RegisterSprache(const std::string &dialect)
{
    // Filled by the editor languages: registers the dialect with the editor control.
}

void MF::ShowWhatsNew()
{
    // Filled by the what's-new viewer: shown modally with the main window as owner.
}
