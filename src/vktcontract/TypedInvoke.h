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

/// A value of a member's type into a variant and back, the one conversion the dispatch,
/// the client and the saved state share: a colour is a colour (not a number), a Boolean
/// never a number, and an object a dispatch object.
inline com::Variant toVariant(bool v)
{
    return com::Variant(v);
}
inline com::Variant toVariant(std::int16_t v)
{
    return com::Variant(v);
}
inline com::Variant toVariant(std::int32_t v)
{
    return com::Variant(v);
}
inline com::Variant toVariant(std::uint32_t v)
{
    return com::Variant::color(v);
}
inline com::Variant toVariant(float v)
{
    return com::Variant(v);
}
inline com::Variant toVariant(double v)
{
    return com::Variant(v);
}
inline com::Variant toVariant(const std::string &v)
{
    return com::Variant(v);
}
inline com::Variant toVariant(com::ComPtr<com::IDispatch> v)
{
    return com::Variant::dispatch(std::move(v));
}

inline com::HRESULT fromVariant(const com::Variant &v, bool &out)
{
    return v.toBool(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, std::int16_t &out)
{
    return v.toI2(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, std::int32_t &out)
{
    return v.toI4(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, std::uint32_t &out)
{
    return v.toColor(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, float &out)
{
    return v.toR4(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, double &out)
{
    return v.toR8(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, std::string &out)
{
    return v.toString(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, com::ComPtr<com::IUnknown> &out)
{
    return v.toUnknown(out);
}
inline com::HRESULT fromVariant(const com::Variant &v, com::ComPtr<com::IDispatch> &out)
{
    return v.toDispatch(out);
}

/// An input parameter (by value or by const reference): converted from its argument.
template <class T> struct Slot
{
    std::remove_cvref_t<T> value{};
    com::HRESULT load(const com::Variant &v) { return fromVariant(v, value); }
    T get() { return value; }
    void store(const com::Variant &) {}
};
template <> struct Slot<const com::Variant &>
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
template <> struct Slot<com::Variant &>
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
/// An output: the argument must be a reference; the value starts at 0.
template <> struct Slot<double &>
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
template <> struct Slot<std::int16_t &>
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

template <class R> void setResult(com::Variant *result, R &&value)
{
    if (result)
        *result = toVariant(std::forward<R>(value));
}

/// Converts the arguments and calls `(object.*fn)(...)`; the result (if any) goes to
/// `result`. DISP_E_BADPARAMCOUNT when the count differs from the member's.
template <class Obj, class Base, class R, class... Params>
com::HRESULT invokeTyped(Obj &object, R (Base::*fn)(Params...), std::span<const com::Variant> args,
                         com::Variant *result)
{
    if (args.size() != sizeof...(Params))
        return com::DISP_E_BADPARAMCOUNT;
    std::tuple<Slot<Params>...> params;
    com::HRESULT h = com::S_OK;
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        ((h = com::succeeded(h) ? std::get<I>(params).load(args[I]) : h), ...);
    }
    (std::index_sequence_for<Params...>{});
    if (com::failed(h))
        return h;
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            (object.*fn)(std::get<I>(params).get()...);
            if (result)
                *result = com::Variant();
        } else {
            setResult(result, (object.*fn)(std::get<I>(params).get()...));
        }
        (std::get<I>(params).store(args[I]), ...);
    }
    (std::index_sequence_for<Params...>{});
    return com::S_OK;
}

} // namespace vektra::detail
