/*
 * Pins the colour arithmetic of the image list copies on single pixels, and the handling of keys,
 * order and empty entries on whole lists. The helpers copied and disabled wrap a pixel in a list,
 * run one conversion and read the pixel back; the tables feed them and compare the result as text,
 * so a failure shows all four channels. ImageList_Copy adds brightness, clips and then scales
 * saturation, while ImageList_CopyDisabled greys first and then moves towards white. List
 * positions count from 1, and index 0 stands for a key not found.
 */
#include "mainwindow/m_ConvertImageList.h"
#include "mainwindow/m_UI_Menu.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

namespace {

using namespace m_ConvertImageList;

QImage onePixel(QRgb pixel)
{
    // This format stores colour and alpha unmultiplied; a premultiplied one would lose the colour
    // of a fully transparent pixel, which one row checks.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, pixel);
    return image;
}

std::string text(QRgb p)
{
    return std::to_string(qRed(p)) + "," + std::to_string(qGreen(p)) + "," +
           std::to_string(qBlue(p)) + "," + std::to_string(qAlpha(p));
}

// The copy ImageList_Copy makes of one pixel.
QRgb copied(QRgb pixel, std::int16_t brightness, std::int16_t saturation)
{
    ImageList source;
    source.add("k", onePixel(pixel));
    ImageList destination;
    ImageList_Copy(source, destination, brightness, saturation);
    const QImage copy = destination.picture(1);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
    // that returns one. The null check then keeps a failed copy from being read.
    EXPECT_EQ(copy.format(), QImage::Format_ARGB32) << "an icon with its alpha channel";
    return copy.isNull() ? 0 : copy.pixel(0, 0);
}

struct PixelCase
{
    const char *name;
    std::int16_t brightness;
    // Unused by the table of disabled cases, where brightness carries the percentage.
    std::int16_t saturation;
    QRgb in;
    QRgb out;
};

const PixelCase pixelCases[] = {
    {"brightness 0 and saturation 100 keep the colour", 0, 100, qRgba(12, 200, 77, 255),
     qRgba(12, 200, 77, 255)},
    {"saturation 0 turns blue into the grey 0.64", 0, 0, qRgba(0, 0, 255, 255),
     qRgba(163, 163, 163, 255)},
    {"saturation 0 turns green into the grey 0.13", 0, 0, qRgba(0, 255, 0, 255),
     qRgba(33, 33, 33, 255)},
    {"brightness 40 comes first, then the grey", 40, 0, qRgba(0, 0, 255, 255),
     qRgba(200, 200, 200, 255)},
    {"brightness alone adds 0.4 to each colour, clipped", 40, 100, qRgba(10, 200, 100, 255),
     qRgba(112, 255, 202, 255)},
    {"brightness 150 acts as 100", 150, 100, qRgba(0, 0, 0, 255), qRgba(255, 255, 255, 255)},
    {"brightness -150 acts as -100", -150, 100, qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255)},
    {"brightness -40 darkens, clipped at 0", -40, 100, qRgba(200, 50, 102, 255),
     qRgba(98, 0, 0, 255)},
    {"saturation 200 strengthens the colours", 0, 200, qRgba(100, 150, 210, 255),
     qRgba(23, 123, 243, 255)},
    {"saturation 250 acts as 200", 0, 250, qRgba(100, 150, 210, 255), qRgba(23, 123, 243, 255)},
    {"saturation -20 acts as 0", 0, -20, qRgba(100, 150, 210, 255), qRgba(177, 177, 177, 255)},
    {"a transparent pixel stays transparent", 40, 0, qRgba(255, 0, 0, 0), qRgba(137, 137, 137, 0)},
    {"half transparency is kept", 40, 0, qRgba(0, 0, 255, 128), qRgba(200, 200, 200, 128)},
};

TEST(ImageListCopy, recoloursEachPixel)
{
    for (const PixelCase &row : pixelCases)
        EXPECT_EQ(text(copied(row.in, row.brightness, row.saturation)), text(row.out)) << row.name;
}

// The disabled form of one pixel, as the toolbars make it.
QRgb disabled(QRgb pixel, std::int16_t percent)
{
    ImageList source;
    source.add("k", onePixel(pixel));
    ImageList destination;
    ImageList_CopyDisabled(source, destination, percent);
    const QImage copy = destination.picture(1);
    EXPECT_EQ(copy.format(), QImage::Format_ARGB32) << "an icon with its alpha channel";
    return copy.isNull() ? 0 : copy.pixel(0, 0);
}

// The result is grey + percent x (1 - grey). For (211, 215, 207) the grey is about 209, and 0.4 of
// the 46 left to 255 adds 18, giving 227. White has nothing left to add, so this form needs no
// clipping.
const PixelCase disabledCases[] = {
    {"white stays white", 40, 0, qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255)},
    {"black becomes the grey 0.4", 40, 0, qRgba(0, 0, 0, 255), qRgba(102, 102, 102, 255)},
    {"blue: its grey 0.64 moved 0.4 towards white", 40, 0, qRgba(0, 0, 255, 255),
     qRgba(200, 200, 200, 255)},
    {"a light grey stays apart from white", 40, 0, qRgba(211, 215, 207, 255),
     qRgba(227, 227, 227, 255)},
    {"0 gives the plain grey", 0, 0, qRgba(0, 255, 0, 255), qRgba(33, 33, 33, 255)},
    {"150 acts as 100: all white", 150, 0, qRgba(0, 0, 0, 255), qRgba(255, 255, 255, 255)},
    {"-20 acts as 0", -20, 0, qRgba(0, 0, 255, 255), qRgba(163, 163, 163, 255)},
    {"alpha is kept", 40, 0, qRgba(0, 0, 0, 128), qRgba(102, 102, 102, 128)},
};

TEST(ImageListCopyDisabled, greysEachPixelTowardsWhite)
{
    for (const PixelCase &row : disabledCases)
        EXPECT_EQ(text(disabled(row.in, row.brightness)), text(row.out)) << row.name;
}

TEST(ImageListCopyDisabled, lightShadesStayApartWhereAnAddedBrightnessClipsThem)
{
    // The greys of a drawn sheet of paper and its outline: an added brightness of 0.4
    // before the grey makes the light ones all white; the disabled form keeps each shade
    // apart from the next.
    const QRgb shades[] = {qRgb(255, 255, 255), qRgb(238, 238, 236), qRgb(211, 215, 207),
                           qRgb(186, 189, 182), qRgb(136, 138, 133)};
    // No shade gives a negative grey, so -1 marks that there is nothing to compare with yet.
    int previous = -1;
    for (const QRgb shade : shades) {
        const int grey = qRed(disabled(shade, 40));
        if (previous >= 0) {
            EXPECT_LT(grey, previous) << text(shade);
        }
        previous = grey;
        // Adding 0.4 means adding 102, which pushes each channel of the first four shades to 255
        // or beyond: 182 + 102 = 284. The darkest shade only reaches about 240 and is left out.
        if (qRed(shade) > 160) {
            EXPECT_EQ(qRed(copied(shade, 40, 0)), 255) << text(shade) << ": clipped to white";
        }
    }
}

TEST(ImageListCopyDisabled, keepsKeysAndEntriesWithoutPicture)
{
    ImageList source;
    source.add("a_24", onePixel(qRgb(0, 0, 0)));
    source.add("missing_24", QImage());
    ImageList destination;
    destination.add("old_24", onePixel(qRgb(1, 2, 3)));
    ImageList_CopyDisabled(source, destination, 40);
    ASSERT_EQ(destination.count(), 2u);
    EXPECT_EQ(destination.key(1), "a_24");
    EXPECT_EQ(destination.key(2), "missing_24");
    EXPECT_TRUE(destination.picture(2).isNull());
}

TEST(ImageListCopy, keepsKeysOrderAndEntriesWithoutPicture)
{
    // A picture without an alpha channel and larger than one pixel; reading its last corner (3, 2)
    // later shows that the conversion covers the whole area.
    QImage opaque(4, 3, QImage::Format_RGB32);
    opaque.fill(QColor(255, 0, 0));
    ImageList source;
    source.add("cad_new_24", opaque);
    source.add("missing_24", QImage());
    source.add("undo_24", onePixel(qRgba(0, 255, 0, 255)));
    ImageList destination;
    destination.add("old_24", opaque);
    platform::msgbox::Script boxes;

    ImageList_Copy(source, destination, 40, 0);

    ASSERT_EQ(destination.count(), source.count());
    for (std::size_t i = 1; i <= source.count(); ++i)
        EXPECT_EQ(destination.key(i), source.key(i)) << i;
    EXPECT_EQ(destination.index("old_24"), 0u) << "the destination was emptied first";
    EXPECT_TRUE(destination.picture(2).isNull()) << "no picture stays no picture";
    const QImage grey = destination.picture(1);
    ASSERT_EQ(grey.size(), opaque.size());
    EXPECT_EQ(text(grey.pixel(3, 2)), text(qRgba(137, 137, 137, 255)))
        << "red (1, 0.4, 0.4) gives the grey 0.23 + 0.77 x 0.4, opaque";
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(text(source.picture(1).pixel(0, 0)), text(qRgb(255, 0, 0))) << "source untouched";
}

TEST(ImageListCopy, anEmptySourceLeavesTheDestinationEmpty)
{
    ImageList source;
    ImageList destination;
    destination.add("a", onePixel(qRgb(1, 2, 3)));
    ImageList_Copy(source, destination, 40, 0);
    EXPECT_EQ(destination.count(), 0u);
}

TEST(ImageListCopy, picturesOfTheBitmap)
{
    platform::msgbox::Script boxes;
    const QImage half = onePixel(qRgba(200, 100, 50, 128));
    EXPECT_EQ(text(CreatePictureFromGdipBitmap(half, vbPicTypeIcon).pixel(0, 0)),
              text(qRgba(200, 100, 50, 128)));
    // The bitmap type has no transparency, so alpha 128 scales the colour over black: 200 x 128 /
    // 255 is about 100, with 1 allowed for rounding.
    const QRgb onBlack = CreatePictureFromGdipBitmap(half, vbPicTypeBitmap).pixel(0, 0);
    EXPECT_EQ(qAlpha(onBlack), 255);
    EXPECT_NEAR(qRed(onBlack), 100, 1) << "drawn on black";
    EXPECT_TRUE(boxes.shown().empty());

    // An unsupported type gives a null picture and a message naming the number; it does not raise.
    EXPECT_TRUE(CreatePictureFromGdipBitmap(half, 2).isNull());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Not supported this picture type (2)");
}

} // namespace
