#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The NC text transformations as pure rules: lines in, lines out. Texts are UTF-8; a
/// blank is the space character only (tabs and other white space are not blanks).
namespace editortools {

using Lines = std::vector<std::string>;

/// The text with every CR removed, split at every LF; an empty text is one empty line.
Lines SplitLines(std::string_view text);
/// The lines joined with LF.
std::string JoinLines(const Lines &lines);

// ---- Scaling of address values ----------------------------------------------------

inline constexpr int ScaleRowCount = 7;

/// One row of the scale dialog. A row is active when its letter is not blank and its
/// factor is not 0.
struct ScaleRow
{
    std::string Axis;
    double Factor = 0;
    bool Active = false;
};

/// The rows as OK reads them from the letter and factor boxes: each factor is the number
/// at the start of its text ("." the decimal point, a text without a number gives 0);
/// uniform gives every row the factor of row 0.
std::vector<ScaleRow> ScaleRowsFromTexts(const std::array<std::string, ScaleRowCount> &axes,
                                         const std::array<std::string, ScaleRowCount> &factors,
                                         bool uniform);
bool AnyActive(const std::vector<ScaleRow> &rows);

/// The number that starts the text: an optional sign, then digits with at most one "." or
/// ",", at least one digit. "" when the text starts with no such number.
std::string_view StringNachToken(std::string_view text);

/// Scales one line: for each active row in order (on the line as the rows before left it),
/// every occurrence of its letter directly followed by a number is rewritten as the letter
/// and that number times the factor, with at most three decimals, no "-0", and the decimal
/// comma kept when the number had one. A factor of exactly 1 rewrites nothing. The text
/// from the first "GUID" on is never changed.
/// Appends the value as FormatDecimals with 3 writes it ("." the point, no trailing point,
/// no "-0"), with "," as the point when comma is set.
void AppendThreeDecimals(std::string &out, double value, bool comma);

std::string ScaleLine(std::string_view line, const std::vector<ScaleRow> &rows);
void ScaleLines(Lines &lines, const std::vector<ScaleRow> &rows);

// Each rule on lists of lines has its form on a whole text: the text's lines (split at LF,
// CR removed) transformed and joined with LF, in one pass.
std::string ScaleText(std::string_view text, const std::vector<ScaleRow> &rows);

// ---- Spaces and empty lines -------------------------------------------------------

inline constexpr const char *DefaultAxesList = "G X Y Z I J K F M S T";

/// The stored letter list as the dialog shows it: trimmed of blanks, the default when
/// empty, runs of blanks as one blank.
std::string NormaliseLetterList(std::string_view stored);

/// Removes every blank before the first "(" of each line; a line that is empty or only
/// blanks stays as it is.
void Leerzeichen_Weg(Lines &lines);
/// Inserts a blank before every occurrence of each listed letter (entries separated by
/// blanks, case-sensitive, in list order) before the first "(" of each line, then reduces
/// runs of blanks there to one. Lines that are empty or only blanks stay; an empty list
/// changes nothing.
void Leerzeichen_Hinzu(Lines &lines, std::string_view letterList);
/// Removes every empty line that a line break both precedes and follows: the first line
/// and the last line (after a final line break) stay even when empty; lines of blanks are
/// not empty.
void Leerzeilen_Entfernen(Lines &lines);
std::string RemoveBlanksText(std::string_view text);
std::string InsertBlanksText(std::string_view text, std::string_view letterList);
std::string RemoveEmptyLinesText(std::string_view text);

// ---- Block renumbering ------------------------------------------------------------

inline constexpr std::int32_t MaxStepValue = 32768;
inline constexpr std::int16_t MaxDigits = 8;
inline constexpr std::size_t MaxBoxChars = 12;

struct RenumberOptions
{
    std::int16_t Digits = 1;
    bool LeadingZeros = false;
    std::string Leader;
    bool TrailingSpace = false;
    bool IgnoreUnNumbered = false;
    std::string DropLines;
    bool DropEmpty = false;
    std::int64_t Start = 0;
    std::int64_t Step = 1;
    bool SelectionOnly = false;
    /// The next number to write; 64 bits, so that large starts and steps never wrap.
    std::int64_t Current = 0;
    std::string Zeros;
};

/// A line is numbered when its first 10 characters, without blanks, begin with a digit
/// or "N".
bool HasBlockNumber(std::string_view line);
/// The text of Current (zero-padded and cut to its last Digits characters with leading
/// zeros on); then Current advances by Step.
std::string NextNumberText(RenumberOptions &options);
/// Renumbers the lines in place, starting at options.Current.
void UmNummerieren(Lines &lines, RenumberOptions &options);
std::string RenumberLinesText(std::string_view text, RenumberOptions &options);
/// The number of the nearest numbered line among the up to 10 lines above startLine
/// (getLine gives a line by its index from 0), read after its leading blanks and as many
/// characters as the leader has; -1 when there is none or startLine is 0.
std::int64_t VorherigeNummer(const std::function<std::string(std::int32_t)> &getLine,
                             std::int32_t startLine, std::string_view leader);

/// Settings readers of the renumber dialog.
std::int16_t ReadDigits(std::string_view stored);   ///< |number| rounded, within 1..8
std::int32_t ReadStep(std::string_view stored);     ///< |number| rounded, within 1..32768
std::string ReadStartText(std::string_view stored); ///< "" -> "0", over 6 chars -> "999999"
std::int64_t StartValue(std::string_view boxText);  ///< the whole number of the first 6 chars
/// The first n characters (code points) of a UTF-8 text.
std::string FirstChars(std::string_view text, std::size_t n);

} // namespace editortools
