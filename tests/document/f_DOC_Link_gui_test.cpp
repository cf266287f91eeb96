// The link between editor and view, the geometry pane's commands and the view's mouse
// events, driven on real document windows whose views are recording fakes.
#include "document_support.h"

#include "document/m_Files_Open.h"
#include "document/m_RTF.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"
#include "platform/RichTextBox.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

using namespace doctest;
using interpret::ElementData;
using vektra::RecordedCall;

namespace {

ElementData move(int line, bool rapid, double x2, double y2, double z2)
{
    ElementData e;
    e.Kind = interpret::KindStraight;
    e.Rapid = rapid;
    e.X2 = x2, e.Y2 = y2, e.Z2 = z2;
    e.Feed = rapid ? 0 : 200;
    e.LineNo = line;
    return e;
}

// A quarter circle of radius 5 around the origin, from X5 Y0 at 0 degrees to X0 Y5 at 90 degrees.
ElementData arc(int line)
{
    ElementData e;
    e.Kind = interpret::KindArc;
    e.X1 = 5, e.X2 = 0, e.Y2 = 5;
    e.CX = 0, e.CY = 0, e.Radius = 5, e.Angle1 = 0, e.Angle2 = 90;
    e.LineNo = line;
    return e;
}

// A full circle around X3 Y1 with radius 4, ending at X7 Y1 (3 + 4). Z2 = -2 differs from the
// default, so the pointer test can tell that the end point was used.
ElementData circle(int line)
{
    ElementData e;
    e.Kind = interpret::KindCircle;
    e.X1 = 7, e.X2 = 7, e.Y2 = 1, e.Z2 = -2;
    e.CX = 3, e.CY = 1, e.Radius = 4, e.Angle2 = 360;
    e.LineNo = line;
    return e;
}

/// A read result of these elements, in the order given, on one visible layer "T1".
interpret::ReadResult readResult(std::vector<ElementData> elements, int lines)
{
    interpret::ReadResult r;
    // One slot more than there are lines, so that a 1-based line number is the index. A slot left
    // at 0 means the line has no element.
    r.LineMap.assign(static_cast<std::size_t>(lines) + 1, 0);
    for (ElementData &e : elements) {
        e.LayerIndex = 1;
        e.ToolIndex = 1;
        e.ToolName = interpret::LayerName("T1");
        r.ED.push_back(e);
        // Counted before the line map is filled, so the first element gets slot 1 and 0 stays free
        // for "none".
        ++r.ED_Count;
        // Elements beyond the last line stay in the list but get no map entry. If two elements
        // share a line, the later one wins.
        if (e.LineNo < static_cast<int>(r.LineMap.size()))
            r.LineMap[static_cast<std::size_t>(e.LineNo)] = r.ED_Count;
    }
    r.LayerListe = {{}, {"T1", 1}};
    r.LayerCount = 1;
    r.Draw = true;
    return r;
}

std::int32_t i4(const RecordedCall &call, std::size_t i)
{
    std::int32_t v = 0;
    call.args[i].toI4(v);
    return v;
}

double r8(const RecordedCall &call, std::size_t i)
{
    double v = 0;
    call.args[i].toR8(v);
    return v;
}

/// The program of the link tests: line 1 a comment, 2 a feed move, 3 a comment, 4 a rapid
/// move, 5 an arc, 6 a full circle, 7 another feed move.
constexpr const char *program = "(START)\r\nG1 X10 Y20 Z-5 F200\r\n(NOTE)\r\nG0 X1 Y2 Z3\r\n"
                                "G3 X0 Y5 I-5 J0\r\nG2 X7 Y1 I-4 J0\r\nG1 X0 Y0\r\n";

// One document whose text and elements are supplied separately. The elements are made by hand and
// not read from the program, so their geometry need not follow from its text.
struct Link : Documents
{
    void SetUp() override
    {
        Documents::SetUp();
        m_UI::LineWidths = {1, 3, 1};
        m_RTF::BuildRTFColorTable();
        mf::ProgramOptions.HighLight = true;
        m_Files::doNew();
        d = doc(1);
        fake = &fakeOf(1);
        d->LoadText(program);
        d->TakeReadResult(readResult({move(2, false, 10, 20, -5), move(4, true, 1, 2, 3), arc(5),
                                      circle(6), move(7, false, 0, 0, 0)},
                                     8));
        // Loading the text and taking the elements may reach the view too. A test should see only
        // what it causes itself.
        fake->clearCalls();
    }

    void caretTo(int line, int column = 0) { d->Editor().SetCaretPos(line, column); }
    std::string pane() const { return d->GeoInfo().Text(); }
    std::string box() const { return xyz->Text(); }

    f_DOC *d = nullptr;
    vektra::VektraFake *fake = nullptr;
};

} // namespace

// Each row moves the caret on from where the row before left it.
struct CaretRow
{
    const char *name;
    int line;               ///< 0-based caret line
    const char *copyMember; ///< the member that adds the highlight copy, "" for none
    std::int32_t style;     ///< the copy's style
    std::int32_t speed;     ///< the copy's speed
    bool pointer;           ///< the pointer is shown and the X/Y/Z box filled
    const char *paneHas;    ///< the pane's text holds this
};

TEST_F(Link, caretMovesHighlightTheLinesElement)
{
    // The pane takes its headings from this table, so known words are put in to be searched for.
    m_App::LangStr[672] = "STRAIGHT";
    m_App::LangStr[669] = "ARC";
    m_App::LangStr[674] = "CIRCLE";
    // The order of the rows matters. The third returns to the element of the first, which is drawn
    // again only if the comment line in between has cleared the selection.
    const CaretRow rows[] = {
        {"feed move solid", 1, "AddMoveEx", vektra::vktStyleSolid, 1000, true, "STRAIGHT"},
        {"comment line: highlight gone, pane kept", 2, "", 0, 0, false, "X2 = 10"},
        {"back to the move: all again", 1, "AddMoveEx", vektra::vktStyleSolid, 1000, true,
         "X2 = 10"},
        {"rapid move dotted", 3, "AddMoveEx", vektra::vktStyleDot, 1000, true, "Y2 = 2"},
        {"arc", 4, "AddArcEx", vektra::vktStyleSolid, 2000, true, "ARC"},
        {"full circle: no copy, pointer and pane", 5, "", 0, 0, true, "CIRCLE"},
    };
    for (const CaretRow &row : rows) {
        SCOPED_TRACE(row.name);
        fake->clearCalls();
        caretTo(row.line);
        const auto removes = fake->callsOf("Remove");
        // The old copy is taken out on each change of line, even if no new one follows. Otherwise
        // a comment line would leave the last move highlighted.
        ASSERT_EQ(removes.size(), 1u);
        EXPECT_EQ(i4(removes[0], 0), 0);
        EXPECT_EQ(i4(removes[0], 1), 0);
        EXPECT_EQ(i4(removes[0], 2), 0);
        const std::size_t copies = fake->count("AddMoveEx") + fake->count("AddArcEx");
        if (*row.copyMember) {
            ASSERT_EQ(copies, 1u);
            const RecordedCall copy = fake->callsOf(row.copyMember).at(0);
            EXPECT_EQ(i4(copy, 0), 0) << "layer";
            // The copy lies on layer 0 with id 0, the same pair that Remove is given above. Both
            // have to change together.
            EXPECT_EQ(i4(copy, 1), 0) << "id of the highlight copy";
            EXPECT_EQ(i4(copy, 3), row.style);
            // This is the second entry of the LineWidths set in SetUp.
            EXPECT_EQ(r8(copy, 4), 3.0) << "the highlight width";
            // The speed is the last argument of both members, but they take different numbers of
            // arguments, so it is counted from the end.
            EXPECT_EQ(i4(copy, copy.args.size() - 1), row.speed);
        } else {
            EXPECT_EQ(copies, 0u);
        }
        EXPECT_EQ(fake->count("Render"), row.pointer ? 1u : 0u);
        EXPECT_EQ(fake->count("SetPointer") > 0, row.pointer);
        EXPECT_EQ(d->PointerPos().Valid, row.pointer);
        EXPECT_EQ(box().empty(), !row.pointer) << box();
        EXPECT_NE(pane().find(row.paneHas), std::string::npos) << pane();
        // The editor marks the caret line whether or not the line has an element.
        EXPECT_EQ(d->Editor().HighlightedLine(), row.line);
    }
    // The circle's end point is where the pointer went.
    EXPECT_EQ(d->PointerPos().X, 7);
    EXPECT_EQ(d->PointerPos().Z, -2);
}

TEST_F(Link, statusTextAndLineRules)
{
    caretTo(1, 4);
    EXPECT_EQ(lineCol->text().toStdString(), "Line 2 Column 5  (8 Lines, " +
                                                 std::to_string(d->Editor().TextLength()) +
                                                 " Characters)");
    EXPECT_GT(services.bottomLayouts, 0);

    // A column move within the line changes the text, not the view.
    fake->clearCalls();
    caretTo(1, 2);
    EXPECT_NE(lineCol->text().indexOf(QStringLiteral("Column 3")), -1);
    EXPECT_TRUE(fake->calls().empty());

    // The element already highlighted is not drawn again, whoever asks.
    fake->events().OnSelect(2);
    EXPECT_TRUE(fake->calls().empty());

    // A pick on empty space changes nothing.
    fake->events().OnSelect(0);
    EXPECT_TRUE(fake->calls().empty());
    EXPECT_EQ(d->Editor().GetSel(true).StartLineNo, 1);

    d->LoadText("G1 X1");
    caretTo(0, 1);
    // A single line without a line break: the word turns to the singular "Line", and the length is
    // the five characters of G1 X1.
    EXPECT_EQ(lineCol->text().toStdString(), "Line 1 Column 2  (1 Line, 5 Characters)");
}

TEST_F(Link, firstLineWaitsUntilTheCaretLeftIt)
{
    d->TakeReadResult(readResult({move(1, false, 1, 1, 1), move(2, false, 2, 2, 2)}, 8));
    fake->clearCalls();
    // Calls the handler directly without moving the caret. It compares with the line handled last
    // and does nothing while that is the same.
    d->Cmax_SelChange(&d->Editor());
    EXPECT_EQ(fake->count("Remove"), 0u) << "the caret starts on line 0, already handled";
    caretTo(1);
    caretTo(0);
    EXPECT_EQ(d->LastSelected(), 1);
}

TEST_F(Link, aCaretMoveDuringTheHandlingIsHandledAfterIt)
{
    // The handler lets the message loop run once with caret-line highlighting on; a key
    // that moves the caret on meanwhile is not lost.
    mf::ProgramOptions.HighLight = true;
    // The timer is due as soon as the event loop runs, so it can fire inside the handling that the
    // next line starts.
    QTimer::singleShot(0, d, [this] { caretTo(3, 1); });
    caretTo(1, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->Editor().HighlightedLine(), 3);
    EXPECT_NE(lineCol->text().indexOf(QStringLiteral("Line 4 Column 2")), -1)
        << lineCol->text().toStdString();
}

TEST_F(Link, aPickInTheViewMovesTheCaretOnce)
{
    // Starts on a comment line, so that the pick has a real caret move to make and nothing is
    // highlighted beforehand.
    caretTo(2);
    fake->clearCalls();
    fake->events().OnSelect(5);
    EXPECT_EQ(d->Editor().GetSel(true).StartLineNo, 4);
    EXPECT_EQ(fake->count("AddArcEx"), 1u) << "the caret move starts no second highlight";
    EXPECT_EQ(d->LastSelected(), 3);
    EXPECT_NE(lineCol->text().indexOf(QStringLiteral("Line 5")), -1);

    // A full circle picked: the caret still moves.
    fake->events().OnSelect(6);
    EXPECT_EQ(d->Editor().GetSel(true).StartLineNo, 5);
}

TEST_F(Link, aReReadForgetsTheSelectedElement)
{
    fake->events().OnSelect(2);
    ASSERT_EQ(d->LastSelected(), 1);
    // The new list has another element in slot 1; the pick on line 2 must draw again.
    d->TakeReadResult(readResult({move(2, false, 4, 4, 4)}, 8));
    EXPECT_EQ(d->LastSelected(), 0);
    fake->clearCalls();
    fake->events().OnSelect(2);
    ASSERT_EQ(fake->count("AddMoveEx"), 1u);
    // All end coordinates of the new move are 4, while the old one ended at 10, 20, -5. A drawing
    // from the old list could not give this value.
    EXPECT_EQ(r8(fake->callsOf("AddMoveEx")[0], 8), 4.0);
    EXPECT_EQ(d->PointerPos().X, 4);
}

TEST_F(Link, beforeAnyReadNothingIsSelected)
{
    m_Files::doNew();
    QCoreApplication::processEvents(); // the queued activation of the new window
    f_DOC *fresh = doc(2);
    ASSERT_NE(fresh, nullptr);
    // Text but no read result, so there is no line map to look anything up in. Both ways in, the
    // caret and the pick, have to cope with that.
    fresh->LoadText("A\r\nB\r\nC");
    vektra::VektraFake &view = fakeOf(2);
    view.clearCalls();
    fresh->Editor().SetCaretPos(2, 0);
    view.events().OnSelect(1);
    EXPECT_TRUE(view.calls().empty());
}

struct LookupRow
{
    const char *name;
    std::int32_t id;
    bool exists;
};

TEST_F(Link, elementsAreFoundByLineInAnyOrder)
{
    // A drawing reader keeps the order of its file, not the order of the lines.
    d->TakeReadResult(readResult(
        {move(9, false, 0, 0, 0), move(3, false, 0, 0, 0), move(7, false, 0, 0, 0)}, 12));
    const LookupRow rows[] = {
        {"first of the list, highest line", 9, true},
        {"lowest line", 3, true},
        {"middle", 7, true},
        {"line without element", 4, false},
        {"beyond the last line", 100, false},
        {"line 0", 0, false},
        {"negative", -1, false},
    };
    for (const LookupRow &row : rows)
        EXPECT_EQ(d->IDExists(row.id), row.exists) << row.name;
    d->TakeReadResult(readResult({}, 3));
    EXPECT_FALSE(d->IDExists(1)) << "empty list";
}

TEST_F(Link, highlightingOffLeavesNoLineHighlighted)
{
    // Switched off before the document exists, so that its loading already runs without
    // highlighting. HighlightedLine gives -1 when no line is marked.
    mf::ProgramOptions.HighLight = false;
    m_Files::doNew();
    f_DOC *fresh = doc(2);
    ASSERT_NE(fresh, nullptr);
    fresh->LoadText(program);
    EXPECT_EQ(fresh->Editor().HighlightedLine(), -1) << "after the load";
    fresh->Editor().SetCaretPos(3, 0);
    EXPECT_EQ(fresh->Editor().HighlightedLine(), -1);

    mf::ProgramOptions.HighLight = true;
    caretTo(4);
    EXPECT_EQ(d->Editor().HighlightedLine(), 4);
    mf::ProgramOptions.HighLight = false;
    // The option is a plain variable. The mark is checked after the next caret move, which has to
    // remove the old one and not just skip setting a new one.
    caretTo(5);
    EXPECT_EQ(d->Editor().HighlightedLine(), -1) << "switched off while a line was highlighted";
}

TEST_F(Link, theGeometryGoesToTheOwnPaneAndPointerComesBackOnActivation)
{
    m_Files::doNew();
    f_DOC *second = doc(2);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(area->activeSubWindow()->widget(), second);

    // A pick in the background document fills its own pane, not the active one's.
    fake->events().OnSelect(2);
    EXPECT_NE(pane().find("X2 = 10"), std::string::npos);
    EXPECT_TRUE(second->GeoInfo().Text().empty());
    // The X/Y/Z box is shared by all documents, unlike the pane, so a pick in the background
    // document shows up in it.
    EXPECT_EQ(box(), " X:10 Y:20 Z:-5");

    // The first document has to become active anew, so the second one is activated before it. The
    // windows to activate are the sub-windows around the documents, hence parentWidget.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(d->parentWidget()));
    QCoreApplication::processEvents(); // activations are handled from the event loop
    EXPECT_EQ(box(), " X:10 Y:20 Z:-5") << "shown again on activation";
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_EQ(box(), "") << "the other document has no pointer";

    closeDocument(2);
    // Puts a pointer into the box again, so that the close below has something to empty.
    fake->events().OnSelect(4);
    ASSERT_FALSE(box().empty());
    closeDocument(1);
    EXPECT_EQ(box(), "") << "a close empties the X/Y/Z box";
}

TEST_F(Link, copyingThePane)
{
    fake->events().OnSelect(2);
    platform::RichTextBox &p = d->GeoInfo();
    const QString whole = p.toPlainText();
    ASSERT_FALSE(whole.isEmpty());

    // A selection of 5 characters from position 2 is copied alone, and it must still be there
    // afterwards.
    p.SetSelStart(2);
    p.SetSelLength(5);
    d->GeoInfo_Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), whole.mid(2, 5));
    EXPECT_EQ(p.SelStart(), 2);
    EXPECT_EQ(p.SelLength(), 5);

    // Without a selection the whole text is copied. The length of 0 checked below shows that the
    // copying leaves nothing selected.
    p.SetSelStart(0);
    d->GeoInfo_Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
    EXPECT_EQ(p.SelLength(), 0);
    // Repainting has to be on after the copy, or the pane would stop showing changes.
    EXPECT_TRUE(p.updatesEnabled());

    p.SetTextRTF("");
    d->GeoInfo_Copy();
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty())
        << "an empty pane empties the clipboard";
}

TEST_F(Link, hidingAndShowingThePane)
{
    d->resize(800, 600);
    d->GeoInfo_Hide(true);
    // Hiding is repeated to show that the second call keeps the state and still gives its message.
    // Showing twice gives none.
    d->GeoInfo_Hide(true);
    EXPECT_EQ(m_Registry::INIGet("Window", "InfoHidden"), "-1");
    EXPECT_TRUE(mf::GeoInfoHidden);
    // Asks whether the pane would be visible if the document were, so the result does not depend
    // on the document window itself being on screen.
    EXPECT_FALSE(d->GeoInfo().isVisibleTo(d));
    ASSERT_EQ(boxes->shown().size(), 2u);
    EXPECT_EQ(boxes->shown()[1].text, "Pane hidden");

    boxes->clear();
    d->GeoInfo_Hide(false);
    d->GeoInfo_Hide(false);
    EXPECT_EQ(m_Registry::INIGet("Window", "InfoHidden"), "0");
    EXPECT_FALSE(mf::GeoInfoHidden);
    EXPECT_TRUE(d->GeoInfo().isVisibleTo(d));
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(Link, rightClickInThePaneOpensItsMenu)
{
    // In a scrolling Qt widget the mouse events arrive at the viewport, so they are sent there and
    // not to the pane.
    QWidget *viewport = d->GeoInfo().viewport();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QApplication::sendEvent(viewport, &release);
        EXPECT_EQ(geoInfoMenu->isVisible(), button == Qt::RightButton) << int(button);
        // Closed after each pass, so that an open menu cannot make the next check succeed.
        geoInfoMenu->hide();
    }
}

struct ClickRow
{
    const char *name;
    // In the view's mouse events 1 is the left button and 2 the right one.
    std::int16_t button;
    int dx, dy; ///< pixels between press and release, 15 twips each
    bool menu;
};

TEST_F(Link, rightClickInTheViewOpensTheBackplotMenu)
{
    // Fixes the scale so that the distances do not depend on the screen. 13 pixels are 195 twips
    // and still count as a click, while 14 pixels are 210 and count as a drag.
    m_App::DpiTwips = 15;
    const ClickRow rows[] = {
        {"right click in place", 2, 0, 0, true},    {"right, 195 twips across", 2, 13, 0, true},
        {"right, 195 twips down", 2, 0, -13, true}, {"right drag of 210 twips", 2, 14, 0, false},
        {"right drag up", 2, 0, -14, false},        {"left click", 1, 0, 0, false},
    };
    for (const ClickRow &row : rows) {
        // The press gives the point that the release is measured from, so the two events belong
        // together. The distance counts in both axes and whatever its sign.
        fake->events().MouseDown(row.button, 0, 40, 40);
        fake->events().MouseUp(row.button, 0, 40 + row.dx, 40 + row.dy);
        EXPECT_EQ(backplotMenu->isVisible(), row.menu) << row.name;
        backplotMenu->hide();
    }
}

TEST_F(Link, viewMouseDownActivatesAndKeyUpResetsThePointer)
{
    m_Files::doNew();
    f_DOC *second = doc(2);
    ASSERT_EQ(area->activeSubWindow()->widget(), second);
    // The event comes from the first document's view while the second is active, and the click
    // alone has to bring the first one to the front.
    fake->events().MouseDown(1, 0, 10, 10);
    EXPECT_EQ(area->activeSubWindow()->widget(), d);

    // Setting a cursor turns on Qt's WA_SetCursor attribute and unsetting it turns it off, so the
    // attribute tells whether the key release gave the cursor back.
    d->setCursor(Qt::WaitCursor);
    fake->events().KeyUp(65, 0);
    EXPECT_FALSE(d->testAttribute(Qt::WA_SetCursor));
}
