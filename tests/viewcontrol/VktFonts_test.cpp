/*
 * Checks the sizes, glyph metrics, text measurement and alignment offsets of the label fonts. Set
 * 0 is the label font, sized by the mini axis scale, and set 1 comes from the font handed to
 * build. Measuring adds up glyph metrics and the offsets follow from the measured size, so build
 * has to come first; before it a text measures 0 by 0.
 */
#include "viewcontrol/engine/VktFonts.h"

#include <gtest/gtest.h>

#include <QFont>

#include <string>

using namespace vkt;

namespace {

class GlyphFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFont control(QStringLiteral("Sans"));
        control.setPixelSize(20);
        // Scale 1 gives set 0 a size of 12 pixels. Set 1 takes over the 20 pixels set above, so
        // the two sets can be told apart by height.
        font.build(1.0, control);
    }
    int advance(int set, char c) const
    {
        // The result is not checked for null, so this helper takes characters 32 to 127 of sets 0
        // and 1. The cast keeps a byte above 127 from turning into a negative index.
        return font.metrics(set, static_cast<unsigned char>(c))->advanceX;
    }
    VktGlyphFont font;
};

TEST(GlyphFont, label_size_follows_the_mini_axis_scale)
{
    // The size is 12 pixels times the scale, brought to a whole number and held between 1 and
    // 1000: 1.09 gives 13.08 and so 13, while 0.01 and -3 end at 1.
    const struct
    {
        double scale;
        int pixels;
    } rows[] = {{1, 12}, {2, 24}, {0.5, 6}, {1.09, 13}, {0.01, 1}, {-3, 1}, {1e9, 1000}};
    for (const auto &r : rows)
        EXPECT_EQ(VktGlyphFont::labelPixelSize(r.scale), r.pixels) << r.scale;
}

TEST_F(GlyphFontTest, metrics_exist_only_for_32_to_127_of_the_two_sets)
{
    EXPECT_NE(font.metrics(0, 'X'), nullptr);
    EXPECT_NE(font.metrics(1, ' '), nullptr);
    EXPECT_NE(font.metrics(1, 127), nullptr);
    EXPECT_EQ(font.metrics(0, 31), nullptr);
    EXPECT_EQ(font.metrics(0, 128), nullptr);
    EXPECT_EQ(font.metrics(2, 'X'), nullptr);
    EXPECT_EQ(font.metrics(-1, 'X'), nullptr);
    EXPECT_GT(font.metrics(0, 'X')->blackBoxY, 0);
    EXPECT_GT(advance(0, 'X'), 0);
    // The control's font is larger than the 12-pixel label font.
    EXPECT_GT(font.metrics(1, 'X')->blackBoxY, font.metrics(0, 'X')->blackBoxY);
}

TEST_F(GlyphFontTest, measure_adds_advances_of_known_characters_only)
{
    int w = 0, h = 0;
    font.measure(TextLabel{0, 0, "XY"}, w, h);
    EXPECT_EQ(w, advance(0, 'X') + advance(0, 'Y'));
    EXPECT_EQ(h, std::max(font.metrics(0, 'X')->blackBoxY, font.metrics(0, 'Y')->blackBoxY));
    int w2 = 0, h2 = 0;
    // The three odd bytes have no glyph and are skipped, so both sizes must equal those of the
    // plain text.
    font.measure(TextLabel{0, 0, "X\xC3\x84Y\x01"}, w2, h2); // bytes above 127 and below 32
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, h);
    // w2 and h2 still hold the last result, so the zeros show that measure overwrites them.
    font.measure(TextLabel{0, 3, "XY"}, w2, h2); // no such glyph set
    EXPECT_EQ(w2, 0);
    EXPECT_EQ(h2, 0);
}

TEST_F(GlyphFontTest, alignment_moves_the_label_from_its_anchor)
{
    int w = 0, h = 0;
    font.measure(TextLabel{0, 0, "Xg"}, w, h);
    // With a size of 1 the half would be 0, and centred could not be told from left.
    ASSERT_GT(w, 1);
    ASSERT_GT(h, 1);
    // The flags are added together. Where two of one direction meet, right wins over centre and
    // top over middle. The half is a whole-number division, so a width of 25 shifts by -12.
    const struct
    {
        const char *name;
        std::int32_t flags;
        int dx, dy;
    } rows[] = {
        {"left_bottom", vktAlignLeft + vktAlignBottom, 0, 0},
        {"centre_middle", vktAlignCenter + vktAlignMiddle, -(w / 2), -(h / 2)},
        {"right_top", vktAlignRight + vktAlignTop, -w, -h},
        {"centre_and_right_is_right", vktAlignCenter + vktAlignRight, -w, 0},
        {"middle_and_top_is_top", vktAlignMiddle + vktAlignTop, 0, -h},
    };
    for (const auto &r : rows) {
        // Starting from 1 shows that a 0 was really written, as the left_bottom row expects.
        int dx = 1, dy = 1;
        font.offsets(TextLabel{r.flags, 0, "Xg"}, dx, dy);
        EXPECT_EQ(dx, r.dx) << r.name;
        EXPECT_EQ(dy, r.dy) << r.name;
    }
}

TEST(GlyphFont, unbuilt_font_measures_nothing)
{
    VktGlyphFont font;
    // Non-zero starting values, so that the zeros below have to come from measure.
    int w = 5, h = 5;
    font.measure(TextLabel{0, 0, "X"}, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(font.hasLists());
}

} // namespace
