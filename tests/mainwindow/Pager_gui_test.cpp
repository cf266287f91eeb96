/*
 * Checks the arithmetic of a strip that scrolls a wide child between two buttons: how far one step
 * moves, and how the position is held in range when the pager is resized or the child replaced.
 */
#include "mainwindow/Pager.h"

#include "core/m_App.h"

#include <gtest/gtest.h>

#include <QToolButton>

namespace {

// A child that asks for a fixed width.
class Wide : public QWidget
{
public:
    explicit Wide(int width) : preferred(width) {}
    QSize sizeHint() const override { return {preferred, 20}; }

private:
    int preferred;
};

class PagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pager.setButtonSize(10);
        pager.setChild(new Wide(500));
        pager.resize(200, 24);
        pager.show();
    }
    // The resolution is a global that a case changes, so it is put back for the tests that follow.
    void TearDown() override { m_App::DpiTwips = 15.0; }

    Pager pager;
};

TEST_F(PagerTest, theStepIsTheScrollValueInPixelsOfTheResolution)
{
    struct Row
    {
        const char *name;
        double twipsPerPixel;
        float twips;
        int pixels;
    };
    const Row rows[] = {
        {"96 dpi", 15.0, 300, 20},
        {"120 dpi", 12.0, 300, 25},
        {"144 dpi", 10.0, 300, 30},
        {"a tiny value still moves", 15.0, 1, 1},
    };
    // The step is twips divided by twips per pixel: 300 / 12 gives 25. The last row, 1 / 15, would
    // vanish as a whole number and is raised to 1.
    for (const Row &row : rows) {
        m_App::DpiTwips = row.twipsPerPixel;
        pager.setScrollValue(row.twips);
        EXPECT_EQ(pager.scrollStep(), row.pixels) << row.name;
    }
}

TEST_F(PagerTest, thePositionStaysWithinTheChild)
{
    // The two buttons leave 180 of the 200 pixels, so the child can move by 500 - 180 = 320.
    EXPECT_EQ(pager.maximum(), 500 - (200 - 2 * 10));
    pager.setPosition(-5);
    EXPECT_EQ(pager.position(), 0);
    pager.setPosition(10000);
    EXPECT_EQ(pager.position(), pager.maximum());
    // The limit drops to 120 here, below the current position of 320.
    pager.resize(400, 24);
    EXPECT_EQ(pager.position(), pager.maximum()) << "a wider pager pulls the child back";
    EXPECT_EQ(pager.maximum(), 500 - (400 - 2 * 10));
    QWidget *old = pager.child();
    // A width of 300 fits into the 380 free pixels; the limit stops at 0 instead of going
    // negative.
    pager.setChild(new Wide(300));
    EXPECT_EQ(pager.position(), 0) << "a new child starts at its left edge";
    EXPECT_EQ(pager.maximum(), 0);
    EXPECT_TRUE(pager.scrollButton(true)->isHidden());
    EXPECT_TRUE(old->isHidden()) << "the child given up is not shown";
}

} // namespace
