#include "ConnectionPoint.h"

namespace com {

HRESULT ConnectionPoint::GetConnectionInterface(Guid &iid)
{
    iid = eventIid;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown *sink, std::uint32_t &cookie)
{
    cookie = 0;
    if (!sink)
        return E_POINTER;
    // The event interface is a dispatch interface: the sink hands out its IDispatch for it.
    ComPtr<IDispatch> dispatch;
    if (failed(sink->QueryInterface(eventIid, dispatch.put())) || !dispatch)
        return CONNECT_E_CANNOTCONNECT;
    cookie = nextCookie++;
    if (nextCookie == 0)
        nextCookie = 1;
    sinks.push_back({cookie, std::move(dispatch)});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(std::uint32_t cookie)
{
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->cookie == cookie) {
            // Moved out first: releasing the sink may run code that advises again.
            ComPtr<IDispatch> gone = std::move(it->dispatch);
            sinks.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void ConnectionPoint::fire(DISPID id, std::span<const Variant> args)
{
    if (sinks.empty())
        return;
    // A copy holding references: handlers may unadvise themselves or others meanwhile.
    std::vector<ComPtr<IDispatch>> targets;
    targets.reserve(sinks.size());
    for (const Sink &s : sinks)
        targets.push_back(s.dispatch);
    for (const ComPtr<IDispatch> &t : targets)
        t->Invoke(id, InvokeMethod, args, nullptr);
}

} // namespace com
