/*
 * Fills an AnalysisSource from an open document: bounds, runtime results and settings are taken at
 * once, while the two line callbacks hold a pointer to the editor and read it only when called.
 */
#include "DocumentSource.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "platform/editor/CmaxCtl.h"

namespace report {

AnalysisSource DocumentSource(f_DOC &doc, const RuntimeResult &runtime)
{
    AnalysisSource source;
    source.DocPath = doc.Doc_FileFullName();
    platform::CmaxCtl *editor = &doc.Editor();
    source.LineCount = [editor] { return editor->LineCount(); };
    source.GetLine = [editor](std::int32_t index) { return editor->GetLine(index); };
    auto &b = source.Bounds;
    doc.View().GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    source.Runtime = runtime;
    // Zero, negative numbers and numbers from LangStrCount up give an empty text instead of
    // indexing LangStr.
    source.UIText = [](int n) {
        return n > 0 && n < m_App::LangStrCount ? m_App::LangStr[static_cast<std::size_t>(n)]
                                                : std::string();
    };
    source.DataFolder = m_UI::DataFolder;
    source.ErsteZeilen = m_Registry::INIGetDefault("Analysis", "ErsteZeilen", "5");
    return source;
}

} // namespace report
