#pragma once

#include "VktTypes.h"

#include <cstdint>

namespace vkt {

struct VktControlState;

/// One frame of the view (or, with `pick`, the element under client pixel (x, y),
/// reported through OnSelect). Does nothing while the control is disabled, while the
/// busy guard is set (normal pass) or without a GL context.
void renderScene(VktControlState &s, bool pick, bool random, int x, int y);

/// Redraws the dynamic layer over the saved frame; only while `Locked` and with a context.
void drawDynamicOverlay(VktControlState &s);

/// Animation stopped, its time at the end of the path, current tool 0.
void resetAnimation(VktControlState &s);

/// The id the picking pass finds at client pixel (x, y) with the current camera: the
/// nearest drawn element of the static layers inside the pick square, 0 for none, for a
/// nearest element of id 0, or when more elements are hit than the selection record can
/// take (16).
std::int32_t pickElement(VktControlState &s, int x, int y);

/// The box the axes and the bounds are drawn for, in scene axes: the stock-model box when
/// one is set, else the scene box.
Box axesBox(const VktControlState &s);

} // namespace vkt
