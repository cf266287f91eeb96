/*
 * Carries a drawing from the open document to a finished program file in one of three dialects.
 * The public functions differ in the dialect, the program name and the member name used in error
 * reports; convert does the work for them. It loads the section's options, runs ConvertDrawing
 * over the document and writes the file after the program is complete. The machining values are
 * read from the settings during the walk, so they must be stored beforehand.
 */
#include "ExportConversion.h"

#include "DrawingConverter.h"

#include "core/ErrorTrap.h"
#include "core/clsWaitCursor.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"

namespace exporter {

namespace {

/// Runtime error 9, the one a missing entry of the split value list raises.
constexpr std::int32_t subscriptOutOfRange = 9;

bool convert(f_DOC &doc, const std::string &Datei, const std::string &Stil,
             const std::string &ProgrammName, NCOutput dialect, const char *member)
{
    // Remembers the last step reached, so that the catch block can report where an exception came
    // from.
    long line = __LINE__;
    try {
        clsWaitCursor wait;
        wait.Show();
        const DrawingOptions options = LoadDrawingOptions(Stil, dialect);
        line = __LINE__;
        // Holds references to the document's lists, so the document must stay alive and unchanged
        // until ConvertDrawing returns.
        const ExportSource source{doc.ED, doc.ED_Count, doc.LayerListe, doc.ShowFastFeed()};
        // One report per layer whose entry is short, not one per missing value.
        const ShortEntryReport shortEntry = [&](std::int32_t row, int) {
            trap::Report(m_App::GetErrorText(subscriptOutOfRange) + "\r\nExport: GCodeOut" +
                             std::to_string(row),
                         member, __LINE__);
        };
        const OutputLines program = ConvertDrawing(
            source, dialect, ProgrammName, options,
            [](std::int32_t row) {
                return m_Registry::INIGet("Export", "GCodeOut" + std::to_string(row));
            },
            shortEntry);
        line = __LINE__;
        // A failed write has already been reported inside writeExportFile, so its false is passed
        // on without a second report.
        return writeExportFile(Datei, program.bytes(), member, line);
    } catch (const std::exception &error) {
        trap::Report(error, member, line);
    }
    return false;
}

} // namespace

bool ExportGCodeAusHPGL(f_DOC &doc, const std::string &Datei, const std::string &Stil)
{
    return convert(doc, Datei, Stil, std::string(), NCOutput::GCode, "f_DOC.ExportGCodeAusHPGL");
}

bool ExportHeidenHain(f_DOC &doc, const std::string &Datei, const std::string &Stil,
                      const std::string &ProgrammName)
{
    return convert(doc, Datei, Stil, ProgrammName, NCOutput::Heidenhain, "f_DOC.ExportHeidenHain");
}

bool ExportISEL(f_DOC &doc, const std::string &Datei, const std::string &Stil)
{
    return convert(doc, Datei, Stil, std::string(), NCOutput::Isel, "f_DOC.ExportISEL");
}

} // namespace exporter
