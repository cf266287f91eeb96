// Fitting the view's frame into the report's 800 x 600 picture.
#include "report/Shot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <fstream>

namespace {

// One view size with the rectangle it should fill. The rectangle is given as left, top, width and
// height.
struct FitCase
{
    const char *name;
    QSize view;
    QRect drawn; ///< where the view lands in the picture
};

TEST(Picture, fitsKeepingTheAspectRatioCentredOnWhite)
{
    // The smaller of the two scale factors wins. 1000 x 500 is scaled by 0.8 to 800 x 400, which
    // leaves 200 rows, 100 above and 100 below. 800 x 601 is scaled by 600/601 to a width of 799;
    // half of the one free column is 0.5, which rounds to 0, so the view starts at the left edge.
    const FitCase cases[] = {
        {"wide view: bands above and below", {1000, 500}, {0, 100, 800, 400}},
        {"square view: bands left and right", {600, 600}, {100, 0, 600, 600}},
        {"small view is enlarged", {400, 300}, {0, 0, 800, 600}},
        {"odd free space rounds half to even", {800, 601}, {0, 0, 799, 600}},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        QImage view(c.view, QImage::Format_RGB32);
        view.fill(QColor(10, 20, 30));
        const QImage picture = report::FitPicture(view);
        ASSERT_EQ(picture.size(), QSize(800, 600));
        const QRgb dark = qRgb(10, 20, 30), white = qRgb(255, 255, 255);
        const QRect r = c.drawn;
        // Samples one pixel inside opposite corners, so smoothing at the very edge cannot upset
        // the exact comparison.
        EXPECT_EQ(picture.pixel(r.left() + 1, r.top() + 1), dark);
        EXPECT_EQ(picture.pixel(r.right() - 1, r.bottom() - 1), dark);
        // A band is probed only where the case has one; without it the coordinate would lie
        // outside the picture. 300 and 400 are the middle row and column.
        if (r.left() > 0) {
            EXPECT_EQ(picture.pixel(r.left() - 1, 300), white);
        }
        if (r.top() > 0) {
            EXPECT_EQ(picture.pixel(400, r.top() - 1), white);
        }
        if (r.bottom() < 599) {
            EXPECT_EQ(picture.pixel(400, r.bottom() + 1), white);
        }
    }
}

TEST(Picture, aMissingOrBrokenImageWritesNoPicture)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // This file exists but cannot be decoded, so it takes another way to failure than the missing
    // one, with the same message expected.
    std::ofstream(folder + "broken.bmp") << "BM not a bitmap";
    for (const char *name : {"missing.bmp", "broken.bmp"}) {
        std::string reason;
        EXPECT_FALSE(report::FitPictureFile(folder + name, folder + "out.png", &reason));
        EXPECT_EQ(reason, "Error loading picture " + folder + name);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "out.png")));
    }
    // This comes after the loop, which needs out.png to be absent. The pixels are left unset,
    // since only the output's size is checked.
    QImage(40, 30, QImage::Format_RGB32).save(QString::fromStdString(folder + "ok.bmp"));
    EXPECT_TRUE(report::FitPictureFile(folder + "ok.bmp", folder + "out.png"));
    EXPECT_EQ(QImage(QString::fromStdString(folder + "out.png")).size(), QSize(800, 600));
}

} // namespace
