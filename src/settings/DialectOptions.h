#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The settings dialog's working copy of the options of the seven NC dialects, one record
/// per dialect section. The copy reaches the rest of the program only through the settings
/// file: the interpretation, the document windows and the exporters read the keys anew.
namespace settings {

/// The dialect sections in record order: index 0 to 6.
inline constexpr std::array<std::string_view, 7> DialectSections = {
    "dina", "dinb", "dinc", "heidenhain", "iselncp", "hpgl", "dxf"};

/// The dialects that take file extensions "cnc nc" when their list is blank, and the only
/// ones whose sections get the rotary-axis keys: the first five and the first three.
inline constexpr int NCDialectCount = 5;
inline constexpr int GCodeDialectCount = 3;

/// One dialect's options. Flags hold -1 (on) or 0 (off).
struct DialectOptions
{
    std::string Extensions;
    std::string Keywords;
    std::string TagEntities;
    std::string SingleLineComments;
    std::int16_t ReplaceComma = 0;
    std::int16_t ReplaceO = 0;
    double NCStartX = 0;
    double NCStartY = 0;
    double NCStartZ = 0;
    double NCFastFeedSince = 0;
    std::string NCToolChange = "T";
    std::int16_t NCDelimiter = 0; ///< 0 to 2
    double NCScale = 1;           ///< above 0, at most 1000
    std::int16_t NCIJ = 0;
    std::string NCFeed = "F";
    std::string NCSpindle = "S";
    std::int16_t NCStandardPlane = 0;
    double NCArcScale = 1;
    std::int16_t NCInvertArc = 0;
    std::int16_t NCFullCircleArc = 0;
    std::string G1nX = "X", G1nY = "Y", G1nZ = "Z", G1nI = "I", G1nJ = "J", G1nK = "K";
    std::int16_t AlwaysUpper = 0;
    std::string AlwaysUpperChars;
    std::string Axis4Char;
    std::int16_t Axis4Reverse = 0;

    bool operator==(const DialectOptions &) const = default;
};

/// Loads the record of dialect index (0 to 6) from its section. Each step runs under the
/// trap "f_Settings.LoadOptions": a value that cannot be converted is reported and its
/// field keeps the value it had.
void LoadDialectOptions(int index, DialectOptions &record);
/// Writes the record into its section (the rotary-axis keys only for the G-code dialects).
/// Each step runs under the trap "f_Settings.SaveOptions".
void SaveDialectOptions(int index, const DialectOptions &record);

/// A word list as the file keeps it: every "," a blank, split at blanks, empty words
/// dropped, sorted alphabetically without regard to letter case (a stable sort: words
/// equal but for case keep their order), joined by single blanks. Line breaks are no
/// separators. A text of blanks and commas only gives "".
std::string SortWords(std::string_view text);

/// The record index shown for the active document's editor language: 0 to 4 for "dina",
/// "dinb", "dinc", "heidenhain", "iselncp" (compared exactly), else 0.
int ActiveStilIndex(std::string_view language);
/// The same for the active document (0 when none is active).
int ActiveStilIndex();

} // namespace settings
