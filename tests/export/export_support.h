#pragma once

#include "export/ExportFrame.h"
#include "export/NCWriter.h"
#include "interpret/ElementData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// What the writer tests share: programs read with the real readers and the shipped
/// settings, and the moves of a read as plain records for comparison.
namespace exporttest {

/// The text read with the reader of the dialect and the dialect's settings from the
/// shipped data/QUARN.INI; the text's lines may end in LF or CR LF.
interpret::ReadResult readWithShippedSettings(const std::string &text, const std::string &dialect);

/// The writer's options from the given keys, the defaults for the rest.
exporter::NCWriterOptions options(const std::map<std::string, std::string> &values);

/// The writer's options of a section of the shipped data/QUARN.INI.
exporter::NCWriterOptions shippedOptions(const std::string &section);

/// Writes the read as the style would.
std::string write(const interpret::ReadResult &read, const std::string &style,
                  const std::string &from, const std::string &programName,
                  const exporter::NCWriterOptions &options);

/// One move: a full circle counts as its two halves (to the opposite point halfway up,
/// then back to the start).
struct Move
{
    bool arc = false;
    bool rapid = false;
    bool clockwise = false;
    double x1, y1, z1, x2, y2, z2, cx = 0, cy = 0;
    double feed = 0;
    std::string tool;
};
std::vector<Move> moves(const interpret::ReadResult &read);

/// "" when both lists hold the same moves within tol (ends, centres, kinds, direction,
/// rapid flag, tool), else the first difference.
std::string compareMoves(const std::vector<Move> &expected, const std::vector<Move> &actual,
                         double tol);

/// The bytes of tests/export/golden/<name>.
std::string goldenText(const std::string &name);

/// The text's lines joined by CR LF, a CR LF after the last.
std::string lines(const std::vector<std::string> &text);

/// A hand-made element list for a writer: slot 0 unused, the layer rows as added after
/// the unused row 0.
struct ElementList
{
    std::vector<interpret::ElementData> ED{interpret::ElementData{}};
    interpret::LayerList layers{interpret::LayerRow{}};
    bool rapids = true;

    /// Adds a layer row; returns its index.
    int layer(const std::string &name, bool visible = true);
    /// Adds an element of the kind on the row, its tool named as the row.
    interpret::ElementData &add(std::int16_t kind, int row);
    /// The list as the writers read it.
    exporter::ExportSource source() const;
};

} // namespace exporttest
