#include "interpret/ImportHPGL.h"

#include "core/m_App.h"
#include "core/m_Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace interpret {

namespace {

/// Degrees per radian and a full turn, as the arc geometry has always used them.
constexpr double degPerRad = 57.29577951308;
constexpr double fullTurnRad = 6.28318530717959;

enum class Command { None, PU, PD, PA, PR, SP, AA, AR, CI };

bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

Command commandOf(char a, char b)
{
    switch (a) {
    case 'P':
        switch (b) {
        case 'U':
            return Command::PU;
        case 'D':
            return Command::PD;
        case 'A':
            return Command::PA;
        case 'R':
            return Command::PR;
        default:
            return Command::None;
        }
    case 'S':
        return b == 'P' ? Command::SP : Command::None;
    case 'A':
        if (b == 'A')
            return Command::AA;
        return b == 'R' ? Command::AR : Command::None;
    case 'C':
        return b == 'I' ? Command::CI : Command::None;
    default:
        return Command::None;
    }
}

struct Point2
{
    double x = 0;
    double y = 0;
};

bool finite(const Point2 &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

class HpglReader
{
public:
    HpglReader(const ReaderInput &input, ProgressSink &progress, std::string_view penPrefix)
        : frame(input, progress, "f_DOC.ImportHPGL", frameOptions(input)), prefix(penPrefix)
    {
        // A factor above 1.0001 is taken as 1; there is no lower limit.
        f = input.HPGLFactor;
        if (!std::isfinite(f) || f > 1.0001)
            f = 1.0;
    }

    ReadResult run()
    {
        frame.forEachLine(
            [this](std::string_view line, std::int32_t index) { interpretLine(line, index + 1); });
        // A list that the text leaves open ends with it.
        if (open != Command::None)
            finishList();
        return frame.finish();
    }

private:
    static FrameOptions frameOptions(const ReaderInput &input)
    {
        FrameOptions options = FrameOptions::fromSelection(input);
        // The elements of a selection fill the list from its first slot.
        options.firstSlot = 0;
        return options;
    }

    /// Scans the line character by character for commands. The letters of a command that is
    /// not read are scanned as commands too ("LBPUMP" lifts the pen). A parameter list that
    /// the line leaves open (no ";" and no next command) goes on in the next line, as a
    /// plotter driver wraps long PD lists.
    void interpretLine(std::string_view line, std::int32_t lineNo)
    {
        this->lineNo = lineNo;
        const std::size_t len = line.size();
        std::size_t i = open != Command::None ? collect(line, 0) : 0;
        while (i < len) {
            if (!isCapital(line[i])) {
                ++i;
                continue;
            }
            if (i + 1 >= len)
                break; // a capital at the end of the line makes no command
            const Command command = commandOf(line[i], line[i + 1]);
            i += 2;
            if (command == Command::None)
                continue;
            open = command;
            commandLine = lineNo;
            i = collect(line, i);
        }
    }

    static bool isSeparator(char c)
    {
        return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /// Reads parameters of the open list from `from` on, up to the next capital (the next
    /// command: the scan goes on there) or ";" (the scan goes on after it), which end the
    /// list, or the end of the line, which leaves it open. Blanks and one comma between two
    /// parameters are one separator; each further comma of a run gives an empty parameter
    /// (value 0). Returns where the scan goes on.
    std::size_t collect(std::string_view line, std::size_t from)
    {
        const std::size_t len = line.size();
        std::size_t piece = std::string_view::npos; // start of the parameter being read
        for (std::size_t j = from; j < len; ++j) {
            const char c = line[j];
            if (isCapital(c) || c == ';') {
                if (piece != std::string_view::npos)
                    addValue(line.substr(piece, j - piece));
                finishList();
                return c == ';' ? j + 1 : j;
            }
            if (isSeparator(c)) {
                if (piece != std::string_view::npos) {
                    addValue(line.substr(piece, j - piece));
                    piece = std::string_view::npos;
                }
                commas += c == ',';
                continue;
            }
            if (piece == std::string_view::npos) {
                endRun();
                piece = j;
            }
        }
        if (piece != std::string_view::npos)
            addValue(line.substr(piece, len - piece));
        return len;
    }

    /// Ends a run of separators: every comma after its first is an empty parameter.
    void endRun()
    {
        for (; commas > 1; --commas)
            pushValue(0);
        commas = 0;
    }

    /// A parameter: its leading decimal number, 0 when it has none. A value beyond the range
    /// of a double leaves the command out.
    void addValue(std::string_view piece)
    {
        double v = 0;
        if (leadingNumber(piece, v) != NumberStatus::Ok)
            readable = false;
        pushValue(v);
    }

    void pushValue(double v)
    {
        values.push_back(v);
        valueLines.push_back(lineNo);
    }

    /// Ends the open list and carries out its command.
    void finishList()
    {
        endRun();
        const Command command = open;
        open = Command::None;
        if (readable)
            execute(command);
        readable = true;
        values.clear();
        valueLines.clear();
    }

    void execute(Command command)
    {
        const std::size_t n = values.size();
        switch (command) {
        case Command::PU:
            penDown = false;
            movePairs(relative);
            break;
        case Command::PD:
            penDown = true;
            movePairs(relative);
            break;
        case Command::PA:
            relative = false;
            movePairs(false);
            break;
        case Command::PR:
            relative = true;
            movePairs(true);
            break;
        case Command::SP:
            // "SP;" without a number puts the pen away: pen 0.
            pen = n == 0 ? 0 : static_cast<int>(std::clamp(std::nearbyint(values[0]), 0.0, 255.0));
            break;
        // The arc commands leave the plot mode of PU and PD as it is: an AR in absolute
        // mode must not turn the moves after it relative, nor an AA in relative mode
        // absolute, or every later point of the plot lands elsewhere.
        case Command::AA:
            if (n >= 3)
                arc({values[0], values[1]}, values[2]);
            break;
        case Command::AR:
            if (n >= 3)
                arc({p.x + values[0], p.y + values[1]}, values[2]);
            break;
        case Command::CI:
            if (n >= 1)
                circle(values[0]);
            break;
        case Command::None:
            break;
        }
    }

    /// One move per complete pair, on the line of its y; a last x without its y moves
    /// nowhere.
    void movePairs(bool rel)
    {
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            const Point2 target = rel ? Point2{p.x + values[i], p.y + values[i + 1]}
                                      : Point2{values[i], values[i + 1]};
            moveTo(target, valueLines[i + 1]);
        }
    }

    void moveTo(const Point2 &target, std::int32_t lineNo)
    {
        const Point2 a{p.x * f, p.y * f};
        const Point2 b{target.x * f, target.y * f};
        if (!finite(target) || !finite(a) || !finite(b))
            return;
        // A move to the current position still makes an element.
        ElementData &e = frame.append(layerName(), lineNo);
        e.Kind = KindStraight;
        e.Rapid = !penDown;
        e.X1 = a.x, e.Y1 = a.y;
        e.X2 = b.x, e.Y2 = b.y;
        p = target;
    }

    /// An arc around the centre m from the pen position, sweeping w degrees
    /// (counterclockwise when positive).
    void arc(const Point2 &m, double w)
    {
        const double r = m_Math::Distance2D(p.x, p.y, m.x, m.y);
        double a0 = m_Math::VectorAngleDeg(m.x, m.y, p.x, p.y);
        if (a0 < 0)
            a0 += 360;
        double a1 = a0 + w;
        if (a1 > 360)
            a1 -= 360;
        const bool clockwise = !(w > 0);
        const double startDeg = clockwise ? a1 : a0;
        const double endDeg = clockwise ? a0 : a1;

        const Point2 first{m.x + r * std::cos(a0 / degPerRad), m.y + r * std::sin(a0 / degPerRad)};
        const Point2 last{m.x + r * std::cos(a1 / degPerRad), m.y + r * std::sin(a1 / degPerRad)};
        double startRad = startDeg / degPerRad;
        double endRad = endDeg / degPerRad;
        if (startRad < 0)
            startRad += fullTurnRad;
        if (endRad < 0)
            endRad += fullTurnRad;

        const double angle1 = startRad * degPerRad;
        const double angle2 = endRad * degPerRad + 0.001;
        const Point2 s{first.x * f, first.y * f};
        const Point2 q{last.x * f, last.y * f};
        const Point2 c{m.x * f, m.y * f};
        const double radius = r * f;
        if (!finite(last) || !finite(s) || !finite(q) || !finite(c) || !std::isfinite(radius) ||
            !std::isfinite(angle1) || !std::isfinite(angle2))
            return;

        ElementData &e = frame.append(layerName(), commandLine);
        e.Kind = KindArc;
        e.Rapid = !penDown;
        e.Clockwise = clockwise;
        e.X1 = s.x, e.Y1 = s.y;
        e.X2 = q.x, e.Y2 = q.y;
        e.CX = c.x, e.CY = c.y;
        e.Radius = radius;
        e.Angle1 = angle1;
        e.Angle2 = angle2;
        p = last;
    }

    /// A full circle of radius r around the pen; the pen does not move. A plotter lowers
    /// the pen for a circle whatever its state ("PU x,y;CI r;" draws a circle at x, y), so
    /// the circle is never a rapid element.
    void circle(double r)
    {
        const double x1 = (p.x + r) * f;
        const double y1 = p.y * f;
        const Point2 c{p.x * f, p.y * f};
        const double radius = r * f;
        if (!std::isfinite(x1) || !std::isfinite(y1) || !finite(c) || !std::isfinite(radius))
            return;
        ElementData &e = frame.append(layerName(), commandLine);
        e.Kind = KindCircle;
        e.Rapid = false;
        e.CX = c.x, e.CY = c.y;
        e.Radius = radius;
        e.Angle1 = 0;
        e.Angle2 = 360;
        e.X1 = x1, e.Y1 = y1;
        e.X2 = x1, e.Y2 = y1;
    }

    const std::string &layerName()
    {
        std::string &name = penNames[static_cast<std::size_t>(pen)];
        if (name.empty())
            name = prefix + std::to_string(pen);
        return name;
    }

    ReadFrame frame;
    std::string prefix;
    std::array<std::string, 256> penNames;
    std::vector<double> values;           ///< the parameter list of the command being read
    std::vector<std::int32_t> valueLines; ///< the line each parameter stands in
    Command open = Command::None;         ///< the command whose list is being read
    std::int32_t commandLine = 0;         ///< the line of that command
    std::size_t commas = 0;               ///< commas of the separator run being read
    bool readable = true;                 ///< no parameter of the list is out of range
    double f = 1;                         ///< millimetres per plotter unit
    std::int32_t lineNo = 0;              ///< the line being read

    Point2 p; ///< pen position, plotter units
    bool penDown = false;
    bool relative = false;
    int pen = 0;
};

} // namespace

ReadResult ImportHPGL(const ReaderInput &input, ProgressSink &progress, std::string_view penPrefix)
{
    HpglReader reader(input, progress, penPrefix);
    return reader.run();
}

ReadResult ImportHPGL(const ReaderInput &input, ProgressSink &progress)
{
    const std::string &pen = m_App::LangStr[258];
    return ImportHPGL(input, progress, pen.empty() ? std::string_view("Pen") : pen);
}

} // namespace interpret
