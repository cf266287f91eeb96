#pragma once

#include <string>

class f_DOC;

/// The document's drawing conversion, called by name on the active document after the
/// conversion dialog has stored the machining values of every visible layer.
namespace exporter {

/// Converts the drawing to G-code of the section Stil ("dina", "dinb", "dinc"). A failure
/// is reported once, naming "f_DOC.ExportGCodeAusHPGL"; the target then stays as it was.
/// True when the file was written.
bool ExportGCodeAusHPGL(f_DOC &doc, const std::string &Datei, const std::string &Stil);
/// Converts the drawing to Heidenhain plain text; ProgrammName (folder removed, case kept)
/// names the program in its first and last line. Failures name "f_DOC.ExportHeidenHain".
bool ExportHeidenHain(f_DOC &doc, const std::string &Datei, const std::string &Stil,
                      const std::string &ProgrammName);
/// Converts the drawing to ISEL NCP. Failures name "f_DOC.ExportISEL".
bool ExportISEL(f_DOC &doc, const std::string &Datei, const std::string &Stil);

} // namespace exporter
