#pragma once

#include <cstdint>

/// Plane geometry shared by the readers, the info panes, the run-time computation, the
/// layer dialog and the exporters. Plain functions without state; angles in degrees unless
/// a name says radians. The constants (pi as 3.14159265358979, two pi as 6.28318530717959
/// or 6.28318530717958, the small replacements for zero differences) are part of the
/// results: the readers' element lists depend on them, so they stay exactly as written.
namespace m_Math {

/// Turns (x, y) counterclockwise about the origin by angle degrees, in place. An angle of
/// exactly 0 leaves both values untouched (no rounding noise).
void RotateXY(double &x, double &y, double angle);

/// The intersections of the circle of radius r1 about (x1, y1) with the circle of radius r2
/// about (x2, y2); with r1 = r2 = r the centres of the two circles of radius r through both
/// points. False, outputs unchanged, when the points lie within 0.001 of each other in both
/// axes or the circles clearly do not meet; a near miss counts as touching (one centre twice).
bool CircleCentersFromChord(double &c1x, double &c1y, double &c2x, double &c2y, double x1,
                            double y1, double r1, double x2, double y2, double r2);

/// Direction from (x1, y1) to (x2, y2) in degrees, 0 to 360. A difference of exactly 0 is
/// taken as 0.00001, so due east gives about 0.0001 and due north about 89.99999.
double VectorAngleDeg2(double x1, double y1, double x2, double y2);

/// The same rule as VectorAngleDeg2 with two pi as 6.28318530717959 and the degree factor
/// 57.29577951308 (results differ from VectorAngleDeg2 in the last digits).
double VectorAngleDeg(double x1, double y1, double x2, double y2);

/// Direction in radians, 0 to two pi; |dx| below 0.0001 counts as +0.0001, and a result
/// within 0.001 of two pi is 0.
double VectorAngleRad(double x1, double y1, double x2, double y2);

double Distance2D(double x1, double y1, double x2, double y2);
double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);

/// Length of the arc of radius from angle1 to angle2 (degrees, counterclockwise; equal
/// angles give a full turn), or of the helix when height is not 0.
double ArcLength(double radius, double angle1, double angle2, double height);

/// Arc cosine in radians as 1.5707963267949 - arctan(x / sqrt(1 - x^2)). An x of exactly 0
/// is replaced by 0.000001 in the caller's variable; x outside [-1, 1] counts as the nearer
/// limit (the caller's variable keeps its value).
double ArcCos(double &x);
/// For a computed argument: the same result, no variable to change.
inline double ArcCos(double &&x)
{
    return ArcCos(x);
}

/// Brightness 0 to 255 of a 0x00BBGGRR colour: 0.587 green + 0.299 red + 0.114 blue,
/// rounded half to even. 128 or more is a light colour. Bit 24 counts into green (the mask
/// 0x0100FF00), which gives a value beyond a byte: that raises run-time error 6 (overflow,
/// m_VBExtensions::RuntimeError) to the caller.
std::uint8_t ColorLuminance(std::int32_t colour);

} // namespace m_Math
