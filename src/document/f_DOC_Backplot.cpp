// The backplot of a document window: its elements drawn into the view, the rapid moves
// shown or hidden, and one element redrawn in its own colour and style.
#include "f_DOC.h"

#include "m_VKT.h"

#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_UI_Settings.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

/// An animation speed as the view takes it.
std::int32_t roundSpeed(float value)
{
    // Rounds under the current floating-point mode, by default halves to the even number: 2.5
    // gives 2, 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

} // namespace

// Layer rows count from 1, so an element with LayerIndex 0 or below, or beyond the list, is not
// drawn. A row shows its elements only when its flag is exactly 1.
bool f_DOC::visible(const interpret::ElementData &element) const
{
    const std::size_t row = static_cast<std::size_t>(element.LayerIndex);
    return element.LayerIndex > 0 && row < LayerListe.size() && LayerListe[row].Visible == 1;
}

// Sets `bad` but never clears it, so a caller can pass one flag through a whole loop and report
// once. An index outside the table's range falls back to entry 0.
std::uint32_t f_DOC::colourOf(const interpret::ElementData &element, bool &bad) const
{
    if (element.ToolIndex < 0 || element.ToolIndex > interpret::MaxColorIndex) {
        bad = true;
        return m_App::ColorTable[0];
    }
    return m_App::ColorTable[static_cast<std::size_t>(element.ToolIndex)];
}

std::int32_t f_DOC::firstElementSlot() const
{
    // Slot 0 holds no element. The smaller of count and list size bounds the scan: with ED_Count 5
    // and four entries, last is 3, and a list without elements returns 4, which leaves the
    // callers' loops empty.
    const std::int32_t last =
        std::min<std::int32_t>(ED_Count, static_cast<std::int32_t>(ED.size()) - 1);
    for (std::int32_t i = 1; i <= last; ++i) {
        if (ED[static_cast<std::size_t>(i)].Kind != interpret::KindEmpty)
            return i;
    }
    return last + 1;
}

void f_DOC::Backplot_Draw(bool Init)
{
    using namespace vektra;
    // Records the stage reached, so that a report from the handler below names the part of the
    // drawing that failed rather than the handler itself.
    long line = __LINE__;
    bool badColour = false;
    try {
        if (ED_Count == 0) {
            view.ClearAll();
            view.Refresh();
            return;
        }
        // The first drawing with elements shows all of them, whoever asked for it: a
        // freshly opened program would otherwise lie wherever the default camera looks.
        Init = !backplotDrawn;
        view.ClearAll();
        const float width = static_cast<float>(m_UI::LineWidths[0]);
        // The stored speeds are named crosswise: "G1_Vel" (12000 by default, the faster) is
        // the animation speed of the rapid moves and "G0_Vel" (3000) that of the feed moves.
        // The settings files in use mean them so, hence rapid moves take g1 and the rest g0.
        const std::int32_t g0 = roundSpeed(mf::ProgramOptions.G0_Vel);
        const std::int32_t g1 = roundSpeed(mf::ProgramOptions.G1_Vel);
        const std::int32_t first = firstElementSlot();
        const std::int32_t last =
            std::min<std::int32_t>(ED_Count, static_cast<std::int32_t>(ED.size()) - 1);
        line = __LINE__;
        for (std::int32_t i = first; i <= last; ++i) {
            const interpret::ElementData &e = ED[static_cast<std::size_t>(i)];
            if (!visible(e))
                continue;
            const std::uint32_t colour = colourOf(e, badColour);
            switch (e.Kind) {
            case interpret::KindStraight:
                // A hidden rapid move is still added, in the invisible style. FastFeedOnOff can
                // then show it by its line number without rebuilding the view.
                if (e.Rapid)
                    view.AddMoveEx(0, e.LineNo, colour,
                                   showFastFeed ? vktStyleDot : vktStyleInvisible, width, e.X1,
                                   e.Y1, e.Z1, e.X2, e.Y2, e.Z2, g1);
                else
                    view.AddMoveEx(0, e.LineNo, colour, vktStyleSolid, width, e.X1, e.Y1, e.Z1,
                                   e.X2, e.Y2, e.Z2, g0);
                break;
            case interpret::KindArc:
                view.AddArcEx(0, e.LineNo, colour, vktStyleSolid, width, e.CX, e.CY, e.CZ,
                              vktPlaneXY, e.Radius, e.Angle1, e.Angle2, e.Clockwise, e.Height, g0);
                break;
            case interpret::KindCircle:
                view.AddArcEx(0, e.LineNo, colour, vktStyleSolid, width, e.CX, e.CY, e.CZ,
                              vktPlaneXY, e.Radius, 0, 360, false, 0, g0);
                break;
            default:
                break;
            }
        }
        line = __LINE__;
        if (m_VKT::MarkEndsBackplot) {
            const auto &g = m_VKT::GraphicsSettings;
            const std::int32_t lineWidth = m_UI::LineWidths[0];
            // Each end gets two dots, the larger one first and one smaller by 2 after it. With
            // DotWidth 6 and line width 1 they measure 7 and 5.
            const float outer = static_cast<float>(g.DotWidth + lineWidth);
            const float inner = static_cast<float>(g.DotWidth - 2 + lineWidth);
            for (std::int32_t i = first; i <= last; ++i) {
                const interpret::ElementData &e = ED[static_cast<std::size_t>(i)];
                if (!visible(e) ||
                    (e.Kind != interpret::KindStraight && e.Kind != interpret::KindArc &&
                     e.Kind != interpret::KindCircle))
                    continue;
                view.AddMarker(2, 0, g.DotColor1, outer, e.X1, e.Y1, e.Z1, 1000);
                view.AddMarker(2, 0, g.DotColor2, inner, e.X1, e.Y1, e.Z1, 1000);
                view.AddMarker(2, 0, g.DotColor1, outer, e.X2, e.Y2, e.Z2, 1000);
                view.AddMarker(2, 0, g.DotColor2, inner, e.X2, e.Y2, e.Z2, 1000);
            }
        }
        line = __LINE__;
        // Comes after the elements are added, because zooming to everything needs their extent.
        // Later drawings keep the camera where the user left it.
        if (Init)
            view.SetZoom(vktZoomAll);
        view.setShowPointer(true);
        view.Refresh();
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.Backplot_Draw", line);
    }
    // Stands outside the loop and the try block: many bad tool indexes give a single report, even
    // when the drawing broke off.
    if (badColour)
        trap::Report(m_App::GetErrorText(9), "f_DOC.Backplot_Draw", line);
    // The message loop may destroy this window, so the member is written only if the guarded
    // pointer still holds it.
    QPointer<f_DOC> self(this);
    QCoreApplication::processEvents();
    if (self)
        backplotDrawn = true;
}

// Restyles the rapid moves already in the view according to showFastFeed, so the flag must be set
// before the call. Nothing is cleared and the camera stays.
void f_DOC::FastFeedOnOff()
{
    try {
        const std::int32_t first = firstElementSlot();
        const std::int32_t last =
            std::min<std::int32_t>(ED_Count, static_cast<std::int32_t>(ED.size()) - 1);
        for (std::int32_t i = first; i <= last; ++i) {
            const interpret::ElementData &e = ED[static_cast<std::size_t>(i)];
            if (visible(e) && e.Rapid)
                view.SetStyle(0, e.LineNo, e.LineNo,
                              showFastFeed ? vektra::vktStyleDot : vektra::vktStyleInvisible);
        }
        view.Refresh();
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.FastFeedOnOff", __LINE__);
    }
}

// `slot` is an index in ED, while the view is addressed by the element's line number. There is no
// refresh here; when to repaint is left to the caller, such as Animation.
void f_DOC::NachZeichnen(std::int32_t slot)
{
    try {
        if (slot < 1 || slot >= static_cast<std::int32_t>(ED.size()))
            return;
        const interpret::ElementData &e = ED[static_cast<std::size_t>(slot)];
        bool bad = false;
        view.SetColor(0, e.LineNo, e.LineNo, colourOf(e, bad));
        // While rapid moves are hidden only their colour is restored; setting a style here would
        // make them appear.
        if (e.Rapid) {
            if (showFastFeed)
                view.SetStyle(0, e.LineNo, e.LineNo, vektra::vktStyleDot);
        } else {
            view.SetStyle(0, e.LineNo, e.LineNo, vektra::vktStyleSolid);
        }
        if (bad)
            trap::Report(m_App::GetErrorText(9), "f_DOC.NachZeichnen", __LINE__);
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.NachZeichnen", __LINE__);
    }
}
