#include "HPGLWriter.h"

#include "core/m_App.h"
#include "core/m_Math.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace exporter {

using interpret::ElementData;

double HPGLScaleFromSetting(std::string_view value)
{
    double v = std::fabs(m_Strings::ValDot(value));
    if (v == 0 || !std::isfinite(v))
        return 40;
    if (v > 1.0001)
        v = 1.0;
    return 1 / v;
}

double LoadHPGLScale()
{
    return HPGLScaleFromSetting(m_Registry::INIGet("App", "HPGLFactor"));
}

bool IsOrderedLanguage(std::string_view language)
{
    for (std::string_view ordered : {"dina", "dinb", "dinc", "heidenhain", "iselncp", "hpgl"}) {
        if (language == ordered)
            return true;
    }
    return false;
}

namespace {

constexpr double degPerRad = 57.29577951308;
constexpr double fullTurnRad = 6.28318530717959;

/// The steps an element is written with.
enum class Step : std::uint8_t {
    End,         ///< no more steps
    PenUp,       ///< "PU;"
    PenUpIfDown, ///< "PU;" only while the pen is down
    PenDown,     ///< "PD;"
    TravelToEnd, ///< position line of the end unless the pen stands there; pen flag off
    DrawToEnd,   ///< position line of the end unless the pen stands there; pen flag on
    GoToStart,   ///< position line of the start, always
    /// Position line of the start when the pen stands elsewhere (after a circle, or after
    /// the moves of a hidden layer): a pen-up feed must not draw from there.
    GoToStartIfAway,
    /// The pen is down and stands elsewhere: lifted, moved to the start and put down again,
    /// so that no line is drawn that the program does not draw.
    LeaveIfAway,
    TravelToChainStart, ///< pen-up move to the first point of a circle's chain of lines
    ArcOutput,          ///< AA, or the chain of lines
    CentreLine,         ///< position line of the centre, always; the pen then stands there
    CircleLine,         ///< "CI r;"
};

using Steps = std::array<Step, 6>;

/// What each kind of element writes: [kind][situation], situation 0 ordered with the pen
/// down, 1 ordered with the pen up, 2 not ordered.
enum Row { RowRapid, RowFeed, RowArc, RowCircleAsLines, RowCircleCommand, RowCount };

using enum Step;
constexpr Steps circleAsLines = {PenUp, TravelToChainStart, PenDown, ArcOutput, PenUp, End};
constexpr Steps circleCommand = {PenUp, CentreLine, CircleLine, PenUp, End, End};

constexpr std::array<std::array<Steps, 3>, RowCount> moveTable = {{
    // A rapid move (and an arc with the pen up, which HPGL files hold) draws nothing.
    {{{PenUp, TravelToEnd, End, End, End, End},
      {TravelToEnd, End, End, End, End, End},
      {PenUpIfDown, TravelToEnd, End, End, End, End}}},
    {{{LeaveIfAway, DrawToEnd, End, End, End, End},
      {PenUp, GoToStartIfAway, PenDown, DrawToEnd, End, End},
      {PenUpIfDown, GoToStart, PenDown, DrawToEnd, PenUp, End}}},
    {{{LeaveIfAway, ArcOutput, End, End, End, End},
      {PenUp, GoToStart, PenDown, ArcOutput, End, End},
      {PenUpIfDown, GoToStart, PenDown, ArcOutput, End, End}}},
    {{circleAsLines, circleAsLines, circleAsLines}},
    {{circleCommand, circleCommand, circleCommand}},
}};

/// One run of the writer; all of its state lives for one call.
class HPGLWriterRun
{
public:
    HPGLWriterRun(const ExportSource &source, const HPGLWriterOptions &options)
        : source(source), o(options)
    {
        // Half the last written decimal: points closer than that are written alike.
        sameTolerance = 0.0005 / (o.Scale > 0 ? o.Scale : 1);
    }

    OutputLines run()
    {
        // Room for one position line and a pen line per element, so that a large plot is
        // not copied on the way; chains of lines grow it further.
        out.reserve(static_cast<std::size_t>(source.ED_Count > 0 ? source.ED_Count : 0) * 24 + 64);
        out.line("SP1;");
        penUp();
        for (std::int32_t i = 1; i <= source.ED_Count; ++i) {
            if (const ElementData *e = source.written(i))
                element(*e);
        }
        penUp();
        return std::move(out);
    }

private:
    void element(const ElementData &e)
    {
        const std::string &layer = source.layerName(e);
        if (layer != lastLayer) {
            if (penDownFlag)
                penUp();
            line.assign("SP");
            line.append(std::to_string(e.LayerIndex));
            line.push_back(';');
            out.line(line);
            lastLayer = layer;
        }
        Row row = RowFeed;
        switch (e.Kind) {
        case interpret::KindStraight:
            row = e.Rapid ? RowRapid : RowFeed;
            break;
        case interpret::KindArc:
            row = e.Rapid ? RowRapid : RowArc;
            break;
        case interpret::KindCircle:
            row = o.ExportAsLines ? RowCircleAsLines : RowCircleCommand;
            break;
        default:
            return;
        }
        const int situation = !o.Geordnet ? 2 : penDownFlag ? 0 : 1;
        for (Step step : moveTable[row][static_cast<std::size_t>(situation)]) {
            if (step == End)
                break;
            run(step, e);
        }
    }

    void run(Step step, const ElementData &e)
    {
        switch (step) {
        case End:
            break;
        case PenUp:
            penUp();
            break;
        case PenUpIfDown:
            if (penDownFlag)
                penUp();
            break;
        case PenDown:
            penDown();
            break;
        case TravelToEnd:
            moveTo(e.X2, e.Y2);
            penDownFlag = false;
            break;
        case DrawToEnd:
            moveTo(e.X2, e.Y2);
            penDownFlag = true;
            break;
        case GoToStart:
            position(e.X1, e.Y1);
            break;
        case GoToStartIfAway:
            if (!standsAt(e.X1, e.Y1))
                position(e.X1, e.Y1);
            break;
        case LeaveIfAway:
            if (!standsAt(e.X1, e.Y1)) {
                penUp();
                position(e.X1, e.Y1);
                penDown();
            }
            break;
        case TravelToChainStart: {
            const double a = e.Angle1 / degPerRad;
            moveTo(e.CX + e.Radius * std::cos(a), e.CY + e.Radius * std::sin(a));
            penDownFlag = false;
            break;
        }
        case ArcOutput:
            arcOutput(e);
            break;
        case CentreLine:
            position(e.CX, e.CY);
            break;
        case CircleLine:
            line.assign("CI ");
            line.append(m_Strings::FormatGCode(e.Radius * o.Scale));
            line.push_back(';');
            out.line(line);
            break;
        }
    }

    void penUp()
    {
        out.line("PU;");
        penDownFlag = false;
    }

    void penDown()
    {
        out.line("PD;");
        penDownFlag = true;
    }

    bool standsAt(double x, double y) const
    {
        return std::fabs(x - lastX) < sameTolerance && std::fabs(y - lastY) < sameTolerance;
    }

    /// The position line of (x, y), which becomes the last position.
    void position(double x, double y)
    {
        line.assign("PA ");
        line.append(m_Strings::FormatGCode(x * o.Scale));
        line.push_back(',');
        line.append(m_Strings::FormatGCode(y * o.Scale));
        line.push_back(';');
        out.line(line);
        lastX = x;
        lastY = y;
    }

    /// The position line unless the pen stands there already.
    void moveTo(double x, double y)
    {
        if (x != lastX || y != lastY)
            position(x, y);
        lastX = x;
        lastY = y;
    }

    void arcOutput(const ElementData &e)
    {
        double sweep = 360;
        if (e.Kind != interpret::KindCircle) {
            const double a1 = e.Angle1;
            double a2 = e.Angle2;
            if (a1 > a2)
                a2 += 360;
            sweep = a2 - a1;
        }
        if (!o.ExportAsLines) {
            line.assign("AA ");
            line.append(m_Strings::FormatGCode(e.CX * o.Scale));
            line.push_back(',');
            line.append(m_Strings::FormatGCode(e.CY * o.Scale));
            line.push_back(',');
            line.append(m_Strings::FormatGCode(e.Clockwise ? -sweep : sweep));
            line.push_back(';');
            out.line(line);
            lastX = e.X2;
            lastY = e.Y2;
            return;
        }
        const double s = sweep / degPerRad;
        if (s < 0.01)
            return;
        const double r = e.Radius;
        const double theta1 = e.Angle1 / degPerRad;
        double count = 0;
        if (o.LineMode == 0) {
            const double d0 = 2 * m_Math::ArcCos((r - o.Deviation) / r);
            count = std::nearbyint(s / d0);
            if (count == 0)
                count = 1;
            count += 1;
        } else {
            count = std::nearbyint(s / fullTurnRad * o.Deviation);
            if (count < 1)
                count = 1;
        }
        if (!(count <= std::numeric_limits<std::int32_t>::max()))
            throw m_VBExtensions::RuntimeError(6, m_App::GetErrorText(6));
        const std::int32_t n = static_cast<std::int32_t>(count);
        const double d = s / n;
        auto point = [&](std::int32_t j) {
            const double a = theta1 + j * d;
            position(e.CX + r * std::cos(a), e.CY + r * std::sin(a));
        };
        if (!e.Clockwise) {
            for (std::int32_t j = 1; j <= n; ++j)
                point(j);
        } else {
            for (std::int32_t j = n - 1; j >= 0; --j)
                point(j);
        }
    }

    const ExportSource &source;
    const HPGLWriterOptions o;
    double sameTolerance = 0;

    OutputLines out;
    std::string line;
    std::string lastLayer;
    bool penDownFlag = false;
    double lastX = 0, lastY = 0;
};

} // namespace

OutputLines WriteHPGL(const ExportSource &source, const HPGLWriterOptions &options)
{
    return HPGLWriterRun(source, options).run();
}

} // namespace exporter
