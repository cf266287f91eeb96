#pragma once

#include <string>

class f_DOC;

namespace exporter {

/// Writes the document's element list as an HPGL plot to ZielDatei (see HPGLWriterOptions
/// for the arguments) at the scale of App/HPGLFactor, under the hourglass, in one atomic
/// write. A failure is reported once, naming "f_DOC.ExportHPGL"; the target then stays as
/// it was. True when the file was written.
bool ExportHPGL(f_DOC &doc, const std::string &ZielDatei, bool ExportAsLines, int LineMode,
                double Deviation, bool Geordnet);

} // namespace exporter
