// The steps of the main window's start-up and close whose parts come with later work on
// the program: each is one named call here that its part fills.
#include "MF.h"

#include "c_ResFromDLL.h"
#include "m_PNG_Resource.h"
#include "m_UI_Settings.h"

#include "core/m_App_Languages.h"
#include "document/f_DOC.h"
#include "document/m_RTF.h"
#include "document/m_VKT.h"

#include <QPointer>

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

void MF::Init_UISettings()
{
    m_UI::Init_UISettings();
}

QImage MF::BundlePicture(const std::string &name)
{
    c_ResFromDLL library;
    m_PNG_Resource::OpenLibrary(library);
    return library.DLL_LoadPNG(name);
}
