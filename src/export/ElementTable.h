#pragma once

#include "export/ExportFrame.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

/// The ElementTable: an element list as a delimited text table, one row per straight move,
/// arc or full circle of a visible layer, in list order, for a spreadsheet.
namespace exporter {

/// The four options of section TabExport, each read as the leading number of its text (a
/// missing key reads as 0).
struct ElementTableOptions
{
    /// 0 or less Tab, 1 ";", 2 ",", any other value none.
    double Separator = 0;
    /// 0 or less "(" and ")", 1 double quotes, any other value no wrapping.
    double CellFormat = 0;
    /// 1 or more: "." in the geometry cells, else ",".
    double Delimiter = 0;
    /// 1 or more: a header row first.
    double Captions = 0;
};

/// One key of section TabExport; a missing key reads as "".
using TableOptionLookup = std::function<std::string(std::string_view key)>;

ElementTableOptions ElementTableOptionsFromValues(const TableOptionLookup &lookup);
/// The options in the settings file now.
ElementTableOptions LoadElementTableOptions();

/// The 18 texts of the header row (UTF-8), one per column of an arc row.
using TableHeadings = std::array<std::string, 18>;
/// The header row's texts in the current UI language.
TableHeadings ElementTableHeadings();

/// The whole table as cp1252 lines ended by CR LF.
///
/// A straight row has 12 cells, each followed by the separator; an arc or full-circle row
/// has 18 cells with separators between them only. Geometry cells are written with one to
/// seven decimals, integers plainly, the feed in its shortest exact form (15 significant
/// digits) with the decimal separator of the user's locale and no group separator; a rapid
/// move (a rapid arc too) has "-1" there and is left out while the source hides rapids.
///
/// Where a written cell could not be read back as written, the table mends it:
///  - in double-quoted cells a double quote is doubled;
///  - with "," between unwrapped cells every number is written with ".", whatever the
///    decimal option and the locale say, or "0,5" would split into two cells;
///  - a layer name that begins with "=", "+", "-" or "@" and is no number gets a leading
///    "'", so that a spreadsheet takes it as text and does not run it as a formula;
///  - control characters in names become "_", so that no name ends its row.
OutputLines WriteElementTable(const ExportSource &source, const ElementTableOptions &options,
                              const TableHeadings &headings);

} // namespace exporter
