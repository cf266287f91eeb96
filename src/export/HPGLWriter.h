#pragma once

#include "export/ExportFrame.h"

#include <string_view>

/// The HPGL writer: an element list as a plot of pen-up and pen-down moves in absolute
/// plotter units, one pen per layer row, X and Y only. Arcs and full circles go out as arc
/// and circle commands or as chains of lines.
namespace exporter {

/// How one plot is written; read once, before the writer starts.
struct HPGLWriterOptions
{
    /// Arcs and full circles as chains of lines instead of AA and CI.
    bool ExportAsLines = false;
    /// With ExportAsLines: 0 the number of lines follows from the chord deviation, 1 a
    /// fixed number of lines per full circle.
    int LineMode = 0;
    /// LineMode 0: the largest distance in millimetres between an arc and its chord;
    /// LineMode 1: the number of lines of a full circle.
    double Deviation = 0.02;
    /// The moves follow one another (NC programs, HPGL files): each starts where the one
    /// before ended. Drawings (DXF, plain text) are written element by element.
    bool Geordnet = true;
    /// Plotter units per millimetre.
    double Scale = 40;
};

/// Plotter units per millimetre from the setting App/HPGLFactor (millimetres per unit):
/// its absolute value ("," read as "."); 0, empty or absent gives 40, above 1.0001 counts
/// as 1, anything else v gives 1 / v.
double HPGLScaleFromSetting(std::string_view value);
/// The same from the settings file.
double LoadHPGLScale();

/// True for the editor languages whose element lists are ordered: the NC dialects and
/// HPGL. DXF and every other language are drawings.
bool IsOrderedLanguage(std::string_view language);

/// The whole plot as lines ended by CR LF. A chain of more lines than 32 bits can count
/// throws m_VBExtensions::RuntimeError 6 (overflow).
OutputLines WriteHPGL(const ExportSource &source, const HPGLWriterOptions &options);

} // namespace exporter
