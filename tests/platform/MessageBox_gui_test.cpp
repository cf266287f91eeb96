/*
 * Checks the message box in three stages: the result worked out from the flags alone, boxes
 * answered by a script without a window, and real Qt boxes. For a real box an Actor is armed
 * before show(), because show() returns only when the box has ended. The Actor's timer fires
 * inside the box's event loop, records what the box looks like and then ends it, after which the
 * test compares the record with its table.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace platform::msgbox;

TEST(MessageBoxDefault, theDefaultButtonGivesTheResult)
{
    // The lowest part of flags picks the buttons and each 256 moves the default one further, so 2
    // + 512 is the third of Abort, Retry and Ignore, 5. The icon parts 32 and 48 do not change the
    // result.
    struct Case
    {
        const char *name;
        std::int32_t flags;
        std::int32_t result;
    } cases[] = {
        {"OK only", 0, 1},
        {"OK Cancel, second default", 1 + 256, 2},
        {"Abort Retry Ignore, third default", 2 + 512, 5},
        {"Yes No Cancel", 3 + 32, 6},
        {"Yes No, second default", 4 + 256 + 48, 7},
        {"Retry Cancel", 5, 4},
        {"a default the box has not falls back to the first", 4 + 512, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultResult(c.flags), c.result) << c.name;
}

TEST(MessageBoxScript, recordsTheBoxesAndAnswersInOrder)
{
    Script script;
    // The first box would default to Yes, 6, so 7 can only be the scripted answer. The second box
    // finds no answer left and takes its own default, No, which is also 7.
    script.answer(7);
    EXPECT_EQ(show("Save?", 3 + 32, "QUARN"), 7);
    EXPECT_EQ(show("Again?", 4 + 256, "T"), 7) << "no answer left: the default button";
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, "Save?");
    EXPECT_EQ(script.shown()[0].flags, 35);
    EXPECT_EQ(script.shown()[0].title, "QUARN");
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no window was made";
}

namespace {

// Acts on the box once it is shown: presses the button with the given text, or sends a
// key and then presses the first button so the box always ends.
struct Actor
{
    QMessageBox::StandardButton press = QMessageBox::NoButton;
    bool escapeFirst = false;
    QString seenText;
    QString seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int buttonCount = 0;
    QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
    bool stillOpenAfterEscape = false;

    // The timer keeps a pointer to this Actor, so the Actor must outlive the show() call that
    // follows.
    void arm()
    {
        QTimer::singleShot(0, [this] { act(); });
    }
    void act()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // The modal box may not be up yet, so look again in 5 ms.
            QTimer::singleShot(5, [this] { act(); });
            return;
        }
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        seenDefault = box->standardButton(box->defaultButton());
        if (escapeFirst) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &key);
            // Closing the window is a second way out besides Escape; a box without Cancel must
            // refuse both.
            box->close();
            stillOpenAfterEscape = box->isVisible();
            if (!stillOpenAfterEscape)
                return;
        }
        // For a box that withstood Escape this press is what lets show() return.
        box->button(press)->click();
    }
};

} // namespace

TEST(MessageBoxShown, buttonsIconAndResultsAreTheSystemsOnes)
{
    struct Case
    {
        const char *name;
        std::int32_t flags;
        QMessageBox::StandardButton press;
        int buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        std::int32_t result;
    } cases[] = {
        {"OK only", 64, QMessageBox::Ok, 1, QMessageBox::Information, QMessageBox::Ok, 1},
        {"Yes No Cancel answers No", 3 + 32 + 256, QMessageBox::No, 3, QMessageBox::Question,
         QMessageBox::No, 7},
        {"Abort Retry Ignore answers Ignore", 2 + 16, QMessageBox::Ignore, 3, QMessageBox::Critical,
         QMessageBox::Abort, 5},
        {"Retry Cancel answers Retry", 5 + 48, QMessageBox::Retry, 2, QMessageBox::Warning,
         QMessageBox::Retry, 4},
    };
    for (const Case &c : cases) {
        Actor actor;
        actor.press = c.press;
        actor.arm();
        EXPECT_EQ(show("line one\r\nline two", c.flags, "Title"), c.result) << c.name;
        EXPECT_EQ(actor.seenText, QString("line one\nline two")) << c.name;
        EXPECT_EQ(actor.seenTitle, QString("Title")) << c.name;
        EXPECT_EQ(actor.buttonCount, c.buttons) << c.name;
        EXPECT_EQ(actor.seenIcon, c.icon) << c.name;
        EXPECT_EQ(actor.seenDefault, c.defaultButton) << c.name;
    }
}

TEST(MessageBoxShown, escapeCancelsWhereThereIsCancelAndDoesNothingOnYesNo)
{
    {
        Actor actor;
        actor.escapeFirst = true;
        // OK would give 1, so the expected 2 shows that Escape ended the box and not this button.
        actor.press = QMessageBox::Ok;
        actor.arm();
        EXPECT_EQ(show("?", 1, "T"), 2) << "OK Cancel: Escape is Cancel";
        EXPECT_FALSE(actor.stillOpenAfterEscape);
    }
    {
        Actor actor;
        actor.escapeFirst = true;
        actor.press = QMessageBox::Yes;
        actor.arm();
        EXPECT_EQ(show("?", 4, "T"), 6) << "Yes No: only a button ends it";
        EXPECT_TRUE(actor.stillOpenAfterEscape);
    }
}
