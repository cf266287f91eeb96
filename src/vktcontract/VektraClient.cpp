/*
 * Turns typed, by-name and by-number calls on a control into `IDispatch::Invoke` calls and keeps
 * their outcome in `last`, which `lastResult()` reports. Names are first resolved to member
 * numbers, and typed getters and methods then convert the returned variant to the C++ type.
 * Windows and saved state go through interfaces queried from the same control pointer. The event
 * connection is the pair `sink` and `cookie`, set together by `advise` and cleared together by
 * `unadvise`, which needs `control` to be still in place.
 */
#include "VektraClient.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/ControlWindow.h"
#include "platform/com/Creation.h"

#include <array>
#include <type_traits>
#include <utility>

namespace vektra {

using com::HRESULT;
using com::Variant;

using detail::fromVariant;

VektraClient::VektraClient(com::ComPtr<com::IDispatch> c) : control(std::move(c)) {}

VektraClient::~VektraClient()
{
    unadvise();
}

// The sink refers to the handler and not to the client, so a connection survives the move. The
// source's cookie becomes 0 so that its destructor cannot end the connection taken over here.
VektraClient::VektraClient(VektraClient &&other) noexcept
    : control(std::move(other.control)), sink(std::move(other.sink)),
      cookie(std::exchange(other.cookie, 0)), last(other.last)
{
}

VektraClient &VektraClient::operator=(VektraClient &&other) noexcept
{
    // Without this test a self-move would end the client's own event connection.
    if (this != &other) {
        // This has to come before `control` is replaced: `unadvise` finds the connection point
        // through the old control, where the old cookie belongs.
        unadvise();
        control = std::move(other.control);
        sink = std::move(other.sink);
        cookie = std::exchange(other.cookie, 0);
        last = other.last;
    }
    return *this;
}

VektraClient VektraClient::create(HRESULT *result)
{
    HRESULT h = com::S_OK;
    auto dispatch = com::createInstance<com::IDispatch>(kProgId, &h);
    if (result)
        *result = h;
    VektraClient client(com::succeeded(h) ? std::move(dispatch) : nullptr);
    // The client starts with the creation result, so `lastResult()` explains an invalid client
    // even when the caller passed no `result`.
    client.last = h;
    return client;
}

HRESULT VektraClient::invoke(com::DISPID id, std::uint16_t flags, std::span<const Variant> args,
                             Variant *result)
{
    if (!control)
        return last = com::E_POINTER;
    return last = control->Invoke(id, flags, args, result);
}

HRESULT VektraClient::invoke(std::string_view name, std::uint16_t flags,
                             std::span<const Variant> args, Variant *result)
{
    if (!control)
        return last = com::E_POINTER;
    com::DISPID id = com::DISPID_UNKNOWN;
    // A name that cannot be resolved ends here with the lookup's own result; nothing is invoked.
    if (const HRESULT h = control->GetIDsOfNames(name, id); com::failed(h))
        return last = h;
    return invoke(id, flags, args, result);
}

Variant VektraClient::get(std::string_view name)
{
    Variant v;
    invoke(name, com::InvokePropertyGet, {}, &v);
    return v;
}

HRESULT VektraClient::put(std::string_view name, const Variant &value)
{
    const Variant args[] = {value};
    return invoke(name, com::InvokePropertyPut, args);
}

HRESULT VektraClient::call(std::string_view name, std::initializer_list<Variant> args,
                           Variant *result)
{
    // The span only points into the initializer list, whose array lives until the caller's full
    // expression ends, long enough for this synchronous call.
    return invoke(name, com::InvokeMethod, std::span<const Variant>(args.begin(), args.size()),
                  result);
}

HRESULT VektraClient::putProperty(com::DISPID id, const Variant &value)
{
    const Variant args[] = {value};
    return invoke(id, com::InvokePropertyPut, args);
}

HRESULT VektraClient::advise(VektraEvents &handler)
{
    // The old connection goes first, so an `advise` that fails at a later step leaves the client
    // with no handler connected, not with the previous one.
    unadvise();
    if (!control)
        return last = com::E_POINTER;
    auto container = control.query<com::IConnectionPointContainer>();
    if (!container)
        return last = com::E_NOINTERFACE;
    com::ComPtr<com::IConnectionPoint> point;
    if (const HRESULT h = container->FindConnectionPoint(IID__DVektraEvents, point.outPtr());
        com::failed(h))
        return last = h;
    auto newSink = com::makeObject<VektraEventSink>(handler);
    std::uint32_t newCookie = 0;
    if (const HRESULT h = point->Advise(newSink.get(), newCookie); com::failed(h))
        return last = h;
    // The members change only once `Advise` has succeeded. On failure `newSink` is released on
    // return and the client stays unconnected.
    sink = std::move(newSink);
    cookie = newCookie;
    return last = com::S_OK;
}

void VektraClient::unadvise()
{
    if (!sink)
        return;
    // The sink may outlive the connection inside a running event: it must not call a
    // handler that is going away.
    sink->detach();
    // The connection point is not kept between calls, so it is looked up again. A cookie of 0
    // counts as no connection.
    if (control && cookie) {
        if (auto container = control.query<com::IConnectionPointContainer>()) {
            com::ComPtr<com::IConnectionPoint> point;
            if (com::succeeded(
                    container->FindConnectionPoint(IID__DVektraEvents, point.outPtr())) &&
                point)
                point->Unadvise(cookie);
        }
    }
    // Cleared even when the control could not be reached, so a second call returns at the first
    // test. `last` is left alone throughout, and the destructor and `advise` can call this freely.
    sink = nullptr;
    cookie = 0;
}

QWidget *VektraClient::createWindow(QWidget *parent)
{
    auto window = control.query<com::IControlWindow>();
    if (!window) {
        // The query gives null both for a control without a window interface and for a client
        // without a control; the result tells the two apart.
        last = control ? com::E_NOINTERFACE : com::E_POINTER;
        return nullptr;
    }
    QWidget *w = nullptr;
    last = window->CreateControlWindow(parent, &w);
    // A pointer written by a call that then failed is not passed on.
    return com::succeeded(last) ? w : nullptr;
}

void VektraClient::destroyWindow()
{
    if (auto window = control.query<com::IControlWindow>())
        last = window->DestroyControlWindow();
}

HRESULT VektraClient::initNew()
{
    auto persist = control.query<com::IPersistPropertyBag>();
    return last = persist ? persist->InitNew() : com::E_NOINTERFACE;
}

HRESULT VektraClient::load(com::IPropertyBag &bag)
{
    auto persist = control.query<com::IPersistPropertyBag>();
    return last = persist ? persist->Load(&bag) : com::E_NOINTERFACE;
}

HRESULT VektraClient::save(com::IPropertyBag &bag, bool clearDirty)
{
    auto persist = control.query<com::IPersistPropertyBag>();
    // The final `true` asks for all properties to be saved, including those still at their
    // defaults.
    return last = persist ? persist->Save(&bag, clearDirty, true) : com::E_NOINTERFACE;
}

bool VektraClient::isDirty()
{
    auto persist = control.query<com::IPersistPropertyBag>();
    last = persist ? persist->IsDirty() : com::E_NOINTERFACE;
    // `IsDirty` answers S_OK for changed and S_FALSE for unchanged. Both are success codes, so
    // only an exact comparison works; a failed query also reads as not dirty.
    return last == com::S_OK;
}

template <class T> T VektraClient::getAs(com::DISPID id)
{
    Variant v;
    if (com::failed(invoke(id, com::InvokePropertyGet, {}, &v)))
        return T{};
    T out{};
    // The control may answer with a variant that does not convert to `T`. The conversion's failure
    // then replaces the successful call result in `last`, and the caller gets an empty value.
    if (const HRESULT h = fromVariant(v, out); com::failed(h)) {
        last = h;
        return T{};
    }
    return out;
}

void VektraClient::putValue(com::DISPID id, const Variant &value)
{
    const Variant args[] = {value};
    // The result is dropped here because the typed setters return nothing; it remains in `last`.
    invoke(id, com::InvokePropertyPut, args);
}

namespace {

// A method's argument as its parameter type passes it: colours as colours, outputs as
// references to the caller's variable, variants as they came.
template <class Param, class A> Variant argumentFor(A &value)
{
    // The choice follows `Param`, not `A`: an input `double` and an output `double &` both arrive
    // as a `double` variable, and only the declared parameter type tells them apart.
    if constexpr (std::is_same_v<Param, double &>)
        return Variant::ref(value);
    else if constexpr (std::is_same_v<std::remove_cvref_t<Param>, Variant>)
        return value;
    else
        return detail::toVariant(value);
}

} // namespace

template <com::DISPID Id, auto Fn, class... A>
detail::ResultOf<Fn> VektraClient::callMethod(A &...args)
{
    using R = detail::ResultOf<Fn>;
    // A failed call leaves its outputs at 0.
    detail::emptyCall<Fn>(args...);
    // Parameter `I` of `Fn` decides how argument `I` is packed. Outputs hold references to the
    // caller's own variables, so the control's writes land there during `invoke` and need no
    // copying back.
    const std::array<Variant, sizeof...(A)> a = [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::array<Variant, sizeof...(A)>{argumentFor<detail::ParamOf<Fn, I>>(args)...};
    }
    (std::index_sequence_for<A...>{});
    if constexpr (std::is_void_v<R>) {
        invoke(Id, com::InvokeMethod, a);
    } else {
        Variant r;
        R out{};
        // If the call fails, `last` already holds its result and the conversion is skipped; if it
        // succeeds, `last` becomes the conversion's result. The one test below therefore covers
        // both: with no control, `last` is E_POINTER and `R{}` is returned.
        if (com::succeeded(invoke(Id, com::InvokeMethod, a, &r)))
            last = fromVariant(r, out);
        return com::succeeded(last) ? out : R{};
    }
}

// The typed properties of the header read through these.
template bool VektraClient::getAs<bool>(com::DISPID);
// The body of `getAs` is visible only in this source file, while the header's inline getters call
// it from wherever they are compiled. A property of a further type needs its own line here, or
// linking fails.
template std::int16_t VektraClient::getAs<std::int16_t>(com::DISPID);
template std::int32_t VektraClient::getAs<std::int32_t>(com::DISPID);
template std::uint32_t VektraClient::getAs<std::uint32_t>(com::DISPID);
template float VektraClient::getAs<float>(com::DISPID);
template double VektraClient::getAs<double>(com::DISPID);
template std::string VektraClient::getAs<std::string>(com::DISPID);

com::ComPtr<com::IDispatch> VektraClient::Font()
{
    Variant v;
    if (com::failed(invoke(dispid::Font, com::InvokePropertyGet, {}, &v)))
        return nullptr;
    com::ComPtr<com::IDispatch> font;
    last = v.toDispatch(font);
    return font;
}

void VektraClient::setFont(const com::ComPtr<com::IDispatch> &value)
{
    const Variant args[] = {Variant::dispatch(value)};
    // An object property is set by reference (PropertyPutRef), unlike the plain values that go
    // through `putValue`.
    invoke(dispid::Font, com::InvokePropertyPutRef, args);
}

// The typed methods: one call by number per row of the member table.
#define VKT_CLIENT_METHOD(Name, Id, Result, Params, Args)                                          \
    Result VektraClient::Name Params                                                               \
    {                                                                                              \
        return callMethod<dispid::Name, &VektraInterface::Name> Args;                              \
    }
// A row's `Args` is a parenthesised list that becomes the argument list of `callMethod`. Its names
// must therefore match those in `Params`.
VKT_METHODS(VKT_CLIENT_METHOD)
#undef VKT_CLIENT_METHOD

} // namespace vektra
