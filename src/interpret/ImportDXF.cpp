#include "interpret/ImportDXF.h"

#include "core/m_Math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace interpret {

namespace {

/// Degrees per radian as the arc geometry has always used it.
constexpr double degPerRad = 57.29577951308;

/// Colour numbers that ask for the layer's colour: 0 (by block) and 256 (by layer).
constexpr std::int32_t byBlock = 0;
constexpr std::int32_t byLayer = 256;

/// A group code that is no number the reader knows (a code beyond 32 bits).
constexpr int unknownCode = -1000000;

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

/// The general case of dxfNumber: many digits or an exponent.
bool dxfNumberSlow(std::string_view text, double &value)
{
    value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t begin = i;
    std::size_t digits = 0;
    // Decimal exponent of the first significant digit, to tell a number too large for a
    // double from one too small.
    long long magnitudeExp = 0;
    bool significant = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        significant |= text[i] != '0';
        magnitudeExp += significant;
        ++i, ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (!significant && text[i] == '0')
                --magnitudeExp;
            significant |= text[i] != '0';
            ++i, ++digits;
        }
    }
    if (digits == 0)
        return true;
    std::size_t end = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        const bool negativeExp = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t expBegin = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            if (exponent < 1000000)
                exponent = exponent * 10 + (text[j] - '0');
            ++j;
        }
        if (j > expBegin) {
            end = j;
            if (negativeExp)
                exponent = -exponent;
        }
    }
    double magnitude = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, magnitude);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Values too small for a double are 0; only too large ones are a fault.
        return magnitudeExp + exponent <= 0;
    }
    if (ec != std::errc() || !std::isfinite(magnitude))
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

/// The leading number of a line: an optional sign, digits, a point and digits, and an
/// exponent ("1.5E-3", as drawings write small values); 0 when the line has none. False
/// when the number is beyond the range of a double.
bool dxfNumber(std::string_view text, double &value)
{
    // The general case also reads an exponent.
    double fast = 0;
    std::size_t length = 0;
    if (exactDecimal(text, fast, length) &&
        (length == text.size() || (text[length] != 'E' && text[length] != 'e'))) {
        value = fast;
        return true;
    }
    return dxfNumberSlow(text, value);
}

/// A number rounded half to even into 32 bits, saturated.
std::int32_t roundSaturated(double v)
{
    const double r = std::nearbyint(v);
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

/// Raises an angle by full turns while it is 0 or below; far-off values in one step, so
/// that no angle can keep the reader turning.
double raiseAboveZero(double a)
{
    for (int i = 0; i < 4 && a <= 0; ++i)
        a += 360;
    if (a <= 0) {
        a = std::fmod(a, 360.0);
        if (a <= 0)
            a += 360;
    }
    return a;
}

bool allFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

/// Where the line starting at byte `begin` ends (its LF or the end of the text) and its
/// text without a CR before the LF.
std::string_view lineAt(std::string_view text, std::size_t begin, std::size_t &next)
{
    const char *b = text.data() + begin;
    const std::size_t rest = text.size() - begin;
    const void *lf = std::memchr(b, '\n', rest);
    std::size_t len = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - b) : rest;
    next = begin + len + (lf ? 1 : 0);
    if (lf && len > 0 && b[len - 1] == '\r')
        --len;
    return {b, len};
}

/// The byte position, from `from` (a line start) on, of the first line whose text without
/// blanks around it is `word`; npos when there is none.
std::size_t findLine(std::string_view text, std::string_view word, std::size_t from)
{
    for (std::size_t hit = text.find(word, from); hit != std::string_view::npos;
         hit = text.find(word, hit + 1)) {
        std::size_t begin = hit;
        while (begin > from && text[begin - 1] == ' ')
            --begin;
        if (begin > from && text[begin - 1] != '\n')
            continue;
        std::size_t after = hit + word.size();
        while (after < text.size() && text[after] == ' ')
            ++after;
        if (after == text.size() || text[after] == '\n' ||
            (text[after] == '\r' && after + 1 < text.size() && text[after + 1] == '\n'))
            return begin;
    }
    return std::string_view::npos;
}

/// The lines of the drawing as the reader walks them: a counter that only grows, the line
/// with that index, trimmed of blanks. The first line (index 0) is never read; an index
/// beyond the text reads as "".
class DxfLines
{
public:
    DxfLines(std::string_view text, std::int32_t lineCount, ProgressPump &pump)
        : text(text), count(lineCount), pump(pump)
    {
        // A text that ends with a line break has an empty last line after it; a group that
        // reaches only that line was cut short as well.
        lastContent = (!text.empty() && text.back() == '\n') ? count - 1 : count;
        lineAt(text, 0, secondLine);
    }

    void restart()
    {
        pos = secondLine;
        counter = 0;
    }

    std::string_view read()
    {
        ++counter;
        if (counter >= count || pos >= text.size()) {
            counter = std::min(counter, count); // the counter stops one past the last line
            return {};
        }
        const std::string_view line = lineAt(text, pos, pos);
        pump.tick(counter, pos);
        return trimBlanks(line);
    }

    /// Passes over the lines up to the next one that reads as `word`, no further than the
    /// byte position `limit`; that line is the next one read. False when there is none.
    bool seek(std::string_view word, std::size_t limit = std::string_view::npos)
    {
        const std::size_t hit = findLine(text, word, pos);
        if (hit == std::string_view::npos || hit >= limit)
            return false;
        std::int32_t passed = 0;
        for (const char *p = text.data() + pos, *end = text.data() + hit;
             (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
            ++passed;
        counter += passed;
        pos = hit;
        pump.tick(counter, pos);
        return true;
    }

    /// True while a line of the text is still to be read.
    bool more() const { return counter < count; }
    /// True once a read reached beyond the last line that can hold anything.
    bool pastEnd() const { return counter >= lastContent; }
    std::int32_t index() const { return counter; }
    std::int32_t lineCount() const { return count; }
    /// Byte position of the next line.
    std::size_t position() const { return pos; }
    /// Byte position of the second line, where every pass begins.
    std::size_t start() const { return secondLine; }

private:
    std::string_view text;
    std::int32_t count;
    std::int32_t lastContent;
    ProgressPump &pump;
    std::size_t secondLine = 0;
    std::size_t pos = 0;
    std::int32_t counter = 0;
};

struct Vertex
{
    double x = 0, y = 0, z = 0;
    double bulge = 0;
};

class DxfReader
{
public:
    DxfReader(const ReaderInput &input, ProgressSink &progress)
        : input(input), progress(progress), lineCount(countLines(input.Text)),
          frame(input, progress, "f_DOC.ImportDXF", frameOptions(lineCount)),
          lines(input.Text, lineCount, frame.progressPump())
    {
    }

    ReadResult run()
    {
        if (input.Text.empty()) {
            // No line at all: nothing is drawn and the view keeps what it shows.
            frame.partial().Draw = false;
            return frame.finish();
        }
        readLayerTable();
        readPolylines();
        readEntities();
        // One report for a drawing cut short: the place where it breaks off, else the
        // missing end.
        if (!sawEof && !reportedCut)
            frame.problem(0, 0, {}, ProblemKind::NoEndOfFile);
        return frame.finish();
    }

private:
    static FrameOptions frameOptions(std::int32_t lineCount)
    {
        FrameOptions options;
        // The whole text, whatever the selection.
        options.range = {0, lineCount};
        options.firstSlot = 0;
        // A LINE takes 16 lines; the list grows when the drawing holds more.
        options.expectedElements = static_cast<std::size_t>(lineCount / 14);
        return options;
    }

    void startPass()
    {
        lines.restart();
        progress.Init(lines.lineCount());
    }

    /// A group code: the line's number rounded; a line without a number is code 0.
    int groupCode(std::string_view line)
    {
        // Most codes are a few digits: read them without the general number reader.
        if (!line.empty() && line.size() <= 4) {
            int code = 0;
            std::size_t i = 0;
            for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
                code = code * 10 + (line[i] - '0');
            if (i == line.size())
                return code;
        }
        double v;
        if (!dxfNumber(line, v)) {
            outOfRange(lines.index(), line);
            return unknownCode;
        }
        return roundSaturated(v);
    }

    /// A value line as a number; an out-of-range number reads as 0 and spoils the entity.
    double number(std::string_view line)
    {
        double v;
        if (!dxfNumber(line, v)) {
            outOfRange(lines.index(), line);
            spoiled = true;
            return 0;
        }
        return v;
    }

    std::int32_t rounded(std::string_view line) { return roundSaturated(number(line)); }

    void cutShort(std::int32_t lineNo, std::string_view raw, ProblemKind message)
    {
        frame.problem(lineNo, 0, raw, message);
        reportedCut = true;
    }

    void outOfRange(std::int32_t index, std::string_view line)
    {
        frame.problem(index + 1, 0, line, ProblemKind::NumberOutOfRange);
    }

    // -----------------------------------------------------------------------------------
    // Pass 1: the layer table. Every line "LAYER" starts a record of code and value lines
    // up to code 0; a name (2) makes a new entry, a colour (62) belongs to the newest one.

    void readLayerTable()
    {
        startPass();
        sawEof = findLine(input.Text, "EOF", lines.start()) != std::string_view::npos;
        std::vector<std::pair<std::string, std::int32_t>> entries;
        while (lines.seek("LAYER")) {
            lines.read();
            for (;;) {
                const int code = groupCode(lines.read());
                if (code == 0)
                    break; // its value line is read by the scan as an ordinary line
                if (code == 2) {
                    entries.emplace_back(std::string(lines.read()), 0);
                } else if (code == 62) {
                    const std::int32_t colour = rounded(lines.read());
                    if (!entries.empty())
                        entries.back().second = colour;
                } else {
                    lines.read();
                }
            }
        }
        spoiled = false;
        // The first entry of a name gives its colour.
        for (const auto &[name, colour] : entries)
            layerColour.try_emplace(name, colour);
    }

    /// The colour index of an element: its own colour, else its layer's, else 0, as a
    /// positive number (a layer switched off has a negative colour).
    std::int32_t colourIndex(std::int32_t own, const std::string &layerName) const
    {
        std::int64_t c = own;
        if (c == byBlock || c == byLayer) {
            const auto found = layerColour.find(layerName);
            c = found == layerColour.end() ? 0 : found->second;
        }
        c = std::llabs(c);
        return static_cast<std::int32_t>(c > MaxColorIndex ? MaxColorIndex : c);
    }

    ElementData &append(std::int32_t lineNo, std::int32_t colour)
    {
        ElementData &e = frame.append(layer, lineNo);
        e.ToolIndex = colourIndex(colour, layer);
        return e;
    }

    // -----------------------------------------------------------------------------------
    // Pass 2: polylines and their vertices.

    enum class After { Scan, NextPolyline, Eof, End };

    void readPolylines()
    {
        startPass();
        // The scan ends at the first line "EOF" it meets itself (not one inside a polyline).
        std::size_t eof = findLine(input.Text, "EOF", lines.start());
        bool pending = false; // a "POLYLINE" line has just been read
        for (;;) {
            if (!pending) {
                while (eof != std::string_view::npos && eof < lines.position())
                    eof = findLine(input.Text, "EOF", lines.position());
                if (!lines.seek("POLYLINE", eof))
                    break;
                lines.read();
            }
            pending = false;
            const After after = readPolyline();
            if (after == After::NextPolyline)
                pending = true;
            else if (after == After::Eof || after == After::End)
                break;
        }
    }

    /// What ends a polyline that has no "SEQEND": the value of the code 0 that stopped it.
    static After afterValue(std::string_view value)
    {
        if (value == "POLYLINE")
            return After::NextPolyline;
        if (value == "EOF")
            return After::Eof;
        return After::Scan;
    }

    After readPolyline()
    {
        const std::int32_t polylineLine = lines.index();
        // Header: code and value pairs up to the first vertex; flags (70) odd = closed. The
        // header's layer and colour are the whole polyline's; a vertex's count only where
        // the header gives none. A polyline of paper space (67 = 1) is not drawn over the
        // model.
        bool closed = false;
        bool paperSpace = false;
        headerLayer.reset();
        headerColour.reset();
        for (;;) {
            const int code = groupCode(lines.read());
            const std::string_view value = lines.read();
            if (lines.pastEnd()) {
                cutShort(polylineLine + 1, "POLYLINE", ProblemKind::EndsInsidePolyline);
                return After::End;
            }
            if (code == 70) {
                closed = (rounded(value) & 1) != 0;
                continue;
            }
            if (code == 8) {
                headerLayer.emplace(value);
                continue;
            }
            if (code == 62) {
                headerColour = rounded(value);
                continue;
            }
            if (code == 67) {
                paperSpace = rounded(value) == 1;
                continue;
            }
            if (code != 0)
                continue;
            if (value == "VERTEX")
                break;
            // A polyline without vertices draws nothing.
            return value == "SEQEND" ? After::Scan : afterValue(value);
        }
        spoiled = false;

        std::int32_t vertexLine = lines.index();
        Vertex first, previous;
        std::int32_t previousLine = 0;
        bool haveFirst = false;
        for (;;) {
            // A vertex: its groups up to code 0. Colour and bulge belong to this vertex
            // only; a coordinate it does not give is 0.
            Vertex v;
            std::int32_t colour = 0;
            std::int32_t nextVertexLine = -1;
            bool seqEnd = false;
            std::string_view endValue;
            bool vertexCut = false;
            spoiled = false;
            int code;
            do {
                code = groupCode(lines.read());
                // The text ending before the vertex's closing code 0 cuts the vertex.
                if (code == 0)
                    vertexCut = lines.pastEnd();
                switch (code) {
                case 8:
                    layer.assign(lines.read());
                    break;
                case 10:
                    v.x = number(lines.read());
                    break;
                case 20:
                    v.y = number(lines.read());
                    break;
                case 30:
                    v.z = number(lines.read());
                    break;
                case 42:
                    v.bulge = number(lines.read());
                    break;
                case 62:
                    colour = rounded(lines.read());
                    break;
                case 70:
                    lines.read();
                    break;
                default: {
                    const std::string_view value = lines.read();
                    if (value == "VERTEX")
                        nextVertexLine = lines.index();
                    else if (value == "SEQEND")
                        seqEnd = true;
                    if (code == 0)
                        endValue = value;
                    break;
                }
                }
            } while (code != 0);

            if (vertexCut) {
                cutShort(vertexLine + 1, "VERTEX", ProblemKind::EndsInsidePolyline);
                return After::End;
            }
            if (spoiled) {
                // A vertex with a value out of range is left out; the polyline goes on
                // from the vertex before it.
            } else if (!haveFirst) {
                first = previous = v;
                previousLine = vertexLine;
                haveFirst = true;
            } else if (!paperSpace) {
                segment(previous, v, previousLine, colour);
                previous = v;
                previousLine = vertexLine;
            }

            if (!seqEnd && nextVertexLine < 0 && lines.pastEnd()) {
                // The vertex is whole, but the polyline breaks off after it: not closed.
                cutShort(vertexLine + 1, "VERTEX", ProblemKind::EndsInsidePolyline);
                return After::End;
            }
            const bool ended = seqEnd || nextVertexLine < 0;
            if (ended) {
                if (closed && haveFirst && !paperSpace) {
                    Vertex target = first;
                    target.bulge = 0;
                    segment(previous, target, previousLine, colour);
                }
                return seqEnd ? After::Scan : afterValue(endValue);
            }
            vertexLine = nextVertexLine;
        }
    }

    /// One polyline segment from v1 to v2 with v1's bulge (the tangent of a quarter of the
    /// included angle, positive for a counterclockwise arc). Its layer and colour are those
    /// read last.
    void segment(const Vertex &v1, const Vertex &v2, std::int32_t startLine,
                 std::int32_t vertexColour)
    {
        const std::int32_t lineNo = startLine + 1;
        if (headerLayer)
            layer = *headerLayer;
        const std::int32_t colour = headerColour.value_or(vertexColour);
        double b = v1.bulge;
        if (std::fabs(b) < 0.0001)
            b = 0;
        if (b == 0) {
            if (!allFinite({v1.x, v1.y, v1.z, v2.x, v2.y, v2.z}))
                return;
            ElementData &e = append(lineNo, colour);
            e.Kind = KindStraight;
            e.X1 = v1.x, e.Y1 = v1.y, e.Z1 = v1.z;
            e.X2 = v2.x, e.Y2 = v2.y, e.Z2 = v2.z;
            return;
        }
        const double x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y;
        const double c = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
        const double mx = x2 - (x2 - x1) / 2;
        const double my = y2 - (y2 - y1) / 2;
        const double theta = 4 * std::atan(b);
        const double r = c / (2 * std::sin(theta / 2));
        const double s = b * c / 2;
        const double d = r - s;
        // The centre lies on the perpendicular through the chord's middle, d from it. The
        // direction from vertex 2 to vertex 1 is taken from the chord itself: a direction
        // rounded to whole turns (as the angle helpers do within 0.001 rad of 0) would move
        // the centre off the perpendicular, and the arc would miss its vertices.
        const double sinPhi = c > 0 ? (y1 - y2) / c : 0;
        const double cosPhi = c > 0 ? (x1 - x2) / c : 0;
        const double cx = mx + d * sinPhi;
        const double cy = my - d * cosPhi;
        const double a2 = m_Math::VectorAngleDeg(cx, cy, x2, y2);
        const double a1 = m_Math::VectorAngleDeg(cx, cy, x1, y1);
        if (!allFinite({c, r, cx, cy, a1, a2, v1.z})) {
            frame.problem(lineNo, 0, "VERTEX", ProblemKind::ArcSegmentOutOfRange);
            return;
        }
        ElementData &e = append(lineNo, colour);
        e.Kind = KindArc;
        if (b > 0) {
            e.Angle1 = a1, e.Angle2 = a2;
            e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2;
        } else {
            // Stored counterclockwise from vertex 2 back to vertex 1.
            e.Angle1 = a2, e.Angle2 = a1;
            e.X1 = x2, e.Y1 = y2, e.X2 = x1, e.Y2 = y1;
        }
        // An arc segment lies flat at the height of its start vertex.
        e.Z1 = e.Z2 = e.CZ = v1.z;
        e.CX = cx, e.CY = cy;
        e.Radius = std::fabs(r);
    }

    // -----------------------------------------------------------------------------------
    // Pass 3: LINE, ARC and CIRCLE of the ENTITIES section. After "ENTITIES" every line
    // that follows a code 0 is taken as an entity name; the groups of an unknown entity are
    // read one by one as names, so the scan finds the next entity whatever it passes.

    enum class Entity { Line, Arc, Circle, Other };

    static Entity entityOf(std::string_view name)
    {
        if (name == "LINE")
            return Entity::Line;
        if (name == "ARC")
            return Entity::Arc;
        if (name == "CIRCLE")
            return Entity::Circle;
        return Entity::Other;
    }

    void readEntities()
    {
        startPass();
        if (!lines.seek("ENTITIES"))
            return;
        lines.read();
        if (groupCode(lines.read()) != 0)
            return;
        // Beside the scan, the lines are followed as code and value pairs, so that the name
        // of each entity the reader does not read is known; they are reported once, by
        // kind, so that a drawing made only of them is never shown empty without a word.
        enum class Next { Name, Code, Value, Done } next = Next::Name;
        std::map<std::string, std::int64_t, std::less<>> unread;
        while (lines.more()) {
            const std::string_view line = lines.read();
            const Entity kind = entityOf(line);
            if (kind != Entity::Other) {
                readEntity(kind);
                if (next != Next::Done)
                    next = Next::Name; // the entity ends with the code 0 of the next one
                continue;
            }
            switch (next) {
            case Next::Name:
                if (line == "ENDSEC" || line == "EOF") {
                    next = Next::Done;
                    break;
                }
                if (looksLikeName(line) && !isReadElsewhere(line)) {
                    const auto found = unread.find(line);
                    if (found == unread.end())
                        unread.emplace(std::string(line), 1);
                    else
                        ++found->second;
                }
                next = Next::Code;
                break;
            case Next::Code:
                next = isCodeZero(line) ? Next::Name : Next::Value;
                break;
            case Next::Value:
                next = Next::Code;
                break;
            case Next::Done:
                break;
            }
        }
        if (!unread.empty()) {
            std::string kinds;
            for (const auto &[name, count] : unread) {
                if (!kinds.empty())
                    kinds += ", ";
                kinds += name + " " + std::to_string(count);
            }
            frame.problem(0, 0, {}, ProblemKind::EntitiesNotRead, std::move(kinds));
        }
    }

    /// Entity names the drawing holds that are read by the polyline pass or make no element
    /// by their nature.
    static bool isReadElsewhere(std::string_view name)
    {
        return name == "POLYLINE" || name == "VERTEX" || name == "SEQEND" || name == "POINT";
    }

    /// True for what can be an entity's name: capitals, digits and "_" ("3DFACE",
    /// "ACAD_PROXY_ENTITY"); a line of garbage is no kind to report.
    static bool looksLikeName(std::string_view name)
    {
        if (name.empty() || name.size() > 40)
            return false;
        for (char c : name) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        }
        return true;
    }

    /// True for a group code line of 0, without reporting a number out of range (the line
    /// may be any value of an entity the reader passes over).
    static bool isCodeZero(std::string_view line)
    {
        if (line.empty())
            return false;
        for (char c : line) {
            if (c != '0')
                return false;
        }
        return true;
    }

    void readEntity(Entity kind)
    {
        const std::int32_t nameLine = lines.index();
        // A group an entity does not give has the drawing format's default: 0, layer "0",
        // extrusion upwards.
        layer.assign("0");
        double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
        double radius = 0, start = 0, end = 0;
        std::int32_t colour = 0;
        int extrusion = 1;
        bool paperSpace = false;
        spoiled = false;
        for (;;) {
            const int code = groupCode(lines.read());
            if (code == 0)
                break;
            const std::string_view value = lines.read();
            switch (code) {
            case 8:
                layer.assign(value);
                break;
            case 10:
                x1 = number(value);
                break;
            case 20:
                y1 = number(value);
                break;
            case 30:
                z1 = number(value);
                break;
            case 11:
                x2 = number(value);
                break;
            case 21:
                y2 = number(value);
                break;
            case 31:
                z2 = number(value);
                break;
            case 40:
                radius = number(value);
                break;
            case 50:
                start = number(value);
                break;
            case 51:
                end = number(value);
                break;
            case 62:
                colour = rounded(value);
                break;
            case 230:
                extrusion = rounded(value) == -1 ? -1 : 1;
                break;
            case 67:
                paperSpace = rounded(value) == 1;
                break;
            default:
                break;
            }
        }
        const std::int32_t lineNo = nameLine + 1;
        if (lines.pastEnd()) {
            cutShort(lineNo, "", ProblemKind::EndsInsideEntity);
            return;
        }
        if (spoiled || paperSpace)
            return;

        if (kind == Entity::Line) {
            ElementData &e = append(lineNo, colour);
            e.Kind = KindStraight;
            e.X1 = x1, e.Y1 = y1, e.Z1 = z1;
            e.X2 = x2, e.Y2 = y2, e.Z2 = z2;
            return;
        }

        // ARC and CIRCLE: 10/20/30 are the centre.
        double cx = x1, cy = y1, cz = z1;
        if (kind == Entity::Arc) {
            for (double *a : {&start, &end}) {
                if (*a >= 360)
                    *a -= 360;
                else if (*a < 0)
                    *a += 360;
            }
        }
        if (extrusion == -1) {
            // Seen from below: the object's x and z axes point the other way, and so an
            // arc's angles are mirrored and its direction reversed.
            cx = -cx;
            cz = -cz;
            if (kind == Entity::Arc) {
                const double s = raiseAboveZero(180 - end);
                const double e = raiseAboveZero(180 - start);
                start = s;
                end = e;
            }
        }

        if (kind == Entity::Circle) {
            if (!allFinite({cx + radius}))
                return;
            ElementData &e = append(lineNo, colour);
            e.Kind = KindCircle;
            e.CX = cx, e.CY = cy, e.CZ = cz;
            e.Radius = radius;
            e.Angle1 = 0, e.Angle2 = 360;
            e.X1 = e.X2 = cx + radius;
            e.Y1 = e.Y2 = cy;
            e.Z1 = e.Z2 = cz;
            return;
        }

        const double sx = cx + radius * std::cos(start / degPerRad);
        const double sy = cy + radius * std::sin(start / degPerRad);
        const double ex = cx + radius * std::cos(end / degPerRad);
        const double ey = cy + radius * std::sin(end / degPerRad);
        if (!allFinite({sx, sy, ex, ey}))
            return;
        ElementData &e = append(lineNo, colour);
        e.Kind = KindArc;
        e.X1 = sx, e.Y1 = sy;
        e.X2 = ex, e.Y2 = ey;
        e.CX = cx, e.CY = cy;
        e.Z1 = e.Z2 = e.CZ = cz;
        e.Radius = radius;
        e.Angle1 = start;
        e.Angle2 = end;
    }

    const ReaderInput &input;
    ProgressSink &progress;
    std::int32_t lineCount;
    ReadFrame frame;
    DxfLines lines;

    std::unordered_map<std::string, std::int32_t> layerColour; ///< first table entry wins
    std::string layer = "0";                                   ///< layer name read last
    std::optional<std::string> headerLayer;   ///< the layer the polyline's header gives
    std::optional<std::int32_t> headerColour; ///< the colour the polyline's header gives
    bool spoiled = false; ///< a value of the current entity or vertex was out of range
    bool sawEof = false;
    bool reportedCut = false;
};

} // namespace

ReadResult ImportDXF(const ReaderInput &input, ProgressSink &progress)
{
    DxfReader reader(input, progress);
    return reader.run();
}

} // namespace interpret
