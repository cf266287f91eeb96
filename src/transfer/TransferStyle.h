#pragma once

#include "TransferOptions.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Named transfer profiles in the section "COM" of the settings file.
///
/// Key n (1 to 20) holds the name of profile n (missing or empty: the number is free);
/// "Last" the list position chosen last; "Rsettings"n the 14 receive list positions and
/// "Ssettings"n the 11 send positions, each joined by "," (-1 for no selection);
/// "RsettingsStrip"n, "SsettingsBefore"n, "SsettingsAfter"n, "SsettingsAddToEOL"n and
/// "SsettingsDrop"n the texts of the boxes as hexadecimal lists. Values are stored as
/// typed or chosen, before escape processing.
namespace transfer {

inline constexpr const char *styleSection = "COM";
inline constexpr int styleCount = 20;

/// The box text as a hexadecimal list: each Windows-1252 byte in upper-case hex without
/// leading zeros, joined by ",". Line breaks are stored as CR LF, whatever the box gives.
std::string TextToHexList(std::string_view text);
/// The text of a list, with CR LF turned back into the box's LF; an empty list gives "".
/// Nothing when an item is not one to eight hex digits or is above FF.
std::optional<std::string> HexListToText(std::string_view list);

/// One entry of the profile list: the name and the profile number it carries.
struct StyleEntry
{
    std::string name;
    int number = 0;
    bool operator==(const StyleEntry &) const = default;
};

/// The named profiles in number order.
std::vector<StyleEntry> listStyles();
/// The smallest number from 1 upward that no entry carries.
int smallestFreeNumber(const std::vector<StyleEntry> &entries);

/// What a profile stores: the list positions and the box texts as the dialog shows them.
struct ProfileValues
{
    std::array<int, receiveListCount> receive{};
    std::array<int, sendListCount> send{};
    std::string strip;
    std::string firstLines;
    std::string lastLines;
    std::string eol;
    std::string drop;
    bool operator==(const ProfileValues &) const = default;
};

/// Sets positions from a stored "a,b,c" value: item i sets position i when it is a whole
/// number the list has (-1 up to its last index); a missing item, one that is no number
/// and one the list does not have keep the position.
void applyPositions(std::string_view stored, int *positions, const int *sizes, int count);

/// Loads profile n over the values: lists whose values are missing or bad keep theirs,
/// a missing text key empties its box, a bad hexadecimal list keeps the box's text.
void loadStyle(int number, ProfileValues &values);
/// Stores the values as profile n (not its name). Between the receive and the send keys,
/// and at the end, pump runs once when given (the dialog lets window messages run).
void saveStyle(int number, const ProfileValues &values, const std::function<void()> &pump = {});

/// "Last" as a whole number; a missing or non-numeric value counts as 0.
int readLast();
void writeLast(int position);
void writeName(int number, std::string_view name);
/// Removes the name key of profile n; its other keys stay.
void deleteName(int number);

/// Every list handler run once on the values' positions and every box handler on its text,
/// in the dialog's order, over the records as they stood.
void applyAll(const ProfileValues &values, ReceiveOptions &receive, SendOptions &send);

} // namespace transfer
