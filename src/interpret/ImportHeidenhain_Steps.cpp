#include "interpret/ImportHeidenhain_Steps.h"
#include "interpret/TextBytes.h"

#include "core/m_Math.h"

#include <cmath>
#include <limits>
#include <utility>

namespace interpret::textsteps {

namespace {

bool allFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

std::int32_t columnOf(const LineContext &ctx, std::string_view letter)
{
    const std::size_t p = letter.empty() ? std::string_view::npos : ctx.line.find(letter);
    return p == std::string_view::npos ? 0 : static_cast<std::int32_t>(p + 1);
}

} // namespace

unsigned char upperCp1252(unsigned char c)
{
    return cp1252Upper[c];
}

void prepareLine(std::string_view raw, std::string &out)
{
    out.resize(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == ',')
            c = '.';
        out[i] = static_cast<char>(cp1252Upper[c]);
    }
}

bool hasControlByte(std::string_view text)
{
    for (char c : text) {
        if (isControlByte(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

bool readGiven(const LineContext &ctx, std::string_view letter, double &value)
{
    const std::string_view text = GetAddressValue(ctx.line, letter);
    if (text.empty())
        return false;
    if (leadingNumber(text, value) != NumberStatus::Ok) {
        ctx.frame.problem(ctx.lineNo, columnOf(ctx, letter), ctx.raw, ProblemKind::NumberOutOfRange,
                          std::string(letter));
        return false;
    }
    return true;
}

bool roundToInt32(const LineContext &ctx, std::string_view what, double value, std::int32_t &result)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        ctx.frame.problem(ctx.lineNo, columnOf(ctx, what), ctx.raw, ProblemKind::NumberOutOfRange,
                          std::string(what));
        return false;
    }
    result = static_cast<std::int32_t>(rounded);
    return true;
}

StepResult arcStep(const LineContext &ctx, const Modal &modal, const Point &p, const Point &e,
                   double c1, double c2, bool clockwise, double scale)
{
    double a1 = m_Math::VectorAngleDeg2(c1, c2, p[0], p[1]);
    double a2 = m_Math::VectorAngleDeg2(c1, c2, e[0], e[1]);
    // The radius is measured to the end point; the start point need not lie on that circle.
    const double r = m_Math::Distance2D(c1, c2, e[0], e[1]);
    if (clockwise)
        std::swap(a1, a2);

    const double x1 = p[0] * scale, y1 = p[1] * scale, z1 = p[2] * scale;
    const double x2 = e[0] * scale, y2 = e[1] * scale, z2 = e[2] * scale;
    const double cx = c1 * scale, cy = c2 * scale, radius = r * scale;
    if (!allFinite({x1, y1, z1, x2, y2, z2, cx, cy, radius, a1, a2, z2 - z1})) {
        ctx.frame.problem(ctx.lineNo, 0, ctx.raw, ProblemKind::ArcOutOfRange);
        return StepResult::OutOfRange;
    }
    if (r == 0)
        return StepResult::NoElement;

    ElementData &el = ctx.frame.append(modal.layer, ctx.lineNo);
    el.Kind = KindArc;
    el.Rapid = false;
    el.Clockwise = clockwise;
    el.Feed = modal.feed;
    el.SpindleSpeed = modal.spindle;
    el.X1 = x1, el.Y1 = y1, el.Z1 = z1;
    el.X2 = x2, el.Y2 = y2, el.Z2 = z2;
    el.CX = cx, el.CY = cy, el.CZ = z1;
    el.Radius = radius;
    el.Angle1 = a1;
    el.Angle2 = a2 + 0.001;
    el.Height = z2 - z1;
    return StepResult::Element;
}

StepResult straightStep(const LineContext &ctx, const Modal &modal, const Point &q, const Point &e,
                        bool rapid, double scale)
{
    if (e == q)
        return StepResult::NoElement;
    const double x1 = q[0] * scale, y1 = q[1] * scale, z1 = q[2] * scale;
    const double x2 = e[0] * scale, y2 = e[1] * scale, z2 = e[2] * scale;
    if (!allFinite({x1, y1, z1, x2, y2, z2})) {
        ctx.frame.problem(ctx.lineNo, 0, ctx.raw, ProblemKind::MoveOutOfRange);
        return StepResult::OutOfRange;
    }
    ElementData &el = ctx.frame.append(modal.layer, ctx.lineNo);
    el.Kind = KindStraight;
    el.Rapid = rapid;
    el.Feed = modal.feed;
    el.SpindleSpeed = modal.spindle;
    el.X1 = x1, el.Y1 = y1, el.Z1 = z1;
    el.X2 = x2, el.Y2 = y2, el.Z2 = z2;
    return StepResult::Element;
}

} // namespace interpret::textsteps
