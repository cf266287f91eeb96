#include "m_Math.h"

#include "m_VBExtensions.h"

#include <cmath>

namespace m_Math {

namespace {
constexpr double pi = 3.14159265358979;
constexpr double twoPi = 6.28318530717959;
constexpr double twoPiShort = 6.28318530717958;
constexpr double degToRad = 0.0174532925199433;
} // namespace

void RotateXY(double &x, double &y, double angle)
{
    if (angle == 0)
        return;
    const double a = angle * degToRad;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double oldX = x;
    const double oldY = y;
    x = c * oldX - s * oldY;
    y = s * oldX + c * oldY;
}

bool CircleCentersFromChord(double &c1x, double &c1y, double &c2x, double &c2y, double x1,
                            double y1, double r1, double x2, double y2, double r2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dx) < 0.001 && std::fabs(dy) < 0.001)
        return false;

    // Along the chord from (x1, y1): the foot a of the line through both intersections,
    // then h either side of it along the chord's normal. Every tolerance is relative to the
    // radius, so an inch program's small arcs are found as well as a large drawing's.
    const double d = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / d;
    const double uy = dy / d;
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    const double hh = r1 * r1 - a * a;
    const double scale = r1 * r1;
    double h = 0;
    if (hh > 1e-12 * scale)
        h = std::sqrt(hh);
    else if (hh < -0.0008 * scale || !(hh == hh))
        return false; // the circles are apart by more than a rounded radius explains

    // The first centre lies on the side of the larger x; on a chord that runs about along
    // X, on the side of the larger y.
    double nx = -uy;
    double ny = ux;
    const bool byX = std::fabs(dy) > 0.005 || std::fabs(dy) > std::fabs(dx);
    if ((byX && nx < 0) || (!byX && ny < 0)) {
        nx = -nx;
        ny = -ny;
    }
    const double fx = x1 + a * ux;
    const double fy = y1 + a * uy;
    c1x = fx + h * nx;
    c1y = fy + h * ny;
    c2x = fx - h * nx;
    c2y = fy - h * ny;
    return true;
}

namespace {

// Both degree functions share the quadrant rule; they differ only in the two-pi constant
// and in how radians become degrees.
double quadrantAngle(double x1, double y1, double x2, double y2, double twoPiValue)
{
    double dx = x2 - x1;
    double dy = y2 - y1;
    if (dx == 0)
        dx = 0.00001;
    if (dy == 0)
        dy = 0.00001;
    double offset = 0;
    if (dx > 0 && dy < 0)
        offset = twoPiValue;
    else if (dx < 0)
        offset = pi;
    return std::atan(dy / dx) + offset;
}

} // namespace

double VectorAngleDeg2(double x1, double y1, double x2, double y2)
{
    return quadrantAngle(x1, y1, x2, y2, twoPiShort) * 180 / pi;
}

double VectorAngleDeg(double x1, double y1, double x2, double y2)
{
    return quadrantAngle(x1, y1, x2, y2, twoPi) * 57.29577951308;
}

double VectorAngleRad(double x1, double y1, double x2, double y2)
{
    double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dx) < 0.0001)
        dx = 0.0001;
    double offset = 0;
    if (dx < 0)
        offset = pi;
    else if (dy < 0)
        offset = twoPi;
    const double a = std::atan(dy / dx) + offset;
    if (std::fabs(a - twoPi) < 0.001)
        return 0;
    return a;
}

double Distance2D(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

double ArcLength(double radius, double angle1, double angle2, double height)
{
    if (std::isfinite(angle1) && std::isfinite(angle2) && angle2 <= angle1) {
        // Whole turns are added one at a time, as the angles of real arcs are at most a
        // few turns apart; a far-off pair jumps most of the way first, and angles too
        // large for a turn to change them stop the loop instead of hanging it.
        const double gap = angle1 - angle2;
        if (gap > 360.0 * 1000)
            angle2 += std::floor(gap / 360 - 1) * 360;
        while (angle2 <= angle1) {
            const double next = angle2 + 360;
            if (next == angle2)
                break;
            angle2 = next;
        }
    }
    const double length = radius * 2 * pi / 360 * (angle2 - angle1);
    if (height == 0)
        return length;
    return std::sqrt(height * height + length * length);
}

double ArcCos(double &x)
{
    if (x == 0)
        x = 0.000001;
    // Outside [-1, 1] the root has no value; the nearer limit keeps callers such as the
    // segment count of tiny arcs finite.
    double v = x;
    if (v > 1)
        v = 1;
    else if (v < -1)
        v = -1;
    double s = std::sqrt(1 - v * v);
    if (s == 0)
        s = 0.000001;
    return 1.5707963267949 - std::atan(v / s);
}

std::uint8_t ColorLuminance(std::int32_t colour)
{
    const double green = static_cast<double>(colour & 0x0100FF00) / 256;
    const double blue = static_cast<double>(colour & 0xFF0000) / 65536;
    const double red = static_cast<double>(colour & 0xFF);
    const double lum = std::nearbyint(0.587 * green + 0.299 * red + 0.114 * blue);
    if (lum > 255)
        throw m_VBExtensions::RuntimeError(6, "Overflow", "ColorLuminance");
    return static_cast<std::uint8_t>(lum);
}

} // namespace m_Math
