/*
 * Models stock as a height field over an x/z grid and cuts it with a tool profile turned around
 * its axis. build lays out node positions, normals, colours and one triangle strip; cutSegment
 * turns the profile layer into radius/height pieces, lowers the nodes the moving tool reaches and
 * then refreshes their normals; draw hands the same arrays to OpenGL. Node heights are stored
 * relative to min_.y, so world heights are shifted on the way in and the strip is translated back
 * when drawn. build has to succeed first: cutting and drawing return at once when there is no
 * usable grid.
 */
#include "VktStock.h"

#include "VktColor.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace vkt {

namespace {

// Lowers height to the segment's z at radius r and takes its colour along. The comparison is
// strict, so of two segments at equal height the earlier one keeps the colour. For a segment from
// (0, 0) to (5, 5), r = 2 gives t = 0.4 and z = 2.
void lowerBy(const ProfileSegment &s, double r, double &height, std::uint32_t &color)
{
    if (s.r1 != s.r0) {
        double t = (r - s.r0) / (s.r1 - s.r0);
        // An arc's end on the axis comes out of its sine and cosine a rounding error
        // off it; without the tolerance the axis itself would never be cut.
        if (t >= -1e-9 && t <= 1 + 1e-9) {
            // Values let in by the tolerance are pulled back onto the segment, so z never lies
            // beyond its ends.
            t = std::clamp(t, 0.0, 1.0);
            const double z = s.z0 + t * (s.z1 - s.z0);
            if (z < height) {
                height = z;
                color = s.color;
            }
        }
    } else if (s.r0 == r) {
        // A vertical segment has all its heights at one radius, so its lower end is what cuts
        // there.
        const double z = std::min(s.z0, s.z1);
        if (z < height) {
            height = z;
            color = s.color;
        }
    }
}

double distance2(double x0, double z0, double x1, double z1)
{
    return (x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0);
}

// A profile prepared for many look-ups: per piece the reciprocal of its radial extent.
struct FastProfile
{
    // dz and inv replace a subtraction and a division per look-up. inv is 0 for a vertical piece,
    // which heightAt handles without using it.
    struct Piece
    {
        double r0, z0, dz, inv, r1;
        std::uint32_t color;
        bool radial; // r0 != r1
    };
    std::vector<Piece> pieces;

    // Keeps the order of the segments, because the first of several equally low pieces decides the
    // colour.
    explicit FastProfile(const std::vector<ProfileSegment> &segments)
    {
        pieces.reserve(segments.size());
        for (const ProfileSegment &p : segments)
            pieces.push_back({p.r0, p.z0, p.z1 - p.z0, p.r1 != p.r0 ? 1.0 / (p.r1 - p.r0) : 0.0,
                              p.r1, p.color, p.r1 != p.r0});
    }
    // As profileHeightAt.
    double heightAt(double r, std::uint32_t &color) const
    {
        // Stays at kNoHeight, with color untouched, when no piece covers r; callers set color
        // beforehand for that case.
        double height = VktStockModel::kNoHeight;
        for (const Piece &p : pieces) {
            if (p.radial) {
                double t = (r - p.r0) * p.inv;
                if (t >= -1e-9 && t <= 1 + 1e-9) {
                    t = std::clamp(t, 0.0, 1.0);
                    const double z = p.z0 + t * p.dz;
                    if (z < height) {
                        height = z;
                        color = p.color;
                    }
                }
            } else if (p.r0 == r) {
                const double z = std::min(p.z0, p.z0 + p.dz);
                if (z < height) {
                    height = z;
                    color = p.color;
                }
            }
        }
        return height;
    }
};

} // namespace

// Flattens the layer into straight pieces with x as radius and y as height; z is ignored. Texts
// and tool changes add nothing. List order is kept, since it settles colour ties in the look-ups.
std::vector<ProfileSegment> profileSegments(const VktLayer &profile)
{
    std::vector<ProfileSegment> out;
    for (std::uint32_t i = profile.head(); i != VktLayer::npos; i = profile.element(i).next) {
        const VktLayer::Element &e = profile.element(i);
        if (e.kind() == ElementKind::Move || e.kind() == ElementKind::Marker) {
            const Vec3 a = profile.moveStart(e);
            const Vec3 b = profile.moveEnd(e);
            out.push_back({a.x, a.y, b.x, b.y, e.color});
        } else if (e.kind() == ElementKind::Arc) {
            const Vec3 *p = profile.arcPoints(e);
            const std::uint32_t n = profile.arc(e).count;
            // n points give n - 1 pieces. Starting at 1 keeps an arc of no points from wrapping
            // the unsigned count.
            for (std::uint32_t k = 1; k < n; ++k)
                out.push_back({p[k - 1].x, p[k - 1].y, p[k].x, p[k].y, e.color});
        }
    }
    return out;
}

// Gives the lowest profile height at radius r by trying each segment in turn. Without a hit it
// returns kNoHeight and leaves color as the caller set it.
double profileHeightAt(const std::vector<ProfileSegment> &profile, double r, std::uint32_t &color)
{
    double height = VktStockModel::kNoHeight;
    for (const ProfileSegment &s : profile)
        lowerBy(s, r, height, color);
    return height;
}

// Rebuilds the segment list on every call; for repeated look-ups, build the list once and use the
// overload above.
double profileHeightAt(const VktLayer &profile, double r, std::uint32_t &color)
{
    return profileHeightAt(profileSegments(profile), r, color);
}

// Empties the arrays only. Cell size, colour, box and node counts keep their values until build
// sets them again.
void VktStockModel::clear()
{
    vertices_ = {};
    normals_ = {};
    colors_ = {};
    indices_ = {};
}

// Nodes needed to span a length: length 10 with cell 3 gives ceil(3.33) + 1 = 5. cutSegment also
// uses it to turn an offset from min_ into a node number, which then lies one to two nodes past
// the true position. Negative lengths can give negative results, and NaN ends up at the lower
// bound.
std::int64_t VktStockModel::nodeCount(double length) const
{
    if (!(cell_ > 0))
        return 0;
    const double n = std::ceil(length / cell_) + 1;
    // Counts beyond any grid that could be allocated are all the same to the callers.
    if (!(n < 4e9))
        return n > 0 ? std::int64_t(4e9) : std::int64_t(-4e9);
    return n > -4e9 ? static_cast<std::int64_t>(n) : std::int64_t(-4e9);
}

// Compares extents only, not positions: a box of fitting size counts as covered wherever it lies.
// The corners may come in any order.
bool VktStockModel::covers(Vec3 a, Vec3 b) const
{
    if (!(cell_ > 0))
        return false;
    return nodeCount(std::fabs(b.x - a.x)) <= nx_ && nodeCount(std::fabs(b.y - a.y)) <= ny_ &&
           nodeCount(std::fabs(b.z - a.z)) <= nz_;
}

std::int64_t VktStockModel::memorySize() const
{
    // 76 bytes match what build sets aside per node: six doubles (48), three floats (12) and four
    // 32-bit indices (16).
    return 104 + 76 * nodes();
}

// Discards the old grid and builds a new one from two opposite corners in any order. With
// fullHeight the inner nodes start at the top of the box, otherwise at 0.
void VktStockModel::build(Vec3 a, Vec3 b, double cell, std::uint32_t color, bool fullHeight)
{
    clear();
    cell_ = cell;
    color_ = color;
    // Zeroed before the checks so that an early return for a bad cell size leaves no node counts
    // from the previous grid.
    nx_ = ny_ = nz_ = 0;
    min_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    max_ = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    // A cell size of 0, below 0 or not a number has no grid (it would divide by zero).
    if (!(cell > 0) || !std::isfinite(cell))
        return;
    // Rounds towards zero onto multiples of the cell: with cell 2, 5.3 becomes 4 and -5.3 becomes
    // -4.
    auto snap = [cell](double v) { return cell * std::trunc(v / cell); };
    min_ = {snap(min_.x), snap(min_.y), snap(min_.z)};
    max_ = {snap(max_.x), snap(max_.y), snap(max_.z)};
    const std::int64_t cx = nodeCount(max_.x - min_.x);
    const std::int64_t cy = nodeCount(max_.y - min_.y);
    const std::int64_t cz = nodeCount(max_.z - min_.z);
    // The 2 held back here leaves room for the border nodes added below without overflowing 32
    // bits.
    const auto limit = std::int64_t(std::numeric_limits<std::int32_t>::max() - 2);
    nx_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(cx, 0, limit));
    ny_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(cy, 0, limit));
    nz_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(cz, 0, limit));
    // Fewer than two nodes in any direction is a flat box with nothing to cut.
    if (nx_ <= 1 || ny_ <= 1 || nz_ <= 1)
        return;
    // One extra node on each side makes a border ring around the stock. A span from -4 to 6 with
    // cell 2 has 6 nodes, and 8 with the border; the box grows by one cell to match.
    nx_ += 2;
    ny_ += 2;
    nz_ += 2;
    min_ = min_ - Vec3{cell, cell, cell};
    max_ = max_ + Vec3{cell, cell, cell};

    const std::int64_t n = std::int64_t(nx_) * nz_;
    // Node indices are 32-bit; a grid they cannot address is no grid.
    if (n > std::int64_t(std::numeric_limits<std::uint32_t>::max() / 4))
        return;
    try {
        vertices_.resize(static_cast<std::size_t>(3 * n));
        normals_.resize(static_cast<std::size_t>(3 * n));
        colors_.resize(static_cast<std::size_t>(3 * n));
        // The strip needs (nz_ - 1) * (2 * nx_ + 1) indices, which is below this reserve, so the
        // push_back calls after the try block do not allocate.
        indices_.reserve(static_cast<std::size_t>(4 * n));
    } catch (const std::bad_alloc &) {
        // Some arrays may already have been sized, so all are emptied together rather than left
        // half built.
        clear();
        return;
    }

    const double top = max_.y - min_.y;
    const float red = colorRed(color), green = colorGreen(color), blue = colorBlue(color);
    for (std::int64_t k = 0; k < nz_; ++k)
        for (std::int64_t j = 0; j < nx_; ++j) {
            const std::size_t i = static_cast<std::size_t>(3 * (k * nx_ + j));
            // The border ring stays at height 0 even for full stock, so the triangles between it
            // and the first inner nodes form the side walls.
            const bool inner = j > 0 && j < nx_ - 1 && k > 0 && k < nz_ - 1;
            vertices_[i] = double(j) * cell;
            vertices_[i + 1] = inner && fullHeight ? top : 0.0;
            vertices_[i + 2] = double(k) * cell;
            normals_[i] = 0;
            normals_[i + 1] = 1;
            normals_[i + 2] = 0;
            colors_[i] = red;
            colors_[i + 1] = green;
            colors_[i + 2] = blue;
        }

    // One strip for the whole grid: each pair of rows left to right, the next pair right
    // to left, joined by a repeated index.
    const auto index = [this](std::int64_t j, std::int64_t k) {
        return static_cast<std::uint32_t>(k * nx_ + j);
    };
    // With nx_ = 4 this gives 0 4 1 5 2 6 3 7, then 7 again, then 7 11 6 10 and so on. The repeat
    // makes triangles without area and also shifts the strip by one position, which cancels the
    // winding flip of running right to left, so all faces keep the same orientation.
    for (std::int64_t k = 0; k < nz_ - 1; k += 2) {
        for (std::int64_t j = 0; j < nx_; ++j) {
            indices_.push_back(index(j, k));
            indices_.push_back(index(j, k + 1));
        }
        indices_.push_back(indices_.back());
        // With an odd number of row gaps the last one has no return run: for nz_ = 4, k = 2 fills
        // rows 2 to 3 and stops.
        if (k + 1 < nz_ - 1) {
            for (std::int64_t j = nx_ - 1; j >= 0; --j) {
                indices_.push_back(index(j, k + 1));
                indices_.push_back(index(j, k + 2));
            }
            indices_.push_back(indices_.back());
        }
    }
    // The full range is clamped to nodes that have neighbours on all sides; the border keeps the
    // upward normal set above.
    updateNormals(0, 0, nx_ - 1, nz_ - 1);
}

// Recomputes normals from the current heights for nodes from xFrom, zFrom up to but not including
// xTo, zTo. The range is clamped to leave out the border, because each normal reads all eight
// neighbours.
void VktStockModel::updateNormals(std::int64_t xFrom, std::int64_t zFrom, std::int64_t xTo,
                                  std::int64_t zTo)
{
    if (!hasGrid())
        return;
    xFrom = std::max<std::int64_t>(xFrom, 1);
    zFrom = std::max<std::int64_t>(zFrom, 1);
    xTo = std::min<std::int64_t>(xTo, nx_ - 1);
    zTo = std::min<std::int64_t>(zTo, nz_ - 1);
    // A constant positive y part keeps every normal pointing upward and never zero. With cell 1 it
    // is 9; a surface rising by 1 per node along x gives left - right = -6, so the normal (-6, 9,
    // 0) leans to the low side.
    const double up = 8 * cell_ + 1;
    for (std::int64_t k = zFrom; k < zTo; ++k)
        for (std::int64_t j = xFrom; j < xTo; ++j) {
            // The + 1 selects the height within the node's x, y, z triple.
            const double *below = &vertices_[3 * ((k - 1) * nx_ + j) + 1];
            const double *row = &vertices_[3 * (k * nx_ + j) + 1];
            const double *above = &vertices_[3 * ((k + 1) * nx_ + j) + 1];
            // Offsets of 3 step one node along x.
            const double left = below[-3] + row[-3] + above[-3];
            const double right = below[3] + row[3] + above[3];
            const double back = below[-3] + below[0] + below[3];
            const double front = above[-3] + above[0] + above[3];
            double *n = &normals_[3 * (k * nx_ + j)];
            n[0] = left - right;
            n[1] = up;
            n[2] = back - front;
        }
}

// Cuts the stock with the tool moving straight from a to b, where a and b are positions of the
// profile's origin. Each node in reach takes the profile height at its distance from the tool axis
// if that is lower than its own. With colorize it also takes the profile's colour, even at equal
// height.
void VktStockModel::cutSegment(const VktLayer &profile, Vec3 a, Vec3 b, bool colorize,
                               bool updateNormalsToo, std::int16_t method)
{
    // A grid finished by build has at least two inner and two border nodes in each direction.
    if (nx_ <= 3 || ny_ <= 3 || nz_ <= 3 || !hasGrid())
        return;
    const std::vector<ProfileSegment> segments = profileSegments(profile);
    if (segments.empty())
        return;
    const FastProfile fast(segments);
    // No radius gives less than the profile's lowest point: a node at or below that
    // (below only, when colours are taken over at equal heights) cannot change.
    double lowest = VktStockModel::kNoHeight;
    for (const ProfileSegment &p : segments)
        lowest = std::min({lowest, p.z0, p.z1});
    // Saves the profile look-up for nodes already deep enough. With lowest 0, tip 5 and min_.y =
    // -1 the bound is 6: a node at 6 is skipped, unless colours are taken over.
    auto unreachable = [&](std::int64_t j, std::int64_t k, double tip) {
        const double node = hc(j, k);
        const double bound = lowest + tip - min_.y;
        return colorize ? node < bound : node <= bound;
    };
    const double radius = profile.bounds().max.x;
    // The further + 1 makes up for node numbers that lie past the true position. With the axis at
    // 4.2 cells and a radius of 2.5, the centre is 6 and the reach 5, so the window 1 to 11 covers
    // the needed 1.7 to 6.7.
    const std::int64_t hR = nodeCount(radius) + 1;
    const std::int64_t ia = nodeCount(a.x - min_.x), ib = nodeCount(b.x - min_.x);
    const std::int64_t ka = nodeCount(a.z - min_.z), kb = nodeCount(b.z - min_.z);
    const std::int64_t j0 = std::max<std::int64_t>(std::min(ia, ib) - hR, 0);
    const std::int64_t j1 = std::min<std::int64_t>(std::max(ia, ib) + hR, nx_ - 1);
    const std::int64_t k0 = std::max<std::int64_t>(std::min(ka, kb) - hR, 0);
    const std::int64_t k1 = std::min<std::int64_t>(std::max(ka, kb) + hR, nz_ - 1);
    // The window is empty when the whole move passes beside the grid.
    if (j0 > j1 || k0 > k1)
        return;

    // Normals change only around nodes that were lowered: the box of those, widened by
    // one node, gets the same normals as the whole window would.
    std::int64_t cj0 = nx_, cj1 = -1, ck0 = nz_, ck1 = -1;
    const double r2 = radius * radius;
    // Keeps the lower of the old and new height and never goes below 0, the floor of the block. A
    // node at 10 offered 7 becomes 7, offered -2 becomes 0. A node already at 0 does not widen the
    // changed box but can still be recoloured.
    auto lower = [&](std::int64_t j, std::int64_t k, double height, std::uint32_t color) {
        double &node = h(j, k);
        if (height > node)
            return;
        const double next = height < 0 ? 0.0 : height;
        if (next != node) {
            cj0 = std::min(cj0, j);
            cj1 = std::max(cj1, j);
            ck0 = std::min(ck0, k);
            ck1 = std::max(ck1, k);
        }
        node = next;
        // The two outermost rings keep the stock colour.
        if (colorize && j > 1 && j < nx_ - 2 && k > 1 && k < nz_ - 2) {
            float *c = &colors_[3 * (k * nx_ + j)];
            c[0] = colorRed(color);
            c[1] = colorGreen(color);
            c[2] = colorBlue(color);
        }
    };

    // On a sloping move, the path point nearest to a node need not be the one that cuts it
    // deepest, as a lower position further along may still reach it. This branch therefore sets
    // the whole tool down at many positions and keeps the lowest result.
    if (method > 0 && std::fabs(b.y - a.y) > 0.1) {
        const Vec3 ab = b - a;
        const double length = std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
        // Positions lie less than a cell apart: length 10 with cell 1 gives n = 11 and 12
        // positions. n is at least 1, so the division below is defined even for a zero-length
        // move.
        const std::int64_t n = static_cast<std::int64_t>(length / cell_) + 1;
        for (std::int64_t i = 0; i <= n; ++i) {
            const Vec3 s = a + ab * (double(i) / double(n));
            const std::int64_t js = nodeCount(s.x - min_.x), ks = nodeCount(s.z - min_.z);
            const std::int64_t ja = std::max<std::int64_t>(js - hR, 0);
            const std::int64_t jb = std::min<std::int64_t>(js + hR, nx_ - 1);
            const std::int64_t kA = std::max<std::int64_t>(ks - hR, 0);
            const std::int64_t kB = std::min<std::int64_t>(ks + hR, nz_ - 1);
            for (std::int64_t k = kA; k <= kB; ++k)
                for (std::int64_t j = ja; j <= jb; ++j) {
                    const double ex = min_.x + double(j) * cell_ - s.x;
                    const double ez = min_.z + double(k) * cell_ - s.z;
                    if (ex * ex + ez * ez > r2 * (1 + 1e-12) || unreachable(j, k, s.y))
                        continue;
                    const double d = std::sqrt(ex * ex + ez * ez);
                    if (d > radius)
                        continue;
                    std::uint32_t color = color_;
                    const double z = fast.heightAt(d, color);
                    // Profile height plus tool height is a world height; taking off min_.y makes
                    // it a stored one. 0.5 + 10 - (-1) gives 11.5.
                    lower(j, k, z + s.y - min_.y, color);
                }
        }
    } else {
        // Here each node is cut once, from the point of the path nearest to it in the x/z plane.
        const double dx = b.x - a.x, dz = b.z - a.z;
        const double len2 = dx * dx + dz * dz;
        const double invLen2 = len2 > 0 ? 1.0 / len2 : 0.0;
        const double length = std::sqrt(len2);
        for (std::int64_t k = k0; k <= k1; ++k) {
            const double qz = min_.z + double(k) * cell_;
            // Columns of this row within reach: the row crosses the swept area (two end
            // circles and the band between them) in one run. One node more on each side
            // than computed covers rounding; the test per node below stays exact.
            double lo = 0, hi = -1;
            // Widens the run lo..hi to include another interval; hi < lo means still empty.
            // Joining them into one run loses nothing, because the swept area is convex.
            auto take = [&lo, &hi](double a, double b) {
                if (a > b)
                    std::swap(a, b);
                if (hi < lo) {
                    lo = a;
                    hi = b;
                } else {
                    lo = std::min(lo, a);
                    hi = std::max(hi, b);
                }
            };
            // A row at distance 3 from the centre of a circle of radius 5 crosses it from 4 left
            // to 4 right of the centre.
            for (const Vec3 &c : {a, b}) {
                const double ez = qz - c.z;
                if (ez * ez <= r2)
                    take(c.x - std::sqrt(r2 - ez * ez), c.x + std::sqrt(r2 - ez * ez));
            }
            if (len2 > 0) {
                const double ez = qz - a.z;
                double blo = -HUGE_VAL, bhi = HUGE_VAL;
                bool band = true;
                // Limits x to within radius of the path's line, by solving the perpendicular
                // distance for x.
                if (dz != 0) {
                    const double p0 = a.x + (ez * dx - radius * length) / dz;
                    const double p1 = a.x + (ez * dx + radius * length) / dz;
                    blo = std::min(p0, p1);
                    bhi = std::max(p0, p1);
                } else {
                    // A path along x has the same distance to every node of the row, so the row is
                    // wholly in or out.
                    band = ez * ez <= r2;
                }
                // Limits x to nodes whose projection falls between a and b, that is 0 <= t <= 1.
                if (dx != 0) {
                    const double q0 = a.x - ez * dz / dx;
                    const double q1 = a.x + (len2 - ez * dz) / dx;
                    blo = std::max(blo, std::min(q0, q1));
                    bhi = std::min(bhi, std::max(q0, q1));
                } else {
                    // For a path along z, t is the same across the row.
                    const double t = ez * dz * invLen2;
                    band = band && t >= 0 && t <= 1;
                }
                if (band && blo <= bhi)
                    take(blo, bhi);
            }
            if (hi < lo)
                continue;
            const double cl = std::floor((lo - min_.x) / cell_) - 1;
            const double ch = std::ceil((hi - min_.x) / cell_) + 1;
            // Compared as doubles and cast only when inside the window's edge, so a far-off value
            // falls back to j0 or j1.
            const std::int64_t ja = cl > double(j0) ? static_cast<std::int64_t>(cl) : j0;
            const std::int64_t jb = ch < double(j1) ? static_cast<std::int64_t>(ch) : j1;
            for (std::int64_t j = ja; j <= jb; ++j) {
                const double qx = min_.x + double(j) * cell_;
                double d2 = 0, tip = 0;
                // A plunge or a standing tool has no direction to project on; its lower end does
                // the cutting.
                if (len2 == 0) {
                    d2 = distance2(a.x, a.z, qx, qz);
                    tip = std::min(a.y, b.y);
                } else {
                    // t is the node's place along the path. From x = 0, y = 10 to x = 10, y = 5, a
                    // node at x = 4 has t = 0.4 and a tip height of 8.
                    const double t = ((qx - a.x) * dx + (qz - a.z) * dz) * invLen2;
                    if (t < 0) {
                        d2 = distance2(a.x, a.z, qx, qz);
                        tip = a.y;
                    } else if (t > 1) {
                        d2 = distance2(b.x, b.z, qx, qz);
                        tip = b.y;
                    } else {
                        d2 = distance2(a.x + t * dx, a.z + t * dz, qx, qz);
                        tip = a.y + t * (b.y - a.y);
                    }
                }
                // The square decides most nodes; the root only where it is close.
                if (d2 > r2 * (1 + 1e-12) || unreachable(j, k, tip))
                    continue;
                const double d = std::sqrt(d2);
                if (d > radius)
                    continue;
                std::uint32_t color = color_;
                const double z = fast.heightAt(d, color);
                lower(j, k, z + tip - min_.y, color);
            }
        }
    }
    // cj1 stays -1 when nothing was lowered. The upper ends are exclusive, hence + 2: changed
    // columns 5 to 7 need normals for 4 to 8, passed as 4 and 9.
    if (updateNormalsToo && cj1 >= 0)
        updateNormals(std::max(cj0 - 1, j0), std::max(ck0 - 1, k0), std::min(cj1 + 2, j1),
                      std::min(ck1 + 2, k1));
}

// Sets up lighting in the current OpenGL context and restores nothing; draw saves the attributes
// around it.
void enableLitSurfaces()
{
    const GLfloat specular[4] = {1, 1, 1, 1};
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    // The normals are not unit length: rescaling alone would light them many times over.
    glEnable(GL_NORMALIZE);
    // Chosen before colour tracking is switched on, since enabling it at once writes the current
    // colour into the selected material properties.
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 16.0f);
}

// Draws the underside as one quad and the surface as one strip. Expects the modelview matrix to be
// current, as the translation goes onto the active stack.
void VktStockModel::draw() const
{
    if (nx_ < 4 || ny_ < 4 || nz_ < 4 || !hasGrid())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    enableLitSurfaces();

    glColor3f(colorRed(color_), colorGreen(color_), colorBlue(color_));
    glBegin(GL_QUADS);
    // The underside is given in world coordinates, so it comes before the translation.
    glNormal3d(0, -1, 0);
    glVertex3d(max_.x, min_.y, min_.z);
    glVertex3d(max_.x, min_.y, max_.z);
    glVertex3d(min_.x, min_.y, max_.z);
    glVertex3d(min_.x, min_.y, min_.z);
    glEnd();

    glPushMatrix();
    // Node positions start at 0 in the grid's corner; this moves them to the block's place.
    glTranslated(min_.x, min_.y, min_.z);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_DOUBLE, 0, vertices_.data());
    glNormalPointer(GL_DOUBLE, 0, normals_.data());
    glColorPointer(3, GL_FLOAT, 0, colors_.data());
    glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                   indices_.data());
    // The attribute stacks do not hold matrices, so the matrix has its own push and pop.
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace vkt
