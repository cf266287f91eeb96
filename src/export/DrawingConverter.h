#pragma once

#include "export/ExportFrame.h"
#include "export/NCWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// The drawing converters: an HPGL drawing, whose pens are its layers, as a G-code,
/// Heidenhain or ISEL program. A drawing has no heights, depths, feeds or speeds; each
/// layer brings its six machining values, and one walk with a small state machine for the
/// tool's height writes each element as rapids at clearance height, a plunge to the depth
/// and the cut. The dialects differ only in their words, number forms, numbering and frame.
namespace exporter {

/// The letters of the target section.
struct DrawingOptions
{
    bool IncrementalCentres = false; ///< NCIJ reads as -1: G-code I and J from the arc start
    std::string NCToolChange;        ///< "T" (G-code) or "TOOL CALL" when empty
    std::string NCFeed = "F";
    std::string NCSpindle = "S";
};

/// The letters from the values lookup gives (a missing key reads as ""); an empty value
/// takes the dialect's default.
DrawingOptions DrawingOptionsFromValues(const OptionLookup &lookup, NCOutput dialect);
DrawingOptions LoadDrawingOptions(std::string_view section, NCOutput dialect);

/// The machining values of one layer, in their stored order.
struct DrawingValues
{
    double Clearance = 0, Retract = 0, Depth = 0, PlungeFeed = 0, Feed = 0, Speed = 0;
};

/// The number of values a layer's entry holds.
constexpr int DrawingValueCount = 6;

/// The stored entry of a layer ("GCodeOut" + layer row) split at ",", each part read by
/// its leading number. Parts the entry lacks keep the values of before; the count of parts
/// found is returned.
int ReadDrawingValues(std::string_view entry, DrawingValues &values);

/// A feed or speed as the programs write it, without the locale: a whole number without
/// decimals, others with up to 15 significant digits and no exponent; comma true writes
/// "," as the separator (Heidenhain), else ".".
std::string FormatDrawingNumber(double value, bool comma);

/// The stored entry of a layer row; the settings are read once per layer change.
using DrawingValueLookup = std::function<std::string(std::int32_t layerIndex)>;
/// Told once per layer row whose entry holds fewer than six parts, at its first use.
using ShortEntryReport = std::function<void(std::int32_t layerIndex, int found)>;

/// The whole program as cp1252 lines ended by CR LF. ProgramName (UTF-8) is the Heidenhain
/// program's name as it stands, folder removed; the other dialects do not read it.
OutputLines ConvertDrawing(const ExportSource &source, NCOutput dialect,
                           std::string_view ProgramName, const DrawingOptions &options,
                           const DrawingValueLookup &values, const ShortEntryReport &shortEntry);

} // namespace exporter
