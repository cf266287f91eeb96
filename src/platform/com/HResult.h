#pragma once

#include <cstdint>
#include <string>

/// Result codes of the component layer, numbered as the automation world numbers them so
/// that a host can compare a result with the values its callers know. Negative values
/// are failures.
namespace com {

using HRESULT = std::int32_t;

constexpr HRESULT hr(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = hr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
inline constexpr HRESULT E_POINTER = hr(0x80004003);
inline constexpr HRESULT E_FAIL = hr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = hr(0x80070057);
inline constexpr HRESULT E_ACCESSDENIED = hr(0x80070005);

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = hr(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = hr(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = hr(0x80020006);
inline constexpr HRESULT DISP_E_EXCEPTION = hr(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = hr(0x8002000A);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = hr(0x8002000E);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
inline constexpr HRESULT CO_E_ERRORINDLL = hr(0x800401F9);
inline constexpr HRESULT CO_E_DLLNOTFOUND = hr(0x8004015F);

/// Self-registration failures of a module: its type library or its classes could not be
/// written to (or removed from) the registry.
inline constexpr HRESULT SELFREG_E_TYPELIB = hr(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = hr(0x80040201);

/// Connection-point failures: an unknown cookie, a sink that is not the event interface.
inline constexpr HRESULT CONNECT_E_NOCONNECTION = hr(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = hr(0x80040202);

/// A property bag has no value of that name.
inline constexpr HRESULT E_PROP_NOTFOUND = E_INVALIDARG;

/// The automation error of a control whose read-only property was set.
inline constexpr HRESULT CTL_E_SETNOTSUPPORTED = hr(0x800A017F);

inline constexpr bool succeeded(HRESULT h)
{
    return h >= 0;
}
inline constexpr bool failed(HRESULT h)
{
    return h < 0;
}

/// "0x80040154 (class not registered)": the code in hex and, for the codes above, what
/// it means; diagnostics and the registration tool print it.
std::string describe(HRESULT h);

} // namespace com
