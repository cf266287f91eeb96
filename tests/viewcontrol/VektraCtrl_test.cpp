// The component object from the inside: the engine's events reach the host's sinks in
// the event interface's types, and the object's end leaves nothing that reaches back.

#include "VektraCtrl.h"

#include "viewcontrol/engine/VktScene.h"
#include "viewcontrol/engine/VktTools.h"
#include "vktcontract/VektraClient.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vektra;

namespace {

// Each event becomes one line of text in arrival order, so a single vector comparison checks which
// events came, in what order and with what arguments. KeyDown is the exception: it logs nothing
// and changes its argument instead.
class Recorder : public VektraEvents
{
public:
    std::vector<std::string> log;
    void OnRender() override { log.push_back("OnRender"); }
    void OnMode(std::int32_t m) override { log.push_back("OnMode " + std::to_string(m)); }
    void OnSelect(std::int32_t id) override { log.push_back("OnSelect " + std::to_string(id)); }
    // The cast drops the fraction, because std::to_string of a float would write six decimals:
    // 100.0f is logged as 100, not 100.000000.
    void OnAnimation(float p) override { log.push_back("OnAnimation " + std::to_string(int(p))); }
    // Coordinates are cut towards zero, not rounded, so 10.5 and -20.5 are logged as 10 and -20.
    void OnVKTMouseMove(std::int16_t b, std::int16_t s, double x, double y) override
    {
        log.push_back("OnVKTMouseMove " + std::to_string(b) + " " + std::to_string(s) + " " +
                      std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void OnVKTDragDrop(const std::string &t, double, double) override
    {
        log.push_back("Drop " + t);
    }
    void ToolPosition(double x, double y, double z) override
    {
        log.push_back("ToolPosition " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                      " " + std::to_string(int(z)));
    }
    // The key code comes by reference, and the handler's change has to travel back to the caller.
    // The sum is an int, hence the cast back to sixteen bits.
    void KeyDown(std::int16_t &key, std::int16_t) override
    {
        key = static_cast<std::int16_t>(key + 1);
    }
    void MouseUp(std::int16_t b, std::int16_t, std::int32_t x, std::int32_t y) override
    {
        log.push_back("MouseUp " + std::to_string(b) + " " + std::to_string(x) + " " +
                      std::to_string(y));
    }
};

// Plays both ends of the event path: it calls the engine's event interface directly and looks at
// what arrives in a handler that was connected through the typed client.
TEST(VektraCtrl, EngineEventsReachTheHostsHandler)
{
    auto ctrl = com::makeObject<VektraCtrl>();
    Recorder handler;
    // The client holds its own reference to the same object that ctrl owns. The host's side is
    // thus driven through the client and the engine's side through ctrl.
    VektraClient client{com::ComPtr<com::IDispatch>(ctrl.get())};
    // The handler is declared before the client and so is destroyed after it. Keep that order,
    // since the connection refers to the handler.
    ASSERT_EQ(client.advise(handler), com::S_OK);

    // Calling this interface by hand takes the engine's place, so no drawing or mouse input is
    // needed to raise an event.
    vkt::VktEvents &engine = ctrl->engineEvents();
    engine.OnRender();
    engine.OnMode(vktModeOrbit);
    engine.OnSelect(17);
    engine.OnAnimation(100.0f);
    engine.OnVKTMouseMove(1, 2, 10.5, -20.5);
    // The text holds two paths with a star between them and must arrive as one unchanged string.
    engine.OnVKTDragDrop("/a/b.nc*/c/d.nc", 0, 0);
    engine.ToolPosition(1, 2, 3);
    engine.MouseUp(2, 0, 30, 40);
    // 65 goes in and the handler adds one, so 66 can only come back if the reference is carried
    // through the dispatch call and written back afterwards.
    std::int16_t key = 65;
    engine.KeyDown(key, 0);
    EXPECT_EQ(key, 66) << "the host's change of the key code reaches the engine";
    // Nine events were raised but eight lines are expected, as KeyDown leaves none.
    EXPECT_EQ(handler.log,
              std::vector<std::string>({"OnRender", "OnMode 2", "OnSelect 17", "OnAnimation 100",
                                        "OnVKTMouseMove 1 2 10 -20", "Drop /a/b.nc*/c/d.nc",
                                        "ToolPosition 1 2 3", "MouseUp 2 30 40"}));

    // After the disconnection the next event must go nowhere: a ninth line would mean that the
    // sink is still connected.
    client.unadvise();
    engine.OnSelect(18);
    EXPECT_EQ(handler.log.size(), 8u);
}

TEST(VektraCtrl, EndOfTheObjectDropsItsSinks)
{
    // Declared outside the inner block, so that this reference keeps the connection point alive
    // after the control's last reference is gone.
    com::ComPtr<com::IConnectionPoint> point;
    Recorder handler;
    // The sink object turns event calls into calls of the handler. The test keeps its own
    // reference, so the sink is still usable once the control has let go of it.
    auto sink = com::makeObject<VektraEventSink>(handler);
    {
        auto ctrl = com::makeObject<VektraCtrl>();
        ASSERT_EQ(ctrl->FindConnectionPoint(IID__DVektraEvents, point.outPtr()), com::S_OK);
        std::uint32_t cookie = 0;
        ASSERT_EQ(point->Advise(sink.get(), cookie), com::S_OK);
        com::ComPtr<com::IConnectionPoint> none;
        // This is the interface that a host calls, not one that the control calls out on, so it
        // has no connection point.
        EXPECT_EQ(ctrl->FindConnectionPoint(IID__DVektra, none.outPtr()), com::E_NOINTERFACE);
    }
    // The host still holds the connection point; it no longer holds the host's sink.
    std::uint32_t cookie = 0;
    // With the sinks dropped at the control's end, the cookie names no connection any more, and
    // the point must answer with that code.
    EXPECT_EQ(point->Unadvise(1), com::CONNECT_E_NOCONNECTION);
    // The point is still a working object without its control and accepts a new connection.
    EXPECT_EQ(point->Advise(sink.get(), cookie), com::S_OK);
}

// COM identifies an object by its IUnknown pointer: whichever interface is asked, the answer must
// be the same address. Hosts compare these pointers to tell whether two interfaces belong to one
// object.
TEST(VektraCtrl, AnswersForItsInterfacesWithOneIdentity)
{
    auto ctrl = com::makeObject<VektraCtrl>();
    com::ComPtr<com::IUnknown> a, b;
    auto dispatch = ctrl.query<com::IDispatch>();
    auto persist = ctrl.query<com::IPersistPropertyBag>();
    ASSERT_TRUE(dispatch && persist);
    dispatch->QueryInterface(com::IUnknown::iid, a.put());
    persist->QueryInterface(com::IUnknown::iid, b.put());
    EXPECT_EQ(a.get(), b.get());
    com::ComPtr<com::IDispatch> byContract;
    // Asking for the contract's own interface id gives the same pointer as asking for IDispatch,
    // so a host may use either id and reaches the same members.
    EXPECT_EQ(a->QueryInterface(IID__DVektra, byContract.put()), com::S_OK);
    EXPECT_EQ(byContract.get(), dispatch.get());
    com::Guid clsid;
    persist->GetClassID(clsid);
    EXPECT_EQ(clsid, CLSID_Vektra6);
    EXPECT_TRUE(ctrl.query<com::IControlWindow>());
    EXPECT_TRUE(ctrl.query<com::IPropertyPages>());
}

} // namespace

// The engine is the one place of the layer and tool rules: a call through the dispatch
// with a number out of range changes nothing, where a tool number taken modulo 128 or a
// layer slot would have hit a real tool or layer.
TEST(VektraCtrl, OutOfRangeCallsThroughTheDispatchChangeNothing)
{
    auto ctrl = com::makeObject<VektraCtrl>();
    VektraClient client{com::ComPtr<com::IDispatch>(ctrl.get())};
    // One move in layer 0 and one line in tool 127 are the baseline. The calls below are measured
    // against these two counts.
    client.AddMove(0, 1, 0, vktStyleSolid, 0, 0, 0, 1, 1, 1, 60);
    client.DefineToolLinear(127, true, 0, 0, 10, 2, 0);
    const vkt::VktControl &engine = ctrl->engine();
    auto &tools = ctrl->engine().tools();
    ASSERT_EQ(tools.profile(127, true).count(), 1);
    ASSERT_EQ(engine.scene().layer(0).count(), 1);

    // The calls are stored and run later in the loop. They capture the client by reference, so it
    // has to outlive the table.
    struct Case
    {
        const char *name;
        std::function<void()> call;
    } cases[] = {
        {"AddMove on layer 3",
         [&] { client.AddMove(3, 2, 0, vktStyleSolid, 0, 0, 0, 1, 1, 1, 60); }},
        {"AddMarker on layer -2", [&] { client.AddMarker(-2, 2, 0, 1.0f, 0, 0, 0, 0); }},
        {"AddToolchange on layer 4", [&] { client.AddToolchange(4, 1); }},
        {"Clear of layer 7", [&] { client.Clear(7); }},
        {"Remove on layer 4", [&] { client.Remove(4, 0, 100); }},
        {"SetColor on layer 3", [&] { client.SetColor(3, 0, 100, 0x00FF00); }},
        {"DefineToolLinear of tool 128",
         [&] { client.DefineToolLinear(128, true, 0, 0, 5, 1, 0); }},
        {"DefineToolArc of tool -129",
         [&] { client.DefineToolArc(-129, true, 3, 0, 3, 0, 90, 0); }},
        {"ClearTool -1", [&] { client.ClearTool(-1); }},
        {"ClearTool 255", [&] { client.ClearTool(255); }},
    };
    // All cases run on the same control without a reset, so a count that one call changed would
    // also show in the cases after it.
    for (const Case &c : cases) {
        c.call();
        EXPECT_EQ(client.lastResult(), com::S_OK) << c.name << ": ignored, not an error";
        EXPECT_EQ(engine.scene().layer(0).count(), 1) << c.name;
        EXPECT_EQ(engine.scene().layer(-1).count(), 0) << c.name;
        // Tool 127 is where several bad numbers would land if only their low seven bits were used:
        // 255, -1 and -129 all become 127. A clear would then bring the count to 0, and an added
        // arc would raise it.
        EXPECT_EQ(tools.profile(127, true).count(), 1) << c.name;
        // Tool 128 taken modulo 128 is 0, so a wrapped line would show up here.
        EXPECT_EQ(tools.profile(0, true).count(), 0) << c.name;
        // In C++ -129 % 128 is -1; with its sign dropped that would be tool 1.
        EXPECT_EQ(tools.profile(1, true).count(), 0) << c.name;
    }
    // Asking for the count of a layer that does not exist gives 0, while the one valid move is
    // still there.
    EXPECT_EQ(client.GetCount(3), 0);
    EXPECT_EQ(client.GetCount(0), 1);
}

// Every saved property with its type and persistence default (what a state that lacks it
// loads as) and, where it differs, the value a new control starts with: written out here
// once more, so that a change of a row's default or type in the member table shows.
TEST(VektraCtrl, SavedDefaultsAreTheContractsOnes)
{
    using com::Variant;
    // An empty Variant marks a row whose new control starts with the persistence default. The
    // check below recognises it by its type.
    const Variant none;
    struct Row
    {
        const char *name;
        Variant fallback;
        Variant fresh; ///< empty: as the fallback
    } rows[] = {
        {"EnableFreeCam", Variant(true), none},
        {"ShowAxis", Variant(true), none},
        {"ShowAxisInteractive", Variant(true), none},
        {"ShowMiniAxis", Variant(true), none},
        {"ShowMoves", Variant(true), none},
        {"ShowMovesInteractive", Variant(false), none},
        {"ShowBounds", Variant(false), none},
        {"ShowBoundsInteractive", Variant(true), none},
        {"ShowPointer", Variant(false), none},
        {"ShowModel", Variant(false), none},
        {"ShowModelInteractive", Variant(false), none},
        {"ShowTool", Variant(true), none},
        {"Animation", Variant(false), none},
        {"AnimationOutColor", Variant::color(0xC0C0C0), none},
        {"AnimationOutStyle", Variant(std::int32_t{0}), none},
        {"AnimationSpeed", Variant(1.0f), none},
        {"Fov", Variant(0.0f), none},
        {"Mode", Variant(std::int32_t{0}), none},
        {"BoundsColor", Variant::color(0x8000000E), none},
        {"WrapMouse", Variant(true), none},
        {"Resolution", Variant(30.0f), none},
        {"LimitOrbit", Variant(false), none},
        {"SelectThreshold", Variant(std::int32_t{5}), none},
        {"WheelUpFactor", Variant(1.0f), none},
        {"WheelDownFactor", Variant(-1.0f), none},
        {"WheelPan", Variant(true), none},
        {"ZoomPan", Variant(true), none},
        {"PointerImage", Variant(std::int16_t{7}), none},
        {"MiniAxisScale", Variant(1.0f), none},
        {"AxisTextX", Variant("X"), none},
        {"AxisTextY", Variant("Y"), none},
        {"AxisTextZ", Variant("Z"), none},
        {"Precision", Variant(1.0f), none},
        {"CalcMethod", Variant(std::int16_t{0}), none},
        {"LightPositionX", Variant(1.0f), none},
        {"LightPositionY", Variant(0.0f), none},
        {"LightPositionZ", Variant(1.0f), none},
        {"ModelColor", Variant::color(0xE0E0E0), none},
        {"ModelColorize", Variant(false), none},
        {"BackColor2", Variant::color(0x8000000F), none},
        {"Locked", Variant(false), none},
        {"ZoomFactor", Variant(1.2), none},
        {"ZoomFactorMin", Variant(0.1), none},
        {"ZoomFactorMax", Variant(10.0), none},
        {"SceneAntiAliasing", Variant(std::int16_t{0}), none},
        {"ToolTipVisible", Variant(false), none},
        {"ToolTipOffsetX", Variant(std::int32_t{1}), none},
        {"ToolTipOffsetY", Variant(std::int32_t{1}), none},
        {"ToolTipDelay", Variant(std::int32_t{0}), none},
        {"ToolTipHide", Variant(std::int32_t{0}), Variant(std::int32_t{10000})},
        {"ToolTipCaption", Variant(""), none},
        {"MouseCapture", Variant(true), none},
        {"CalcTimerInterval", Variant(std::int32_t{0}), Variant(std::int32_t{2000})},
        {"BackColor", Variant::color(0x8000000F), none},
        {"BorderStyle", Variant(std::int16_t{0}), none},
        {"Enabled", Variant(true), none},
        {"Appearance", Variant(std::int16_t{0}), none},
    };
    auto ctrl = com::makeObject<VektraCtrl>();
    // Runs one step on the shared control and saves the result into a new bag, with all properties
    // written and not only changed ones. It uses EXPECT because the ASSERT macros return without a
    // value and cannot stand in a lambda that returns the bag.
    auto savedAfter = [&](auto step) {
        auto bag = com::makeObject<com::PropertyBag>();
        EXPECT_EQ(step(), com::S_OK);
        EXPECT_EQ(ctrl->Save(bag.get(), true, true), com::S_OK);
        return bag;
    };
    // A bag without any rows forces each property to its persistence default.
    auto empty = com::makeObject<com::PropertyBag>();
    const auto loaded = savedAfter([&] { return ctrl->Load(empty.get()); });
    // InitNew runs on the control that has just loaded the empty bag, so it must also overwrite
    // what that load left: ToolTipHide goes from 0 to 10000.
    const auto fresh = savedAfter([&] { return ctrl->InitNew(); });
    std::size_t custom = 0;
    // Names that start with an underscore, such as _Version and _ExtentX, and the Font object have
    // no row in the table and are left out of the count. A newly saved property makes the count
    // differ until it gets a row.
    for (const std::string &name : loaded->names())
        custom += name[0] != '_' && name != "Font" ? 1 : 0;
    EXPECT_EQ(custom, std::size(rows)) << "every saved property has its row";
    for (const Row &r : rows) {
        Variant v;
        ASSERT_EQ(loaded->Read(r.name, v), com::S_OK) << r.name;
        EXPECT_EQ(v, r.fallback) << r.name << ": " << com::debugString(v);
        ASSERT_EQ(fresh->Read(r.name, v), com::S_OK) << r.name;
        // For ToolTipHide the loaded value must be 0 and the fresh one 10000; for Fov, whose third
        // column is empty, both must be 0.0f.
        const Variant &expected = r.fresh.type() == com::VarType::Empty ? r.fallback : r.fresh;
        EXPECT_EQ(v, expected) << r.name << ": " << com::debugString(v);
    }
}
