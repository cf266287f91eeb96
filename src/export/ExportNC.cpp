/*
 * Exports an open document as an NC program in the style Stil. Options are loaded first,
 * WriteNCProgram then makes the whole program in memory, and writeExportFile puts it in place, so
 * an exception on the way leaves the target untouched.
 */
#include "ExportNC.h"

#include "NCWriter.h"

#include "core/ErrorTrap.h"
#include "core/clsWaitCursor.h"
#include "document/f_DOC.h"

namespace exporter {

namespace {
constexpr const char *member = "f_DOC.ExportGCodeAllgemein";
}

bool ExportGCodeAllgemein(f_DOC &doc, const std::string &ZielDatei, const std::string &Stil,
                          const std::string &AusgangsFormat, const std::string &ProgramName)
{
    long line = __LINE__;
    try {
        clsWaitCursor wait;
        wait.Show();
        const NCWriterOptions options = LoadNCWriterOptions(Stil);
        line = __LINE__;
        const ExportSource source{doc.ED, doc.ED_Count, doc.LayerListe, doc.ShowFastFeed()};
        // Stil selects the options above and is also passed to the writer, so both must get the
        // same value.
        const OutputLines program =
            WriteNCProgram(source, Stil, AusgangsFormat, ProgramName, options);
        line = __LINE__;
        return writeExportFile(ZielDatei, program.bytes(), member, line);
    } catch (const std::exception &error) {
        trap::Report(error, member, line);
    }
    return false;
}

} // namespace exporter
