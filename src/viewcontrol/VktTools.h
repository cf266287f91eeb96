#pragma once

#include "VktScene.h"

#include <cstdint>

namespace vkt {

/// The tool table: per tool a cutting and a non-cutting profile in the (radius, height)
/// half-plane, held as layers whose scene x is the radius and scene y the height above
/// the tip (scene z 0), the current tool and the animated tool position (scene axes).
/// `dirty` is set by every profile change so that derived solids are rebuilt.
class VktTools
{
public:
    void clearTool(int tool);
    void clearAll();
    /// Straight profile segment (z1, r1)-(z2, r2); tools outside 0..127 are ignored.
    void defineLinear(int tool, bool cutting, double z1, double r1, double z2, double r2,
                      std::uint32_t color);
    /// Arc profile segment of centre (zc, rc); angles from straight below the centre
    /// towards +r, tessellated at `resolution`.
    void defineArc(int tool, bool cutting, double zc, double rc, double radius, double angle1,
                   double angle2, std::uint32_t color, double resolution);
    /// Takes effect only for tools 0..127.
    void setCurrentTool(int tool);
    int currentTool() const { return current_; }
    /// The cutting profile of the current tool.
    const VktLayer &cuttingProfile() const { return cutting_[current_ & 127]; }
    const VktLayer &profile(int tool, bool cutting) const
    {
        return cutting ? cutting_[tool & 127] : nonCutting_[tool & 127];
    }
    /// Tool radius: the largest x of the cutting profile's box.
    double radius(int tool) const;

    Vec3 position;
    bool dirty = true;

private:
    VktLayer cutting_[kToolCount];
    VktLayer nonCutting_[kToolCount];
    int current_ = 0;
};

} // namespace vkt
