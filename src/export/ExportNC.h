#pragma once

#include <string>

class f_DOC;

/// The document's NC program export, called by name on the active document.
namespace exporter {

/// Writes the document's element list as an NC program of style Stil to ZielDatei (see
/// WriteNCProgram for the arguments): the style's settings, the hourglass, the writer, one
/// atomic write. A failure is reported once, naming "f_DOC.ExportGCodeAllgemein"; the
/// target then stays as it was. True when the file was written.
bool ExportGCodeAllgemein(f_DOC &doc, const std::string &ZielDatei, const std::string &Stil,
                          const std::string &AusgangsFormat, const std::string &ProgramName);

} // namespace exporter
