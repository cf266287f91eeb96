/*
 * Builds the member and event tables at compile time and finds their rows by number or by name.
 * Member rows are generated, with parameter types read off the member pointers of VektraInterface,
 * while event rows are written by hand. Lookup by number relies on both tables being in number
 * order, and members 1 to 98 are indexed directly; static_asserts stop the build if either
 * assumption fails. Lookup by name scans the rows with sameName, so it does not depend on their
 * order.
 */
#include "VektraMembers.h"

#include "VektraInterface.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <utility>

namespace vektra {

namespace {

using A = ArgType;
using K = MemberKind;

// --- argument types and names, read off the typed members ------------------------------

template <class T> constexpr ArgType argTypeOf()
{
    // Types must match exactly: a com::Variant by value, for instance, has no branch and stops the
    // build. An unsigned 32-bit integer is listed as a colour, so a member should not use that
    // type for a plain number. The final assert depends on T so that it fires only when that
    // branch is chosen.
    if constexpr (std::is_void_v<T>)
        return A::None;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return A::I2;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return A::I4;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return A::Color;
    else if constexpr (std::is_same_v<T, float>)
        return A::R4;
    else if constexpr (std::is_same_v<T, double>)
        return A::R8;
    else if constexpr (std::is_same_v<T, bool>)
        return A::Bool;
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, const std::string &>)
        return A::Bstr;
    else if constexpr (std::is_same_v<T, const com::Variant &>)
        return A::Variant;
    else if constexpr (std::is_same_v<T, com::Variant &>)
        return A::VariantRef;
    else if constexpr (std::is_same_v<T, double &>)
        return A::R8Ref;
    else
        static_assert(sizeof(T) == 0, "a member type the type library does not know");
}

constexpr bool isNameChar(char c)
{
    // Spelled out because std::isalnum is not constexpr and depends on the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The names of a row's list as the preprocessor spells it, "(a, b, c)" or
/// "(std::int32_t a, double &b)": the last identifier of each comma-separated item.
template <std::size_t N> constexpr std::array<std::string_view, N> namesOf(std::string_view list)
{
    std::array<std::string_view, N> out{};
    // The list must carry its parentheses, even when empty: "()" becomes an empty list, which goes
    // with N = 0.
    list.remove_prefix(1); // "("
    list.remove_suffix(1); // ")"
    for (std::size_t i = 0; i < N; ++i) {
        // For "(std::int32_t a, double &b)" the first comma is at 14 once the parenthesis is gone,
        // so the item is "std::int32_t a" and the backward scan stops at the space, giving "a".
        // The second item is " double &b", where the scan stops at the '&' and gives "b". A type
        // with a comma of its own would be split in two.
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        std::size_t end = item.size();
        while (end > 0 && !isNameChar(item[end - 1]))
            --end;
        std::size_t begin = end;
        while (begin > 0 && isNameChar(item[begin - 1]))
            --begin;
        out[i] = item.substr(begin, end - begin);
        // After the last item the list becomes empty, so an N larger than the number of items
        // yields empty names rather than reading past the end.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return out;
}

template <auto Fn, std::size_t... I>
constexpr auto paramsOf(std::string_view names, std::index_sequence<I...>)
{
    // Unused when the method has no parameters, as the pack below is then empty. The names are
    // views into the macro's string literal, which lasts for the whole program.
    [[maybe_unused]] const auto n = namesOf<sizeof...(I)>(names);
    return std::array<ParamInfo, sizeof...(I)>{
        ParamInfo{n[I], argTypeOf<detail::ParamOf<Fn, I>>()}...};
}

/// The parameter rows of a method: names from the row's arguments, types from the member.
template <auto Fn> constexpr auto paramsOf(std::string_view names)
{
    // The count comes from the member's signature, not from the text, so the text has to supply
    // that many names.
    return paramsOf<Fn>(names,
                        std::make_index_sequence<detail::MemberSignature<decltype(Fn)>::arity>());
}

/// Whether a row's arguments name its parameters, in their order.
template <std::size_t N>
constexpr bool argumentsNameParameters(std::string_view params, std::string_view args)
{
    // Parameters "(double x, double y)" with arguments "(y, x)" compare {x, y} with {y, x} and
    // stop the build. Without this check the table would pair each name with the type of another
    // parameter.
    return namesOf<N>(params) == namesOf<N>(args);
}

// One parameter array per method (an empty list is an empty array).
#define VKT_PARAMS(Name, Id, Result, Params, Args)                                                 \
    constexpr auto params##Name = paramsOf<&VektraInterface::Name>(#Args);                         \
    static_assert(argumentsNameParameters<params##Name.size()>(#Params, #Args),                    \
                  #Name ": the arguments must name the parameters in their order");
// The arrays stay at namespace scope because the table rows hold only spans of them.
VKT_METHODS(VKT_PARAMS)
#undef VKT_PARAMS

constexpr bool byId(const MemberInfo &a, const MemberInfo &b)
{
    return a.id < b.id;
}

// Every member of _DVektra in number order: the stock members first (negative numbers).
constexpr auto memberTable = [] {
    std::array rows{
#define VKT_ROW_RW(Name, Id, Type, Default, Kind)                                                  \
    MemberInfo{#Name, dispid::Name, K::Property, argTypeOf<Type>(), {}},
#define VKT_ROW_RO(Name, Id, Type)                                                                 \
    MemberInfo{#Name, dispid::Name, K::ReadOnlyProperty, argTypeOf<Type>(), {}},
#define VKT_ROW_METHOD(Name, Id, Result, Params, Args)                                             \
    MemberInfo{#Name, dispid::Name, K::Method, argTypeOf<Result>(), params##Name},
        // clang-format off
        VKT_PROPERTIES(VKT_ROW_RW, VKT_ROW_RO)
        VKT_METHODS(VKT_ROW_METHOD)
#undef VKT_ROW_RW
#undef VKT_ROW_RO
#undef VKT_ROW_METHOD
        MemberInfo{"Font", dispid::Font, K::ObjectProperty, A::Dispatch, {}},
        // clang-format on
    };
    // The rows arrive grouped by kind, not by number, and both the binary search and the direct
    // index need number order.
    std::sort(rows.begin(), rows.end(), byId);
    return rows;
}();

constexpr MemberInfo event(std::string_view name, com::DISPID id, std::span<const ParamInfo> params)
{
    // Events share the row type of the members; they are listed as methods without a result.
    return {name, id, K::Method, A::None, params};
}

// These rows are not derived from VektraEvents, so a changed event signature has to be changed
// here too.
constexpr ParamInfo eMode[] = {{"Mode", A::I4}};
constexpr ParamInfo eStr[] = {{"str", A::Bstr}};
constexpr ParamInfo eId[] = {{"id", A::I4}};
constexpr ParamInfo ePercent[] = {{"percent", A::R4}};
constexpr ParamInfo eVktMouse[] = {{"Button", A::I2}, {"Shift", A::I2}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo eDragOver[] = {{"KeyState", A::I2}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo eDragDrop[] = {{"text", A::Bstr}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo eDragDropEx[] = {{"Data", A::Unknown}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo ePosition[] = {{"x", A::R8}, {"y", A::R8}, {"z", A::R8}};
// The key code is a reference so that a handler's change can travel back to the control; Shift is
// passed by value.
constexpr ParamInfo eKey[] = {{"KeyCode", A::I2Ref}, {"Shift", A::I2}};
constexpr ParamInfo eKeyPress[] = {{"KeyAscii", A::I2Ref}};
constexpr ParamInfo eMouse[] = {{"Button", A::I2}, {"Shift", A::I2}, {"x", A::I4}, {"y", A::I4}};

// Nothing sorts this table, so a new event must be inserted at the place its number demands.
constexpr MemberInfo eventTable[] = {
    event("MouseUp", eventid::MouseUp, eMouse),
    event("MouseMove", eventid::MouseMove, eMouse),
    event("MouseDown", eventid::MouseDown, eMouse),
    event("KeyUp", eventid::KeyUp, eKey),
    event("KeyPress", eventid::KeyPress, eKeyPress),
    event("KeyDown", eventid::KeyDown, eKey),
    event("DblClick", eventid::DblClick, {}),
    event("Click", eventid::Click, {}),
    event("OnRender", eventid::OnRender, {}),
    event("OnMode", eventid::OnMode, eMode),
    event("OnDebugTrace", eventid::OnDebugTrace, eStr),
    event("OnSelect", eventid::OnSelect, eId),
    event("OnAnimation", eventid::OnAnimation, ePercent),
    event("OnCalculation", eventid::OnCalculation, ePercent),
    event("OnVKTMouseMove", eventid::OnVKTMouseMove, eVktMouse),
    event("OnVKTDragOver", eventid::OnVKTDragOver, eDragOver),
    event("OnVKTDragDrop", eventid::OnVKTDragDrop, eDragDrop),
    event("OnVKTDragDropEx", eventid::OnVKTDragDropEx, eDragDropEx),
    event("ToolPosition", eventid::ToolPosition, ePosition),
    event("OnMouseLeave", eventid::OnMouseLeave, {}),
    event("OnFinished", eventid::OnFinished, {}),
};

constexpr bool sortedById(std::span<const MemberInfo> rows)
{
    // The comparison is strict, so a repeated number fails as well as a wrong order. Tables of no
    // rows or one row pass.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!(rows[i - 1].id < rows[i].id))
            return false;
    return true;
}
static_assert(sortedById(memberTable));
static_assert(sortedById(eventTable), "event rows must be in number order");

// Members 1..98 sit at a fixed offset after the stock rows, so a call by number is one
// index; the stock numbers are found by the binary search.
constexpr std::size_t kStockRows = 7;
// Checking both ends is enough: row 7 is number 1 and row 104 is number 98, and strictly rising
// integers can fill those 98 rows only without a gap. A new stock row changes kStockRows.
static_assert(memberTable[kStockRows].id == 1 && memberTable[kStockRows + 97].id == 98);

const MemberInfo *findById(std::span<const MemberInfo> rows, com::DISPID id)
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const MemberInfo &m, com::DISPID v) { return m.id < v; });
    // lower_bound stops at the first number not below `id`, which for a missing number is the next
    // larger one or the end, hence both tests.
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

const MemberInfo *findByName(std::span<const MemberInfo> rows, std::string_view name)
{
    for (const MemberInfo &m : rows)
        if (sameName(m.name, name))
            return &m;
    return nullptr;
}

} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, independent of the locale: "ShowAxis" equals "SHOWAXIS",
        // and other bytes must match exactly.
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::span<const MemberInfo> members()
{
    // The table is a namespace-scope constant, so the span and pointers to its rows stay valid
    // throughout the program.
    return memberTable;
}

std::span<const MemberInfo> events()
{
    return eventTable;
}

const MemberInfo *findMember(com::DISPID id)
{
    // Number 1 maps to row 7 and number 98 to row 104. The range test comes first so that zero or
    // a negative number never reaches the unsigned cast.
    if (id >= 1 && id <= 98)
        return &memberTable[kStockRows + static_cast<std::size_t>(id - 1)];
    return findById(memberTable, id);
}

const MemberInfo *findMember(std::string_view name)
{
    return findByName(memberTable, name);
}

const MemberInfo *findEvent(com::DISPID id)
{
    return findById(eventTable, id);
}

const MemberInfo *findEvent(std::string_view name)
{
    return findByName(eventTable, name);
}

} // namespace vektra
