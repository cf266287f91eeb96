#include "viewcontrol/engine/VktControl.h"
#include "viewcontrol/engine/VktStock.h"
#include "viewcontrol/engine/VktTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vkt;

namespace {

struct Recorder : VktEvents
{
    std::vector<float> calculation;
    int finished = 0;
    void OnCalculation(float percent) override { calculation.push_back(percent); }
    void OnFinished() override { ++finished; }
};

// A control showing the stock of a 50 x 50 x 10 block (NC Z -10..0) with a flat mill of
// radius 2, a fake clock and a pump the test can hook into.
struct Calc : ::testing::Test
{
    std::unique_ptr<VktControl> c = std::make_unique<VktControl>();
    Recorder events;
    std::uint32_t now = 1000;
    int pumps = 0;
    std::function<void(int)> onPump;

    void SetUp() override
    {
        c->setEvents(&events);
        c->setClock([this] { return now; });
        c->setMessagePump([this] {
            ++pumps;
            if (onPump)
                onPump(pumps);
        });
        c->props().ShowModel = true;
        c->DefineToolLinear(0, true, 0, 0, 0, 2, 0xFF);
        c->DefineToolLinear(0, true, 0, 2, 20, 2, 0xFF);
        c->SetModelSize(0, 0, -10, 50, 50, 0);
    }
    // Four 10 mm moves along NC Y = 25 at depth NC Z -3, 10 mm/s: 4 s.
    void addSlot()
    {
        for (int i = 0; i < 4; ++i)
            c->AddMove(0, i + 1, 0, 1, 5 + 10 * i, 25, -3, 15 + 10 * i, 25, -3, 600);
    }
    // Height above the box bottom of the node at NC (x, y).
    double heightAt(double x, double y) const
    {
        const VktStockModel &m = c->stock();
        const int j = static_cast<int>((x - m.min().x) / m.cell() + 0.5);
        const int k = static_cast<int>((-y - m.min().z) / m.cell() + 0.5);
        return m.height(j, k);
    }
    int runToEnd()
    {
        int steps = 0;
        while (c->calcTime() < c->animationTime() && steps < 100) {
            c->runCalculationStep();
            ++steps;
        }
        return steps;
    }
};

TEST_F(Calc, progress_events_and_the_cut_slot)
{
    addSlot();
    c->setCalcTimerInterval(-1); // the deadline is past at once: one new element a step
    EXPECT_EQ(runToEnd(), 4);
    ASSERT_EQ(events.calculation.size(), 5u);
    EXPECT_EQ(events.calculation.front(), 0.0f);
    EXPECT_EQ(events.calculation[1], 25.0f);
    EXPECT_EQ(events.calculation[2], 50.0f);
    EXPECT_EQ(events.calculation.back(), 100.0f);
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(c->CalcTimerInterval(), -1);
    EXPECT_GE(pumps, 4);
    // Bottom at -10 less a cell: the slot is at 7 + 1 above it, the rest at full height.
    EXPECT_DOUBLE_EQ(heightAt(20, 25), 8);
    EXPECT_DOUBLE_EQ(heightAt(20, 27), 8);
    EXPECT_DOUBLE_EQ(heightAt(20, 28), 12);
    EXPECT_DOUBLE_EQ(heightAt(2, 25), 12);
    // Nothing left: further steps raise nothing.
    c->runCalculationStep();
    EXPECT_EQ(events.calculation.size(), 5u);
}

TEST_F(Calc, whole_program_in_one_step_within_the_budget)
{
    addSlot();
    EXPECT_EQ(runToEnd(), 1);
    EXPECT_EQ(events.calculation, (std::vector<float>{0.0f, 100.0f}));
    EXPECT_EQ(events.finished, 1);
}

TEST_F(Calc, timer_interval_is_repaired_by_the_step)
{
    struct Row
    {
        std::int32_t set, expect;
    } rows[] = {{0, 2000}, {5000, 2000}, {2001, 2000}, {100, 100}, {-5, -5}};
    addSlot();
    for (const Row &r : rows) {
        c->setCalcTimerInterval(r.set);
        c->runCalculationStep();
        EXPECT_EQ(c->CalcTimerInterval(), r.expect) << r.set;
    }
}

TEST_F(Calc, host_call_during_the_step_stops_it)
{
    struct Row
    {
        const char *name;
        std::function<void(VktControl &)> call;
    } rows[] = {
        {"ClearAll", [](VktControl &v) { v.ClearAll(); }},
        {"Remove", [](VktControl &v) { v.Remove(0, 1, 4); }},
        {"Clear", [](VktControl &v) { v.Clear(0); }},
        {"tool redefined", [](VktControl &v) { v.DefineToolLinear(0, true, 0, 0, 0, 9, 0); }},
        {"precision", [](VktControl &v) { v.setPrecision(2); }},
    };
    for (const Row &r : rows) {
        SetUp();
        c->ClearAll();
        addSlot();
        events = {};
        pumps = 0;
        onPump = [&](int n) {
            if (n == 2)
                r.call(*c);
        };
        c->runCalculationStep();
        onPump = nullptr;
        EXPECT_EQ(pumps, 2) << r.name; // not one element after the call
        EXPECT_EQ(events.finished, 0) << r.name;
        EXPECT_EQ(events.calculation, (std::vector<float>{0.0f})) << r.name;
        EXPECT_EQ(c->calcTime(), 0) << r.name; // as the call's rebuild left it
        // The next step starts over on what is there now and finishes.
        runToEnd();
        EXPECT_EQ(c->calcTime(), c->animationTime()) << r.name;
    }
}

TEST_F(Calc, control_destroyed_during_the_step)
{
    addSlot();
    onPump = [this](int) {
        c->setEvents(nullptr);
        c.reset();
    };
    VktControl *raw = c.get();
    raw->runCalculationStep();
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(events.finished, 0);
}

TEST_F(Calc, nested_step_from_the_pump_returns_at_once)
{
    addSlot();
    onPump = [this](int) { c->runCalculationStep(); };
    c->runCalculationStep();
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(events.calculation, (std::vector<float>{0.0f, 100.0f}));
}

TEST_F(Calc, tool_changes_switch_the_cutter_in_path_order)
{
    c->DefineToolLinear(1, true, 0, 0, 0, 5, 0xFF00);
    c->DefineToolLinear(1, true, 0, 5, 20, 5, 0xFF00);
    c->AddToolchange(0, 200); // no such tool: tool 0 stays
    c->AddMove(0, 1, 0, 1, 10, 10, -3, 40, 10, -3, 600);
    c->AddToolchange(0, 1);
    c->AddMove(0, 2, 0, 1, 10, 40, -3, 40, 40, -3, 600);
    runToEnd();
    EXPECT_DOUBLE_EQ(heightAt(25, 12), 8); // radius 2 around y 10
    EXPECT_DOUBLE_EQ(heightAt(25, 13), 12);
    EXPECT_DOUBLE_EQ(heightAt(25, 45), 8); // radius 5 around y 40
    EXPECT_DOUBLE_EQ(heightAt(25, 46), 12);
    EXPECT_EQ(c->tools().currentTool(), 1);
}

TEST_F(Calc, colour_change_keeps_the_model_and_layer_change_restarts_it)
{
    addSlot();
    runToEnd();
    const double total = c->animationTime();
    c->SetColor(0, 1, 4, 0xFF); // the host marking the caret's element
    EXPECT_EQ(c->calcTime(), total);
    EXPECT_DOUBLE_EQ(heightAt(20, 25), 8);
    c->AddMove(0, 5, 0, 1, 45, 5, -3, 45, 45, -3, 600);
    c->runCalculationStep();
    EXPECT_EQ(c->calcTime(), c->animationTime());
    EXPECT_DOUBLE_EQ(heightAt(45, 30), 8);
}

TEST_F(Calc, stale_model_waits_for_a_shown_step)
{
    c->props().ShowModel = false;
    c->SetModelSize(0, 0, -10, 20, 20, 0);
    EXPECT_EQ(c->PolygonCount(), 0);
    c->props().ShowModelInteractive = true;
    c->runCalculationStep();
    EXPECT_EQ(c->PolygonCount(), 2 * 23 * 23);
}

} // namespace
