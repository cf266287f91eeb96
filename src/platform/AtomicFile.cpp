#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::file {

namespace {

std::string systemReason(const char *what, const std::string &path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file is hidden and named after its target, so a write that was killed
// leaves nothing in the user's view and the next write of the same file finds it.
constexpr std::string_view tempMarker = ".quarn-";
constexpr std::size_t tempRandomChars = 6; // what mkostemp fills in

std::string tempPrefix(const std::string &target)
{
    return "." + nameOf(target) + std::string(tempMarker);
}

// Removes the temporary files that earlier writes of the target left when they were
// killed. A writer holds a lock on its temporary file until it is renamed, so a file
// whose lock can be taken has no writer any more.
void removeStaleTemps(const std::string &target)
{
    const std::string folder = folderOf(target);
    const std::string prefix = tempPrefix(target);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + tempRandomChars || !name.starts_with(prefix))
            continue;
        const std::string path = folder + "/" + std::string(name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

bool writeFully(int fd, std::string_view bytes)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string resolveLinks(const std::string &path)
{
    std::string current = path;
    // The kernel's own limit on links followed in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return current;
        target.resize(static_cast<std::size_t>(n));
        if (!target.empty() && target.front() != '/')
            target = folderOf(current) + "/" + target;
        current = target;
    }
    return path;
}

bool readAll(const std::string &path, std::string &bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

WriteResult writeAtomically(const std::string &path, std::string_view bytes)
{
    WriteResult result;
    const std::string target = resolveLinks(path);

    mode_t mode = 0666 & ~currentUmask();
    struct stat st
    {
    };
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            result.reason = systemReason("not a regular file:", target);
            return result;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        // A loop of links or a folder that cannot be searched: nothing to replace safely.
        result.reason = systemReason("cannot look at", target);
        return result;
    }

    removeStaleTemps(target);
    std::string temp =
        folderOf(target) + "/" + tempPrefix(target) + std::string(tempRandomChars, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        result.reason = systemReason("cannot create a temporary file for", target);
        return result;
    }
    // Held until the file is closed: it tells a later write that this one is alive.
    ::flock(fd, LOCK_EX);
    auto fail = [&](const char *what) {
        result.reason = systemReason(what, target);
        ::close(fd);
        ::unlink(temp.c_str());
        return result;
    };
    if (!writeFully(fd, bytes))
        return fail("cannot write");
    if (::fchmod(fd, mode) != 0)
        return fail("cannot set the mode of");
    if (::fsync(fd) != 0)
        return fail("cannot sync");
    if (::close(fd) != 0) {
        result.reason = systemReason("cannot close", target);
        ::unlink(temp.c_str());
        return result;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        result.reason = systemReason("cannot replace", target);
        ::unlink(temp.c_str());
        return result;
    }
    // The rename itself is durable only once the folder is synced.
    const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    result.ok = true;
    return result;
}

} // namespace platform::file
