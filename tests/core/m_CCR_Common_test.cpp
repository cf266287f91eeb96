/*
 * Exercises message box, file attribute, file time, command line, program folder and screen DPI
 * functions against real files and a scripted message box. Tests that need files build them in a
 * folder of their own under the sealed scratch area, then compare what the functions report with
 * what was put on disk. Message boxes are caught by a Script object, which supplies the answers
 * and keeps a list of what was shown, so it must exist before the call under test. Failures are
 * expected as RuntimeError with a Visual Basic error number.
 */
#include "core/m_CCR_Common.h"
#include "core/m_VBExtensions.h"

#include "platform/MessageBox.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace m_CCR_Common;

namespace {

// Gives the running test a folder named after it, so files of different tests do not meet. It asks
// the framework for the current test, so it works only while a test runs. Calling it again in the
// same test returns the same folder.
fs::path scratch()
{
    const fs::path folder = fs::path(testenv::folders().scratch) /
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return folder;
}

// The stream is a temporary that closes at the end of the statement, so the one byte is on disk
// before the next line runs.
void touch(const fs::path &path)
{
    std::ofstream(path, std::ios::binary) << "x";
}

} // namespace

TEST(MsgBoxW, showsTheApplicationTitleWhenTheTitleIsEmpty)
{
    platform::msgbox::Script boxes;
    // Only the first box gets a prepared answer; the two later ones fall back to OK.
    boxes.answer(vbNo);
    EXPECT_EQ(MsgBoxW("Save changes?", vbYesNoCancel + vbQuestion, ""), vbNo);
    EXPECT_EQ(MsgBoxW("Done", vbOKOnly, "Export"), vbOK);
    EXPECT_EQ(MsgBoxW("Plain"), vbOK);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].title, QCoreApplication::applicationName().toStdString());
    EXPECT_EQ(boxes.shown()[0].title, "QUARN");
    // 35 is vbYesNoCancel (3) plus vbQuestion (32), so the flags must arrive as one unchanged sum.
    EXPECT_EQ(boxes.shown()[0].flags, 35);
    EXPECT_EQ(boxes.shown()[1].title, "Export");
    EXPECT_EQ(boxes.shown()[2].flags, 0);
}

TEST(FileAttributes, mapTheFileSystemsFacts)
{
    const fs::path folder = scratch();
    touch(folder / "plain.nc");
    // The file is written first and made read-only afterwards, since mode 0444 would stop an
    // ordinary user from opening it for writing.
    touch(folder / "locked.nc");
    ::chmod((folder / "locked.nc").c_str(), 0444);
    touch(folder / ".hidden");
    ::mkfifo((folder / "fifo").c_str(), 0600);
    // Both name parts stay below the usual limit of 255 bytes for one name, while the path as a
    // whole gets 451 characters longer than its folder and so passes 260.
    const std::string longName =
        (folder / std::string(250, 'n')).string() + "/" + std::string(200, 'm');
    fs::create_directories(fs::path(longName).parent_path());
    touch(longName);
    struct Case
    {
        const char *name;
        std::string path;
        // The values are the Windows attribute bits: 1 read-only, 2 hidden, 16 folder, 64 device.
        // A folder or a FIFO has readable attributes and still does not count as an existing file.
        std::int32_t attributes;
        bool exists;
    } cases[] = {
        {"a plain file is 0", (folder / "plain.nc").string(), 0, true},
        {"a read-only file", (folder / "locked.nc").string(), 1, true},
        {"a hidden file", (folder / ".hidden").string(), 2, true},
        {"a folder", folder.string(), 16, false},
        {"a folder with a trailing slash", folder.string() + "/", 16, false},
        {"a FIFO is a device", (folder / "fifo").string(), 64, false},
        {"a path longer than 260 characters", longName, 0, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetFileAttributesLong(c.path), c.attributes) << c.name;
        EXPECT_EQ(FileExistsW(c.path), c.exists) << c.name;
    }
}

TEST(FileAttributes, aMissingPathRaisesError53AndDoesNotExist)
{
    const std::string missing = (scratch() / "none.nc").string();
    try {
        GetFileAttributesLong(missing);
        FAIL() << "no error";
    } catch (const m_VBExtensions::RuntimeError &error) {
        EXPECT_EQ(error.number(), 53);
    }
    // The same path that raised an error above must give a plain false here, without a message.
    platform::msgbox::Script boxes;
    EXPECT_FALSE(FileExistsW(missing));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(FileLastWriteTime, isTheModificationTimeToWholeSeconds)
{
    const fs::path file = scratch() / "a.nc";
    touch(file);
    // The first entry is the access time, the second the modification time. They differ so that a
    // mix-up shows, and the large fraction shows rounding: 1700000123.98 must become 1700000123,
    // not 1700000124.
    const timespec times[2] = {{1700000000, 0}, {1700000123, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const QDateTime when = FileLastWriteTime(file.string());
    EXPECT_EQ(when.toSecsSinceEpoch(), 1700000123);
    EXPECT_EQ(when.time().msec(), 0);
    EXPECT_EQ(when.timeSpec(), Qt::LocalTime);

    const std::string missing = (scratch() / "gone.nc").string();
    try {
        FileLastWriteTime(missing);
        FAIL() << "no error";
    } catch (const m_VBExtensions::RuntimeError &error) {
        EXPECT_EQ(error.number(), 53);
        EXPECT_EQ(std::string(error.what()), "File not found: '" + missing + "'");
    }
}

TEST(CommandLine, argumentsJoinAsOneLineWithQuotesAroundBlanks)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {"no arguments", {}, ""},
        {"one path", {"/tmp/a.nc"}, "/tmp/a.nc"},
        {"a path with blanks keeps its quotes", {"/tmp/my part.nc"}, "\"/tmp/my part.nc\""},
        {"two paths", {"/a.nc", "/b c.nc"}, "/a.nc \"/b c.nc\""},
        {"a tab needs quotes too", {"a\tb"}, "\"a\tb\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JoinCommandLine(c.arguments), c.line) << c.name;
    EXPECT_EQ(CommandLineArgs().find("m_CCR_Common_test"), std::string::npos)
        << "the program itself is not part of it";
}

TEST(ProgramFolder, isTheExecutablesFolderWithASlash)
{
    const std::string folder = AppFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // This relies on the test executable keeping the name m_CCR_Common_test.
    EXPECT_TRUE(fs::exists(folder + "m_CCR_Common_test"));
}

TEST(ScreenDpi, theCorrectionFactorIsOneOnAScreen)
{
    ASSERT_GT(ScreenDpi(), 0);
    EXPECT_FLOAT_EQ(DPICorrectionFactor(), 1.0f);
    EXPECT_FLOAT_EQ(DPICorrectionFactor(), 1.0f) << "kept from the first call";
}
