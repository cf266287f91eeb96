#pragma once

#include "interpret/ElementData.h"

/// The G-code reader for the styles "dina", "dinb" and "dinc", which it treats alike, each
/// with the settings of its own section. One element at most per line: straight moves
/// (G0/G1), arcs (G2/G3 by centre words or by R) and full circles, with the tool word as the
/// layer. The current position is kept in machine axes X, Y, Z; the plane row in force (the
/// standard plane, G17/G18/G19) only decides which axis fills an element's X, Y and Z, so
/// arcs always lie in the element's X-Y plane.
namespace interpret {

ReadResult ImportCNC(const ReaderInput &input, ProgressSink &progress);

} // namespace interpret
