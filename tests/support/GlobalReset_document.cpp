// The document layer's globals: the document table, the file dialogs' scripts, the view
// set-up, the factory of the document's view, and the switches and display values the
// document windows read, which are declared beside the main window.

#include "GlobalReset.h"

#include "core/m_UI_Settings.h"
#include "document/ActiveDocument.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "document/m_RTF.h"
#include "document/m_VKT.h"

namespace {

void documentGlobals(testenv::StartValues &v)
{
    v.keep(m_Files::Docs);
    v.keep(m_Files::DocCount);
    v.keep(m_Files::DocSerial);
    v.keep(m_Files::OpenDepth);
    v.keep(m_Files::RecordedOpens);
    v.keep(m_Files::OpenDialog);
    v.keep(m_Files::SaveDialog);
    v.keep(m_VKT::GraphicsSettings);
    v.keep(m_VKT::MarkEndsBackplot);
    v.keep(m_RTF::RTFColorCodes);
    v.keep(f_DOC::controlFactory);
    v.keep(mf::AnimationStop);
    v.keep(mf::GeoInfoHidden);
    v.keep(m_UI::SmallIconSuffix);
    v.keep(m_UI::LargeIconSuffix);
    v.keep(m_UI::AccentColor);
    v.keep(m_UI::PagerScrollValue);
    v.keep(m_UI::UIGap);
    v.keep(m_UI::AxisColorX);
    v.keep(m_UI::AxisColorY);
    v.keep(m_UI::AxisColorZ);
    v.keep(m_UI::UIBackColor);
    v.keep(m_UI::SplitterColor);
    v.keep(m_UI::LineWidths);
    v.keep(m_UI::EndDots);
}

const testenv::GlobalReset registered(&documentGlobals);

} // namespace
