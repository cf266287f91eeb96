/*
 * Runs small COM-style objects through their life: reference counting, interface queries, creation
 * by a class factory, event delivery to sinks and storage of named values. Probe and Sink are the
 * test doubles; both record the calls they get and can run a callback from inside a call, which
 * lets a test change connections while an event is under way. The count of live probes is shared
 * by the tests, so a Probe leaked by one of them would upset the checks of a later one.
 */
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyBag.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct IProbe : com::IUnknown
{
    static constexpr com::Guid iid = com::guidOf("{0B8E6E0C-1D1A-4C55-9B0E-7A0F1D2C3B41}");
    virtual int value() = 0;
};

int liveProbes = 0;

class Probe final : public com::Object<IProbe, com::IDispatch>, private com::ModuleObject
{
public:
    Probe() { ++liveProbes; }
    ~Probe() override { --liveProbes; }
    int value() override { return 42; }
    com::HRESULT GetIDsOfNames(std::string_view, com::DISPID &id) override
    {
        id = 1;
        return com::S_OK;
    }
    com::HRESULT Invoke(com::DISPID id, std::uint16_t, std::span<const com::Variant> args,
                        com::Variant *) override
    {
        // Keeps the first argument only. A call without arguments is recorded with an empty
        // Variant, so args[0] is not read from an empty span.
        received.push_back({id, args.empty() ? com::Variant() : args[0]});
        if (onInvoke)
            onInvoke();
        return com::S_OK;
    }
    std::vector<std::pair<com::DISPID, com::Variant>> received;
    std::function<void()> onInvoke;
};

TEST(Object, CountsReferencesAndDiesAtZero)
{
    {
        com::ComPtr<Probe> p = com::makeObject<Probe>();
        EXPECT_EQ(liveProbes, 1);
        com::ComPtr<Probe> copy = p;
        com::ComPtr<Probe> moved = std::move(copy);
        EXPECT_FALSE(copy);
        // makeObject gives p the first reference and copy adds the second. The move hands that one
        // to moved without counting, so AddRef makes three. The Release below pays back this
        // manual reference; without it the Probe would outlive the block and liveProbes would stay
        // at 1.
        EXPECT_EQ(p->AddRef(), 3u) << "p and moved hold one each";
        p->Release();
    }
    EXPECT_EQ(liveProbes, 0);
}

TEST(Object, QueryInterfaceGivesOneIdentity)
{
    com::ComPtr<Probe> p = com::makeObject<Probe>();
    com::ComPtr<com::IUnknown> viaProbe, viaDispatch;
    auto probe = p.query<IProbe>();
    auto dispatch = p.query<com::IDispatch>();
    ASSERT_TRUE(probe && dispatch);
    EXPECT_EQ(probe->value(), 42);
    // Probe has two interface bases, so its interface pointers may differ in address. COM identity
    // is therefore decided by asking both for IUnknown and comparing the answers, which must be
    // the same pointer.
    ASSERT_EQ(probe->QueryInterface(com::IUnknown::iid, viaProbe.put()), com::S_OK);
    ASSERT_EQ(dispatch->QueryInterface(com::IUnknown::iid, viaDispatch.put()), com::S_OK);
    EXPECT_EQ(viaProbe.get(), viaDispatch.get());

    // A non-null start value that is never dereferenced. It lets the check below prove that a
    // refused query clears the output.
    void *none = reinterpret_cast<void *>(1);
    EXPECT_EQ(p->QueryInterface(com::IClassFactory::iid, &none), com::E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(p->QueryInterface(com::IClassFactory::iid, nullptr), com::E_POINTER);
}

TEST(ClassFactory, MakesObjectsAndCountsThemForTheModule)
{
    // The module count belongs to the whole process, so the test compares with the value found
    // here and does not expect zero.
    const long before = com::module::count();
    auto factory = com::makeObject<com::ClassFactory<Probe>>();
    EXPECT_EQ(com::module::count(), before) << "a factory does not keep its module";
    {
        com::ComPtr<IProbe> probe;
        ASSERT_EQ(factory->CreateInstance(nullptr, IProbe::iid, probe.put()), com::S_OK);
        EXPECT_EQ(com::module::count(), before + 1);
    }
    EXPECT_EQ(com::module::count(), before);

    com::ComPtr<IProbe> none;
    // The outer object is not used here; being non-null is what asks for aggregation, and that is
    // refused.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<com::IUnknown *>(factory.get()), IProbe::iid,
                                      none.put()),
              com::CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, com::IClassFactory::iid, none.put()),
              com::E_NOINTERFACE);
    EXPECT_EQ(liveProbes, 0) << "an object without the asked interface is not kept";

    factory->LockServer(true);
    EXPECT_EQ(com::module::count(), before + 1);
    factory->LockServer(false);
    // The lock raised the count to before + 1 and the first unlock brought it back to before. This
    // second unlock has no lock to match and must change nothing.
    factory->LockServer(false);
    EXPECT_EQ(com::module::count(), before) << "an extra unlock does not go below zero";
}

const com::Guid kEvents = com::guidOf("{3C1D7E5A-0F2B-4A9C-8D6E-5B4A3C2D1E0F}");

// A sink answers for the event interface with its dispatch interface.
class Sink final : public com::Object<com::IDispatch>
{
public:
    com::HRESULT GetIDsOfNames(std::string_view, com::DISPID &) override
    {
        return com::DISP_E_UNKNOWNNAME;
    }
    com::HRESULT Invoke(com::DISPID id, std::uint16_t, std::span<const com::Variant>,
                        com::Variant *) override
    {
        ids.push_back(id);
        if (log)
            log->push_back(id);
        if (onEvent)
            onEvent();
        return com::S_OK;
    }
    // The event interface has an id but no C++ type of its own here, so calls for it arrive
    // through IDispatch. Without this answer Advise would refuse the sink, as it refuses the plain
    // Probe further down.
    void *queryOther(const com::Guid &iid) override
    {
        return iid == kEvents ? static_cast<com::IDispatch *>(this) : nullptr;
    }
    std::vector<com::DISPID> ids;
    std::vector<com::DISPID> *log = nullptr; ///< outlives the sink
    std::function<void()> onEvent;
};

TEST(ConnectionPoint, AdvisedSinksReceiveEventsUntilUnadvised)
{
    auto point = com::makeObject<com::ConnectionPoint>(kEvents);
    auto a = com::makeObject<Sink>();
    auto b = com::makeObject<Sink>();
    std::uint32_t ca = 0, cb = 0;
    ASSERT_EQ(point->Advise(a.get(), ca), com::S_OK);
    ASSERT_EQ(point->Advise(b.get(), cb), com::S_OK);
    EXPECT_NE(ca, cb);
    EXPECT_NE(ca, 0u);
    point->fire(5, {});
    EXPECT_EQ(point->Unadvise(ca), com::S_OK);
    point->fire(6, {});
    EXPECT_EQ(a->ids, std::vector<com::DISPID>({5}));
    EXPECT_EQ(b->ids, std::vector<com::DISPID>({5, 6}));
    EXPECT_EQ(point->Unadvise(ca), com::CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(12345), com::CONNECT_E_NOCONNECTION);

    // The temporary pointer from makeObject goes away at the end of this statement; the queried
    // pointer holds its own reference and keeps the Probe alive.
    auto plain = com::makeObject<Probe>().query<com::IUnknown>();
    // Starts at 99 to show that a refused Advise resets the cookie to 0, a value that the
    // successful Advise above did not hand out.
    std::uint32_t cookie = 99;
    EXPECT_EQ(point->Advise(plain.get(), cookie), com::CONNECT_E_CANNOTCONNECT)
        << "a sink must answer for the event interface";
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->Advise(nullptr, cookie), com::E_POINTER);
    com::Guid iid;
    point->GetConnectionInterface(iid);
    EXPECT_EQ(iid, kEvents);
}

TEST(ConnectionPoint, HandlersMayUnadviseDuringAnEvent)
{
    auto point = com::makeObject<com::ConnectionPoint>(kEvents);
    // The second sink is destroyed together with its own ids once its last reference goes, so its
    // events are also logged here, where they can still be read afterwards.
    std::vector<com::DISPID> secondLog;
    auto a = com::makeObject<Sink>();
    auto b = com::makeObject<Sink>();
    b->log = &secondLog;
    std::uint32_t ca = 0, cb = 0;
    point->Advise(a.get(), ca);
    point->Advise(b.get(), cb);
    // The first sink drops both connections while the event runs. The second sink was
    // advised when the event started, so it still gets it, and it must stay alive for
    // that although the connection point held its last reference.
    a->onEvent = [&] {
        point->Unadvise(ca);
        point->Unadvise(cb);
    };
    // Must come before fire: from here on the connection point alone keeps the second sink alive,
    // which is the situation under test.
    b = nullptr;
    point->fire(1, {});
    a->onEvent = nullptr;
    EXPECT_EQ(a->ids, std::vector<com::DISPID>({1}));
    EXPECT_EQ(secondLog, std::vector<com::DISPID>({1}));
    EXPECT_FALSE(point->hasSinks());
    point->fire(2, {});
    EXPECT_EQ(a->ids.size(), 1u);
}

TEST(PropertyBag, KeepsWritingOrderAndFindsNamesInAnyCase)
{
    auto bag = com::makeObject<com::PropertyBag>();
    bag->Write("Second", com::Variant(2.0));
    bag->Write("First", com::Variant(std::int32_t{1}));
    // The name matches the first entry despite its case, so the value is replaced in place, here a
    // number by a string. The entry keeps its position and its first spelling, and the list stays
    // Second, First.
    bag->Write("SECOND", com::Variant("two"));
    EXPECT_EQ(bag->names(), std::vector<std::string>({"Second", "First"}));
    com::Variant v;
    ASSERT_EQ(bag->Read("second", v), com::S_OK);
    EXPECT_EQ(v, com::Variant("two"));
    com::Variant untouched(7.0);
    EXPECT_EQ(bag->Read("Third", untouched), com::E_PROP_NOTFOUND);
    EXPECT_EQ(untouched, com::Variant(7.0));

    double x = 5;
    bag->Write("Ref", com::Variant::ref(x));
    x = 6;
    ASSERT_EQ(bag->Read("Ref", v), com::S_OK);
    EXPECT_EQ(v, com::Variant(5.0)) << "a reference is stored by the value it had";
    EXPECT_TRUE(bag->remove("first"));
    EXPECT_FALSE(bag->remove("first"));
}

} // namespace
