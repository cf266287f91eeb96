// The display lists of a layer's draw cache under a real context: edits at the end of a
// large layer recompile only the runs and buckets they touch, and the kept lists draw
// the same pixels as a cache built afresh.
#include "viewcontrol/engine/VktDraw.h"
#include "viewcontrol/engine/VktScene.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace vkt;

namespace {

constexpr int kSize = 256;
constexpr std::uint32_t kMoves = 2 * VktLayerCache::kChunk + 100;

class GlLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        fbo = std::make_unique<QOpenGLFramebufferObject>(kSize, kSize,
                                                         QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(fbo->bind());
        // A row of short moves per 512, the rows stacked; ids 1.. in order.
        for (std::uint32_t i = 0; i < kMoves; ++i) {
            const double x = (i % 512) * 0.5;
            const double y = (i / 512) * 2.0;
            const std::uint32_t color = (i / 1000) % 2 ? 0x0000FF : 0x00FF00;
            layer.addMove(static_cast<std::int32_t>(i + 1), color, vktStyleSolid, 1.0f, {x, y, 0},
                          {x + 0.4, y, 0}, 0);
        }
    }

    void TearDown() override
    {
        for (VktLayerCache *c : {&cache, &fresh})
            c->releaseGL();
        fbo.reset();
        context.doneCurrent();
    }

    void addCopy(double x, double y, float width)
    {
        layer.addMove(0, 0xFFFFFF, vktStyleSolid, width, {x, y, 0}, {x + 20, y, 0}, 0);
    }

    std::vector<std::uint32_t> drawWith(VktLayerCache &c) { return drawWith(c, layer, 1e9); }

    /// The frame of `l` drawn by `c` up to time `t1`, the rest left out.
    std::vector<std::uint32_t> drawWith(VktLayerCache &c, VktLayer &l, double t1)
    {
        clearFrame();
        c.sync(l);
        PenCache pens;
        DrawPass pass;
        pass.t1 = t1;
        pass.pens = &pens;
        c.draw(l, pass);
        return readFrame();
    }

    static void clearFrame()
    {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glShadeModel(GL_FLAT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 257, -1, 135, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static std::vector<std::uint32_t> readFrame()
    {
        glFinish();
        std::vector<std::uint32_t> pixels(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Validity of each run's own-colour lists of the bucket of a line width.
    std::vector<bool> validRuns(float width) const
    {
        std::vector<bool> valid;
        for (const auto &b : cache.buckets())
            if (!b.points && b.width == width)
                for (const auto &own : b.own)
                    valid.push_back(own.valid);
        return valid;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    VktLayer layer;
    VktLayerCache cache;
    VktLayerCache fresh;
};

} // namespace

// The plain way to draw a layer: every segment on its own, in list order, with its
// element's colour, style and width.
void drawPlainly(const VktLayer &l, std::uint32_t count = UINT32_MAX)
{
    for (std::uint32_t e = l.head(); e != VktLayer::npos && count > 0;
         e = l.element(e).next, --count) {
        const VktLayer::Element &el = l.element(e);
        int factor = 1;
        std::uint16_t pattern = 0xFFFF;
        lineStipple(el.style, factor, pattern);
        if (pattern == 0xFFFF) {
            glDisable(GL_LINE_STIPPLE);
        } else {
            glLineStipple(factor, pattern);
            glEnable(GL_LINE_STIPPLE);
        }
        glColor3ub(el.color & 0xFF, (el.color >> 8) & 0xFF, (el.color >> 16) & 0xFF);
        glLineWidth(el.width);
        glBegin(GL_LINES);
        const auto vertex = [](Vec3 p) {
            glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        };
        if (el.kind() == ElementKind::Arc) {
            const Vec3 *pts = l.arcPoints(el);
            for (std::uint32_t j = 0; j + 1 < l.arc(el).count; ++j) {
                vertex(pts[j]);
                vertex(pts[j + 1]);
            }
        } else {
            vertex(l.moveStart(el));
            vertex(l.moveEnd(el));
        }
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
}

// The cached drawing gives the pixels of the plain one: paths whose moves meet, colour
// changes along a path, arcs, a wide pen, stippled moves (whose pattern starts afresh with
// every move), in lists and in runs a time window cuts and in more colours than a list
// keeps stretches for.
TEST_F(GlLists, the_cached_drawing_is_the_plain_one)
{
    VktLayer l;
    std::int32_t id = 0;
    const auto path = [&](double y, std::int32_t style, float width, std::uint32_t colors) {
        double x = 2;
        for (int i = 0; i < 120; ++i) {
            const double nx = x + 0.75 + (i % 3) * 0.5;
            const double ny = y + (i % 2) * 3.0;
            const std::uint32_t color = colors == 1 ? 0x00FFFF : (0x102030u * (i % colors)) | 0x40;
            if (i % 11 == 5) {
                l.addArc(++id, color, style, width, {x + 1, ny, 0}, vktPlaneXY, 1.0, 180, 0, true,
                         0, 30, 1.0);
                x += 2;
            } else {
                l.addMove(++id, color, style, width, {x, y + ((i + 1) % 2) * 3.0, 0}, {nx, ny, 0},
                          1.0);
                x = nx;
            }
        }
    };
    path(5, vktStyleSolid, 1.0f, 1);
    path(25, vktStyleSolid, 1.0f, 7);
    path(45, vktStyleSolid, 3.0f, 1);
    path(65, vktStyleDot, 1.0f, 1);
    path(85, vktStyleDashDot, 2.0f, 3);
    path(105, vktStyleSolid, 1.0f, 97); // more stretches than a list keeps: colour per vertex
    clearFrame();
    drawPlainly(l);
    const std::vector<std::uint32_t> plain = readFrame();
    EXPECT_EQ(drawWith(cache, l, 1e9), plain);
    EXPECT_EQ(drawWith(cache, l, 1e9), plain) << "from the kept lists";

    // A window that ends where the last element starts cuts the run: all the others are
    // drawn straight from the layer.
    fresh.sync(l);
    const std::uint32_t last = fresh.ordinals() - 1;
    const std::vector<std::uint32_t> cut = drawWith(fresh, l, fresh.startTime(last));
    clearFrame();
    drawPlainly(l, last);
    EXPECT_EQ(cut, readFrame());
    EXPECT_NE(cut, plain);
}

// A time window that ends inside a run draws that run's inside part straight from the
// layer, chord by chord for the arcs and in stretches of colour: the pixels are those the
// lists give for the same elements.
TEST_F(GlLists, a_run_cut_by_the_time_window_draws_what_its_lists_draw)
{
    const std::uint32_t inside = VktLayerCache::kChunk + 333;
    const auto fill = [](VktLayer &l, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const double x = (i % 512) * 0.5;
            const double y = (i / 512) * 2.0;
            const std::uint32_t color = (i / 700) % 2 ? 0xFF00FF : 0x00FFFF;
            const auto id = static_cast<std::int32_t>(i + 1);
            if (i % 7 == 3)
                l.addArc(id, color, vktStyleSolid, 1.0f, {x, y, 0}, vktPlaneXY, 0.7, 0, 180,
                         i % 2 == 0, 0.0, 30, 1.0);
            else
                l.addMove(id, color, vktStyleSolid, 1.0f, {x, y, 0}, {x + 0.4, y + 1.5, 0}, 1.0);
        }
    };
    VktLayer whole;
    fill(whole, kMoves);
    VktLayer part;
    fill(part, inside);
    cache.sync(whole);
    // The element `inside` starts where the window ends: it is wholly outside.
    const double end = cache.startTime(inside);
    const std::vector<std::uint32_t> cut = drawWith(cache, whole, end);
    EXPECT_EQ(cut, drawWith(fresh, part, 1e9));
    EXPECT_NE(cut, drawWith(cache, whole, 1e9));
}

TEST_F(GlLists, highlight_copy_of_its_own_width_leaves_the_layer_lists_alone)
{
    addCopy(10, 10, 4.0f);
    drawWith(cache);
    ASSERT_EQ(validRuns(1.0f), (std::vector<bool>{true, true, true}));

    layer.removeRange(0, 0);
    addCopy(100, 60, 4.0f);
    cache.sync(layer);
    EXPECT_EQ(validRuns(1.0f), (std::vector<bool>{true, true, true}));
    // The copy's bucket has nothing in the first two runs: their empty lists stay.
    EXPECT_EQ(validRuns(4.0f), (std::vector<bool>{true, true, false}));
    const std::vector<std::uint32_t> kept = drawWith(cache);
    EXPECT_EQ(kept, drawWith(fresh));

    // The copy gone for good: the frame is the bare layer's.
    layer.removeRange(0, 0);
    const std::vector<std::uint32_t> bare = drawWith(cache);
    EXPECT_EQ(validRuns(1.0f), (std::vector<bool>{true, true, true}));
    fresh.release();
    EXPECT_EQ(bare, drawWith(fresh));
    EXPECT_NE(bare, kept);

    // A second copy goes into the run the first one's lists were just made for.
    addCopy(30, 30, 4.0f);
    const std::vector<std::uint32_t> one = drawWith(cache);
    addCopy(150, 90, 4.0f);
    const std::vector<std::uint32_t> two = drawWith(cache);
    EXPECT_NE(one, two);
    fresh.release();
    EXPECT_EQ(two, drawWith(fresh));
}

TEST_F(GlLists, copy_in_the_layer_width_recompiles_only_the_last_run)
{
    addCopy(10, 10, 1.0f);
    drawWith(cache);
    layer.removeRange(0, 0);
    addCopy(50, 100, 1.0f);
    cache.sync(layer);
    EXPECT_EQ(validRuns(1.0f), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(drawWith(cache), drawWith(fresh));

    // Cutting back into the second run invalidates it and the third, never the first (a
    // cut small enough not to compact the layer).
    layer.removeRange(0, 0);
    layer.removeRange(static_cast<std::int32_t>(2 * VktLayerCache::kChunk - 50), 0x7FFFFFFF);
    cache.sync(layer);
    EXPECT_EQ(validRuns(1.0f), (std::vector<bool>{true, false, false}));
    fresh.release();
    EXPECT_EQ(drawWith(cache), drawWith(fresh));
}
