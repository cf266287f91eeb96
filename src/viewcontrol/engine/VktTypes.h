#pragma once

#include "vktcontract/VektraContract.h"

#include <cstdint>

/// Constants and small value types shared by the view control's modules.
namespace vkt {

// The enumerations are those of the automation contract, with their enumerators.
using vektra::ViewConstants;
using enum vektra::ViewConstants;
using vektra::ZoomConstants;
using enum vektra::ZoomConstants;
using vektra::ModeConstants;
using enum vektra::ModeConstants;
using vektra::StyleConstants;
using enum vektra::StyleConstants;
using vektra::PlaneConstants;
using enum vektra::PlaneConstants;
using vektra::AxisConstants;
using enum vektra::AxisConstants;
using vektra::AlignConstants;
using enum vektra::AlignConstants;
using vektra::LayerConstants;
using enum vektra::LayerConstants;
using vektra::AntiAliasing;
using enum vektra::AntiAliasing;
using vektra::SceneAntiAliasing;
using enum vektra::SceneAntiAliasing;
using vektra::DragKeyState;
using enum vektra::DragKeyState;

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
inline Vec3 fromNc(double x, double y, double z)
{
    return {x, z, -y};
}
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
inline bool isLayerNumber(std::int32_t layer)
{
    return layer >= -1 && layer <= 2;
}
/// Slot of a layer number in the control's layer array (dynamic layer last).
inline int layerSlot(std::int32_t layer)
{
    return layer < 0 ? 3 : layer;
}

inline constexpr int kToolCount = 128;

} // namespace vkt
