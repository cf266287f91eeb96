#pragma once

#include "export/ExportFrame.h"

#include <functional>
#include <string>
#include <string_view>

/// The NC program writer: an element list as G-code (styles dina, dinb, dinc), Heidenhain
/// plain text or ISEL NCP. It walks the list once and writes, for each element of a visible
/// layer, what changed since the element before it: tool, spindle speed, feed, then the move.
namespace exporter {

/// The words of the target style, read once per export from the style's section.
struct NCWriterOptions
{
    bool IncrementalCentres = false; ///< NCIJ reads as -1: G-code I and J from the arc start
    std::string ProgramCaption = "ProgramName"; ///< replaces "#" in the G-code header
    std::string ToolChangeMode = "T# M6";       ///< G-code tool change, "#" the tool
    std::string SpindleMode = "S# M3";          ///< G-code spindle start, "#" the speed
    std::string NCToolChange = "T";
    std::string NCFeed = "F";
    std::string NCSpindle = "S";
};

/// One key of the style's section; a missing key reads as "".
using OptionLookup = std::function<std::string(std::string_view key)>;

/// The options from the values lookup gives; an empty value takes the default.
NCWriterOptions NCWriterOptionsFromValues(const OptionLookup &lookup);
/// The options of a section of the settings file.
NCWriterOptions LoadNCWriterOptions(std::string_view section);

enum class NCOutput { GCode, Heidenhain, Isel };

/// "heidenhain" and "iselncp" (exactly, letter case counts) name their dialects; every
/// other style writes G-code.
NCOutput NCOutputOfStyle(std::string_view Stil);

/// The whole program as cp1252 lines ended by CR LF.
///  - Stil: the target style, as NCOutputOfStyle reads it.
///  - AusgangsFormat: the source dialect; "iselncp" multiplies every written feed by 0.06
///    (its feeds are thousandths of a millimetre per second).
///  - ProgramName: for G-code the header template (UTF-8, U+00FE between lines, "#" the
///    caption); for Heidenhain and ISEL the target path, from which the program's name comes.
OutputLines WriteNCProgram(const ExportSource &source, std::string_view Stil,
                           std::string_view AusgangsFormat, std::string_view ProgramName,
                           const NCWriterOptions &options);

} // namespace exporter
