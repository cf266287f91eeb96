#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"

#include <cstdint>
#include <string_view>

/// The contract of the toolpath view control: its identities, the numbers of its members
/// and events, and the enumerations and record of its type library. A host includes
/// this (and the client of VektraClient.h), never the control's own headers.
///
/// Axes and units of every member: points, boxes and rectangles are in NC axes X, Y, Z;
/// angles in degrees; speeds per minute; colours OLE colours (0x00BBGGRR, or
/// 0x80000000 + a system colour index); layers 0, 1, 2 static and -1 dynamic; tools
/// 0..127. Bad layer, tool or axis numbers make a call do nothing; the control raises
/// no errors except when a read-only property is set (CTL_E_SETNOTSUPPORTED).
namespace vektra {

inline constexpr com::Guid LIBID_VEKTRA6Lib = com::guidOf("{B1B5A1A9-82D0-4B45-BCC1-D789B46B60A2}");
inline constexpr com::Guid CLSID_Vektra6 = com::guidOf("{6991841E-CB49-4202-8BBE-F63BC0668C5F}");
inline constexpr com::Guid IID__DVektra = com::guidOf("{4C3E53A8-1559-4D1B-94C1-3F4884D322E1}");
inline constexpr com::Guid IID__DVektraEvents = com::guidOf("{D2350582-20AC-48F2-AF41-4D8CE9B9D079}");
inline constexpr com::Guid CLSID_VektraPropPage = com::guidOf("{861F15A7-C91C-4741-9628-217C5A8B5996}");

inline constexpr std::string_view kProgId = "VEKTRA.VektraCtrl.1";
inline constexpr std::string_view kPropPageProgId = "VEKTRA.VektraPropPage.1";
inline constexpr std::string_view kTypeLibName = "VEKTRA6Lib";
inline constexpr std::string_view kTypeLibHelpString = "Vektra6 ActiveX-Steuerelement-Modul";
inline constexpr std::string_view kTypeLibHelpFile = "Vektra.hlp";
inline constexpr std::string_view kCoclassName = "Vektra6";
inline constexpr std::string_view kCoclassHelpString = "Vektra Control";
inline constexpr std::string_view kDispatchName = "_DVektra";
inline constexpr std::string_view kDispatchHelpString = "Dispatch-Schnittstelle f\xC3\xBCr Vektra Control";
inline constexpr std::string_view kEventsName = "_DVektraEvents";
inline constexpr std::string_view kEventsHelpString = "Ereignisschnittstelle f\xC3\xBCr Vektra Control";
inline constexpr std::uint32_t kTypeLibLcid = 1033;
/// The one version of the type library, of the class's registration and of the saved
/// property state (0x50000 = 5.0).
inline constexpr std::string_view kVersion = "5.0";
inline constexpr std::int32_t kPersistVersion = 0x50000;

enum AxisConstants : std::int32_t { vktAxisX = 0, vktAxisY = 1, vktAxisZ = 2 };
enum PlaneConstants : std::int32_t { vktPlaneXY = 0, vktPlaneXZ = 1, vktPlaneYZ = 2 };
enum StyleConstants : std::int32_t {
    vktStyleInvisible = 0,
    vktStyleSolid = 1,
    vktStyleDash = 2,
    vktStyleDot = 3,
    vktStyleDashDot = 4,
    vktStyleDashDotDot = 5,
};
enum ModeConstants : std::int32_t {
    vktModeSelect = 0,
    vktModePan = 1,
    vktModeOrbit = 2,
    vktModeZoom = 3,
    vktModeZoomIn = 4,
    vktModeZoomOut = 5,
};
enum ViewConstants : std::int32_t {
    vktViewPerspective = 0,
    vktViewFront = 1,
    vktViewBack = 2,
    vktViewLeft = 3,
    vktViewRight = 4,
    vktViewTop = 5,
    vktViewBottom = 6,
};
enum ZoomConstants : std::int32_t {
    vktZoomDefault = 0,
    vktZoomAll = 1,
    vktZoomLarger = 2,
    vktZoomSmaller = 3,
};
/// Flags, added: one horizontal choice plus one vertical choice (9 centres both ways).
enum AlignConstants : std::int32_t {
    vktAlignLeft = 0,
    vktAlignCenter = 1,
    vktAlignRight = 2,
    vktAlignBottom = 4,
    vktAlignMiddle = 8,
    vktAlignTop = 16,
};
enum LayerConstants : std::int32_t { vktLayerDynamic = -1, vktLayerStart = 0, vktLayerEnd = 2 };
enum AntiAliasing : std::int32_t { vktAntiAliasingNone = 0, vktAntiAliasingNative = 1 };
enum SceneAntiAliasing : std::int32_t {
    vktSceneAntiAliasingNone = 0,
    vktSceneAntiAliasing2x = 1,
    vktSceneAntiAliasing4x = 2,
    vktSceneAntiAliasing8x = 3,
};
enum DragKeyState : std::int32_t {
    vktDragKeyStateNone = 0,
    vktDragKeyStateCopy = 1,
    vktDragKeyStateMove = 2,
    vktDragKeyStateLink = 4,
};

/// Line style of one axis, as the type library declares it.
struct AxisStyle
{
    std::uint32_t Color = 0;
    StyleConstants Style = vktStyleSolid;
    float Width = 1.0f;
};

/// Member numbers of the dispatch interface _DVektra.
namespace dispid {
enum : com::DISPID {
    // Properties.
    EnableFreeCam = 1,
    ShowAxis = 2,
    ShowMoves = 3,
    ShowBounds = 4,
    BoundsColor = 5,
    WrapMouse = 6,
    Resolution = 7,
    LimitOrbit = 8,
    ShowMiniAxis = 9,
    SelectThreshold = 10,
    WheelUpFactor = 11,
    WheelDownFactor = 12,
    WheelPan = 13,
    ZoomPan = 14,
    ShowPointer = 15,
    ShowAxisInteractive = 16,
    ShowMovesInteractive = 17,
    ShowBoundsInteractive = 18,
    AnimationOutColor = 19,
    AnimationOutStyle = 20,
    ShowModel = 21,
    ShowModelInteractive = 22,
    ShowTool = 23,
    CalcMethod = 24,
    PointerImage = 25,
    Fov = 26,
    MiniAxisScale = 27,
    AxisTextX = 28,
    AxisTextY = 29,
    AxisTextZ = 30,
    Animation = 31,
    Precision = 32,
    LightPositionX = 33,
    LightPositionY = 34,
    ModelColor = 35,
    ModelColorize = 36,
    AnimationSpeed = 37,
    BackColor2 = 38,
    LightPositionZ = 39,
    Mode = 40,
    ZoomFactor = 41,
    MouseCapture = 42,
    OpenGLInfo = 43,
    CCursor = 44,
    SWRendering = 45,
    ToolTipVisible = 46,
    ToolTipOffsetX = 47,
    ToolTipOffsetY = 48,
    ToolTipDelay = 49,
    ToolTipHide = 50,
    ToolTipCaption = 51,
    PolygonCount = 52,
    MemoryUsage = 53,
    MoveCount = 54,
    RenderTime = 55,
    SubMoveCount = 56,
    IsBusy = 57,
    Locked = 58,
    ZoomFactorMin = 59,
    ZoomFactorMax = 60,
    ZoomScale = 61,
    SceneAntiAliasing = 62,
    CalcTimerInterval = 63,
    // Methods.
    SetView = 64,
    SetZoom = 65,
    AddMove = 66,
    AddArc = 67,
    AddMoveEx = 68,
    AddArcEx = 69,
    AddText = 70,
    SetColor = 71,
    SetStyle = 72,
    GetBounds = 73,
    Remove = 74,
    Clear = 75,
    SetPointer = 76,
    SetColorStyle = 77,
    ClearAll = 78,
    RefreshLayer = 79,
    ClearAllTools = 80,
    ClearTool = 81,
    DefineToolLinear = 82,
    DefineToolArc = 83,
    LoadPointer = 84,
    SetModelSize = 85,
    AddToolchange = 86,
    DrawRandom = 87,
    SetAxes = 88,
    SetAxesArr = 89,
    SetAxesInt = 90,
    GetCanvas = 91,
    SetCanvas = 92,
    SetAxis = 93,
    SetZoomRect = 94,
    GetCount = 95,
    AddMarker = 96,
    SaveAsBitmap = 97,
    Render = 98,
    // Stock members.
    Refresh = -550,
    BackColor = -501,
    BorderStyle = -504,
    Font = -512,
    Enabled = -514,
    hWnd = -515,
    Appearance = -520,
};
} // namespace dispid

/// Event numbers of the event interface _DVektraEvents (no event has number 2).
namespace eventid {
enum : com::DISPID {
    OnRender = 1,
    OnMode = 3,
    OnDebugTrace = 4,
    OnSelect = 5,
    OnAnimation = 6,
    OnCalculation = 7,
    OnVKTMouseMove = 8,
    OnVKTDragOver = 9,
    OnVKTDragDrop = 10,
    OnVKTDragDropEx = 11,
    ToolPosition = 12,
    OnMouseLeave = 13,
    OnFinished = 14,
    Click = -600,
    DblClick = -601,
    KeyDown = -602,
    KeyPress = -603,
    KeyUp = -604,
    MouseDown = -605,
    MouseMove = -606,
    MouseUp = -607,
};
} // namespace eventid

} // namespace vektra
