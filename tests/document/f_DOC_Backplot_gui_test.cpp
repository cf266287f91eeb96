// The element list into the view, the view set-up and the end-point dots, checked on the
// calls a recording fake of the view control receives.
#include "document_support.h"

#include "document/m_Files_Open.h"
#include "document/m_VKT.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"

#include <QMdiArea>

using namespace doctest;
using interpret::ElementData;

namespace {

// Builds a straight move by hand. Only the end X is set, so the start keeps the defaults of
// ElementData, which the end-dot test relies on when it expects 0 and 10.
ElementData move(int line, bool rapid, int layer, double x2 = 10)
{
    ElementData e;
    e.Kind = interpret::KindStraight;
    e.Rapid = rapid;
    e.X2 = x2;
    e.LayerIndex = layer;
    // The tool index picks the colour. It equals the layer here, and the colour test overwrites it
    // with values outside the table.
    e.ToolIndex = layer;
    e.LineNo = line;
    return e;
}

ElementData circle(int line, int layer)
{
    ElementData e;
    e.Kind = interpret::KindCircle;
    // The height, the direction and Z2 differ on purpose from what the view should get: a flat,
    // counterclockwise circle at CZ = -3. A value passed straight through would show up.
    e.CX = 1, e.CY = 2, e.CZ = -3, e.Z1 = -3, e.Z2 = -1;
    e.Radius = 4, e.Angle1 = 0, e.Angle2 = 360, e.Height = 2, e.Clockwise = true;
    e.LayerIndex = layer;
    e.ToolIndex = layer;
    e.LineNo = line;
    return e;
}

struct Backplot : Documents
{
    void SetUp() override
    {
        Documents::SetUp();
        m_Files::doNew();
        d = doc(1);
        fake = &fakeOf(1);
        m_UI::LineWidths = {1, 3, 1};
    }

    /// Two layers, the second hidden.
    void fill(std::vector<ElementData> elements)
    {
        // Slot 0 is a placeholder and the first element sits in slot 1. ED_Count leaves the
        // placeholder out, so two moves give a list of three and a count of 2.
        d->ED = {ElementData{}};
        for (ElementData &e : elements)
            d->ED.push_back(e);
        d->ED_Count = static_cast<std::int32_t>(elements.size());
        // The number is the visible flag. LayerIndex points into this list, whose entry 0 is a
        // placeholder too, so layer 1 is shown and layer 2 is hidden.
        d->LayerListe = {{}, {"T1", 1}, {"T2", 0}};
        // Drops the calls recorded so far, so that the counts in a test start at zero.
        fake->clearCalls();
    }

    // Collects argument 1 of each call to the member, which is the program line the drawn element
    // came from, in drawing order.
    std::vector<std::int32_t> ids(const char *member)
    {
        std::vector<std::int32_t> out;
        for (const auto &call : fake->callsOf(member)) {
            std::int32_t id = 0;
            call.args[1].toI4(id);
            out.push_back(id);
        }
        return out;
    }

    std::int32_t intArg(const vektra::RecordedCall &call, std::size_t i)
    {
        std::int32_t v = 0;
        call.args[i].toI4(v);
        return v;
    }

    f_DOC *d = nullptr;
    vektra::VektraFake *fake = nullptr;
};

} // namespace

TEST_F(Backplot, visibleLayersAreDrawnWithTheirLineIdsAndHiddenOnesAreLeftOut)
{
    fill({move(1, true, 1), move(2, false, 1), move(3, false, 2), circle(4, 1)});
    d->Backplot_Draw(false);
    EXPECT_EQ(ids("AddMoveEx"), (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(fake->count("AddArcEx"), 1u);
    const auto arc = fake->callsOf("AddArcEx")[0];
    // Each start value differs from the expected one, so an argument that is never converted
    // cannot pass by chance.
    double z = 0, a1 = -1, a2 = 0, height = -1;
    bool cw = true;
    arc.args[7].toR8(z);
    arc.args[10].toR8(a1);
    arc.args[11].toR8(a2);
    arc.args[12].toBool(cw);
    arc.args[13].toR8(height);
    EXPECT_EQ(z, -3);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 360);
    EXPECT_FALSE(cw) << "a full circle is drawn counterclockwise";
    EXPECT_EQ(height, 0) << "and flat at CZ";
    const auto moves = fake->callsOf("AddMoveEx");
    EXPECT_EQ(intArg(moves[0], 11), 12000) << "rapids take G1_Vel";
    EXPECT_EQ(intArg(moves[1], 11), 3000) << "feed moves take G0_Vel";
    EXPECT_EQ(fake->count("SetZoom"), 1u) << "the first drawing shows everything";
    EXPECT_EQ(fake->count("Refresh"), 1u) << "one refresh per drawing";

    fake->clearCalls();
    d->Backplot_Draw(true);
    EXPECT_EQ(fake->count("SetZoom"), 0u) << "later drawings keep the zoom";
}

TEST_F(Backplot, anEmptyListClearsTheViewAndLeavesTheZoomForLater)
{
    fill({});
    // With no elements the view is cleared and refreshed once, but this does not count as a
    // drawing, so BackplotDrawn stays false.
    d->Backplot_Draw(true);
    EXPECT_EQ(fake->count("ClearAll"), 1u);
    EXPECT_EQ(fake->count("Refresh"), 1u);
    EXPECT_FALSE(d->BackplotDrawn());

    fill({ElementData{}, ElementData{}}); // a selection that made no element
    d->Backplot_Draw(false);
    EXPECT_EQ(fake->count("AddMoveEx"), 0u);
    EXPECT_EQ(fake->count("ShowPointer"), 1u);
    EXPECT_EQ(fake->count("Refresh"), 1u);

    // The first test passes false too and gets a zoom. Here the drawing before has already used it
    // up, although it added nothing to the view.
    fill({move(1, false, 1)});
    d->Backplot_Draw(false);
    EXPECT_EQ(fake->count("SetZoom"), 0u) << "the drawing without elements counted as the first";
}

TEST_F(Backplot, rapidsSwitchBetweenDottedAndInvisibleWithoutARedraw)
{
    fill({move(1, true, 1), move(2, false, 1), move(3, true, 2)});
    d->Backplot_Draw(false);
    // Hiding comes first, so the second pass has to bring back the dots that the first one took
    // away.
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        fake->clearCalls();
        d->setShowFastFeed(show);
        // Setting the flag alone is not enough for drawn moves. This call restyles the rapids
        // already in the view, skipping the one on hidden layer 2.
        d->FastFeedOnOff();
        const auto styles = fake->callsOf("SetStyle");
        ASSERT_EQ(styles.size(), 1u) << "only the visible rapid";
        EXPECT_EQ(intArg(styles[0], 1), 1);
        EXPECT_EQ(intArg(styles[0], 3), show ? vektra::vktStyleDot : vektra::vktStyleInvisible);
        EXPECT_EQ(fake->count("AddMoveEx"), 0u);
        EXPECT_EQ(fake->count("Refresh"), 1u);
    }
    fake->clearCalls();
    d->setShowFastFeed(false);
    d->Backplot_Draw(false);
    EXPECT_EQ(intArg(fake->callsOf("AddMoveEx")[0], 3), vektra::vktStyleInvisible)
        << "hidden rapids are still added, so that they can be shown again";
}

TEST_F(Backplot, endDotsAreAnOuterAndAnInnerDotAtEachEnd)
{
    m_VKT::MarkEndsBackplot = true;
    m_VKT::GraphicsSettings.DotWidth = 5;
    fill({move(1, false, 1), move(2, false, 2)});
    d->Backplot_Draw(false);
    const auto dots = fake->callsOf("AddMarker");
    ASSERT_EQ(dots.size(), 4u) << "the hidden layer gets none";
    // The dots come as outer and inner at the start, then outer and inner at the end. With
    // DotWidth 5 the outer is one wider (6) and the inner one narrower (4).
    const float widths[] = {6, 4, 6, 4};
    const double xs[] = {0, 0, 10, 10};
    for (std::size_t i = 0; i < 4; ++i) {
        float w = 0;
        double x = -1;
        dots[i].args[3].toR4(w);
        dots[i].args[4].toR8(x);
        EXPECT_EQ(intArg(dots[i], 0), 2) << "on view layer 2";
        EXPECT_EQ(w, widths[i]);
        EXPECT_EQ(x, xs[i]);
    }
}

TEST_F(Backplot, aColourIndexOutsideTheTableDrawsInColourZeroAndIsReportedOnce)
{
    ElementData bad1 = move(1, false, 1), bad2 = move(2, false, 1);
    // One index lies above the table and one below it. The third move keeps index 1 to show that
    // valid colours are not affected.
    bad1.ToolIndex = 1001;
    bad2.ToolIndex = -1;
    fill({bad1, bad2, move(3, false, 1)});
    d->Backplot_Draw(false);
    const auto moves = fake->callsOf("AddMoveEx");
    ASSERT_EQ(moves.size(), 3u);
    std::uint32_t colour = 0;
    moves[0].args[2].toColor(colour);
    EXPECT_EQ(colour, m_App::ColorTable[0]);
    moves[2].args[2].toColor(colour);
    EXPECT_EQ(colour, m_App::ColorTable[1]);
    // Two elements have a bad index, yet the user sees a single message for the whole drawing.
    EXPECT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(d->ED[1].ToolIndex, 1001) << "the value is kept";
}

TEST_F(Backplot, nachZeichnenGivesTheLineItsOwnColourAndStyleBack)
{
    fill({move(1, true, 1), move(2, false, 1)});
    struct Case
    {
        int slot;
        bool showFastFeed;
        int styles; // SetStyle calls
        int style;
    };
    // The first number is the slot in ED, which equals the line number here. A rapid that is
    // switched off gets its colour back but no style call, so it stays invisible.
    for (const Case &c : {Case{1, true, 1, vektra::vktStyleDot}, Case{1, false, 0, 0},
                          Case{2, false, 1, vektra::vktStyleSolid}}) {
        fake->clearCalls();
        d->setShowFastFeed(c.showFastFeed);
        d->NachZeichnen(c.slot);
        ASSERT_EQ(fake->count("SetColor"), 1u);
        ASSERT_EQ(fake->count("SetStyle"), static_cast<std::size_t>(c.styles));
        if (c.styles) {
            EXPECT_EQ(intArg(fake->callsOf("SetStyle")[0], 3), c.style);
        }
    }
}

TEST_F(Backplot, theViewIsSetUpFromTheGraphicsSettings)
{
    m_Registry::INIPut("Graphics", "AntiAlias", "4");
    m_Registry::INIPut("Graphics", "SWRendering", "0.6");
    m_Registry::INIPut("Graphics", "BackColor", "255");
    // Creating the window may already have set up its view. Only the calls of the next line are to
    // be compared.
    fake->clearCalls();
    m_VKT::VKT_Init(*d);
    std::vector<std::string> names;
    for (const auto &call : fake->calls())
        names.push_back(call.name);
    // The comparison covers names, number and order of the calls, so a setting added to or moved
    // within VKT_Init has to be entered here as well.
    const std::vector<std::string> expected = {
        "ClearAll",     "CCursor",    "SWRendering",    "SceneAntiAliasing", "SetAxis",
        "SetAxis",      "SetAxis",    "ToolTipCaption", "ToolTipOffsetX",    "ToolTipOffsetY",
        "ToolTipDelay", "AxisTextX",  "AxisTextY",      "AxisTextZ",         "ToolTipVisible",
        "BackColor",    "BackColor2", "OpenGLInfo"};
    EXPECT_EQ(names, expected);
    // The stored texts do not arrive unchanged: "4" becomes 2 and "0.6" becomes true, while "255"
    // is taken over as it is.
    EXPECT_EQ(m_VKT::GraphicsSettings.AntiAlias, 2);
    EXPECT_TRUE(m_VKT::GraphicsSettings.SWRendering);
    EXPECT_EQ(m_VKT::GraphicsSettings.BackColor, 255);
}

TEST_F(Backplot, theEndDotToggleStoresItsStateAndRedrawsTheActiveDocument)
{
    fill({move(1, false, 1)});
    // The toggle draws only the active document again, so this window has to be active first.
    area->setActiveSubWindow(area->subWindowList().front());
    // The state is stored as "-1" for on and "0" for off. One visible move then gives 4 markers,
    // two at each end, or none.
    for (const char *expected : {"-1", "0"}) {
        fake->clearCalls();
        m_VKT::ToggleMarkEndsBackplot();
        EXPECT_EQ(m_Registry::INIGet("GUI", "MarkEndsBackplot"), expected);
        EXPECT_EQ(fake->count("ClearAll"), 1u) << "drawn again";
        EXPECT_EQ(fake->count("AddMarker"), std::string(expected) == "-1" ? 4u : 0u);
    }
    d->Discard();
    settle();
    // The loop ended with the dots off, so this third toggle turns them on, now with no document
    // to draw.
    m_VKT::ToggleMarkEndsBackplot();
    EXPECT_TRUE(m_VKT::MarkEndsBackplot) << "without a document the state is still stored";
    EXPECT_TRUE(boxes->shown().empty());
}
