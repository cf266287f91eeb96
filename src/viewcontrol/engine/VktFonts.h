#pragma once

#include "VktScene.h"

#include <QFont>

#include <cstdint>
#include <vector>

namespace vkt {

/// Metrics of one glyph, as bitmap text places it: black box, origin of the box relative
/// to the pen position (x right, y up) and the advance.
struct GlyphMetrics
{
    int blackBoxX = 0;
    int blackBoxY = 0;
    int originX = 0;
    int originY = 0;
    int advanceX = 0;
    int advanceY = 0;
};

/// Bitmap glyphs of the characters 32..127 in two sets: set 0 a bold label font whose
/// pixel height is 12 x the mini-axis scale, set 1 the control's Font. The metrics are
/// made with Qt alone (no GL, testable); `uploadLists` turns the glyphs into 192 GL
/// display lists, base + 0..95 for set 0 and base + 96..191 for set 1.
class VktGlyphFont
{
public:
    static constexpr int kGlyphs = 96;
    static constexpr int kSets = 2;

    VktGlyphFont() = default;
    ~VktGlyphFont();
    VktGlyphFont(const VktGlyphFont &) = delete;
    VktGlyphFont &operator=(const VktGlyphFont &) = delete;

    /// Rasterises both sets. `scale` is the mini-axis scale (the label font is
    /// 12 x scale pixels, truncated, at least 1). Bumps `generation`.
    void build(double scale, const QFont &controlFont);
    /// Pixel height asked for the label font at `scale`.
    static int labelPixelSize(double scale);

    /// Needs a current GL context: (re)creates the display lists from the last build.
    void uploadLists();
    /// Needs the context the lists were made in: deletes them.
    void releaseLists();
    bool hasLists() const { return listBase_ != 0; }
    std::uint32_t listBase() const { return listBase_; }

    bool built() const { return built_; }
    std::uint64_t generation() const { return generation_; }
    /// Metrics of character `c` in `set`; null outside 32..127 or for a set other than 0/1.
    const GlyphMetrics *metrics(int set, unsigned char c) const;

    /// Width (sum of advances) and height (largest black box) of a label's text.
    void measure(const TextLabel &label, int &width, int &height) const;
    /// Pixel offsets of a label from its anchor, by its alignment flags.
    void offsets(const TextLabel &label, int &dx, int &dy) const;
    /// Needs a current context and the colour selected: draws at the current raster
    /// position. Nothing without lists or for an empty text.
    void draw(const TextLabel &label) const;

private:
    struct Glyph
    {
        GlyphMetrics m;
        std::vector<std::uint8_t> bits; ///< rows bottom first, MSB first, byte aligned
    };
    Glyph glyphs_[kSets * kGlyphs];
    std::uint32_t listBase_ = 0;
    bool built_ = false;
    std::uint64_t generation_ = 0;
};

} // namespace vkt
