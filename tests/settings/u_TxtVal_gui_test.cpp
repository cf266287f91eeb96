/*
 * Drives a u_TxtVal box through real Qt events and checks the text, the caret and the Change
 * reports that come out. The helpers send keys, shortcuts and pastes to the inner text box, so
 * input passes through the box's own filter before it reaches the text. Change comes only after a
 * pause in the input, so the fixture shortens that pause, counts the reports and runs the event
 * loop until they stop. Tests that read only text or caret need no such wait, because sent events
 * are handled before the call returns.
 */
#include "settings/u_TxtVal.h"

#include "core/m_App.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <string>
#include <vector>

namespace {

void press(QWidget &target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &up);
}

// Each character as one key press on the box; "\b" is Backspace.
void type(u_TxtVal &box, const std::string &keys)
{
    for (const char c : keys) {
        if (c == '\b')
            press(box.tb(), Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        else
            press(box.tb(), Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
    }
}

// Takes an upper-case letter only, since key and control character are both counted from 'A': 'V'
// is 21 places on, which gives Qt::Key_V and character 22.
void ctrl(u_TxtVal &box, char letter)
{
    press(box.tb(), Qt::Key_A + (letter - 'A'), Qt::ControlModifier,
          QString(QChar(char16_t(letter - 'A' + 1))));
}

void paste(u_TxtVal &box, const char *text)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    ctrl(box, 'V');
}

class NumBox : public testing::Test
{
protected:
    void SetUp() override
    {
        // The response time is global to the program, so it is saved here and put back in
        // TearDown. At 30 ms a settle needs 90 quiet milliseconds.
        savedResponse = m_App::ResponseTimeMs;
        m_App::ResponseTimeMs = 30;
        QObject::connect(&box, &u_TxtVal::Change, [this] { ++changes; });
    }
    void TearDown() override { m_App::ResponseTimeMs = savedResponse; }
    // Runs the event loop until no Change has come for three response times.
    void settle()
    {
        QElapsedTimer quiet;
        quiet.start();
        int seen = changes;
        // Each new Change restarts the clock, so a report that sets off another one is waited for
        // as well. With a response time of 0 the loop ends at once.
        while (quiet.elapsed() < 3 * m_App::ResponseTimeMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (changes != seen) {
                seen = changes;
                quiet.restart();
            }
            // Ends the wait when reports set each other off without end. The assertion leaves only
            // settle; the calling test runs on with a failure recorded.
            ASSERT_LT(changes, 10) << "Change keeps coming";
        }
    }
    // The box holding text with the caret at position and length characters selected.
    void set(const char *text, int position, int length = 0)
    {
        // Calm keeps this preparation out of the count, and switching it off below also drops a
        // report still pending from an earlier step.
        box.SetCalm(true);
        box.SetText(text);
        box.tb().setSelection(position, length);
        // Moving the caret would clear a selection, so it is placed only when nothing is to be
        // selected.
        if (length == 0)
            box.tb().setCursorPosition(position);
        box.SetCalm(false);
    }

    u_TxtVal box;
    int changes = 0;
    int savedResponse = 500;
};

} // namespace

TEST_F(NumBox, fiveFastKeysGiveOneChangeAfterThePause)
{
    // No event loop runs between these keys, so the delayed report cannot arrive before settle,
    // however slow the machine is.
    type(box, "12.34");
    EXPECT_EQ(changes, 0) << "nothing before the pause";
    settle();
    EXPECT_EQ(box.Text(), "12.34");
    EXPECT_EQ(changes, 1);
}

TEST_F(NumBox, calmAroundACodeChangeReportsNothing)
{
    box.SetCalm(true);
    box.SetD(5);
    box.SetCalm(false);
    settle();
    EXPECT_EQ(box.Text(), "5");
    EXPECT_EQ(changes, 0);

    type(box, "1");
    box.SetCalm(false); // any assignment drops the pending report
    settle();
    EXPECT_EQ(changes, 0);
}

// Replacing 0.8 by 0.5 is a text change of its own and brings the second Change. As 0.5 lies
// within the range, no third one follows.
TEST_F(NumBox, aClampedValueIsShownAndReportedTwice)
{
    box.SetUseRange(true);
    box.SetMin(0.001);
    box.SetMax(0.5);
    type(box, "0.8");
    settle();
    EXPECT_EQ(box.Text(), "0.5");
    EXPECT_EQ(changes, 2);
}

// The 5 put in for 9 is still above the maximum of 1. The value must stay there all the same: if
// it went back and forth between 1 and 5, the reports would run into settle's limit.
TEST_F(NumBox, aMinAboveMaxEndsAtMinAndStops)
{
    box.SetUseRange(true);
    box.SetMin(5);
    box.SetMax(1);
    type(box, "9");
    settle();
    EXPECT_EQ(box.Text(), "5");
    EXPECT_EQ(changes, 2);
}

// There is no settle here: with a delay of 0 both reports arrive within the key presses
// themselves, and 12 stays although the maximum is 1.
TEST_F(NumBox, withoutADelayEveryChangeIsReportedAtOnceAndUnclamped)
{
    m_App::ResponseTimeMs = 0;
    box.SetUseRange(true);
    box.SetMax(1);
    type(box, "12");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.Text(), "12");
}

TEST_F(NumBox, typedKeysByInputMode)
{
    struct Case
    {
        const char *name;
        // 0 takes numbers, 1 any text, 2 turns letters to lower case and 3 to upper case.
        int mode;
        bool positive;
        const char *text;
        // The selection starts at caret and runs to the right: "123" with 1, 1 selects the 2, so
        // typing 9 gives "193" with the caret at 2.
        int caret, selected;
        const char *keys;
        const char *result;
        int caretAfter;
    } cases[] = {
        {"a comma appends a point", 0, false, "12", 2, 0, ",", "12.", 3},
        {"a second point is dropped", 0, false, "12.", 3, 0, ".", "12.", 3},
        {"a minus inside goes in front", 0, false, "12.5", 1, 0, "-", "-12.5", 5},
        {"a minus over the whole text", 0, false, "12.5", 0, 4, "-", "-", 1},
        {"a minus into an empty box", 0, false, "", 0, 0, "-", "-", 1},
        {"a second minus keeps one", 0, false, "-3", 2, 0, "-", "-3", 2},
        {"no minus while only positive", 0, true, "12", 2, 0, "-", "12", 2},
        {"letters, blanks and Enter are dropped", 0, false, "1", 1, 0, "a \r", "1", 1},
        {"digits replace the selection", 0, false, "123", 1, 1, "9", "193", 2},
        {"backspace", 0, false, "12", 2, 0, "\b", "1", 1},
        {"free text as typed", 1, false, "", 0, 0, "aB,-", "aB,-", 4},
        {"lower case", 2, false, "", 0, 0, "AbC", "abc", 3},
        {"upper case", 3, false, "", 0, 0, "xY1", "XY1", 3},
    };
    // One box serves all rows and keeps its state between them, so each row sets mode, sign rule
    // and text anew.
    for (const Case &c : cases) {
        box.SetEingabeModus(c.mode);
        box.SetNurPositiv(c.positive);
        set(c.text, c.caret, c.selected);
        type(box, c.keys);
        EXPECT_EQ(box.Text(), c.result) << c.name;
        EXPECT_EQ(box.tb().cursorPosition(), c.caretAfter) << c.name;
    }
}

// The pasted text is filtered against what surrounds it. In "1,2.3a-4" the comma becomes the
// point, the second point and the letter go, and the minus goes because it is not in front, which
// leaves "1.234". Unlike a typed minus, a pasted leading one stays while only positive values are
// allowed.
TEST_F(NumBox, pastesAreFilteredAsAWholeAtTheCaret)
{
    struct Case
    {
        const char *name;
        int mode;
        bool positive;
        const char *text;
        int caret, selected;
        const char *pasted;
        const char *result;
        int caretAfter;
    } cases[] = {
        {"numbers only", 0, false, "", 0, 0, "1,2.3a-4", "1.234", 5},
        {"no second point with the text around", 0, false, "1.2", 3, 0, ".5", "1.25", 4},
        {"a minus only in front", 0, false, "12", 1, 0, "-3", "132", 2},
        {"a pasted leading minus stays while only positive", 0, true, "", 0, 0, "-3", "-3", 2},
        {"over the selection", 0, false, "1234", 1, 2, "9", "194", 2},
        {"lower case mode", 2, false, "ab", 1, 0, "XY", "axyb", 3},
        {"an unknown mode pastes nothing", 7, false, "ab", 2, 0, "cd", "ab", 2},
    };
    for (const Case &c : cases) {
        box.SetEingabeModus(c.mode);
        box.SetNurPositiv(c.positive);
        set(c.text, c.caret, c.selected);
        paste(box, c.pasted);
        EXPECT_EQ(box.Text(), c.result) << c.name;
        EXPECT_EQ(box.tb().cursorPosition(), c.caretAfter) << c.name;
    }
    // The last row left mode 7, in which nothing can be pasted.
    box.SetEingabeModus(0);
    set("1.2", 3);
    QGuiApplication::clipboard()->setText("a.5");
    press(box.tb(), Qt::Key_Insert, Qt::ShiftModifier, QString());
    EXPECT_EQ(box.Text(), "1.25") << "Shift+Insert pastes as Ctrl+V does";

    box.SetNurPositiv(true);
    set("", 0);
    paste(box, "-3");
    EXPECT_EQ(box.d(), 3) << "only positive: d is the absolute value";
}

TEST_F(NumBox, aDropGoesThroughThePasteFilter)
{
    set("7", 1);
    QMimeData data;
    data.setText("a1,5b");
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box.tb(), &enter);
    QDragMoveEvent move(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box.tb(), &move);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box.tb(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    const std::string text = box.Text();
    // The filter makes "1.5" of the dropped text. Whether the drop point falls before or after the
    // 7 depends on the layout, so both results count.
    EXPECT_TRUE(text == "1.57" || text == "71.5") << text;
}

TEST_F(NumBox, theContextMenusPasteGoesThroughTheFilter)
{
    set("1.2", 3);
    QGuiApplication::clipboard()->setText("x.5");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(&box.tb(), &menuEvent);
    // The menu has to open without blocking, or sendEvent would not return while it is up.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *pasteAction = nullptr;
    for (QAction *action : menu->actions()) {
        // Qt may add the shortcut after the label, so only the beginning is compared, in
        // QLineEdit's own translation.
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            pasteAction = action;
    }
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    // Triggering an action from code does not close its menu, and an open popup would stay active
    // for later tests.
    menu->close();
    EXPECT_EQ(box.Text(), "1.25");
}

// The selections are there to be ignored: with only "2." selected, copy still takes "12.5", and
// cut empties the box although one character is selected.
TEST_F(NumBox, copyAndCutTakeTheWholeText)
{
    set("12.5", 1, 2);
    ctrl(box, 'C');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.5");
    EXPECT_EQ(box.Text(), "12.5");
    set("98.7", 0, 1);
    ctrl(box, 'X');
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "98.7");
    EXPECT_EQ(box.Text(), "");
    set("345", 3);
    ctrl(box, 'A');
    EXPECT_EQ(box.tb().selectedText(), "345");
}

TEST_F(NumBox, theKeyPressEventSeesTheFilteredKeyAndMayDropIt)
{
    std::vector<int> seen;
    // The key comes by reference after filtering, so the handler can change it. The comma arrives
    // as a point, the refused letter as 0, and the 7 is dropped by setting it to 0. That leaves
    // "1.", from which Backspace takes the point.
    QObject::connect(&box, &u_TxtVal::KeyPress, [&](int &key) {
        seen.push_back(key);
        if (key == '7')
            key = 0;
    });
    type(box, "1,a7\b");
    EXPECT_EQ(seen, (std::vector<int>{'1', '.', 0, '7'})) << "no event for Backspace";
    EXPECT_EQ(box.Text(), "1");
}

// The places are an upper limit, not a fixed width: 2 stays "2", while 2.7 with no places rounds
// to "3". A small negative that rounds away shows "0" without a sign.
TEST_F(NumBox, valuesAreWrittenWithTheirDecimalPlaces)
{
    struct Case
    {
        int places;
        bool positive;
        double value;
        const char *shown;
    } cases[] = {
        {2, false, 3.14159, "3.14"},
        {2, false, 2, "2"},
        {2, false, 0.5, "0.5"},
        {0, false, 2.7, "3"},
        {4, false, -0.00004, "0"},
        {2, true, -1.25, "1.25"},
        {4, false, 1234567.5, "1234567.5"},
    };
    for (const Case &c : cases) {
        box.SetStellen(std::int16_t(c.places));
        box.SetNurPositiv(c.positive);
        box.SetD(c.value);
        EXPECT_EQ(box.Text(), c.shown) << c.value << " with " << c.places;
    }
    // With only positive on, d would lose the sign. It reads the number at the start of the text
    // and ignores the unit after it; an empty text counts as 0.
    box.SetNurPositiv(false);
    box.SetText("-12.5mm");
    EXPECT_EQ(box.d(), -12.5);
    box.SetText("");
    EXPECT_EQ(box.d(), 0);
}

TEST_F(NumBox, addCharAppendsAFilteredKeyAtTheEnd)
{
    set("12", 0);
    box.AddChar('a');
    EXPECT_EQ(box.Text(), "12") << "a letter in numeric mode";
    box.AddChar(',');
    EXPECT_EQ(box.Text(), "12.") << "at the end, wherever the caret";
    box.AddChar('.');
    EXPECT_EQ(box.Text(), "12.");
    set("7", 0);
    box.AddChar(8);
    EXPECT_EQ(box.Text(), "");
    // FilteredKey judges the key against the text passed in, not the box's own: a comma gives 0
    // beside "1.5", which has its point, but '.' beside "15".
    EXPECT_EQ(box.FilteredKey("", 13), 0);
    EXPECT_EQ(box.FilteredKey("1.5", ','), 0);
    EXPECT_EQ(box.FilteredKey("15", ','), '.');
    box.SetEingabeModus(3);
    EXPECT_EQ(box.FilteredKey("", 'q'), 'Q');
}

TEST_F(NumBox, aStoredDesignIsReadWithItsDefaults)
{
    EXPECT_EQ(box.WriteProperties(), u_TxtVal::Design{});
    u_TxtVal::Design design;
    design.Enabled = false;
    design.Stellen = 2;
    design.UseRange = true;
    design.Max = 10;
    design.SelStart = 3;
    box.ReadProperties(design);
    EXPECT_EQ(box.WriteProperties(), design);
    EXPECT_FALSE(box.Enabled());
    // Qt sets this attribute on a widget that was disabled itself. A child that is disabled only
    // through its parent lacks it and comes back when the parent is enabled.
    EXPECT_FALSE(box.tb().testAttribute(Qt::WA_ForceDisabled))
        << "the design disables the control only";
    box.SetEnabled(true);
    EXPECT_TRUE(box.Enabled());
}
