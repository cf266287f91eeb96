/*
 * Turns the element list into program text in one forward pass that three dialects share; they
 * differ only in the switch inside each writing method. The constructor prepares the style's words
 * once, then run() writes the header, the elements and the trailer. Between elements the run
 * remembers the layer, speed, feed and position last written, and a line goes out only where one
 * of them changes. Within an element the order is tool, spindle, feed, move, because a tool change
 * resets what the later steps compare with.
 */
#include "NCWriter.h"

#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "document/m_Files_Open.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace exporter {

using interpret::ElementData;

NCWriterOptions NCWriterOptionsFromValues(const OptionLookup &lookup)
{
    NCWriterOptions o;
    // An empty value leaves the member's default in place, so a style cannot clear a word by
    // leaving its key empty.
    auto take = [&](std::string_view key, std::string &field) {
        std::string value = lookup(key);
        if (!value.empty())
            field = std::move(value);
    };
    o.IncrementalCentres = m_Strings::ValDot(lookup("NCIJ")) == -1;
    take("ProgramCaption", o.ProgramCaption);
    take("ToolChangeMode", o.ToolChangeMode);
    take("SpindleMode", o.SpindleMode);
    take("NCToolChange", o.NCToolChange);
    take("NCFeed", o.NCFeed);
    take("NCSpindle", o.NCSpindle);
    return o;
}

NCWriterOptions LoadNCWriterOptions(std::string_view section)
{
    // The lambda holds only a view of the section name, which is enough because the lookups are
    // all done before this call returns.
    return NCWriterOptionsFromValues(
        [section](std::string_view key) { return m_Registry::INIGet(section, key); });
}

NCOutput NCOutputOfStyle(std::string_view Stil)
{
    if (Stil == "heidenhain")
        return NCOutput::Heidenhain;
    if (Stil == "iselncp")
        return NCOutput::Isel;
    return NCOutput::GCode;
}

namespace {

// Stands for "no axis is known" after a tool change. It must lie outside the coordinates of real
// elements, since an end equal to it would count as no movement on that axis.
constexpr double unknownPosition = 999999;

struct Point
{
    double x, y, z;
};

/// One run of the writer; all of its state lives for one call.
class NCWriterRun
{
public:
    // The factor follows the source dialect, not the target: a feed of 1010 from an "iselncp"
    // source becomes 60.6 and is written as 60, whatever dialect is being written.
    NCWriterRun(const ExportSource &source, std::string_view Stil, std::string_view AusgangsFormat,
                std::string_view ProgramName, const NCWriterOptions &options)
        : source(source), dialect(NCOutputOfStyle(Stil)),
          feedFactor(AusgangsFormat == "iselncp" ? 0.06 : 1.0), programName(ProgramName)
    {
        number = dialect == NCOutput::GCode        ? &m_Strings::FormatGCode
                 : dialect == NCOutput::Heidenhain ? &m_Strings::FormatHeidenhain
                                                   : &m_Strings::FormatISEL;
        caption = safeName(toOutput(options.ProgramCaption));
        // The templates are split and converted once. Their "#" stays in place and is filled at
        // each tool change or spindle start.
        for (const std::string &part : templateLines(options.ToolChangeMode))
            toolLines.push_back(toOutput(part));
        for (const std::string &part : templateLines(options.SpindleMode))
            spindleLines.push_back(toOutput(part));
        // G-code takes its tool and spindle words from the templates above, so of these three it
        // uses only the feed letters; Heidenhain and ISEL use all three.
        toolLetters = toOutput(options.NCToolChange);
        feedLetters = toOutput(options.NCFeed);
        spindleLetters = toOutput(options.NCSpindle);
        incrementalCentres = options.IncrementalCentres;
    }

    OutputLines run()
    {
        // Room for a plain move line per element (ISEL's words are longer), so that a large
        // program is not copied on the way.
        const std::size_t perElement = dialect == NCOutput::Isel ? 32 : 24;
        out.reserve(
            static_cast<std::size_t>(source.ED_Count > 0 ? source.ED_Count : 0) * perElement + 256);
        header();
        // The list counts from 1. An element for which written() gives null is passed over
        // completely, so it changes none of the remembered state either.
        for (std::int32_t i = 1; i <= source.ED_Count; ++i) {
            if (const ElementData *e = source.written(i))
                element(*e, source.layerName(*e));
        }
        trailer();
        return std::move(out);
    }

private:
    /// The Heidenhain program name: the target's file name without folder and extension.
    std::string heidenhainName() const
    {
        // The BEGIN PGM and END PGM lines both take their name from here, so the two agree.
        return safeName(
            toOutput(upperCase(m_Files::GetFileName(m_Files::GetBaseName(programName)))));
    }

    void header()
    {
        switch (dialect) {
        case NCOutput::GCode:
            for (const std::string &part : templateLines(programName))
                out.line(fillTemplate(toOutput(part), caption));
            break;
        case NCOutput::Heidenhain:
            out.line("BEGIN PGM " + heidenhainName() + " MM");
            break;
        case NCOutput::Isel:
            out.line("IMF_PBL" + safeName(toOutput(upperCase(programName))));
            break;
        }
    }

    void trailer()
    {
        switch (dialect) {
        case NCOutput::GCode:
            out.line("M30");
            break;
        case NCOutput::Heidenhain:
            out.line("END PGM " + heidenhainName() + " MM");
            break;
        case NCOutput::Isel:
            out.line("SPINDLE OFF");
            out.line("PROGEND");
            break;
        }
    }

    void element(const ElementData &e, const std::string &layer)
    {
        // The comparison is by layer name while the tool's name is what gets written: two layers
        // with the same tool still cause a tool change between them.
        if (layer != lastTool) {
            toolChange(safeName(e.ToolName.str()));
            // With the position unknown, the next straight move writes all three axes, even those
            // the tool before had already reached.
            last = {unknownPosition, unknownPosition, unknownPosition};
            lastTool = layer;
            force = true;
            // Every dialect's tool change stops the spindle (M6, "S0", "SPINDLE OFF"): the
            // next element starts it again, whatever speed the tool before had.
            lastSpindle = 0;
        }
        // The remembered speed is 0 at the start and after a tool change, so an element with speed
        // 0 writes no spindle line there.
        if (e.SpindleSpeed != lastSpindle) {
            spindle(e.SpindleSpeed);
            lastSpindle = e.SpindleSpeed;
        }
        // Feeds are compared as nearest whole numbers, so 100.2 after 100 writes no new line. The
        // unrounded feed is passed on, because the factor has to be applied before the fraction is
        // dropped.
        const double rounded = std::nearbyint(e.Feed);
        if (rounded != lastFeed) {
            line.assign(feedLetters);
            appendFeedValue(e.Feed);
            out.line(line);
            lastFeed = rounded;
        }
        switch (e.Kind) {
        case interpret::KindStraight:
            straight(e);
            break;
        case interpret::KindArc:
            arc({e.X1, e.Y1, e.Z1}, {e.X2, e.Y2, e.Z2}, e.CX, e.CY, e.Clockwise, e.Height != 0);
            break;
        case interpret::KindCircle: {
            // Two halves in the element's direction: to the opposite point halfway up,
            // then back to the start at the end height.
            const bool helix = e.Height != 0;
            // The start mirrored through the centre. With centre (10, 0), start (15, 0), Z1 0 and
            // Height -4 this is (5, 0) at Z -2; the second half then returns to (15, 0) at Z2.
            const Point opposite{2 * e.CX - e.X1, 2 * e.CY - e.Y1, e.Z1 + e.Height / 2};
            arc({e.X1, e.Y1, e.Z1}, opposite, e.CX, e.CY, e.Clockwise, helix);
            arc(opposite, {e.X1, e.Y1, e.Z2}, e.CX, e.CY, e.Clockwise, helix);
            break;
        }
        default:
            break;
        }
    }

    // With the default words, tool 3 gives "T3 M6" in G-code, "T3 Z S0 F0" in Heidenhain, and
    // "SPINDLE OFF" followed by "T3" in ISEL, where the spindle is stopped before the change.
    void toolChange(const std::string &tool)
    {
        switch (dialect) {
        case NCOutput::GCode:
            for (const std::string &part : toolLines)
                out.line(fillTemplate(part, tool));
            break;
        case NCOutput::Heidenhain:
            out.line(toolLetters + tool + " Z S0 F0");
            break;
        case NCOutput::Isel:
            out.line("SPINDLE OFF");
            out.line(toolLetters + tool);
            break;
        }
    }

    // With the default words, speed 12000 gives "S12000 M3" in G-code and Heidenhain, and "SPINDLE
    // CW S12000 TIME1" in ISEL.
    void spindle(std::int32_t speed)
    {
        const std::string digits = std::to_string(speed);
        switch (dialect) {
        case NCOutput::GCode:
            for (const std::string &part : spindleLines)
                out.line(fillTemplate(part, digits));
            break;
        case NCOutput::Heidenhain:
            out.line(spindleLetters + digits + " M3");
            break;
        case NCOutput::Isel:
            out.line("SPINDLE CW " + spindleLetters + digits + " TIME1");
            break;
        }
    }

    /// The whole part (rounded down) of the feed times the factor; 0 is written "0".
    void appendFeedValue(double feed)
    {
        const double value = std::floor(feed * feedFactor);
        char buffer[400];
        std::to_chars_result r{};
        // The limit keeps the cast inside the 64-bit range, beyond which it would be undefined.
        // Larger values, infinities and NaN take the floating-point form; the buffer has room for
        // the 309 digits of the largest double.
        if (std::fabs(value) < 9.0e18)
            r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        else
            r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
        line.append(buffer, r.ec == std::errc() ? r.ptr : buffer);
    }

    void axisWord(const char *letter, double value)
    {
        line.append(letter);
        line.append(number(value));
    }

    // Writes only the axes that differ from the last position, compared exactly and before
    // formatting: from (0, 0, 5) to (10, 0, 5) only an X word follows the command. A move that
    // changes nothing writes no line unless force is set.
    void straight(const ElementData &e)
    {
        const Point end{e.X2, e.Y2, e.Z2};
        const bool moves = end.x != last.x || end.y != last.y || end.z != last.z;
        if (force || moves) {
            force = false;
            const bool rapid = e.Rapid;
            switch (dialect) {
            case NCOutput::GCode:
                line.assign(rapid ? "G00" : "G01");
                break;
            case NCOutput::Heidenhain:
                line.assign("L");
                break;
            case NCOutput::Isel:
                line.assign(rapid ? "FASTABS" : "MOVEABS");
                break;
            }
            if (end.x != last.x)
                axisWord(" X", end.x);
            if (end.y != last.y)
                axisWord(" Y", end.y);
            if (end.z != last.z)
                axisWord(" Z", end.z);
            // Heidenhain has no separate rapid command here: a rapid is an L line with feed 9999.
            // That feed would stay in force, so the first written feed line after a rapid states
            // the element's own feed again.
            if (dialect == NCOutput::Heidenhain) {
                if (rapid) {
                    line.append(" ");
                    line.append(feedLetters);
                    line.append("9999");
                } else if (rapidFlag) {
                    line.append(" ");
                    line.append(feedLetters);
                    appendFeedValue(e.Feed);
                }
            }
            out.line(line);
            // Updated only together with a written line, because it must describe the last
            // straight move in the output, not one that was left out.
            rapidFlag = rapid;
        }
        last = end;
    }

    // X and Y of the end are written even when unchanged, unlike in straight(); Z is added only
    // for a helix.
    void arc(const Point &start, const Point &end, double cx, double cy, bool clockwise, bool helix)
    {
        switch (dialect) {
        case NCOutput::GCode:
            line.assign(clockwise ? "G02" : "G03");
            axisWord(" X", end.x);
            axisWord(" Y", end.y);
            // For a start at (15, 0) and a centre at (10, 0), incremental centres give I -5 and J
            // 0, absolute ones I 10 and J 0. The option has no effect on the other two dialects.
            axisWord(" I", incrementalCentres ? cx - start.x : cx);
            axisWord(" J", incrementalCentres ? cy - start.y : cy);
            if (helix)
                axisWord(" Z", end.z);
            break;
        case NCOutput::Heidenhain:
            line.assign("CC");
            axisWord(" X", cx);
            axisWord(" Y", cy);
            // The centre needs a line of its own before the C line that turns around it, so the
            // shared buffer is written out here and then filled again.
            out.line(line);
            line.assign("C");
            axisWord(" X", end.x);
            axisWord(" Y", end.y);
            if (helix)
                axisWord(" Z", end.z);
            line.append(clockwise ? " DR-" : " DR+");
            break;
        case NCOutput::Isel:
            line.assign(clockwise ? "CWABS" : "CCWABS");
            axisWord(" I", cx);
            axisWord(" J", cy);
            axisWord(" X", end.x);
            axisWord(" Y", end.y);
            if (helix)
                axisWord(" Z", end.z);
            break;
        }
        out.line(line);
        // The next straight move leaves out axes by comparing with this point, so it has to follow
        // arcs as well.
        last = end;
    }

    // Held by reference: the source must outlive the run.
    const ExportSource &source;
    const NCOutput dialect;
    const double feedFactor;
    const std::string programName;
    std::string (*number)(double) = nullptr;
    std::string caption;
    std::vector<std::string> toolLines, spindleLines;
    std::string toolLetters, feedLetters, spindleLetters;
    bool incrementalCentres = false;

    OutputLines out;
    // One buffer reused for the lines built word by word. Each starts with assign(), which drops
    // the text of the line before.
    std::string line;
    // Holds a layer name, not a tool name. It starts empty, so the first element of a named layer
    // brings its tool change.
    std::string lastTool;
    std::int32_t lastSpindle = 0;
    double lastFeed = 0;
    Point last{0, 0, 0};
    bool force = false;
    bool rapidFlag = false;
};

} // namespace

OutputLines WriteNCProgram(const ExportSource &source, std::string_view Stil,
                           std::string_view AusgangsFormat, std::string_view ProgramName,
                           const NCWriterOptions &options)
{
    // Each call needs a fresh run, since run() moves its lines out and leaves the remembered state
    // at the last element.
    return NCWriterRun(source, Stil, AusgangsFormat, ProgramName, options).run();
}

} // namespace exporter
