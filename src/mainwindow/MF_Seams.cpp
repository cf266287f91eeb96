// The steps of the main window's start-up and close whose parts come with later work on
// the program: each is one named call here that its part fills.
#include "MF.h"

#include "core/m_App_Languages.h"
#include "document/f_DOC.h"
#include "document/m_RTF.h"
#include "document/m_VKT.h"

#include <QComboBox>
#include <QPointer>

#include <algorithm>

void MF::BuildRTFColorTable()
{
    m_RTF::BuildRTFColorTable();
}

void MF::LoadGraphicsSettings()
{
    m_VKT::LoadGraphicsSettings(m_VKT::GraphicsSettings);
}

void MF::ApplyEditorSettingsToTemplate()
{
    // The hidden template document: FNum 0, never shown and never in the document table.
    // Its load applies the editor settings and stops before the view is set up.
    static QPointer<f_DOC> templateDocument;
    if (!templateDocument) {
        templateDocument = new f_DOC(this);
        templateDocument->hide();
    }
    templateDocument->Form_Load();
}

void MF::RegisterSprache(const std::string &dialect)
{
    m_App::RegisterSprache(dialect);
}

void MF::ShowWhatsNew()
{
    // Filled by the what's-new viewer: shown modally with the main window as owner.
}

void MF::Pagers_SetAutoScroll(bool on)
{
    // The pager has no meta-object of its own, so it is reached by its members, not by
    // a search among the children.
    for (Pager *pager : {pgr_Text, pgr_Graph}) {
        if (pager)
            pager->setAutoScroll(on);
    }
}

bool MF::SelectDialect(int index)
{
    if (!cbo_Style || cbo_Style->count() == 0)
        return false;
    mf::ActiveDocument *document = activeDocument();
    mf::DocEditor *editor = document ? document->Cmax() : nullptr;
    const std::string before = editor ? editor->Language() : std::string();
    const int entry = std::clamp(index, 0, cbo_Style->count() - 1);
    if (cbo_Style->currentIndex() == entry)
        cbo_Style_Click();
    else
        cbo_Style->setCurrentIndex(entry);
    // The handler interprets exactly when it has changed the editor's language.
    document = activeDocument();
    editor = document ? document->Cmax() : nullptr;
    return editor && editor->Language() != before;
}
