/*
 * Carries control events in both directions between typed C++ calls and dispatch calls. The source
 * packs an event's arguments into variants and fires them by event number through its connection
 * point. The sink receives such a call, checks its flags and hands it to `invokeVektraEvent`,
 * which picks the handler's member by number and unpacks the arguments again. Both sides must
 * agree on the number, count and order of the arguments, since nothing checks this at compile
 * time.
 */
#include "VektraEvents.h"

#include "TypedInvoke.h"
#include "VektraMembers.h"

namespace vektra {

using com::HRESULT;
using com::Variant;

// The member pointer supplies the parameter types, so `invokeTyped` can check the count and
// convert the arguments before the handler runs. A new event needs a case here as well as its
// number, or it ends in DISP_E_MEMBERNOTFOUND.
com::HRESULT invokeVektraEvent(VektraEvents &t, com::DISPID id, std::span<const Variant> args,
                               Variant *result)
{
    using E = VektraEvents;
    using detail::invokeTyped;
    try {
        switch (id) {
        case eventid::OnRender:
            return invokeTyped(t, &E::OnRender, args, result);
        case eventid::OnMode:
            return invokeTyped(t, &E::OnMode, args, result);
        case eventid::OnDebugTrace:
            return invokeTyped(t, &E::OnDebugTrace, args, result);
        case eventid::OnSelect:
            return invokeTyped(t, &E::OnSelect, args, result);
        case eventid::OnAnimation:
            return invokeTyped(t, &E::OnAnimation, args, result);
        case eventid::OnCalculation:
            return invokeTyped(t, &E::OnCalculation, args, result);
        case eventid::OnVKTMouseMove:
            return invokeTyped(t, &E::OnVKTMouseMove, args, result);
        case eventid::OnVKTDragOver:
            return invokeTyped(t, &E::OnVKTDragOver, args, result);
        case eventid::OnVKTDragDrop:
            return invokeTyped(t, &E::OnVKTDragDrop, args, result);
        case eventid::OnVKTDragDropEx:
            return invokeTyped(t, &E::OnVKTDragDropEx, args, result);
        case eventid::ToolPosition:
            return invokeTyped(t, &E::ToolPosition, args, result);
        case eventid::OnMouseLeave:
            return invokeTyped(t, &E::OnMouseLeave, args, result);
        case eventid::OnFinished:
            return invokeTyped(t, &E::OnFinished, args, result);
        case eventid::Click:
            return invokeTyped(t, &E::Click, args, result);
        case eventid::DblClick:
            return invokeTyped(t, &E::DblClick, args, result);
        case eventid::KeyDown:
            return invokeTyped(t, &E::KeyDown, args, result);
        case eventid::KeyPress:
            return invokeTyped(t, &E::KeyPress, args, result);
        case eventid::KeyUp:
            return invokeTyped(t, &E::KeyUp, args, result);
        case eventid::MouseDown:
            return invokeTyped(t, &E::MouseDown, args, result);
        case eventid::MouseMove:
            return invokeTyped(t, &E::MouseMove, args, result);
        case eventid::MouseUp:
            return invokeTyped(t, &E::MouseUp, args, result);
        default:
            return com::DISP_E_MEMBERNOTFOUND;
        }
    } catch (...) {
        // An exception from the handler becomes a result code and does not travel through the
        // dispatch call. An `std::int16_t &` value the handler had already changed is lost,
        // because write-back happens only after a normal return.
        return com::DISP_E_EXCEPTION;
    }
}

HRESULT VektraEventSink::GetIDsOfNames(std::string_view name, com::DISPID &id)
{
    const MemberInfo *e = findEvent(name);
    // An unknown name still sets `id`, so the caller is not left with a stale number.
    id = e ? e->id : com::DISPID_UNKNOWN;
    return e ? com::S_OK : com::DISP_E_UNKNOWNNAME;
}

HRESULT VektraEventSink::Invoke(com::DISPID id, std::uint16_t flags, std::span<const Variant> args,
                                Variant *result)
{
    // This is a bit test: a call flagged as both method and property get passes, while a pure
    // property access is refused, as events have no properties.
    if (!(flags & com::InvokeMethod))
        return com::DISP_E_MEMBERNOTFOUND;
    // A sink without a handler still accepts known events, so an event already under way when the
    // client disconnects ends quietly. Unknown numbers get the same answer as with a handler.
    if (!handler)
        return findEvent(id) ? com::S_OK : com::DISP_E_MEMBERNOTFOUND;
    return invokeVektraEvent(*handler, id, args, result);
}

void *VektraEventSink::queryOther(const com::Guid &iid)
{
    // The event interface is a pure dispatch interface with no methods of its own, so the
    // IDispatch pointer serves for it. The cast matters because the result is a `void *`: the
    // right base must be chosen before the type is lost.
    return iid == IID__DVektraEvents ? static_cast<com::IDispatch *>(this) : nullptr;
}

void VektraEventSource::fire(com::DISPID id, std::span<const Variant> args)
{
    point->fire(id, args);
}

void VektraEventSource::OnRender()
{
    fire(eventid::OnRender, {});
}

void VektraEventSource::OnMode(std::int32_t Mode)
{
    const Variant a[] = {Mode};
    fire(eventid::OnMode, a);
}

void VektraEventSource::OnDebugTrace(const std::string &str)
{
    const Variant a[] = {str};
    fire(eventid::OnDebugTrace, a);
}

void VektraEventSource::OnSelect(std::int32_t id)
{
    const Variant a[] = {id};
    fire(eventid::OnSelect, a);
}

void VektraEventSource::OnAnimation(float percent)
{
    const Variant a[] = {percent};
    fire(eventid::OnAnimation, a);
}

void VektraEventSource::OnCalculation(float percent)
{
    const Variant a[] = {percent};
    fire(eventid::OnCalculation, a);
}

void VektraEventSource::OnVKTMouseMove(std::int16_t Button, std::int16_t Shift, double x, double y)
{
    // Arguments stand in declaration order, not reversed as in a native DISPPARAMS: `invokeTyped`
    // loads `args[0]` into the first parameter.
    const Variant a[] = {Button, Shift, x, y};
    fire(eventid::OnVKTMouseMove, a);
}

void VektraEventSource::OnVKTDragOver(std::int16_t KeyState, double x, double y)
{
    const Variant a[] = {KeyState, x, y};
    fire(eventid::OnVKTDragOver, a);
}

void VektraEventSource::OnVKTDragDrop(const std::string &text, double x, double y)
{
    const Variant a[] = {text, x, y};
    fire(eventid::OnVKTDragDrop, a);
}

void VektraEventSource::ToolPosition(double x, double y, double z)
{
    const Variant a[] = {x, y, z};
    fire(eventid::ToolPosition, a);
}

void VektraEventSource::OnMouseLeave()
{
    // An empty span matches only a handler member without parameters, as the argument count is
    // compared exactly.
    fire(eventid::OnMouseLeave, {});
}
void VektraEventSource::OnFinished()
{
    fire(eventid::OnFinished, {});
}
void VektraEventSource::Click()
{
    fire(eventid::Click, {});
}
void VektraEventSource::DblClick()
{
    fire(eventid::DblClick, {});
}

std::int16_t VektraEventSource::KeyDown(std::int16_t KeyCode, std::int16_t Shift)
{
    // The reference points at this function's own copy of `KeyCode`, which a handler may change
    // while `fire` runs. `KeyDown(65, 0)` returns 0 if a handler sets the code to 0, and 65 if
    // nobody touches it. `Shift` goes by value, so changes to it do not come back.
    const Variant a[] = {Variant::ref(KeyCode), Shift};
    fire(eventid::KeyDown, a);
    return KeyCode;
}

std::int16_t VektraEventSource::KeyPress(std::int16_t KeyAscii)
{
    // Passed by reference as in `KeyDown`, so the returned character is the one the handlers leave
    // behind.
    const Variant a[] = {Variant::ref(KeyAscii)};
    fire(eventid::KeyPress, a);
    return KeyAscii;
}

std::int16_t VektraEventSource::KeyUp(std::int16_t KeyCode, std::int16_t Shift)
{
    // Only the key code can come back changed; the caller must use the return value, as its own
    // variable is not altered.
    const Variant a[] = {Variant::ref(KeyCode), Shift};
    fire(eventid::KeyUp, a);
    return KeyCode;
}

void VektraEventSource::MouseDown(std::int16_t Button, std::int16_t Shift, std::int32_t x,
                                  std::int32_t y)
{
    // The position is in whole numbers here, while `OnVKTMouseMove` sends `double` coordinates.
    const Variant a[] = {Button, Shift, x, y};
    fire(eventid::MouseDown, a);
}

void VektraEventSource::MouseMove(std::int16_t Button, std::int16_t Shift, std::int32_t x,
                                  std::int32_t y)
{
    const Variant a[] = {Button, Shift, x, y};
    fire(eventid::MouseMove, a);
}

void VektraEventSource::MouseUp(std::int16_t Button, std::int16_t Shift, std::int32_t x,
                                std::int32_t y)
{
    // Adding a value here without changing the handler's member would make `invokeTyped` answer
    // DISP_E_BADPARAMCOUNT and skip the handler. The source would not notice, since `fire` returns
    // nothing.
    const Variant a[] = {Button, Shift, x, y};
    fire(eventid::MouseUp, a);
}

} // namespace vektra
