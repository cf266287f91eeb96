/*
 * Checks how a picture is fitted into a canvas: scaled by one factor until it touches two opposite
 * edges, centred, and surrounded by a back colour. FittedPlacement is tested as pure arithmetic,
 * then LoadPictureFitted and ResizePictureHandle are tested by sampling pixels inside and outside
 * the expected placement.
 */
#include "mainwindow/m_GDIPlusResize.h"

#include "core/m_VBExtensions.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>

namespace {

using m_GDIPlusResize::FittedPlacement;
using m_GDIPlusResize::Placement;

struct FitCase
{
    const char *name;
    int iw, ih, w, h;
    Placement drawn;
};

// The smaller of the two ratios is the scale: 400 x 200 on 800 x 600 allows 2 and 3, so 2 gives
// 800 x 400 with 200 rows left, 100 of them above. For 3 x 1 on 5 x 5 the height 5/3 becomes 2.
const FitCase fitCases[] = {
    {"wide picture: full width, centred vertically", 400, 200, 800, 600, {0, 100, 800, 400}},
    {"tall picture: full height, centred horizontally", 200, 400, 800, 600, {250, 0, 300, 600}},
    {"same ratio fills the canvas", 400, 300, 800, 600, {0, 0, 800, 600}},
    {"sizes and offsets round halves to even", 3, 1, 5, 5, {0, 2, 5, 2}},
    {"a smaller picture is scaled up", 10, 10, 30, 20, {5, 0, 20, 20}},
};

TEST(PictureFitting, placesThePictureWholeAndCentred)
{
    for (const FitCase &row : fitCases)
        EXPECT_EQ(FittedPlacement(row.iw, row.ih, row.w, row.h), row.drawn) << row.name;
}

// A picture file of the scratch folder: 40 x 20 pixels of red.
std::string redPicture()
{
    const std::string path = testenv::folders().scratch + "/red.png";
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

TEST(PictureFitting, loadsAFileFittedOnTheBackColour)
{
    const std::string path = redPicture();
    std::int32_t width = 80;
    std::int32_t height = 60;
    // The back colour keeps blue in its high byte and red in the low one, so 0x00FF0000 is blue.
    // The 40 x 20 picture doubles to 80 x 40 and starts at row 10, so rows 5 and 55 lie in the
    // strips.
    const QImage fitted = m_GDIPlusResize::LoadPictureFitted(path, width, height, 0x00FF0000);
    ASSERT_EQ(fitted.size(), QSize(80, 60));
    EXPECT_EQ(fitted.pixelColor(40, 5), QColor(0, 0, 255)) << "the strip above keeps blue";
    EXPECT_EQ(fitted.pixelColor(40, 30), QColor(255, 0, 0));
    EXPECT_EQ(fitted.pixelColor(40, 55), QColor(0, 0, 255));

    // One negative size is enough to turn fitting off; both variables are then overwritten, so
    // they are set anew in each round.
    for (auto [w, h] : {std::pair{-1, 50}, std::pair{70, -1}}) {
        width = w;
        height = h;
        const QImage own = m_GDIPlusResize::LoadPictureFitted(path, width, height, 0);
        EXPECT_EQ(width, 40) << "the caller sees the picture's own size";
        EXPECT_EQ(height, 20);
        ASSERT_EQ(own.size(), QSize(40, 20));
        EXPECT_EQ(own.pixelColor(0, 0), QColor(255, 0, 0)) << "an unscaled copy";
        EXPECT_EQ(own.pixelColor(39, 19), QColor(255, 0, 0));
    }
}

TEST(PictureFitting, aFileThatIsNoPictureRaises999)
{
    const std::string path = testenv::folders().scratch + "/none.png";
    std::int32_t width = 10;
    std::int32_t height = 10;
    try {
        m_GDIPlusResize::LoadPictureFitted(path, width, height, 0);
        FAIL() << "no error raised";
    } catch (const m_VBExtensions::RuntimeError &error) {
        EXPECT_EQ(error.number(), 999);
        EXPECT_EQ(error.source(), "GDI+ Module");
        EXPECT_EQ(std::string(error.what()), "Error loading picture " + path);
    }
}

TEST(PictureFitting, resizesAPictureAndLeavesTheCallersOwn)
{
    QImage tall(10, 40, QImage::Format_ARGB32);
    tall.fill(QColor(0, 255, 0));
    // The height already fits, so the scale is 1 and the picture covers columns 15 to 24: column 2
    // is background, column 20 picture.
    const QImage fitted = m_GDIPlusResize::ResizePictureHandle(tall, 40, 40, 0x00FFFFFF);
    ASSERT_EQ(fitted.size(), QSize(40, 40));
    EXPECT_EQ(fitted.pixelColor(2, 20), QColor(255, 255, 255));
    EXPECT_EQ(fitted.pixelColor(20, 20), QColor(0, 255, 0));
    EXPECT_EQ(tall.size(), QSize(10, 40));
    EXPECT_TRUE(m_GDIPlusResize::ResizePictureHandle(QImage(), 40, 40, 0).isNull());
}

} // namespace
