/*
 * Fills the per-tool profile layers from height and radius input and raises `dirty` whenever a
 * profile changes; nothing here lowers the flag. A tool number outside the table makes a call
 * return before it indexes an array.
 */
#include "VktTools.h"

namespace vkt {

namespace {

bool validTool(int tool) { return tool >= 0 && tool < kToolCount; }

} // namespace

void VktTools::clearTool(int tool)
{
    if (!validTool(tool))
        return;
    cutting_[tool].clear();
    nonCutting_[tool].clear();
    dirty = true;
}

void VktTools::clearAll()
{
    for (int t = 0; t < kToolCount; ++t)
        clearTool(t);
}

void VktTools::defineLinear(int tool, bool cutting, double z1, double r1, double z2, double r2,
                            std::uint32_t color)
{
    if (!validTool(tool))
        return;
    VktLayer &layer = cutting ? cutting_[tool] : nonCutting_[tool];
    // The arguments come height first, while the layer takes the radius as x: z1 = 0, r1 = 5
    // becomes the point (5, 0, 0).
    layer.addMove(0, color, vktStyleSolid, 1.0f, {r1, z1, 0}, {r2, z2, 0}, 0);
    dirty = true;
}

void VktTools::defineArc(int tool, bool cutting, double zc, double rc, double radius,
                         double angle1, double angle2, std::uint32_t color, double resolution)
{
    if (!validTool(tool))
        return;
    // With zc = 5, rc = 0, radius 5 and angles 0 to 90, the layer gets -90 to 0: from the tip (r
    // 0, z 0) to (r 5, z 5).
    VktLayer &layer = cutting ? cutting_[tool] : nonCutting_[tool];
    // In the XZ plane angle 0 points along +r and 90 along +z; the caller's angles start
    // straight below the centre, hence the quarter turn.
    layer.addArc(0, color, vktStyleSolid, 1.0f, {rc, zc, 0}, vktPlaneXZ, radius, angle1 - 90,
                 angle2 - 90, false, 0, resolution, 0);
    dirty = true;
}

void VktTools::setCurrentTool(int tool)
{
    if (validTool(tool))
        current_ = tool;
}

double VktTools::radius(int tool) const
{
    if (!validTool(tool))
        return 0;
    return cutting_[tool].bounds().max.x;
}

} // namespace vkt
