#pragma once

#include "export/ExportFrame.h"

#include <string_view>

/// The DXF writer: an element list as a DXF R12 drawing (AC1009) of LINE, ARC and CIRCLE
/// entities, one per straight move, arc and full circle of a visible layer, in list order.
/// The HEADER declares fixed extents (0, 0) to (1000, 1000) whatever the drawing holds;
/// there is no TABLES section, so layers are used by name without being declared.
namespace exporter {

/// The whole drawing as cp1252 lines ended by CR LF. An entity's layer is its element's
/// tool name; a rapid move, written only while the source shows rapids, goes to the layer
/// rapidPrefix (UTF-8) followed by the tool name, one rapid layer per tool. A rapid arc
/// (a pen-up arc of a plot) is a rapid move too: drawing it on the cut layer would show a
/// line the pen never drew. Colour 62 is the element's ToolIndex unchanged.
OutputLines WriteDXF(const ExportSource &source, std::string_view rapidPrefix);

} // namespace exporter
