#pragma once

#include "VektraContract.h"
#include "VektraSignature.h"

#include "platform/com/Variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

/// The members of _DVektra as typed C++: one function per method, a getter and a setter
/// per property (`ShowAxis()`, `setShowAxis(bool)`), with the type library's types:
/// I2 std::int16_t, I4 and enumerations std::int32_t, OLE_COLOR std::uint32_t, R4 float,
/// R8 double, BOOL bool, BSTR std::string, R8* double &. They are generated from the member
/// table (VektraMembers.def).
///
/// Every function has an empty default: methods do nothing (outputs 0, results 0 or
/// false), read-only properties read 0, and the other properties keep the value last
/// set, starting from the control's defaults (`VektraProperties`). The control overrides
/// all of them; a host test's fake overrides only what it checks.

namespace vektra {

/// How a setter takes a value of type T: strings by reference, the rest by value.
template <class T>
using In = std::conditional_t<std::is_same_v<T, std::string>, const std::string &, T>;

/// The value of every read-write property, starting at the control's defaults.
struct VektraProperties
{
#define VKT_FIELD(Name, Id, Type, Default, Kind) Type Name = Default;
#define VKT_NO_FIELD(Name, Id, Type)
    VKT_PROPERTIES(VKT_FIELD, VKT_NO_FIELD)
#undef VKT_FIELD
#undef VKT_NO_FIELD
};

class VektraInterface
{
public:
    virtual ~VektraInterface() = default;

#define VKT_METHOD(Name, Id, Result, Params, Args)                                                 \
    virtual Result Name Params                                                                     \
    {                                                                                              \
        return detail::emptyCall<&VektraInterface::Name> Args;                                     \
    }
    VKT_METHODS(VKT_METHOD)
#undef VKT_METHOD

#define VKT_ACCESSORS(Name, Id, Type, Default, Kind)                                               \
    virtual Type Name()                                                                            \
    {                                                                                              \
        return props.Name;                                                                         \
    }                                                                                              \
    virtual void set##Name(In<Type> value)                                                         \
    {                                                                                              \
        props.Name = value;                                                                        \
    }
#define VKT_READ_ONLY(Name, Id, Type)                                                              \
    virtual Type Name()                                                                            \
    {                                                                                              \
        return Type{};                                                                             \
    }
    VKT_PROPERTIES(VKT_ACCESSORS, VKT_READ_ONLY)
#undef VKT_ACCESSORS
#undef VKT_READ_ONLY

    /// The stock font object (a dispatch object with Name, Size, Bold, Italic, ...).
    virtual com::ComPtr<com::IDispatch> Font()
    {
        return font;
    }
    virtual void setFont(const com::ComPtr<com::IDispatch> &value)
    {
        font = value;
    }

protected:
    VektraProperties props;
    com::ComPtr<com::IDispatch> font;
};

/// Runs one dispatch call of _DVektra on `target`: finds the member, checks the kind of
/// call and the arguments against the member table, converts them and calls the typed
/// function. DISP_E_MEMBERNOTFOUND for an unknown number or a kind of call the member
/// lacks, CTL_E_SETNOTSUPPORTED for the set of a read-only property, the argument
/// errors of IDispatch::Invoke otherwise. Never throws.
com::HRESULT invokeVektra(VektraInterface &target, com::DISPID id, std::uint16_t flags,
                          std::span<const com::Variant> args, com::Variant *result);

} // namespace vektra
