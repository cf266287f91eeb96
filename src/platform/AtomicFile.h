#pragma once

#include <string>
#include <string_view>

/// Whole-file reads and atomic whole-file writes.
namespace platform::file {

/// The outcome of a write; reason holds the system's words when it failed.
struct WriteResult
{
    bool ok = false;
    std::string reason;
    explicit operator bool() const { return ok; }
};

/// Follows a chain of symbolic links to the path that is finally named (which need not
/// exist). A path that is no link comes back unchanged; a loop gives the path itself.
std::string resolveLinks(const std::string &path);

/// The bytes of a regular file; false when it is missing, no regular file or unreadable.
bool readAll(const std::string &path, std::string &bytes);

/// Replaces the file's content at once: the bytes go to a hidden temporary file
/// (".name.quarn-XXXXXX") beside the file a symbolic link finally names, every write is checked,
/// the data is flushed and synced, and a rename puts it in place, so a reader sees either the old
/// or the new content and a link stays a link. An existing file keeps its permission bits; a new
/// one gets 0666 less the umask. The folder is never created: a missing folder fails.
/// Temporary files of the same target that a killed write left behind are removed first.
WriteResult writeAtomically(const std::string &path, std::string_view bytes);

} // namespace platform::file
