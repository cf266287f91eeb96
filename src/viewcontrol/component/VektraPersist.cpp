#include "VektraCtrl.h"

#include "vktcontract/TypedInvoke.h"

#include <QWidget>

#include <string>
#include <variant>

// The persisted state: the version stamp, the 53 custom properties in their fixed order
// with their types and persistence defaults (from the member table), then the extent and
// the stock properties.
// Loading and resetting write the values straight into the engine's property record, so
// no set action runs (a loaded Animation starts nothing).

namespace vektra {

namespace {

using P = vkt::VktProperties;

template <class T> struct Field
{
    T P::*member;
    T fallback; ///< the persistence default
};

using AnyField = std::variant<Field<bool>, Field<std::int32_t>, Field<std::uint32_t>, Field<float>,
                              Field<double>, Field<std::int16_t>, Field<std::string>>;

struct Row
{
    const char *name;
    AnyField field;
};

const P kDefaults{};

template <class T> Row saved(const char *name, T P::*member, const T &fallback)
{
    return {name, Field<T>{member, fallback}};
}

// The saved order. A property's persistence default is its default in the member table
// unless its row here names another one.
#define VKT_SAVED(Name) saved(#Name, &P::Name, kDefaults.Name)
#define VKT_SAVED_OR(Name, Fallback) saved(#Name, &P::Name, decltype(P::Name)(Fallback))
const Row rows[] = {
    VKT_SAVED(EnableFreeCam),
    VKT_SAVED(ShowAxis),
    VKT_SAVED(ShowAxisInteractive),
    VKT_SAVED(ShowMiniAxis),
    VKT_SAVED(ShowMoves),
    VKT_SAVED(ShowMovesInteractive),
    VKT_SAVED(ShowBounds),
    VKT_SAVED(ShowBoundsInteractive),
    VKT_SAVED(ShowPointer),
    VKT_SAVED(ShowModel),
    VKT_SAVED(ShowModelInteractive),
    VKT_SAVED(ShowTool),
    VKT_SAVED(Animation),
    VKT_SAVED(AnimationOutColor),
    VKT_SAVED(AnimationOutStyle),
    VKT_SAVED(AnimationSpeed),
    VKT_SAVED(Fov),
    VKT_SAVED(Mode),
    VKT_SAVED(BoundsColor),
    VKT_SAVED(WrapMouse),
    VKT_SAVED(Resolution),
    VKT_SAVED(LimitOrbit),
    VKT_SAVED(SelectThreshold),
    VKT_SAVED(WheelUpFactor),
    VKT_SAVED(WheelDownFactor),
    VKT_SAVED(WheelPan),
    VKT_SAVED(ZoomPan),
    VKT_SAVED(PointerImage),
    VKT_SAVED(MiniAxisScale),
    VKT_SAVED(AxisTextX),
    VKT_SAVED(AxisTextY),
    VKT_SAVED(AxisTextZ),
    VKT_SAVED(Precision),
    VKT_SAVED(CalcMethod),
    VKT_SAVED(LightPositionX),
    VKT_SAVED(LightPositionY),
    VKT_SAVED(LightPositionZ),
    VKT_SAVED(ModelColor),
    VKT_SAVED(ModelColorize),
    VKT_SAVED(BackColor2),
    VKT_SAVED(Locked),
    VKT_SAVED(ZoomFactor),
    VKT_SAVED(ZoomFactorMin),
    VKT_SAVED(ZoomFactorMax),
    VKT_SAVED(SceneAntiAliasing),
    VKT_SAVED(ToolTipVisible),
    VKT_SAVED(ToolTipOffsetX),
    VKT_SAVED(ToolTipOffsetY),
    VKT_SAVED(ToolTipDelay),
    // A saved state without these two gives 0, unlike a new control (10000 and 2000).
    VKT_SAVED_OR(ToolTipHide, 0),
    VKT_SAVED(ToolTipCaption),
    VKT_SAVED(MouseCapture),
    VKT_SAVED_OR(CalcTimerInterval, 0),
};
#undef VKT_SAVED
#undef VKT_SAVED_OR

// Every custom property of the engine's record is saved (the stock ones follow the extent).
constexpr std::size_t recordedCustomProperties()
{
    std::size_t n = 0;
#define VKT_COUNT_RW(Name, Id, Type, Default, Kind)                                                \
    n += (Id > 0 && std::string_view(#Kind) != "Engine") ? 1 : 0;
#define VKT_COUNT_RO(Name, Id, Type)
    VKT_PROPERTIES(VKT_COUNT_RW, VKT_COUNT_RO)
#undef VKT_COUNT_RW
#undef VKT_COUNT_RO
    return n;
}
static_assert(std::size(rows) == 53 && recordedCustomProperties() == 53);

// The stock properties this control uses, as a mask of the framework's numbering:
// BackColor 0x01, Font 0x04, BorderStyle 0x20, Enabled 0x40, Appearance 0x80.
constexpr std::int32_t kStockProps = 0x01 | 0x04 | 0x20 | 0x40 | 0x80;

using detail::fromVariant;
using detail::toVariant;

// The saved value when the bag holds one of a usable type, else the fallback.
template <class T> T readOr(com::IPropertyBag &bag, const char *name, const T &fallback)
{
    com::Variant v;
    if (com::failed(bag.Read(name, v)))
        return fallback;
    T out{};
    return com::succeeded(fromVariant(v, out)) ? out : fallback;
}

} // namespace

void VektraCtrl::exchangeDefaults()
{
    P &p = control.props();
    for (const Row &r : rows)
        std::visit([&](const auto &f) { p.*f.member = f.fallback; }, r.field);
    p.BackColor = kDefaults.BackColor;
    p.BorderStyle = kDefaults.BorderStyle;
    p.Enabled = kDefaults.Enabled;
    p.Appearance = kDefaults.Appearance;
    control.setFont(initialFont);
}

void VektraCtrl::loadFrom(com::IPropertyBag &bag)
{
    loaded = readOr<std::int32_t>(bag, "_Version", 0);
    P &p = control.props();
    for (const Row &r : rows)
        std::visit([&](const auto &f) { p.*f.member = readOr(bag, r.name, f.fallback); }, r.field);
    extentX = readOr<std::int32_t>(bag, "_ExtentX", extentX);
    extentY = readOr<std::int32_t>(bag, "_ExtentY", extentY);
    readOr<std::int32_t>(bag, "_StockProps", kStockProps);
    p.BackColor = readOr(bag, "BackColor", kDefaults.BackColor);
    QFont f = initialFont;
    const std::string fontText = readOr<std::string>(bag, "Font", std::string());
    if (fontText.empty() || !f.fromString(QString::fromStdString(fontText)))
        f = initialFont;
    control.setFont(f);
    p.BorderStyle = readOr(bag, "BorderStyle", kDefaults.BorderStyle);
    p.Enabled = readOr(bag, "Enabled", kDefaults.Enabled);
    p.Appearance = readOr(bag, "Appearance", kDefaults.Appearance);
}

com::HRESULT VektraCtrl::saveTo(com::IPropertyBag &bag)
{
    com::HRESULT h = bag.Write("_Version", com::Variant(kPersistVersion));
    const P &p = control.props();
    for (const Row &r : rows) {
        if (com::failed(h))
            return h;
        std::visit([&](const auto &f) { h = bag.Write(r.name, toVariant(p.*f.member)); }, r.field);
    }
    if (QWidget *w = control.window()) {
        extentX = static_cast<std::int32_t>(w->width() * 2540LL / 96);
        extentY = static_cast<std::int32_t>(w->height() * 2540LL / 96);
    }
    const std::pair<const char *, com::Variant> tail[] = {
        {"_ExtentX", com::Variant(extentX)},
        {"_ExtentY", com::Variant(extentY)},
        {"_StockProps", com::Variant(kStockProps)},
        {"BackColor", com::Variant::color(p.BackColor)},
        {"Font", com::Variant(control.Font().toString().toStdString())},
        {"BorderStyle", com::Variant(p.BorderStyle)},
        {"Enabled", com::Variant(p.Enabled)},
        {"Appearance", com::Variant(p.Appearance)},
    };
    for (const auto &[name, value] : tail) {
        if (com::failed(h))
            return h;
        h = bag.Write(name, value);
    }
    return h;
}

com::HRESULT VektraCtrl::GetClassID(com::Guid &clsid)
{
    clsid = CLSID_Vektra6;
    return com::S_OK;
}

com::HRESULT VektraCtrl::InitNew()
{
    try {
        exchangeDefaults();
        // Over the persistence defaults, the values of a newly made control.
        control.resetProperties();
        if (QWidget *w = control.window())
            w->update();
        dirty = false;
        return com::S_OK;
    } catch (...) {
        return com::E_OUTOFMEMORY;
    }
}

com::HRESULT VektraCtrl::Load(com::IPropertyBag *bag)
{
    if (!bag)
        return com::E_POINTER;
    try {
        loadFrom(*bag);
        dirty = false;
        return com::S_OK;
    } catch (...) {
        return com::E_OUTOFMEMORY;
    }
}

com::HRESULT VektraCtrl::Save(com::IPropertyBag *bag, bool clearDirty, bool)
{
    if (!bag)
        return com::E_POINTER;
    try {
        const com::HRESULT h = saveTo(*bag);
        if (com::succeeded(h) && clearDirty)
            dirty = false;
        return h;
    } catch (...) {
        return com::E_OUTOFMEMORY;
    }
}

com::HRESULT VektraCtrl::IsDirty()
{
    return dirty ? com::S_OK : com::S_FALSE;
}

} // namespace vektra
