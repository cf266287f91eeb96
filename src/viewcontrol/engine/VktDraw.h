#pragma once

#include "VktScene.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vkt {

class VktGlyphFont;

/// GL line stipple of a StyleConstants value (other values draw solid).
void ApplyLineStyle(std::int32_t style);
/// Stipple factor and pattern of a style, as ApplyLineStyle sets them.
void lineStipple(std::int32_t style, int &factor, std::uint16_t &pattern);

/// The pen of the drawing code: sends colour and stipple to GL only when they change
/// (or when forced). Starts as colour 0, style 1. After vertices with colours of their own the
/// GL colour is unknown, so `forgetColor` makes the next selection send it.
/// Stippling is switched on only for styles whose pattern has gaps: a solid pattern draws
/// the same pixels without it, and Mesa's software path cuts every stippled line apart
/// in a slow stage of its own.
class PenCache
{
public:
    void select(std::uint32_t color, std::int32_t style, bool force);
    void forgetColor() { colorKnown_ = false; }
    std::uint32_t color() const { return color_; }
    std::int32_t style() const { return style_; }
    /// How many colour and stipple changes went to GL (for tests).
    int colorSends = 0;
    int styleSends = 0;

private:
    std::uint32_t color_ = 0;
    std::int32_t style_ = vktStyleSolid;
    bool colorKnown_ = true;
};

/// What one layer pass draws with: the time window (seconds from the layer start), the
/// pen of the part outside it, random colours, where the tool position goes.
struct DrawPass
{
    double t0 = 0;
    double t1 = 0;
    std::uint32_t outColor = 0xC0C0C0; ///< translated
    std::int32_t outStyle = vktStyleInvisible;
    bool random = false;
    std::uint32_t randomSeed = 0;
    Vec3 *toolPosition = nullptr; ///< receives the end of the drawn part; may be null
    const VktGlyphFont *font = nullptr;
    PenCache *pens = nullptr;
};

/// Split of a layer by a time window: elements [insideFirst, insideEnd) (list ordinals)
/// lie wholly inside, [partFirst, partEnd) holds them and the at most two elements cut by
/// the window edges; everything outside [partFirst, partEnd) lies wholly outside.
struct WindowSplit
{
    std::uint32_t insideFirst = 0;
    std::uint32_t insideEnd = 0;
    std::uint32_t partFirst = 0;
    std::uint32_t partEnd = 0;
};

/// Classification of one element of duration d against a window relative to its start.
enum class WindowCase { Inside, Outside, Partial };
WindowCase classify(double t0, double t1, double d);

/// The element slot of each list ordinal of a layer, and the way back. While the list runs
/// through the slots in their order (a layer filled by appends alone, or compacted) slot
/// and ordinal are the same and nothing is stored; the first element out of that order
/// writes both tables out.
class SlotOrder
{
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// The slot of list ordinal `ordinal` (< size()).
    std::uint32_t operator[](std::uint32_t ordinal) const
    {
        return written_ ? slots_[ordinal] : ordinal;
    }
    std::uint32_t back() const { return (*this)[count_ - 1]; }
    /// The list ordinal of a slot, VktLayer::npos for a slot not in the list.
    std::uint32_t ordinalOf(std::uint32_t slot) const;
    /// Adds the slot of the next ordinal.
    void push_back(std::uint32_t slot);
    /// Drops the ordinals from `keep` on.
    void shrink(std::uint32_t keep);
    std::size_t bytes() const;

private:
    bool written_ = false;
    std::uint32_t count_ = 0;
    std::vector<std::uint32_t> slots_;    ///< per ordinal, once written out
    std::vector<std::uint32_t> ordinals_; ///< per slot, npos for none, once written out
};

/// Draw data of one layer, built from it in list order: the list order with the running
/// times and, per line style and width, the segments (and points) in that order.
/// Runs of kChunk list ordinals are compiled into GL display lists once, so a frame
/// hands the driver no vertex data; the driver keeps the only copy of the vertices, which
/// are read from the layer whenever a list is compiled (and for the runs a time window
/// cuts, and for random colours, which are drawn once each). Colour changes the layer
/// reports, an append or a cut at the end recompile only the lists of the runs (and
/// buckets) they touch; styles regroup the segments; anything else rebuilds them. In its
/// own colours a run is drawn as stretches of one colour each (see OwnLists). The lists
/// belong to the context current at `sync` and `draw`; `releaseGL` frees them in that
/// context.
class VktLayerCache
{
public:
    static constexpr std::uint32_t kChunk = 16384;

    VktLayerCache() = default;
    VktLayerCache(const VktLayerCache &) = delete;
    VktLayerCache &operator=(const VktLayerCache &) = delete;

    /// Brings the arrays up to date with `layer` (consumes its colour-change list). Needs
    /// the context the display lists were made in, when there are any.
    void sync(VktLayer &layer);
    /// Draws the layer for the pass (needs a current context and `sync` first). Returns
    /// the layer's duration.
    double draw(const VktLayer &layer, const DrawPass &pass);
    /// Frees the display lists (needs their context current); the segment lists stay.
    void releaseGL();
    /// Forgets the display lists without freeing them (their context is gone).
    void forgetGL();
    /// How the layer splits for a window (after `sync`).
    WindowSplit split(double t0, double t1) const;
    /// Start time of the element of list ordinal i.
    double startTime(std::uint32_t ordinal) const;
    std::uint32_t ordinals() const { return static_cast<std::uint32_t>(order_.size()); }
    std::uint32_t elementOf(std::uint32_t ordinal) const { return order_[ordinal]; }
    /// Bytes held by the draw data (the vertices are kept by GL only).
    std::size_t bytes() const;
    /// Frees the arrays and the display lists; the next sync rebuilds them.
    void release();

    /// Most stretches of one colour a run of ordinals is drawn in as lists of bare
    /// vertices; a run with more carries a colour per vertex in one list instead.
    static constexpr std::size_t kMaxStretches = 64;

    /// The display lists of one run of ordinals in the layer's own colours. Mesa's
    /// software path draws lines of bare vertices under a set colour much faster than
    /// lines with a colour per vertex, and with flat shading both give the same pixels.
    struct OwnLists
    {
        bool valid = false;                ///< false when made for other colours
        std::vector<std::uint32_t> colors; ///< 0x00BBGGRR per stretch of equal colour
        std::vector<unsigned> lists;       ///< per stretch, its segments or points
        unsigned arrayList = 0;            ///< instead, with more than kMaxStretches
    };

    struct Bucket
    {
        bool points = false;
        std::int32_t style = vktStyleSolid;
        float width = 1.0f;
        /// List ordinal per segment or point; an arc has one per chord, in order.
        std::vector<std::uint32_t> ordinals;
        /// Display lists per run of ordinals: with the own colours, and without colours
        /// (for the out pen, 0 when not made).
        std::vector<OwnLists> own;
        std::vector<unsigned> outLists;
        std::vector<std::uint8_t> outValid;
    };
    const std::vector<Bucket> &buckets() const { return buckets_; }

private:
    void rebuild(VktLayer &layer);
    void truncate(std::uint32_t ordinals);
    void append(const VktLayer &layer, std::uint32_t from);
    void rebuildBuckets(const VktLayer &layer);
    void bucketElement(const VktLayer &layer, std::uint32_t ordinal, std::uint32_t e);
    Bucket &bucketFor(bool points, std::int32_t style, float width);
    /// `colors`, when given, holds a colour per list ordinal in place of the own ones.
    void drawRange(const VktLayer &layer, std::uint32_t from, std::uint32_t to, bool own,
                   const DrawPass &pass, const std::vector<std::uint32_t> *colors);
    void drawEntries(const VktLayer &layer, const Bucket &b, std::size_t lo, std::size_t hi,
                     bool own, const std::vector<std::uint32_t> *colors) const;
    /// The bucket's entries [first, second) whose ordinals lie in one chunk.
    static std::pair<std::size_t, std::size_t> chunkEntries(const Bucket &b, std::uint32_t chunk);
    void callOutChunk(const VktLayer &layer, Bucket &b, std::uint32_t chunk);
    void callOwnChunk(const VktLayer &layer, Bucket &b, std::uint32_t chunk, PenCache &pens);
    void compileOwnChunk(const VktLayer &layer, Bucket &b, std::uint32_t chunk);
    void invalidateChunk(std::uint32_t chunk, bool colorsOnly);
    void invalidateBucketChunk(Bucket &b, std::uint32_t chunk, bool colorsOnly);
    void deleteLists(Bucket &b);
    void drawPartial(const VktLayer &layer, std::uint32_t ordinal, const DrawPass &pass,
                     std::uint32_t overrideColor, bool useOverride) const;
    void drawTexts(const VktLayer &layer, const DrawPass &pass,
                   const std::vector<std::uint32_t> *randomColors) const;
    void setToolPosition(const VktLayer &layer, const WindowSplit &s, const DrawPass &pass) const;

    SlotOrder order_;             ///< element slot per list ordinal, and back
    std::vector<double> endTime_; ///< running end time per list ordinal
    std::vector<std::uint32_t> textOrdinals_;
    std::vector<Bucket> buckets_;
    std::uint64_t builtStructure_ = 0;
    std::uint64_t builtStyle_ = 0;
    std::uint32_t builtTail_ = VktLayer::npos;
    std::int32_t builtCount_ = 0;
};

} // namespace vkt
