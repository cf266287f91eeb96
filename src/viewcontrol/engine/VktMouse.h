#pragma once

#include <cstdint>

namespace vkt {

struct VktControlState;

/// Mouse buttons as the control numbers them.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
/// Key flags: Shift 1, Ctrl 2, Alt 4.

/// The view's reaction to the mouse: picking, pan, orbit and zoom drags, the zoom
/// rectangle, the wheel. Points are client pixels (logical, y from the top), `screenX`
/// and `screenY` the same point on the screen.
void mousePress(VktControlState &s, int button, int x, int y, int screenX, int screenY, int keys);
void mouseRelease(VktControlState &s, int button, int x, int y, int keys);
void mouseMove(VktControlState &s, int x, int y, int screenX, int screenY, int keys);
void mouseWheel(VktControlState &s, int delta, int x, int y, int keys);

/// Camera steps behind the drags (the matrices are brought up to date first).
void panByPixels(VktControlState &s, double dx, double dy);
void orbitByPixels(VktControlState &s, double dx, double dy);
void zoomByPixels(VktControlState &s, int x, int y, int step, bool keepPoint);

/// Brings projection and modelview up to date with the window and the scene.
void updateCamera(VktControlState &s);

/// Shows the cursor of a drag mode (0 for none).
void setDragCursor(VktControlState &s, int mode);

/// Shows or hides the tooltip at the last pointer position, as the tooltip settings say
/// (after `ToolTipDelay` milliseconds when that is not 0).
void relayToolTip(VktControlState &s);
void showToolTipNow(VktControlState &s);

/// Shows the cursor that `CCursor` names; 0 becomes 700 the first time.
void applyCursor(VktControlState &s);

} // namespace vkt
