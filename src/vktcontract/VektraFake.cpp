/*
 * Dispatch calls are looked up in the shared member table, run on the chosen VektraInterface
 * through invokeVektra, and kept with their result for the test to read.
 */
#include "VektraFake.h"

#include "VektraMembers.h"

namespace vektra {

// Members initialise in declaration order, so `point` must stay declared before `source`, which is
// built from it.
VektraFake::VektraFake(VektraInterface *behaviour)
    : target(behaviour ? behaviour : &defaults),
      point(com::makeObject<com::ConnectionPoint>(IID__DVektraEvents)), source(*point)
{
}

com::HRESULT VektraFake::GetIDsOfNames(std::string_view name, com::DISPID &id)
{
    const MemberInfo *m = findMember(name);
    id = m ? m->id : com::DISPID_UNKNOWN;
    return m ? com::S_OK : com::DISP_E_UNKNOWNNAME;
}

com::HRESULT VektraFake::Invoke(com::DISPID id, std::uint16_t flags,
                                std::span<const com::Variant> args, com::Variant *result)
{
    RecordedCall call;
    call.id = id;
    // An unknown number is still recorded, with an empty name, so callsOf() with a member's name
    // passes over it.
    if (const MemberInfo *m = findMember(id))
        call.name = std::string(m->name);
    call.flags = flags;
    // Copied before the call, so an output argument is recorded with its value on entry, not the
    // one the method writes.
    call.args.reserve(args.size());
    for (const com::Variant &a : args)
        call.args.push_back(a.deref());
    call.result = invokeVektra(*target, id, flags, args, result);
    const com::HRESULT h = call.result;
    // Stored after the call returns: if the behaviour calls back into Invoke, the inner call comes
    // first in the record.
    recorded.push_back(std::move(call));
    return h;
}

com::HRESULT VektraFake::FindConnectionPoint(const com::Guid &eventIid, com::IConnectionPoint **out)
{
    if (!out)
        return com::E_POINTER;
    *out = nullptr;
    if (eventIid != IID__DVektraEvents)
        return com::E_NOINTERFACE;
    // This reference belongs to the caller, who must release it.
    point->AddRef();
    *out = point.get();
    return com::S_OK;
}

std::vector<RecordedCall> VektraFake::callsOf(std::string_view name) const
{
    std::vector<RecordedCall> out;
    for (const RecordedCall &c : recorded)
        if (sameName(c.name, name))
            out.push_back(c);
    return out;
}

} // namespace vektra
