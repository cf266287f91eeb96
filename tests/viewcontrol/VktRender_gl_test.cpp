/*
 * Draws small scenes with a real control and checks the resulting pixels, picks, events and camera
 * values. A typical test adds a few elements, fits them into the top view and probes the saved
 * frame at NC points whose colour follows from the scene. Where a test needs an extent but no
 * line, it adds an invisible move, which counts for the fit and the bounds but leaves no pixels.
 * Later tests change the window, its pixel format or the lock and then render again, to show that
 * the control comes through with the right picture.
 */
#include "VktGlFixture.h"

#include "viewcontrol/engine/VktCamera.h"
#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktScene.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "SealedEnvironment.h"

#include <fstream>
#include <iterator>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vkt;
using namespace vkttest;

namespace {

TEST_F(GlView, move_draws_in_top_view)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 1000);
    control->SetView(vktViewTop);
    control->SetZoom(vktZoomAll);
    control->Render();
    ASSERT_EQ(control->frameWidth(), kWidth);
    EXPECT_TRUE(colorNear(0, 0, 0, kRed));
    EXPECT_TRUE(colorNear(-8, 0, 0, kRed));
    // Five units beside the line there is nothing, so the hits above come from the line and not
    // from a filled area.
    EXPECT_FALSE(colorNear(0, 5, 0, kRed));
    EXPECT_GE(events.renders, 1);
}

// --- every standard view -------------------------------------------------------------

class GlViews : public GlView, public ::testing::WithParamInterface<std::pair<int, float>>
{
};

TEST_P(GlViews, moves_arcs_and_markers_draw)
{
    const auto [viewNumber, fov] = GetParam();
    control->props().Fov = fov;
    // The move runs along the space diagonal through the origin. It shows as a line from each of
    // the views, and the origin lies on it.
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, -10, -10, 10, 10, 10, 1000);
    // A half circle in the XZ plane around (-5, 8, 2) with radius 6. Its top is at Z = 2 + 6 = 8,
    // and the probe below the centre is at Z = 2 - 6 = -4.
    control->AddArc(0, 2, kGreen, vktStyleSolid, -5, 8, 2, vktPlaneXZ, 6, 0, 180, false, 0, 1000);
    control->AddMarker(1, 3, kBlue, 7, 6, -7, -4, 0);
    control->SetView(viewNumber);
    control->SetZoom(vktZoomAll);
    control->Render();
    EXPECT_TRUE(colorNear(0, 0, 0, kRed)) << "move, view " << viewNumber;
    EXPECT_TRUE(colorNear(-5, 8, 8, kGreen)) << "arc top, view " << viewNumber;
    EXPECT_TRUE(colorNear(6, -7, -4, kBlue)) << "marker, view " << viewNumber;
    // Seen from above or below the arc is edge-on; from the other views the point below its
    // centre lies inside the half circle, away from its line.
    if (viewNumber != vktViewTop && viewNumber != vktViewBottom) {
        // In the two views left out, this point falls on the same pixels as the top of the arc and
        // would be green.
        EXPECT_FALSE(colorNear(-5, 8, -4, kGreen)) << "below the arc's centre, view " << viewNumber;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Render, GlViews,
    ::testing::Values(std::pair{vktViewPerspective, 0.0f}, std::pair{vktViewPerspective, 30.0f},
                      std::pair{vktViewFront, 0.0f}, std::pair{vktViewBack, 0.0f},
                      std::pair{vktViewLeft, 0.0f}, std::pair{vktViewRight, 0.0f},
                      std::pair{vktViewTop, 0.0f}, std::pair{vktViewBottom, 0.0f},
                      std::pair{vktViewTop, 40.0f}),
    [](const auto &info) {
        // The Fov is part of the name because the perspective and the top view occur twice and
        // test names must differ. It is cut to a whole number, as the decimal point of a float is
        // not allowed in a name.
        return "view" + std::to_string(info.param.first) + "_fov" +
               std::to_string(static_cast<int>(info.param.second));
    });

// --- background, axes, bounds, mini axis -----------------------------------------------

TEST_F(GlView, background_is_plain_or_a_vertical_gradient)
{
    // Equal colours at top and bottom leave no gradient, so the exact count of 200 x 150 pixels
    // can be asked for.
    control->props().BackColor = 0x204060;
    control->props().BackColor2 = 0x204060;
    control->Render();
    EXPECT_EQ(countColor(0x204060), kWidth * kHeight);

    control->props().BackColor2 = 0xFFFFFF; // top
    control->props().BackColor = 0x000000;  // bottom
    control->Render();
    // The colour changes by about 255 / 150 = 1.7 per row. The outermost rows may therefore miss
    // the end colours slightly, and the middle row gets a little more room still.
    EXPECT_LE(channelDistance(pixel(5, 0), 0x000000), 3u);
    EXPECT_LE(channelDistance(pixel(5, kHeight - 1), 0xFFFFFF), 3u);
    const std::uint32_t middle = pixel(100, kHeight / 2);
    EXPECT_LE(channelDistance(middle, 0x808080), 6u);
    EXPECT_EQ(pixel(0, 40), pixel(kWidth - 1, 40)); // the same along a row
}

TEST_F(GlView, axes_run_through_the_origin_stretched_by_their_extension)
{
    control->props().ShowAxis = true;
    // Gives the scene an extent of X 10 to 20 and Y 5 to 15 without drawing a line. The axes take
    // their length from it.
    control->AddMove(0, 1, kBlack, vktStyleInvisible, 10, 5, 0, 20, 15, 0, 0);
    // The extension is a share of the extent: X ends at 20 + 0.5 x 10 = 25, while Y with 0 ends at
    // 15. Both start at the origin and not on its negative side.
    control->SetAxis(vktAxisX, kRed, vktStyleSolid, 1, 0.5f);
    control->SetAxis(vktAxisY, kGreen, vktStyleSolid, 1, 0);
    control->SetAxis(3, kWhite, vktStyleSolid, 9, 9); // no such axis
    topView();
    // The fit shows little more than the extent itself, which leaves the origin outside. A quarter
    // of the scale shows four times as much. No Render follows before the probes, so setting the
    // scale has to bring the frame up to date.
    control->setZoomScale(control->ZoomScale() * 0.25); // the origin comes into view
    // Probed one unit along the axis, because the two axes cross in the origin itself.
    EXPECT_TRUE(colorNear(1, 0, 0, kRed, 1));
    EXPECT_TRUE(colorNear(24, 0, 0, kRed, 1)); // 20 + 0.5 x 10
    EXPECT_FALSE(colorNear(-3, 0, 0, kRed, 1));
    EXPECT_TRUE(colorNear(0, 14, 0, kGreen, 1));
    EXPECT_FALSE(colorNear(0, -3, 0, kGreen, 1));
    EXPECT_EQ(countColor(kWhite), 0);

    control->props().ShowAxis = false;
    control->Render();
    EXPECT_EQ(countColor(kRed), 0);
}

TEST_F(GlView, bounds_box_and_mini_axis)
{
    // The box has to enclose the invisible move too. As that move draws nothing, white pixels can
    // come from the box alone.
    control->AddMove(0, 1, kBlack, vktStyleInvisible, 0, 0, 0, 40, 20, 0, 0);
    control->props().ShowBounds = true;
    control->props().BoundsColor = kWhite;
    topView();
    EXPECT_TRUE(colorNear(0, 10, 0, kWhite, 1));   // left edge
    EXPECT_TRUE(colorNear(20, 20, 0, kWhite, 1));  // top edge
    EXPECT_FALSE(colorNear(20, 10, 0, kWhite, 1)); // inside

    control->props().ShowBounds = false;
    control->props().ShowMiniAxis = true;
    control->Render();
    EXPECT_EQ(countColor(kWhite), 0);
    // The small X axis is pure red and sits near the lower-left corner.
    int redNearCorner = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            redNearCorner += pixel(x, y) == kRed;
    EXPECT_GT(redNearCorner, 3);
}

// --- styles, texts, pointer ------------------------------------------------------------

TEST_F(GlView, invisible_style_hides_and_dots_leave_gaps)
{
    // Three parallel moves of equal length, so their pixel counts can be compared directly.
    control->AddMove(0, 1, kRed, vktStyleInvisible, -10, 0, 0, 10, 0, 0, 0);
    control->AddMove(0, 2, kGreen, vktStyleDot, -10, 5, 0, 10, 5, 0, 0);
    control->AddMove(0, 3, kBlue, vktStyleSolid, -10, -5, 0, 10, -5, 0, 0);
    topView();
    EXPECT_EQ(countColor(kRed), 0);
    const int dots = countColor(kGreen);
    const int solid = countColor(kBlue);
    EXPECT_GT(dots, 0);
    // A solid line sets the measure. The dotted one must stay below three quarters of it, which
    // leaves room for the way its ends are drawn.
    EXPECT_LT(dots, solid * 3 / 4);
    // The two numbers after the layer are the first and the last id of the range. The first call
    // changes the style alone, the second colour and style together, so green has to vanish.
    control->SetStyle(0, 1, 1, vktStyleSolid);
    control->SetColorStyle(0, 2, 2, kWhite, vktStyleSolid);
    control->Render();
    EXPECT_GT(countColor(kRed), solid / 2);
    EXPECT_EQ(countColor(kGreen), 0);
    // Two pixels of leeway for the ends of the line.
    EXPECT_GE(countColor(kWhite), solid - 2);
}

// Moves side by side in stretches of one colour: a few stretches are drawn colour by
// colour, a new colour every move goes with the colours in a vertex array. Either way
// every move shows its own colour, also after one in the middle is recoloured.
TEST_F(GlView, every_move_keeps_its_colour_in_few_or_many_stretches)
{
    const struct
    {
        const char *name;
        // Number of neighbouring moves that share a colour. With 120 moves, 20 gives six stretches
        // and 1 gives 120.
        int stretch;
    } cases[] = {{"stretches of twenty moves", 20}, {"a new colour every move", 1}};
    const std::uint32_t colors[3] = {kRed, kGreen, kBlue};
    constexpr int kMoves = 120;
    // Twelve moves to a row, two units apart. Move 60 starts at x = -12, y = -10 + 5 x 2 = 0.
    const auto at = [](int i) { return QPointF(-12 + (i % 12) * 2.0, -10 + (i / 12) * 2.0); };
    for (const auto &c : cases) {
        // Both cases use the same ids, so the moves of the case before have to go first.
        control->ClearAll();
        for (int i = 0; i < kMoves; ++i) {
            const QPointF p = at(i);
            control->AddMove(0, i + 1, colors[(i / c.stretch) % 3], vktStyleSolid, p.x(), p.y(), 0,
                             p.x() + 1, p.y(), 0, 0);
        }
        // Ids count from 1, so id 61 is the move with index 60. It is recoloured before the first
        // frame of this case.
        control->SetColor(0, 61, 61, kWhite);
        topView();
        for (int i = 0; i < kMoves; ++i) {
            const std::uint32_t want = i == 60 ? kWhite : colors[(i / c.stretch) % 3];
            // The probe is the middle of a move one unit long. The next one begins a whole unit
            // further on, so a neighbour's colour is not picked up by mistake.
            ASSERT_TRUE(colorNear(at(i).x() + 0.5, at(i).y(), 0, want, 1))
                << c.name << ", move " << i;
        }
        // This change comes after a frame was drawn. No white may stay behind, so colours already
        // handed to the drawing have to be renewed.
        control->SetColor(0, 61, 61, colors[(60 / c.stretch) % 3]);
        control->Render();
        EXPECT_EQ(countColor(kWhite), 0) << c.name;
    }
}

TEST_F(GlView, texts_draw_in_the_font_set_their_style_names)
{
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(18);
    control->setFont(font);
    // Fixes the fitted area, so that the three texts have room inside the view.
    control->AddMove(0, 9, kBlack, vktStyleInvisible, -20, -20, 0, 20, 20, 0, 0);
    // For a text the style chooses the glyph set. Invisible hides it, and dash names no glyph set,
    // so the blue text draws nothing either.
    control->AddText(0, 1, kGreen, vktStyleSolid, vktAlignLeft + vktAlignBottom, -15, 5, 0, "WWW");
    control->AddText(0, 2, kRed, vktStyleInvisible, 0, -15, -10, 0, "WWW");
    control->AddText(0, 3, kBlue, vktStyleDash, 0, 5, -10, 0, "WWW");
    topView();
    const QPoint anchor = clientPoint(-15, 5, 0);
    int green = 0;
    // Left and bottom alignment puts the label above and to the right of its anchor. The box of 60
    // x 25 pixels starts there, with the anchor's client row turned back into a frame row.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 60; ++x)
            green += pixel(anchor.x() + x, kHeight - 1 - anchor.y() + y) == kGreen;
    EXPECT_GT(green, 20);
    EXPECT_EQ(countColor(kRed), 0);
    EXPECT_EQ(countColor(kBlue), 0);
}

TEST_F(GlView, pointer_image_is_centred_on_the_pointer)
{
    control->AddMove(0, 1, kBlack, vktStyleInvisible, -20, -20, 0, 20, 20, 0, 0);
    control->SetPointer(5, 5, 0);
    control->props().ShowPointer = true;
    control->props().PointerImage = 4; // an orange square on a transparent ground
    topView();
    // Apart from the pointer image the frame is black, so this is the number of its visible
    // pixels.
    const int drawn = kWidth * kHeight - countColor(kBlack);
    EXPECT_GT(drawn, 20);
    const QPoint at = clientPoint(5, 5, 0);
    int near = 0;
    // A box of 32 x 32 pixels around the pointer. If it holds as many coloured pixels as the whole
    // frame, no part of the image lies further out.
    for (int y = -16; y < 16; ++y)
        for (int x = -16; x < 16; ++x)
            near += pixel(at.x() + x, kHeight - 1 - at.y() + y) != kBlack;
    EXPECT_EQ(near, drawn);

    // These numbers name no image, and the frame stays entirely black.
    for (std::int16_t none : {std::int16_t(0), std::int16_t(16), std::int16_t(-2)}) {
        control->props().PointerImage = none;
        control->Render();
        EXPECT_EQ(countColor(kBlack), kWidth * kHeight) << none;
    }
}

// --- the time window ---------------------------------------------------------------------

TEST_F(GlView, animation_draws_the_done_part_and_reports_the_tool)
{
    // The control reads its milliseconds from this variable, so time moves on when the test
    // changes it and does not depend on the machine.
    std::uint32_t now = 1000;
    control->setClock([&] { return now; });
    control->props().AnimationOutColor = kWhite;
    control->props().AnimationOutStyle = vktStyleSolid;
    // The speed counts units per minute: 10 units at 60 take 10 s. The second move adds another 10
    // s, so the whole path lasts 20 s.
    control->AddMove(0, 1, kRed, vktStyleSolid, 0, 0, 0, 10, 0, 0, 60);   // 10 s
    control->AddMove(1, 2, kGreen, vktStyleSolid, 0, 5, 0, 10, 5, 0, 60); // after it
    topView();
    EXPECT_TRUE(colorNear(8, 0, 0, kRed));
    EXPECT_TRUE(colorNear(8, 5, 0, kGreen));

    control->setAnimation(true);
    // The first frame after the start sets the zero point. Nothing is done yet, and the whole path
    // shows in the colour for what is still to come.
    control->Render(); // the clock starts; time 0
    EXPECT_FALSE(colorNear(2, 0, 0, kRed));
    EXPECT_TRUE(colorNear(2, 0, 0, kWhite));
    now += 5000;
    control->Render(); // 5 s done
    EXPECT_TRUE(colorNear(2, 0, 0, kRed));
    EXPECT_TRUE(colorNear(8, 0, 0, kWhite));
    EXPECT_TRUE(colorNear(8, 5, 0, kWhite));
    EXPECT_FALSE(colorNear(8, 5, 0, kGreen));
    ASSERT_FALSE(events.animation.empty());
    // 5 s of 20 s are 25 percent. The first move is half done, the second not begun.
    EXPECT_NEAR(events.animation.back(), 25.0f, 1e-3);

    events.toolPositions.clear();
    // The clock stands still here, so the position reported is that of the 5 s frame: halfway
    // along the first move, at X = 5.
    control->Render(); // reports where the last frame left the tool
    ASSERT_FALSE(events.toolPositions.empty());
    EXPECT_NEAR(events.toolPositions.front().x, 5.0, 1e-6);
    EXPECT_NEAR(events.toolPositions.front().y, 0.0, 1e-6);

    control->props().AnimationOutStyle = vktStyleInvisible;
    control->Render();
    EXPECT_FALSE(colorNear(8, 0, 0, kWhite));

    // 65 s in total, far past the 20 s. The animation ends by itself, reports exactly 100 and
    // leaves the path in its own colours.
    now += 60000;
    control->Render(); // past the end
    EXPECT_FALSE(control->Animation());
    EXPECT_EQ(events.animation.back(), 100.0f);
    EXPECT_TRUE(colorNear(8, 5, 0, kGreen));
}

TEST_F(GlView, random_colours_replace_the_own_ones)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    topView();
    const int red = countColor(kRed);
    ASSERT_GT(red, 10);
    // No Render follows, so the call has to draw a frame on its own.
    control->DrawRandom();
    EXPECT_EQ(countColor(kRed), 0);
    // The line must still be there in some other colour. The count of non-black pixels may miss
    // the old one by two at its ends.
    EXPECT_GE(kWidth * kHeight - countColor(kBlack), red - 2);
}

// --- picking -----------------------------------------------------------------------------

TEST_F(GlView, picking_reports_the_nearest_element)
{
    // From above, moves 1 and 2 cover each other and differ in Z alone. Id 3 lies in another
    // layer, far below the rest.
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    control->AddMove(0, 2, kGreen, vktStyleSolid, -10, 0, 5, 10, 0, 5, 0); // above it
    control->AddMove(1, 3, kBlue, vktStyleSolid, 0, -10, -20, 0, -5, -20, 0);
    // This marker sits 30 units above a move of length 0 at the same X and Y. The pick there must
    // give the marker's id 0 and not the 4 behind it.
    control->AddMarker(2, 0, kWhite, 5, 5, -8, 30, 0);
    control->AddMove(0, 4, kRed, vktStyleSolid, 5, -8, 0, 5, -8, 0, 0);
    control->AddMove(0, 5, kRed, vktStyleInvisible, -10, 8, 0, 10, 8, 0, 0);
    topView();
    EXPECT_EQ(clickAt(-5, 0, 0), 2); // NC Z towards the viewer: the higher one
    EXPECT_EQ(clickAt(0, -7, -20), 3);
    EXPECT_EQ(clickAt(5, -8, 0), 0);  // a marker of id 0 lies in front
    EXPECT_EQ(clickAt(0, 8, 0), 0);   // invisible elements are not hit
    // A pick that hits nothing also reports 0, so a receiver cannot tell it from an element of id
    // 0.
    EXPECT_EQ(clickAt(-8, 15, 0), 0); // empty space

    // While locked, a press raises a trace message in place of a selection.
    control->setLocked(true);
    EXPECT_EQ(clickAt(-5, 0, 0), -1); // locked: no pick at all
    ASSERT_FALSE(events.traces.empty());
    EXPECT_EQ(events.traces.back(), "After Render: OnLButtonDown");
}

TEST_F(GlView, more_hits_than_the_selection_record_takes_report_zero)
{
    // Sixteen moves stacked in Z fall on one line seen from above. The last one, id 16, is nearest
    // to the viewer.
    for (int i = 0; i < 16; ++i)
        control->AddMove(0, i + 1, kRed, vktStyleSolid, -10, 0, i, 10, 0, i, 0);
    topView();
    EXPECT_EQ(clickAt(0, 0, 0), 16);
    // The extra move lies at Z = -1 beneath the others, so the nearest element is still 16. The
    // result changes to 0 because seventeen hits are more than the record holds.
    control->AddMove(0, 17, kRed, vktStyleSolid, -10, 0, -1, 10, 0, -1, 0);
    control->Render();
    EXPECT_EQ(clickAt(0, 0, 0), 0);
}

// --- enabled, bitmap, overlay, window re-creation --------------------------------------

TEST_F(GlView, disabled_control_draws_nothing_and_raises_nothing)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    topView();
    const int renders = events.renders;
    control->setEnabled(false);
    control->Render();
    control->Refresh();
    // Neither call may raise a render event while the control is disabled.
    EXPECT_EQ(events.renders, renders);
    control->setEnabled(true);
    control->Render();
    // Exactly one more, so the calls made while disabled are not caught up on later.
    EXPECT_EQ(events.renders, renders + 1);
}

TEST_F(GlView, save_as_bitmap_writes_the_last_frame)
{
    const std::string path = testenv::folders().scratch + "/view.bmp";
    // The folder does not exist, so the file cannot be created, and the call has to report that by
    // its result.
    EXPECT_FALSE(control->SaveAsBitmap(testenv::folders().scratch + "/no/dir/view.bmp"));
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    topView();
    ASSERT_TRUE(control->SaveAsBitmap(path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const std::size_t stride = (3 * kWidth + 3) / 4 * 4;
    // A bitmap header of 54 bytes, then 150 rows of 600 bytes: 90054 in total.
    ASSERT_EQ(file.size(), 54 + stride * kHeight);
    // The pixel part is the frame buffer byte for byte. Both keep their rows from the bottom up,
    // so nothing has to be turned over.
    EXPECT_TRUE(std::equal(file.begin() + 54, file.end(), control->frameBuffer().begin()));
}

// Widths whose rows need padding, plain and multisampled, and a multisampled view that
// changes size between frames: the copy keeps the byte order and zero pads.
TEST_F(GlView, frame_rows_are_blue_green_red_and_padded_with_zeros)
{
    // The order of the rows matters, as each case starts from the view the one before has left.
    // Widths 61, 83 and 82 need 1, 3 and 2 bytes of padding: 83 pixels take 249 bytes in a stride
    // of 252.
    const struct
    {
        const char *name;
        std::int16_t antiAliasing;
        int width;
    } cases[] = {
        {"plain, odd width", 0, 61},
        {"multisampled, odd width", 2, 61},
        {"multisampled, resized", 2, 83},
        {"plain again", 0, 82},
    };
    // The three channels differ, so a mix-up in the byte order shows at once.
    control->props().BackColor = 0x204080; // red 0x80, green 0x40, blue 0x20
    control->props().BackColor2 = 0x204080;
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    for (const auto &c : cases) {
        // A new level of anti-aliasing replaces the GL widget. The loop waits until another one is
        // found, for about a second at most. When the level stays the same there is no new widget
        // to wait for.
        if (control->SceneAntiAliasing() != c.antiAliasing) {
            const QOpenGLWidget *before = view();
            control->setSceneAntiAliasing(c.antiAliasing);
            for (int i = 0; i < 100 && view() == before; ++i)
                wait(10);
        }
        window->setFixedSize(c.width, 40);
        wait(100);
        topView();
        const int w = control->frameWidth();
        const int h = control->frameHeight();
        ASSERT_EQ(w, c.width) << c.name;
        ASSERT_EQ(h, 40) << c.name;
        const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
        const std::vector<std::uint8_t> &fb = control->frameBuffer();
        // The buffer may be longer than the frame needs. What lies behind the last row must then
        // be zero as well.
        ASSERT_GE(fb.size(), stride * h) << c.name;
        for (int y = 0; y < h; ++y)
            for (std::size_t pad = 3 * static_cast<std::size_t>(w); pad < stride; ++pad)
                ASSERT_EQ(fb[y * stride + pad], 0) << c.name << ", row " << y;
        EXPECT_TRUE(std::all_of(fb.begin() + static_cast<std::ptrdiff_t>(stride * h), fb.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << c.name;
        EXPECT_EQ(fb[0], 0x20) << c.name;
        EXPECT_EQ(fb[1], 0x40) << c.name;
        EXPECT_EQ(fb[2], 0x80) << c.name;
        // The last pixel of the last row comes out right just when the stride is right for the
        // rows before it.
        EXPECT_EQ(pixel(w - 1, h - 1), 0x204080u) << c.name;
        // Multisampling blends the thin line with the ground, so the colour may be far off pure
        // red.
        EXPECT_TRUE(colorNear(0, 0, 0, kRed, 3, 140)) << c.name;
    }
}

TEST_F(GlView, locked_view_draws_the_dynamic_layer_over_the_saved_frame)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    // Layer -1 is the dynamic layer, which is drawn when the view is locked.
    control->AddMove(-1, 1, kGreen, vktStyleSolid, -10, 5, 0, 10, 5, 0, 0);
    topView();
    // Grabs what the widget shows, including what is laid over the scene. The saved frame that
    // pixel() reads is kept apart from it.
    QImage shown = view()->grabFramebuffer();
    const auto greenIn = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(0, 255, 0);
        return n;
    };
    EXPECT_EQ(greenIn(shown), 0); // not locked: no dynamic layer

    control->setLocked(true);
    control->Render();
    EXPECT_FALSE(colorNear(0, 5, 0, kGreen)); // the saved frame holds the static scene only
    // Now both layers must be in the picture: green from the dynamic one and red from the saved
    // frame beneath it.
    shown = view()->grabFramebuffer();
    EXPECT_GT(greenIn(shown), 10);
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(red, 10);
}

TEST_F(GlView, new_pixel_format_keeps_the_camera_but_software_switch_resets_it)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    control->SetView(vktViewTop);
    control->setZoomScale(3);
    control->setSceneAntiAliasing(0); // unchanged: nothing happens
    // Taken after the call that changes nothing, so a different pointer later is due to the real
    // change.
    const QOpenGLWidget *before = view();
    control->setSceneAntiAliasing(1);
    for (int i = 0; i < 100 && view() == before; ++i)
        wait(10);
    wait(100);
    EXPECT_NE(view(), before);
    // The scale and the direction were set before the widget was replaced and have to survive it.
    EXPECT_EQ(control->ZoomScale(), 3.0);
    EXPECT_NEAR(control->camera().viewMatrix.m[6], 1.0, 1e-12); // still the top view
    control->Render();                             // a multisampled frame is resolved for the copy
    EXPECT_TRUE(colorNear(0, 0, 0, kRed, 3, 140)); // edges are blended with the ground
    control->setSceneAntiAliasing(0);
    wait(100);

    // Here the camera starts afresh: the scale goes back to 1 and the view turns away from the
    // top. The element itself stays and is drawn again.
    control->setSWRendering(false); // any set re-creates the window
    wait(200);
    control->Render();
    EXPECT_EQ(control->ZoomScale(), 1.0);
    EXPECT_LT(std::fabs(control->camera().viewMatrix.m[6]), 0.99); // no longer the top view
    EXPECT_TRUE(colorNear(0, 0, 0, kRed));
}

TEST_F(GlView, zero_size_window_renders_without_harm)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    window->setFixedSize(0, 0);
    wait(50);
    // Fitting into a window without width or height must not divide by zero. The canvas below has
    // to consist of finite numbers.
    control->SetZoom(vktZoomAll);
    control->Render();
    double x1, y1, x2, y2;
    control->GetCanvas(x1, y1, x2, y2);
    EXPECT_TRUE(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2));
    window->setFixedSize(kWidth, kHeight);
    wait(50);
    // Back at the normal size the scene must show as usual, so the empty window leaves no bad
    // camera values behind.
    topView();
    EXPECT_TRUE(colorNear(0, 0, 0, kRed));
}

TEST_F(GlView, canvas_of_the_top_view_and_fitting_a_rectangle)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, 0, 0, 0, 100, 50, 0, 0);
    // 100 units over 200 pixels are half a unit per pixel, and the height then shows 75 units,
    // more than the 50 needed. The width decides the fit, and Y is centred around 25.
    topView();
    double x1, y1, x2, y2;
    control->GetCanvas(x1, y1, x2, y2);
    EXPECT_LT(x1, 0.5);
    EXPECT_GT(x2, 99.5);
    EXPECT_NEAR((y1 + y2) / 2, 25, 1e-6);
    // The rectangle of 20 x 10 is wider in shape than the view, so again its width is met exactly.
    // In height the canvas reaches beyond it, and therefore Y is checked by its middle alone.
    control->SetCanvas(10, 10, 30, 20);
    control->GetCanvas(x1, y1, x2, y2);
    EXPECT_NEAR((x1 + x2) / 2, 20, 1e-6);
    EXPECT_NEAR((y1 + y2) / 2, 15, 1e-6);
    EXPECT_NEAR(x2 - x1, 20, 1e-6);
}

// Takes the window away from inside the render event, while the control is still at work on that
// frame.
struct DestroyOnRender : VktEvents
{
    VktControl *control = nullptr;
    void OnRender() override { control->destroyWindow(); }
};

TEST_F(GlView, window_can_go_inside_a_frame_and_come_back_with_fresh_lists)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, 0, 0, 10, 0, 0, 0);
    control->AddText(0, 2, kGreen, vktStyleSolid, 0, 0, 5, 0, "WW");
    topView();
    DestroyOnRender destroyer;
    destroyer.control = control.get();
    control->setEvents(&destroyer);
    // Render must come back although its window is gone by then.
    control->Render();
    EXPECT_EQ(control->window(), nullptr);
    wait(20);
    // Has to happen before the new window appears, or the first frame there would destroy it
    // again. It also lets go of the local destroyer before that goes out of scope.
    control->setEvents(&events);

    window = control->createWindow(nullptr);
    window->setFixedSize(kWidth, kHeight);
    window->show();
    // The new widget may not exist at once, so the test waits for it before it relies on view().
    for (int i = 0; i < 200 && !view(); ++i)
        wait(10);
    wait(100);
    topView();
    // Lines and texts both have to appear, as what was prepared in the old GL context cannot be
    // relied on in the new one.
    EXPECT_TRUE(colorNear(0, 0, 0, kRed));
    EXPECT_GT(countColor(kGreen), 5);
}

// --- mouse -----------------------------------------------------------------------------

TEST_F(GlView, wheel_notch_away_zooms_in_by_a_tenth_and_keeps_the_point)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, -10, 0, 10, 10, 0, 0);
    topView();
    const double before = control->ZoomScale();
    const QPoint at = clientPoint(5, 5, 0);
    // An angle of 120 is one notch of a usual wheel in Qt's units, positive when turned away from
    // the user.
    QWheelEvent wheel(QPointF(at), view()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view(), &wheel);
    EXPECT_NEAR(control->ZoomScale(), before * 1.1, 1e-9);
    // The NC point under the pointer stays where it was. One pixel of play covers the rounding to
    // whole pixels.
    const QPoint after = clientPoint(5, 5, 0);
    EXPECT_LE(std::abs(after.x() - at.x()), 1);
    EXPECT_LE(std::abs(after.y() - at.y()), 1);
}

TEST_F(GlView, drags_by_button_and_keys_report_their_mode)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, -10, 0, 10, 10, 0, 0);
    topView();
    // The press reports the mode of the drag and the release reports 0. Shift goes before Ctrl
    // when both are held, and a locked view reports nothing.
    const struct
    {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        bool locked;
        std::vector<std::int32_t> modes;
    } rows[] = {
        {"right_orbits", Qt::RightButton, Qt::NoModifier, false, {vktModeOrbit, 0}},
        {"shift_right_pans", Qt::RightButton, Qt::ShiftModifier, false, {vktModePan, 0}},
        {"ctrl_right_zooms", Qt::RightButton, Qt::ControlModifier, false, {vktModeZoom, 0}},
        {"shift_ctrl_right_pans",
         Qt::RightButton,
         Qt::ShiftModifier | Qt::ControlModifier,
         false,
         {vktModePan, 0}},
        {"middle_pans", Qt::MiddleButton, Qt::NoModifier, false, {vktModePan, 0}},
        {"locked_right_does_nothing", Qt::RightButton, Qt::NoModifier, true, {}},
    };
    const QPoint at(100, 75);
    for (const auto &r : rows) {
        // Set for each row, so the lock of one row does not carry over to another. The list is
        // cleared afterwards, which leaves just the events of this press and release.
        control->setLocked(r.locked);
        events.modes.clear();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view()->mapToGlobal(QPointF(at)),
                          r.button, r.button, r.keys);
        QCoreApplication::sendEvent(view(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at),
                            view()->mapToGlobal(QPointF(at)), r.button, Qt::NoButton, r.keys);
        QCoreApplication::sendEvent(view(), &release);
        EXPECT_EQ(events.modes, r.modes) << r.name;
    }
}

TEST_F(GlView, zoom_in_click_doubles_the_scale_up_to_the_limit)
{
    control->AddMove(0, 1, kRed, vktStyleSolid, -10, -10, 0, 10, 10, 0, 0);
    topView();
    control->setZoomScale(3);
    // In this mode a click without movement zooms in. The mode stays on, so the clicks further
    // down work without setting it again.
    control->setMode(vktModeZoomIn);
    const QPoint at(100, 75);
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
    EXPECT_NEAR(control->ZoomScale(), 6.0, 1e-9);
    // The next doubling would give 12 and is held at 8. A further click at the limit changes
    // nothing.
    control->setZoomFactorMax(8);
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
    EXPECT_NEAR(control->ZoomScale(), 8.0, 1e-9);
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
    EXPECT_NEAR(control->ZoomScale(), 8.0, 1e-9);
    // The rubber band is kept in the dynamic layer -1, which has to be empty once the button is
    // up.
    EXPECT_EQ(control->GetCount(-1), 0); // the rubber band is gone
}

} // namespace
