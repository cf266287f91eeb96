#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Guid.h"

#include "VektraMembers.def"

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
inline constexpr com::Guid IID__DVektraEvents =
    com::guidOf("{D2350582-20AC-48F2-AF41-4D8CE9B9D079}");
inline constexpr com::Guid CLSID_VektraPropPage =
    com::guidOf("{861F15A7-C91C-4741-9628-217C5A8B5996}");

inline constexpr std::string_view kProgId = "VEKTRA.VektraCtrl.1";
inline constexpr std::string_view kPropPageProgId = "VEKTRA.VektraPropPage.1";
inline constexpr std::string_view kTypeLibName = "VEKTRA6Lib";
inline constexpr std::string_view kTypeLibHelpString = "Vektra6 ActiveX-Steuerelement-Modul";
inline constexpr std::string_view kTypeLibHelpFile = "Vektra.hlp";
inline constexpr std::string_view kCoclassName = "Vektra6";
inline constexpr std::string_view kCoclassHelpString = "Vektra Control";
inline constexpr std::string_view kDispatchName = "_DVektra";
inline constexpr std::string_view kDispatchHelpString =
    "Dispatch-Schnittstelle f\xC3\xBCr Vektra Control";
inline constexpr std::string_view kEventsName = "_DVektraEvents";
inline constexpr std::string_view kEventsHelpString =
    "Ereignisschnittstelle f\xC3\xBCr Vektra Control";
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

/// Member numbers of the dispatch interface _DVektra, from the member table.
namespace dispid {
enum : com::DISPID {
#define VKT_ID_RW(Name, Id, Type, Default, Kind) Name = Id,
#define VKT_ID_RO(Name, Id, Type) Name = Id,
#define VKT_ID_METHOD(Name, Id, Result, Params, Args) Name = Id,
    // clang-format off
    VKT_PROPERTIES(VKT_ID_RW, VKT_ID_RO)
    VKT_METHODS(VKT_ID_METHOD)
#undef VKT_ID_RW
#undef VKT_ID_RO
#undef VKT_ID_METHOD
    Font = -512, ///< the stock font object
    // clang-format on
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
