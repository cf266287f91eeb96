/*
 * Resolves OLE colours to plain values, taking system colours from the Qt palette where a role
 * matches and from a fixed table otherwise.
 */
#include "VktColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace vkt {

namespace {

// Packs red into the lowest byte, the reverse of Qt's own QRgb order, and drops alpha: red 255,
// green 128, blue 0 becomes 0x000080FF.
std::uint32_t fromQColor(const QColor &c)
{
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// The classic Windows scheme, for entries without a palette role and for the case of no
// application object.
constexpr std::uint32_t kClassic[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

} // namespace

std::uint32_t TranslateColor(std::uint32_t oleColor)
{
    // The whole top byte must be 0x80. 0x80000005 is system colour 5, while 0x02FF0000 is cut down
    // to 0x00FF0000.
    if ((oleColor & 0xFF000000u) != 0x80000000u)
        return oleColor & 0x00FFFFFFu;
    const std::uint32_t index = oleColor & 0xFFu;
    // Keeps the index inside the 31 table entries; higher numbers give black.
    if (index > 30)
        return 0;
    if (!qGuiApp)
        return kClassic[index];
    // Read anew on every call, so a value stored by a caller does not follow a later palette
    // change.
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5:
        return fromQColor(palette.color(QPalette::Base)); // window
    case 8:
        return fromQColor(palette.color(QPalette::Text)); // window text
    case 13:
        return fromQColor(palette.color(QPalette::Highlight));
    case 14:
        return fromQColor(palette.color(QPalette::HighlightedText));
    case 15:
        return fromQColor(palette.color(QPalette::Button)); // button face
    case 16:
        return fromQColor(palette.color(QPalette::Mid)); // button shadow
    // Grey text has no role of its own, so the text colour of the disabled group is used.
    case 17:
        return fromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case 18:
        return fromQColor(palette.color(QPalette::ButtonText));
    case 20:
        return fromQColor(palette.color(QPalette::Light)); // button highlight
    case 21:
        return fromQColor(palette.color(QPalette::Shadow));
    case 22:
        return fromQColor(palette.color(QPalette::Midlight));
    case 23:
        return fromQColor(palette.color(QPalette::ToolTipText));
    case 24:
        return fromQColor(palette.color(QPalette::ToolTipBase));
    default:
        return kClassic[index];
    }
}

} // namespace vkt
