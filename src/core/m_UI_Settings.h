#pragma once

#include "core/m_UI.h"

#include <QColor>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// How the user interface looks: icon sizes, the toolbar pagers, the UI and accent colours,
/// the axis colours, the backplot's line widths and end-point markers, the splitter colour
/// and the gap between bars. Init_UISettings sets every value here; the windows read them.
/// Colours are 0x00BBGGRR or, with the top bit set, a system colour 0x800000nn.
namespace m_UI {

inline std::string SmallIconSuffix = "_32";
inline std::string LargeIconSuffix = "_64";
inline std::uint32_t AccentColor = 0x80000002;
inline float PagerScrollValue = 300;
/// Four pixels in twips at the applied resolution.
inline float UIGap = 60;
inline std::uint32_t AxisColorX = 0x2126E3; ///< RGB(227, 38, 33)
inline std::uint32_t AxisColorY = 0x008000; ///< RGB(0, 128, 0)
inline std::uint32_t AxisColorZ = 0xCC3333; ///< RGB(51, 51, 204)
inline std::uint32_t UIBackColor = 0x80000005;
/// The spacing unit of dialog layouts: four pixels in twips at the applied resolution.
inline float LayoutGap = 60;
inline std::uint32_t SplitterColor = 0x80000010;
/// Pixel widths: the backplot's lines and animation copies, the selected element, and a
/// third equal to the first. "LineWidthSet" 1, 2, 3 gives 1 3 1, 2 4 2, 3 5 3.
inline std::array<std::int32_t, 3> LineWidths = {2, 4, 2};

/// The end-point marker fields of the graphics settings as the UI settings give them
/// ("DotEndC", "DotEndB", "DotEndW"); the view set-up's own loader writes the same fields
/// from its keys, and the later of the two wins.
struct EndDotFields
{
    std::uint32_t DotColor1 = 255;
    std::uint32_t DotColor2 = 0;
    std::int16_t DotWidth = 5;
};
inline EndDotFields EndDots;

/// Loads every value above and ProgramOptions.AutoScroll from section "Graphics". Each
/// step that fails is reported by the error trap "m_UI.Init_UISettings" and keeps its old
/// value.
void Init_UISettings();

/// "Graphics"/"BackColorRGB": three whole numbers red, green, blue separated by ","
/// (above 255 counts as 255) give that colour; "-1", a missing value, fewer than three
/// parts, a part that is no number or a negative part give the window colour 0x80000005.
std::uint32_t UI_BackColor_Get();
/// The rule on a given text.
std::uint32_t BackColorOf(std::string_view text);

/// The desktop's accent colour as 0x00BBGGRR: the value HKEY_CURRENT_USER
/// "Software\Microsoft\Windows\DWM" "AccentColor" when one is stored, else the palette's
/// highlight colour, else the active-caption colour 0x80000002.
std::uint32_t UI_AccentColor_Get();

/// Icon-size index 0 to 3: "_24"/"_48", "_32"/"_64", "_48"/"_96", "_64"/"_128"; "" for
/// any other index.
std::string IconSuffix_Small(int size);
std::string IconSuffix_Large(int size);
/// The index of a small suffix compared exactly; 0 for anything else.
int IconSize_FromSuffix(std::string_view suffix);

/// The UI text file of language menu entry 0 to 4: DataFolder + "Lang/" + DEU, ENG, FRA,
/// ESP or ITA + ".TXC"; "" for another index.
std::string LanguageFileOf(int index);
/// True when that file exists as a file; the entry is offered only then.
bool LanguageInstalled(int index);

} // namespace m_UI
