/*
 * Tool profiles are collected as lines and arcs in per-tool layers, and the current tool is drawn
 * as a solid of revolution. Edits only change the layers and raise a shared flag; the next draw
 * turns the layers into straight pieces and hands them to the shapes. Each shape has a flag of its
 * own and computes its quads when they are asked for, so a solid that is not shown costs no mesh.
 */
#include "VktTools.h"

#include "VktColor.h"
#include "VktStock.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace vkt {

namespace {

bool validTool(int tool)
{
    return tool >= 0 && tool < kToolCount;
}

} // namespace

void VktTools::clearTool(int tool)
{
    if (!validTool(tool))
        return;
    cutting_[tool].clear();
    nonCutting_[tool].clear();
    // The shape is emptied at once, so its segment count reads 0 even before the next draw.
    shapes_[tool].clear();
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
    // Arguments arrive as height then radius, but the layer stores radius as x and height as y, so
    // each pair is swapped here.
    layer.addMove(0, color, vktStyleSolid, 1.0f, {r1, z1, 0}, {r2, z2, 0}, 0);
    dirty = true;
}

// Angles 0 to 90 become -90 to 0: the arc runs between the lowest point (rc, zc - radius) and the
// outermost point (rc + radius, zc).
void VktTools::defineArc(int tool, bool cutting, double zc, double rc, double radius, double angle1,
                         double angle2, std::uint32_t color, double resolution)
{
    if (!validTool(tool))
        return;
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

void VktTools::setPrecision(double cell)
{
    for (VktToolShape &shape : shapes_)
        shape.setPrecision(cell);
    dirty = true;
}

void VktTools::draw()
{
    // One flag serves the whole table, so a change to one tool refills every shape. Cutting pieces
    // go in first, which leaves the closing disc at the end of the last non-cutting piece if there
    // is one.
    if (dirty) {
        for (int t = 0; t < kToolCount; ++t) {
            VktToolShape &shape = shapes_[t];
            // Clearing drops the pieces but keeps the cell size, so the refilled shape can still
            // be drawn.
            shape.clear();
            for (const VktLayer *layer : {&cutting_[t], &nonCutting_[t]})
                for (const ProfileSegment &p : profileSegments(*layer))
                    shape.addSegment(p.z0, p.r0, p.z1, p.r1, p.color);
        }
        dirty = false;
    }
    glPushMatrix();
    glTranslated(position.x, position.y, position.z);
    shapes_[current_ & 127].draw();
    glPopMatrix();
}

// --- VktToolShape ----------------------------------------------------------------------

void VktToolShape::clear()
{
    segments_.clear();
    count_ = 0;
    largest_ = 0;
    quads_.clear();
    updateSectors();
    dirty_ = true;
}

void VktToolShape::updateSectors()
{
    sectors_ = precision_ != 0 && count_ > 0 && largest_ != 0 ? 16 : 0;
}

void VktToolShape::setPrecision(double cell)
{
    precision_ = cell;
    updateSectors();
    dirty_ = true;
}

void VktToolShape::addSegment(double z0, double r0, double z1, double r1, std::uint32_t color)
{
    // Cuts off the closing disc of the previous call, which would otherwise stay inside the solid.
    segments_.resize(static_cast<std::size_t>(count_));
    // Radii are swapped along with the heights. From z 5, r 3 to z 2, r 4 is stored as heights 2
    // to 5 with radii 4 to 3, and the disc lies at z 2 with radius 4.
    if (z0 <= z1)
        segments_.push_back({z0, z1, r0, r1, color});
    else
        segments_.push_back({z1, z0, r1, r0, color});
    ++count_;
    // The closing disc sits at the end of the piece as it was given.
    segments_.push_back({z1, z1, r1, 0, color});
    largest_ = std::max({largest_, r0, r1});
    updateSectors();
    dirty_ = true;
}

const std::vector<VktToolShape::Vertex> &VktToolShape::quads()
{
    if (!dirty_)
        return quads_;
    quads_.clear();
    // Reset before the early return, so an empty result is also kept until the next change.
    dirty_ = false;
    if (count_ == 0 || sectors_ == 0 || segments_.empty())
        return quads_;
    constexpr int steps = 16;
    // Point j of a ring of radius r: the chord from (r, 0) to (0, r) divided evenly and
    // projected onto the circle.
    auto ring = [](double r, int j, double &x, double &z) {
        // For r = 10 and j = 8 the chord point is (5, 5), which the projection moves to about
        // (7.07, 7.07).
        const double a = r - j * r / steps, b = j * r / steps;
        const double len = std::hypot(a, b);
        x = len > 0 ? a * r / len : 0;
        z = len > 0 ? b * r / len : 0;
    };
    const double mirror[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const Segment &s : segments_) {
        // A radius of 0 would collapse the ring to a point, and a lower edge of no length would
        // give a zero normal.
        const double ra = std::max(s.rLow, 0.00001), rb = std::max(s.rHigh, 0.00001);
        const float c[3] = {colorRed(s.color), colorGreen(s.color), colorBlue(s.color)};
        for (int j = 1; j <= steps; ++j) {
            double lx0, lz0, lx1, lz1, ux0, uz0, ux1, uz1;
            ring(ra, j - 1, lx0, lz0);
            ring(ra, j, lx1, lz1);
            ring(rb, j - 1, ux0, uz0);
            ring(rb, j, ux1, uz1);
            // Normal (previous lower - current lower) x (current upper - current lower).
            const double e1[3] = {lx0 - lx1, 0, lz0 - lz1};
            const double e2[3] = {ux1 - lx1, s.zHigh - s.zLow, uz1 - lz1};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            // Only one quarter is computed; sign flips of x and z give the other three, so each
            // step yields four quads.
            for (int q = 0; q < 4; ++q) {
                const double mx = mirror[q][0], mz = mirror[q][1];
                const float nn[3] = {float(n[0] * mx), float(n[1]), float(n[2] * mz)};
                // Counter-clockwise seen from the side the normal points to.
                Vertex v[4] = {
                    {{nn[0], nn[1], nn[2]}, {c[0], c[1], c[2]}, {lx1 * mx, s.zLow, lz1 * mz}},
                    {{nn[0], nn[1], nn[2]}, {c[0], c[1], c[2]}, {lx0 * mx, s.zLow, lz0 * mz}},
                    {{nn[0], nn[1], nn[2]}, {c[0], c[1], c[2]}, {ux0 * mx, s.zHigh, uz0 * mz}},
                    {{nn[0], nn[1], nn[2]}, {c[0], c[1], c[2]}, {ux1 * mx, s.zHigh, uz1 * mz}},
                };
                // A single mirror turns the winding over; reversing keeps the quad facing out.
                if (mx * mz < 0)
                    std::reverse(std::begin(v), std::end(v));
                quads_.insert(quads_.end(), std::begin(v), std::end(v));
            }
        }
    }
    return quads_;
}

void VktToolShape::draw()
{
    const std::vector<Vertex> &q = quads();
    if (q.empty())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    enableLitSurfaces();
    glBegin(GL_QUADS);
    for (const Vertex &v : q) {
        // OpenGL attaches the current normal and colour when the position is issued, so the
        // position comes last.
        glNormal3fv(v.n);
        glColor3fv(v.c);
        glVertex3dv(v.p);
    }
    glEnd();
    glPopAttrib();
}

} // namespace vkt
