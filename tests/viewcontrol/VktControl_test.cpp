/*
 * Drives VktControl through its public calls and checks what ends up in the scene, the properties
 * and the tool table behind it. Each test builds its own control, feeds it elements or settings,
 * then reads them back through getters or through the scene's layer, where findById gives the
 * index that element() takes. What the tests share is process-wide: the application palette and
 * the scratch folder for files. None of them creates a QApplication, so one must exist before they
 * run, because widgets cannot be made without it.
 */
#include "viewcontrol/engine/VktColor.h"
#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktScene.h"
#include "viewcontrol/engine/VktTools.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <fstream>
#include <limits>
#include <string>

using namespace vkt;

namespace {

// --- layers, axes and units at the boundary ---------------------------------------------

TEST(ControlLayers, bad_layer_numbers_add_nothing_and_minus_one_is_dynamic)
{
    VktControl c;
    // Valid layer numbers are -1 for the dynamic layer and 0 to 2 for the static ones. 3 and -2
    // lie just outside at either end, and the smallest 32-bit value catches index arithmetic that
    // would overflow.
    for (std::int32_t layer : {3, -2, 100, std::numeric_limits<std::int32_t>::min()}) {
        c.AddMove(layer, 1, 0, 1, 0, 0, 0, 1, 1, 1, 100);
        c.AddArc(layer, 1, 0, 1, 0, 0, 0, 0, 1, 0, 90, false, 0, 100);
        c.AddText(layer, 1, 0, 1, 0, 0, 0, 0, "x");
        c.AddMarker(layer, 1, 0, 2, 0, 0, 0, 0);
        c.AddToolchange(layer, 1);
        EXPECT_EQ(c.GetCount(layer), 0);
    }
    EXPECT_EQ(c.MoveCount(), 0);
    c.AddMove(-1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 100);
    EXPECT_EQ(c.GetCount(-1), 1);
    EXPECT_EQ(c.MoveCount(), 0); // the dynamic layer is not a static one
    c.AddMove(2, 1, 0, 1, 0, 0, 0, 1, 1, 1, 100);
    EXPECT_EQ(c.GetCount(2), 1);
    EXPECT_EQ(c.MoveCount(), 1);
}

TEST(ControlBounds, nc_box_of_the_static_layers)
{
    VktControl c;
    // Starting from ones shows that GetBounds writes zeros for an empty scene instead of leaving
    // its arguments untouched.
    double b[6] = {1, 1, 1, 1, 1, 1};
    c.GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    for (double v : b)
        EXPECT_EQ(v, 0.0);
    // The move runs from (1, 2, 3) to (4, -5, 6), so Y falls along it. The box must sort each axis
    // by itself: minimum (1, -5, 3), maximum (4, 2, 6). The much larger move in layer -1 below
    // must not widen it.
    c.AddMove(0, 1, 0, 1, 1, 2, 3, 4, -5, 6, 100);
    c.AddMove(-1, 2, 0, 1, -100, -100, -100, 100, 100, 100, 100);
    c.GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], -5);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(b[3], 4);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(b[5], 6);
    // The scene holds NC (X, Y, Z) as scene (x, z, -y).
    const Box box = c.scene().computeSceneBox();
    // Negating Y swaps its ends: NC Y from -5 to 2 becomes scene z from -2 to 5, so the minimum z
    // comes from the largest Y.
    EXPECT_EQ(box.min, (Vec3{1, 3, -2}));
    EXPECT_EQ(box.max, (Vec3{4, 6, 5}));
}

TEST(ControlUnits, speeds_are_per_minute_and_durations_seconds)
{
    VktControl c;
    c.AddMove(0, 1, 0, 1, 0, 0, 0, 10, 0, 0, 600); // 10 mm at 10 mm/s
    EXPECT_DOUBLE_EQ(c.scene().totalDuration(), 1.0);
    c.AddMarker(0, 2, 0, 3, 5, 5, 5, 0);          // a marker lasts nothing
    c.AddMove(1, 3, 0, 1, 0, 0, 0, 0, 30, 0, 60); // 30 mm at 1 mm/s
    // The total adds up over the static layers: 1 s from layer 0 and 30 s from layer 1.
    EXPECT_DOUBLE_EQ(c.scene().totalDuration(), 31.0);
    c.AddMove(1, 4, 0, 1, 0, 0, 0, 0, 30, 0, -60); // a negative speed is instant
    EXPECT_DOUBLE_EQ(c.scene().totalDuration(), 31.0);
}

TEST(ControlColours, system_colours_take_their_value_at_the_call)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end.
    // The checks in between are EXPECTs, which do not leave the test early and skip that step.
    QPalette original = QApplication::palette();
    QPalette palette = original;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(palette);

    VktControl c;
    // A colour with 0x80 in its top byte names a system colour, here the palette's Button. The
    // stored value has red in the lowest byte, so QColor(1, 2, 3) becomes 0x030201.
    c.AddMove(0, 1, 0x8000000F, 1, 0, 0, 0, 1, 0, 0, 0);
    c.AddMove(0, 2, 0x00123456, 1, 0, 0, 0, 1, 0, 0, 0);
    // A top byte of 0xFF does not select a system colour; it is dropped and the lower 24 bits are
    // kept.
    c.AddMove(0, 3, 0xFF123456, 1, 0, 0, 0, 1, 0, 0, 0);
    const VktLayer &layer = c.scene().layer(0);
    EXPECT_EQ(layer.element(layer.findById(1)).color, 0x030201u);
    EXPECT_EQ(layer.element(layer.findById(2)).color, 0x123456u);
    EXPECT_EQ(layer.element(layer.findById(3)).color, 0x123456u);

    // The element holds the translated value and not the reference, so a later palette change
    // leaves it alone. Only a new call such as SetColor looks the colour up again.
    palette.setColor(QPalette::Button, QColor(9, 9, 9));
    QApplication::setPalette(palette);
    EXPECT_EQ(layer.element(layer.findById(1)).color, 0x030201u);
    c.SetColor(0, 2, 2, 0x8000000F);
    EXPECT_EQ(layer.element(layer.findById(2)).color, 0x090909u);
    EXPECT_EQ(TranslateColor(0x80000063), 0u); // no such system colour
    QApplication::setPalette(original);
}

TEST(ControlRecolour, set_color_style_on_id_zero_elements_changes_nothing)
{
    VktControl c;
    c.AddMarker(0, 0, 0x111111, 3, 0, 0, 0, 0);
    c.AddToolchange(0, 4);
    // Both elements carry id 0. The three id ranges used here, 0 to 10, -5 to 10 and 0 to 0, all
    // include 0, yet such elements must keep their colour and style.
    c.SetColor(0, 0, 10, 0x222222);
    c.SetStyle(0, -5, 10, vktStyleDot);
    c.SetColorStyle(0, 0, 0, 0x333333, vktStyleDash);
    const VktLayer &layer = c.scene().layer(0);
    EXPECT_EQ(layer.element(layer.head()).color, 0x111111u);
    EXPECT_EQ(layer.element(layer.head()).style, vktStyleSolid);
    c.SetColor(7, 0, 10, 0x222222); // bad layer: nothing
}

// --- animation reset and the busy-free path ------------------------------------------------

TEST(ControlAnimation, element_adds_stop_the_animation_but_tool_changes_do_not)
{
    VktControl c;
    c.AddMove(0, 1, 0, 1, 0, 0, 0, 10, 0, 0, 600);
    c.setAnimation(true);
    EXPECT_TRUE(c.Animation());
    // The tool change has to come before the marker, because the marker stops the animation and
    // would hide whether the tool change did.
    c.AddToolchange(0, 3);
    EXPECT_TRUE(c.Animation());
    c.AddMarker(0, 2, 0, 1, 0, 0, 0, 0);
    EXPECT_FALSE(c.Animation());
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // its own type and the braced list has no common element type to loop over.
    for (auto add :
         {+[](VktControl &v) { v.AddMove(0, 5, 0, 1, 0, 0, 0, 1, 0, 0, 0); },
          +[](VktControl &v) { v.AddArc(0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 90, false, 0, 0); },
          +[](VktControl &v) { v.AddText(0, 5, 0, 1, 0, 0, 0, 0, "t"); },
          +[](VktControl &v) { v.Remove(0, 5, 5); }, +[](VktControl &v) { v.Clear(1); },
          +[](VktControl &v) { v.ClearAll(); }}) {
        // Switched on again in each round, since the call before has just stopped it.
        c.setAnimation(true);
        add(c);
        EXPECT_FALSE(c.Animation());
    }
}

TEST(ControlRemove, removal_and_clearing_change_the_generation)
{
    VktControl c;
    c.AddMove(0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    c.AddMove(-1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    std::uint64_t g = c.scene().generation();
    c.Remove(0, 1, 1);
    EXPECT_NE(c.scene().generation(), g);
    g = c.scene().generation();
    // Clearing counts as a change even for layer 2, which holds nothing.
    c.Clear(2);
    EXPECT_NE(c.scene().generation(), g);
    g = c.scene().generation();
    c.ClearAll();
    EXPECT_NE(c.scene().generation(), g);
    EXPECT_EQ(c.GetCount(-1), 1); // the dynamic layer keeps its elements
    g = c.scene().generation();
    // Adding an element does not move the generation; only the removing and clearing calls above
    // do.
    c.AddMove(0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(c.scene().generation(), g);
}

TEST(ControlArcs, resolution_applies_to_arcs_added_afterwards)
{
    VktControl c;
    c.AddArc(0, 1, 0, 1, 0, 0, 0, vktPlaneXY, 10, 0, 90, false, 0, 0);
    // A smaller Resolution gives a finer arc: the same quarter circle of radius 10 has 5 points
    // before this line and 33 after it. The first arc keeps its 5, as points are computed when the
    // arc is added.
    c.props().Resolution = 5;
    c.AddArc(0, 2, 0, 1, 0, 0, 0, vktPlaneXY, 10, 0, 90, false, 0, 0);
    const VktLayer &layer = c.scene().layer(0);
    EXPECT_EQ(layer.arc(layer.element(layer.findById(1))).count, 5u);
    EXPECT_EQ(layer.arc(layer.element(layer.findById(2))).count, 33u);
    c.props().Resolution = 0; // bounded, does not run away
    c.AddArc(0, 3, 0, 1, 0, 0, 0, vktPlaneXY, 10, 0, 90, false, 0, 0);
    EXPECT_LE(layer.arc(layer.element(layer.findById(3))).count, 2000u);
    // Each arc contributes its number of points, not its number of chords, to this count.
    EXPECT_EQ(c.SubMoveCount(),
              5 + 33 +
                  static_cast<std::int32_t>(layer.arc(layer.element(layer.findById(3))).count));
}

TEST(ControlText, style_is_the_glyph_set_of_the_label)
{
    VktControl c;
    c.AddText(0, 1, 0, vktStyleSolid, vktAlignCenter + vktAlignTop, 1, 2, 3, "Hi");
    c.AddText(0, 2, 0, vktStyleDash, 0, 1, 2, 3, "Hi");
    const VktLayer &layer = c.scene().layer(0);
    const TextLabel &a = layer.text(layer.element(layer.findById(1))).label;
    EXPECT_EQ(a.set, 1);
    EXPECT_EQ(a.flags, vktAlignCenter + vktAlignTop);
    EXPECT_EQ(a.text, "Hi");
    EXPECT_EQ(layer.text(layer.element(layer.findById(2))).label.set, vktStyleDash);
    // The anchor is kept in scene axes, so the NC position has to go through fromNc before
    // comparing.
    EXPECT_EQ(layer.text(layer.element(layer.findById(1))).anchor, fromNc(1, 2, 3));
}

// --- properties ------------------------------------------------------------------------

TEST(ControlProperties, constructor_defaults_and_reset)
{
    VktControl c;
    EXPECT_EQ(c.ToolTipHide(), 10000);
    EXPECT_EQ(c.CalcTimerInterval(), 2000);
    EXPECT_EQ(c.props().PointerImage, 7);
    EXPECT_EQ(c.props().BoundsColor, 0x8000000Eu);
    EXPECT_EQ(c.props().BackColor2, 0x8000000Fu);
    EXPECT_EQ(c.AxisTextX(), "X");
    EXPECT_FLOAT_EQ(c.props().WheelDownFactor, -1.0f);
    EXPECT_EQ(c.ZoomScale(), 1.0);
    EXPECT_EQ(c.OpenGLInfo(), "");
    EXPECT_EQ(c.CCursor(), 0);
    EXPECT_FALSE(c.SWRendering());

    // One value is changed through the props() structure and two through setters, so the reset is
    // seen to cover both routes.
    c.props().ShowBounds = true;
    c.setToolTipHide(5);
    c.setAxisTextY("Why");
    c.resetProperties();
    EXPECT_FALSE(c.props().ShowBounds);
    EXPECT_EQ(c.ToolTipHide(), 10000);
    EXPECT_EQ(c.AxisTextY(), "Y");
}

TEST(ControlProperties, zoom_limits_pull_the_scale)
{
    VktControl c;
    // A minimum below the current scale of 1.0 changes nothing, while the minimum of 2 that
    // follows lifts the scale to 2.0.
    c.setZoomFactorMin(0.5);
    EXPECT_EQ(c.ZoomScale(), 1.0);
    c.setZoomFactorMin(2);
    EXPECT_EQ(c.ZoomScale(), 2.0);
    // The minimum goes down to 0.1 and stays there, which is why the request for 0.01 further on
    // ends at 0.1.
    c.setZoomFactorMin(0.1);
    c.setZoomScale(3);
    EXPECT_EQ(c.ZoomScale(), 3.0);
    c.setZoomFactorMax(2);
    EXPECT_EQ(c.ZoomScale(), 2.0);
    c.setZoomScale(50);
    EXPECT_EQ(c.ZoomScale(), 2.0);
    c.setZoomScale(0.01);
    EXPECT_EQ(c.ZoomScale(), 0.1);
    // NaN compares false with both limits, so a plain range check would let it through. The scale
    // must keep its last value.
    c.setZoomScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(c.ZoomScale(), 0.1);
}

TEST(ControlProperties, tooltip_and_text_setters_store_their_values)
{
    VktControl c;
    // 70000 is more than 16 bits can hold, so a narrower field would show up as a changed value.
    c.setToolTipDelay(70000);
    c.setToolTipCaption("tip");
    c.setToolTipCaption("tip");
    c.setToolTipOffsetX(20);
    c.setToolTipOffsetY(30);
    c.setToolTipVisible(true);
    EXPECT_EQ(c.ToolTipDelay(), 70000);
    EXPECT_EQ(c.ToolTipCaption(), "tip");
    EXPECT_EQ(c.ToolTipOffsetX(), 20);
    EXPECT_EQ(c.ToolTipOffsetY(), 30);
    EXPECT_TRUE(c.ToolTipVisible());
    c.setCalcTimerInterval(5000);
    EXPECT_EQ(c.CalcTimerInterval(), 5000); // stored unchanged
    c.setOpenGLInfo("host text");
    EXPECT_EQ(c.OpenGLInfo(), "host text");
    c.setSceneAntiAliasing(5);
    EXPECT_EQ(c.SceneAntiAliasing(), 5);
}

// --- without a window ------------------------------------------------------------------

struct Counter : VktEvents
{
    int renders = 0;
    int selects = 0;
    void OnRender() override { ++renders; }
    void OnSelect(std::int32_t) override { ++selects; }
};

TEST(ControlWithoutWindow, window_members_do_nothing)
{
    VktControl c;
    Counter events;
    c.setEvents(&events);
    c.AddMove(0, 1, 0, 1, 0, 0, 0, 10, 10, 0, 600);
    c.SetView(vktViewTop);
    c.SetZoom(vktZoomAll);
    c.Render();
    c.Refresh();
    c.DrawRandom();
    c.RefreshLayer(-1);
    c.RefreshLayer(0);
    c.SetCanvas(0, 0, 10, 10);
    c.setFov(30);
    c.setMiniAxisScale(2);
    c.setLocked(true);
    c.setAnimation(false);
    c.setFont(QFont());
    c.setSWRendering(true);
    // Nonzero starting values prove that GetCanvas writes zeros when there is no window.
    double x1 = 1, y1 = 1, x2 = 1, y2 = 1;
    c.GetCanvas(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 0);
    EXPECT_EQ(y2, 0);
    EXPECT_FALSE(c.SaveAsBitmap(testenv::folders().scratch + "/none.bmp"));
    // Render and Refresh were both called above with the handler attached, yet without a window no
    // render event is sent.
    EXPECT_EQ(events.renders, 0);
    EXPECT_EQ(c.RenderTime(), 0);
    EXPECT_FALSE(c.IsBusy());
    EXPECT_EQ(c.hWnd(), 0u);
    EXPECT_TRUE(c.frameBuffer().empty());
    // `events` is declared after `c` and so is destroyed first. Detaching it keeps the control
    // from holding a pointer to a dead object while it is torn down.
    c.setEvents(nullptr);
}

TEST(ControlWithoutWindow, window_on_a_platform_without_gl_views_stays_empty)
{
    VktControl c;
    QWidget *w = c.createWindow(nullptr);
    ASSERT_NE(w, nullptr);
    // A second call returns the existing window instead of making another.
    EXPECT_EQ(c.createWindow(nullptr), w);
    EXPECT_EQ(c.window(), w);
    w->resize(50, 50);
    w->show();
    // Lets the pending show and paint events be delivered before Render is called directly.
    QApplication::processEvents();
    c.Render();
    c.destroyWindow();
    EXPECT_EQ(c.window(), nullptr);
}

// --- tools and pointer ---------------------------------------------------------------------

TEST(ControlTools, out_of_range_tools_are_ignored)
{
    VktControl c;
    // Captures the control by reference, so every call counts the pieces of the tool's profile as
    // they are at that moment.
    const auto pieces = [&](int tool, bool cutting) {
        return c.tools().profile(tool, cutting).count();
    };
    // The edge tools 0 and 127 hold a piece each: a number outside 0..127 that wrapped
    // into the table (128 -> 0, -1 -> 127, 200 -> 72) would change one of them.
    c.DefineToolLinear(0, true, 0, 0, 0, 3, 0);
    c.DefineToolLinear(127, false, 0, 0, 10, 2, 0);
    ASSERT_EQ(pieces(0, true), 1);
    ASSERT_EQ(pieces(127, false), 1);

    c.ClearTool(128);
    c.ClearTool(-1);
    c.DefineToolLinear(128, true, 0, 0, 0, 3, 0);
    c.DefineToolLinear(-1, true, 0, 0, 0, 3, 0);
    c.DefineToolArc(200, true, 3, 0, 3, 0, 90, 0);
    // Walks the whole table, since a wrapped number could land on any tool. Only tool 0 cutting
    // and tool 127 non-cutting may hold their single piece.
    for (int tool = 0; tool < 128; ++tool) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(pieces(tool, true), tool == 0 ? 1 : 0);
        EXPECT_EQ(pieces(tool, false), tool == 127 ? 1 : 0);
    }

    c.ClearAllTools();
    EXPECT_EQ(pieces(0, true), 0);
    EXPECT_EQ(pieces(127, false), 0);
}

TEST(ControlPointer, load_pointer_needs_a_bitmap_file)
{
    VktControl c;
    const std::string text = testenv::folders().scratch + "/pointer.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadPointer opens the file.
    std::ofstream(text) << "not a bitmap at all";
    c.LoadPointer(text);
    // A failed load leaves PointerImage at its default of 7; only the successful load at the end
    // sets it to 0.
    EXPECT_EQ(c.props().PointerImage, 7);
    c.LoadPointer(testenv::folders().scratch + "/missing.bmp");
    EXPECT_EQ(c.props().PointerImage, 7);

    const std::string bmp = testenv::folders().scratch + "/pointer.bmp";
    {
        // The inner block closes the stream, which flushes the file before it is loaded.
        std::ofstream out(bmp, std::ios::binary);
        // Array elements beyond the listed ones are zero, which fills the header up to its 54
        // bytes.
        const unsigned char header[54] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
                                          0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24};
        out.write(reinterpret_cast<const char *>(header), 54);
        // The length is given explicitly because the data ends in a zero byte, where writing it as
        // a C string would stop.
        out.write("\x10\x20\x30\x00", 4);
    }
    c.LoadPointer(bmp);
    EXPECT_EQ(c.props().PointerImage, 0);
}

} // namespace
