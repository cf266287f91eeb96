/*
 * Checks that a clsWaitCursor shows the hourglass from Show() until it goes out of scope and then
 * puts back the pointer it found. The tests read both clsWaitCursor::screenPointer() and Qt's
 * override cursor, since the two must agree.
 */
#include "core/clsWaitCursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <stdexcept>

namespace {

bool hourglassShown()
{
    const QCursor *c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

class WaitCursor : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // No test may leave a pointer behind for the next one.
        EXPECT_EQ(clsWaitCursor::screenPointer(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

TEST_F(WaitCursor, ShowsTheHourglassForItsLifetime)
{
    {
        clsWaitCursor wait;
        EXPECT_FALSE(hourglassShown());
        wait.Show();
        EXPECT_TRUE(hourglassShown());
        EXPECT_EQ(clsWaitCursor::screenPointer(), 11);
    }
    EXPECT_FALSE(hourglassShown());
}

TEST_F(WaitCursor, NestedObjectsRestoreInTurn)
{
    clsWaitCursor outer;
    outer.Show();
    {
        clsWaitCursor inner;
        inner.Show();
        EXPECT_TRUE(hourglassShown());
    }
    // The inner one put back the hourglass it found.
    EXPECT_TRUE(hourglassShown());
}

TEST_F(WaitCursor, LeavingThroughAnErrorRestores)
{
    auto failing = [] {
        clsWaitCursor wait;
        wait.Show();
        throw std::runtime_error("read failed");
    };
    // Unwinding destroys wait before EXPECT_THROW catches the error, and that puts the pointer
    // back.
    EXPECT_THROW(failing(), std::runtime_error);
    EXPECT_FALSE(hourglassShown());
}

TEST_F(WaitCursor, ReleasedWithoutShowSetsTheDefaultPointer)
{
    clsWaitCursor outer;
    outer.Show();
    {
        // Never shown, it still sets the default pointer at the end of its scope, which takes away
        // the outer object's hourglass as well.
        clsWaitCursor unused;
    }
    EXPECT_FALSE(hourglassShown());
    EXPECT_EQ(clsWaitCursor::screenPointer(), 0);
}

} // namespace
