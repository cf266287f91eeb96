#pragma once

#include "ReportWriter.h"

class f_DOC;

namespace report {

/// The report's source over an open document: its name, its editor's lines, the bounds of
/// its view, the given runtime results, the UI texts, the system clock and locale, the data
/// folder and the setting "Analysis"/"ErsteZeilen". The source reads the editor when the
/// report is built, so it must not outlive the document.
AnalysisSource DocumentSource(f_DOC &doc, const RuntimeResult &runtime);

} // namespace report
