#pragma once

namespace vkt {

/// Identifier of the frame-buffer configuration of the current GL context, which stands
/// for the pixel-format index; 0 when it cannot be had (no GLX context current).
int pixelFormatIndex();

} // namespace vkt
