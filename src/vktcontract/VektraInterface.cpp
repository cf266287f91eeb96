/*
 * Turns a dispatch call by number into a call of a typed member function. invokeVektra reads the
 * member's kind from the table, reduces the flags to one kind of access and goes on to
 * invokeProperty or invokeMethod. Their switches are generated from the same lists as the table,
 * and each case hands a member pointer to detail::invokeTyped. Refusals come back as result codes,
 * and exceptions stop at invokeVektra.
 */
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
    // invokeVektra has already reduced the flags to a single kind, so whatever is not a get is a
    // put.
    if (flags & com::InvokePropertyGet) {
        if (!args.empty())
            return com::DISP_E_BADPARAMCOUNT;
        return detail::invokeTyped(t, get, args, result);
    }
    return detail::invokeTyped(t, set, args, result);
}

template <class T>
HRESULT readOnlyProperty(I &t, T (I::*get)(), std::span<const com::Variant> args,
                         com::Variant *result)
{
    // No flags are needed here because invokeVektra refuses a put before it gets this far.
    if (!args.empty())
        return com::DISP_E_BADPARAMCOUNT;
    return detail::invokeTyped(t, get, args, result);
}

HRESULT invokeProperty(I &t, com::DISPID id, std::uint16_t flags,
                       std::span<const com::Variant> args, com::Variant *result)
{
    switch (id) {
#define VKT_CASE_RW(Name, Id, Type, Default, Kind)                                                 \
    case dispid::Name:                                                                             \
        return property<Type>(t, &I::Name, &I::set##Name, flags, args, result);
#define VKT_CASE_RO(Name, Id, Type)                                                                \
    case dispid::Name:                                                                             \
        return readOnlyProperty<Type>(t, &I::Name, args, result);
        // Each row expands to one case with its own Type, so a property added to the list is
        // dispatched without a change here.
        VKT_PROPERTIES(VKT_CASE_RW, VKT_CASE_RO)
#undef VKT_CASE_RW
#undef VKT_CASE_RO
    case dispid::Font:
        // Font has a hand-written case because it is not a row of VKT_PROPERTIES; its table row is
        // added by hand as well.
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
#define VKT_CASE_METHOD(Name, Id, Result, Params, Args)                                            \
    case dispid::Name:                                                                             \
        return invokeTyped(t, &I::Name, args, result);
        VKT_METHODS(VKT_CASE_METHOD)
#undef VKT_CASE_METHOD
    default:
        return com::DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace

HRESULT invokeVektra(VektraInterface &target, com::DISPID id, std::uint16_t flags,
                     std::span<const com::Variant> args, com::Variant *result)
{
    // The number is checked first, so an unknown one gives DISP_E_MEMBERNOTFOUND whatever its
    // flags and arguments are.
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
            // Tested before the get, so flags that combine get and put fail here instead of
            // reading the value.
            if (flags & (com::InvokePropertyPut | com::InvokePropertyPutRef))
                return com::CTL_E_SETNOTSUPPORTED;
            // InvokeMethod counts as a get because automation callers may not know whether a name
            // is a method or a property, and often set both flags.
            if (!(flags & (com::InvokePropertyGet | com::InvokeMethod)))
                return com::DISP_E_MEMBERNOTFOUND;
            return invokeProperty(target, id, com::InvokePropertyGet, args, result);
        case MemberKind::Property:
        case MemberKind::ObjectProperty: {
            // A put wins over a get. Put-by-reference counts only for an object property and
            // becomes a plain put, since both end in the same setter. For example, InvokeMethod |
            // InvokePropertyGet gives a get, while InvokePropertyPutRef alone on a plain property
            // leaves 0 and is refused.
            std::uint16_t kind = 0;
            if (flags & com::InvokePropertyPut)
                kind = com::InvokePropertyPut;
            else if ((flags & com::InvokePropertyPutRef) &&
                     member->kind == MemberKind::ObjectProperty)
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
    // Each case above returns, so this is reached only by a kind outside the enumeration.
    return com::DISP_E_MEMBERNOTFOUND;
}

} // namespace vektra
