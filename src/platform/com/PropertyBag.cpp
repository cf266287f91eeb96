/*
 * Keeps named values in a vector and finds them by a linear scan that ignores ASCII case. Reading,
 * writing and removing share one comparison, so a name has at most one entry.
 */
#include "PropertyBag.h"

#include "platform/AsciiCase.h"

#include <algorithm>

namespace com {

namespace {

constexpr bool sameName(std::string_view a, std::string_view b)
{
    return platform::ascii::equalNoCase(a, b);
}

} // namespace

HRESULT PropertyBag::Read(std::string_view name, Variant &value)
{
    for (const auto &entry : values) {
        if (sameName(entry.first, name)) {
            value = entry.second;
            return S_OK;
        }
    }
    return E_PROP_NOTFOUND;
}

HRESULT PropertyBag::Write(std::string_view name, const Variant &value)
{
    try {
        // A by-reference value would keep a pointer into the writer's variables.
        const Variant stored = value.deref();
        for (auto &entry : values) {
            if (sameName(entry.first, name)) {
                // Only the value changes; the entry keeps its position and its first spelling, so
                // writing "caption" after "Caption" still lists "Caption".
                entry.second = stored;
                return S_OK;
            }
        }
        values.emplace_back(std::string(name), stored);
        return S_OK;
    } catch (...) {
        // An exception from copying or growing must not leave through the interface, so it becomes
        // a result code.
        return E_OUTOFMEMORY;
    }
}

std::vector<std::string> PropertyBag::names() const
{
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto &entry : values)
        out.push_back(entry.first);
    return out;
}

bool PropertyBag::remove(std::string_view name)
{
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const auto &entry) { return sameName(entry.first, name); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

} // namespace com
