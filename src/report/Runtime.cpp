/*
 * Measures the path lengths of an element list and turns them into machining minutes, in total and
 * per layer. Runtime_SingleTools picks the settings section by the document's language, derives
 * one factor from its text and passes it with the elements, layers and colours to ComputeRuntime,
 * which works on its arguments alone. The result lands in the shared RuntimeResults, so a
 * reference returned by one run shows the values of the next run once that has taken place.
 */
#include "Runtime.h"

#include "core/m_App.h"
#include "core/m_Math.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"
#include "document/f_DOC.h"
#include "platform/Cp1252.h"

namespace report {

std::string RuntimeSection(std::string_view language)
{
    static constexpr std::pair<std::string_view, std::string_view> sections[] = {
        {"dina", "DINA"},       {"dinb", "DINB"}, {"dinc", "DINC"}, {"heidenhain", "Heidenhain"},
        {"iselncp", "ISELNCP"}, {"hpgl", "HPGL"}, {"dxf", "DXF"},
    };
    for (const auto &[name, section] : sections)
        if (name == language)
            return std::string(section);
    return "DINA";
}

double RuntimeFactor(std::string_view language, std::string_view settingText)
{
    double factor = m_VBExtensions::ClampDouble(m_Strings::ValDot(settingText), 0.001, 1000);
    // ISEL NCP feeds are per second: the neutral factor turns them into minutes. A factor
    // set on purpose is the user's own and is used as it stands.
    if (language == "iselncp" && factor == 1)
        factor = 16.6666666666667;
    return factor;
}

RuntimeResult ComputeRuntime(const std::vector<interpret::ElementData> &ED, std::int32_t ED_Count,
                             const interpret::LayerList &layers, std::int32_t layerCount,
                             const std::array<std::uint32_t, 1001> &colorTable, double factor)
{
    RuntimeResult result;
    layerCount = std::max(layerCount, 0);
    std::vector<double> minutes(static_cast<std::size_t>(layerCount) + 1, 0.0);
    double total = 0;
    // Element 0 is skipped, so the last usable index is size() - 1. The smaller of the two limits
    // wins, and the signed subtraction gives -1 for an empty vector, so the loop does not run.
    const std::int32_t last = std::min<std::int64_t>(ED_Count, std::int64_t(ED.size()) - 1);
    for (std::int32_t k = 1; k <= last; ++k) {
        const interpret::ElementData &e = ED[static_cast<std::size_t>(k)];
        double length = 0;
        switch (e.Kind) {
        case interpret::KindStraight:
            length = m_Math::Distance3D(e.X1, e.Y1, e.Z1, e.X2, e.Y2, e.Z2);
            if (e.Rapid) {
                result.Totals.RapidLength += length;
                // This continues the for loop, not just the switch, so a rapid move reaches
                // neither the feed length nor the time below.
                continue;
            }
            break;
        case interpret::KindArc:
            // Arcs count as feed whatever their rapid flag says.
            length = m_Math::ArcLength(e.Radius, e.Angle1, e.Angle2, e.Height);
            break;
        case interpret::KindCircle:
            length = m_Math::ArcLength(e.Radius, 0, 360, e.Height);
            break;
        default:
            continue;
        }
        result.Totals.FeedLength += length;
        const double t = e.Feed > 0 ? length / e.Feed : 0.0;
        total += t;
        // The range check keeps the index inside the layerCount + 1 slots. A length of 250 at feed
        // 500 adds 0.5 here; with a factor of 2 the row later shows 1 minute.
        if (e.LayerIndex >= 0 && e.LayerIndex <= layerCount)
            minutes[static_cast<std::size_t>(e.LayerIndex)] += t;
    }
    result.Totals.MachiningTime = total * factor;
    result.Rows.resize(static_cast<std::size_t>(layerCount) + 1);
    for (std::int32_t i = 1; i <= layerCount; ++i) {
        RuntimeRow &row = result.Rows[static_cast<std::size_t>(i)];
        // The layer list may be shorter than layerCount; such a row keeps an empty name but still
        // gets its colour and minutes.
        if (static_cast<std::size_t>(i) < layers.size())
            row.Name = platform::cp1252::toUtf8(layers[static_cast<std::size_t>(i)].Name);
        row.Colour = colorTable[static_cast<std::size_t>(interpret::colorIndexOfRow(i))];
        row.Minutes = minutes[static_cast<std::size_t>(i)] * factor;
    }
    return result;
}

const RuntimeResult &Runtime_SingleTools(f_DOC &doc)
{
    const std::string language = doc.Language();
    const double factor = RuntimeFactor(
        language, m_Registry::INIGetDefault(RuntimeSection(language), "RuntimeFactor", "1"));
    RuntimeResults = ComputeRuntime(doc.ED, doc.ED_Count, doc.LayerListe, doc.LayerCount(),
                                    m_App::ColorTable, factor);
    return RuntimeResults;
}

} // namespace report
