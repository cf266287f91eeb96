#pragma once

#include "TypedInvoke.h"
#include "VektraContract.h"
#include "VektraEvents.h"
#include "VektraInterface.h"

#include "platform/com/Dispatch.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"

#include <initializer_list>
#include <memory>
#include <string_view>

class QWidget;

namespace vektra {

/// A host's handle on one view control: every member of the contract as a typed call
/// that goes through IDispatch::Invoke by member number, the same by name for callers
/// that hold only a name, the event connection and the window.
///
/// Calls never throw. A call that fails leaves its outputs at 0 (getters return 0,
/// false or ""), and `lastResult()` tells the failure; a client without a control
/// (creation failed) fails every call with E_POINTER. The client is move-only: it owns
/// its event connection, which ends when the client does.
class VektraClient : public VektraInterface
{
public:
    VektraClient() = default;
    explicit VektraClient(com::ComPtr<com::IDispatch> control);
    ~VektraClient() override;
    VektraClient(VektraClient &&other) noexcept;
    VektraClient &operator=(VektraClient &&other) noexcept;
    VektraClient(const VektraClient &) = delete;
    VektraClient &operator=(const VektraClient &) = delete;

    /// Creates a control through the component layer by its ProgID. On failure the
    /// client holds no control and `result` (when given) says why; the component layer
    /// has told the reason once.
    static VektraClient create(com::HRESULT *result = nullptr);

    bool isValid() const { return static_cast<bool>(control); }
    com::IDispatch *dispatch() const { return control.get(); }
    /// The result of the last typed call.
    com::HRESULT lastResult() const { return last; }

    /// A call by member number or by name (found through GetIDsOfNames).
    com::HRESULT invoke(com::DISPID id, std::uint16_t flags, std::span<const com::Variant> args,
                        com::Variant *result = nullptr);
    com::HRESULT invoke(std::string_view name, std::uint16_t flags,
                        std::span<const com::Variant> args, com::Variant *result = nullptr);
    /// Property read and write, and method call, by name.
    com::Variant get(std::string_view name);
    com::HRESULT put(std::string_view name, const com::Variant &value);
    com::HRESULT call(std::string_view name, std::initializer_list<com::Variant> args = {},
                      com::Variant *result = nullptr);

    /// Connects `handler` to the control's events (one handler per client; a second
    /// advise replaces the first). The handler must outlive the connection.
    com::HRESULT advise(VektraEvents &handler);
    void unadvise();

    /// The control's window as a child of `parent`; null when the control has none.
    QWidget *createWindow(QWidget *parent);
    void destroyWindow();

    /// The control's persisted state (new, load, save) and its modified flag.
    com::HRESULT initNew();
    com::HRESULT load(com::IPropertyBag &bag);
    com::HRESULT save(com::IPropertyBag &bag, bool clearDirty = true);
    bool isDirty();

#define VKT_CLIENT_METHOD(Name, Id, Result, Params, Args) Result Name Params override;
    VKT_METHODS(VKT_CLIENT_METHOD)
#undef VKT_CLIENT_METHOD

#define VKT_CLIENT_RW(Name, Id, Type, Default, Kind)                                               \
    Type Name() override                                                                           \
    {                                                                                              \
        return getAs<Type>(dispid::Name);                                                          \
    }                                                                                              \
    void set##Name(In<Type> value) override                                                        \
    {                                                                                              \
        putValue(dispid::Name, detail::toVariant(value));                                          \
    }
#define VKT_CLIENT_RO(Name, Id, Type)                                                              \
    Type Name() override                                                                           \
    {                                                                                              \
        return getAs<Type>(dispid::Name);                                                          \
    }
    VKT_PROPERTIES(VKT_CLIENT_RW, VKT_CLIENT_RO)
#undef VKT_CLIENT_RW
#undef VKT_CLIENT_RO

    com::ComPtr<com::IDispatch> Font() override;
    void setFont(const com::ComPtr<com::IDispatch> &value) override;

    /// Sets a property with any value (the control converts it), for the set of a
    /// read-only property and other calls that must be able to fail.
    com::HRESULT putProperty(com::DISPID id, const com::Variant &value);

private:
    template <class T> T getAs(com::DISPID id);
    void putValue(com::DISPID id, const com::Variant &value);
    /// A method call by number with the arguments converted by the member's parameter
    /// types (outputs start at 0 and come back through references).
    template <com::DISPID Id, auto Fn, class... A> detail::ResultOf<Fn> callMethod(A &...args);

    com::ComPtr<com::IDispatch> control;
    com::ComPtr<VektraEventSink> sink;
    std::uint32_t cookie = 0;
    com::HRESULT last = com::S_OK;
};

} // namespace vektra
