#pragma once

#include "interpret/ElementData.h"

#include <string>

namespace platform {
class RichTextBox;
}

/// The two coloured coordinate texts: the geometry of the selected element in the
/// document's geometry pane, and the pointer position in the main window's X/Y/Z box.
/// X values are red, Y green and Z blue, the colours of the view's axes.
namespace m_RTF {

struct RTFColorCodesType
{
    std::string ColorTableRTF;
    std::string BlackCode;
    std::string XCode;
    std::string YCode;
    std::string ZCode;
    std::string ParCode;
};
/// Built by BuildRTFColorTable from the axis colours.
extern RTFColorCodesType RTFColorCodes;

void BuildRTFColorTable();

/// The geometry text of one element ("" for a kind without geometry).
std::string GeoInfoRTF(const interpret::ElementData &Element);
/// Shows the geometry text of the element in `pane` and refreshes it.
void ShowGeoInfoRTF(const interpret::ElementData &Element, platform::RichTextBox &pane);

/// The X/Y/Z box text of one point.
std::string LabelRTF(double x, double y, double z);
/// Writes the point into the main window's X/Y/Z box, or empties the box with Clear.
/// Without a main window it does nothing.
void RTF_LabelPrint(double x, double y, double z, bool Clear, const std::string &Caller);

} // namespace m_RTF
