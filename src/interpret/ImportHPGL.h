#pragma once

#include "interpret/ElementData.h"

#include <string_view>

/// The HPGL reader (editor language "hpgl"). Each line is scanned for two-letter commands
/// in capitals (a file is opened with one command per line, but a line may hold several):
/// "PU" and "PD" lift and lower the pen and move through their coordinate pairs, "PA" and
/// "PR" move absolute or relative, "SP" selects the pen (0 to 255), "AA" and "AR" draw arcs
/// by centre and sweep, "CI" a full circle around the pen. Pen-up moves and arcs are rapid
/// elements, pen-down ones feed elements, circles are always drawn; the arc commands leave
/// the absolute or relative mode as it is. Each pen is a layer. Coordinates and radii are
/// multiplied
/// by ReaderInput::HPGLFactor (millimetres per plotter unit; above 1.0001 it counts as 1).
/// Elements fill the list from its first slot whatever the selection; nothing is reported,
/// a command it cannot read is left out.
namespace interpret {

/// The layer name of pen n is `penPrefix` followed by n written as a whole number ("Pen3").
ReadResult ImportHPGL(const ReaderInput &input, ProgressSink &progress, std::string_view penPrefix);

/// The same with UI text 258 of the language in use as the prefix ("Pen" while no UI text
/// table is loaded).
ReadResult ImportHPGL(const ReaderInput &input, ProgressSink &progress);

} // namespace interpret
