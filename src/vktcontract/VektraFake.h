#pragma once

#include "VektraEvents.h"
#include "VektraInterface.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

#include <string>
#include <string_view>
#include <vector>

/// A stand-in for the view control in host tests that need no OpenGL: it answers the
/// whole contract by name and by number, records every call, and hands each call to a
/// VektraInterface, whose empty defaults keep property values as they are set; a test
/// derives from VektraInterface to override only what it checks. Events reach the host
/// through the usual connection point when the test raises them with `events()`.
namespace vektra {

struct RecordedCall
{
    com::DISPID id = 0;
    std::string name;               ///< the member's name as the table spells it
    std::uint16_t flags = 0;        ///< InvokeMethod, InvokePropertyGet, ...
    std::vector<com::Variant> args; ///< as given; references are recorded by their value
    com::HRESULT result = com::S_OK;
};

class VektraFake final : public com::Object<com::IDispatch, com::IConnectionPointContainer>
{
public:
    /// `behaviour` (not owned, may be null for the defaults) must outlive the fake.
    explicit VektraFake(VektraInterface *behaviour = nullptr);

    com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID &id) override;
    com::HRESULT Invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                        com::Variant *result) override;
    com::HRESULT FindConnectionPoint(const com::Guid &eventIid,
                                     com::IConnectionPoint **out) override;

    const std::vector<RecordedCall> &calls() const { return recorded; }
    /// The calls of one member (any case), in order.
    std::vector<RecordedCall> callsOf(std::string_view name) const;
    std::size_t count(std::string_view name) const { return callsOf(name).size(); }
    void clearCalls() { recorded.clear(); }

    /// Raises events to the advised sinks.
    VektraEventSource &events() { return source; }
    std::size_t sinkCount() const { return point->sinkCount(); }

private:
    VektraInterface defaults;
    VektraInterface *target;
    com::ComPtr<com::ConnectionPoint> point;
    VektraEventSource source;
    std::vector<RecordedCall> recorded;
};

} // namespace vektra
