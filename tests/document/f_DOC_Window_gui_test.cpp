// The document window's own behaviour: its load, its layout and bars, its keys, its
// typing filter and its re-interpretation after a pause in typing.
#include "document_support.h"

#include "document/m_Files_Open.h"

#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "platform/editor/CaretRest.h"
#include "platform/editor/CmaxCtl.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

using namespace doctest;

namespace {

// Drives real document windows with synthetic key, mouse and timer input, and checks what comes
// out: widget geometry, stored settings, dispatched commands, editor text and calls recorded by
// the fake view. The helpers send events straight to a widget, so the code under test has run by
// the time they return. Documents are made through the same entry point as a new file, and
// settings that a window reads at load must therefore be stored before it is made. Geometry is
// worked out in twips but checked in pixels, and static switches such as the hidden info pane
// apply to the windows made later in the same test.
void keyClick(QWidget &widget, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}

// Qt's key codes for letters equal the upper-case character, so "o" goes out as Key_O with the
// text "o". The text keeps the typed case, which the typing filter needs to tell apart what was
// entered.
void typeText(QWidget &widget, const char *text)
{
    for (const char *p = text; *p; ++p) {
        const QChar c = QLatin1Char(*p);
        keyClick(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
}

struct Window : Documents
{
    // The new document takes the last slot, so the count after the call is also its index.
    // Documents made earlier in the same test stay open.
    f_DOC *newDocument()
    {
        m_Files::doNew();
        return doc(m_Files::DocCount);
    }
};

} // namespace

TEST_F(Window, theLoadReadsTheSplitRatiosWithinTheirRange)
{
    // The lower bound is exclusive and the upper inclusive: "1" falls back to 2, while "500" is
    // kept. Text that is no number and an empty value also end at 2.
    const std::pair<const char *, double> cases[] = {
        {"600", 2}, {"1", 2}, {"0.5", 2}, {"abc", 2}, {"", 2}, {"1.5", 1.5}, {"500", 500}};
    for (auto [stored, ratio] : cases) {
        SCOPED_TRACE(stored);
        // The value has to be stored before the window is made, because the ratio is read during
        // its load.
        m_Registry::INIPut("Window", "SplitX", stored);
        f_DOC *d = newDocument();
        EXPECT_FLOAT_EQ(static_cast<float>(d->MySplitX), static_cast<float>(ratio));
        EXPECT_TRUE(d->ShowFastFeed());
    }
}

TEST_F(Window, theLayoutFollowsItsRatiosAndMinimumSizes)
{
    // At 15 twips per pixel the 800 pixel width is 12000 twips, which makes the 1500 twip minimum
    // exactly 100 pixels.
    m_App::DpiTwips = 15;
    f_DOC *d = newDocument();
    // The editor's width is the total divided by the ratio, then clamped. Ratio 2 gives 6000
    // twips, or 400 pixels. Ratio 1.01 gives about 11881, which would leave the view 119, so the
    // editor stops at 10500, or 700 pixels. Ratio 500 gives 24, raised to 1500, or 100 pixels.
    struct Case
    {
        const char *name;
        float splitX;
        bool hidden;
        int editorWidth; // pixels
        int viewHeight;
    };
    // 12000 x 9000 twips = 800 x 600 pixels; the bar is 4 pixels.
    const Case cases[] = {
        {"ratios 2 and 2", 2, false, 400, 300},
        {"1.01 is clamped to leave the view 1500 twips", 1.01f, false, 700, 300},
        {"500 is raised to 1500 twips", 500, false, 100, 300},
        {"a hidden pane gives the view the whole height", 2, true, 400, 600},
    };
    auto *sub = qobject_cast<QMdiSubWindow *>(d->parentWidget());
    ASSERT_NE(sub, nullptr);
    // A maximized subwindow would impose its own size on the document, and the fixed 800 by 600
    // would not hold.
    sub->showNormal();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f_DOC::GeoInfoHidden = c.hidden;
        d->resize(800, 600);
        d->Init_ArangeWindow(c.splitX, 2);
        EXPECT_EQ(d->Editor().width(), c.editorWidth);
        EXPECT_EQ(d->SplitterV().x(), c.editorWidth);
        EXPECT_EQ(d->SplitterV().width(), 4);
        EXPECT_EQ(d->GeoInfo().isVisibleTo(d), !c.hidden);
        // The horizontal bar and the info pane have meaningful positions only while the pane is
        // shown. With ratio 2 the bar lies at 300, the pane starts at 304 below the 4 pixel bar
        // and ends at the window's bottom edge, 600.
        if (!c.hidden) {
            EXPECT_EQ(d->SplitterH().y(), c.viewHeight);
            EXPECT_EQ(d->GeoInfo().y(), c.viewHeight + 4);
            EXPECT_EQ(d->GeoInfo().y() + d->GeoInfo().height(), 600);
        }
    }
}

TEST_F(Window, releasingABarStoresTheNewRatio)
{
    f_DOC *d = newDocument();
    d->resize(800, 600);
    d->Init_ArangeWindow(2, 2);
    // The stored ratio is the window width over the bar's left edge: 800 / 200 gives 4, and 800 /
    // 600 gives 1.333333, written with six decimals.
    struct Case
    {
        int barLeft;
        const char *stored;
    };
    for (const Case &c : {Case{200, "4"}, Case{600, "1.333333"}}) {
        SCOPED_TRACE(c.stored);
        // The bar is moved directly, so the release alone has to turn its position into a ratio,
        // store it and lay out the panes.
        d->SplitterV().move(c.barLeft, 0);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&d->SplitterV(), &release);
        EXPECT_EQ(m_Registry::INIGet("Window", "SplitX"), c.stored);
        EXPECT_EQ(d->Editor().width(), c.barLeft);
    }
}

// A window made while the info pane is hidden has never placed the horizontal bar: the
// vertical bar is dragged by the mouse all the same, and only its ratio changes.
TEST_F(Window, theVerticalBarMovesAlsoWhileTheInfoPaneWasNeverShown)
{
    // Stored before the window is made, so that the pane is hidden from its very first layout.
    m_Registry::INIPut("Window", "InfoHidden", "-1");
    f_DOC *d = newDocument();
    ASSERT_TRUE(f_DOC::GeoInfoHidden);
    d->resize(800, 600);
    d->show();
    QCoreApplication::processEvents();
    QFrame &bar = d->SplitterV();
    const int start = bar.x();
    // If the bar already stood at 200, the drag below would prove nothing.
    ASSERT_NE(start, 200);
    const float splitY = static_cast<float>(d->MySplitY);
    // Positions are relative to the bar, and the global position is computed when each event is
    // sent. The release after the move therefore starts from where the bar stands by then, not
    // from its old place.
    const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 10), bar.mapToGlobal(QPointF(x, 10)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    mouse(QEvent::MouseButtonPress, 1, Qt::LeftButton, Qt::LeftButton);
    // Relative to a bar at start, 200 - start is 200 in the document. A move event carries no
    // button of its own; the held left button appears in the button state.
    mouse(QEvent::MouseMove, 200 - start, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 1, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bar.x(), 200);
    EXPECT_EQ(d->Editor().width(), 200) << "the layout takes the new split";
    // The ratio is compared as a number with a tolerance, because the stored text has a limited
    // number of decimals.
    EXPECT_NEAR(std::stod(m_Registry::INIGet("Window", "SplitX")), d->width() / 200.0, 1e-5);
    EXPECT_FLOAT_EQ(static_cast<float>(d->MySplitY), splitY) << "the hidden pane keeps its ratio";
}

TEST_F(Window, shortcutsReachTheDispatcherAndOtherKeysReachTheEditor)
{
    f_DOC *d = newDocument();
    // The command and the return value are checked apart: Ctrl+L is swallowed without sending a
    // command, while Ctrl+Q sends none and is left to the editor.
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *command; // "" for none
        bool swallowed;
    };
    const Case cases[] = {
        {Qt::Key_S, Qt::ControlModifier, "save", true},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "save", true},
        {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, "undo", true},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, "windowswitchprev", true},
        {Qt::Key_F6, Qt::ControlModifier, "windowswitchnext", true},
        {Qt::Key_L, Qt::ControlModifier, "", true},
        {Qt::Key_Q, Qt::ControlModifier, "", false},
        {Qt::Key_F2, Qt::NoModifier, "backplot_points", true},
        {Qt::Key_F2, Qt::AltModifier | Qt::ShiftModifier, "bookmarknext", true},
        {Qt::Key_A, Qt::NoModifier, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        services.commands.clear();
        EXPECT_EQ(d->HandleShortcut(c.key, c.modifiers), c.swallowed);
        const std::vector<std::string> expected =
            *c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{};
        EXPECT_EQ(services.commands, expected);
    }
    // The menu item is found through its object name, "mnu_" followed by the command. While it is
    // disabled the key is still swallowed, so the editor does not act on it instead.
    auto *save = new QAction(mainWindow.get());
    save->setObjectName(QStringLiteral("mnu_save"));
    save->setEnabled(false);
    services.commands.clear();
    EXPECT_TRUE(d->HandleShortcut(Qt::Key_S, Qt::ControlModifier)) << "swallowed all the same";
    EXPECT_TRUE(services.commands.empty()) << "a disabled item sends nothing";

    // Esc does two things at once: it raises the stop flag for a running animation and returns
    // false, so that the key travels on.
    mf::AnimationStop = false;
    EXPECT_FALSE(d->HandleShortcut(Qt::Key_Escape, Qt::NoModifier))
        << "Esc still reaches the editor";
    EXPECT_TRUE(mf::AnimationStop);

    // This key goes to the editor widget rather than to HandleShortcut, which also covers the path
    // from the focused editor to the window's shortcuts.
    keyClick(d->Editor(), Qt::Key_F4, Qt::ControlModifier);
    settle();
    EXPECT_EQ(m_Files::DocCount, 0) << "Ctrl+F4 closes the document";
}

TEST_F(Window, theTypingFilterReplacesCommaAndLetterO)
{
    // Both replacements are switched on for "dina" only; the case without a language shows that
    // they do not leak into plain text.
    m_Registry::INIPut("dina", "ReplaceComma", "-1");
    m_Registry::INIPut("dina", "ReplaceO", "-1");
    struct Case
    {
        const char *name;
        const char *language;
        bool readOnly;
        const char *typed;
        const char *text;
    };
    const Case cases[] = {
        {"comma in dina", "dina", false, "X1,5", "X1.5"},
        {"letter O in dina", "dina", false, "oO", "00"},
        {"read-only keeps the text", "dina", true, ",", ""},
        {"plain text has no filter", "", false, "1,o", "1,o"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f_DOC *d = newDocument();
        d->Editor().SetLanguage(c.language);
        d->Editor().SetReadOnly(c.readOnly);
        // Typing goes through key events, not SetText, since the filter works on keys as they
        // arrive.
        d->Editor().setFocus();
        typeText(d->Editor(), c.typed);
        EXPECT_EQ(d->Editor().Text(), c.text);
    }
}

TEST_F(Window, anEditIsInterpretedAgainAfterAPauseUnlessTheProgramIsLong)
{
    f_DOC *d = newDocument();
    vektra::VektraFake &fake = fakeOf(1);
    d->Editor().SetLanguage("dina");
    mf::ProgramOptions.RefreshAutoSingle = true;
    // The threshold is compared with the program's length in lines. The two typed lines are drawn
    // under 10000 but not under 2, so a program as long as the threshold already counts as long.
    struct Case
    {
        const char *name;
        bool automatic;
        std::int32_t threshold;
        bool drawn;
        bool timerRuns;
    };
    const Case cases[] = {
        {"short program", true, 10000, true, false},
        {"as long as the threshold", true, 2, false, false},
        {"automatic refresh off keeps the timer", false, 10000, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mf::ProgramOptions.RefreshAutoSingle = c.automatic;
        mf::ProgramOptions.Threshold = c.threshold;
        d->Editor().SetText("");
        // Inserting at the selection counts as an edit: it marks the document changed and starts
        // the 500 ms timer.
        d->Editor().SetSelText("G1 X1\r\nG1 X2");
        EXPECT_TRUE(d->Changed());
        EXPECT_TRUE(d->UpdateTimer().isActive());
        EXPECT_EQ(d->UpdateTimer().interval(), 500);
        fake.clearCalls();
        // The tick is called by hand instead of waiting half a second. The calls were cleared just
        // before, so moves counted now come from this tick.
        d->BackPlot_Auto("tick");
        EXPECT_EQ(fake.count("AddMoveEx") > 0, c.drawn);
        EXPECT_EQ(d->UpdateTimer().isActive(), c.timerRuns);
        // A timer left running by the last case could fire into a later one.
        d->UpdateTimer().stop();
    }
}

// A document left alone draws nothing: its caret stops blinking (each blink would
// recompose the whole main window around the OpenGL view) and blinks again at a key.
TEST_F(Window, anIdleDocumentStopsItsCaretBlinking)
{
    // The rest time is taken over while the document is being made, so the shorter value is needed
    // only around that call and is put back at once.
    const int rest = platform::editor::CaretRestMs;
    platform::editor::CaretRestMs = 300;
    f_DOC *d = newDocument();
    platform::editor::CaretRestMs = rest;
    platform::CmaxCtl &editor = d->Editor();
    editor.window()->activateWindow();
    editor.setFocus();
    int paints = 0;
    struct Counter : QObject
    {
        int &paints;
        explicit Counter(int &paints) : paints(paints) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The filter counts paints and returns false, so the viewport still receives the
            // events.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    editor.viewport()->installEventFilter(&counter);
    auto serve = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // 600 ms is twice the shortened rest time, enough for the caret to stop. The counter then
    // restarts, and the 1500 ms after it are long enough for a usual blink to show up.
    serve(600);
    paints = 0;
    serve(1500);
    EXPECT_EQ(paints, 0) << "idle: no caret blink is drawn";
    keyClick(editor, Qt::Key_Right, Qt::NoModifier);
    serve(200);
    EXPECT_GT(paints, 0) << "a key blinks it again";
    editor.viewport()->removeEventFilter(&counter);
}

TEST_F(Window, theTemplateInstanceStopsItsLoadEarlyAndClosesWithoutTrace)
{
    m_Files::doNew();
    f_DOC templateWindow;
    // The newest fake belongs to the window just built, so it must be picked before another
    // document is made.
    vektra::VektraFake &fake = *fakes.back();
    // With a count of zero the load takes its early exit; the count is put back before the close,
    // which must leave it and the tabs alone.
    m_Files::DocCount = 0; // the template is made while no document is open
    templateWindow.Form_Load();
    m_Files::DocCount = 1;
    EXPECT_EQ(fake.count("ClearAll"), 0u) << "no view set-up";
    EXPECT_FALSE(templateWindow.ShowFastFeed());
    templateWindow.close();
    EXPECT_EQ(m_Files::DocCount, 1);
    EXPECT_EQ(tabs->count(), 1);
}

TEST_F(Window, aDocumentClosedDuringItsReadGoesOnlyAfterTheReadReturns)
{
    f_DOC *d = newDocument();
    d->Editor().SetLanguage("dina");
    d->Editor().SetText("G1 X1\r\nG1 X2\r\n");
    d->SetChanged(false);
    // The guarded pointer turns null when the window is destroyed, which lets the test ask about
    // its life without touching freed memory.
    QPointer<f_DOC> alive(d);
    auto *sub = qobject_cast<QMdiSubWindow *>(d->parentWidget());
    // The close arrives through the message loop that the drawing lets run.
    QTimer::singleShot(0, sub, [sub] { sub->close(); });
    // The queued close runs inside this call. The slot and the tab go immediately, but deletion
    // has to wait, since the read still uses the window's members further up the stack.
    d->GrafikMachen("test");
    ASSERT_TRUE(alive) << "the window outlives the read that it was closed in";
    EXPECT_EQ(m_Files::DocCount, 0) << "but its slot is free at once";
    EXPECT_EQ(doc(1), nullptr);
    EXPECT_EQ(tabs->count(), 0);
    settle();
    EXPECT_FALSE(alive) << "and it goes once the read has returned";
}
