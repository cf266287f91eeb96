// The document layer's globals: the document table, the file dialogs' scripts, the view
// set-up and the factory of the document's view.

#include "GlobalReset.h"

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
}

const testenv::GlobalReset registered(&documentGlobals);

} // namespace
