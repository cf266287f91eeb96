/*
 * Draws a block of stock and a milling tool through the control and judges the result by the
 * colour of single pixels. The fixture gives tool 0 a red cutting part and a blue holder, so a
 * pixel's colour tells which part is seen or which faces were cut. The tests add moves, let the
 * calculation or a hand-driven clock advance, render, and then read the pixel under a chosen NC
 * point.
 */
#include "VktGlFixture.h"

#include "viewcontrol/engine/VktTools.h"

#include <QKeyEvent>

#include <functional>

using namespace vkt;
using namespace vkttest;

namespace {

int red(std::uint32_t c)
{
    // Red sits in the lowest byte, so 0x0000FF is pure red, with green and blue in the next two
    // bytes.
    return int(c & 0xFF);
}
int green(std::uint32_t c)
{
    return int((c >> 8) & 0xFF);
}
int blue(std::uint32_t c)
{
    return int((c >> 16) & 0xFF);
}

class GlStock : public GlView
{
protected:
    void SetUp() override
    {
        GlView::SetUp();
        // The path line is green and runs along the middle of the slot, so it could colour the
        // very pixels that are read.
        control->props().ShowMoves = false;
        // Flat mill of radius 3 in red, holder in blue above it.
        control->DefineToolLinear(0, true, 0, 0, 0, 3, kRed);
        control->DefineToolLinear(0, true, 0, 3, 10, 3, kRed);
        control->DefineToolLinear(0, false, 10, 3, 10, 6, kBlue);
        control->DefineToolLinear(0, false, 10, 6, 30, 6, kBlue);
        control->SetModelSize(0, 0, -10, 40, 30, 0);
    }
    // Returns whatever was drawn last at the projected point, so z only helps to place the pixel
    // and does not pick a surface.
    std::uint32_t pixelAt(double x, double y, double z) const
    {
        double wx = 0, wy = 0, wz = 0;
        control->camera().project(fromNc(x, y, z), wx, wy, wz);
        return pixel(static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)));
    }
    // Gives up silently after 500 rounds, so the caller still has to check the condition itself.
    void waitFor(const std::function<bool()> &done)
    {
        for (int i = 0; i < 500 && !done(); ++i)
            wait(10);
    }
};

TEST_F(GlStock, block_shows_with_the_slot_in_the_tool_colour)
{
    control->props().ShowModel = true;
    control->props().ShowTool = false;
    control->setModelColorize(true);
    control->AddMove(0, 1, kGreen, vktStyleSolid, 5, 15, -5, 35, 15, -5, 6000);
    topView();
    waitFor([&] { return events.finished > 0; });
    control->Render();
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(events.calculation.back(), 100.0f);
    const std::uint32_t top = pixelAt(20, 5, 0);
    // The cutter of radius 3 on y 15 clears y 12 to 18, so this point is in the slot while y 5
    // stays uncut.
    const std::uint32_t slot = pixelAt(20, 15, -5);
    EXPECT_GT(green(top), 40); // the lit grey block over the black background
    EXPECT_LT(std::abs(red(top) - green(top)), 8);
    EXPECT_LT(std::abs(blue(top) - green(top)), 8);
    EXPECT_GT(red(slot), 40); // cut faces take the cutter's red
    EXPECT_LT(green(slot), red(slot) / 4);
    EXPECT_EQ(pixelAt(-5, -5, 0), kBlack); // outside the block

    control->props().ShowModel = false;
    control->Render();
    EXPECT_EQ(pixelAt(20, 5, 0), kBlack);
}

TEST_F(GlStock, tool_stands_at_the_animated_position)
{
    std::uint32_t now = 1000;
    control->setClock([&] { return now; });
    control->props().ShowMoves = true; // drawing the path moves the tool
    control->AddMove(0, 1, kGreen, vktStyleSolid, 0, 15, -5, 40, 15, -5, 60); // 40 s
    topView();
    control->setAnimation(true);
    control->Render();
    // The clock counts milliseconds: 10 s at 1 mm/s brings the tool from x 0 to x 10.
    now += 10000;
    control->Render(); // the tool is left at NC (10, 15, -5)
    control->Render();
    // The holder ends 30 above the tip, and the tip is at z -5, which gives 25.
    const std::uint32_t atTool = pixelAt(10, 15, 25);
    EXPECT_GT(blue(atTool), 40); // the holder's top seen from above
    EXPECT_LT(red(atTool), blue(atTool) / 2);
    EXPECT_EQ(pixelAt(30, 15, 25), kBlack);
    control->props().ShowTool = false;
    control->Render();
    EXPECT_EQ(pixelAt(10, 15, 25), kBlack);
}

TEST_F(GlStock, model_is_cut_along_the_animation_and_the_timer_stops)
{
    std::uint32_t now = 1000;
    control->setClock([&] { return now; });
    control->props().ShowModel = true;
    control->props().ShowTool = false;
    control->setModelColorize(true);
    control->AddMove(0, 1, kGreen, vktStyleSolid, 5, 15, -5, 35, 15, -5, 60); // 30 s
    topView();
    control->setAnimation(true);
    control->Render();
    now += 15000;
    control->Render(); // 15 s: the slot reaches x 20
    control->Render();
    EXPECT_GT(red(pixelAt(12, 15, -5)), 40);
    EXPECT_LT(green(pixelAt(12, 15, -5)), red(pixelAt(12, 15, -5)) / 4);
    // With the centre at x 20 the cutter reaches x 23 at most.
    EXPECT_GT(green(pixelAt(30, 15, 0)), 40); // not cut yet
    EXPECT_DOUBLE_EQ(control->calcTime(), control->animationTime());
    // Paused: nothing left to cut, so the timer stays off.
    control->setAnimationSpeed(0);
    control->Render();
    // Counted after the render that follows the pause; one further render is tolerated.
    const int renders = events.renders;
    wait(60);
    EXPECT_LE(events.renders, renders + 1);
}

TEST_F(GlStock, held_button_holds_the_step_and_escape_cuts_it_short)
{
    // Four parallel passes of 3 s each, so a step cut short after one differs from a full one.
    for (int i = 0; i < 4; ++i)
        control->AddMove(0, i + 1, kGreen, vktStyleSolid, 5, 5 + 5 * i, -5, 35, 5 + 5 * i, -5, 600);
    topView();
    const QPoint at(5, 5);
    mouse(QEvent::MouseButtonPress, at);
    control->props().ShowModel = true;
    control->runCalculationStep();
    EXPECT_EQ(control->calcTime(), 0);
    mouse(QEvent::MouseButtonRelease, at);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &escape);
    control->runCalculationStep();
    EXPECT_NEAR(control->calcTime(), 3.0, 1e-9); // one move of 30 mm at 10 mm/s
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view(), &up);
    control->runCalculationStep();
    EXPECT_DOUBLE_EQ(control->calcTime(), control->animationTime());
}

} // namespace
