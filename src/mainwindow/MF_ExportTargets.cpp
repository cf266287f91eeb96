// The export menu's target: the export road of the active document.
#include "MF.h"

#include "CommandTargets.h"

#include "export/ExportMenu.h"

void MF::registerExportTargets()
{
    mf::commandTargets().ExportMenu = [](int index) { exporter::mnu_export_Click(index); };
}
