// The steps of the main window's start-up and close whose parts come with later work on
// the program: each is one named call here that its part fills.
#include "MF.h"

#include "core/m_App_Languages.h"
#include "document/f_DOC.h"
#include "document/m_RTF.h"
#include "document/m_VKT.h"
#include "m_UI_Settings.h"
#include "report/f_WhatsNew.h"

#include <QIcon>
#include <QPixmap>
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
    const auto icon = [this](const char *key) {
        const QImage picture = imgl_LargeButtons.picture(
            imgl_LargeButtons.index(key + m_UI::LargeIconSuffix));
        return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    };
    report::f_WhatsNew viewer(this, icon("mod_arrow_prev"), icon("mod_arrow_next"));
    viewer.exec();
}
