#pragma once

#include "interpret/ElementData.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class f_DOC;

/// Path lengths and machining times of a document's element list, per layer and in total.
///
/// Straight rapid moves count as rapid length and take no time (no rapid speed is known);
/// straight feed moves, arcs and full circles count as feed length and take length / feed
/// minutes on their layer (no time when the feed is 0 or below). Arcs always sweep
/// counterclockwise from Angle1 to Angle2, whatever their direction flag. Every element
/// counts, whether its layer is shown or not. The dialect's runtime factor scales the
/// times; the lengths stay as measured.
namespace report {

/// The three totals of one run.
struct RuntimeTotals
{
    double RapidLength = 0;   ///< straight rapid moves
    double FeedLength = 0;    ///< straight feed moves, arcs and full circles
    double MachiningTime = 0; ///< minutes, after the runtime factor
    bool operator==(const RuntimeTotals &) const = default;
};

/// One layer of the result: its name (the layer list's cp1252 bytes as UTF-8), its colour
/// (0x00BBGGRR) and its machining time in minutes after the factor. Typed, so a name holding "|" (a
/// DXF xref layer "XREF|LAYER") stays one name.
struct RuntimeRow
{
    std::string Name;
    std::uint32_t Colour = 0;
    double Minutes = 0;
    bool operator==(const RuntimeRow &) const = default;
};

/// Rows[0] stays empty; Rows[i] is layer row i (1..LayerCount), so Rows.size() - 1 is the
/// number of layers the report states.
struct RuntimeResult
{
    RuntimeTotals Totals;
    std::vector<RuntimeRow> Rows{1};
};

/// The settings section of the runtime factor for an editor language, compared exactly:
/// "dina" -> "DINA" ... "dxf" -> "DXF"; any other language reads "DINA".
std::string RuntimeSection(std::string_view language);

/// The factor from the setting's text: read with "," as ".", kept to 0.001 ... 1000 (no
/// number gives 0.001). An ISEL NCP program whose factor is exactly 1 takes 16.6666666666667,
/// as its feeds are per second.
double RuntimeFactor(std::string_view language, std::string_view settingText);

/// One run over ED[1..ED_Count]. An element whose LayerIndex lies outside 0..layerCount
/// counts in the totals only, as does one on layer 0. Layer rows above 1000 share the last
/// colour of the table.
RuntimeResult ComputeRuntime(const std::vector<interpret::ElementData> &ED, std::int32_t ED_Count,
                             const interpret::LayerList &layers, std::int32_t layerCount,
                             const std::array<std::uint32_t, 1001> &colorTable, double factor);

/// The results of the last run of Runtime_SingleTools.
inline RuntimeResult RuntimeResults;

/// Measures the document: its elements and layers, the colour table, and the factor of the
/// section of its editor language from the settings file. Leaves the result in
/// RuntimeResults and returns it; changes nothing in the document and shows nothing.
const RuntimeResult &Runtime_SingleTools(f_DOC &doc);

} // namespace report
