// The link between the editor and the view of a document window: the caret line's element
// is highlighted in the view and shown in the geometry pane, a pick in the view moves the
// caret to the picked line, and the pane's own commands (copy, hide, context menu).
#include "f_DOC.h"

#include "m_RTF.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <cstdlib>

using platform::CmaxCtl;

// ---------------------------------------------------------------- caret moved

void f_DOC::Cmax_SelChange(CmaxCtl *control)
{
    // Between the pieces of a load the text is half there; the open handles the caret
    // once the whole text is in.
    if (loadPumping)
        return;
    // The processEvents calls further down can deliver another caret change while this one is
    // still being handled.
    if (InSelChange) {
        // Not handled inside the running change, but once more after it: a caret that
        // moved on meanwhile (keys held down) must not stay shown on the line it left.
        selChangeAgain = true;
        return;
    }
    // Everything up to the reset below counts as one change; a nested call only leaves its mark in
    // selChangeAgain and returns.
    InSelChange = true;
    PumpGuard guard(*this);
    // The mark is cleared before each pass, so a change that arrives during the pass is seen at
    // its end and starts one more. A burst of nested calls costs a single extra pass, which reads
    // the caret afresh. Closing the window ends the loop.
    do {
        selChangeAgain = false;
        selChangeOnce(control);
    } while (selChangeAgain && !closing);
    InSelChange = false;
}

// Does one pass: reads the caret, moves the line highlight, selects the element of the line and
// writes the status text. Without a control the document's own editor is used.
void f_DOC::selChangeOnce(CmaxCtl *control)
{
    constexpr const char *where = "f_DOC.Cmax_SelChange";
    CmaxCtl &cmax = control ? *control : *editor;
    std::int32_t L = 0;
    std::int32_t C = 0;
    trap::Step(where, [&] {
        const platform::CmaxRange range = cmax.GetSel(true);
        L = range.StartLineNo;
        C = range.StartColNo;
    });
    trap::Step(where, [&] {
        if (mf::ProgramOptions.HighLight) {
            cmax.SetHighlightedLine(L);
            // Queued events run here, so Cmax_SelChange may be entered again; L and C keep the
            // values read above until the next pass.
            QCoreApplication::processEvents();
        } else if (cmax.HighlightedLine() != -1) {
            // Highlighting was switched off while a line was highlighted.
            cmax.SetHighlightedLine(-1);
        }
    });
    // Moving along one line selects nothing anew. CaretFromView is set while SelectSingle itself
    // moves the caret, which keeps that move from starting a second selection. The editor counts
    // lines from 0 and SelectSingle from 1, hence L + 1.
    if (!CaretFromView && L != LastCaretLine)
        trap::Step(where, [&] { SelectSingle(L + 1, false, "Cmax_SelChange"); });
    LastCaretLine = L;
    trap::Step(where, [&] {
        const std::int32_t N = cmax.LineCount();
        const std::int32_t M = cmax.TextLength();
        const auto &T = m_App::LangStr;
        // With L = 4, C = 0, N = 120 and M = 3000 the numbers read 5, 1, 120 and 3000. Text 606
        // serves twice: as the label in front and as the unit when there is just one line.
        const std::string status = T[606] + " " + std::to_string(L + 1) + " " + T[608] + " " +
                                   std::to_string(C + 1) + "  (" + std::to_string(N) + " " +
                                   (N == 1 ? T[606] : T[607]) + ", " + std::to_string(M) + " " +
                                   T[609] + ")";
        setLineColumnText(QString::fromStdString(status));
        mf::get().pic_Bottom_ResizeFast();
    });
}

// ---------------------------------------------------------------- one line highlighted

bool f_DOC::validSlot(std::int32_t index) const
{
    // Slot 0 stands for "no element", so valid slots start at 1. Both the count and the real size
    // of ED limit the index: a count of 10 needs at least 11 entries for slot 10 to pass.
    return index >= 1 && index <= ED_Count && index < static_cast<std::int32_t>(ED.size());
}

// Takes a line number counted from 1, which indexes LineMap directly, and returns 0 for a line
// outside the map or one without a usable element.
std::int32_t f_DOC::elementOfLine(std::int32_t ID) const
{
    if (ID < 0 || ID >= static_cast<std::int32_t>(LineMap.size()))
        return 0;
    const std::int32_t E = LineMap[static_cast<std::size_t>(ID)];
    return validSlot(E) ? E : 0;
}

// The line map holds, for every line, the last element the reader made on it, whatever
// order the elements are in; a reader that does not sort by line (DXF) is found as well.
bool f_DOC::IDExists(std::int32_t ID) const
{
    try {
        const std::int32_t E = elementOfLine(ID);
        // The element found must also carry this very line number; a map entry alone is not
        // enough.
        return E != 0 && ED[static_cast<std::size_t>(E)].LineNo == ID;
    } catch (const std::exception &error) {
        trap::Report(error, "f_DOC.IDExists", __LINE__);
    }
    return false;
}

// Draws the element a second time with the given width. The index is not checked here, so the
// caller has to pass a valid slot; SelectSingle gets its index from elementOfLine, which does
// check.
void f_DOC::addHighlightCopy(std::int32_t index, float width)
{
    using namespace vektra;
    const interpret::ElementData &e = ED[static_cast<std::size_t>(index)];
    bool bad = false;
    const std::uint32_t colour = colourOf(e, bad);
    switch (e.Kind) {
    case interpret::KindArc:
        view.AddArcEx(0, 0, colour, vktStyleSolid, width, e.CX, e.CY, e.CZ, vktPlaneXY, e.Radius,
                      e.Angle1, e.Angle2, e.Clockwise, e.Height, 2000);
        break;
    case interpret::KindStraight:
        view.AddMoveEx(0, 0, colour, e.Rapid ? vktStyleDot : vktStyleSolid, width, e.X1, e.Y1, e.Z1,
                       e.X2, e.Y2, e.Z2, 1000);
        break;
    default:
        break;
    }
}

// Common path for a caret move and for a pick in the view. ID is the line number counted from 1;
// MoveCaret is set for the pick, where the editor has to follow.
void f_DOC::SelectSingle(std::int32_t ID, bool MoveCaret, const std::string &)
{
    PumpGuard guard(*this);
    bool never = false;
    trap::Step("f_DOC.SelectSingle", [&] {
        if (!interpreted) {
            GeoInfo_Show(0);
            never = true;
        }
    });
    // A return inside the step above leaves only the lambda, so the flag carries the decision out
    // to here.
    if (never)
        return;
    // Remembered so that the end of the method can tell whether the elements were read again in
    // between.
    const std::uint64_t generation = readGeneration;
    std::int32_t E = 0;
    trap::Quietly([&] { E = elementOfLine(ID); });
    // Compares elements, not lines: going from one line without an element to another gives 0 both
    // times and changes nothing.
    if (E == lastSelected)
        return;
    if (E == 0) {
        trap::Quietly([&] { GeoInfo_Show(0); });
        trap::Quietly([&] { view.Remove(0, 0, 0); });
        trap::Quietly([&] { view.setShowPointer(false); });
        trap::Quietly([&] { view.RefreshLayer(0); });
        // Makes showPointerPos print the empty label as well when it is next called.
        pointerPos.Valid = false;
        trap::Quietly([&] { m_RTF::RTF_LabelPrint(0, 0, 0, true, "f_DOC.SelectSingle"); });
        lastSelected = 0;
        return;
    }
    // The former copy goes before the new one is added, and the view is rendered only after the
    // pointer has moved too, so copy and pointer change together.
    trap::Quietly([&] { view.Remove(0, 0, 0); });
    trap::Quietly([&] { addHighlightCopy(E, static_cast<float>(m_UI::LineWidths[1])); });
    // Set before the caret moves, so a nested call for the same element returns early.
    lastSelected = E;
    trap::Quietly([&] { SetBackplotPointer(E); });
    trap::Quietly([&] { view.Render(); });
    if (MoveCaret) {
        CaretFromView = true;
        trap::Quietly([&] { editor->ExecuteCmd(platform::cmaxcmd::GotoLine, ID - 1); });
        CaretFromView = false;
    }
    // The caret move lets the message loop run; a list read meanwhile has other indices.
    if (generation == readGeneration)
        trap::Quietly([&] { GeoInfo_Show(E); });
}

// Puts the pointer on the end point of the element. The label and pointerPos are left to
// PointerSetzen.
void f_DOC::SetBackplotPointer(std::int32_t Index)
{
    constexpr const char *where = "f_DOC.SetBackplotPointer";
    trap::Step(where, [&] { view.setShowPointer(true); });
    if (!validSlot(Index))
        return;
    const interpret::ElementData &e = ED[static_cast<std::size_t>(Index)];
    trap::Step(where, [&] { view.SetPointer(e.X2, e.Y2, e.Z2); });
}

// ---------------------------------------------------------------- geometry pane

void f_DOC::GeoInfo_Show(std::int32_t Index)
{
    if (Index == 0 || !validSlot(Index))
        return;
    PumpGuard guard(*this);
    trap::Step("f_DOC.GeoInfo_Show",
               [&] { m_RTF::ShowGeoInfoRTF(ED[static_cast<std::size_t>(Index)], *geoInfo); });
    trap::Step("f_DOC.GeoInfo_Show", [&] { PointerSetzen(Index); });
}

void f_DOC::PointerSetzen(std::int32_t i)
{
    constexpr const char *where = "f_DOC.PointerSetzen";
    if (!validSlot(i))
        return;
    PumpGuard guard(*this);
    // A copy, so that pointer, label and remembered position all use the same values even if ED
    // changes during the calls.
    const interpret::ElementData e = ED[static_cast<std::size_t>(i)];
    trap::Step(where, [&] { view.SetPointer(e.X2, e.Y2, e.Z2); });
    trap::Step(where, [&] { m_RTF::RTF_LabelPrint(e.X2, e.Y2, e.Z2, false, where); });
    pointerPos = {true, e.X2, e.Y2, e.Z2};
}

// Prints the label again from the position PointerSetzen kept, or the empty label when nothing is
// selected, without needing the element itself.
void f_DOC::showPointerPos()
{
    if (pointerPos.Valid)
        m_RTF::RTF_LabelPrint(pointerPos.X, pointerPos.Y, pointerPos.Z, false,
                              "f_DOC.Form_Activate");
    else
        m_RTF::RTF_LabelPrint(0, 0, 0, true, "f_DOC.Form_Activate");
}

void f_DOC::GeoInfo_Copy()
{
    constexpr const char *where = "f_DOC.GeoInfo_Copy";
    trap::Step(where, [&] {
        if (geoInfo->SelLength() > 0) {
            QApplication::clipboard()->clear();
            geoInfo->copy();
            // Leaves only the lambda; the check after the step still runs.
            return;
        }
        // The whole text: selected, copied and deselected while the pane does not redraw.
        geoInfo->setUpdatesEnabled(false);
        geoInfo->SetSelStart(0);
        // Qt counts the closing paragraph separator as a character: for "abc" the count is 4 and 3
        // are selected.
        geoInfo->SetSelLength(geoInfo->document()->characterCount() - 1);
        QApplication::clipboard()->clear();
        geoInfo->copy();
        geoInfo->SetSelLength(0);
        geoInfo->setUpdatesEnabled(true);
    });
    // Covers a step that ended early, after updates were switched off; the pane would otherwise
    // stay frozen.
    if (!geoInfo->updatesEnabled())
        geoInfo->setUpdatesEnabled(true);
}

void f_DOC::GeoInfo_Hide(bool DoHide)
{
    // The choice is stored and the shared flag set before the panes are arranged again with the
    // present split positions.
    m_Registry::INIPut("Window", "InfoHidden", DoHide ? "-1" : "0");
    mf::GeoInfoHidden = DoHide;
    Init_ArangeWindow(static_cast<float>(MySplitX), static_cast<float>(MySplitY));
    if (DoHide)
        m_CCR_Common::MsgBoxW(m_App::LangStr[605], m_CCR_Common::vbOKOnly);
}

void f_DOC::rtf_GeoInfo_MouseUp(int button, int, QPoint at)
{
    if (button != 2)
        return;
    mf::get().PopupMenu("H_mnu_GeoInfoContext", geoInfo->mapToGlobal(at));
}

// ---------------------------------------------------------------- view events

void f_DOC::BP_OnSelect(std::int32_t id)
{
    // An id below 1 names no line and is ignored; other ids are line numbers as SelectSingle takes
    // them.
    if (id >= 1)
        SelectSingle(id, true, "BP_OnSelect");
}

void f_DOC::BP_MouseDown(std::int16_t, std::int16_t, std::int32_t x, std::int32_t y)
{
    // A click in the view makes its MDI window the active one. Focus is taken only when it is
    // outside this window, so a child that has it keeps it.
    trap::Quietly([&] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            if (QMdiArea *area = sub->mdiArea(); area && area->activeSubWindow() != sub)
                area->setActiveSubWindow(sub);
        }
        if (!isAncestorOf(QApplication::focusWidget()))
            setFocus();
    });
    // The position is kept in twips, the unit in which BP_MouseUp measures how far the mouse has
    // moved.
    const double twips = m_App::DpiTwips;
    MouseDownPos.X = static_cast<int>(std::lround(x * twips));
    MouseDownPos.Y = static_cast<int>(std::lround(y * twips));
}

void f_DOC::BP_MouseUp(std::int16_t Button, std::int16_t, std::int32_t x, std::int32_t y)
{
    PumpGuard guard(*this);
    QCoreApplication::processEvents();
    const double twips = m_App::DpiTwips;
    const long upX = std::lround(x * twips);
    const long upY = std::lround(y * twips);
    // The menu opens only when the mouse hardly moved between press and release, so a drag with
    // this button brings up no menu. At 15 twips to a pixel, 13 pixels (195) still count as a
    // click and 14 (210) do not.
    if (Button != 2 || std::labs(MouseDownPos.X - upX) >= 200 ||
        std::labs(MouseDownPos.Y - upY) >= 200)
        return;
    if (mf::get().PopupMenu("H_mnu_backplot", QCursor::pos()))
        QCoreApplication::processEvents();
}

void f_DOC::BP_KeyUp(std::int16_t &, std::int16_t)
{
    unsetCursor();
}
