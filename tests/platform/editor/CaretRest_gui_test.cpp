#include "platform/editor/CaretRest.h"

#include "editor_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

namespace {

// Serves events for the time given and counts the paints of the editor's text area.
int paintsWhileServing(platform::CmaxCtl &editor, int milliseconds)
{
    struct Counter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    editor.viewport()->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    editor.viewport()->removeEventFilter(&counter);
    return counter.paints;
}

long caretPeriod(platform::CmaxCtl &editor)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD);
}

// A focused editor left alone stops blinking: it paints nothing more, the caret stays
// shown; the next key blinks it again, and so does the focus coming back.
TEST(CaretRest, anIdleEditorStopsBlinkingUntilTheNextKeyOrFocus)
{
    auto editor = editortest::shownEditor();
    editor->setText(QStringLiteral("G1 X1\nG1 X2\n"));
    editor->activateWindow();
    editor->setFocus();
    const long blink = caretPeriod(*editor);
    ASSERT_GT(blink, 0);
    ASSERT_GT(paintsWhileServing(*editor, 4 * int(blink)), 0) << "a focused caret blinks";

    platform::editor::RestCaretWhenIdle(*editor, 300);
    paintsWhileServing(*editor, 500); // the rest begins
    EXPECT_EQ(caretPeriod(*editor), 0) << "a caret period of 0 keeps the caret shown";
    EXPECT_EQ(paintsWhileServing(*editor, 4 * int(blink)), 0) << "idle: nothing is drawn";

    editortest::type(*editor, Qt::Key_Right, QString());
    EXPECT_EQ(caretPeriod(*editor), blink) << "a key blinks it again";
    EXPECT_GT(paintsWhileServing(*editor, 200), 0);
    paintsWhileServing(*editor, 300);
    EXPECT_EQ(caretPeriod(*editor), 0) << "and it rests again";

    editor->clearFocus();
    editor->setFocus();
    EXPECT_EQ(caretPeriod(*editor), blink) << "the focus blinks it again";
}

} // namespace
