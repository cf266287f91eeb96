/*
 * Saves, loads and resets the control's state through a property bag. One table ties each custom
 * property's bag name to its field in the engine's record and to its default, and the reset, load
 * and save paths all walk that table; the stock properties and the extent are handled by hand
 * beside it. InitNew, Load and Save are the entry points: they call the matching worker, turn
 * exceptions into result codes and clear the modified flag once the work has succeeded.
 */
#include "VektraCtrl.h"

#include <QWidget>

#include <string>
#include <variant>

// The persisted state: the version stamp, the 53 custom properties in their fixed order
// with their types and persistence defaults, then the extent and the stock properties.
// Loading and resetting write the values straight into the engine's property record, so
// no set action runs (a loaded Animation starts nothing).

namespace vektra {

namespace {

using P = vkt::VktProperties;

// Ties a member of the property record to its default. The type T also picks the toVariant and
// fromVariant overloads, so it decides how the value is written and read.
template <class T>
struct Field
{
    T P::*member;
    T fallback; ///< the persistence default
};

using AnyField = std::variant<Field<bool>, Field<std::int32_t>, Field<std::uint32_t>, Field<float>,
                              Field<double>, Field<std::int16_t>, Field<std::string>>;

// One persisted property. The variant lets fields of different types share one array; std::visit
// brings the real type back when a row is used.
struct Row
{
    // The key in the bag. Load looks values up by it, so after a rename the value in an already
    // saved state is no longer found and the default is used.
    const char *name;
    AnyField field;
};


// Save writes in this order, while load finds values by name. A new property needs a row here and
// a higher count in the assertion below; its Field type must be exactly that of the record's
// member, or the member pointer does not compile.
const Row rows[] = {
    {"EnableFreeCam", Field<bool>{&P::EnableFreeCam, true}},
    {"ShowAxis", Field<bool>{&P::ShowAxis, true}},
    {"ShowAxisInteractive", Field<bool>{&P::ShowAxisInteractive, true}},
    {"ShowMiniAxis", Field<bool>{&P::ShowMiniAxis, true}},
    {"ShowMoves", Field<bool>{&P::ShowMoves, true}},
    {"ShowMovesInteractive", Field<bool>{&P::ShowMovesInteractive, false}},
    {"ShowBounds", Field<bool>{&P::ShowBounds, false}},
    {"ShowBoundsInteractive", Field<bool>{&P::ShowBoundsInteractive, true}},
    {"ShowPointer", Field<bool>{&P::ShowPointer, false}},
    {"ShowModel", Field<bool>{&P::ShowModel, false}},
    {"ShowModelInteractive", Field<bool>{&P::ShowModelInteractive, false}},
    {"ShowTool", Field<bool>{&P::ShowTool, true}},
    {"Animation", Field<bool>{&P::Animation, false}},
    {"AnimationOutColor", Field<std::uint32_t>{&P::AnimationOutColor, 0xC0C0C0u}},
    {"AnimationOutStyle", Field<std::int32_t>{&P::AnimationOutStyle, 0}},
    {"AnimationSpeed", Field<float>{&P::AnimationSpeed, 1.0f}},
    {"Fov", Field<float>{&P::Fov, 0.0f}},
    {"Mode", Field<std::int32_t>{&P::Mode, 0}},
    {"BoundsColor", Field<std::uint32_t>{&P::BoundsColor, 0x8000000Eu}},
    {"WrapMouse", Field<bool>{&P::WrapMouse, true}},
    {"Resolution", Field<float>{&P::Resolution, 30.0f}},
    {"LimitOrbit", Field<bool>{&P::LimitOrbit, false}},
    {"SelectThreshold", Field<std::int32_t>{&P::SelectThreshold, 5}},
    {"WheelUpFactor", Field<float>{&P::WheelUpFactor, 1.0f}},
    {"WheelDownFactor", Field<float>{&P::WheelDownFactor, -1.0f}},
    {"WheelPan", Field<bool>{&P::WheelPan, true}},
    {"ZoomPan", Field<bool>{&P::ZoomPan, true}},
    {"PointerImage", Field<std::int16_t>{&P::PointerImage, 7}},
    {"MiniAxisScale", Field<float>{&P::MiniAxisScale, 1.0f}},
    {"AxisTextX", Field<std::string>{&P::AxisTextX, "X"}},
    {"AxisTextY", Field<std::string>{&P::AxisTextY, "Y"}},
    {"AxisTextZ", Field<std::string>{&P::AxisTextZ, "Z"}},
    {"Precision", Field<float>{&P::Precision, 1.0f}},
    {"CalcMethod", Field<std::int16_t>{&P::CalcMethod, 0}},
    {"LightPositionX", Field<float>{&P::LightPositionX, 1.0f}},
    {"LightPositionY", Field<float>{&P::LightPositionY, 0.0f}},
    {"LightPositionZ", Field<float>{&P::LightPositionZ, 1.0f}},
    {"ModelColor", Field<std::uint32_t>{&P::ModelColor, 0xE0E0E0u}},
    {"ModelColorize", Field<bool>{&P::ModelColorize, false}},
    {"BackColor2", Field<std::uint32_t>{&P::BackColor2, 0x8000000Fu}},
    {"Locked", Field<bool>{&P::Locked, false}},
    {"ZoomFactor", Field<double>{&P::ZoomFactor, 1.2}},
    {"ZoomFactorMin", Field<double>{&P::ZoomFactorMin, 0.1}},
    {"ZoomFactorMax", Field<double>{&P::ZoomFactorMax, 10.0}},
    {"SceneAntiAliasing", Field<std::int16_t>{&P::SceneAntiAliasing, 0}},
    {"ToolTipVisible", Field<bool>{&P::ToolTipVisible, false}},
    {"ToolTipOffsetX", Field<std::int32_t>{&P::ToolTipOffsetX, 1}},
    {"ToolTipOffsetY", Field<std::int32_t>{&P::ToolTipOffsetY, 1}},
    {"ToolTipDelay", Field<std::int32_t>{&P::ToolTipDelay, 0}},
    // A saved state without these two gives 0, unlike a new control (10000 and 2000).
    {"ToolTipHide", Field<std::int32_t>{&P::ToolTipHide, 0}},
    {"ToolTipCaption", Field<std::string>{&P::ToolTipCaption, ""}},
    {"MouseCapture", Field<bool>{&P::MouseCapture, true}},
    {"CalcTimerInterval", Field<std::int32_t>{&P::CalcTimerInterval, 0}},
};
// Stops the build when a row is added or lost without a deliberate change of the count. It does
// not notice a name that is listed twice.
static_assert(std::size(rows) == 53);

// The stock properties this control uses, as a mask of the framework's numbering:
// BackColor 0x01, Font 0x04, BorderStyle 0x20, Enabled 0x40, Appearance 0x80.
constexpr std::int32_t kStockProps = 0x01 | 0x04 | 0x20 | 0x40 | 0x80;

// Shared by reset and load, so a state without a BackColor gives the same colour as a reset.
constexpr std::uint32_t kDefaultBackColor = 0x8000000Fu;

// The overload is chosen by the field's type. Unsigned 32-bit values become colours and not plain
// numbers, which fits the table because its unsigned fields are all colours; an unsigned field of
// another kind would need its own treatment.
com::Variant toVariant(bool v) { return com::Variant(v); }
com::Variant toVariant(std::int32_t v) { return com::Variant(v); }
com::Variant toVariant(std::uint32_t v) { return com::Variant::color(v); }
com::Variant toVariant(float v) { return com::Variant(v); }
com::Variant toVariant(double v) { return com::Variant(v); }
com::Variant toVariant(std::int16_t v) { return com::Variant(v); }
com::Variant toVariant(const std::string &v) { return com::Variant(v); }

// The way back, one conversion for each field type. The result code matters: readOr uses it to
// tell a usable value from one it must replace by the default.
com::HRESULT fromVariant(const com::Variant &v, bool &out) { return v.toBool(out); }
com::HRESULT fromVariant(const com::Variant &v, std::int32_t &out) { return v.toI4(out); }
com::HRESULT fromVariant(const com::Variant &v, std::uint32_t &out) { return v.toColor(out); }
com::HRESULT fromVariant(const com::Variant &v, float &out) { return v.toR4(out); }
com::HRESULT fromVariant(const com::Variant &v, double &out) { return v.toR8(out); }
com::HRESULT fromVariant(const com::Variant &v, std::int16_t &out) { return v.toI2(out); }
com::HRESULT fromVariant(const com::Variant &v, std::string &out) { return v.toString(out); }

// The saved value when the bag holds one of a usable type, else the fallback.
template <class T>
T readOr(com::IPropertyBag &bag, const char *name, const T &fallback)
{
    com::Variant v;
    // A name the bag cannot deliver is no error: a state without ToolTipDelay loads and gives 0.
    if (com::failed(bag.Read(name, v)))
        return fallback;
    // Converted into a separate variable, so a conversion that fails cannot leave a half-made
    // value in the result; the fallback is returned instead.
    T out{};
    return com::succeeded(fromVariant(v, out)) ? out : fallback;
}

} // namespace

// Puts all persisted properties except the extent back to their defaults. InitNew then lays the
// values of a new control over them.
void VektraCtrl::exchangeDefaults()
{
    P &p = control.props();
    // The generic lambda is compiled once for each field type, so every row assigns a default of
    // the member's own type.
    for (const Row &r : rows)
        std::visit([&](const auto &f) { p.*f.member = f.fallback; }, r.field);
    // The stock properties have no rows in the table, so a change to their set has to be made
    // here, in loadFrom and in saveTo.
    p.BackColor = kDefaultBackColor;
    p.BorderStyle = 0;
    p.Enabled = true;
    p.Appearance = 0;
    // The font is not in the record and goes through the engine's setter. This is the engine's
    // setFont, not the control's own, so the modified flag is not touched.
    control.setFont(initialFont);
}

void VektraCtrl::loadFrom(com::IPropertyBag &bag)
{
    // A state without a stamp gives 0. The number is kept for loadedVersion and does not change
    // how the rest is read.
    loaded = readOr<std::int32_t>(bag, "_Version", 0);
    P &p = control.props();
    for (const Row &r : rows)
        std::visit([&](const auto &f) { p.*f.member = readOr(bag, r.name, f.fallback); }, r.field);
    // Here the fallback is the current value, not a fixed default: a state without an extent
    // leaves the size alone. The loaded numbers take effect when a new window is created.
    extentX = readOr<std::int32_t>(bag, "_ExtentX", extentX);
    extentY = readOr<std::int32_t>(bag, "_ExtentY", extentY);
    readOr<std::int32_t>(bag, "_StockProps", kStockProps);
    p.BackColor = readOr<std::uint32_t>(bag, "BackColor", kDefaultBackColor);
    // Starts from the initial font, and returns to it when the text is missing, empty or not
    // readable as a QFont, so a bad font entry does not make the load fail.
    QFont f = initialFont;
    const std::string fontText = readOr<std::string>(bag, "Font", std::string());
    if (fontText.empty() || !f.fromString(QString::fromStdString(fontText)))
        f = initialFont;
    control.setFont(f);
    // The type is spelled out because a bare 0 would make T an int, and the value would then be
    // converted as a 32-bit number and not as the 16-bit one the save wrote.
    p.BorderStyle = readOr<std::int16_t>(bag, "BorderStyle", 0);
    p.Enabled = readOr<bool>(bag, "Enabled", true);
    p.Appearance = readOr<std::int16_t>(bag, "Appearance", 0);
}

com::HRESULT VektraCtrl::saveTo(com::IPropertyBag &bag)
{
    // The result h runs through the whole method: each step looks at the previous write before
    // making its own. If the stamp cannot be written, no property follows it.
    com::HRESULT h = bag.Write("_Version", com::Variant(kPersistVersion));
    const P &p = control.props();
    for (const Row &r : rows) {
        if (com::failed(h))
            return h;
        std::visit([&](const auto &f) { h = bag.Write(r.name, toVariant(p.*f.member)); }, r.field);
    }
    // An open window may have been resized since the extent was last stored, so its present size
    // wins: a width of 480 pixels is written as 12700. Without a window the kept extent is
    // written.
    if (QWidget *w = control.window()) {
        extentX = static_cast<std::int32_t>(w->width() * 2540LL / 96);
        extentY = static_cast<std::int32_t>(w->height() * 2540LL / 96);
    }
    // Built only after the extent has been brought up to date, since the values are copied into
    // the array here.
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
    // The result of the last write, which no loop has tested yet; without it a failure on
    // Appearance would be lost.
    return h;
}

com::HRESULT VektraCtrl::GetClassID(com::Guid &clsid)
{
    clsid = CLSID_Vektra6;
    return com::S_OK;
}

com::HRESULT VektraCtrl::InitNew()
{
    // No exception may leave through the component interface, so whatever is thrown inside comes
    // out as E_OUTOFMEMORY. Load and Save do the same.
    try {
        // Has to come first: run later, it would put ToolTipHide and CalcTimerInterval back to 0.
        exchangeDefaults();
        // Over the persistence defaults, the values of a newly made control.
        P &p = control.props();
        p.ToolTipHide = 10000;
        p.CalcTimerInterval = 2000;
        p.AxisTextX = "X";
        p.AxisTextY = "Y";
        p.AxisTextZ = "Z";
        p.ToolTipCaption.clear();
        // Writing into the record triggers no action in the engine, so an open window has to be
        // asked to repaint.
        if (QWidget *w = control.window())
            w->update();
        // Last, so that an exception further up leaves the flag as it was.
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
        // The flag is cleared only once the whole state has been read; a load that throws leaves
        // it unchanged.
        loadFrom(*bag);
        dirty = false;
        return com::S_OK;
    } catch (...) {
        return com::E_OUTOFMEMORY;
    }
}

// The last argument has no name because it changes nothing: saveTo writes the full state each
// time, defaults included.
com::HRESULT VektraCtrl::Save(com::IPropertyBag *bag, bool clearDirty, bool)
{
    if (!bag)
        return com::E_POINTER;
    try {
        const com::HRESULT h = saveTo(*bag);
        // The flag survives a failed save, and also a successful one with clearDirty false, so a
        // host can write a copy while the control still counts as changed.
        if (com::succeeded(h) && clearDirty)
            dirty = false;
        return h;
    } catch (...) {
        return com::E_OUTOFMEMORY;
    }
}

com::HRESULT VektraCtrl::IsDirty()
{
    // The answer is the code itself: S_OK means changed. S_FALSE is a success code too, so a
    // caller has to compare with S_OK and not merely test for success.
    return dirty ? com::S_OK : com::S_FALSE;
}

} // namespace vektra
