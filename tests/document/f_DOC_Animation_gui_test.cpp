// The program animation on real document windows whose views are recording fakes: what
// is repainted and highlighted, where the caret goes, and how the loop ends.
#include "document_support.h"

#include "document/m_Files_Open.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"
#include "platform/editor/CmaxCtl.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace doctest;
using interpret::ElementData;
using vektra::RecordedCall;

namespace {

// The colour the first SetColor call of an animation lays over the whole program, before elements
// get their own colour back.
constexpr std::uint32_t kBefore = 12632256;

// Reads argument i, counted from 0, as a 32-bit integer. The index is not checked against the
// number of recorded arguments.
std::int32_t i4(const RecordedCall &call, std::size_t i)
{
    std::int32_t v = 0;
    call.args[i].toI4(v);
    return v;
}

struct Animate : Documents
{
    void SetUp() override
    {
        Documents::SetUp();
        // The middle width differs from the others, so a highlight drawn with it would fail the
        // check for 1.0 in the timed test.
        m_UI::LineWidths = {1, 3, 1};
        m_Files::doNew();
        d = doc(1);
        fake = &fakeOf(1);
        settings("10", "-1", "0", "0");
    }

    // Values are stored as text, with "-1" for on and "0" for off. A Since of "-1" starts at the
    // beginning and "0" at the caret line; a Speed of "10" is the fast mode, while "8" and "9"
    // wait between elements.
    void settings(const char *speed, const char *since, const char *ret, const char *synchron)
    {
        m_Registry::INIPut("Animation", "Speed", speed);
        m_Registry::INIPut("Animation", "Since", since);
        m_Registry::INIPut("Animation", "Return", ret);
        m_Registry::INIPut("Animation", "Synchron", synchron);
    }

    /// A text of `lines` lines with one move on each line listed (1-based); moves on
    /// layer 2 are hidden.
    void program(int lines, const std::vector<int> &moveLines,
                 const std::vector<int> &hiddenLines = {})
    {
        std::string text;
        // The last line gets no line end, otherwise the editor would hold one line more than asked
        // for.
        for (int i = 1; i <= lines; ++i)
            text += "N" + std::to_string(i) + (i < lines ? "\r\n" : "");
        d->LoadText(text);
        interpret::ReadResult r;
        r.LineMap.assign(static_cast<std::size_t>(lines) + 1, 0);
        auto add = [&](int line, int layer) {
            ElementData e;
            e.Kind = interpret::KindStraight;
            e.X2 = line;
            e.LineNo = line;
            e.LayerIndex = layer;
            e.ToolIndex = layer;
            r.ED.push_back(e);
            ++r.ED_Count;
            r.LineMap[static_cast<std::size_t>(line)] = r.ED_Count;
        };
        std::vector<int> all = moveLines;
        all.insert(all.end(), hiddenLines.begin(), hiddenLines.end());
        // Visible and hidden lines are merged and sorted so that element numbers rise with the
        // line numbers, as they would after reading a real program.
        std::sort(all.begin(), all.end());
        for (int line : all)
            add(line, std::find(hiddenLines.begin(), hiddenLines.end(), line) != hiddenLines.end()
                          ? 2
                          : 1);
        // Entry 0 is a filler, since layers count from 1. The second value switches the layer on
        // or off, which is what hides the moves on layer 2.
        r.LayerListe = {{}, {"T1", 1}, {"T2", 0}};
        r.LayerCount = 2;
        d->TakeReadResult(std::move(r));
        // Loading the program reaches the view too; forgetting those calls leaves just the
        // animation's own in the record.
        fake->clearCalls();
    }

    /// The lines repainted in their own colour, in order (the first SetColor paints all
    /// in the before colour and is not counted).
    std::vector<int> repainted()
    {
        std::vector<int> lines;
        for (const RecordedCall &call : fake->callsOf("SetColor")) {
            // Arguments 1 and 2 are the first and last id painted. A single line has both equal,
            // while the opening call runs from 0 to the line count + 1 and drops out.
            if (i4(call, 1) == i4(call, 2) && i4(call, 1) != 0)
                lines.push_back(i4(call, 1));
        }
        return lines;
    }

    std::size_t highlights() { return fake->count("AddMoveEx"); }
    int caretLine() { return d->Editor().GetSel(true).StartLineNo; }

    f_DOC *d = nullptr;
    vektra::VektraFake *fake = nullptr;
};

} // namespace

TEST_F(Animate, fastModeRepaintsLineByLineAndRefreshesAtTheEnd)
{
    program(10, {2, 3, 4, 10}, {5});
    d->Animation();
    const auto setColor = fake->callsOf("SetColor");
    ASSERT_FALSE(setColor.empty());
    EXPECT_EQ(i4(setColor[0], 1), 0);
    EXPECT_EQ(i4(setColor[0], 2), 11) << "ids 0 to the line count + 1";
    EXPECT_EQ(static_cast<std::uint32_t>(i4(setColor[0], 3)), kBefore);
    EXPECT_EQ(repainted(), (std::vector<int>{2, 3, 4})) << "hidden layer and last line left out";
    EXPECT_EQ(highlights(), 0u) << "fewer than 51 lines: no highlight in fast mode";
    EXPECT_EQ(fake->count("SetPointer"), 0u);
    EXPECT_EQ(fake->calls().back().name, "Refresh");
    EXPECT_EQ(caretLine(), 0);
}

struct IntervalRow
{
    int lines;
    std::size_t highlights; ///< elements on lines 1 .. lines-1, one highlight per interval
};

TEST_F(Animate, fastModeHighlightsEveryIntervalElement)
{
    // The figures fit an interval of the line count divided by 100, rounded with halves to even.
    // 50 lines give 0 and no highlights, 51 give 1, and 150 and 250 give 2. With 150 lines, 149
    // elements at every second one make 74; with 350 lines the interval is 4 and 349 elements make
    // 87.
    const IntervalRow rows[] = {{50, 0},    {51, 50},  {149, 148}, {150, 74},
                                {250, 124}, {251, 83}, {350, 87}};
    for (const IntervalRow &row : rows) {
        std::vector<int> lines;
        for (int i = 1; i < row.lines; ++i)
            lines.push_back(i);
        program(row.lines, lines);
        d->Animation();
        EXPECT_EQ(highlights(), row.highlights) << row.lines << " lines";
        EXPECT_EQ(caretLine(), 0) << "Synchron off: the caret stays";
    }
}

TEST_F(Animate, synchronMovesTheCaretInFastModeUntilSwitchedOff)
{
    std::vector<int> lines;
    for (int i = 1; i < 60; ++i)
        lines.push_back(i);
    program(60, lines);
    settings("10", "-1", "0", "-1");
    d->Animation();
    EXPECT_EQ(caretLine(), 58);
    // Puts the caret back at the top, so that a caret still there after the second run shows it
    // was not moved.
    d->Editor().SetCaretPos(0, 0);
    settings("10", "-1", "0", "0");
    d->Animation();
    EXPECT_EQ(caretLine(), 0);
}

TEST_F(Animate, timedModeHighlightsEveryElementAndReturns)
{
    program(8, {2, 3, 5, 6});
    // Slider 9: 0.05 s per element, starting at the caret line.
    settings("9", "0", "0", "0");
    d->Editor().SetCaretPos(2, 0);
    fake->clearCalls();
    std::vector<int> caretLines;
    // Records where the caret goes during the run, which its final position alone would not show.
    // The connection stays for the second run below, so the list is cleared in between.
    QObject::connect(
        &d->Editor(), &platform::CmaxCtl::SelChange, &d->Editor(),
        [&](platform::CmaxCtl *c) { caretLines.push_back(c->GetSel(true).StartLineNo); });
    d->Animation();
    EXPECT_EQ(repainted(), (std::vector<int>{3, 5, 6})) << "the part before the caret line stays";
    EXPECT_EQ(highlights(), 3u);
    for (const RecordedCall &call : fake->callsOf("AddMoveEx")) {
        double width = 0;
        call.args[4].toR8(width);
        EXPECT_EQ(width, 1.0) << "the normal line width";
    }
    EXPECT_EQ(caretLines, (std::vector<int>{2, 4, 5}))
        << "the caret follows whatever Synchron says";
    EXPECT_EQ(fake->count("Remove"), 0u) << "the copies collect";
    EXPECT_EQ(d->LastAnimated(), 4);

    // With Return on, the caret ends where it started.
    settings("9", "0", "-1", "0");
    d->Editor().SetCaretPos(1, 0);
    caretLines.clear();
    d->Animation();
    ASSERT_FALSE(caretLines.empty());
    EXPECT_EQ(caretLines.back(), 1);
    EXPECT_GT(caretLines.size(), 1u);
}

TEST_F(Animate, noElementToStartFromAnimatesNothing)
{
    program(5, {1, 5});
    settings("10", "0", "0", "0");
    d->Editor().SetCaretPos(2, 0);
    fake->clearCalls();
    d->Animation();
    EXPECT_EQ(fake->count("SetColor"), 1u) << "only the before colour";
    EXPECT_TRUE(repainted().empty());
    EXPECT_EQ(fake->calls().back().name, "Refresh");
}

TEST_F(Animate, escStopsBeforeTheNextElement)
{
    program(8, {1, 2, 3, 4, 5});
    settings("8", "-1", "0", "0");
    // Animation does not return until it ends, so the key press is queued beforehand. The timer
    // fires when the loop first waits, after element 1 has been repainted.
    QTimer::singleShot(0, d, [this] { d->HandleShortcut(Qt::Key_Escape, Qt::NoModifier); });
    d->Animation();
    EXPECT_EQ(repainted(), (std::vector<int>{1})) << "the rest keeps the before colour";
    EXPECT_EQ(fake->calls().back().name, "Refresh");
}

TEST_F(Animate, aNewListEndsTheLoop)
{
    program(8, {1, 2, 3, 4, 5});
    settings("8", "-1", "0", "0");
    QTimer::singleShot(0, d, [this] {
        interpret::ReadResult r;
        // The new list has the same 8 lines but no elements. The loop must notice the exchange
        // after its wait, since going on to element 2 would reach into a list that is no longer
        // there.
        r.LineMap.assign(9, 0);
        d->TakeReadResult(std::move(r));
    });
    d->Animation();
    EXPECT_EQ(repainted(), (std::vector<int>{1}));
}

TEST_F(Animate, closingDuringTheAnimationEndsItAndDeletesTheWindowAfterwards)
{
    program(8, {1, 2, 3, 4, 5});
    settings("8", "-1", "0", "0");
    // QPointer turns null when the window is deleted, which makes it possible to ask about the
    // window without touching a dead object.
    QPointer<f_DOC> window(d);
    auto *sub = qobject_cast<QMdiSubWindow *>(d->parentWidget());
    ASSERT_NE(sub, nullptr);
    QTimer::singleShot(0, d, [sub] { sub->close(); });
    d->Animation();
    // Animation is a member of the window being closed, so deleting it during the wait would leave
    // the loop running on a destroyed object.
    ASSERT_FALSE(window.isNull()) << "never deleted under the loop";
    EXPECT_TRUE(d->IsClosing());
    EXPECT_EQ(repainted(), (std::vector<int>{1}));
    EXPECT_EQ(doc(1), nullptr) << "its slot is free at once";
    // Runs the deferred deletion, now that no call of the window is on the stack any more.
    settle();
    EXPECT_TRUE(window.isNull()) << "the close is carried out once the animation returned";
    EXPECT_TRUE(tabTags().empty());
}
