#pragma once

#include "Dispatch.h"
#include "Variant.h"

#include <cstdint>
#include <span>
#include <vector>

namespace com {

/// One outgoing (event) interface of an object. A sink is advised with a cookie and
/// called through its dispatch interface by event number until it is unadvised. The
/// connection point holds a reference to each sink; the sink must unadvise before it
/// lets the object go when it holds a reference to the object itself.
struct IConnectionPoint : IUnknown
{
    static constexpr Guid iid = guidOf("{1410C047-6746-41E5-8D49-FC32AB32D2C3}");

    /// The event interface's identity.
    virtual HRESULT GetConnectionInterface(Guid &iid) = 0;
    /// CONNECT_E_CANNOTCONNECT when `sink` does not answer for the event interface.
    virtual HRESULT Advise(IUnknown *sink, std::uint32_t &cookie) = 0;
    /// CONNECT_E_NOCONNECTION for a cookie that names no sink.
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown
{
    static constexpr Guid iid = guidOf("{C1AEE98A-0E7E-4A69-A688-0D96DEB90B44}");

    /// E_NOINTERFACE (and null) for an event interface the object does not raise.
    virtual HRESULT FindConnectionPoint(const Guid &eventIid, IConnectionPoint **out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

/// The connection point an object keeps per event interface. Sinks are asked for the
/// event interface, which a sink answers with its dispatch interface.
class ConnectionPoint final : public Object<IConnectionPoint>
{
public:
    explicit ConnectionPoint(const Guid &eventIid) : eventIid(eventIid) {}

    HRESULT GetConnectionInterface(Guid &iid) override;
    HRESULT Advise(IUnknown *sink, std::uint32_t &cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

    /// Calls every sink advised when the call starts with event `id`; a sink advised or
    /// unadvised by a handler takes effect from the next event. Sink results are ignored.
    void fire(DISPID id, std::span<const Variant> args);

    bool hasSinks() const { return !sinks.empty(); }
    std::size_t sinkCount() const { return sinks.size(); }

    /// Drops every sink (the object's end).
    void clear() { sinks.clear(); }

private:
    struct Sink
    {
        std::uint32_t cookie;
        ComPtr<IDispatch> dispatch;
    };
    Guid eventIid;
    std::uint32_t nextCookie = 1;
    std::vector<Sink> sinks;
};

} // namespace com
