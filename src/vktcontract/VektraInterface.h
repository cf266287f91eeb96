#pragma once

#include "VektraContract.h"

#include "platform/com/Variant.h"

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

/// The members of _DVektra as typed C++: one function per method, a getter and a setter
/// per property (`ShowAxis()`, `setShowAxis(bool)`), with the type library's types:
/// I2 std::int16_t, I4 and enumerations std::int32_t, OLE_COLOR std::uint32_t, R4 float,
/// R8 double, BOOL bool, BSTR std::string, R8* double &.
///
/// Every function has an empty default: methods do nothing (outputs 0, results 0 or
/// false), read-only properties read 0, and the other properties keep the value last
/// set, starting from the control's defaults (`VektraProperties`). The control overrides
/// all of them; a host test's fake overrides only what it checks.

/// (Name, C++ type, default) of every property that can be read and set, stock ones
/// last; RO rows are the read-only properties.
#define VKT_PROPERTIES(RW, RO)                                                                 \
    RW(EnableFreeCam, bool, true)                                                              \
    RW(ShowAxis, bool, true)                                                                   \
    RW(ShowMoves, bool, true)                                                                  \
    RW(ShowBounds, bool, false)                                                                \
    RW(BoundsColor, std::uint32_t, 0x8000000Eu)                                                \
    RW(WrapMouse, bool, true)                                                                  \
    RW(Resolution, float, 30.0f)                                                               \
    RW(LimitOrbit, bool, false)                                                                \
    RW(ShowMiniAxis, bool, true)                                                               \
    RW(SelectThreshold, std::int32_t, 5)                                                       \
    RW(WheelUpFactor, float, 1.0f)                                                             \
    RW(WheelDownFactor, float, -1.0f)                                                          \
    RW(WheelPan, bool, true)                                                                   \
    RW(ZoomPan, bool, true)                                                                    \
    RW(ShowPointer, bool, false)                                                               \
    RW(ShowAxisInteractive, bool, true)                                                        \
    RW(ShowMovesInteractive, bool, false)                                                      \
    RW(ShowBoundsInteractive, bool, true)                                                      \
    RW(AnimationOutColor, std::uint32_t, 0xC0C0C0u)                                            \
    RW(AnimationOutStyle, std::int32_t, 0)                                                     \
    RW(ShowModel, bool, false)                                                                 \
    RW(ShowModelInteractive, bool, false)                                                      \
    RW(ShowTool, bool, true)                                                                   \
    RW(CalcMethod, std::int16_t, 0)                                                            \
    RW(PointerImage, std::int16_t, 7)                                                          \
    RW(Fov, float, 0.0f)                                                                       \
    RW(MiniAxisScale, float, 1.0f)                                                             \
    RW(AxisTextX, std::string, "X")                                                            \
    RW(AxisTextY, std::string, "Y")                                                            \
    RW(AxisTextZ, std::string, "Z")                                                            \
    RW(Animation, bool, false)                                                                 \
    RW(Precision, float, 1.0f)                                                                 \
    RW(LightPositionX, float, 1.0f)                                                            \
    RW(LightPositionY, float, 0.0f)                                                            \
    RW(ModelColor, std::uint32_t, 0xE0E0E0u)                                                   \
    RW(ModelColorize, bool, false)                                                             \
    RW(AnimationSpeed, float, 1.0f)                                                            \
    RW(BackColor2, std::uint32_t, 0x8000000Fu)                                                 \
    RW(LightPositionZ, float, 1.0f)                                                            \
    RW(Mode, std::int32_t, 0)                                                                  \
    RW(ZoomFactor, double, 1.2)                                                                \
    RW(MouseCapture, bool, true)                                                               \
    RW(OpenGLInfo, std::string, "")                                                            \
    RW(CCursor, std::int32_t, 0)                                                               \
    RW(SWRendering, bool, false)                                                               \
    RW(ToolTipVisible, bool, false)                                                            \
    RW(ToolTipOffsetX, std::int32_t, 1)                                                        \
    RW(ToolTipOffsetY, std::int32_t, 1)                                                        \
    RW(ToolTipDelay, std::int32_t, 0)                                                          \
    RW(ToolTipHide, std::int32_t, 10000)                                                       \
    RW(ToolTipCaption, std::string, "")                                                        \
    RO(PolygonCount, std::int32_t)                                                             \
    RO(MemoryUsage, std::int32_t)                                                              \
    RO(MoveCount, std::int32_t)                                                                \
    RO(RenderTime, std::int32_t)                                                               \
    RO(SubMoveCount, std::int32_t)                                                             \
    RO(IsBusy, bool)                                                                           \
    RW(Locked, bool, false)                                                                    \
    RW(ZoomFactorMin, double, 0.1)                                                             \
    RW(ZoomFactorMax, double, 10.0)                                                            \
    RW(ZoomScale, double, 1.0)                                                                 \
    RW(SceneAntiAliasing, std::int16_t, 0)                                                     \
    RW(CalcTimerInterval, std::int32_t, 2000)                                                  \
    RW(BackColor, std::uint32_t, 0x8000000Fu)                                                  \
    RW(Enabled, bool, true)                                                                    \
    RW(Appearance, std::int16_t, 0)                                                            \
    RW(BorderStyle, std::int16_t, 0)                                                           \
    RO(hWnd, std::int32_t)

namespace vektra {

/// How a setter takes a value of type T: strings by reference, the rest by value.
template <class T>
using In = std::conditional_t<std::is_same_v<T, std::string>, const std::string &, T>;

/// The value of every read-write property, starting at the control's defaults.
struct VektraProperties
{
#define VKT_FIELD(Name, Type, Default) Type Name = Default;
#define VKT_NO_FIELD(Name, Type)
    VKT_PROPERTIES(VKT_FIELD, VKT_NO_FIELD)
#undef VKT_FIELD
#undef VKT_NO_FIELD
};

class VektraInterface
{
public:
    virtual ~VektraInterface() = default;

    virtual void SetView(std::int32_t view) {}
    virtual void SetZoom(std::int32_t zoom) {}
    virtual void AddMove(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                         double x1, double y1, double z1, double x2, double y2, double z2,
                         std::int32_t speed) {}
    virtual void AddArc(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                        double x, double y, double z, std::int32_t plane, double radius,
                        double angle1, double angle2, bool cw, double height, std::int32_t speed) {}
    virtual void AddMoveEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                           float Width, double x1, double y1, double z1, double x2, double y2,
                           double z2, std::int32_t speed) {}
    virtual void AddArcEx(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                          float Width, double x, double y, double z, std::int32_t plane, double radius,
                          double angle1, double angle2, bool cw, double height, std::int32_t speed) {}
    virtual void AddText(std::int32_t layer, std::int32_t id, std::uint32_t Color, std::int32_t Style,
                         std::int32_t align, double x, double y, double z, const std::string &text) {}
    virtual void SetColor(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::uint32_t Color) {}
    virtual void SetStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2, std::int32_t Style) {}
    virtual void GetBounds(double &x1, double &y1, double &z1, double &x2, double &y2, double &z2)
    {
        x1 = y1 = z1 = x2 = y2 = z2 = 0.0;
    }
    virtual void Remove(std::int32_t layer, std::int32_t id1, std::int32_t id2) {}
    virtual void Clear(std::int32_t layer) {}
    virtual void SetPointer(double x, double y, double z) {}
    virtual void SetColorStyle(std::int32_t layer, std::int32_t id1, std::int32_t id2,
                               std::uint32_t Color, std::int32_t Style) {}
    virtual void ClearAll() {}
    virtual void RefreshLayer(std::int32_t layer) {}
    virtual void ClearAllTools() {}
    virtual void ClearTool(std::int16_t tool) {}
    virtual void DefineToolLinear(std::int16_t tool, bool cutting, double z1, double r1, double z2,
                                  double r2, std::uint32_t Color) {}
    virtual void DefineToolArc(std::int16_t tool, bool cutting, double zc, double rc, double radius,
                               double angle1, double angle2, std::uint32_t Color) {}
    virtual void LoadPointer(const std::string &strFilename) {}
    virtual void SetModelSize(double x1, double y1, double z1, double x2, double y2, double z2) {}
    virtual void AddToolchange(std::int32_t layer, std::int16_t tool) {}
    virtual void DrawRandom() {}
    virtual void SetAxes(const com::Variant &Axes) {}
    virtual void SetAxesArr(const com::Variant &AxesArr) {}
    virtual void SetAxesInt(const com::Variant &Axes) {}
    virtual void GetCanvas(double &x1, double &y1, double &x2, double &y2)
    {
        x1 = y1 = x2 = y2 = 0.0;
    }
    virtual void SetCanvas(double x1, double y1, double x2, double y2) {}
    virtual void SetAxis(std::int32_t Axis, std::uint32_t Color, std::int32_t Style, float Width,
                         float Extension) {}
    virtual void SetZoomRect(std::uint32_t Color, std::int32_t Style, float Width) {}
    virtual std::int32_t GetCount(std::int32_t layer) { return 0; }
    virtual void AddMarker(std::int32_t layer, std::int32_t id, std::uint32_t Color, float Width,
                           double x, double y, double z, std::int32_t speed) {}
    virtual bool SaveAsBitmap(const std::string &FileName) { return false; }
    virtual void Render() {}
    virtual void Refresh() {}

#define VKT_ACCESSORS(Name, Type, Default)                                                     \
    virtual Type Name() { return props.Name; }                                                 \
    virtual void set##Name(In<Type> value) { props.Name = value; }
#define VKT_READ_ONLY(Name, Type)                                                              \
    virtual Type Name() { return Type{}; }
    VKT_PROPERTIES(VKT_ACCESSORS, VKT_READ_ONLY)
#undef VKT_ACCESSORS
#undef VKT_READ_ONLY

    /// The stock font object (a dispatch object with Name, Size, Bold, Italic, ...).
    virtual com::ComPtr<com::IDispatch> Font() { return font; }
    virtual void setFont(const com::ComPtr<com::IDispatch> &value) { font = value; }

protected:
    VektraProperties props;
    com::ComPtr<com::IDispatch> font;
};

/// Runs one dispatch call of _DVektra on `target`: finds the member, checks the kind of
/// call and the arguments against the member table, converts them and calls the typed
/// function. DISP_E_MEMBERNOTFOUND for an unknown number or a kind of call the member
/// lacks, CTL_E_SETNOTSUPPORTED for the set of a read-only property, the argument
/// errors of IDispatch::Invoke otherwise. Never throws.
com::HRESULT invokeVektra(VektraInterface &target, com::DISPID id, std::uint16_t flags,
                          std::span<const com::Variant> args, com::Variant *result);

} // namespace vektra
