#pragma once

#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

/// Calls a typed C++ member with the arguments of a dispatch call. Each parameter type
/// of the member says how its argument is taken: numbers, Booleans and strings are
/// converted (the conversion's failure is the call's result, and nothing is called);
/// `std::uint32_t` is an OLE colour; `double &` is an output that needs a by-reference
/// argument and is written back after the call; `std::int16_t &` is an in/out value
/// written back when the argument is a reference; `const com::Variant &` and
/// `com::Variant &` are passed as they came.
namespace vektra::detail {

template <class T>
struct Slot;

template <>
struct Slot<std::int16_t>
{
    std::int16_t value = 0;
    com::HRESULT load(const com::Variant &v) { return v.toI2(value); }
    std::int16_t get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<std::int32_t>
{
    std::int32_t value = 0;
    com::HRESULT load(const com::Variant &v) { return v.toI4(value); }
    std::int32_t get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<std::uint32_t>
{
    std::uint32_t value = 0;
    com::HRESULT load(const com::Variant &v) { return v.toColor(value); }
    std::uint32_t get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<float>
{
    float value = 0;
    com::HRESULT load(const com::Variant &v) { return v.toR4(value); }
    float get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<double>
{
    double value = 0;
    com::HRESULT load(const com::Variant &v) { return v.toR8(value); }
    double get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<bool>
{
    bool value = false;
    com::HRESULT load(const com::Variant &v) { return v.toBool(value); }
    bool get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<const std::string &>
{
    std::string value;
    com::HRESULT load(const com::Variant &v) { return v.toString(value); }
    const std::string &get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<const com::Variant &>
{
    const com::Variant *value = nullptr;
    com::HRESULT load(const com::Variant &v)
    {
        value = &v;
        return com::S_OK;
    }
    const com::Variant &get() { return *value; }
    void store(const com::Variant &) {}
};
/// A reference to the caller's variant: passed on as it came (a by-reference argument
/// keeps writing through to the caller's variable).
template <>
struct Slot<com::Variant &>
{
    com::Variant value;
    com::HRESULT load(const com::Variant &v)
    {
        value = v;
        return com::S_OK;
    }
    com::Variant &get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<const com::ComPtr<com::IUnknown> &>
{
    com::ComPtr<com::IUnknown> value;
    com::HRESULT load(const com::Variant &v) { return v.toUnknown(value); }
    const com::ComPtr<com::IUnknown> &get() { return value; }
    void store(const com::Variant &) {}
};
template <>
struct Slot<const com::ComPtr<com::IDispatch> &>
{
    com::ComPtr<com::IDispatch> value;
    com::HRESULT load(const com::Variant &v) { return v.toDispatch(value); }
    const com::ComPtr<com::IDispatch> &get() { return value; }
    void store(const com::Variant &) {}
};
/// An output: the argument must be a reference; the value starts at 0.
template <>
struct Slot<double &>
{
    double value = 0;
    com::HRESULT load(const com::Variant &v)
    {
        return v.isByRef() ? com::S_OK : com::DISP_E_TYPEMISMATCH;
    }
    double &get() { return value; }
    void store(const com::Variant &v) { v.assign(com::Variant(value)); }
};
/// In and out: read from the argument, written back through it when it is a reference.
template <>
struct Slot<std::int16_t &>
{
    std::int16_t value = 0;
    com::HRESULT load(const com::Variant &v) { return v.toI2(value); }
    std::int16_t &get() { return value; }
    void store(const com::Variant &v)
    {
        if (v.isByRef())
            v.assign(com::Variant(value));
    }
};

template <class R>
void setResult(com::Variant *result, R &&value)
{
    if (result)
        *result = com::Variant(std::forward<R>(value));
}
inline void setResult(com::Variant *result, std::uint32_t color)
{
    if (result)
        *result = com::Variant::color(color);
}
inline void setResult(com::Variant *result, com::ComPtr<com::IDispatch> value)
{
    if (result)
        *result = com::Variant::dispatch(std::move(value));
}

/// Converts the arguments and calls `(object.*fn)(...)`; the result (if any) goes to
/// `result`. DISP_E_BADPARAMCOUNT when the count differs from the member's.
template <class Obj, class Base, class R, class... Params>
com::HRESULT invokeTyped(Obj &object, R (Base::*fn)(Params...), std::span<const com::Variant> args,
                         com::Variant *result)
{
    if (args.size() != sizeof...(Params))
        return com::DISP_E_BADPARAMCOUNT;
    std::tuple<Slot<Params>...> slots;
    com::HRESULT h = com::S_OK;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((h = com::succeeded(h) ? std::get<I>(slots).load(args[I]) : h), ...);
    }(std::index_sequence_for<Params...>{});
    if (com::failed(h))
        return h;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (object.*fn)(std::get<I>(slots).get()...);
            if (result)
                *result = com::Variant();
        } else {
            setResult(result, (object.*fn)(std::get<I>(slots).get()...));
        }
        (std::get<I>(slots).store(args[I]), ...);
    }(std::index_sequence_for<Params...>{});
    return com::S_OK;
}

} // namespace vektra::detail
