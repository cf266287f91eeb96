// The component object from the inside: the engine's events reach the host's sinks in
// the event interface's types, and the object's end leaves nothing that reaches back.

#include "VektraCtrl.h"

#include "vktcontract/VektraClient.h"

#include <gtest/gtest.h>

using namespace vektra;

namespace {

class Recorder : public VektraEvents
{
public:
    std::vector<std::string> log;
    void OnRender() override { log.push_back("OnRender"); }
    void OnMode(std::int32_t m) override { log.push_back("OnMode " + std::to_string(m)); }
    void OnSelect(std::int32_t id) override { log.push_back("OnSelect " + std::to_string(id)); }
    void OnAnimation(float p) override { log.push_back("OnAnimation " + std::to_string(int(p))); }
    void OnVKTMouseMove(std::int16_t b, std::int16_t s, double x, double y) override
    {
        log.push_back("OnVKTMouseMove " + std::to_string(b) + " " + std::to_string(s) + " " +
                      std::to_string(int(x)) + " " + std::to_string(int(y)));
    }
    void OnVKTDragDrop(const std::string &t, double, double) override { log.push_back("Drop " + t); }
    void ToolPosition(double x, double y, double z) override
    {
        log.push_back("ToolPosition " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " +
                      std::to_string(int(z)));
    }
    void KeyDown(std::int16_t &key, std::int16_t) override { key = static_cast<std::int16_t>(key + 1); }
    void MouseUp(std::int16_t b, std::int16_t, std::int32_t x, std::int32_t y) override
    {
        log.push_back("MouseUp " + std::to_string(b) + " " + std::to_string(x) + " " + std::to_string(y));
    }
};

TEST(VektraCtrl, EngineEventsReachTheHostsHandler)
{
    auto ctrl = com::makeObject<VektraCtrl>();
    Recorder handler;
    VektraClient client{com::ComPtr<com::IDispatch>(ctrl.get())};
    ASSERT_EQ(client.advise(handler), com::S_OK);

    vkt::VktEvents &engine = ctrl->engineEvents();
    engine.OnRender();
    engine.OnMode(vktModeOrbit);
    engine.OnSelect(17);
    engine.OnAnimation(100.0f);
    engine.OnVKTMouseMove(1, 2, 10.5, -20.5);
    engine.OnVKTDragDrop("/a/b.nc*/c/d.nc", 0, 0);
    engine.ToolPosition(1, 2, 3);
    engine.MouseUp(2, 0, 30, 40);
    std::int16_t key = 65;
    engine.KeyDown(key, 0);
    EXPECT_EQ(key, 66) << "the host's change of the key code reaches the engine";
    EXPECT_EQ(handler.log,
              std::vector<std::string>({"OnRender", "OnMode 2", "OnSelect 17", "OnAnimation 100",
                                        "OnVKTMouseMove 1 2 10 -20", "Drop /a/b.nc*/c/d.nc",
                                        "ToolPosition 1 2 3", "MouseUp 2 30 40"}));

    client.unadvise();
    engine.OnSelect(18);
    EXPECT_EQ(handler.log.size(), 8u);
}

TEST(VektraCtrl, EndOfTheObjectDropsItsSinks)
{
    com::ComPtr<com::IConnectionPoint> point;
    Recorder handler;
    auto sink = com::makeObject<VektraEventSink>(handler);
    {
        auto ctrl = com::makeObject<VektraCtrl>();
        ASSERT_EQ(ctrl->FindConnectionPoint(IID__DVektraEvents, point.outPtr()), com::S_OK);
        std::uint32_t cookie = 0;
        ASSERT_EQ(point->Advise(sink.get(), cookie), com::S_OK);
        com::ComPtr<com::IConnectionPoint> none;
        EXPECT_EQ(ctrl->FindConnectionPoint(IID__DVektra, none.outPtr()), com::E_NOINTERFACE);
    }
    // The host still holds the connection point; it no longer holds the host's sink.
    std::uint32_t cookie = 0;
    EXPECT_EQ(point->Unadvise(1), com::CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Advise(sink.get(), cookie), com::S_OK);
}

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
    EXPECT_EQ(a->QueryInterface(IID__DVektra, byContract.put()), com::S_OK);
    EXPECT_EQ(byContract.get(), dispatch.get());
    com::Guid clsid;
    persist->GetClassID(clsid);
    EXPECT_EQ(clsid, CLSID_Vektra6);
    EXPECT_TRUE(ctrl.query<com::IControlWindow>());
    EXPECT_TRUE(ctrl.query<com::IPropertyPages>());
}

} // namespace
