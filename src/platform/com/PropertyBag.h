#pragma once

#include "Unknown.h"
#include "Variant.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com {

/// Named values an object saves its state into and loads it from. Names are compared
/// without regard to case.
struct IPropertyBag : IUnknown
{
    static constexpr Guid iid = guidOf("{635E844A-6DB4-4D1F-8100-83BA5E61BB01}");

    /// The stored value as it was written; E_PROP_NOTFOUND (and `value` untouched) when
    /// the bag has no value of that name.
    virtual HRESULT Read(std::string_view name, Variant &value) = 0;
    /// Stores the value, replacing one of the same name in its place.
    virtual HRESULT Write(std::string_view name, const Variant &value) = 0;

protected:
    ~IPropertyBag() = default;
};

/// An object whose state goes into a property bag.
struct IPersistPropertyBag : IUnknown
{
    static constexpr Guid iid = guidOf("{15CFA4A9-E9A9-4D0F-8BA5-E21F55200708}");

    virtual HRESULT GetClassID(Guid &clsid) = 0;
    /// The state of a new object that gets no saved state.
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag *bag) = 0;
    /// Writes the state; with `clearDirty` the object counts as saved afterwards.
    virtual HRESULT Save(IPropertyBag *bag, bool clearDirty, bool saveAll) = 0;
    /// S_OK when the state changed since it was loaded or saved, else S_FALSE.
    virtual HRESULT IsDirty() = 0;

protected:
    ~IPersistPropertyBag() = default;
};

/// A property bag in memory that keeps its values in the order they were first written.
class PropertyBag final : public Object<IPropertyBag>
{
public:
    HRESULT Read(std::string_view name, Variant &value) override;
    HRESULT Write(std::string_view name, const Variant &value) override;

    /// The values in writing order.
    const std::vector<std::pair<std::string, Variant>> &entries() const { return values; }
    std::vector<std::string> names() const;
    /// True when a value of that name was there.
    bool remove(std::string_view name);

private:
    std::vector<std::pair<std::string, Variant>> values;
};

} // namespace com
