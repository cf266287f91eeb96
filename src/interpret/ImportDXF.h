#pragma once

#include "interpret/ElementData.h"

/// The DXF reader (editor language "dxf") for ASCII drawings, one group code or one value
/// per line. It always reads the whole text, in three passes: the layer table (each layer's
/// name and colour), the POLYLINE entities with their vertices (straight segments, arcs by
/// bulge, closed polylines closed by a last segment), and the LINE, ARC and CIRCLE entities
/// of the ENTITIES section; POINT and every other entity make no element. Elements keep the
/// drawing's coordinates; their layer is the DXF layer (names compared exactly, case
/// included) and their colour index the entity's DXF colour, or its layer's when the entity
/// has none or asks for the layer's (0 and 256). All polyline segments come before the
/// other elements. A drawing that ends inside an entity, or has no EOF, is reported.
namespace interpret {

ReadResult ImportDXF(const ReaderInput &input, ProgressSink &progress);

} // namespace interpret
