/*
 * Turns an element list into an NC program in G-code, Heidenhain or ISEL form. ConvertDrawing
 * makes one DrawingRun and calls run, which writes the opening lines, passes the elements on in
 * list order and writes the closing lines. Before an element is drawn, layerChange loads its
 * layer's heights, feeds and speed into v, which the motion helpers read. The members down,
 * atClearance, toolX and toolY carry the tool's state from one element to the next and decide
 * where lifts, plunges and extra rapids are written.
 */
#include "DrawingConverter.h"

#include "core/m_Registry.h"
#include "core/m_Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>

namespace exporter {

using interpret::ElementData;

// Starts from the defaults, of which the tool change word is chosen here by dialect: "T" for
// G-code, "TOOL CALL" for the other two. The caller supplies the lookup, so the values need not
// come from the settings store.
DrawingOptions DrawingOptionsFromValues(const OptionLookup &lookup, NCOutput dialect)
{
    DrawingOptions o;
    o.NCToolChange = dialect == NCOutput::GCode ? "T" : "TOOL CALL";
    // An empty value keeps the default, so a word cannot be switched off by storing an empty text.
    auto take = [&](std::string_view key, std::string &field) {
        std::string value = lookup(key);
        if (!value.empty())
            field = std::move(value);
    };
    // Only -1 turns this on; a stored "1" leaves the centres absolute.
    o.IncrementalCentres = m_Strings::ValDot(lookup("NCIJ")) == -1;
    take("NCToolChange", o.NCToolChange);
    take("NCFeed", o.NCFeed);
    take("NCSpindle", o.NCSpindle);
    return o;
}

// The lambda holds the section as a view, which is enough because all lookups finish before this
// returns.
DrawingOptions LoadDrawingOptions(std::string_view section, NCOutput dialect)
{
    return DrawingOptionsFromValues(
        [section](std::string_view key) { return m_Registry::INIGet(section, key); }, dialect);
}

// Fills the values in the fixed order of the table below and returns how many parts were read;
// fields beyond that keep their previous contents. "5,1,-2" sets Clearance 5, Retract 1 and Depth
// -2 and returns 3. An empty entry still counts as one part, and surplus parts are ignored.
int ReadDrawingValues(std::string_view entry, DrawingValues &values)
{
    double *fields[DrawingValueCount] = {&values.Clearance,  &values.Retract, &values.Depth,
                                         &values.PlungeFeed, &values.Feed,    &values.Speed};
    int found = 0;
    std::size_t start = 0;
    while (found < DrawingValueCount) {
        const std::size_t comma = entry.find(',', start);
        const std::string_view part =
            entry.substr(start, comma == std::string_view::npos ? entry.npos : comma - start);
        *fields[found++] = m_Strings::Val(part);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return found;
}

std::string FormatDrawingNumber(double value, bool comma)
{
    // Handled first because neither the integer cast nor the logarithm below can take infinity or
    // NaN; only NaN differs from itself.
    if (!std::isfinite(value))
        return value != value ? "nan" : value < 0 ? "-inf" : "inf";
    // Large enough for both extremes: about 309 digits before the point for the largest double, or
    // 330 decimals for the smallest, plus sign and point.
    char buffer[400];
    std::to_chars_result r{};
    // Whole numbers are written exactly and without a point. Zero ends here too, so log10 never
    // sees it.
    if (value == std::nearbyint(value) && std::fabs(value) < 1e15) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        return std::string(buffer, r.ptr);
    }
    // Fifteen significant digits, written out in full: the decimals follow from the
    // magnitude, trailing zeros go.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For 1234.5 the magnitude is 3, which gives 11 decimals and "1234.50000000000", trimmed below
    // to "1234.5". From 1e15 upwards the count is held at 0.
    const int decimals = std::max(0, std::min(330, 14 - magnitude));
    r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
    // Without a point the trailing zeros are part of the value, as in 1e20, and must stay.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    // to_chars writes a point whatever the locale, so the comma is put in last.
    if (comma) {
        for (char &c : text)
            c = c == '.' ? ',' : c;
    }
    return text;
}

namespace {

/// One run of a converter; all of its state lives for one call.
class DrawingRun
{
public:
    DrawingRun(const ExportSource &source, NCOutput dialect, std::string_view programName,
               const DrawingOptions &options, const DrawingValueLookup &values,
               const ShortEntryReport &shortEntry)
        : source(source), dialect(dialect), values(values), shortEntry(shortEntry)
    {
        // Chosen once per run; f() uses it for coordinates, while feeds and speeds go through
        // FormatDrawingNumber in n().
        number = dialect == NCOutput::GCode        ? &m_Strings::FormatGCode
                 : dialect == NCOutput::Heidenhain ? &m_Strings::FormatHeidenhain
                                                   : &m_Strings::FormatISEL;
        tool = toOutput(options.NCToolChange);
        feed = toOutput(options.NCFeed);
        spindle = toOutput(options.NCSpindle);
        incrementalCentres = options.IncrementalCentres;
        // Only the part after the last separator of either kind goes into the program:
        // "parts\plate" becomes "plate".
        const std::size_t slash = programName.find_last_of("\\/");
        name = safeName(toOutput(slash == std::string_view::npos ? programName
                                                                 : programName.substr(slash + 1)));
        rapidFeed = " " + feed + "9999";
    }

    OutputLines run()
    {
        // A negative count is taken as 0, since the cast would turn it into a huge reservation.
        out.reserve(static_cast<std::size_t>(source.ED_Count > 0 ? source.ED_Count : 0) * 24 + 256);
        switch (dialect) {
        case NCOutput::GCode:
            break;
        case NCOutput::Heidenhain:
            numbered("BEGIN PGM " + name + " MM");
            break;
        case NCOutput::Isel:
            out.line("IMF_PBL1");
            break;
        }
        // Elements count from 1, and entries for which written() gives null are passed over.
        for (std::int32_t i = 1; i <= source.ED_Count; ++i) {
            if (const ElementData *e = source.written(i))
                element(*e);
        }
        // No retract before the last lines: the program ends where the last step left it.
        switch (dialect) {
        case NCOutput::GCode:
            out.line("M30");
            break;
        case NCOutput::Heidenhain:
            numbered("END PGM " + name + " MM");
            break;
        case NCOutput::Isel:
            numbered("SPINDLE OFF");
            numbered("PROGEND");
            break;
        }
        // out is a member, so a plain return would copy it. The run is used up afterwards.
        return std::move(out);
    }

private:
    /// A line with the dialect's number: Heidenhain "n ", ISEL "Nn ", G-code none.
    void numbered(std::string_view text)
    {
        if (dialect == NCOutput::GCode) {
            out.line(text);
            return;
        }
        // Numbers start at 0 and advance only here, so lines sent straight to out, such as the
        // blank line before a tool change, take none.
        buffer.assign(dialect == NCOutput::Isel ? "N" : "");
        char digits[16];
        const auto r = std::to_chars(digits, digits + sizeof digits, counter);
        buffer.append(digits, r.ptr);
        buffer.push_back(' ');
        buffer.append(text);
        out.line(buffer);
        ++counter;
    }

    std::string f(double v) const { return number(v); }
    std::string n(double v) const
    {
        return FormatDrawingNumber(v, dialect == NCOutput::Heidenhain);
    }

    void layerChange(const ElementData &e)
    {
        // The name decides whether the layer changes, while the values and the tool number come
        // from LayerIndex. Neighbouring layers with the same name therefore share one tool call.
        const std::string &layer = source.layerName(e);
        if (haveLayer && layer == currentLayer)
            return;
        const std::int32_t row = e.LayerIndex;
        // v is filled in place, so a short entry keeps the previous layer's remaining values:
        // "5,1,-2" after a layer with feed 300 still cuts at 300.
        const int found = ReadDrawingValues(values ? values(row) : std::string(), v);
        // The insert comes last in the condition, so a row is marked only when it is really
        // reported, and once per run even if the drawing returns to it.
        if (found < DrawingValueCount && shortEntry && reported.insert(row).second)
            shortEntry(row, found);
        // The tool is lifted before it is changed. v already belongs to the new layer, so these
        // are the new layer's heights.
        if (down) {
            retract();
            clear();
        }
        const std::string index = std::to_string(row);
        const std::string toolName = safeName(e.ToolName.str());
        out.line("");
        switch (dialect) {
        case NCOutput::GCode:
            numbered(tool + index + " (" + toolName + ")");
            numbered(spindle + n(v.Speed));
            break;
        case NCOutput::Heidenhain:
            numbered(tool + " " + index + " Z " + spindle + n(v.Speed) + "   ;" + toolName);
            break;
        case NCOutput::Isel:
            numbered("SPINDLE OFF");
            numbered(tool + " " + index);
            numbered("SPINDLE CW " + spindle + n(v.Speed) + " TIME1");
            break;
        }
        currentLayer = layer;
        haveLayer = true;
    }

    void zRapid(double z)
    {
        switch (dialect) {
        case NCOutput::GCode:
            numbered("G00 Z" + f(z));
            break;
        // The Heidenhain rapid is written as an ordinary line with the rapid feed attached.
        case NCOutput::Heidenhain:
            numbered("L Z" + f(z) + rapidFeed);
            break;
        case NCOutput::Isel:
            numbered("FASTABS Z" + f(z));
            break;
        }
    }
    // Goes to the Retract height, not the clearance height, so atClearance is dropped and a later
    // move in the plane has to call clear() first.
    void retract()
    {
        zRapid(v.Retract);
        down = false;
        atClearance = false;
    }
    void clear()
    {
        zRapid(v.Clearance);
        down = false;
        atClearance = true;
    }
    /// A rapid in the plane; approach is the full circle's, whose ISEL line carries the
    /// rapid feed too.
    void rapidTo(double x, double y, bool approach = false)
    {
        const std::string xy = "X" + f(x) + " Y" + f(y);
        switch (dialect) {
        case NCOutput::GCode:
            numbered("G00 " + xy);
            break;
        case NCOutput::Heidenhain:
            numbered("L " + xy + rapidFeed);
            break;
        case NCOutput::Isel:
            numbered("FASTABS " + xy + (approach ? rapidFeed : std::string()));
            break;
        }
        // Z has not moved, but the flag is dropped all the same, so a full circle after a rapid
        // writes the clearance height once more.
        down = false;
        atClearance = false;
        at(x, y);
    }
    void plunge()
    {
        // Uses the plunge feed, which stays in force until another feed is written; plungeAt
        // therefore follows with feedWord, since the cut lines carry no feed.
        const std::string z = "Z" + f(v.Depth) + " " + feed + n(v.PlungeFeed);
        switch (dialect) {
        case NCOutput::GCode:
            numbered("G01 " + z);
            break;
        case NCOutput::Heidenhain:
            numbered("L " + z);
            break;
        case NCOutput::Isel:
            numbered("MOVEABS " + z);
            break;
        }
        down = true;
        atClearance = false;
    }
    void feedWord() { numbered(feed + n(v.Feed)); }

    // Writes only the end point, as the tool already stands at the start. No Z is written either:
    // the cut stays at the layer's Depth whatever heights the element has.
    void cutLine(const ElementData &e)
    {
        const std::string xy = "X" + f(e.X2) + " Y" + f(e.Y2);
        numbered((dialect == NCOutput::GCode        ? "G01 "
                  : dialect == NCOutput::Heidenhain ? "L "
                                                    : "MOVEABS ") +
                 xy);
        at(e.X2, e.Y2);
    }
    void cutArc(const ElementData &e)
    {
        // The incremental option affects G-code alone. An arc from (10, 0) about (0, 0) gets I-10
        // J0 with it and I0 J0 without; Heidenhain names the centre in a line of its own.
        switch (dialect) {
        case NCOutput::GCode:
            numbered(std::string(e.Clockwise ? "G02" : "G03") + " X" + f(e.X2) + " Y" + f(e.Y2) +
                     " I" + f(incrementalCentres ? e.CX - e.X1 : e.CX) + " J" +
                     f(incrementalCentres ? e.CY - e.Y1 : e.CY));
            break;
        case NCOutput::Heidenhain:
            numbered("CC X" + f(e.CX) + " Y" + f(e.CY));
            numbered("C X" + f(e.X2) + " Y" + f(e.Y2) + (e.Clockwise ? " DR-" : " DR+"));
            break;
        case NCOutput::Isel:
            numbered(std::string(e.Clockwise ? "CWABS" : "CCWABS") + " I" + f(e.CX) + " J" +
                     f(e.CY) + " X" + f(e.X2) + " Y" + f(e.Y2));
            break;
        }
        at(e.X2, e.Y2);
    }

    void at(double x, double y)
    {
        toolX = x;
        toolY = y;
        placed = true;
    }

    /// A cut with the tool up: after a full circle the tool stands at the circle's
    /// rightmost point while the drawing's pen is back at its centre, so a cut that starts
    /// elsewhere first goes there at clearance height.
    void plungeAt(const ElementData &e)
    {
        // Compared as written: the reader's arc starts, computed from angles, differ from
        // the pen's position by far less than the output's resolution.
        if (placed && (f(e.X1) != f(toolX) || f(e.Y1) != f(toolY))) {
            // After a full circle the tool is already at clearance, so only the rapid is added. A
            // circle about (0, 0) with radius 5 leaves it at (5, 0): a line from (0, 0) needs the
            // rapid, one from (5, 0) plunges at once.
            if (!atClearance)
                clear();
            rapidTo(e.X1, e.Y1);
        }
        retract();
        plunge();
        feedWord();
    }

    void element(const ElementData &e)
    {
        // Circles are left out, so a full circle is cut whatever its Rapid flag says.
        const bool rapidKind =
            (e.Kind == interpret::KindStraight || e.Kind == interpret::KindArc) && e.Rapid;
        if (e.Kind != interpret::KindStraight && e.Kind != interpret::KindArc &&
            e.Kind != interpret::KindCircle)
            return;
        // Comes before the rapid branch, so the tool change is written ahead of a layer's first
        // move even when that is a rapid.
        layerChange(e);
        if (rapidKind) {
            // A pen-up arc is no cut either: the tool goes straight to its end.
            if (down)
                retract();
            clear();
            rapidTo(e.X2, e.Y2);
            return;
        }
        switch (e.Kind) {
        case interpret::KindStraight:
            // Connected cuts stay down: the first one plunges, the following ones just add their
            // end points.
            if (!down)
                plungeAt(e);
            cutLine(e);
            break;
        case interpret::KindArc:
            if (!down)
                plungeAt(e);
            cutArc(e);
            break;
        case interpret::KindCircle:
            circle(e);
            break;
        default:
            break;
        }
    }

    void circle(const ElementData &e)
    {
        if (down) {
            retract();
            clear();
        }
        // Skipped when the lift above has just reached clearance.
        if (!atClearance)
            clear();
        const double cx = e.CX, cy = e.CY, r = e.Radius;
        // For centre (20, 10) and radius 5 the tool enters at (25, 10), and the quarters end at
        // (20, 15), (15, 10), (20, 5) and again (25, 10).
        rapidTo(cx + r, cy, true);
        retract();
        plunge();
        // The circle is cut at the plunge feed, as four counter-clockwise quarters.
        const double ends[4][2] = {{cx, cy + r}, {cx - r, cy}, {cx, cy - r}, {cx + r, cy}};
        // Centre minus the start of each quarter, so the order must match ends: the first starts
        // at the right, hence I-r J0, the second at the top, hence I0 J-r.
        const std::string incremental[4] = {" I" + f(-r) + " J0", " I0 J" + f(-r),
                                            " I" + f(r) + " J0", " I0 J" + f(r)};
        const std::string centre = " I" + f(cx) + " J" + f(cy);
        for (int q = 0; q < 4; ++q) {
            const std::string xy = "X" + f(ends[q][0]) + " Y" + f(ends[q][1]);
            switch (dialect) {
            case NCOutput::GCode:
                numbered("G03 " + xy + (incrementalCentres ? incremental[q] : centre));
                break;
            case NCOutput::Heidenhain:
                numbered("CC X" + f(cx) + " Y" + f(cy));
                numbered("C " + xy + " DR+");
                break;
            case NCOutput::Isel:
                numbered("CCWABS " + xy + centre);
                break;
            }
        }
        at(cx + r, cy);
        // Ends lifted at clearance, so the next cut goes through plungeAt, which checks the
        // position.
        retract();
        clear();
    }

    // Held by reference, so a run must not outlive the arguments of ConvertDrawing.
    const ExportSource &source;
    const NCOutput dialect;
    const DrawingValueLookup &values;
    const ShortEntryReport &shortEntry;
    std::string (*number)(double) = nullptr;
    std::string tool, feed, spindle, name, rapidFeed;
    bool incrementalCentres = false;

    OutputLines out;
    std::string buffer;
    std::int32_t counter = 0;
    bool down = false;
    bool atClearance = false;
    // Kept apart from currentLayer because a first layer with an empty name would otherwise equal
    // the initial text and get no tool call.
    bool haveLayer = false;
    std::string currentLayer;
    DrawingValues v;
    std::set<std::int32_t> reported; ///< rows whose short entry was told
    bool placed = false;
    double toolX = 0, toolY = 0;
};

} // namespace

OutputLines ConvertDrawing(const ExportSource &source, NCOutput dialect,
                           std::string_view ProgramName, const DrawingOptions &options,
                           const DrawingValueLookup &values, const ShortEntryReport &shortEntry)
{
    return DrawingRun(source, dialect, ProgramName, options, values, shortEntry).run();
}

} // namespace exporter
