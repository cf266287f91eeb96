#pragma once

#include "platform/com/Variant.h"

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

/// What the rows of the member table (VektraMembers.def) expand through: the result and
/// parameter types of a typed member, read off its member pointer, and the empty default
/// every member of VektraInterface has.
namespace vektra::detail {

template <class Fn> struct MemberSignature;

template <class C, class R, class... P> struct MemberSignature<R (C::*)(P...)>
{
    using Result = R;
    using Params = std::tuple<P...>;
    static constexpr std::size_t arity = sizeof...(P);
};

template <auto Fn> using ResultOf = typename MemberSignature<decltype(Fn)>::Result;
template <auto Fn, std::size_t I>
using ParamOf = std::tuple_element_t<I, typename MemberSignature<decltype(Fn)>::Params>;

template <class Param, class A> void zeroIfOutput(A &arg)
{
    if constexpr (std::is_same_v<Param, double &>)
        arg = 0.0;
}

/// The empty default of a method: its outputs (double &) become 0 and its result is 0,
/// false or nothing.
template <auto Fn, class... A> ResultOf<Fn> emptyCall(A &...args)
{
    static_assert(sizeof...(A) == MemberSignature<decltype(Fn)>::arity);
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (zeroIfOutput<ParamOf<Fn, I>>(args), ...);
    }
    (std::index_sequence_for<A...>{});
    return ResultOf<Fn>();
}

} // namespace vektra::detail
