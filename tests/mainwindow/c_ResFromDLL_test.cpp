/*
 * Exercises c_ResFromDLL, which opens a resource bundle by path and hands out its entries as raw
 * bytes or decoded pictures. Setting the path is the central step: it closes what was open, then
 * loads the new file, stays empty in silence, or raises a RuntimeError. Handle, stored path and
 * picture lookup are checked together after such a step, as they must agree. Two tables drive the
 * parameterised tests, one of paths and one of resource names; the other tests work mainly on the
 * shared fixture bundle.
 */
#include "resources_support.h"

#include "SealedEnvironment.h"

#include "core/m_VBExtensions.h"
#include "mainwindow/c_ResFromDLL.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using m_VBExtensions::RuntimeError;

// --- opening a library -------------------------------------------------------------------

struct OpenCase
{
    const char *name;
    // A function and not a finished string, because the table is built before main runs, while the
    // scratch folder and its files are needed only when a test calls it.
    std::string (*path)();
    int errorNumber; ///< 0: no error is raised
    bool loaded;
};
void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string missingPath()
{
    return testenv::folders().scratch + "/no_such_bundle.rcc";
}
std::string emptyPath()
{
    return "";
}
std::string folderPath()
{
    return testenv::folders().scratch;
}
std::string textPath()
{
    return restest::scratchFile("text.rcc", "no resources in here\n");
}
std::string fixture()
{
    return restest::fixturePath();
}

// The line is drawn by what lies at the path: nothing usable there (missing, empty, a folder) is
// silent, while a file with the wrong content raises 193.
const OpenCase openCases[] = {
    {"missing_file_is_silent", missingPath, 0, false},
    {"empty_path_is_silent", emptyPath, 0, false},
    {"folder_counts_as_missing", folderPath, 0, false},
    {"file_that_is_no_bundle_raises_193", textPath, 193, false},
    {"bundle_loads", fixture, 0, true},
};

class ResFromDllOpen : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P(ResFromDllOpen, holderStateAfterSettingThePath)
{
    const OpenCase &c = GetParam();
    const std::string path = c.path();
    platform::msgbox::Script boxes;
    c_ResFromDLL holder;
    try {
        holder.LibraryFilePath(path);
        // Reached only when the setter returned, so it fails the rows that expect an error; rows
        // that expect none fail in the handler if one is raised.
        EXPECT_EQ(c.errorNumber, 0) << "no error was raised";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), c.errorNumber);
        EXPECT_EQ(error.source(), "cResource.LibraryFilePath_Let (" + path + ")");
        EXPECT_EQ(std::string(error.what()), "The LoadLibrary API failed with the error number " +
                                                 std::to_string(c.errorNumber) +
                                                 " while trying to load the file '" + path + "'");
    }
    // Checked after both outcomes: a raised error must leave the holder as empty as a silent miss
    // does.
    EXPECT_EQ(holder.hLibrary() != 0, c.loaded);
    EXPECT_EQ(holder.LibraryFilePath(), c.loaded ? path : std::string());
    EXPECT_EQ(holder.DLL_LoadPNG("HALF").isNull(), !c.loaded);
    EXPECT_TRUE(boxes.shown().empty());
}

// Test names may hold only letters, digits and underscores, hence the spelling of the names in the
// table.
INSTANTIATE_TEST_SUITE_P(Paths, ResFromDllOpen, ::testing::ValuesIn(openCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ResFromDll, unreadableBundleRaises5)
{
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root reads every file";
    const std::string path = testenv::folders().scratch + "/locked.rcc";
    // The permissions are taken from a copy, so the shared fixture stays readable for the other
    // tests.
    std::filesystem::copy_file(restest::fixturePath(), path,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    c_ResFromDLL holder;
    try {
        holder.LibraryFilePath(path);
        ADD_FAILURE() << "no error was raised";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), 5);
    }
    EXPECT_EQ(holder.hLibrary(), 0);
}

TEST(ResFromDll, settingThePathAgainClosesThePreviousLibraryFirst)
{
    c_ResFromDLL holder;
    holder.LibraryFilePath(restest::fixturePath());
    const std::intptr_t first = holder.hLibrary();
    ASSERT_NE(first, 0);

    holder.LibraryFilePath(missingPath());
    EXPECT_EQ(holder.hLibrary(), 0);
    EXPECT_EQ(holder.LibraryFilePath(), "");
    EXPECT_TRUE(holder.DLL_LoadPNG("HALF").isNull());

    holder.LibraryFilePath(restest::fixturePath());
    EXPECT_NE(holder.hLibrary(), 0);
    // Opening the same file again gives a new number, so a handle kept from before cannot be
    // mistaken for the new library.
    EXPECT_NE(holder.hLibrary(), first) << "a handle is never reused";

    // A damaged file raises, and the library held before it is closed all the same.
    EXPECT_THROW(holder.LibraryFilePath(textPath()), RuntimeError);
    EXPECT_EQ(holder.hLibrary(), 0);
    EXPECT_TRUE(holder.DLL_LoadPNG("HALF").isNull());

    holder.LibraryFilePath(restest::fixturePath());
    holder.CloseLibrary();
    EXPECT_EQ(holder.hLibrary(), 0);
    EXPECT_EQ(holder.LibraryFilePath(), "");
    EXPECT_TRUE(holder.DLL_LoadPNG("HALF").isNull());
    // A second close, with nothing open, must pass without an error.
    holder.CloseLibrary();
}

TEST(ResFromDll, holdersOnTheSameFileAreIndependent)
{
    c_ResFromDLL first;
    c_ResFromDLL second;
    first.LibraryFilePath(restest::fixturePath());
    second.LibraryFilePath(restest::fixturePath());
    EXPECT_NE(first.hLibrary(), second.hLibrary());
    first.CloseLibrary();
    EXPECT_FALSE(second.DLL_LoadPNG("HALF").isNull());
    {
        // This holder goes out of scope while still open; its end must not take the file away from
        // second.
        c_ResFromDLL third;
        third.LibraryFilePath(restest::fixturePath());
    }
    EXPECT_FALSE(second.DLL_LoadPNG("HALF").isNull());
}

// --- resource names and types ---------------------------------------------------------

struct NameCase
{
    const char *name;
    const char *resource;
    const char *type;
    bool found;
};
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

// Name and type ignore letter case but are not read as a path. Joined plainly, PNG with
// ../PNG/HALF, or an empty type with PNG/HALF, could lead to the real entry, so both must be
// refused. An entry without bytes counts as found, which only the return value can tell from a
// missing one.
const NameCase nameCases[] = {
    {"exact", "HALF", "PNG", true},
    {"name_in_lower_case", "half", "PNG", true},
    {"type_in_mixed_case", "Half", "Png", true},
    {"empty_resource_is_found_with_no_bytes", "EMPTY", "PNG", true},
    {"unknown_name", "WHOLE", "PNG", false},
    {"empty_name", "", "PNG", false},
    {"empty_type", "HALF", "", false},
    {"other_type", "HALF", "ICON", false},
    {"path_up_the_tree", "../PNG/HALF", "PNG", false},
    {"path_down_the_tree", "PNG/HALF", "", false},
    {"dot_dot", "..", "PNG", false},
    {"backslash", "PNG\\HALF", "PNG", false},
};

class ResFromDllNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ResFromDllNames, DLL_LoadDataA)
{
    const NameCase &c = GetParam();
    c_ResFromDLL holder;
    holder.LibraryFilePath(restest::fixturePath());
    // Filled beforehand, so that a failed lookup must clear the buffer and not just leave it
    // alone.
    QByteArray data("left over");
    EXPECT_EQ(holder.DLL_LoadDataA(c.resource, data, c.type), c.found);
    if (!c.found) {
        EXPECT_TRUE(data.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ResFromDllNames, ::testing::ValuesIn(nameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ResFromDll, DLL_LoadDataAGivesTheCompletePngFile)
{
    c_ResFromDLL holder;
    holder.LibraryFilePath(restest::fixturePath());
    QByteArray data;
    ASSERT_TRUE(holder.DLL_LoadDataA("HALF", data, "PNG"));
    // The eight bytes of the PNG signature show that the file is handed over undecoded.
    EXPECT_TRUE(data.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(data, "PNG");
    EXPECT_EQ(image.size(), QSize(25, 9));
    EXPECT_EQ(qAlpha(image.pixel(20, 4)), 0) << "the bytes keep their transparency";
}

// --- decoding -------------------------------------------------------------------------

TEST(ResFromDll, DLL_LoadPNGDrawsTransparentPartsOnWhite)
{
    platform::msgbox::Script boxes;
    c_ResFromDLL holder;
    holder.LibraryFilePath(restest::fixturePath());
    const QImage picture = holder.DLL_LoadPNG("HALF");
    ASSERT_EQ(picture.size(), QSize(25, 9));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.pixel(2, 4), qRgb(255, 0, 0));
    // The same pixel is fully transparent in the raw bytes; DLL_LoadPNG flattens it onto white.
    EXPECT_EQ(picture.pixel(20, 4), qRgb(255, 255, 255));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(ResFromDll, DLL_LoadPNGOfDataThatIsNoImageShowsTheStatusFirst)
{
    platform::msgbox::Script boxes;
    c_ResFromDLL holder;
    holder.LibraryFilePath(restest::fixturePath());
    // BROKEN has bytes, so it gets as far as the decoder, and status 13 is shown before the null
    // picture is returned. The two names further down stop before that point.
    EXPECT_TRUE(holder.DLL_LoadPNG("BROKEN").isNull());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Unknown Image Format. GDI+ Error:13");
    EXPECT_EQ(boxes.shown()[0].title, "GDI Error Execute");
    EXPECT_EQ(boxes.shown()[0].flags, 0);

    boxes.clear();
    EXPECT_TRUE(holder.DLL_LoadPNG("EMPTY").isNull());
    EXPECT_TRUE(holder.DLL_LoadPNG("WHOLE").isNull());
    EXPECT_TRUE(boxes.shown().empty()) << "a resource without data or name is no decoding";
}

} // namespace
