#pragma once

#include "interpret/ElementData.h"

/// The Heidenhain plain-text reader (editor language "heidenhain"). Blocks are recognised
/// by plain substring tests on the upper-cased line, not by block numbers: "G17", "G18",
/// "G19" select the plane, "BLK FORM" is skipped, the dialect's tool-change word names the
/// layer of the elements that follow, feed words and "F MAX"/"FMAX" set the feed, spindle
/// words the speed, "CC" sets the pole, "C" (with "DR-" for clockwise) draws an arc around
/// it and "L" a straight line; "I" before an axis letter makes that coordinate incremental.
/// A straight line is a feed move when 0 < feed < NCFastFeedSince, else a rapid move.
///
/// The current point and the pole are kept in machine axes X, Y, Z; the plane in force only
/// decides which axis fills an element's X, Y and Z (first, second, third axis of the
/// plane), so arcs always lie in the element's X-Y plane and a change of plane never
/// scrambles the point.
namespace interpret {

ReadResult ImportHeidenHain(const ReaderInput &input, ProgressSink &progress);

} // namespace interpret
