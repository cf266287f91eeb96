#pragma once

#include "Unknown.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace com {

class Variant;

/// A member number of a dispatch interface.
using DISPID = std::int32_t;

/// How a member is invoked; a caller may combine Method and PropertyGet when it does not
/// know which of the two the member is (a late-bound "obj.Name" read).
enum InvokeFlags : std::uint16_t {
    InvokeMethod = 1,
    InvokePropertyGet = 2,
    InvokePropertyPut = 4,
    InvokePropertyPutRef = 8,
};

/// Late-bound calls: members are found by name (case-insensitive, as automation names
/// are) and invoked by number with their arguments in declaration order, the first
/// parameter first; a property put takes the new value as its one argument. Output
/// parameters are passed as by-reference variants that the callee writes through.
/// Invoke never throws: every failure is its result.
struct IDispatch : IUnknown
{
    static constexpr Guid iid = guidOf("{88AA166A-7AD2-425F-9915-1FD703C7AE26}");

    /// DISP_E_UNKNOWNNAME and `id` = -1 when no member has that name.
    virtual HRESULT GetIDsOfNames(std::string_view name, DISPID &id) = 0;

    /// DISP_E_MEMBERNOTFOUND for an unknown number or a kind the member lacks,
    /// DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW for arguments that do
    /// not fit the member; `result` may be null when the caller wants no result.
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<const Variant> args,
                           Variant *result) = 0;

protected:
    ~IDispatch() = default;
};

inline constexpr DISPID DISPID_UNKNOWN = -1;

} // namespace com
