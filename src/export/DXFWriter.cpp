#include "DXFWriter.h"

#include "core/m_Strings.h"

#include <array>
#include <charconv>

namespace exporter {

namespace {

constexpr std::array<const char *, 36> header = {
    "999", "DXF created from QUARN",
    "0",   "SECTION",
    "2",   "HEADER",
    "9",   "$ACADVER",
    "1",   "AC1009",
    "9",   "$INSBASE",
    "10",  "0.0",
    "20",  "0.0",
    "30",  "0.0",
    "9",   "$EXTMIN",
    "10",  "0.0",
    "20",  "0.0",
    "9",   "$EXTMAX",
    "10",  "1000.0",
    "20",  "1000.0",
    "0",   "ENDSEC",
    " 0",  "SECTION",
    " 2",  "ENTITIES",
};

/// Writes the group code line and its value line.
class Groups
{
public:
    explicit Groups(OutputLines &out) : out(out) {}
    void text(std::string_view code, std::string_view value)
    {
        out.line(code);
        out.line(value);
    }
    void number(std::string_view code, double value)
    {
        out.line(code);
        out.line(m_Strings::FormatDecimals(value, 6));
    }
    void integer(std::string_view code, std::int32_t value)
    {
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        out.line(code);
        out.line(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }

private:
    OutputLines &out;
};

} // namespace

OutputLines WriteDXF(const ExportSource &source, std::string_view rapidPrefix)
{
    OutputLines out;
    // About 16 lines of about 8 bytes per element.
    out.reserve(static_cast<std::size_t>(std::max(0, source.ED_Count)) * 130 + 512);
    for (const char *line : header)
        out.line(line);
    const std::string prefix = safeName(toOutput(rapidPrefix));
    Groups g(out);
    std::string layer;
    for (std::int32_t i = 1; i <= source.ED_Count; ++i) {
        const interpret::ElementData *e = source.written(i);
        if (!e)
            continue;
        if (e->Kind != interpret::KindStraight && e->Kind != interpret::KindArc &&
            e->Kind != interpret::KindCircle)
            continue;
        if (e->Rapid && !source.ShowFastFeed)
            continue;
        // A name read from a foreign file may hold a line break, which would end the
        // value line early and shift every following code/value pair.
        layer = e->Rapid ? prefix : std::string();
        layer += safeName(e->ToolName.str());
        if (e->Kind == interpret::KindStraight) {
            // The conventional order of the point groups: readers that expect it drop a
            // Z that comes after both X/Y pairs.
            g.text(" 0", "LINE");
            g.text(" 8", layer);
            g.number(" 10", e->X1);
            g.number(" 20", e->Y1);
            g.number(" 30", e->Z1);
            g.number(" 11", e->X2);
            g.number(" 21", e->Y2);
            g.number(" 31", e->Z2);
        } else if (e->Kind == interpret::KindArc) {
            g.text(" 0", "ARC");
            g.text(" 8", layer);
            g.number(" 10", e->CX);
            g.number(" 20", e->CY);
            g.number(" 30", e->CZ);
            g.number(" 40", e->Radius);
            g.number(" 50", e->Angle1);
            g.number(" 51", e->Angle2);
        } else {
            g.text(" 0", "CIRCLE");
            g.text(" 8", layer);
            g.number(" 10", e->CX);
            g.number(" 20", e->CY);
            g.number(" 30", e->CZ);
            g.number(" 40", e->Radius);
        }
        g.integer(" 62", e->ToolIndex);
    }
    out.line(" 0");
    out.line("ENDSEC");
    out.line(" 0");
    out.line("EOF");
    return out;
}

} // namespace exporter
