#pragma once

#include "VktChunked.h"
#include "VktTypes.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace vkt {

enum class ElementKind : std::uint8_t { Move = 0, Marker = 1, Arc = 2, Text = 3, ToolChange = 4 };

/// One piece of bitmap text: alignment flags (AlignConstants), glyph set (0 label font,
/// 1 the control's Font, others draw nothing) and the bytes of the text. It is measured
/// with the glyph font at draw time, so a label made before the font exists still
/// draws once there is one.
struct TextLabel
{
    std::int32_t flags = vktAlignBottom;
    std::int32_t set = 0;
    std::string text;
};

/// Largest arc subdivision depth and the smallest resolution honoured: a resolution of 0
/// or below (or NaN) would subdivide until rounding stops it.
inline constexpr double kMinResolution = 0.1;
/// Largest sweep of one arc in degrees (100 turns): bounds the points of a helix.
inline constexpr double kMaxSweep = 36000.0;
/// Ids at or above this are kept unindexed: an index entry per possible id would make a
/// huge id cost gigabytes. Such elements draw and animate but are not found by id.
inline constexpr std::int32_t kMaxIndexedId = 20'000'000;

/// Arc or helix into a polyline, in scene axes. `plane` is a PlaneConstants value (any
/// other counts as XY), angles in degrees, `height` the rise along the plane normal over
/// the whole sweep. Appends the points to `out` and returns the signed sweep in degrees.
/// Every chord spans at most `resolution` degrees of arc.
double tessellateArc(Vec3 centre, std::int32_t plane, double radius, double angle1, double angle2,
                     bool cw, double height, double resolution, std::vector<Vec3> &out);

/// The elements of one layer in drawing and time order, plain arrays inside.
///
/// Invariants:
/// - The list order is the order of adding, except that an element whose id already has
///   an element goes right after the first element of that id (newest first after it).
/// - The id index points at the first element of each id; ids below 1 and ids at or
///   above kMaxIndexedId are never indexed.
/// - Every live element is reached either from the index (its id's first element and the
///   run after it) or from the unindexed list, never both, so a removal visits only the
///   elements it takes (plus the unindexed list when the range reaches unindexed ids).
///   Should that list ever fail to grow, removal walks the whole list instead.
/// - `prev` links mirror `next`: the list can be cut anywhere in constant time.
/// - The box grows with every add and is only reset by `clear`: removal keeps it.
/// - Durations are seconds; `duration()` is their sum over the elements present.
class VktLayer
{
public:
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;

    struct Element
    {
        std::int32_t id = 0;
        std::uint32_t color = 0; ///< 0x00BBGGRR
        std::int32_t style = vktStyleSolid;
        float width = 1.0f;
        double duration = 0;
        std::uint32_t next = npos; ///< next element in list order (npos after the last)
        std::uint32_t data = 0;    ///< kind in the top 3 bits, payload below

        ElementKind kind() const { return static_cast<ElementKind>(data >> 29); }
        std::uint32_t payload() const { return data & 0x1FFFFFFFu; }
        bool alive() const { return (data >> 29) != 7; }
    };

    struct ArcRef
    {
        std::uint32_t first = 0; ///< index of the first point in the point pool
        std::uint32_t count = 0;
    };

    struct TextItem
    {
        Vec3 anchor;
        TextLabel label;
    };

    // --- building (speeds per second; 0 or below gives a duration of 0) --------------
    void addMove(std::int32_t id, std::uint32_t color, std::int32_t style, float width, Vec3 a,
                 Vec3 b, double speed);
    void addMarker(std::int32_t id, std::uint32_t color, float width, Vec3 p, double speed);
    void addArc(std::int32_t id, std::uint32_t color, std::int32_t style, float width, Vec3 centre,
                std::int32_t plane, double radius, double angle1, double angle2, bool cw,
                double height, double resolution, double speed);
    void addText(std::int32_t id, std::uint32_t color, std::int32_t style, Vec3 anchor,
                 TextLabel label);
    void addToolChange(std::int16_t tool);

    void removeRange(std::int32_t id1, std::int32_t id2);
    void setColorRange(std::int32_t id1, std::int32_t id2, std::uint32_t color);
    void setStyleRange(std::int32_t id1, std::int32_t id2, std::int32_t style);
    void setColorStyleRange(std::int32_t id1, std::int32_t id2, std::uint32_t color,
                            std::int32_t style);
    void clear();

    // --- reading -----------------------------------------------------------------------
    /// Index of the first element of `id`, or npos.
    std::uint32_t findById(std::int32_t id) const;
    const Box &bounds() const { return box_; }
    std::int32_t count() const { return count_; }
    std::int64_t subCount() const;
    std::int64_t memorySize() const;
    /// Bytes the layer's arrays hold, spare capacity included (memorySize counts fixed
    /// sizes per element instead).
    std::int64_t heldBytes() const;
    double duration() const { return duration_; }
    std::uint32_t indexCapacity() const { return static_cast<std::uint32_t>(index_.size()); }

    std::uint32_t head() const { return head_; }
    std::uint32_t tail() const { return tail_; }
    const Element &element(std::uint32_t i) const { return elements_[i]; }
    std::uint32_t elementSlots() const { return static_cast<std::uint32_t>(elements_.size()); }
    /// Start and end point of a move or marker.
    Vec3 moveStart(const Element &e) const { return movePoints_[e.payload()]; }
    Vec3 moveEnd(const Element &e) const { return movePoints_[e.payload() + 1]; }
    const ArcRef &arc(const Element &e) const { return arcs_[e.payload()]; }
    const Vec3 *arcPoints(const Element &e) const
    {
        return arcPoints_.data() + arcs_[e.payload()].first;
    }
    const TextItem &text(const Element &e) const { return texts_[e.payload()]; }
    std::int16_t tool(const Element &e) const { return static_cast<std::int16_t>(e.payload()); }

    /// Ids of the elements in list order (for tests and diagnostics).
    std::vector<std::int32_t> idsInOrder() const;

    // --- change tracking for cached draw data -----------------------------------------
    /// Changes on anything but appends at the end (insertions into the list, removal,
    /// clearing, compaction). Cached arrays built at another value are stale.
    std::uint64_t structureVersion() const { return structureVersion_; }
    /// Changes whenever a style changes.
    std::uint64_t styleVersion() const { return styleVersion_; }
    /// Changes whenever a colour changes.
    std::uint64_t colorVersion() const { return colorVersion_; }
    /// Elements whose colour changed since `takeColorChanges` was last called; when the
    /// list would grow past a quarter of the layer it is dropped and `allColorsChanged`
    /// says so instead.
    const std::vector<std::uint32_t> &colorChanges() const { return colorChanges_; }
    bool allColorsChanged() const { return allColorsChanged_; }
    void takeColorChanges();
    /// Removals that took only elements at the end of the list keep the structure: this is
    /// how many leading elements every such removal since `takeKeptPrefix` left untouched
    /// (INT32_MAX for none).
    std::int32_t keptPrefix() const { return keptPrefix_; }
    void takeKeptPrefix() { keptPrefix_ = INT32_MAX; }

private:
    bool reserveOne();
    void pushElement(const Element &e);
    void link(std::uint32_t e, std::int32_t id);
    bool indexElement(std::uint32_t e, std::int32_t id);
    bool collectRange(std::int32_t id1, std::int32_t id2, std::vector<std::uint32_t> &out) const;
    std::uint32_t markByScan(std::int32_t id1, std::int32_t id2);
    void unlinkOne(std::uint32_t e, std::uint32_t previous);
    void findUnindexed();
    /// Records an element the id index does not reach (id is its id).
    void noteUnindexed(std::uint32_t e, std::int32_t id);
    bool reachesUnindexed(std::int32_t id1, std::int32_t id2) const
    {
        return id1 < 1 || id2 >= kMaxIndexedId || unindexedIndexable_;
    }
    void noteColorChange(std::uint32_t e);
    template <class F> void forEachOfIds(std::int32_t id1, std::int32_t id2, F f);
    void compact();

    ChunkedArray<Element> elements_;
    ChunkedArray<std::uint32_t> prev_; ///< previous element in list order per slot
    ChunkedArray<Vec3> movePoints_;    ///< start and end per move or marker, shared on a path
    std::vector<Vec3> arcPoints_;      ///< the arcs' polylines, each one run
    std::vector<ArcRef> arcs_;
    std::vector<TextItem> texts_;
    std::vector<std::uint32_t> index_;     ///< id -> first element, npos for none
    std::vector<std::uint32_t> unindexed_; ///< live elements the index does not reach
    bool unindexedLost_ = false;           ///< an element is missing from unindexed_
    bool unindexedIndexable_ = false;      ///< unindexed_ may hold ids the index could hold
    std::uint32_t head_ = npos;
    std::uint32_t tail_ = npos;
    std::int32_t count_ = 0;
    std::uint32_t dead_ = 0; ///< removed slots not yet compacted
    double duration_ = 0;
    Box box_;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t styleVersion_ = 1;
    std::uint64_t colorVersion_ = 1;
    std::vector<std::uint32_t> colorChanges_;
    bool allColorsChanged_ = false;
    std::int32_t keptPrefix_ = INT32_MAX;
};

/// The control's four layers. `generation` changes whenever elements are removed or
/// cleared, so a loop that let the message loop run can tell whether the elements it
/// was walking still exist.
class VktScene
{
public:
    /// The layer of a layer number (-1..2); callers check the number first.
    VktLayer &layer(std::int32_t number) { return layers_[layerSlot(number)]; }
    const VktLayer &layer(std::int32_t number) const { return layers_[layerSlot(number)]; }

    /// Box of static layer 0 (all zero when empty), widened by layers 1 and 2 where their
    /// boxes are not all zero. The dynamic layer never counts.
    Box computeSceneBox() const;
    /// Sum of the static layers' durations.
    double totalDuration() const;
    std::int64_t moveCount() const;
    std::int64_t subMoveCount() const;
    std::int64_t memorySize() const;

    std::uint64_t generation() const { return generation_; }
    void bumpGeneration() { ++generation_; }

private:
    VktLayer layers_[kLayerCount];
    std::uint64_t generation_ = 1;
};

} // namespace vkt
