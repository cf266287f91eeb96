#include "VektraClient.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/ControlWindow.h"
#include "platform/com/Creation.h"

namespace vektra {

using com::HRESULT;
using com::Variant;

namespace {

template <class T>
HRESULT convert(const Variant &v, T &out);
template <>
HRESULT convert(const Variant &v, bool &out) { return v.toBool(out); }
template <>
HRESULT convert(const Variant &v, std::int16_t &out) { return v.toI2(out); }
template <>
HRESULT convert(const Variant &v, std::int32_t &out) { return v.toI4(out); }
template <>
HRESULT convert(const Variant &v, std::uint32_t &out) { return v.toColor(out); }
template <>
HRESULT convert(const Variant &v, float &out) { return v.toR4(out); }
template <>
HRESULT convert(const Variant &v, double &out) { return v.toR8(out); }
template <>
HRESULT convert(const Variant &v, std::string &out) { return v.toString(out); }

} // namespace

VektraClient::VektraClient(com::ComPtr<com::IDispatch> c) : control(std::move(c)) {}

VektraClient::~VektraClient()
{
    unadvise();
}

VektraClient::VektraClient(VektraClient &&other) noexcept
    : control(std::move(other.control)), sink(std::move(other.sink)),
      cookie(std::exchange(other.cookie, 0)), last(other.last)
{
}

VektraClient &VektraClient::operator=(VektraClient &&other) noexcept
{
    if (this != &other) {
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

HRESULT VektraClient::invoke(std::string_view name, std::uint16_t flags, std::span<const Variant> args,
                             Variant *result)
{
    if (!control)
        return last = com::E_POINTER;
    com::DISPID id = com::DISPID_UNKNOWN;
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

HRESULT VektraClient::call(std::string_view name, std::initializer_list<Variant> args, Variant *result)
{
    return invoke(name, com::InvokeMethod, std::span<const Variant>(args.begin(), args.size()), result);
}

HRESULT VektraClient::putProperty(com::DISPID id, const Variant &value)
{
    const Variant args[] = {value};
    return invoke(id, com::InvokePropertyPut, args);
}

HRESULT VektraClient::advise(VektraEvents &handler)
{
    unadvise();
    if (!control)
        return last = com::E_POINTER;
    auto container = control.query<com::IConnectionPointContainer>();
    if (!container)
        return last = com::E_NOINTERFACE;
    com::ComPtr<com::IConnectionPoint> point;
    if (const HRESULT h = container->FindConnectionPoint(IID__DVektraEvents, point.outPtr()); com::failed(h))
        return last = h;
    auto newSink = com::makeObject<VektraEventSink>(handler);
    std::uint32_t newCookie = 0;
    if (const HRESULT h = point->Advise(newSink.get(), newCookie); com::failed(h))
        return last = h;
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
    if (control && cookie) {
        if (auto container = control.query<com::IConnectionPointContainer>()) {
            com::ComPtr<com::IConnectionPoint> point;
            if (com::succeeded(container->FindConnectionPoint(IID__DVektraEvents, point.outPtr())) && point)
                point->Unadvise(cookie);
        }
    }
    sink = nullptr;
    cookie = 0;
}

QWidget *VektraClient::createWindow(QWidget *parent)
{
    auto window = control.query<com::IControlWindow>();
    if (!window) {
        last = control ? com::E_NOINTERFACE : com::E_POINTER;
        return nullptr;
    }
    QWidget *w = nullptr;
    last = window->CreateControlWindow(parent, &w);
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
    return last = persist ? persist->Save(&bag, clearDirty, true) : com::E_NOINTERFACE;
}

bool VektraClient::isDirty()
{
    auto persist = control.query<com::IPersistPropertyBag>();
    last = persist ? persist->IsDirty() : com::E_NOINTERFACE;
    return last == com::S_OK;
}

template <class T>
T VektraClient::getAs(com::DISPID id)
{
    Variant v;
    if (com::failed(invoke(id, com::InvokePropertyGet, {}, &v)))
        return T{};
    T out{};
    if (const HRESULT h = convert(v, out); com::failed(h)) {
        last = h;
        return T{};
    }
    return out;
}

void VektraClient::putValue(com::DISPID id, const Variant &value)
{
    const Variant args[] = {value};
    invoke(id, com::InvokePropertyPut, args);
}

Variant VektraClient::toArgument(bool v) { return Variant(v); }
Variant VektraClient::toArgument(std::int16_t v) { return Variant(v); }
Variant VektraClient::toArgument(std::int32_t v) { return Variant(v); }
Variant VektraClient::toArgument(std::uint32_t v) { return Variant::color(v); }
Variant VektraClient::toArgument(float v) { return Variant(v); }
Variant VektraClient::toArgument(double v) { return Variant(v); }
Variant VektraClient::toArgument(const std::string &v) { return Variant(v); }

void VektraClient::method(com::DISPID id, std::span<const Variant> args, Variant *result)
{
    invoke(id, com::InvokeMethod, args, result);
}

// The typed properties: one getter and one setter per row of the property list.
#define VKT_CLIENT_RW(Name, Type, Default)                                                     \
    template Type VektraClient::getAs<Type>(com::DISPID);
#define VKT_CLIENT_RO(Name, Type)
VKT_CLIENT_RW(x, bool, 0)
VKT_CLIENT_RW(x, std::int16_t, 0)
VKT_CLIENT_RW(x, std::int32_t, 0)
VKT_CLIENT_RW(x, std::uint32_t, 0)
VKT_CLIENT_RW(x, float, 0)
VKT_CLIENT_RW(x, double, 0)
VKT_CLIENT_RW(x, std::string, 0)
#undef VKT_CLIENT_RW
#undef VKT_CLIENT_RO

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
    invoke(dispid::Font, com::InvokePropertyPutRef, args);
}

void VektraClient::SetView(std::int32_t view)
{
    const Variant a[] = {view};
    method(dispid::SetView, a);
}

void VektraClient::SetZoom(std::int32_t zoom)
{
    const Variant a[] = {zoom};
    method(dispid::SetZoom, a);
}

void VektraClient::AddMove(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                           double x1, double y1, double z1, double x2, double y2, double z2,
                           std::int32_t speed)
{
    const Variant a[] = {layer, id, Variant::color(Color), Style, x1, y1, z1, x2, y2, z2, speed};
    method(dispid::AddMove, a);
}

void VektraClient::AddArc(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                          double x, double y, double z, std::int32_t plane, double radius,
                          double angle1, double angle2, bool cw, double height, std::int32_t speed)
{
    const Variant a[] = {layer, id, Variant::color(Color), Style, x, y, z, plane, radius, angle1,
                         angle2, cw, height, speed};
    method(dispid::AddArc, a);
}

void VektraClient::AddMoveEx(std::int32_t layer, std::int32_t id, std::uint32_t Color,
                             std::int32_t Style, float Width, double x1, double y1, double z1,
                             double x2, double y2, double z2, std::int32_t speed)
{
    const Variant a[] = {layer, id, Variant::color(Color), Style, Width, x1, y1, z1, x2, y2, z2, speed};
    method(dispid::AddMoveEx, a);
}

void VektraClient::AddArcEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                            float Width, double x, double y, double z, std::int32_t plane,
                            double radius, double angle1, double angle2, bool cw, double height,
                            std::int32_t speed)
{
    const Variant a[] = {layer,  id,     Variant::color(Color), Style, Width, x,      y, z,
                         plane, radius, angle1,                angle2, cw,   height, speed};
    method(dispid::AddArcEx, a);
}

void VektraClient::AddText(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                           std::int32_t align, double x, double y, double z, const std::string &text)
{
    const Variant a[] = {layer, id, Variant::color(Color), Style, align, x, y, z, text};
    method(dispid::AddText, a);
}

void VektraClient::SetColor(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t Color)
{
    const Variant a[] = {layer, id1, id2, Variant::color(Color)};
    method(dispid::SetColor, a);
}

void VektraClient::SetStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::int32_t Style)
{
    const Variant a[] = {layer, id1, id2, Style};
    method(dispid::SetStyle, a);
}

void VektraClient::GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2)
{
    x1 = y1 = z1 = x2 = y2 = z2 = 0.0;
    const Variant a[] = {Variant::ref(x1), Variant::ref(y1), Variant::ref(z1),
                         Variant::ref(x2), Variant::ref(y2), Variant::ref(z2)};
    method(dispid::GetBounds, a);
}

void VektraClient::Remove(std::int32_t layer, std::int32_t id1, std::int32_t id2)
{
    const Variant a[] = {layer, id1, id2};
    method(dispid::Remove, a);
}

void VektraClient::Clear(std::int32_t layer)
{
    const Variant a[] = {layer};
    method(dispid::Clear, a);
}

void VektraClient::SetPointer(double x, double y, double z)
{
    const Variant a[] = {x, y, z};
    method(dispid::SetPointer, a);
}

void VektraClient::SetColorStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2,
                                 std::uint32_t Color, std::int32_t Style)
{
    const Variant a[] = {layer, id1, id2, Variant::color(Color), Style};
    method(dispid::SetColorStyle, a);
}

void VektraClient::ClearAll() { method(dispid::ClearAll, {}); }

void VektraClient::RefreshLayer(std::int32_t layer)
{
    const Variant a[] = {layer};
    method(dispid::RefreshLayer, a);
}

void VektraClient::ClearAllTools() { method(dispid::ClearAllTools, {}); }

void VektraClient::ClearTool(std::int16_t tool)
{
    const Variant a[] = {tool};
    method(dispid::ClearTool, a);
}

void VektraClient::DefineToolLinear(std::int16_t tool, bool cutting, double z1, double r1, double z2,
                                    double r2, std::uint32_t Color)
{
    const Variant a[] = {tool, cutting, z1, r1, z2, r2, Variant::color(Color)};
    method(dispid::DefineToolLinear, a);
}

void VektraClient::DefineToolArc(std::int16_t tool, bool cutting, double zc, double rc, double radius,
                                 double angle1, double angle2, std::uint32_t Color)
{
    const Variant a[] = {tool, cutting, zc, rc, radius, angle1, angle2, Variant::color(Color)};
    method(dispid::DefineToolArc, a);
}

void VektraClient::LoadPointer(const std::string &strFilename)
{
    const Variant a[] = {strFilename};
    method(dispid::LoadPointer, a);
}

void VektraClient::SetModelSize(double x1, double y1, double z1, double x2, double y2, double z2)
{
    const Variant a[] = {x1, y1, z1, x2, y2, z2};
    method(dispid::SetModelSize, a);
}

void VektraClient::AddToolchange(std::int32_t layer, std::int16_t tool)
{
    const Variant a[] = {layer, tool};
    method(dispid::AddToolchange, a);
}

void VektraClient::DrawRandom() { method(dispid::DrawRandom, {}); }

void VektraClient::SetAxes(const Variant &Axes)
{
    const Variant a[] = {Axes};
    method(dispid::SetAxes, a);
}

void VektraClient::SetAxesArr(const Variant &AxesArr)
{
    const Variant a[] = {AxesArr};
    method(dispid::SetAxesArr, a);
}

void VektraClient::SetAxesInt(const Variant &Axes)
{
    const Variant a[] = {Axes};
    method(dispid::SetAxesInt, a);
}

void VektraClient::GetCanvas(double &x1, double &y1, double &x2, double &y2)
{
    x1 = y1 = x2 = y2 = 0.0;
    const Variant a[] = {Variant::ref(x1), Variant::ref(y1), Variant::ref(x2), Variant::ref(y2)};
    method(dispid::GetCanvas, a);
}

void VektraClient::SetCanvas(double x1, double y1, double x2, double y2)
{
    const Variant a[] = {x1, y1, x2, y2};
    method(dispid::SetCanvas, a);
}

void VektraClient::SetAxis(std::int32_t Axis, std::uint32_t Color, std::int32_t Style, float Width,
                           float Extension)
{
    const Variant a[] = {Axis, Variant::color(Color), Style, Width, Extension};
    method(dispid::SetAxis, a);
}

void VektraClient::SetZoomRect(std::uint32_t Color, std::int32_t Style, float Width)
{
    const Variant a[] = {Variant::color(Color), Style, Width};
    method(dispid::SetZoomRect, a);
}

std::int32_t VektraClient::GetCount(std::int32_t layer)
{
    const Variant a[] = {layer};
    Variant r;
    method(dispid::GetCount, a, &r);
    std::int32_t n = 0;
    if (com::succeeded(last))
        last = r.toI4(n);
    return com::succeeded(last) ? n : 0;
}

void VektraClient::AddMarker(std::int32_t layer, std::int32_t id, std::uint32_t Color, float Width,
                             double x, double y, double z, std::int32_t speed)
{
    const Variant a[] = {layer, id, Variant::color(Color), Width, x, y, z, speed};
    method(dispid::AddMarker, a);
}

bool VektraClient::SaveAsBitmap(const std::string &FileName)
{
    const Variant a[] = {FileName};
    Variant r;
    method(dispid::SaveAsBitmap, a, &r);
    bool ok = false;
    if (com::succeeded(last))
        last = r.toBool(ok);
    return com::succeeded(last) && ok;
}

void VektraClient::Render() { method(dispid::Render, {}); }
void VektraClient::Refresh() { method(dispid::Refresh, {}); }

} // namespace vektra
