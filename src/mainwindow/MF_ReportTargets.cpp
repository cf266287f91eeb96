// The analysis window, the about box and the what's-new viewer as the commands' targets:
// each opens modally with the main window as owner.
#include "MF.h"

#include "CommandTargets.h"

#include "document/m_Files_Open.h"
#include "report/f_About.h"
#include "report/f_Analysis.h"

void MF::registerReportTargets()
{
    mf::CommandTargets &targets = mf::commandTargets();
    targets.Analysis = [this] {
        // The command is enabled only with a document open; without one it does nothing.
        if (f_DOC *document = m_Files::ActiveDocument())
            report::ShowAnalysis(*document, this);
    };
    targets.About = [this] {
        report::f_About box(this);
        box.exec();
    };
    targets.WhatsNew = [this] { ShowWhatsNew(); };
}
