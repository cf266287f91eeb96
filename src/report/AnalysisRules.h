#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The analysis window's rules without the window: its layout in twips, the tab chosen
/// last, the tab names and the name boxes' limits.
namespace report {

inline constexpr int CommentTabCount = 7;
/// A tab name holds at most this many characters.
inline constexpr int NameLimit = 60;

/// A rectangle in twips.
struct TwipBox
{
    long Left = 0;
    long Top = 0;
    long Width = 0;
    long Height = 0;
    bool operator==(const TwipBox &) const = default;
};

/// Where the layout puts the window's parts.
struct AnalysisLayout
{
    TwipBox Schliessen, ZusatzInfoEinblenden, Drucken;
    /// The browser and the error panel share this place.
    TwipBox Browser;
    /// Mode 1 only: the comment tabs, and the two panel buttons on the close button's and
    /// the show-comments button's places.
    std::optional<TwipBox> Kommentare;
    std::optional<TwipBox> ZusatzSpeichern, ZusatzSchliessen;
    /// The size grip's place, for a grip of the given size.
    TwipBox Grip;
};

/// The layout of a client area W x H twips with the gap g: the three buttons right-aligned
/// along the bottom, the browser above them (mode 0) or on the left half with the comment
/// tabs on the right (mode 1). Any other mode places only the buttons and the grip.
AnalysisLayout LayOutAnalysis(long W, long H, long g, int mode, long buttonWidth = 1335,
                              long buttonHeight = 390, long gripWidth = 0, long gripHeight = 0);

/// The tab chosen last from "Analysis"/"Last": the leading number ("2,7" reads 2), rounded
/// half to even, kept to 1 .. CommentTabCount.
int LastTab(std::string_view setting);

/// The names of tabs 1..7: the stored "Tab<i>" as it stands, or, when it is empty after
/// trimming blanks, entry i - 1 of the defaults split at "|", or else the number i.
std::vector<std::string> TabNames(const std::function<std::string(int)> &stored,
                                  std::string_view defaults);

/// The name box rule on a changed text (UTF-16 units as the box counts them): every "|"
/// goes, as a stored name cannot hold one, and a text longer than NameLimit keeps its
/// first NameLimit characters.
std::u16string RuleName(std::u16string_view text);

/// The key rule: at exactly NameLimit characters a typed character above the blank is
/// refused; a "|" is refused always. Control keys and the blank pass.
bool NameKeyRefused(std::size_t length, char32_t typed);

/// The blanks at both ends removed: the tab's caption of a name.
std::string TabCaption(std::string_view name);

} // namespace report
