#include "VektraInterface.h"

#include "TypedInvoke.h"
#include "VektraMembers.h"

namespace vektra {

namespace {

using com::HRESULT;
using I = VektraInterface;

template <class T>
HRESULT property(I &t, T (I::*get)(), void (I::*set)(In<T>), std::uint16_t flags,
                 std::span<const com::Variant> args, com::Variant *result)
{
    if (flags & com::InvokePropertyGet) {
        if (!args.empty())
            return com::DISP_E_BADPARAMCOUNT;
        return detail::invokeTyped(t, get, args, result);
    }
    return detail::invokeTyped(t, set, args, result);
}

template <class T>
HRESULT readOnlyProperty(I &t, T (I::*get)(), std::span<const com::Variant> args, com::Variant *result)
{
    if (!args.empty())
        return com::DISP_E_BADPARAMCOUNT;
    return detail::invokeTyped(t, get, args, result);
}

HRESULT invokeProperty(I &t, com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                       com::Variant *result)
{
    switch (id) {
#define VKT_CASE_RW(Name, Type, Default)                                                       \
    case dispid::Name:                                                                         \
        return property<Type>(t, &I::Name, &I::set##Name, flags, args, result);
#define VKT_CASE_RO(Name, Type)                                                                \
    case dispid::Name:                                                                         \
        return readOnlyProperty<Type>(t, &I::Name, args, result);
        VKT_PROPERTIES(VKT_CASE_RW, VKT_CASE_RO)
#undef VKT_CASE_RW
#undef VKT_CASE_RO
    case dispid::Font:
        if (flags & com::InvokePropertyGet) {
            if (!args.empty())
                return com::DISP_E_BADPARAMCOUNT;
            return detail::invokeTyped(t, &I::Font, args, result);
        }
        return detail::invokeTyped(t, &I::setFont, args, result);
    default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT invokeMethod(I &t, com::DISPID id, std::span<const com::Variant> args, com::Variant *result)
{
    using detail::invokeTyped;
    switch (id) {
    case dispid::SetView: return invokeTyped(t, &I::SetView, args, result);
    case dispid::SetZoom: return invokeTyped(t, &I::SetZoom, args, result);
    case dispid::AddMove: return invokeTyped(t, &I::AddMove, args, result);
    case dispid::AddArc: return invokeTyped(t, &I::AddArc, args, result);
    case dispid::AddMoveEx: return invokeTyped(t, &I::AddMoveEx, args, result);
    case dispid::AddArcEx: return invokeTyped(t, &I::AddArcEx, args, result);
    case dispid::AddText: return invokeTyped(t, &I::AddText, args, result);
    case dispid::SetColor: return invokeTyped(t, &I::SetColor, args, result);
    case dispid::SetStyle: return invokeTyped(t, &I::SetStyle, args, result);
    case dispid::GetBounds: return invokeTyped(t, &I::GetBounds, args, result);
    case dispid::Remove: return invokeTyped(t, &I::Remove, args, result);
    case dispid::Clear: return invokeTyped(t, &I::Clear, args, result);
    case dispid::SetPointer: return invokeTyped(t, &I::SetPointer, args, result);
    case dispid::SetColorStyle: return invokeTyped(t, &I::SetColorStyle, args, result);
    case dispid::ClearAll: return invokeTyped(t, &I::ClearAll, args, result);
    case dispid::RefreshLayer: return invokeTyped(t, &I::RefreshLayer, args, result);
    case dispid::ClearAllTools: return invokeTyped(t, &I::ClearAllTools, args, result);
    case dispid::ClearTool: return invokeTyped(t, &I::ClearTool, args, result);
    case dispid::DefineToolLinear: return invokeTyped(t, &I::DefineToolLinear, args, result);
    case dispid::DefineToolArc: return invokeTyped(t, &I::DefineToolArc, args, result);
    case dispid::LoadPointer: return invokeTyped(t, &I::LoadPointer, args, result);
    case dispid::SetModelSize: return invokeTyped(t, &I::SetModelSize, args, result);
    case dispid::AddToolchange: return invokeTyped(t, &I::AddToolchange, args, result);
    case dispid::DrawRandom: return invokeTyped(t, &I::DrawRandom, args, result);
    case dispid::SetAxes: return invokeTyped(t, &I::SetAxes, args, result);
    case dispid::SetAxesArr: return invokeTyped(t, &I::SetAxesArr, args, result);
    case dispid::SetAxesInt: return invokeTyped(t, &I::SetAxesInt, args, result);
    case dispid::GetCanvas: return invokeTyped(t, &I::GetCanvas, args, result);
    case dispid::SetCanvas: return invokeTyped(t, &I::SetCanvas, args, result);
    case dispid::SetAxis: return invokeTyped(t, &I::SetAxis, args, result);
    case dispid::SetZoomRect: return invokeTyped(t, &I::SetZoomRect, args, result);
    case dispid::GetCount: return invokeTyped(t, &I::GetCount, args, result);
    case dispid::AddMarker: return invokeTyped(t, &I::AddMarker, args, result);
    case dispid::SaveAsBitmap: return invokeTyped(t, &I::SaveAsBitmap, args, result);
    case dispid::Render: return invokeTyped(t, &I::Render, args, result);
    case dispid::Refresh: return invokeTyped(t, &I::Refresh, args, result);
    default: return com::DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace

HRESULT invokeVektra(VektraInterface &target, com::DISPID id, std::uint16_t flags,
                     std::span<const com::Variant> args, com::Variant *result)
{
    const MemberInfo *member = findMember(id);
    if (!member)
        return com::DISP_E_MEMBERNOTFOUND;
    try {
        switch (member->kind) {
        case MemberKind::Method:
            if (!(flags & com::InvokeMethod))
                return com::DISP_E_MEMBERNOTFOUND;
            return invokeMethod(target, id, args, result);
        case MemberKind::ReadOnlyProperty:
            if (flags & (com::InvokePropertyPut | com::InvokePropertyPutRef))
                return com::CTL_E_SETNOTSUPPORTED;
            if (!(flags & (com::InvokePropertyGet | com::InvokeMethod)))
                return com::DISP_E_MEMBERNOTFOUND;
            return invokeProperty(target, id, com::InvokePropertyGet, args, result);
        case MemberKind::Property:
        case MemberKind::ObjectProperty: {
            std::uint16_t kind = 0;
            if (flags & com::InvokePropertyPut)
                kind = com::InvokePropertyPut;
            else if ((flags & com::InvokePropertyPutRef) && member->kind == MemberKind::ObjectProperty)
                kind = com::InvokePropertyPut;
            else if (flags & (com::InvokePropertyGet | com::InvokeMethod))
                kind = com::InvokePropertyGet;
            if (!kind)
                return com::DISP_E_MEMBERNOTFOUND;
            return invokeProperty(target, id, kind, args, result);
        }
        }
    } catch (...) {
        // A member that fails to allocate must not unwind into the caller's message loop.
        return com::DISP_E_EXCEPTION;
    }
    return com::DISP_E_MEMBERNOTFOUND;
}

} // namespace vektra
