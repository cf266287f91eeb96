/*
 * Builds the RTF strings for an element's geometry and for a point's coordinates, and puts them
 * into their boxes. BuildRTFColorTable has to run before any text is built, because the helpers
 * read their colour and line-break codes from the shared RTFColorCodes, whose strings are empty
 * until then. The helpers return coloured pieces, GeoInfoRTF joins them into one RTF group
 * according to the element's kind, and ShowGeoInfoRTF and RTF_LabelPrint hand finished texts to
 * the controls. Decimal commas are turned into points at the end, over the whole text.
 */
#include "m_RTF.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/m_App.h"
#include "core/m_Math.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "platform/Cp1252.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace m_RTF {

RTFColorCodesType RTFColorCodes;

namespace {

// Red sits in the lowest byte and blue in the third: 0xFF8040 gives "\red64\green128\blue255;".
// The closing ";" ends the entry in the colour table.
std::string colourEntry(std::uint32_t colour)
{
    return "\\red" + std::to_string(colour & 0xFF) + "\\green" +
           std::to_string((colour >> 8) & 0xFF) + "\\blue" + std::to_string((colour >> 16) & 0xFF) +
           ";";
}

std::string F(double value)
{
    return m_Strings::FormatDecimals(value, 3);
}

// UI texts are UTF-8; the RTF text is written in Windows-1252 like the tool names.
std::string ui(int number)
{
    // The conversion comes before the escaping, so that RtfEscape works on one byte per character.
    return platform::RtfEscape(
        platform::cp1252::fromUtf8(m_App::LangStr[static_cast<std::size_t>(number)]));
}

// A colour code and the text after it. A text that began with a digit or a blank would
// lengthen the code's number or lose its blank as the code's delimiter, so such a text
// gets a delimiter of its own; UI texts come from the language file and may begin so.
std::string coded(const std::string &code, const std::string &text)
{
    // With the code "\cf4", the text "5 mm" would otherwise read as colour 45; it becomes "\cf4 5
    // mm". A text that begins with a letter ends the number by itself.
    const bool delimit = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == ' ');
    return code + (delimit ? " " : "") + text;
}

// The feed line after its colour code, or "" when the element shows none.
std::string feedLine(const interpret::ElementData &e, bool rapidWord)
{
    const RTFColorCodesType &c = RTFColorCodes;
    // The word for rapid wins over a feed value, but only where the caller asks for it.
    if (rapidWord && e.Rapid)
        return coded(c.BlackCode, ui(725) + " " + ui(856)) + c.ParCode;
    if (e.Feed > 0)
        return coded(c.BlackCode, ui(725) + " " + m_VBExtensions::StrDot(e.Feed)) + c.ParCode;
    // No line break here: without a positive feed the element gets no feed line, just the switch
    // to black.
    return c.BlackCode;
}

std::string lengthLine(double length)
{
    const RTFColorCodesType &c = RTFColorCodes;
    return coded(c.BlackCode, ui(724) + " " + F(length)) + c.ParCode;
}

// Three coloured lines "<label> = value" for X, Y and Z, then an empty black line.
std::string pointLines(const char *x, const char *y, const char *z, double vx, double vy, double vz)
{
    const RTFColorCodesType &c = RTFColorCodes;
    // The labels follow their colour codes directly, which works because they begin with a letter.
    // A label starting with a digit or a blank would have to go through coded.
    return c.XCode + x + " = " + F(vx) + c.ParCode + c.YCode + y + " = " + F(vy) + c.ParCode +
           c.ZCode + z + " = " + F(vz) + c.ParCode + c.BlackCode + c.ParCode;
}

std::string toolLine(const interpret::ElementData &e)
{
    const RTFColorCodesType &c = RTFColorCodes;
    return coded(c.BlackCode, ui(675) + " = " + platform::RtfEscape(e.ToolName.str())) + c.ParCode;
}

} // namespace

// Must run again after a change of the axis colours, since the table holds a copy of their values.
void BuildRTFColorTable()
{
    RTFColorCodes.ColorTableRTF = "{\\colortbl ;" + colourEntry(m_UI::AxisColorX) +
                                  colourEntry(m_UI::AxisColorY) + colourEntry(m_UI::AxisColorZ) +
                                  "\\red0\\green0\\blue0;}";
    // The numbers are positions in the table above. The lone ";" at its start is entry 0, so X, Y,
    // Z and black are 1 to 4; a change of order there needs the same change here.
    RTFColorCodes.XCode = "\\cf1";
    RTFColorCodes.YCode = "\\cf2";
    RTFColorCodes.ZCode = "\\cf3";
    RTFColorCodes.BlackCode = "\\cf4";
    RTFColorCodes.ParCode = "\\par";
}

std::string GeoInfoRTF(const interpret::ElementData &Element)
{
    const RTFColorCodesType &c = RTFColorCodes;
    const std::string &P = c.ParCode;
    const std::string &K = c.BlackCode;
    const interpret::ElementData &e = Element;
    std::string body;
    switch (e.Kind) {
    case interpret::KindStraight: {
        const double length = m_Math::Distance3D(e.X1, e.Y1, e.Z1, e.X2, e.Y2, e.Z2);
        body = coded(K, ui(672)) + P + P;
        body += lengthLine(length);
        // Only straight elements ask for the rapid word; arcs and circles pass false and show a
        // feed value or nothing.
        body += feedLine(e, true);
        body += K + P;
        body += pointLines("X1", "Y1", "Z1", e.X1, e.Y1, e.Z1);
        body += pointLines("X2", "Y2", "Z2", e.X2, e.Y2, e.Z2);
        body += toolLine(e);
        break;
    }
    case interpret::KindArc: {
        const double length = m_Math::ArcLength(e.Radius, e.Angle1, e.Angle2, e.Height);
        // The blank between the two words belongs to the first text. Placed after the second
        // colour code it would be swallowed as that code's delimiter.
        body = coded(K, ui(669) + " ") + coded(K, ui(e.Clockwise ? 670 : 671)) + K + P + P;
        body += lengthLine(length);
        body += feedLine(e, false);
        body += K + P;
        body += pointLines("X1", "Y1", "Z1", e.X1, e.Y1, e.Z1);
        body += pointLines("X2", "Y2", "Z2", e.X2, e.Y2, e.Z2);
        body += pointLines("CX", "CY", "CZ", e.CX, e.CY, e.CZ);
        body += K + "AW = " + F(e.Angle1) + P + K + "EW = " + F(e.Angle2) + P + K + P;
        body += K + "R = " + F(e.Radius) + P + K + P;
        body += toolLine(e);
        break;
    }
    case interpret::KindCircle: {
        // A circle is measured as a full arc from 0 to 360 without height; its stored angles are
        // not used.
        const double length = m_Math::ArcLength(e.Radius, 0, 360, 0);
        body = coded(K, ui(674)) + P + P;
        body += lengthLine(length);
        body += feedLine(e, false);
        body += K + P;
        body += pointLines("CX", "CY", "CZ", e.CX, e.CY, e.CZ);
        body += K + "R = " + F(e.Radius) + P + K + P;
        body += toolLine(e);
        break;
    }
    default:
        return {};
    }
    std::string text = "{\\rtf1" + c.ColorTableRTF + body + "}";
    // Turns "1,500" into "1.500". It runs over the whole text, so a comma in a label or a tool
    // name becomes a point as well.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

void ShowGeoInfoRTF(const interpret::ElementData &Element, platform::RichTextBox &pane)
{
    // A kind without geometry yields "", which empties the pane instead of leaving the previous
    // element's text.
    pane.SetTextRTF(GeoInfoRTF(Element));
    // repaint draws at once, where update would wait for the event loop.
    pane.viewport()->repaint();
}

std::string LabelRTF(double x, double y, double z)
{
    const RTFColorCodesType &c = RTFColorCodes;
    // Of the two blanks before "X:" the first is used up as the delimiter of the colour code, so
    // one is shown.
    std::string text = "{\\rtf1 " + c.ColorTableRTF + c.XCode + "  X:" + F(x) + " " + c.YCode +
                       "Y:" + F(y) + " " + c.ZCode + "Z:" + F(z) + "}";
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

void RTF_LabelPrint(double x, double y, double z, bool Clear, const std::string &Caller)
{
    constexpr const char *where = "m_RTF.RTF_LabelPrint";
    const mf::CoordinatePanes panes = mf::get().Coordinates();
    platform::RichTextBox *box = panes.box;
    QLabel *label = panes.label;
    if (!box)
        return;
    // The box takes its height and font from the label beside it; without a label it keeps its
    // own.
    if (label) {
        trap::Step(where, [&] {
            box->resize(box->width(), label->height());
            box->setFont(label->font());
        });
    }
    // Clearing returns before the event processing below, so only the writing of a point lets
    // events run.
    if (Clear) {
        trap::Step(where, [&] { box->SetTextRTF(""); });
        trap::Step(where, [&] { box->viewport()->repaint(); });
        return;
    }
    trap::Step(where, [&] { box->SetTextRTF(LabelRTF(x, y, z)); });
    trap::Step(where, [&] { box->viewport()->repaint(); });
    // Handlers of waiting events can run before this call returns, so a caller must not rely on
    // state that they may change.
    trap::Step(where, [] { QCoreApplication::processEvents(); });
}

} // namespace m_RTF
