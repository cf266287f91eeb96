#pragma once

#include "interpret/ElementData.h"

#include <string>

namespace interpret {

/// The element list as text for comparison with other interpreters and with recorded
/// results: a header line, then one line per element with tab-separated fields (line
/// number, kind letter, start x y z, end x y z, centre x y z, radius, clockwise, layer name,
/// feed, rapid flag). Numbers are fixed-point with six decimals, no locale, no "-0".
std::string dumpElements(const ReadResult &result);

} // namespace interpret
