#pragma once

#include <cstdint>

/// Constants and small value types shared by the view control's modules. The enumeration
/// values are those of the control's automation contract.
namespace vkt {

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

enum ModeConstants : std::int32_t {
    vktModeSelect = 0,
    vktModePan = 1,
    vktModeOrbit = 2,
    vktModeZoom = 3,
    vktModeZoomIn = 4,
    vktModeZoomOut = 5,
};

enum StyleConstants : std::int32_t {
    vktStyleInvisible = 0,
    vktStyleSolid = 1,
    vktStyleDash = 2,
    vktStyleDot = 3,
    vktStyleDashDot = 4,
    vktStyleDashDotDot = 5,
};

enum PlaneConstants : std::int32_t {
    vktPlaneXY = 0,
    vktPlaneXZ = 1,
    vktPlaneYZ = 2,
};

enum AxisConstants : std::int32_t {
    vktAxisX = 0,
    vktAxisY = 1,
    vktAxisZ = 2,
};

/// Flags, combined by addition: one horizontal and one vertical choice.
enum AlignConstants : std::int32_t {
    vktAlignLeft = 0,
    vktAlignCenter = 1,
    vktAlignRight = 2,
    vktAlignBottom = 4,
    vktAlignMiddle = 8,
    vktAlignTop = 16,
};

enum LayerConstants : std::int32_t {
    vktLayerDynamic = -1,
    vktLayerStart = 0,
    vktLayerEnd = 2,
};

enum AntiAliasing : std::int32_t {
    vktAntiAliasingNone = 0,
    vktAntiAliasingNative = 1,
};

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

/// A point or direction. Inside the control always in scene axes:
/// scene x = NC X, scene y = NC Z, scene z = -NC Y.
struct Vec3
{
    double x = 0;
    double y = 0;
    double z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

/// NC point (X, Y, Z) into scene axes and back.
inline Vec3 fromNc(double x, double y, double z) { return {x, z, -y}; }
inline void toNc(Vec3 p, double &x, double &y, double &z)
{
    x = p.x;
    y = -p.z;
    z = p.y;
}

/// An axis-aligned box in scene axes. `valid` is false for a box no point has touched.
struct Box
{
    Vec3 min;
    Vec3 max;
    bool valid = false;

    bool isAllZero() const
    {
        return min.x == 0 && min.y == 0 && min.z == 0 && max.x == 0 && max.y == 0 && max.z == 0;
    }
    void extend(Vec3 p);
};

/// Layers a control owns: static layers 0..2 and the dynamic overlay layer -1.
inline constexpr int kLayerCount = 4;
inline bool isLayerNumber(std::int32_t layer) { return layer >= -1 && layer <= 2; }
/// Slot of a layer number in the control's layer array (dynamic layer last).
inline int layerSlot(std::int32_t layer) { return layer < 0 ? 3 : layer; }

inline constexpr int kToolCount = 128;

} // namespace vkt
