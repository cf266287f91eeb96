/*
 * Covers m_PNG_Resource from its status texts up to picture boxes. Bytes come from the program's
 * own resources or, through a c_ResFromDLL loader, from a bundle; they are decoded and end in a
 * picture, an icon, an image list or a label. Many failures surface as message boxes, so the boxes
 * are recorded and counted. The flag LibraryMissingReported is global and silences repeated
 * reports of a missing bundle, which is why the tests that depend on it reset it first.
 */
#include "resources_support.h"

#include "SealedEnvironment.h"

#include "mainwindow/c_ResFromDLL.h"
#include "mainwindow/m_PNG_Resource.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// --- status texts and the session -------------------------------------------------------

TEST(PngResource, GdiErrorString)
{
    // 0, 21 and -1 lie outside the known error statuses and share the fallback text, so looking up
    // an odd number still gives a readable message.
    const std::pair<int, const char *> cases[] = {
        {0, "Unknown GDI+ Error."},       {1, "Generic Error."},
        {2, "Invalid Parameter."},        {7, "Win32 Error."},
        {13, "Unknown Image Format."},    {17, "Unsupported Gdiplus Version."},
        {18, "Gdiplus Not Initialized."}, {20, "Property Not Supported."},
        {21, "Unknown GDI+ Error."},      {-1, "Unknown GDI+ Error."},
    };
    for (const auto &[status, text] : cases)
        EXPECT_EQ(m_PNG_Resource::GdiErrorString(status), text) << "status " << status;
}

TEST(PngResource, StartUpAcceptsTheVersionsThereAre)
{
    // Of these versions only 1 and 2 are accepted; 0 and 3 give status 17, the one whose text is
    // "Unsupported Gdiplus Version."
    EXPECT_EQ(m_PNG_Resource::StartUpGDIPlus(1), 0);
    EXPECT_EQ(m_PNG_Resource::StartUpGDIPlus(2), 0);
    EXPECT_EQ(m_PNG_Resource::StartUpGDIPlus(3), 17);
    EXPECT_EQ(m_PNG_Resource::StartUpGDIPlus(0), 17);
    platform::msgbox::Script boxes;
    m_PNG_Resource::StartGDIPlus();
    m_PNG_Resource::StopGDIPlus();
    // A second stop, with nothing running, must pass without a box.
    m_PNG_Resource::StopGDIPlus();
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(PngResource, ExecuteShowsANonzeroStatusAndReturnsIt)
{
    platform::msgbox::Script boxes;
    EXPECT_EQ(m_PNG_Resource::Execute(0), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(m_PNG_Resource::Execute(7), 7);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Built from the text for the status and the number itself, so 7 gives "Win32 Error." followed
    // by the code.
    EXPECT_EQ(boxes.shown()[0].text, "Win32 Error. GDI+ Error:7");
    EXPECT_EQ(boxes.shown()[0].title, "GDI Error Execute");
}

// --- decoding -------------------------------------------------------------------------

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    QSize size;       ///< empty: no picture
    const char *text; ///< the box shown, "" for none
    const char *title;
};
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

QImage halfTransparent()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only columns 0 to 2 are painted, with alpha 255 from qRgb; columns 3 to 5 stay transparent.
    // The pixels (1, 1) and (4, 1) read by the decoding test sample one of each half.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

class PngResourceDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(PngResourceDecode, LoadImageFromArray)
{
    const DecodeCase &c = GetParam();
    platform::msgbox::Script boxes;
    const QImage picture = m_PNG_Resource::LoadImageFromArray(c.bytes);
    // A null QImage reports the size 0 x 0, whereas QSize() is -1 x -1, so the null case is mapped
    // by hand to match the table.
    EXPECT_EQ(picture.isNull() ? QSize() : picture.size(), c.size);
    if (std::string(c.text).empty()) {
        EXPECT_TRUE(boxes.shown().empty());
    } else {
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(boxes.shown()[0].title, c.title);
    }
    if (!picture.isNull()) {
        EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0, 255));
        EXPECT_EQ(picture.pixel(4, 1), qRgb(255, 255, 255)) << "transparent comes out white";
    }
}

// Missing bytes fail before decoding and so show another text and title than undecodable ones. The
// first 40 bytes of the cut file hold the signature (8) and the header chunk (25) but no pixel
// data, so it starts like a PNG and must still fail.
const DecodeCase decodeCases[] = {
    {"png_with_transparency", restest::pngBytes(halfTransparent()), QSize(6, 4), "", ""},
    {"no_bytes", QByteArray(), QSize(), "Error: 9. Subscript out of range", "LoadImageFromArray"},
    {"text", QByteArray("G01 X10 Y5\r\n"), QSize(), "Unknown Image Format. GDI+ Error:13",
     "GDI Error Execute"},
    {"cut_off_png", restest::pngBytes(halfTransparent()).left(40), QSize(),
     "Unknown Image Format. GDI+ Error:13", "GDI Error Execute"},
};

INSTANTIATE_TEST_SUITE_P(Data, PngResourceDecode, ::testing::ValuesIn(decodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PngResource, LoadImageFromCustomResReadsTheProgramsOwnResources)
{
    platform::msgbox::Script boxes;
    EXPECT_EQ(m_PNG_Resource::LoadImageFromCustomRes("QV_SPLASH", "PNG").size(), QSize(480, 300));
    EXPECT_EQ(m_PNG_Resource::LoadImageFromCustomRes("qv_splash", "png").size(), QSize(480, 300));
    EXPECT_TRUE(boxes.shown().empty());

    const std::pair<const char *, const char *> missing[] = {
        {"NO_SUCH", "PNG"}, {"QV_SPLASH", "BMP"}, {"", "PNG"}, {"../PNG/QV_SPLASH", "PNG"}};
    for (const auto &[name, type] : missing) {
        // Cleared in each round, so the count of 1 belongs to this pair alone.
        boxes.clear();
        EXPECT_TRUE(m_PNG_Resource::LoadImageFromCustomRes(name, type).isNull()) << name;
        ASSERT_EQ(boxes.shown().size(), 1u) << name;
        EXPECT_EQ(boxes.shown()[0].text,
                  std::string("Error: 326. Resource with identifier '") + name + "' not found");
        EXPECT_EQ(boxes.shown()[0].title, "LoadImageFromCustomRes");
    }
}

TEST(PngResource, ProgramIconHasEverySize)
{
    const QIcon icon = m_PNG_Resource::LoadIconFromCustomRes("aaa");
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    EXPECT_TRUE(m_PNG_Resource::LoadIconFromCustomRes("FRM_NONE").isNull());
}

// --- image lists and the missing bundle -------------------------------------------------

// An image list as the common controls keep one: entries in order, keys unique.
struct FakeImageList
{
    std::vector<std::pair<std::string, QImage>> entries;

    m_PNG_Resource::ImageListAdd adder()
    {
        // The returned function keeps a pointer to this list, which must therefore outlive it.
        // Keys are compared with their letter case, unlike resource names, so HALF and half can
        // both be entries of one list.
        return [this](const std::string &key, const QImage &picture) {
            for (const auto &entry : entries)
                if (entry.first == key)
                    throw std::runtime_error("Key is not unique in collection");
            entries.emplace_back(key, picture);
        };
    }
};

TEST(PngResource, ResDLLToImglKeepsEveryKeyInOrderAndReportsARefusal)
{
    platform::msgbox::Script boxes;
    FakeImageList list;
    c_ResFromDLL loader;
    loader.LibraryFilePath(restest::fixturePath());
    // Four calls, three entries: the second HALF is refused by the list, and the error ends as one
    // box inside ResDLLToImgl, so the loop goes on to half.
    for (const char *key : {"HALF", "WHOLE", "HALF", "half"})
        m_PNG_Resource::ResDLLToImgl(list.adder(), loader, key);

    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].first, "HALF");
    EXPECT_EQ(list.entries[0].second.size(), QSize(25, 9));
    EXPECT_EQ(list.entries[1].first, "WHOLE");
    EXPECT_TRUE(list.entries[1].second.isNull()) << "a missing picture keeps its entry";
    EXPECT_EQ(list.entries[2].first, "half") << "the icon after a refusal loads normally";
    EXPECT_FALSE(list.entries[2].second.isNull());

    ASSERT_EQ(boxes.shown().size(), 1u);
    // rfind with position 0 tests for a prefix only, which leaves the line number at the end open.
    EXPECT_EQ(boxes.shown()[0].text.rfind(
                  "Key is not unique in collection\r\nin m_PNG_Resource.ResDLLToImgl at line ", 0),
              0u)
        << boxes.shown()[0].text;
}

TEST(PngResource, AMissingBundleIsReportedOnceForTheWholeRun)
{
    // An earlier test may have left the flag set, which would suppress the one report expected
    // here.
    m_PNG_Resource::LibraryMissingReported = false;
    platform::msgbox::Script boxes;
    const std::string missing = testenv::folders().scratch + "/ZOTH_RES24.rcc";
    FakeImageList list;
    // Four loaders at start-up, a fifth when the settings dialog confirms.
    for (int loaderRun = 0; loaderRun < 5; ++loaderRun) {
        c_ResFromDLL loader;
        // A missing bundle does not raise; the loader just stays without a handle, and each later
        // lookup yields a null picture.
        m_PNG_Resource::OpenLibrary(loader, missing);
        EXPECT_EQ(loader.hLibrary(), 0);
        // The key number is round x 10 + i, so round 2 with i = 3 gives icon23_24. The numbers 0
        // to 49 are all distinct, as the list refuses a repeated key.
        for (int i = 0; i < 10; ++i)
            m_PNG_Resource::ResDLLToImgl(list.adder(), loader,
                                         "icon" + std::to_string(loaderRun * 10 + i) + "_24");
        loader.CloseLibrary();
    }
    EXPECT_EQ(list.entries.size(), 50u) << "the lists are filled all the same";
    for (const auto &entry : list.entries)
        EXPECT_TRUE(entry.second.isNull());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].flags, 48);
    EXPECT_NE(boxes.shown()[0].text.find(missing), std::string::npos);
    EXPECT_TRUE(m_PNG_Resource::LibraryMissingReported);

    // A bundle that is there is opened without a word.
    boxes.clear();
    c_ResFromDLL loader;
    m_PNG_Resource::OpenLibrary(loader, restest::fixturePath());
    EXPECT_NE(loader.hLibrary(), 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(PngResource, ADamagedBundleRaisesInsteadOfCountingAsMissing)
{
    m_PNG_Resource::LibraryMissingReported = false;
    platform::msgbox::Script boxes;
    c_ResFromDLL loader;
    EXPECT_THROW(m_PNG_Resource::OpenLibrary(loader, restest::scratchFile("bad.rcc", "qres?")),
                 std::exception);
    // The flag stays down, so a bundle that is really missing later on is still reported.
    EXPECT_FALSE(m_PNG_Resource::LibraryMissingReported);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(PngResource, LibraryPathIsTheInstalledBundle)
{
    // Normalising removes . and .. parts, so two spellings of the same place compare equal; the
    // disk is not consulted.
    EXPECT_EQ(std::filesystem::path(m_PNG_Resource::LibraryPath()).lexically_normal(),
              std::filesystem::path(restest::bundlePath()).lexically_normal());
}

// --- picture boxes --------------------------------------------------------------------

struct BoxCase
{
    const char *name;
    double scale;
    QSize size;
};
void PrintTo(const BoxCase &c, std::ostream *os)
{
    *os << c.name;
}

// Sizes round halves to even: 37.5 gives 38 and 13.5 gives 14, 12.5 gives 12 and 4.5
// gives 4.
const BoxCase boxCases[] = {
    {"natural", 1.0, QSize(25, 9)},
    {"one_and_a_half", 1.5, QSize(38, 14)},
    {"half", 0.5, QSize(12, 4)},
    {"double", 2.0, QSize(50, 18)},
};

class PngResourcePictureBox : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(PngResourcePictureBox, boxTakesThePicturesSizeTimesTheScale)
{
    const BoxCase &c = GetParam();
    platform::msgbox::Script boxes;
    QLabel box;
    m_PNG_Resource::ResDLLToPictureBox("HALF", box, 0x80000005, c.scale, restest::fixturePath());
    EXPECT_EQ(box.size(), c.size);
    const QImage shown = box.pixmap().toImage();
    ASSERT_EQ(shown.size(), c.size);
    // The mask drops the alpha byte, so only the colour counts. The first column must be red and
    // the last white at each scale, which shows that the whole picture was scaled and not cut off.
    EXPECT_EQ(shown.pixel(0, c.size.height() / 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(c.size.width() - 1, c.size.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, PngResourcePictureBox, ::testing::ValuesIn(boxCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PngResource, PictureBoxWithoutThePictureKeepsItsSizeAndShowsNothing)
{
    m_PNG_Resource::LibraryMissingReported = false;
    platform::msgbox::Script boxes;
    QLabel box;
    m_PNG_Resource::ResDLLToPictureBox("HALF", box, 0xFFFFFF, 1.0, restest::fixturePath());
    ASSERT_EQ(box.size(), QSize(25, 9));

    // The scale of 2.0 must have no effect: without a picture the box keeps 25 x 9 and only loses
    // the picture shown before.
    m_PNG_Resource::ResDLLToPictureBox("WHOLE", box, 0xFFFFFF, 2.0, restest::fixturePath());
    EXPECT_EQ(box.size(), QSize(25, 9));
    EXPECT_TRUE(box.pixmap().isNull());
    EXPECT_TRUE(boxes.shown().empty());

    const std::string missing = testenv::folders().scratch + "/none.rcc";
    m_PNG_Resource::ResDLLToPictureBox("HALF", box, 0xFFFFFF, 1.0, missing);
    // The second call finds the flag set by the first and stays silent.
    m_PNG_Resource::ResDLLToPictureBox("HALF", box, 0xFFFFFF, 1.0, missing);
    EXPECT_TRUE(box.pixmap().isNull());
    EXPECT_EQ(boxes.shown().size(), 1u) << "the missing bundle is reported once";
}

} // namespace
