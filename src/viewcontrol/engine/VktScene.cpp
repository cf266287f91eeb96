/*
 * Keeps the elements of a tool path in layers made for quick appending, lookup by id and removal
 * of id ranges. Elements sit in one growing array and are linked into a list by their array
 * positions, while points, arcs and labels live in side arrays that an element reaches through its
 * packed data word. An add stores the side data, then the element, then links it, and takes the
 * earlier pushes back when memory runs out. Changes by id start from an index of the first element
 * of each id; removal marks, unlinks and, once enough holes have gathered, compacts. Version
 * counters and change records tell drawn copies what to refresh, and the scene combines layers 0
 * to 2 into totals and one box.
 */
#include "VktScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vkt {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The top three bits of the data word hold the kind, the lower 29 the payload. Kind 7 marks a
// removed element: its payload is lost, but id, links and duration stay readable for the unlinking
// that follows.
constexpr std::uint32_t kDeadKind = 7u << 29;
// The largest payload, 2^29 - 1. It limits how many elements, points, arcs and labels a layer can
// address.
constexpr std::uint32_t kMaxPayload = 0x1FFFFFFFu;

double length(Vec3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
bool finite(Vec3 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A kind of value 2 with payload 5 gives 0x40000005. A payload that is too large would be cut
// silently, so the adding methods check the limits first.
std::uint32_t pack(ElementKind kind, std::uint32_t payload)
{
    return (static_cast<std::uint32_t>(kind) << 29) | (payload & kMaxPayload);
}

// Stores the start and end of a move; returns the index of its start, the end follows
// it. A move that starts on the last point stored (the path goes on, bit for bit) shares
// that point, so a connected path costs one point per move.
std::uint32_t pushMovePoints(ChunkedArray<Vec3> &points, Vec3 a, Vec3 b)
{
    const auto size = static_cast<std::uint32_t>(points.size());
    // Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 count as different, which
    // costs one extra point and nothing else. The moves A-B and B-C are stored as A, B, C, with
    // starts 0 and 1.
    if (size > 0 && std::memcmp(&points[size - 1], &a, sizeof a) == 0) {
        points.push_back(b);
        return size - 1;
    }
    // When the second push fails the first point stays behind, so a caller has to shrink the array
    // back to its old size.
    points.push_back(a);
    points.push_back(b);
    return size;
}

// Memory each element kind accounts for, as the control reports it.
constexpr std::int64_t kMoveBytes = 80;
constexpr std::int64_t kArcBytes = 40;
constexpr std::int64_t kArcPointBytes = 32;
constexpr std::int64_t kTextBytes = 72;
constexpr std::int64_t kToolChangeBytes = 28;
constexpr std::int64_t kLayerBytes = 96;

// One halving step of the arc polyline: A and B lie on the arc around C (B raised by
// the height H over A); the point halfway along the arc is E. A chord whose turn is
// above the resolution is split, otherwise its two halves are appended.
void subdivide(Vec3 a, Vec3 b, Vec3 c, Vec3 h, double resolution, int depth, std::vector<Vec3> &out)
{
    const double ra = length(a - c);
    const double rb = length(b - c);
    // A piece with next to no radius adds nothing, so such an arc ends up as its start point
    // alone.
    if (ra < 0.001 || rb < 0.001)
        return;
    const double r = (ra + rb) / 2;
    const Vec3 m = (a + b) * 0.5;
    const Vec3 mc = m - c;
    const double lm = length(mc);
    // Pushes the middle of the chord out to the mean radius. That fails only when A and B lie
    // opposite each other, and tessellateArc rules this out by keeping its steps below 160
    // degrees.
    const Vec3 e = lm > 0 ? c + mc * (r / lm) : m;
    const Vec3 u = e - a;
    const Vec3 v = b - e;
    const double lu = length(u);
    const double lv = length(v);
    bool split = false;
    // The depth limit ends the recursion even when rounding keeps the measured turn above the
    // resolution.
    if (lu > 0 && lv > 0 && depth < 24) {
        // Rounding can carry the cosine just past 1, where acos gives no number.
        const double cosine = std::clamp(dot(u, v) / (lu * lv), -1.0, 1.0);
        // The turn between the two half chords is half the angle of the piece. With a resolution
        // of 30, a 90 degree piece turns by 45 and is split; its 45 degree halves turn by 22.5 and
        // are kept, which makes four chords.
        split = std::acos(cosine) * 180.0 / kPi > resolution;
    }
    const Vec3 half = h * 0.5;
    if (split) {
        // A, B and C are always passed at one level, and the height travels separately. The second
        // half therefore starts half a height up, with its centre raised as well.
        subdivide(a, e, c, half, resolution, depth + 1, out);
        subdivide(e + half, b + half, c + half, half, resolution, depth + 1, out);
    } else {
        // Only the middle and the end are appended. The start is already in the output as the end
        // of the piece before, so no point appears twice.
        out.push_back(e + half);
        out.push_back(b + h);
    }
}

} // namespace

void Box::extend(Vec3 p)
{
    // The first point sets both corners, so a box never takes in the origin by accident.
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
    max.z = std::max(max.z, p.z);
}

// Appends the arc or helix to out as a polyline, starting with its first point, and returns the
// signed sweep in degrees, from which addArc works out the duration. Coarse equal steps are laid
// out first, and subdivide refines each one down to the resolution.
double tessellateArc(Vec3 centre, std::int32_t plane, double radius, double angle1, double angle2,
                     bool cw, double height, double resolution, std::vector<Vec3> &out)
{
    // In-plane axes u (angle 0) and v (angle 90) and the helix axis n = u x v, scene axes.
    Vec3 u{1, 0, 0}, v{0, 0, -1}, n{0, 1, 0}; // NC X, NC Y, NC Z
    if (plane == vktPlaneXZ) {
        v = {0, 1, 0}; // NC Z
        n = {0, 0, 1}; // NC -Y
    } else if (plane == vktPlaneYZ) {
        u = {0, 0, 1};  // NC -Y
        v = {0, 1, 0};  // NC Z
        n = {-1, 0, 0}; // NC -X
    }
    // The negated comparison also replaces a resolution that is not a number. Without a lower
    // limit the subdivision would run to its full depth.
    if (!(resolution >= kMinResolution))
        resolution = kMinResolution;

    // Angles: angle2 is raised by whole turns until it is not below angle1 (in one step,
    // so that a far-off angle costs no loop).
    if (angle2 < angle1)
        angle2 += std::ceil((angle1 - angle2) / 360.0) * 360.0;
    double start = 0;
    double sweep = 0;
    // A clockwise arc starts at angle2 and runs down to angle1. For 90 and 0, angle2 first becomes
    // 360: clockwise goes from 360 by -270, counter-clockwise from 90 by +270. Equal angles give a
    // sweep of 0, not a full circle.
    if (cw) {
        start = angle2;
        sweep = angle1 - angle2;
    } else {
        start = angle1;
        sweep = angle2 - angle1;
    }
    // Limits the number of steps, and with it the points, for angles that lie very far apart.
    sweep = std::clamp(sweep, -kMaxSweep, kMaxSweep);

    int k = 1;
    // Doubles the number of steps until each is below 160 degrees: a full circle goes from 360
    // over 180 to 90, so k becomes 4.
    while (std::fabs(sweep / k) >= 160.0)
        k *= 2;
    const double step = sweep / k;
    const Vec3 rise = n * (height / k);
    const auto pointAt = [&](Vec3 c, double degrees) {
        const double a = degrees * kPi / 180.0;
        return c + (u * std::cos(a) + v * std::sin(a)) * radius;
    };

    Vec3 c = centre;
    Vec3 previous = pointAt(c, start);
    out.push_back(previous);
    for (int i = 1; i <= k; ++i) {
        // Computed around the centre at its current level, so every step is a flat arc to which
        // subdivide adds the rise. Centre and start point then climb together for the next step.
        const Vec3 p = pointAt(c, start + i * step);
        subdivide(previous, p, c, rise, resolution, 0, out);
        c = c + rise;
        previous = p + rise;
    }
    return sweep;
}

// --- VktLayer ------------------------------------------------------------------------

bool VktLayer::reserveOne()
{
    // Vectors grow geometrically; a push that cannot get memory throws and leaves the
    // vector as it was, and the callers undo their other pushes.
    return elements_.size() < kMaxPayload;
}

// A new element starts with no predecessor; link or addToolChange sets it afterwards.
void VktLayer::pushElement(const Element &e)
{
    // Both arrays grow together or not at all.
    prev_.push_back(npos);
    try {
        elements_.push_back(e);
    } catch (const std::bad_alloc &) {
        prev_.shrink(elements_.size());
        throw;
    }
}

void VktLayer::addMove(std::int32_t id, std::uint32_t color, std::int32_t style, float width,
                       Vec3 a, Vec3 b, double speed)
{
    // Unusable coordinates are dropped without a report. One infinite point would spoil the bounds
    // for good, because the box is never computed anew from the elements.
    if (!finite(a) || !finite(b))
        return;
    const std::size_t firstPoint = movePoints_.size();
    try {
        // A move adds two points at most, and the index of its start has to fit into the payload.
        if (!reserveOne() || movePoints_.size() + 2 > kMaxPayload)
            return;
        Element e;
        e.id = id;
        e.color = color;
        e.style = style;
        e.width = width;
        // A speed of zero or less means that the move takes no time. Otherwise 100 units at speed
        // 25 last 4.
        e.duration = speed > 0 ? length(b - a) / speed : 0.0;
        e.data = pack(ElementKind::Move, pushMovePoints(movePoints_, a, b));
        pushElement(e);
    } catch (const std::bad_alloc &) {
        // Drops the points pushed for this move. A point shared with the move before lies below
        // firstPoint and survives.
        movePoints_.shrink(firstPoint);
        return;
    }
    const auto index = static_cast<std::uint32_t>(elements_.size() - 1);
    link(index, id);
    // The box only grows with new elements. Removing some leaves it as it is, and only clear
    // resets it.
    box_.extend({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)});
    box_.extend({std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
}

// A marker is stored as a move of no length and then relabelled, so its duration is 0 at every
// speed.
void VktLayer::addMarker(std::int32_t id, std::uint32_t color, float width, Vec3 p, double speed)
{
    const std::uint32_t before = static_cast<std::uint32_t>(elements_.size());
    addMove(id, color, vktStyleSolid, width, p, p, speed);
    // addMove can refuse the element without saying so; relabelling would then hit an older one.
    // The last array entry is the new element even if it was linked into the middle of the list.
    if (elements_.size() > before) {
        Element &e = elements_.back();
        e.data = pack(ElementKind::Marker, e.payload());
    }
}

void VktLayer::addArc(std::int32_t id, std::uint32_t color, std::int32_t style, float width,
                      Vec3 centre, std::int32_t plane, double radius, double angle1, double angle2,
                      bool cw, double height, double resolution, double speed)
{
    if (!finite(centre) || !std::isfinite(radius) || !std::isfinite(angle1) ||
        !std::isfinite(angle2) || !std::isfinite(height))
        return;
    const std::size_t firstPoint = arcPoints_.size();
    try {
        if (!reserveOne() || arcs_.size() >= kMaxPayload)
            return;
        const double sweep = tessellateArc(centre, plane, radius, angle1, angle2, cw, height,
                                           resolution, arcPoints_);
        // A radius so large that the polyline overflows is refused like any non-finite
        // input: its points would poison the bounds.
        bool allFinite = true;
        // The points can only be judged once they are computed, as finite input may still overflow
        // in the arithmetic.
        for (std::size_t i = firstPoint; i < arcPoints_.size() && allFinite; ++i)
            allFinite = finite(arcPoints_[i]);
        if (arcPoints_.size() > kMaxPayload || !allFinite) {
            arcPoints_.resize(firstPoint);
            return;
        }
        Element e;
        e.id = id;
        e.color = color;
        e.style = style;
        e.width = width;
        // The length is measured in the plane of the arc, without the rise of a helix: radius 10,
        // 180 degrees and speed 5 give 31.416 / 5 = 6.283. A negative radius would make this
        // negative, hence the absolute value below.
        e.duration = speed > 0 ? radius * std::fabs(sweep) / 360.0 * 2 * kPi / speed : 0.0;
        e.duration = std::fabs(e.duration);
        // Refers to the arc entry that is pushed right after this, so the two lines have to stay
        // in this order.
        e.data = pack(ElementKind::Arc, static_cast<std::uint32_t>(arcs_.size()));
        arcs_.push_back({static_cast<std::uint32_t>(firstPoint),
                         static_cast<std::uint32_t>(arcPoints_.size() - firstPoint)});
        try {
            pushElement(e);
        } catch (const std::bad_alloc &) {
            // Takes the arc entry back and passes the failure on, so that the outer handler can
            // drop the points too. If pushing the entry itself fails, only the points have to go.
            arcs_.pop_back();
            throw;
        }
    } catch (const std::bad_alloc &) {
        arcPoints_.resize(std::min(arcPoints_.size(), firstPoint));
        return;
    }
    const auto index = static_cast<std::uint32_t>(elements_.size() - 1);
    link(index, id);
    Box own;
    for (std::size_t i = firstPoint; i < arcPoints_.size(); ++i)
        own.extend(arcPoints_[i]);
    box_.extend(own.min);
    box_.extend(own.max);
}

// The element gets no duration from here, as no speed is passed. Only the anchor enters the
// bounds, so the drawn text can reach beyond the box.
void VktLayer::addText(std::int32_t id, std::uint32_t color, std::int32_t style, Vec3 anchor,
                       TextLabel label)
{
    if (!finite(anchor))
        return;
    try {
        if (!reserveOne() || texts_.size() >= kMaxPayload)
            return;
        Element e;
        e.id = id;
        e.color = color;
        e.style = style;
        e.data = pack(ElementKind::Text, static_cast<std::uint32_t>(texts_.size()));
        texts_.push_back({anchor, std::move(label)});
        try {
            pushElement(e);
        } catch (const std::bad_alloc &) {
            texts_.pop_back();
            throw;
        }
    } catch (const std::bad_alloc &) {
        return;
    }
    link(static_cast<std::uint32_t>(elements_.size() - 1), id);
    box_.extend(anchor);
    box_.extend(anchor);
}

void VktLayer::addToolChange(std::int16_t tool)
{
    try {
        if (!reserveOne())
            return;
        Element e;
        e.id = 0;
        e.color = 0;
        e.style = 0;
        // The cast through 16 unsigned bits keeps a negative tool number from filling the whole
        // payload: -1 is stored as 0xFFFF.
        e.data = pack(ElementKind::ToolChange, static_cast<std::uint16_t>(tool));
        pushElement(e);
    } catch (const std::bad_alloc &) {
        return;
    }
    // Appended without looking at the index; neither duration nor box change.
    const auto index = static_cast<std::uint32_t>(elements_.size() - 1);
    if (tail_ == npos) {
        head_ = tail_ = index;
    } else {
        elements_[tail_].next = index;
        prev_[index] = tail_;
        tail_ = index;
    }
    ++count_;
    // Id 0 never gets an index entry, so a removal finds this element through the unindexed list.
    noteUnindexed(index, 0);
}

// Puts a stored element into the list, counts it and makes it findable. Later searches rely on two
// things kept here: indexed elements of one id stand next to each other, and the index names the
// first of them.
void VktLayer::link(std::uint32_t e, std::int32_t id)
{
    const std::uint32_t found = findById(id);
    if (found != npos) {
        // Elements of one id stay together: the new one goes right after the first.
        const std::uint32_t after = elements_[found].next;
        // The first element keeps its place and the newest comes directly behind it: if A and B of
        // id 5 stand in the list and C is added, the order becomes A, C, B.
        elements_[e].next = after;
        prev_[e] = found;
        elements_[found].next = e;
        if (after != npos)
            prev_[after] = e;
        // An element added at the very end leaves the earlier ones in place, so the structure
        // version stays. An insertion further up shifts what follows, and drawn copies have to be
        // rebuilt.
        if (found == tail_)
            tail_ = e;
        else
            ++structureVersion_;
    } else if (tail_ == npos) {
        head_ = tail_ = e;
    } else {
        elements_[tail_].next = e;
        prev_[e] = tail_;
        tail_ = e;
    }
    ++count_;
    duration_ += elements_[e].duration;
    // An element placed behind an indexed one is reached through it and needs no entry of its own.
    // The others go into the index or, if that is not possible, into the unindexed list.
    if (found != npos || indexElement(e, id))
        return;
    noteUnindexed(e, id);
}

bool VktLayer::indexElement(std::uint32_t e, std::int32_t id)
{
    if (id < 1 || id >= kMaxIndexedId)
        return false;
    const auto slot = static_cast<std::uint32_t>(id);
    if (slot >= index_.size()) {
        // Grows in blocks of 10000 entries so that rising ids do not resize it each time: id 12345
        // gives a size of 20000.
        const std::size_t capacity = (slot / 10000u) * 10000u + 10000u;
        try {
            index_.resize(capacity, npos);
        } catch (const std::bad_alloc &) {
            // Not an error for the caller: link then records the element as unindexed.
            return false;
        }
    }
    if (index_[slot] == npos)
        index_[slot] = e;
    return true;
}

std::uint32_t VktLayer::findById(std::int32_t id) const
{
    // Ids past the end of the index count as not found, even when an unindexed element carries
    // such an id.
    if (id < 0 || static_cast<std::size_t>(id) >= index_.size())
        return npos;
    return index_[static_cast<std::size_t>(id)];
}

template <class F> void VktLayer::forEachOfIds(std::int32_t id1, std::int32_t id2, F f)
{
    // Only indexed ids can be reached, so the range is cut to the index first: a range
    // over all 32-bit ids costs no more than the index is long.
    const std::int64_t from = std::max<std::int64_t>(id1, 1);
    const std::int64_t to =
        std::min<std::int64_t>(id2, static_cast<std::int64_t>(index_.size()) - 1);
    for (std::int64_t id = from; id <= to; ++id) {
        std::uint32_t e = index_[static_cast<std::size_t>(id)];
        // Stops at the first element of another id, which is enough because link keeps equal ids
        // together. The callback must leave ids and links alone, since both are read again after
        // it.
        while (e != npos && elements_[e].id == id) {
            f(e);
            e = elements_[e].next;
        }
    }
}

// Records which elements need a new colour in a drawn copy. An element coloured twice can be
// listed twice.
void VktLayer::noteColorChange(std::uint32_t e)
{
    if (allColorsChanged_)
        return;
    // Beyond about a quarter of the layer a list no longer pays, and a single flag replaces it.
    // With 1000 elements the limit is 250 + 64 = 314 entries; the flag also stops all further
    // recording.
    if (colorChanges_.size() > static_cast<std::size_t>(count_) / 4 + 64) {
        colorChanges_.clear();
        colorChanges_.shrink_to_fit();
        allColorsChanged_ = true;
        return;
    }
    colorChanges_.push_back(e);
}

// Starts a new record. Whoever calls this must have applied the old one, since it cannot be
// recovered.
void VktLayer::takeColorChanges()
{
    colorChanges_.clear();
    allColorsChanged_ = false;
}

void VktLayer::setColorRange(std::int32_t id1, std::int32_t id2, std::uint32_t color)
{
    forEachOfIds(id1, id2, [&](std::uint32_t e) {
        if (elements_[e].color != color) {
            elements_[e].color = color;
            noteColorChange(e);
        }
    });
    // Rises even when no colour differed, whereas the style version rises only on a real change.
    ++colorVersion_;
}

void VktLayer::setStyleRange(std::int32_t id1, std::int32_t id2, std::int32_t style)
{
    bool changed = false;
    forEachOfIds(id1, id2, [&](std::uint32_t e) {
        if (elements_[e].style != style) {
            elements_[e].style = style;
            changed = true;
        }
    });
    if (changed)
        ++styleVersion_;
}

// Does both changes in one walk over the range, with the same version rules as the two separate
// methods.
void VktLayer::setColorStyleRange(std::int32_t id1, std::int32_t id2, std::uint32_t color,
                                  std::int32_t style)
{
    bool styleChanged = false;
    forEachOfIds(id1, id2, [&](std::uint32_t e) {
        Element &el = elements_[e];
        if (el.color != color) {
            el.color = color;
            noteColorChange(e);
        }
        if (el.style != style) {
            el.style = style;
            styleChanged = true;
        }
    });
    ++colorVersion_;
    if (styleChanged)
        ++styleVersion_;
}

// Gathers the elements of an id range without changing the layer. When it returns false, memory
// ran out and out holds only part of the matches, so it must not be used.
bool VktLayer::collectRange(std::int32_t id1, std::int32_t id2,
                            std::vector<std::uint32_t> &out) const
{
    try {
        const std::int64_t from = std::max<std::int64_t>(id1, 1);
        const std::int64_t to =
            std::min<std::int64_t>(id2, static_cast<std::int64_t>(index_.size()) - 1);
        for (std::int64_t id = from; id <= to; ++id) {
            for (std::uint32_t e = index_[static_cast<std::size_t>(id)];
                 e != npos && elements_[e].id == id; e = elements_[e].next)
                out.push_back(e);
        }
        // Ids the index does not hold live only in the unindexed list.
        if (reachesUnindexed(id1, id2)) {
            for (const std::uint32_t e : unindexed_) {
                const std::int32_t id = elements_[e].id;
                if (id >= id1 && id <= id2)
                    out.push_back(e);
            }
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Needs no memory, which makes it the way out when the search by index fails. It only marks: the
// elements stay linked until removeRange has worked out where they stood.
std::uint32_t VktLayer::markByScan(std::int32_t id1, std::int32_t id2)
{
    std::uint32_t n = 0;
    for (std::uint32_t e = head_; e != npos; e = elements_[e].next) {
        Element &el = elements_[e];
        if (el.id >= id1 && el.id <= id2) {
            el.data = kDeadKind;
            ++n;
        }
    }
    return n;
}

void VktLayer::noteUnindexed(std::uint32_t e, std::int32_t id)
{
    // Tells later searches that the unindexed list also holds ids that would normally be in the
    // index.
    if (id >= 1 && id < kMaxIndexedId)
        unindexedIndexable_ = true;
    try {
        unindexed_.push_back(e);
    } catch (const std::bad_alloc &) {
        // The removal then walks the whole list, which finds every element.
        unindexedLost_ = true;
    }
}

// Works in stages: find the matches, mark them dead, see whether they formed the end of the list,
// unlink them, then clean up. Nothing may be unlinked before the position check, which needs the
// old links and the old count.
void VktLayer::removeRange(std::int32_t id1, std::int32_t id2)
{
    // The index is searched when the ids it spans are fewer than the elements; a wide
    // range over a short list walks the list instead.
    const std::int64_t spanFrom = std::max<std::int64_t>(id1, 1);
    const std::int64_t spanTo =
        std::min<std::int64_t>(id2, static_cast<std::int64_t>(index_.size()) - 1);
    // With an index of 10000 entries and 50 elements, the range from 1 to the largest id spans
    // 9999 ids, more than 50, so the list is walked.
    const bool wide = spanTo - spanFrom + 1 > count_;
    std::vector<std::uint32_t> removed;
    // The order of the tests matters: the search runs only when neither reason for a scan applies,
    // and its failure leads to the scan as well.
    const bool byScan = unindexedLost_ || wide || !collectRange(id1, id2, removed);
    std::uint32_t taken = 0;
    if (byScan) {
        removed = {};
        taken = markByScan(id1, id2);
    } else {
        // Marked only once all are found: a failed search leaves the layer untouched.
        for (const std::uint32_t e : removed) {
            Element &el = elements_[e];
            // Counts an element once even if the search found it twice. The comparison with the
            // suffix below depends on an exact count.
            if (el.alive()) {
                el.data = kDeadKind;
                ++taken;
            }
        }
    }
    if (taken == 0)
        return;
    // Has to happen while the marks are fresh, before a compaction gives the elements new numbers.
    if (!byScan && reachesUnindexed(id1, id2))
        std::erase_if(unindexed_, [&](std::uint32_t e) { return !elements_[e].alive(); });
    for (std::int64_t id = spanFrom; id <= spanTo && !byScan; ++id)
        index_[static_cast<std::size_t>(id)] = npos;

    // The matches are marked dead but still linked: they took only the end of the list
    // when the last `taken` elements are all dead.
    std::uint32_t suffix = 0;
    // With five elements in id order, removing ids 4 and 5 gives suffix 2 and taken 2, a pure cut
    // at the end. Removing 2 and 3 gives suffix 0, as the last element is alive.
    for (std::uint32_t e = tail_; e != npos && suffix < taken && !elements_[e].alive();
         e = prev_[e])
        ++suffix;
    // Taken before unlinking lowers the count. In the cut above it is 5 - 2 = 3, the number of
    // elements that stay in place.
    const std::int32_t firstRemoved = count_ - static_cast<std::int32_t>(taken);

    if (byScan) {
        // Unlink every dead element in one walk, and forget their ids in the index.
        std::uint32_t previous = npos;
        for (std::uint32_t e = head_; e != npos;) {
            // Read beforehand, because unlinkOne resets the link of the element it removes.
            const std::uint32_t next = elements_[e].next;
            if (!elements_[e].alive()) {
                const std::int32_t id = elements_[e].id;
                if (id >= 0 && static_cast<std::size_t>(id) < index_.size())
                    index_[static_cast<std::size_t>(id)] = npos;
                unlinkOne(e, previous);
            } else {
                previous = e;
            }
            e = next;
        }
        std::erase_if(unindexed_, [&](std::uint32_t e) { return !elements_[e].alive(); });
    } else {
        // An element unlinked already has neither neighbour nor the head: never twice.
        for (const std::uint32_t e : removed)
            if (prev_[e] != npos || head_ == e)
                unlinkOne(e, prev_[e]);
    }

    // Taking only the end of the list leaves everything before it where it was, so drawn
    // copies of the layer can simply be cut; anything else reorders them.
    if (suffix < taken)
        ++structureVersion_;
    else
        keptPrefix_ = std::min(keptPrefix_, firstRemoved);
    if (count_ == 0) {
        // Nothing left: the arrays go, the index and the box stay as they were.
        elements_.clear();
        prev_.clear();
        movePoints_.clear();
        arcPoints_.clear();
        arcs_.clear();
        texts_.clear();
        unindexed_ = {};
        unindexedLost_ = false;
        unindexedIndexable_ = false;
        head_ = tail_ = npos;
        dead_ = 0;
        // Set to exactly 0, since repeated subtraction may leave a small rounding remainder.
        duration_ = 0;
        keptPrefix_ = 0;
    } else if (dead_ > std::max<std::uint32_t>(1024, static_cast<std::uint32_t>(count_))) {
        compact();
    }
}

// Takes an element out of the list but leaves its array slot as a hole, so the numbers of all
// others stay valid. The caller supplies the living predecessor, or npos for the head.
void VktLayer::unlinkOne(std::uint32_t e, std::uint32_t previous)
{
    Element &el = elements_[e];
    const std::uint32_t next = el.next;
    if (previous == npos)
        head_ = next;
    else
        elements_[previous].next = next;
    if (next == npos)
        tail_ = previous;
    else
        prev_[next] = previous;
    duration_ -= el.duration;
    el.next = npos;
    // With both links at npos, removeRange can tell that this element has already been taken out.
    prev_[e] = npos;
    --count_;
    ++dead_;
}

// Copies the living elements in list order into new arrays and swaps them in only when everything
// is complete, so running out of memory changes nothing. Afterwards list order and array order
// agree, and every element number may be different.
void VktLayer::compact()
{
    ChunkedArray<Element> elements;
    ChunkedArray<std::uint32_t> prev;
    ChunkedArray<Vec3> movePoints;
    std::vector<Vec3> arcPoints;
    std::vector<ArcRef> arcs;
    std::vector<TextItem> texts;
    try {
        for (std::uint32_t e = head_; e != npos; e = elements_[e].next) {
            Element el = elements_[e];
            switch (el.kind()) {
            case ElementKind::Move:
            case ElementKind::Marker:
                // The points are read through the old element, whose payload still refers to the
                // old arrays. Consecutive moves that meet share a point here too, even if they
                // were not neighbours when they were added.
                el.data = pack(el.kind(), pushMovePoints(movePoints, moveStart(elements_[e]),
                                                         moveEnd(elements_[e])));
                break;
            case ElementKind::Arc: {
                const ArcRef &ref = arcs_[el.payload()];
                el.data = pack(el.kind(), static_cast<std::uint32_t>(arcs.size()));
                // The arc now starts where the copied points begin, so the entry must be made
                // before the points are appended.
                arcs.push_back({static_cast<std::uint32_t>(arcPoints.size()), ref.count});
                arcPoints.insert(arcPoints.end(), arcPoints_.begin() + ref.first,
                                 arcPoints_.begin() + ref.first + ref.count);
                break;
            }
            case ElementKind::Text:
                el.data = pack(el.kind(), static_cast<std::uint32_t>(texts.size()));
                texts.push_back(texts_[elements_[e].payload()]);
                break;
            case ElementKind::ToolChange:
                break;
            }
            // Points to the slot that the next element will take. For the last one no such slot
            // follows, so it is corrected after the loop.
            el.next = static_cast<std::uint32_t>(elements.size() + 1);
            prev.push_back(elements.empty() ? npos
                                            : static_cast<std::uint32_t>(elements.size() - 1));
            elements.push_back(el);
        }
    } catch (const std::bad_alloc &) {
        return; // the layer stays as it is, holes and all
    }
    if (!elements.empty())
        elements.back().next = npos;
    // The index keeps its size and is filled anew. The first element of an id in list order gets
    // the entry, as the walks over one id expect.
    std::fill(index_.begin(), index_.end(), npos);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::int32_t id = elements[i].id;
        if (id >= 1 && static_cast<std::size_t>(id) < index_.size() &&
            index_[static_cast<std::size_t>(id)] == npos)
            index_[static_cast<std::size_t>(id)] = static_cast<std::uint32_t>(i);
    }
    elements_ = std::move(elements);
    prev_ = std::move(prev);
    movePoints_ = std::move(movePoints);
    arcPoints_ = std::move(arcPoints);
    arcs_ = std::move(arcs);
    texts_ = std::move(texts);
    head_ = elements_.empty() ? npos : 0;
    tail_ = elements_.empty() ? npos : static_cast<std::uint32_t>(elements_.size() - 1);
    dead_ = 0;
    ++structureVersion_;
    // The recorded changes name old element numbers and are worthless now, so every colour counts
    // as changed.
    colorChanges_.clear();
    allColorsChanged_ = true;
    // Must come last, as it needs the new links and the new index.
    findUnindexed();
}

void VktLayer::findUnindexed()
{
    // An element is reached from the index when it is its id's first element or follows
    // a reached element of the same id: the run the searches walk.
    unindexed_.clear();
    unindexedLost_ = false;
    unindexedIndexable_ = false;
    bool previousReached = false;
    std::int32_t previousId = 0;
    for (std::uint32_t e = head_; e != npos; e = elements_[e].next) {
        const std::int32_t id = elements_[e].id;
        // For the ids 5, 5, 9 with only 5 indexed, the first is reached directly, the second
        // through its neighbour, and 9 goes into the list.
        const bool reached = (previousReached && id == previousId) || findById(id) == e;
        if (!reached) {
            noteUnindexed(e, id);
        }
        previousReached = reached;
        previousId = id;
    }
}

// Unlike a removal that empties the layer, this also drops the index and the box. The raised
// structure version makes drawn copies start over.
void VktLayer::clear()
{
    elements_.clear();
    prev_.clear();
    unindexed_ = {};
    unindexedLost_ = false;
    unindexedIndexable_ = false;
    movePoints_.clear();
    arcPoints_ = {};
    arcs_ = {};
    texts_ = {};
    index_ = {};
    head_ = tail_ = npos;
    count_ = 0;
    dead_ = 0;
    duration_ = 0;
    box_ = Box{};
    ++structureVersion_;
    colorChanges_ = {};
    allColorsChanged_ = false;
}

// An arc counts with all points of its polyline, a tool change with nothing and everything else
// with 1: a move, an arc of 5 points and a tool change give 6.
std::int64_t VktLayer::subCount() const
{
    std::int64_t n = 0;
    for (std::uint32_t e = head_; e != npos; e = elements_[e].next) {
        switch (elements_[e].kind()) {
        case ElementKind::Arc:
            n += arcs_[elements_[e].payload()].count;
            break;
        case ElementKind::ToolChange:
            break;
        default:
            n += 1;
        }
    }
    return n;
}

// A figure from fixed sizes per element, independent of what is really allocated. Two moves and an
// index of 10000 entries give 96 + 40000 + 160 = 40256. Removed elements do not count, since the
// walk follows the links.
std::int64_t VktLayer::memorySize() const
{
    std::int64_t bytes = kLayerBytes + 4 * static_cast<std::int64_t>(index_.size());
    for (std::uint32_t e = head_; e != npos; e = elements_[e].next) {
        switch (elements_[e].kind()) {
        case ElementKind::Move:
        case ElementKind::Marker:
            bytes += kMoveBytes;
            break;
        case ElementKind::Arc:
            bytes += kArcBytes + kArcPointBytes * arcs_[elements_[e].payload()].count;
            break;
        case ElementKind::Text:
            bytes += kTextBytes;
            break;
        case ElementKind::ToolChange:
            bytes += kToolChangeBytes;
            break;
        }
    }
    return bytes;
}

// The memory the arrays really hold, including spare capacity and the holes of removed elements,
// so it can differ widely from memorySize.
std::int64_t VktLayer::heldBytes() const
{
    const auto bytes = [](const auto &v) {
        return static_cast<std::int64_t>(v.capacity() * sizeof(v[0]));
    };
    std::int64_t n = static_cast<std::int64_t>(elements_.capacityBytes() + prev_.capacityBytes() +
                                               movePoints_.capacityBytes());
    n += bytes(arcPoints_) + bytes(arcs_) + bytes(texts_) + bytes(index_) + bytes(unindexed_) +
         bytes(colorChanges_);
    return n;
}

std::vector<std::int32_t> VktLayer::idsInOrder() const
{
    std::vector<std::int32_t> ids;
    for (std::uint32_t e = head_; e != npos; e = elements_[e].next)
        ids.push_back(elements_[e].id);
    return ids;
}

// --- VktScene ------------------------------------------------------------------------

Box VktScene::computeSceneBox() const
{
    Box box = layers_[0].bounds();
    box.valid = true;
    for (int i = 1; i <= 2; ++i) {
        const Box &b = layers_[i].bounds();
        // An all-zero box stands for a layer without extent. Merging it would pull the origin into
        // the scene.
        if (b.isAllZero())
            continue;
        box.min.x = std::min(box.min.x, b.min.x);
        box.min.y = std::min(box.min.y, b.min.y);
        box.min.z = std::min(box.min.z, b.min.z);
        box.max.x = std::max(box.max.x, b.max.x);
        box.max.y = std::max(box.max.y, b.max.y);
        box.max.z = std::max(box.max.z, b.max.z);
    }
    return box;
}

double VktScene::totalDuration() const
{
    // Only the layers that share the animation clock count. Each keeps a running sum, so no
    // element is visited here.
    return layers_[0].duration() + layers_[1].duration() + layers_[2].duration();
}

std::int64_t VktScene::moveCount() const
{
    // The first count is widened to 64 bits, so the whole addition runs in 64 bits and cannot
    // overflow.
    return std::int64_t(layers_[0].count()) + layers_[1].count() + layers_[2].count();
}

std::int64_t VktScene::subMoveCount() const
{
    return layers_[0].subCount() + layers_[1].subCount() + layers_[2].subCount();
}

std::int64_t VktScene::memorySize() const
{
    return layers_[0].memorySize() + layers_[1].memorySize() + layers_[2].memorySize();
}

} // namespace vkt
