#pragma once

#include "VktScene.h"
#include "VktTypes.h"

#include <cstdint>
#include <vector>

namespace vkt {

/// One straight piece of a tool profile in the (radius, height) half-plane.
struct ProfileSegment
{
    double r0, z0, r1, z1;
    std::uint32_t color;
};

/// The moves and arc chords of a profile layer as straight pieces, in list order.
std::vector<ProfileSegment> profileSegments(const VktLayer &profile);

/// Height of the profile above the tool tip at radius `r`: the lowest height any piece
/// gives there, 999999 where none covers the radius. `color` receives the colour of the
/// piece that last lowered the height and is left alone otherwise.
double profileHeightAt(const std::vector<ProfileSegment> &profile, double r, std::uint32_t &color);
double profileHeightAt(const VktLayer &profile, double r, std::uint32_t &color);

/// The lighting the stock model and the tool solids are drawn with: smooth, lit, the
/// colour as ambient and diffuse material, a white highlight. Inside the caller's saved
/// attributes (glPushAttrib), which restore it.
void enableLitSurfaces();

/// The stock: a height field over the NC XY plane (scene x and z) with one node every
/// `cell` units, holding the height of the material left above the box bottom.
///
/// Invariants:
/// - There is a grid only when every node count is above 1; it then carries a ring of
///   border nodes at height 0 that closes the sides of the block, and the box is
///   already widened by one cell on every side.
/// - Node (j, k) (j along x, k along z) is at index k * nx + j of every per-node array.
/// - Heights never go below 0 and only ever go down between two builds.
class VktStockModel
{
public:
    static constexpr double kNoHeight = 999999.0;

    void build(Vec3 min, Vec3 max, double cell, std::uint32_t color, bool fullHeight);
    void clear();
    /// Whether the grid is large enough for a box of these corners.
    bool covers(Vec3 min, Vec3 max) const;
    /// Nodes needed along a length at the current cell size: ceil(length / cell) + 1.
    std::int64_t nodeCount(double length) const;

    /// Lowers the nodes the profile reaches moving from `a` to `b` (scene axes). Method 1
    /// steps the profile along moves that change height by more than 0.1, one cell at a
    /// time; method 0 sweeps it along the segment.
    void cutSegment(const VktLayer &profile, Vec3 a, Vec3 b, bool colorize, bool updateNormals,
                    std::int16_t method);
    void updateNormals(std::int64_t xFrom, std::int64_t zFrom, std::int64_t xTo, std::int64_t zTo);
    /// Draws the block in the current GL context.
    void draw() const;

    bool hasGrid() const { return !vertices_.empty(); }
    std::int32_t nx() const { return nx_; }
    std::int32_t ny() const { return ny_; }
    std::int32_t nz() const { return nz_; }
    double cell() const { return cell_; }
    Vec3 min() const { return min_; }
    Vec3 max() const { return max_; }
    double height(std::int32_t j, std::int32_t k) const
    {
        return vertices_[3 * (static_cast<std::size_t>(k) * nx_ + j) + 1];
    }
    const float *color(std::int32_t j, std::int32_t k) const
    {
        return &colors_[3 * (static_cast<std::size_t>(k) * nx_ + j)];
    }
    const double *normal(std::int32_t j, std::int32_t k) const
    {
        return &normals_[3 * (static_cast<std::size_t>(k) * nx_ + j)];
    }
    const std::vector<std::uint32_t> &strip() const { return indices_; }
    /// Bytes accounted for the model: 104 plus 76 per node of the grid.
    std::int64_t memorySize() const;
    /// Nodes of the grid (0 without one).
    std::int64_t nodes() const { return static_cast<std::int64_t>(vertices_.size() / 3); }

private:
    double &h(std::int64_t j, std::int64_t k) { return vertices_[3 * (k * nx_ + j) + 1]; }
    double hc(std::int64_t j, std::int64_t k) const { return vertices_[3 * (k * nx_ + j) + 1]; }

    Vec3 min_;
    Vec3 max_;
    double cell_ = 0;
    std::uint32_t color_ = 0xE0E0E0;
    std::int32_t nx_ = 0;
    std::int32_t ny_ = 0;
    std::int32_t nz_ = 0;
    std::vector<double> vertices_;
    std::vector<double> normals_;
    std::vector<float> colors_;
    std::vector<std::uint32_t> indices_;
};

} // namespace vkt
