// The typed client over the recording fake: what a host test sees of the contract
// without a real control.

#include "vktcontract/VektraClient.h"
#include "vktcontract/VektraFake.h"
#include "vktcontract/VektraMembers.h"

#include <gtest/gtest.h>

using namespace vektra;
using com::Variant;

namespace {

// A host's fake overrides only what it checks.
class BoundsFake : public VektraInterface
{
public:
    // Six different values, so an output that lands in the wrong place changes the comparison in
    // OutputsAndResultsComeBack.
    void GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2) override
    {
        x1 = -1, y1 = -2, z1 = -3, x2 = 10, y2 = 20, z2 = 30;
    }
    std::int32_t GetCount(std::int32_t layer) override { return layer == 0 ? 3 : 0; }
};

// GoogleTest builds a new fixture for each test, so recorded calls start empty and the fixed
// indexes into calls() hold.
struct Client : ::testing::Test
{
    // Stands before fake, which is given its address: members are destroyed in reverse order, so
    // behaviour outlasts both the fixture's client and its pointer to the fake.
    BoundsFake behaviour;
    com::ComPtr<VektraFake> fake = com::makeObject<VektraFake>(&behaviour);
    VektraClient client{com::ComPtr<com::IDispatch>(fake.get())};
};

TEST_F(Client, TypedCallsGoByNumberWithTheirArguments)
{
    // Twelve arguments in table order: index 2 is the colour, 4 the width, 5 to 10 the two points
    // and 11 the speed.
    client.AddMoveEx(1, 12, 0x0000FF, vktStyleDot, 2.5f, 1, 2, 3, 4, 5, 6, 600);
    client.SetColor(0, 3, 7, 0x8000000F);
    client.setShowBounds(true);
    // ASSERT rather than EXPECT, because the lines below index calls 0 to 2 and would read past
    // the end if one were missing.
    ASSERT_EQ(fake->calls().size(), 3u);

    const RecordedCall &add = fake->calls()[0];
    EXPECT_EQ(add.id, vektra::dispid::AddMoveEx);
    EXPECT_EQ(add.name, "AddMoveEx");
    EXPECT_EQ(add.flags, com::InvokeMethod);
    ASSERT_EQ(add.args.size(), 12u);
    EXPECT_EQ(add.args[2], Variant::color(0x0000FF));
    EXPECT_EQ(add.args[4], Variant(2.5f));
    EXPECT_EQ(add.args[11], Variant(std::int32_t{600}));

    // 0x8000000F has its top bit set and would be negative as a signed 32-bit number; the recorded
    // argument must still equal the same colour.
    EXPECT_EQ(fake->calls()[1].args[3], Variant::color(0x8000000F))
        << "a system colour keeps its bits";
    EXPECT_EQ(fake->calls()[2].flags, com::InvokePropertyPut);
    EXPECT_EQ(fake->calls()[2].args[0], Variant(true));
    // BoundsFake does not override this property, so the value set above comes back from the base.
    // The lastResult check below then speaks for this read.
    EXPECT_TRUE(client.ShowBounds()) << "the fake's base keeps what was set";
    EXPECT_EQ(client.lastResult(), com::S_OK);
}

TEST_F(Client, OutputsAndResultsComeBack)
{
    double b[6];
    client.GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(std::vector<double>(b, b + 6), std::vector<double>({-1, -2, -3, 10, 20, 30}));
    EXPECT_EQ(client.GetCount(0), 3);
    EXPECT_FALSE(client.SaveAsBitmap("x.bmp")) << "the base's default";
    // BoundsFake overrides neither of the next two, so 10000 and 2000 are the defaults of the base
    // class.
    EXPECT_EQ(client.ToolTipHide(), 10000);
    EXPECT_EQ(client.CalcTimerInterval(), 2000);
    EXPECT_EQ(client.BoundsColor(), 0x8000000Eu);
    EXPECT_EQ(client.AxisTextX(), "X");
}

TEST_F(Client, CallsByNameFindTheSameMembers)
{
    // The name is in lower case on purpose: put by name, the typed Mode() and the upper-case get
    // must all reach one stored value, which is 3.
    EXPECT_EQ(client.put("mode", Variant(std::int32_t{vktModeZoom})), com::S_OK);
    EXPECT_EQ(client.Mode(), vktModeZoom);
    EXPECT_EQ(client.get("MODE"), Variant(std::int32_t{3}));
    EXPECT_EQ(client.call("SetZoom", {Variant(std::int32_t{vktZoomAll})}), com::S_OK);
    // Counting ignores case too; the ASSERT guards the [0] that follows.
    ASSERT_EQ(fake->count("setzoom"), 1u);
    EXPECT_EQ(fake->callsOf("SetZoom")[0].args[0], Variant(std::int32_t{1}));

    EXPECT_EQ(client.call("NoSuchMethod"), com::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(client.lastResult(), com::DISP_E_UNKNOWNNAME);
    // A read-only property refuses a write with the same code whether it is reached by name or, as
    // below, by number.
    EXPECT_EQ(client.put("IsBusy", Variant(true)), com::CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(client.putProperty(vektra::dispid::MoveCount, Variant(std::int32_t{5})),
              com::CTL_E_SETNOTSUPPORTED);
    // AddMove takes eleven arguments, so a single one is refused.
    EXPECT_EQ(client.call("AddMove", {Variant(std::int32_t{0})}), com::DISP_E_BADPARAMCOUNT);
}

TEST_F(Client, FailedCallsLeaveOutputsAtZero)
{
    VektraClient none;
    EXPECT_FALSE(none.isValid());
    // Nines, so that the zeros checked below prove the failed call itself cleared the outputs. A
    // caller that ignores lastResult then reads zeros, not leftovers.
    double b[6] = {9, 9, 9, 9, 9, 9};
    none.GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(none.lastResult(), com::E_POINTER);
    EXPECT_EQ(std::vector<double>(b, b + 6), std::vector<double>(6, 0.0));
    EXPECT_FALSE(none.ShowAxis());
    EXPECT_EQ(none.GetCount(0), 0);
    EXPECT_EQ(none.createWindow(nullptr), nullptr);
}

class Handler : public VektraEvents
{
public:
    std::vector<std::int32_t> selected;
    std::vector<std::string> traces;
    void OnSelect(std::int32_t id) override { selected.push_back(id); }
    void OnDebugTrace(const std::string &t) override { traces.push_back(t); }
    // KeyCode is a reference: writing 0 hands a changed key back to the sender. Only 27 without
    // Shift is changed, so 65 returns as 65.
    void KeyUp(std::int16_t &KeyCode, std::int16_t Shift) override
    {
        if (KeyCode == 27 && Shift == 0)
            KeyCode = 0;
    }
    void MouseDown(std::int16_t Button, std::int16_t, std::int32_t x, std::int32_t y) override
    {
        downs.push_back({Button, x, y});
    }
    struct Down
    {
        int button, x, y;
        // Compares button, x and y in turn; EXPECT_EQ on the vector of downs needs it.
        bool operator==(const Down &) const = default;
    };
    std::vector<Down> downs;
};

TEST_F(Client, EventsReachTheAdvisedHandlerUntilTheClientGoes)
{
    Handler handler;
    ASSERT_EQ(client.advise(handler), com::S_OK);
    EXPECT_EQ(fake->sinkCount(), 1u);
    // Events arrive before the call returns, so the handler's vectors can be checked without
    // waiting.
    fake->events().OnSelect(42);
    fake->events().OnDebugTrace("After Render: OnLButtonDown");
    fake->events().MouseDown(1, 0, 10, 20);
    EXPECT_EQ(handler.selected, std::vector<std::int32_t>({42}));
    EXPECT_EQ(handler.traces, std::vector<std::string>({"After Render: OnLButtonDown"}));
    EXPECT_EQ(handler.downs, std::vector<Handler::Down>({{1, 10, 20}}));
    EXPECT_EQ(fake->events().KeyUp(27, 0), 0)
        << "the handler's change of the key reaches the control";
    EXPECT_EQ(fake->events().KeyUp(65, 0), 65);

    // If the first connection stayed, the count would be 2 and the handler would be told of each
    // event twice.
    ASSERT_EQ(client.advise(handler), com::S_OK);
    EXPECT_EQ(fake->sinkCount(), 1u) << "a second advise replaces the first";
    {
        // The move takes the connection along: event 7 still arrives, and the end of this block,
        // not the end of the fixture's client, closes it.
        VektraClient moved = std::move(client);
        fake->events().OnSelect(7);
        EXPECT_EQ(handler.selected.back(), 7);
    }
    EXPECT_EQ(fake->sinkCount(), 0u) << "the connection ends with the client that owns it";
    fake->events().OnSelect(8);
    EXPECT_EQ(handler.selected.back(), 7);
}

TEST(EventDecoder, EveryEventReachesItsHandler)
{
    // Overrides just three events; the others run the base's bodies and must still answer S_OK.
    struct All : VektraEvents
    {
        std::vector<com::DISPID> seen;
        void OnRender() override { seen.push_back(eventid::OnRender); }
        void OnFinished() override { seen.push_back(eventid::OnFinished); }
        void OnVKTDragDrop(const std::string &t, double x, double y) override
        {
            seen.push_back(eventid::OnVKTDragDrop);
            text = t;
            at = {x, y};
        }
        std::string text;
        std::pair<double, double> at;
    } all;
    for (const MemberInfo &e : events()) {
        std::vector<Variant> args;
        // Declared inside the loop but outside the parameter loop, because the reference put into
        // args must stay valid through both invokes below.
        std::int16_t key = 0;
        for (const ParamInfo &p : e.params) {
            if (p.type == ArgType::I2Ref)
                args.push_back(Variant::ref(key));
            else if (p.type == ArgType::Bstr)
                args.emplace_back("a*b");
            else if (p.type == ArgType::Unknown)
                args.push_back(Variant::unknown(nullptr));
            else
                args.emplace_back(std::int32_t{2});
        }
        EXPECT_EQ(invokeVektraEvent(all, e.id, args, nullptr), com::S_OK) << e.name;
        // For an event without parameters an empty list is correct, so the count error is tested
        // only where there are some.
        if (!args.empty()) {
            EXPECT_EQ(invokeVektraEvent(all, e.id, {}, nullptr), com::DISP_E_BADPARAMCOUNT)
                << e.name;
        }
    }
    // Table order, and each number once: the refused calls with too few arguments must not have
    // reached a handler.
    EXPECT_EQ(all.seen, std::vector<com::DISPID>(
                            {eventid::OnRender, eventid::OnVKTDragDrop, eventid::OnFinished}));
    EXPECT_EQ(all.text, "a*b");
    EXPECT_EQ(all.at, std::make_pair(2.0, 2.0));
    EXPECT_EQ(invokeVektraEvent(all, 2, {}, nullptr), com::DISP_E_MEMBERNOTFOUND);
}

} // namespace
