#include "VektraMembers.h"

#include <algorithm>
#include <array>

namespace vektra {

namespace {

using A = ArgType;
using K = MemberKind;

// Parameter lists shared by several members.
constexpr ParamInfo pLayer[] = {{"layer", A::I4}};
constexpr ParamInfo pView[] = {{"view", A::I4}};
constexpr ParamInfo pZoom[] = {{"zoom", A::I4}};
constexpr ParamInfo pAddMove[] = {
    {"layer", A::I4}, {"id", A::I4}, {"Color", A::Color}, {"Style", A::I4},
    {"x1", A::R8},    {"y1", A::R8}, {"z1", A::R8},       {"x2", A::R8},
    {"y2", A::R8},    {"z2", A::R8}, {"speed", A::I4}};
constexpr ParamInfo pAddMoveEx[] = {
    {"layer", A::I4}, {"id", A::I4}, {"Color", A::Color}, {"Style", A::I4},
    {"Width", A::R4}, {"x1", A::R8}, {"y1", A::R8},       {"z1", A::R8},
    {"x2", A::R8},    {"y2", A::R8}, {"z2", A::R8},       {"speed", A::I4}};
constexpr ParamInfo pAddArc[] = {
    {"layer", A::I4},  {"id", A::I4},     {"Color", A::Color}, {"Style", A::I4},
    {"x", A::R8},      {"y", A::R8},      {"z", A::R8},        {"plane", A::I4},
    {"radius", A::R8}, {"angle1", A::R8}, {"angle2", A::R8},   {"cw", A::Bool},
    {"height", A::R8}, {"speed", A::I4}};
constexpr ParamInfo pAddArcEx[] = {
    {"layer", A::I4},  {"id", A::I4},     {"Color", A::Color}, {"Style", A::I4},
    {"Width", A::R4},  {"x", A::R8},      {"y", A::R8},        {"z", A::R8},
    {"plane", A::I4},  {"radius", A::R8}, {"angle1", A::R8},   {"angle2", A::R8},
    {"cw", A::Bool},   {"height", A::R8}, {"speed", A::I4}};
constexpr ParamInfo pAddText[] = {
    {"layer", A::I4}, {"id", A::I4}, {"Color", A::Color}, {"Style", A::I4}, {"align", A::I4},
    {"x", A::R8},     {"y", A::R8},  {"z", A::R8},        {"text", A::Bstr}};
constexpr ParamInfo pSetColor[] = {
    {"layer", A::I4}, {"id1", A::I4}, {"id2", A::I4}, {"Color", A::Color}};
constexpr ParamInfo pSetStyle[] = {
    {"layer", A::I4}, {"id1", A::I4}, {"id2", A::I4}, {"Style", A::I4}};
constexpr ParamInfo pBoundsOut[] = {
    {"x1", A::R8Ref}, {"y1", A::R8Ref}, {"z1", A::R8Ref},
    {"x2", A::R8Ref}, {"y2", A::R8Ref}, {"z2", A::R8Ref}};
constexpr ParamInfo pRemove[] = {{"layer", A::I4}, {"id1", A::I4}, {"id2", A::I4}};
constexpr ParamInfo pPoint[] = {{"x", A::R8}, {"y", A::R8}, {"z", A::R8}};
constexpr ParamInfo pSetColorStyle[] = {
    {"layer", A::I4}, {"id1", A::I4}, {"id2", A::I4}, {"Color", A::Color}, {"Style", A::I4}};
constexpr ParamInfo pTool[] = {{"tool", A::I2}};
constexpr ParamInfo pToolLinear[] = {
    {"tool", A::I2}, {"cutting", A::Bool}, {"z1", A::R8},       {"r1", A::R8},
    {"z2", A::R8},   {"r2", A::R8},        {"Color", A::Color}};
constexpr ParamInfo pToolArc[] = {
    {"tool", A::I2},   {"cutting", A::Bool}, {"zc", A::R8},     {"rc", A::R8},
    {"radius", A::R8}, {"angle1", A::R8},    {"angle2", A::R8}, {"Color", A::Color}};
constexpr ParamInfo pLoadPointer[] = {{"strFilename", A::Bstr}};
constexpr ParamInfo pBox[] = {{"x1", A::R8}, {"y1", A::R8}, {"z1", A::R8},
                              {"x2", A::R8}, {"y2", A::R8}, {"z2", A::R8}};
constexpr ParamInfo pToolchange[] = {{"layer", A::I4}, {"tool", A::I2}};
constexpr ParamInfo pAxes[] = {{"Axes", A::Variant}};
constexpr ParamInfo pAxesArr[] = {{"AxesArr", A::VariantRef}};
constexpr ParamInfo pCanvasOut[] = {
    {"x1", A::R8Ref}, {"y1", A::R8Ref}, {"x2", A::R8Ref}, {"y2", A::R8Ref}};
constexpr ParamInfo pCanvas[] = {{"x1", A::R8}, {"y1", A::R8}, {"x2", A::R8}, {"y2", A::R8}};
constexpr ParamInfo pSetAxis[] = {
    {"Axis", A::I4}, {"Color", A::Color}, {"Style", A::I4}, {"Width", A::R4}, {"Extension", A::R4}};
constexpr ParamInfo pZoomRect[] = {{"Color", A::Color}, {"Style", A::I4}, {"Width", A::R4}};
constexpr ParamInfo pAddMarker[] = {
    {"layer", A::I4}, {"id", A::I4}, {"Color", A::Color}, {"Width", A::R4},
    {"x", A::R8},     {"y", A::R8},  {"z", A::R8},        {"speed", A::I4}};
constexpr ParamInfo pFileName[] = {{"FileName", A::Bstr}};

constexpr MemberInfo prop(std::string_view name, com::DISPID id, ArgType type)
{
    return {name, id, K::Property, type, {}};
}
constexpr MemberInfo readOnly(std::string_view name, com::DISPID id, ArgType type)
{
    return {name, id, K::ReadOnlyProperty, type, {}};
}
constexpr MemberInfo method(std::string_view name, com::DISPID id, std::span<const ParamInfo> params,
                            ArgType result = A::None)
{
    return {name, id, K::Method, result, params};
}

// Stock members first (negative numbers), then in number order.
constexpr MemberInfo memberTable[] = {
    method("Refresh", dispid::Refresh, {}),
    prop("Appearance", dispid::Appearance, A::I2),
    readOnly("hWnd", dispid::hWnd, A::I4),
    prop("Enabled", dispid::Enabled, A::Bool),
    {"Font", dispid::Font, K::ObjectProperty, A::Dispatch, {}},
    prop("BorderStyle", dispid::BorderStyle, A::I2),
    prop("BackColor", dispid::BackColor, A::Color),
    prop("EnableFreeCam", dispid::EnableFreeCam, A::Bool),
    prop("ShowAxis", dispid::ShowAxis, A::Bool),
    prop("ShowMoves", dispid::ShowMoves, A::Bool),
    prop("ShowBounds", dispid::ShowBounds, A::Bool),
    prop("BoundsColor", dispid::BoundsColor, A::Color),
    prop("WrapMouse", dispid::WrapMouse, A::Bool),
    prop("Resolution", dispid::Resolution, A::R4),
    prop("LimitOrbit", dispid::LimitOrbit, A::Bool),
    prop("ShowMiniAxis", dispid::ShowMiniAxis, A::Bool),
    prop("SelectThreshold", dispid::SelectThreshold, A::I4),
    prop("WheelUpFactor", dispid::WheelUpFactor, A::R4),
    prop("WheelDownFactor", dispid::WheelDownFactor, A::R4),
    prop("WheelPan", dispid::WheelPan, A::Bool),
    prop("ZoomPan", dispid::ZoomPan, A::Bool),
    prop("ShowPointer", dispid::ShowPointer, A::Bool),
    prop("ShowAxisInteractive", dispid::ShowAxisInteractive, A::Bool),
    prop("ShowMovesInteractive", dispid::ShowMovesInteractive, A::Bool),
    prop("ShowBoundsInteractive", dispid::ShowBoundsInteractive, A::Bool),
    prop("AnimationOutColor", dispid::AnimationOutColor, A::Color),
    prop("AnimationOutStyle", dispid::AnimationOutStyle, A::I4),
    prop("ShowModel", dispid::ShowModel, A::Bool),
    prop("ShowModelInteractive", dispid::ShowModelInteractive, A::Bool),
    prop("ShowTool", dispid::ShowTool, A::Bool),
    prop("CalcMethod", dispid::CalcMethod, A::I2),
    prop("PointerImage", dispid::PointerImage, A::I2),
    prop("Fov", dispid::Fov, A::R4),
    prop("MiniAxisScale", dispid::MiniAxisScale, A::R4),
    prop("AxisTextX", dispid::AxisTextX, A::Bstr),
    prop("AxisTextY", dispid::AxisTextY, A::Bstr),
    prop("AxisTextZ", dispid::AxisTextZ, A::Bstr),
    prop("Animation", dispid::Animation, A::Bool),
    prop("Precision", dispid::Precision, A::R4),
    prop("LightPositionX", dispid::LightPositionX, A::R4),
    prop("LightPositionY", dispid::LightPositionY, A::R4),
    prop("ModelColor", dispid::ModelColor, A::Color),
    prop("ModelColorize", dispid::ModelColorize, A::Bool),
    prop("AnimationSpeed", dispid::AnimationSpeed, A::R4),
    prop("BackColor2", dispid::BackColor2, A::Color),
    prop("LightPositionZ", dispid::LightPositionZ, A::R4),
    prop("Mode", dispid::Mode, A::I4),
    prop("ZoomFactor", dispid::ZoomFactor, A::R8),
    prop("MouseCapture", dispid::MouseCapture, A::Bool),
    prop("OpenGLInfo", dispid::OpenGLInfo, A::Bstr),
    prop("CCursor", dispid::CCursor, A::I4),
    prop("SWRendering", dispid::SWRendering, A::Bool),
    prop("ToolTipVisible", dispid::ToolTipVisible, A::Bool),
    prop("ToolTipOffsetX", dispid::ToolTipOffsetX, A::I4),
    prop("ToolTipOffsetY", dispid::ToolTipOffsetY, A::I4),
    prop("ToolTipDelay", dispid::ToolTipDelay, A::I4),
    prop("ToolTipHide", dispid::ToolTipHide, A::I4),
    prop("ToolTipCaption", dispid::ToolTipCaption, A::Bstr),
    readOnly("PolygonCount", dispid::PolygonCount, A::I4),
    readOnly("MemoryUsage", dispid::MemoryUsage, A::I4),
    readOnly("MoveCount", dispid::MoveCount, A::I4),
    readOnly("RenderTime", dispid::RenderTime, A::I4),
    readOnly("SubMoveCount", dispid::SubMoveCount, A::I4),
    readOnly("IsBusy", dispid::IsBusy, A::Bool),
    prop("Locked", dispid::Locked, A::Bool),
    prop("ZoomFactorMin", dispid::ZoomFactorMin, A::R8),
    prop("ZoomFactorMax", dispid::ZoomFactorMax, A::R8),
    prop("ZoomScale", dispid::ZoomScale, A::R8),
    prop("SceneAntiAliasing", dispid::SceneAntiAliasing, A::I2),
    prop("CalcTimerInterval", dispid::CalcTimerInterval, A::I4),
    method("SetView", dispid::SetView, pView),
    method("SetZoom", dispid::SetZoom, pZoom),
    method("AddMove", dispid::AddMove, pAddMove),
    method("AddArc", dispid::AddArc, pAddArc),
    method("AddMoveEx", dispid::AddMoveEx, pAddMoveEx),
    method("AddArcEx", dispid::AddArcEx, pAddArcEx),
    method("AddText", dispid::AddText, pAddText),
    method("SetColor", dispid::SetColor, pSetColor),
    method("SetStyle", dispid::SetStyle, pSetStyle),
    method("GetBounds", dispid::GetBounds, pBoundsOut),
    method("Remove", dispid::Remove, pRemove),
    method("Clear", dispid::Clear, pLayer),
    method("SetPointer", dispid::SetPointer, pPoint),
    method("SetColorStyle", dispid::SetColorStyle, pSetColorStyle),
    method("ClearAll", dispid::ClearAll, {}),
    method("RefreshLayer", dispid::RefreshLayer, pLayer),
    method("ClearAllTools", dispid::ClearAllTools, {}),
    method("ClearTool", dispid::ClearTool, pTool),
    method("DefineToolLinear", dispid::DefineToolLinear, pToolLinear),
    method("DefineToolArc", dispid::DefineToolArc, pToolArc),
    method("LoadPointer", dispid::LoadPointer, pLoadPointer),
    method("SetModelSize", dispid::SetModelSize, pBox),
    method("AddToolchange", dispid::AddToolchange, pToolchange),
    method("DrawRandom", dispid::DrawRandom, {}),
    method("SetAxes", dispid::SetAxes, pAxes),
    method("SetAxesArr", dispid::SetAxesArr, pAxesArr),
    method("SetAxesInt", dispid::SetAxesInt, pAxes),
    method("GetCanvas", dispid::GetCanvas, pCanvasOut),
    method("SetCanvas", dispid::SetCanvas, pCanvas),
    method("SetAxis", dispid::SetAxis, pSetAxis),
    method("SetZoomRect", dispid::SetZoomRect, pZoomRect),
    method("GetCount", dispid::GetCount, pLayer, A::I4),
    method("AddMarker", dispid::AddMarker, pAddMarker),
    method("SaveAsBitmap", dispid::SaveAsBitmap, pFileName, A::Bool),
    method("Render", dispid::Render, {}),
};

constexpr ParamInfo eMode[] = {{"Mode", A::I4}};
constexpr ParamInfo eStr[] = {{"str", A::Bstr}};
constexpr ParamInfo eId[] = {{"id", A::I4}};
constexpr ParamInfo ePercent[] = {{"percent", A::R4}};
constexpr ParamInfo eVktMouse[] = {{"Button", A::I2}, {"Shift", A::I2}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo eDragOver[] = {{"KeyState", A::I2}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo eDragDrop[] = {{"text", A::Bstr}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo eDragDropEx[] = {{"Data", A::Unknown}, {"x", A::R8}, {"y", A::R8}};
constexpr ParamInfo ePosition[] = {{"x", A::R8}, {"y", A::R8}, {"z", A::R8}};
constexpr ParamInfo eKey[] = {{"KeyCode", A::I2Ref}, {"Shift", A::I2}};
constexpr ParamInfo eKeyPress[] = {{"KeyAscii", A::I2Ref}};
constexpr ParamInfo eMouse[] = {{"Button", A::I2}, {"Shift", A::I2}, {"x", A::I4}, {"y", A::I4}};

constexpr MemberInfo eventTable[] = {
    method("MouseUp", eventid::MouseUp, eMouse),
    method("MouseMove", eventid::MouseMove, eMouse),
    method("MouseDown", eventid::MouseDown, eMouse),
    method("KeyUp", eventid::KeyUp, eKey),
    method("KeyPress", eventid::KeyPress, eKeyPress),
    method("KeyDown", eventid::KeyDown, eKey),
    method("DblClick", eventid::DblClick, {}),
    method("Click", eventid::Click, {}),
    method("OnRender", eventid::OnRender, {}),
    method("OnMode", eventid::OnMode, eMode),
    method("OnDebugTrace", eventid::OnDebugTrace, eStr),
    method("OnSelect", eventid::OnSelect, eId),
    method("OnAnimation", eventid::OnAnimation, ePercent),
    method("OnCalculation", eventid::OnCalculation, ePercent),
    method("OnVKTMouseMove", eventid::OnVKTMouseMove, eVktMouse),
    method("OnVKTDragOver", eventid::OnVKTDragOver, eDragOver),
    method("OnVKTDragDrop", eventid::OnVKTDragDrop, eDragDrop),
    method("OnVKTDragDropEx", eventid::OnVKTDragDropEx, eDragDropEx),
    method("ToolPosition", eventid::ToolPosition, ePosition),
    method("OnMouseLeave", eventid::OnMouseLeave, {}),
    method("OnFinished", eventid::OnFinished, {}),
};

constexpr bool sortedById(std::span<const MemberInfo> rows)
{
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (!(rows[i - 1].id < rows[i].id))
            return false;
    return true;
}
static_assert(sortedById(memberTable), "member rows must be in number order");
static_assert(sortedById(eventTable), "event rows must be in number order");

// Members 1..98 sit at a fixed offset after the stock rows, so a call by number is one
// index; the stock numbers are found by the binary search.
constexpr std::size_t kStockRows = 7;
static_assert(memberTable[kStockRows].id == 1 && memberTable[kStockRows + 97].id == 98);

const MemberInfo *findById(std::span<const MemberInfo> rows, com::DISPID id)
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const MemberInfo &m, com::DISPID v) { return m.id < v; });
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
    return memberTable;
}

std::span<const MemberInfo> events()
{
    return eventTable;
}

const MemberInfo *findMember(com::DISPID id)
{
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
