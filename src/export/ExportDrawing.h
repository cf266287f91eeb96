#pragma once

#include <string>

class f_DOC;

/// The document's DXF and table exports, called by name on the active document.
namespace exporter {

/// Writes the document's element list as a DXF R12 drawing to TheFile: the hourglass, the
/// writer, one atomic write. A failure is reported once, naming "f_DOC.ExportDXF"; the
/// target then stays as it was. True when the file was written.
bool ExportDXF(f_DOC &doc, const std::string &TheFile);

/// Writes the document's element list as the ElementTable to Datei with the options of
/// section TabExport as they are now. A failure is reported once, naming
/// "f_DOC.TABSchreiben". True when the file was written.
bool TABSchreiben(f_DOC &doc, const std::string &Datei);

} // namespace exporter
