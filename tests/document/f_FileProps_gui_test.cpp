// The program's own file properties box: the rights as letters and the remark for a file
// the user may read but not change.

#include "document/f_FileProps.h"

#include "core/m_App.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the rights text for plain and special mode bits, and then builds the properties box for
// two real files to see whether the read-only remark appears. The text is a pure function of the
// mode; the remark depends on what the current user may do with the file.
TEST(FileProps, rightsReadAsLettersWithTheSpecialBitsInPlaceOfX)
{
    struct Case
    {
        // File type bits do not show. A special bit takes the place of x, in lower case if x is
        // set as well and as a capital if not: 0755 with setuid gives rws, 0644 gives rwS.
        unsigned mode;
        const char *text;
    } cases[] = {
        {0755, "rwxr-xr-x"},
        {0640, "rw-r-----"},
        {0, "---------"},
        {0777, "rwxrwxrwx"},
        {S_IFREG | 0444, "r--r--r--"},
        {S_ISUID | 0755, "rwsr-xr-x"},
        {S_ISUID | 0644, "rwSr--r--"},
        {S_ISGID | 0750, "rwxr-s---"},
        {S_ISVTX | 01777, "rwxrwxrwt"},
        {S_ISVTX | 0666, "rw-rw-rwT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(f_FileProps::RightsText(c.mode).toStdString(), c.text) << std::oct << c.mode;
}

TEST(FileProps, aFileTheUserCannotChangeIsCalledReadOnlyForThem)
{
    // A process that bypasses permissions, such as one run by root, can write a 0444 file, so the
    // remark would rightly be absent.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "this process may change any file";
    m_App::LangStr[2976] = "Read-only for you.";
    const std::string locked = testenv::folders().scratch + "/locked.nc";
    const std::string open = testenv::folders().scratch + "/open.nc";
    for (const std::string &path : {locked, open})
        std::ofstream(path) << "G0\n";
    fs::permissions(locked, fs::perms(0444), fs::perm_options::replace);

    f_FileProps lockedBox(locked, nullptr);
    ASSERT_NE(lockedBox.lbl_ReadOnly, nullptr);
    EXPECT_EQ(lockedBox.lbl_ReadOnly->text(), QStringLiteral("Read-only for you."));
    EXPECT_TRUE(lockedBox.lbl_Rights->text().startsWith(QStringLiteral("r--r--r--")));
    f_FileProps openBox(open, nullptr);
    // For a file the user may change the label is not created at all, so its pointer stays null.
    EXPECT_EQ(openBox.lbl_ReadOnly, nullptr);
}

} // namespace
