/*
 * Exports an open document as a DXF drawing or as a text table. Both functions follow the same
 * path: a source that refers to the document's lists, a writer that makes the whole output in
 * memory, then one call of writeExportFile. They return false after a caught exception as well as
 * after a failed write.
 */
#include "ExportDrawing.h"

#include "DXFWriter.h"
#include "ElementTable.h"

#include "core/ErrorTrap.h"
#include "core/clsWaitCursor.h"
#include "core/m_App.h"
#include "document/f_DOC.h"

namespace exporter {

bool ExportDXF(f_DOC &doc, const std::string &TheFile)
{
    constexpr const char *member = "f_DOC.ExportDXF";
    long line = __LINE__;
    try {
        clsWaitCursor wait;
        wait.Show();
        const ExportSource source{doc.ED, doc.ED_Count, doc.LayerListe, doc.ShowFastFeed()};
        line = __LINE__;
        const OutputLines drawing = WriteDXF(source, m_App::LangStr[577]);
        line = __LINE__;
        return writeExportFile(TheFile, drawing.bytes(), member, line);
    } catch (const std::exception &error) {
        trap::Report(error, member, line);
    }
    return false;
}

bool TABSchreiben(f_DOC &doc, const std::string &Datei)
{
    constexpr const char *member = "f_DOC.TABSchreiben";
    long line = __LINE__;
    try {
        clsWaitCursor wait;
        wait.Show();
        // Read once before the writer starts, so all rows of a table share the same separator,
        // wrapping and decimal setting.
        const ElementTableOptions options = LoadElementTableOptions();
        line = __LINE__;
        const ExportSource source{doc.ED, doc.ED_Count, doc.LayerListe, doc.ShowFastFeed()};
        const OutputLines table = WriteElementTable(source, options, ElementTableHeadings());
        line = __LINE__;
        return writeExportFile(Datei, table.bytes(), member, line);
    } catch (const std::exception &error) {
        trap::Report(error, member, line);
    }
    return false;
}

} // namespace exporter
