/*
 * Tests replacing a file in one step and reading it back, on real files in a scratch folder. A
 * write is judged by what it leaves on disk: the content, the mode, the links on the way to the
 * file and the number of folder entries, which shows up a forgotten temporary file. The last two
 * tests plant temporary files by hand, one abandoned and one locked by a live process, to show
 * that the next write removes the first and spares the second.
 */
#include "platform/AtomicFile.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::file;

namespace {

// Each test gets a folder named after itself, so the entry counts see no files of other tests.
fs::path scratch()
{
    const fs::path folder = fs::path(testenv::folders().scratch) /
                            testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return folder;
}

void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The result of readAll is dropped, so a failed read looks like an empty file. The tests using
// this helper therefore compare with content that is not empty.
std::string readBytes(const fs::path &path)
{
    std::string bytes;
    readAll(path.string(), bytes);
    return bytes;
}

unsigned modeOf(const fs::path &path)
{
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    return st.st_mode & 07777;
}

std::size_t entries(const fs::path &folder)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(AtomicWrite, replacesTheContentAndKeepsTheMode)
{
    const fs::path file = scratch() / "a.nc";
    writeBytes(file, "old content that is longer");
    ::chmod(file.c_str(), 0640);
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    const std::string bytes("G01\r\nX\xE4\0Y\r\n", 10);
    ASSERT_TRUE(writeAtomically(file.string(), bytes));
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(entries(file.parent_path()), 1u) << "no temporary file is left";
}

TEST(AtomicWrite, aNewFileGetsTheModeOfTheUmask)
{
    const fs::path file = scratch() / "new.ini";
    // With umask 027 a file asked for as 0666 becomes 0666 & ~027 = 0640. The umask belongs to the
    // whole process, so it is put back before the assertion, which may leave the test early.
    const mode_t old = ::umask(027);
    const WriteResult result = writeAtomically(file.string(), "x");
    ::umask(old);
    ASSERT_TRUE(result) << result.reason;
    EXPECT_EQ(modeOf(file), 0640u);
}

TEST(AtomicWrite, aChainOfLinksStaysAndTheLastTargetChanges)
{
    const fs::path folder = scratch();
    fs::create_directories(folder / "real");
    writeBytes(folder / "real" / "QUARN.INI", "old");
    ::chmod((folder / "real" / "QUARN.INI").c_str(), 0640);
    // The first link is relative and counts from its own folder, not from the working directory;
    // the second is absolute. Resolving has to handle both to reach the real file.
    fs::create_symlink("real/QUARN.INI", folder / "first");
    fs::create_symlink(folder / "first", folder / "second");
    EXPECT_EQ(resolveLinks((folder / "second").string()), (folder / "real/QUARN.INI").string());

    ASSERT_TRUE(writeAtomically((folder / "second").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "second"));
    EXPECT_TRUE(fs::is_symlink(folder / "first"));
    EXPECT_EQ(readBytes(folder / "real" / "QUARN.INI"), "new");
    EXPECT_EQ(modeOf(folder / "real" / "QUARN.INI"), 0640u);
    // The temporary file must not stay behind in the target's folder either.
    EXPECT_EQ(entries(folder / "real"), 1u);
}

TEST(AtomicWrite, aDanglingLinkMakesItsTarget)
{
    const fs::path folder = scratch();
    // The target does not exist yet. The write has to create it through the link, not put a plain
    // file in the link's place.
    fs::create_symlink("target.ini", folder / "link.ini");
    ASSERT_TRUE(writeAtomically((folder / "link.ini").string(), "v"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
    EXPECT_EQ(readBytes(folder / "target.ini"), "v");
}

TEST(AtomicWrite, failuresSayWhyAndChangeNothing)
{
    const fs::path folder = scratch();
    const WriteResult missing = writeAtomically((folder / "no" / "such.ini").string(), "v");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.reason.find("such.ini"), std::string::npos) << missing.reason;
    EXPECT_FALSE(fs::exists(folder / "no"));

    // A folder standing under the file's name must not be replaced.
    fs::create_directories(folder / "dir.ini");
    EXPECT_FALSE(writeAtomically((folder / "dir.ini").string(), "v"));
    EXPECT_TRUE(fs::is_directory(folder / "dir.ini"));

    const fs::path loop = folder / "loop";
    // The link points to itself, so following it has no end and the write must give up with a
    // failure.
    fs::create_symlink("loop", loop);
    EXPECT_FALSE(writeAtomically(loop.string(), "v"));
}

TEST(AtomicWrite, aFolderWithoutWritePermissionRefusesAndKeepsTheFile)
{
    // Root ignores the permission bits, so the refusal tested below would not happen.
    if (testenv::permissionsBypassed())
        GTEST_SKIP() << "root writes into every folder";
    const fs::path folder = scratch() / "locked";
    fs::create_directories(folder);
    // Mode 0500 still lets the folder be listed and entered, but no entry can be added or renamed
    // in it. The mode goes back to 0700 before the check, so that the folder can be cleaned up
    // later.
    writeBytes(folder / "QUARN.INI", "old");
    ::chmod(folder.c_str(), 0500);
    EXPECT_FALSE(writeAtomically((folder / "QUARN.INI").string(), "new"));
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(readBytes(folder / "QUARN.INI"), "old");
}

TEST(ReadAll, onlyRegularFilesAreRead)
{
    const fs::path folder = scratch();
    // Starting with old content shows that a failed read empties the string as well as returning
    // false.
    std::string bytes = "stale";
    EXPECT_FALSE(readAll((folder / "missing").string(), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(readAll(folder.string(), bytes));
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(readAll((folder / "fifo").string(), bytes)) << "must not block on a FIFO";
    writeBytes(folder / "empty", "");
    EXPECT_TRUE(readAll((folder / "empty").string(), bytes));
    EXPECT_EQ(bytes, "");
}

TEST(AtomicWrite, aTemporaryFileLeftByAKilledWriteIsHiddenAndGoesAtTheNextWrite)
{
    const fs::path folder = scratch();
    const fs::path file = folder / "part.nc";
    writeBytes(file, "old");
    // What a killed write of part.nc leaves, beside files that are none of its leftovers.
    const fs::path stale = folder / ".part.nc.quarn-Ab12Cd";
    // Each name misses the leftover pattern in one way: no leading dot and another ending, another
    // file's name, a tail longer than six characters, and the right tail without the leading dot.
    const std::string keep[] = {"part.nc.backup", ".other.nc.quarn-Ab12Cd",
                                ".part.nc.quarn-long-name", "part.nc.quarn-Ab12Cd"};
    writeBytes(stale, "half a program");
    for (const std::string &name : keep)
        writeBytes(folder / name, "mine");

    ASSERT_TRUE(writeAtomically(file.string(), "new"));
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_FALSE(fs::exists(stale));
    for (const std::string &name : keep)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    // One written file and the four kept ones make five entries; the stale file is gone and no new
    // temporary file was added.
    EXPECT_EQ(entries(folder), 1u + std::size(keep));
}

TEST(AtomicWrite, aTemporaryFileOfAWriteStillRunningIsLeftAlone)
{
    const fs::path folder = scratch();
    const fs::path file = folder / "part.nc";
    const fs::path running = folder / ".part.nc.quarn-Xy98Zw";
    writeBytes(running, "being written");
    // Another process writing part.nc holds the lock on its temporary file.
    int ready[2];
    // The pipe lets the child report that it holds the lock, so the test needs no waiting time.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // The child opens the file itself because a flock belongs to the open file description.
        // The lock lasts until the child is killed, which closes the descriptor.
        const int fd = ::open(running.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        // Sent after flock has returned, so once the parent reads this byte the lock is in force.
        char byte = 'r';
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // The name fits the leftover pattern, so the lock alone tells this file from an abandoned one.
    // The write still succeeds beside it.
    EXPECT_TRUE(writeAtomically(file.string(), "new"));
    EXPECT_TRUE(fs::exists(running));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}
