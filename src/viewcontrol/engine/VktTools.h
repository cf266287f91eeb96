#pragma once

#include "VktScene.h"

#include <cstdint>
#include <vector>

namespace vkt {

/// The lathe solid of one tool: profile pieces turned about the tool axis (scene y),
/// drawn as 16 steps per quarter turn.
///
/// Invariants:
/// - Every piece is stored with its lower height first; the entry after the last piece
///   is a closing disc at the end of the last piece added, drawn but not counted.
/// - `sectors` is 16 when the cell size is not 0 and there is a piece with a radius above
///   0, else 0 (nothing is drawn).
/// - The quads are built again exactly when the pieces or the cell size changed.
class VktToolShape
{
public:
    struct Segment
    {
        double zLow, zHigh, rLow, rHigh;
        std::uint32_t color;
    };

    void clear();
    void addSegment(double z0, double r0, double z1, double r1, std::uint32_t color);
    void setPrecision(double cell);
    /// Draws the solid at the origin of the current GL matrix.
    void draw();

    int segmentCount() const { return count_; }
    const std::vector<Segment> &segments() const { return segments_; }
    int sectors() const { return sectors_; }
    double largestRadius() const { return largest_; }
    /// Quads of the solid (built on demand): each 4 vertices of normal, colour, position.
    struct Vertex
    {
        float n[3];
        float c[3];
        double p[3];
    };
    const std::vector<Vertex> &quads();

private:
    void updateSectors();

    std::vector<Segment> segments_; ///< count_ pieces plus the closing disc
    int count_ = 0;
    double largest_ = 0;
    double precision_ = 1.0;
    int sectors_ = 0;
    bool dirty_ = true;
    std::vector<Vertex> quads_;
};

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
    /// Gives every solid the cell size of the stock model.
    void setPrecision(double cell);
    /// Rebuilds the solids when a profile changed, then draws the current tool's solid
    /// at the animated tool position.
    void draw();
    VktToolShape &shape(int tool) { return shapes_[tool & 127]; }

    Vec3 position;
    bool dirty = true;

private:
    VktLayer cutting_[kToolCount];
    VktLayer nonCutting_[kToolCount];
    VktToolShape shapes_[kToolCount];
    int current_ = 0;
};

} // namespace vkt
