#pragma once

#include "VektraContract.h"

#include <cstdint>
#include <span>
#include <string_view>

/// The member table of _DVektra and _DVektraEvents: every member's name, number, kind
/// and argument types, shared by the control (which dispatches by it) and by hosts
/// (which look names up in it). The rows of _DVektra are made from VektraMembers.def,
/// their parameter types read off the typed members of VektraInterface. Rows are in
/// number order; names are unique without regard to case.
namespace vektra {

/// Types of parameters, results and properties as the type library declares them.
enum class ArgType : std::uint8_t {
    None, ///< no result
    I2,
    I4, ///< also every enumeration
    R4,
    R8,
    Bool,
    Bstr,
    Color,      ///< OLE_COLOR: a 32-bit integer holding 0x00BBGGRR or a system colour
    Variant,    ///< any value
    VariantRef, ///< a reference to the caller's variant
    R8Ref,      ///< an output parameter: a reference the callee writes a double through
    I2Ref,      ///< an in/out 16-bit parameter (key events)
    Dispatch,   ///< an object (the stock Font)
    Unknown,    ///< an object reference (declared event parameter)
};

enum class MemberKind : std::uint8_t {
    Method,
    Property,         ///< get and put
    ReadOnlyProperty, ///< get; a put fails with CTL_E_SETNOTSUPPORTED
    ObjectProperty,   ///< get, put and put-by-reference of an object
};

struct ParamInfo
{
    std::string_view name;
    ArgType type;
};

struct MemberInfo
{
    std::string_view name;
    com::DISPID id;
    MemberKind kind;
    ArgType type; ///< the property's type or the method's result
    std::span<const ParamInfo> params;
};

/// Every member of _DVektra (custom properties, methods, stock members).
std::span<const MemberInfo> members();
/// Every event of _DVektraEvents.
std::span<const MemberInfo> events();

/// The row of a member number, or null.
const MemberInfo *findMember(com::DISPID id);
/// The row of a member name (any case), or null.
const MemberInfo *findMember(std::string_view name);
const MemberInfo *findEvent(com::DISPID id);
const MemberInfo *findEvent(std::string_view name);

/// Case-insensitive comparison of automation names.
bool sameName(std::string_view a, std::string_view b);

} // namespace vektra
