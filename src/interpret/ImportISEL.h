#pragma once

#include "interpret/ElementData.h"

/// The ISEL NCP reader (editor language "iselncp"). Commands are recognised by substring
/// tests on the upper-cased line: the arcs "CCWABS", "CWABS", "CCWREL", "CWREL" (centre
/// by "I" and "J", modal), the feed moves "MOVEABS", "MOVEREL" and the rapid moves
/// "FASTABS", "FASTREL"; "FASTVEL" is ignored, and the dialect's tool-change, feed and
/// spindle words set the layer, feed and speed. Axis letters are always X, Y, Z. Values are
/// taken as written and only multiplied by NCScale (0.001 shows a program written in
/// thousandths of a millimetre in millimetres). The reader has no comment handling: a line
/// that contains a command text is executed wherever it stands.
namespace interpret {

ReadResult ImportISEL(const ReaderInput &input, ProgressSink &progress);

} // namespace interpret
