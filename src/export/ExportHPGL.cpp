/*
 * Exports an open document as an HPGL plot. The caller's arguments and the stored scale are
 * gathered in one options object, WriteHPGL makes the whole plot in memory, and writeExportFile
 * then puts it in place.
 */
#include "ExportHPGL.h"

#include "HPGLWriter.h"

#include "core/ErrorTrap.h"
#include "core/clsWaitCursor.h"
#include "document/f_DOC.h"

namespace exporter {

namespace {
constexpr const char *member = "f_DOC.ExportHPGL";
}

bool ExportHPGL(f_DOC &doc, const std::string &ZielDatei, bool ExportAsLines, int LineMode,
                double Deviation, bool Geordnet)
{
    long line = __LINE__;
    try {
        clsWaitCursor wait;
        wait.Show();
        HPGLWriterOptions options;
        options.ExportAsLines = ExportAsLines;
        options.LineMode = LineMode;
        options.Deviation = Deviation;
        options.Geordnet = Geordnet;
        // The scale is no argument: it is loaded anew on each export, inside the try block, so an
        // exception here is reported too.
        options.Scale = LoadHPGLScale();
        line = __LINE__;
        const ExportSource source{doc.ED, doc.ED_Count, doc.LayerListe, doc.ShowFastFeed()};
        const OutputLines plot = WriteHPGL(source, options);
        line = __LINE__;
        return writeExportFile(ZielDatei, plot.bytes(), member, line);
    } catch (const std::exception &error) {
        trap::Report(error, member, line);
    }
    return false;
}

} // namespace exporter
