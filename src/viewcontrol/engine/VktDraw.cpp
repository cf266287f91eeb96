/*
 * Draws the elements of a layer through GL display lists, showing the part of the path that lies
 * in a time window differently from the rest. The cache's sync must run first with the same layer:
 * it turns the linked elements into ordinals with running end times and sorts them into buckets by
 * kind, style and width. Then draw splits the ordinals by the window, plays whole runs of kChunk
 * ordinals from lists compiled on demand, and sends cut runs and cut elements directly. PenCache
 * remembers the colour and style last sent, so code that changes the GL colour past it must make
 * it forget.
 */
#include "VktDraw.h"

#include "VktColor.h"
#include "VktFonts.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>

namespace vkt {

namespace {

constexpr std::uint32_t npos = VktLayer::npos;

// Zero, negative, infinite and NaN widths become 1. GL rejects a width or point size that is not
// positive and keeps the previous one, so a bad value would otherwise take on the width of
// whatever was drawn before.
float safeWidth(float w)
{
    return (w > 0 && std::isfinite(w)) ? w : 1.0f;
}

void vertex(Vec3 p)
{
    glVertex3d(p.x, p.y, p.z);
}

// A vertex of the cached runs: in single precision, as GL keeps them.
void floatVertex(Vec3 p)
{
    glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// The factor is not clamped: 0 gives a, 1 gives b, and values outside that range run past the
// ends, so callers keep it between the two.
Vec3 lerp(Vec3 a, Vec3 b, double f)
{
    return a + (b - a) * f;
}

// Point of a polyline of n points at time t when every chord lasts `chord` seconds.
Vec3 polylineAt(const Vec3 *pts, std::uint32_t n, double chord, double t)
{
    if (n == 0)
        return {};
    if (n == 1 || chord <= 0 || t <= 0)
        return pts[0];
    // With 4 points, a chord of 2 seconds and t = 3, pos is 1.5, which gives the point halfway
    // between pts[1] and pts[2].
    const double pos = t / chord;
    // Besides ending the path at its last point, this keeps j + 1 inside the array for the
    // interpolation below.
    if (pos >= n - 1)
        return pts[n - 1];
    const auto j = static_cast<std::uint32_t>(pos);
    return lerp(pts[j], pts[j + 1], pos - j);
}

// The part of a polyline between times ta and tb as one line strip.
void polylinePiece(const Vec3 *pts, std::uint32_t n, double chord, double ta, double tb)
{
    // The strip runs from the cut point at ta through the inner points to the cut point at tb.
    // With 4 points, a chord of 2, ta = 1 and tb = 5, it has vertices at times 1, 2, 4 and 5. An
    // empty time span draws nothing.
    if (n < 2 || tb <= ta)
        return;
    glBegin(GL_LINE_STRIP);
    vertex(polylineAt(pts, n, chord, ta));
    for (std::uint32_t j = 1; j + 1 < n; ++j) {
        const double tj = j * chord;
        // Strict comparisons leave out an inner point that coincides with a cut point, which would
        // add a segment of no length.
        if (tj > ta && tj < tb)
            vertex(pts[j]);
    }
    vertex(polylineAt(pts, n, chord, tb));
    glEnd();
}

} // namespace

// The factor says for how many pixels GL repeats each bit of the pattern. An empty pattern draws
// nothing, a full one is what PenCache::select recognises as solid, and unknown styles count as
// solid.
void lineStipple(std::int32_t style, int &factor, std::uint16_t &pattern)
{
    switch (style) {
    case vktStyleInvisible:
        factor = 1;
        pattern = 0x0000;
        break;
    case vktStyleSolid:
        factor = 1;
        pattern = 0xFFFF;
        break;
    case vktStyleDash:
        factor = 2;
        pattern = 0x3F3F;
        break;
    case vktStyleDot:
        factor = 2;
        pattern = 0x5555;
        break;
    case vktStyleDashDot:
        factor = 1;
        pattern = 0x18FF;
        break;
    case vktStyleDashDotDot:
        factor = 2;
        pattern = 0x123F;
        break;
    default:
        factor = 1;
        pattern = 0xFFFF;
        break;
    }
}

// Sends the pattern alone. It shows only while GL_LINE_STIPPLE is enabled, and that switch is left
// to the caller.
void ApplyLineStyle(std::int32_t style)
{
    int factor = 1;
    std::uint16_t pattern = 0xFFFF;
    lineStipple(style, factor, pattern);
    glLineStipple(factor, pattern);
}

// Colour and style are compared separately, and a value GL already holds is not sent again. The
// style has no "known" flag as the colour has, so after outside code has changed the stipple state
// a forced call is needed to bring the two back together.
void PenCache::select(std::uint32_t color, std::int32_t style, bool force)
{
    if (force || !colorKnown_ || color != color_) {
        glColor3f(colorRed(color), colorGreen(color), colorBlue(color));
        color_ = color;
        colorKnown_ = true;
        ++colorSends;
    }
    if (force || style != style_) {
        int factor = 1;
        std::uint16_t pattern = 0xFFFF;
        lineStipple(style, factor, pattern);
        // A solid line switches stippling off instead of sending the full pattern. The old pattern
        // stays in GL without effect, because the other branch sends its own pattern before it
        // switches stippling on.
        if (pattern == 0xFFFF) {
            glDisable(GL_LINE_STIPPLE);
        } else {
            glLineStipple(factor, pattern);
            glEnable(GL_LINE_STIPPLE);
        }
        style_ = style;
        ++styleSends;
    }
}

// Times are relative to the start of the element, which lasts d. For d = 4 a window of 1 to 3 is
// Partial and one of 4 to 6 is Outside, since touching at an end is not overlap. Inside is tested
// first so that an element of no duration at time 0 of a window counts as inside and not as
// outside.
WindowCase classify(double t0, double t1, double d)
{
    if (t0 <= 0 && t1 >= d)
        return WindowCase::Inside;
    if (t0 >= d || t1 <= 0)
        return WindowCase::Outside;
    return WindowCase::Partial;
}

// --- building ------------------------------------------------------------------------

namespace {

// With `current` false the list names are dropped without a GL call. Colours and lists are
// parallel arrays, so they are emptied together.
void deleteOwnLists(VktLayerCache::OwnLists &own, bool current)
{
    if (current) {
        for (const unsigned l : own.lists)
            glDeleteLists(l, 1);
        if (own.arrayList != 0)
            glDeleteLists(own.arrayList, 1);
    }
    own.colors.clear();
    own.lists.clear();
    own.arrayList = 0;
    own.valid = false;
}

} // namespace

void VktLayerCache::deleteLists(Bucket &b)
{
    // Lists are only freed with a context current; without one their context is gone.
    const bool current = QOpenGLContext::currentContext() != nullptr;
    for (OwnLists &own : b.own)
        deleteOwnLists(own, current);
    for (unsigned &l : b.outLists) {
        if (l != 0 && current)
            glDeleteLists(l, 1);
        // The name is zeroed even when nothing could be deleted, so that the next compile asks for
        // a fresh one.
        l = 0;
    }
    std::fill(b.outValid.begin(), b.outValid.end(), 0);
}

void VktLayerCache::releaseGL()
{
    for (Bucket &b : buckets_)
        deleteLists(b);
}

// Makes no GL calls, unlike releaseGL, which deletes in whatever context is current. Once the
// lists' own context is gone, the same numbers could belong to lists of another context.
void VktLayerCache::forgetGL()
{
    for (Bucket &b : buckets_) {
        for (OwnLists &own : b.own)
            deleteOwnLists(own, false);
        std::fill(b.outLists.begin(), b.outLists.end(), 0u);
        std::fill(b.outValid.begin(), b.outValid.end(), 0);
    }
}

void VktLayerCache::invalidateChunk(std::uint32_t chunk, bool colorsOnly)
{
    for (Bucket &b : buckets_)
        invalidateBucketChunk(b, chunk, colorsOnly);
}

void VktLayerCache::invalidateBucketChunk(Bucket &b, std::uint32_t chunk, bool colorsOnly)
{
    // Own lists depend on the colours of the elements, so either kind of change makes them stale.
    // Only the flag is cleared here; the old lists are deleted when the run is compiled again. A
    // run beyond the array has not been compiled and needs nothing.
    if (chunk < b.own.size())
        b.own[chunk].valid = false;
    // Lists for elements outside the window hold vertices and no colours, the pen supplying the
    // colour at the call, so a change of colours leaves them valid.
    if (!colorsOnly && chunk < b.outValid.size())
        b.outValid[chunk] = 0;
}

// --- slot order -------------------------------------------------------------------------

std::uint32_t SlotOrder::ordinalOf(std::uint32_t slot) const
{
    // As long as slots arrive as 0, 1, 2 and so on, slot and ordinal are the same number and no
    // arrays are stored.
    if (!written_)
        return slot < count_ ? slot : VktLayer::npos;
    return slot < ordinals_.size() ? ordinals_[slot] : VktLayer::npos;
}

void SlotOrder::push_back(std::uint32_t slot)
{
    if (!written_ && slot == count_) {
        ++count_;
        return;
    }
    // The first slot out of sequence ends the shortcut, and the implied numbers are written out.
    // With 3 slots held and slot 7 arriving, the slots become 0, 1, 2, 7, and the ordinals grow to
    // 8 entries with npos at 3 to 6 and 3 at index 7.
    if (!written_) {
        slots_.resize(count_);
        ordinals_.resize(count_);
        for (std::uint32_t i = 0; i < count_; ++i)
            slots_[i] = ordinals_[i] = i;
        written_ = true;
    }
    // The sum is made in size_t so that it cannot wrap around in 32 bits.
    if (ordinals_.size() <= slot)
        ordinals_.resize(std::size_t(slot) + 1, VktLayer::npos);
    ordinals_[slot] = count_;
    slots_.push_back(slot);
    ++count_;
}

void SlotOrder::shrink(std::uint32_t keep)
{
    if (keep >= count_)
        return;
    // The dropped slots must lose their ordinals before slots_ is cut, because the loop reads them
    // from there. Without arrays, lowering the count is enough for ordinalOf to answer npos.
    if (written_) {
        for (std::uint32_t i = keep; i < count_; ++i)
            ordinals_[slots_[i]] = VktLayer::npos;
        slots_.resize(keep);
    }
    count_ = keep;
}

std::size_t SlotOrder::bytes() const
{
    return (slots_.capacity() + ordinals_.capacity()) * sizeof(std::uint32_t);
}

void VktLayerCache::release()
{
    // Must come before the buckets are dropped, as they hold the only names by which the display
    // lists can be deleted.
    releaseGL();
    order_ = {};
    endTime_ = {};
    textOrdinals_ = {};
    buckets_ = {};
    builtStructure_ = 0;
    builtStyle_ = 0;
    builtTail_ = npos;
    builtCount_ = 0;
}

// Counts the reserved capacity of the order, time and ordinal arrays. The bucket records, their
// list names and the display lists held by GL are left out.
std::size_t VktLayerCache::bytes() const
{
    std::size_t n =
        order_.bytes() + endTime_.capacity() * sizeof(double) + textOrdinals_.capacity() * 4;
    for (const Bucket &b : buckets_)
        n += b.ordinals.capacity() * 4;
    return n;
}

void VktLayerCache::sync(VktLayer &layer)
{
    if (layer.structureVersion() != builtStructure_) {
        rebuild(layer);
    } else {
        // Removals are applied before additions. If 10 elements were cached, 3 were cut from the
        // end and 3 new ones added, the count is 10 again; truncate first lowers builtCount_ to 7,
        // and that is how the test below notices the new ones.
        if (layer.keptPrefix() < static_cast<std::int32_t>(order_.size()))
            truncate(static_cast<std::uint32_t>(std::max(layer.keptPrefix(), 0)));
        if (layer.count() != builtCount_) {
            // Continues behind the last cached element, or from the head of the layer when the
            // cache is empty.
            const std::uint32_t from =
                builtTail_ == npos ? layer.head() : layer.element(builtTail_).next;
            append(layer, from);
        }
    }
    layer.takeKeptPrefix();
    // Follows the structural updates on purpose: append skips the grouping when the style version
    // has moved on, and this single pass then groups old and new elements together.
    if (layer.styleVersion() != builtStyle_)
        rebuildBuckets(layer);
    // The lists take the colours from the layer when they are next compiled.
    if (layer.allColorsChanged()) {
        for (std::uint32_t k = 0; k * kChunk < order_.size(); ++k)
            invalidateChunk(k, true);
    } else {
        for (std::uint32_t e : layer.colorChanges()) {
            const std::uint32_t ordinal = order_.ordinalOf(e);
            // A recoloured element may have been removed since, in which case it has no ordinal
            // and no run to refresh.
            if (ordinal != npos)
                invalidateChunk(ordinal / kChunk, true);
        }
    }
    layer.takeColorChanges();
}

void VktLayerCache::rebuild(VktLayer &layer)
{
    // Also resets builtStyle_ to 0. If the layer's style version differs from that, the append
    // below leaves the buckets empty and the style check in sync fills them.
    release();
    const auto n = static_cast<std::size_t>(layer.count());
    endTime_.reserve(n);
    append(layer, layer.head());
    builtStructure_ = layer.structureVersion();
    // The colour list described the old arrays; the new ones hold the current colours.
    layer.takeColorChanges();
}

void VktLayerCache::truncate(std::uint32_t keep)
{
    // The elements from ordinal `keep` on were removed from the end of the list.
    order_.shrink(keep);
    endTime_.resize(keep);
    // Only the runs that lose entries of a bucket change for it.
    for (Bucket &b : buckets_) {
        // Ordinals ascend within a bucket, so a binary search finds the first entry that goes.
        const auto at = static_cast<std::size_t>(
            std::lower_bound(b.ordinals.begin(), b.ordinals.end(), keep) - b.ordinals.begin());
        if (at < b.ordinals.size()) {
            // If kChunk were 100, keeping 250 elements with a bucket holding ordinals 240, 260 and
            // 410 would invalidate its runs 2 to 4. This has to precede the resize, which discards
            // the last ordinal it reads.
            for (std::uint32_t k = b.ordinals[at] / kChunk; k <= b.ordinals.back() / kChunk; ++k)
                invalidateBucketChunk(b, k, false);
        }
        b.ordinals.resize(at);
    }
    textOrdinals_.erase(std::lower_bound(textOrdinals_.begin(), textOrdinals_.end(), keep),
                        textOrdinals_.end());
    // The new tail is where sync picks up the chain for a following append.
    builtTail_ = order_.empty() ? npos : order_.back();
    builtCount_ = static_cast<std::int32_t>(order_.size());
}

void VktLayerCache::append(const VktLayer &layer, std::uint32_t from)
{
    // The runs an append touches are invalidated per bucket as entries go in (see
    // bucketElement); with stale buckets everything is regrouped anyway.
    const bool bucketsCurrent = builtStyle_ == layer.styleVersion();
    for (std::uint32_t e = from; e != npos; e = layer.element(e).next) {
        const auto ordinal = static_cast<std::uint32_t>(order_.size());
        order_.push_back(e);
        // End times are a running sum: durations 2, 0 and 3 give 2, 2 and 5. The start of an
        // element is the end of the one before, which is why startTime needs no array of its own.
        const double before = endTime_.empty() ? 0.0 : endTime_.back();
        endTime_.push_back(before + layer.element(e).duration);
        if (bucketsCurrent)
            bucketElement(layer, ordinal, e);
        builtTail_ = e;
    }
    builtCount_ = layer.count();
}

// Finds the bucket with exactly these properties or opens a new one. Widths are compared as stored
// and pass through safeWidth only at drawing, so 0 and 1 get separate buckets although both draw
// at 1.
VktLayerCache::Bucket &VktLayerCache::bucketFor(bool points, std::int32_t style, float width)
{
    for (Bucket &b : buckets_)
        if (b.points == points && b.style == style && b.width == width)
            return b;
    buckets_.push_back({});
    Bucket &b = buckets_.back();
    b.points = points;
    b.style = style;
    b.width = width;
    return b;
}

// Must be called with ascending ordinals, since the range searches in the buckets and in
// textOrdinals_ are binary searches. Elements without something to draw still keep their place in
// order_ and endTime_.
void VktLayerCache::bucketElement(const VktLayer &layer, std::uint32_t ordinal, std::uint32_t e)
{
    const VktLayer::Element &el = layer.element(e);
    switch (el.kind()) {
    case ElementKind::Move: {
        Bucket &b = bucketFor(false, el.style, el.width);
        b.ordinals.push_back(ordinal);
        invalidateBucketChunk(b, ordinal / kChunk, false);
        break;
    }
    case ElementKind::Marker: {
        Bucket &b = bucketFor(true, el.style, el.width);
        b.ordinals.push_back(ordinal);
        invalidateBucketChunk(b, ordinal / kChunk, false);
        break;
    }
    case ElementKind::Arc: {
        const std::uint32_t n = layer.arc(el).count;
        if (n < 2)
            break;
        Bucket &b = bucketFor(false, el.style, el.width);
        // An arc enters its ordinal once per chord: 5 points give 4 equal entries. drawEntries
        // counts these repeats to know which chord an entry stands for.
        b.ordinals.insert(b.ordinals.end(), n - 1, ordinal);
        invalidateBucketChunk(b, ordinal / kChunk, false);
        break;
    }
    case ElementKind::Text:
        textOrdinals_.push_back(ordinal);
        break;
    case ElementKind::ToolChange:
        break;
    }
}

void VktLayerCache::rebuildBuckets(const VktLayer &layer)
{
    // The lists go first, because clearing the buckets would lose their names.
    releaseGL();
    buckets_.clear();
    textOrdinals_.clear();
    for (std::uint32_t i = 0; i < order_.size(); ++i)
        bucketElement(layer, i, order_[i]);
    builtStyle_ = layer.styleVersion();
}

// --- time window ---------------------------------------------------------------------

double VktLayerCache::startTime(std::uint32_t ordinal) const
{
    return ordinal == 0 ? 0.0 : endTime_[ordinal - 1];
}

// With end times 2, 5, 9 and 12 and a window of 3 to 10, a is 2 and b is 3: element 2 is inside,
// elements 1 and 3 are cut, and the part range becomes 1 to 4 with its end excluded.
WindowSplit VktLayerCache::split(double t0, double t1) const
{
    const auto n = static_cast<std::uint32_t>(order_.size());
    WindowSplit s;
    // Inside: start >= t0 and end <= t1. Start and end times only grow along the list,
    // so the inside elements are one run.
    std::uint32_t a = 0;
    // The first element ending at or after t0 started before t0, or is the one that ends exactly
    // there, so the inside run begins behind it. A window from 0 or earlier has no such element
    // and begins at the first.
    if (t0 > 0) {
        const auto j = static_cast<std::uint32_t>(
            std::lower_bound(endTime_.begin(), endTime_.end(), t0) - endTime_.begin());
        a = std::min(j + 1, n);
    }
    const auto b = static_cast<std::uint32_t>(
        std::upper_bound(endTime_.begin(), endTime_.end(), t1) - endTime_.begin());
    s.insideFirst = a;
    // A window within one element puts a behind b. With a single element ending at 5 and a window
    // of 1 to 2, a is 1 and b is 0; the maximum turns this into an empty run instead of a reversed
    // one.
    s.insideEnd = std::max(a, b);
    s.partFirst = s.insideFirst;
    s.partEnd = s.insideEnd;
    // Just the neighbours of the inside run can be cut by the window. The signed type lets a = 0
    // give -1, which is skipped, where an unsigned one would wrap around.
    for (const std::int64_t c : {std::int64_t(a) - 1, std::int64_t(b)}) {
        if (c < 0 || c >= n)
            continue;
        const auto ci = static_cast<std::uint32_t>(c);
        const double start = startTime(ci);
        if (classify(t0 - start, t1 - start, endTime_[ci] - start) == WindowCase::Partial) {
            s.partFirst = std::min(s.partFirst, ci);
            s.partEnd = std::max(s.partEnd, ci + 1);
        }
    }
    return s;
}

// --- drawing -------------------------------------------------------------------------

void VktLayerCache::drawEntries(const VktLayer &layer, const Bucket &b, std::size_t lo,
                                std::size_t hi, bool own,
                                const std::vector<std::uint32_t> *colors) const
{
    if (hi <= lo)
        return;
    // The vertices come from the layer: an entry is one segment (or point) of the element
    // of its ordinal, and the entries of an arc are its chords in order.
    std::size_t chord = 0;
    // Counts back to the first entry of the same element, so that a range starting in the middle
    // of an arc would still pick the right chord.
    for (std::size_t k = lo; k > 0 && b.ordinals[k - 1] == b.ordinals[lo]; --k)
        ++chord;
    glBegin(b.points ? GL_POINTS : GL_LINES);
    for (std::size_t i = lo; i < hi; ++i) {
        const std::uint32_t ordinal = b.ordinals[i];
        if (i > lo)
            chord = b.ordinals[i - 1] == ordinal ? chord + 1 : 0;
        const VktLayer::Element &el = layer.element(order_[ordinal]);
        // The colour goes out with the vertices here, behind the back of the PenCache. Without
        // `own` the entries take whatever colour the pen has set.
        if (own) {
            const std::uint32_t c = colors ? (*colors)[ordinal] : el.color;
            glColor4ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
                       static_cast<GLubyte>((c >> 16) & 0xFF), 255);
        }
        if (el.kind() == ElementKind::Arc) {
            const Vec3 *pts = layer.arcPoints(el);
            floatVertex(pts[chord]);
            floatVertex(pts[chord + 1]);
        } else {
            floatVertex(layer.moveStart(el));
            if (!b.points)
                floatVertex(layer.moveEnd(el));
        }
    }
    glEnd();
}

// Gives the bucket's entries for one run as a half-open range, empty when it has none there. The
// chords of an arc share one ordinal, so a run boundary cannot split it.
std::pair<std::size_t, std::size_t> VktLayerCache::chunkEntries(const Bucket &b,
                                                                std::uint32_t chunk)
{
    const std::uint32_t from = chunk * kChunk;
    const auto lo = std::lower_bound(b.ordinals.begin(), b.ordinals.end(), from);
    const auto hi = std::lower_bound(lo, b.ordinals.end(), from + kChunk);
    return {static_cast<std::size_t>(lo - b.ordinals.begin()),
            static_cast<std::size_t>(hi - b.ordinals.begin())};
}

void VktLayerCache::callOutChunk(const VktLayer &layer, Bucket &b, std::uint32_t chunk)
{
    if (b.outLists.size() <= chunk) {
        b.outLists.resize(chunk + 1, 0);
        b.outValid.resize(chunk + 1, 0);
    }
    if (!b.outValid[chunk]) {
        const auto [lo, hi] = chunkEntries(b, chunk);
        // No list is made for a run without entries. One that exists is compiled again even when
        // the run has become empty, since its old contents would otherwise still be drawn.
        if (b.outLists[chunk] == 0 && hi > lo)
            b.outLists[chunk] = glGenLists(1);
        if (b.outLists[chunk] != 0) {
            glNewList(b.outLists[chunk], GL_COMPILE);
            drawEntries(layer, b, lo, hi, false, nullptr);
            glEndList();
        }
        b.outValid[chunk] = 1;
    }
    if (b.outLists[chunk] != 0)
        glCallList(b.outLists[chunk]);
}

void VktLayerCache::compileOwnChunk(const VktLayer &layer, Bucket &b, std::uint32_t chunk)
{
    OwnLists &own = b.own[chunk];
    // Needs the context current, as the old lists are really deleted here.
    deleteOwnLists(own, true);
    const auto [lo, hi] = chunkEntries(b, chunk);
    // Set before the early return, so that an empty run is not examined again on each call.
    own.valid = true;
    if (hi <= lo)
        return;
    // Every segment of an element has the element's colour.
    std::vector<std::size_t> starts;
    bool tooMany = false;
    // Neighbouring entries of equal colour form a stretch with a list of its own, and the colour
    // stays outside the list. Four moves coloured red, red, blue, red give three stretches
    // starting at 0, 2 and 3. The top byte of a colour is ignored.
    for (std::size_t i = lo; i < hi; ++i) {
        const std::uint32_t color = layer.element(order_[b.ordinals[i]]).color & 0x00FFFFFFu;
        if (!own.colors.empty() && own.colors.back() == color)
            continue;
        if (own.colors.size() == kMaxStretches) {
            tooMany = true;
            break;
        }
        own.colors.push_back(color);
        starts.push_back(i);
    }
    // Too many changes of colour would mean too many small lists, so the run becomes one list that
    // carries its colours inside.
    if (tooMany) {
        own.colors.clear();
        own.arrayList = glGenLists(1);
        glNewList(own.arrayList, GL_COMPILE);
        drawEntries(layer, b, lo, hi, true, nullptr);
        glEndList();
        return;
    }
    // The end of the run closes the last stretch, so that neighbouring starts bound each list.
    starts.push_back(hi);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const unsigned list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        drawEntries(layer, b, starts[k], starts[k + 1], false, nullptr);
        glEndList();
        own.lists.push_back(list);
    }
}

void VktLayerCache::callOwnChunk(const VktLayer &layer, Bucket &b, std::uint32_t chunk,
                                 PenCache &pens)
{
    if (b.own.size() <= chunk)
        b.own.resize(chunk + 1);
    if (!b.own[chunk].valid)
        compileOwnChunk(layer, b, chunk);
    const OwnLists &own = b.own[chunk];
    if (own.arrayList != 0) {
        glCallList(own.arrayList);
        // Playing this list leaves GL with the colour of its last entry, which the pen has not
        // seen.
        pens.forgetColor();
        return;
    }
    for (std::size_t k = 0; k < own.lists.size(); ++k) {
        pens.select(own.colors[k], pens.style(), false);
        glCallList(own.lists[k]);
    }
}

void VktLayerCache::drawRange(const VktLayer &layer, std::uint32_t from, std::uint32_t to, bool own,
                              const DrawPass &pass, const std::vector<std::uint32_t> *colors)
{
    if (from >= to)
        return;
    const auto n = static_cast<std::uint32_t>(order_.size());
    for (Bucket &b : buckets_) {
        if (own && b.style == vktStyleInvisible)
            continue;
        const auto lo = static_cast<std::size_t>(
            std::lower_bound(b.ordinals.begin(), b.ordinals.end(), from) - b.ordinals.begin());
        const auto hi = static_cast<std::size_t>(
            std::lower_bound(b.ordinals.begin(), b.ordinals.end(), to) - b.ordinals.begin());
        if (hi <= lo)
            continue;
        // Own elements take the style of their bucket and keep the pen's present colour for now;
        // the colours follow with the stretches or the vertices.
        if (own)
            pass.pens->select(pass.pens->color(), b.style, false);
        else
            pass.pens->select(pass.outColor, pass.outStyle, false);
        if (b.points)
            glPointSize(safeWidth(b.width));
        else
            glLineWidth(safeWidth(b.width));
        if (colors) {
            // Random colours are drawn once each: no list is worth making.
            drawEntries(layer, b, lo, hi, own, colors);
        } else {
            // Whole runs come from their display list, the cut runs at the two ends of
            // the range straight from the layer.
            for (std::uint32_t k = from / kChunk; k * kChunk < to; ++k) {
                const std::uint32_t cs = k * kChunk;
                // Limiting the end to n lets a short last run count as whole. If kChunk were 100,
                // a range of 50 to 250 out of 250 elements would draw 50 to 99 directly and take
                // runs 1 and 2 from lists.
                const std::uint32_t ce = std::min(cs + kChunk, n);
                if (cs >= from && ce <= to) {
                    if (own)
                        callOwnChunk(layer, b, k, *pass.pens);
                    else
                        callOutChunk(layer, b, k);
                    continue;
                }
                const std::uint32_t a = std::max(from, cs);
                const std::uint32_t z = std::min(to, ce);
                const auto l = static_cast<std::size_t>(
                    std::lower_bound(b.ordinals.begin(), b.ordinals.end(), a) - b.ordinals.begin());
                const auto h = static_cast<std::size_t>(
                    std::lower_bound(b.ordinals.begin(), b.ordinals.end(), z) - b.ordinals.begin());
                drawEntries(layer, b, l, h, own, nullptr);
            }
        }
        // Cut runs and random colours send vertex colours directly, so the next select must send
        // its colour again.
        if (own)
            pass.pens->forgetColor();
    }
}

// Draws one element in up to three pieces: before, within and after the window, the middle one in
// its own style and the others in the outside style. Window times are first made relative to the
// start of the element.
void VktLayerCache::drawPartial(const VktLayer &layer, std::uint32_t ordinal, const DrawPass &pass,
                                std::uint32_t overrideColor, bool useOverride) const
{
    const std::uint32_t e = order_[ordinal];
    const VktLayer::Element &el = layer.element(e);
    const double start = startTime(ordinal);
    const double t0 = pass.t0 - start;
    const double t1 = pass.t1 - start;
    const double d = endTime_[ordinal] - start;
    const std::uint32_t ownColor = useOverride ? overrideColor : el.color;
    const bool outVisible = pass.outStyle != vktStyleInvisible;
    const bool ownVisible = el.style != vktStyleInvisible;
    const WindowCase c = classify(t0, t1, d);

    switch (el.kind()) {
    case ElementKind::Move:
    case ElementKind::Marker: {
        const Vec3 a = layer.moveStart(el);
        const Vec3 b = layer.moveEnd(el);
        const bool marker = el.kind() == ElementKind::Marker;
        const auto piece = [&](Vec3 p, Vec3 q, std::uint32_t color, std::int32_t style) {
            pass.pens->select(color, style, false);
            if (marker) {
                glPointSize(safeWidth(el.width));
                glBegin(GL_POINTS);
                vertex(p);
            } else {
                glLineWidth(safeWidth(el.width));
                glBegin(GL_LINES);
                vertex(p);
                vertex(q);
            }
            glEnd();
        };
        if (c == WindowCase::Inside) {
            if (ownVisible) {
                piece(a, b, ownColor, el.style);
                if (pass.toolPosition)
                    *pass.toolPosition = b;
            }
        } else if (c == WindowCase::Outside) {
            if (outVisible)
                piece(a, b, pass.outColor, pass.outStyle);
        } else {
            // For an element lasting 4 that starts at 10, a window of 11 to 13 cuts at 1/4 and 3/4
            // of the way. Dividing by d is possible because an element of no duration is
            // classified as Inside or Outside, not as Partial.
            const Vec3 p0 = t0 > 0 ? lerp(a, b, t0 / d) : a;
            const Vec3 p1 = t1 < d ? lerp(a, b, t1 / d) : b;
            if (t0 > 0 && outVisible)
                piece(a, p0, pass.outColor, pass.outStyle);
            if (ownVisible)
                piece(p0, p1, ownColor, el.style);
            if (t1 < d) {
                if (outVisible)
                    piece(p1, b, pass.outColor, pass.outStyle);
                // Reported only when the window ends within this element; otherwise the path goes
                // on and setToolPosition looks for the end.
                if (pass.toolPosition)
                    *pass.toolPosition = p1;
            }
        }
        break;
    }
    case ElementKind::Arc: {
        const Vec3 *pts = layer.arcPoints(el);
        const std::uint32_t n = layer.arc(el).count;
        // The duration is shared equally among the chords whatever their length: 5 points over 8
        // seconds give 2 seconds each.
        const double chord = n > 1 ? d / (n - 1) : 0.0;
        glLineWidth(safeWidth(el.width));
        if (c == WindowCase::Inside) {
            if (ownVisible) {
                pass.pens->select(ownColor, el.style, false);
                polylinePiece(pts, n, chord, 0, d);
                if (pass.toolPosition && n > 0)
                    *pass.toolPosition = pts[n - 1];
            }
        } else if (c == WindowCase::Outside) {
            if (outVisible) {
                pass.pens->select(pass.outColor, pass.outStyle, false);
                polylinePiece(pts, n, chord, 0, d);
            }
        } else {
            // Limits the window to the element, as it may begin before it or end after it.
            const double ta = std::max(t0, 0.0);
            const double tb = std::min(t1, d);
            if (t0 > 0 && outVisible) {
                pass.pens->select(pass.outColor, pass.outStyle, false);
                polylinePiece(pts, n, chord, 0, ta);
            }
            if (ownVisible) {
                pass.pens->select(ownColor, el.style, false);
                polylinePiece(pts, n, chord, ta, tb);
            }
            if (t1 < d) {
                if (outVisible) {
                    pass.pens->select(pass.outColor, pass.outStyle, false);
                    polylinePiece(pts, n, chord, tb, d);
                }
                if (pass.toolPosition)
                    *pass.toolPosition = polylineAt(pts, n, chord, tb);
            }
        }
        break;
    }
    case ElementKind::Text:
    case ElementKind::ToolChange:
        break;
    }
}

void VktLayerCache::drawTexts(const VktLayer &layer, const DrawPass &pass,
                              const std::vector<std::uint32_t> *randomColors) const
{
    if (!pass.font || !pass.font->hasLists())
        return;
    for (const std::uint32_t ordinal : textOrdinals_) {
        const std::uint32_t e = order_[ordinal];
        const VktLayer::Element &el = layer.element(e);
        const double start = startTime(ordinal);
        // A text is not cut: its start time alone decides whether it is drawn in its own or in the
        // outside style. The small tolerance keeps a text at the very end of the window inside
        // despite rounding in the summed times.
        const bool outside = pass.t0 - start > 0 || pass.t1 - start < -0.00001;
        if (outside) {
            if (pass.outStyle == vktStyleInvisible)
                continue;
            pass.pens->select(pass.outColor, pass.outStyle, false);
        } else {
            if (el.style == vktStyleInvisible)
                continue;
            pass.pens->select(randomColors ? (*randomColors)[ordinal] : el.color, el.style, false);
        }
        const VktLayer::TextItem &item = layer.text(el);
        // The matrix is saved and restored around each label, otherwise the anchors would add up
        // from one text to the next.
        glPushMatrix();
        glTranslated(item.anchor.x, item.anchor.y, item.anchor.z);
        pass.font->draw(item.label);
        glPopMatrix();
    }
}

void VktLayerCache::setToolPosition(const VktLayer &layer, const WindowSplit &s,
                                    const DrawPass &pass) const
{
    // The receiver ends where the last drawn inside part ends: a split at the window end
    // wins, else the last wholly inside element that has a visible own style.
    if (!pass.toolPosition)
        return;
    if (s.partEnd > s.insideEnd) {
        const std::uint32_t ordinal = s.partEnd - 1;
        const double start = startTime(ordinal);
        const double d = endTime_[ordinal] - start;
        if (pass.t1 - start < d)
            return; // drawPartial has set it
    }
    // Walks back over invisible elements, texts and tool changes to the last one with an end
    // point. When the window lies within a single element this range is empty, and the position
    // set by drawPartial stands.
    for (std::uint32_t i = s.insideEnd; i > s.insideFirst; --i) {
        const VktLayer::Element &el = layer.element(order_[i - 1]);
        if (el.style == vktStyleInvisible)
            continue;
        switch (el.kind()) {
        case ElementKind::Move:
        case ElementKind::Marker:
            *pass.toolPosition = layer.moveEnd(el);
            return;
        case ElementKind::Arc: {
            const std::uint32_t n = layer.arc(el).count;
            if (n > 0) {
                *pass.toolPosition = layer.arcPoints(el)[n - 1];
                return;
            }
            break;
        }
        default:
            break;
        }
    }
}

double VktLayerCache::draw(const VktLayer &layer, const DrawPass &pass)
{
    // Forced, because other drawing may have changed the GL state since the pen last recorded it.
    pass.pens->select(pass.outColor, pass.outStyle, true);
    if (order_.empty()) {
        pass.pens->select(0, vktStyleSolid, true);
        glDisable(GL_LINE_STIPPLE);
        return layer.duration();
    }

    std::vector<std::uint32_t> randomByOrdinal;
    if (pass.random) {
        // The generator restarts on each draw, so one seed gives the same colours every time.
        // Colours are made for the whole list, whatever the window, so an element does not change
        // colour when the window moves.
        std::minstd_rand generator(pass.randomSeed == 0 ? 1u : pass.randomSeed);
        randomByOrdinal.resize(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) {
            // Three separate statements fix the order of the generator calls, which a single
            // expression would leave to the compiler.
            const std::uint32_t r1 = generator() % 256u;
            const std::uint32_t r2 = generator() % 256u;
            const std::uint32_t r3 = generator() % 256u;
            randomByOrdinal[i] = (r1 << 16) + (r2 << 8) + r3;
        }
    }

    const WindowSplit s = split(pass.t0, pass.t1);
    if (pass.outStyle != vktStyleInvisible) {
        drawRange(layer, 0, s.partFirst, false, pass, nullptr);
        drawRange(layer, s.partEnd, static_cast<std::uint32_t>(order_.size()), false, pass,
                  nullptr);
    }
    drawRange(layer, s.insideFirst, s.insideEnd, true, pass,
              pass.random ? &randomByOrdinal : nullptr);

    // The part range encloses the inside run, which is already drawn. With a part range of 1 to 4
    // and an inside run of 2 to 3, elements 1 and 3 are drawn here.
    for (std::uint32_t i = s.partFirst; i < s.partEnd; ++i) {
        if (i >= s.insideFirst && i < s.insideEnd)
            continue;
        drawPartial(layer, i, pass, pass.random ? randomByOrdinal[i] : 0, pass.random);
    }
    drawTexts(layer, pass, pass.random ? &randomByOrdinal : nullptr);
    setToolPosition(layer, s, pass);

    // Leaves GL with a known colour and solid lines for whatever is drawn next.
    pass.pens->select(0, vktStyleSolid, true);
    glDisable(GL_LINE_STIPPLE);
    return layer.duration();
}

} // namespace vkt
