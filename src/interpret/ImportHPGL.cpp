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
    /// not read are scanned as commands too ("LBPUMP" lifts the pen).
    void interpretLine(std::string_view line, std::int32_t lineNo)
    {
        this->lineNo = lineNo;
        const std::size_t len = line.size();
        std::size_t pos = 0; // 1-based position of the character read last
        do {
            ++pos;
            if (pos > len)
                break; // the empty text beyond the end makes no command
            if (!isCapital(line[pos - 1]))
                continue;
            const char first = line[pos - 1];
            ++pos;
            if (pos > len)
                break;
            const Command command = commandOf(first, line[pos - 1]);
            if (command == Command::None)
                continue;
            // The parameters run up to the next capital, CR or LF; the scan goes on at that
            // character.
            std::size_t stop = pos;
            while (stop < len && !isCapital(line[stop]) && line[stop] != '\r' && line[stop] != '\n')
                ++stop;
            const bool readable = readParameters(line.substr(pos, stop - pos));
            pos = stop;
            if (readable)
                execute(command);
        } while (pos < len);
    }

    /// Fills the parameter list from the text after a command: blanks separate like ",",
    /// one ";" at the end and one separator at the start are dropped, a separator at the
    /// end adds no piece, two in a row give an empty piece (value 0). False when a value is
    /// beyond the range of a double: the command is then left out.
    bool readParameters(std::string_view text)
    {
        values.clear();
        std::size_t b = 0;
        std::size_t e = text.size();
        if (e > b && text[e - 1] == ';')
            --e;
        if (e > b && (text[b] == ',' || text[b] == ' '))
            ++b;
        if (b >= e)
            return true;
        bool readable = true;
        std::size_t start = b;
        for (std::size_t i = b; i <= e; ++i) {
            if (i < e && text[i] != ',' && text[i] != ' ')
                continue;
            if (i == e && start == e)
                break; // a separator at the end adds no piece
            std::string_view piece = text.substr(start, i - start);
            while (!piece.empty() && piece.front() == '\t')
                piece.remove_prefix(1);
            double v = 0;
            if (leadingNumber(piece, v) != NumberStatus::Ok)
                readable = false;
            values.push_back(v);
            start = i + 1;
        }
        return readable;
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

    /// One move per complete pair; a last x without its y moves nowhere.
    void movePairs(bool rel)
    {
        for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
            const Point2 target = rel ? Point2{p.x + values[i], p.y + values[i + 1]}
                                      : Point2{values[i], values[i + 1]};
            moveTo(target);
        }
    }

    void moveTo(const Point2 &target)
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

        ElementData &e = frame.append(layerName(), lineNo);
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
        ElementData &e = frame.append(layerName(), lineNo);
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
    std::vector<double> values; ///< the parameter list of the command being read
    double f = 1;               ///< millimetres per plotter unit
    std::int32_t lineNo = 0;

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
