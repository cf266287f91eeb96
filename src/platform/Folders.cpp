/*
 * Works out the program's and the user's folders from /proc/self/exe and the environment, and
 * copies installed template files into the user's data folder. The path functions create nothing
 * and do not check that their result exists; only the two seed functions write to the disk. Both
 * of those fill gaps and leave existing entries alone.
 */
#include "Folders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::folders {

namespace {

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// An unset variable and an empty one both come back empty, so callers take their fallback in
// either case.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string normal(const fs::path &path)
{
    return withSlash(path.lexically_normal().string());
}

} // namespace

std::string homeFolder()
{
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return withSlash(home.empty() ? std::string("/") : home);
}

std::string programFolder()
{
    std::error_code error;
    // The link names the real executable, so a start through a symbolic link elsewhere still finds
    // the installed files.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return normal(fs::current_path(error));
    return normal(exe.parent_path());
}

std::string shareFolder()
{
    // From "/opt/q/bin/" this gives "/opt/q/share/quarn/"; the ".." is resolved in the text alone,
    // without asking the file system.
    return normal(fs::path(programFolder()) / ".." / "share" / "quarn");
}

std::string dataTemplateFolder()
{
    return shareFolder() + "data/";
}

std::string dataFolder()
{
    const std::string own = environment("QUARN_DATA_DIR");
    if (!own.empty())
        return withSlash(own);
    std::string base = environment("XDG_DATA_HOME");
    // A relative value counts as unset, so the result does not depend on the current folder. The
    // program's own variable above is taken as it stands.
    if (base.empty() || base.front() != '/')
        base = homeFolder() + ".local/share";
    return withSlash(base) + "KERVO/QUARN/";
}

std::string registryFolder()
{
    const std::string own = environment("QUARN_REGISTRY_DIR");
    if (!own.empty())
        return withSlash(own);
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty() || base.front() != '/')
        base = homeFolder() + ".config";
    return withSlash(base) + "KERVO/";
}

bool seedDataFolder(const std::string &templateFolder, const std::string &dataFolder)
{
    std::error_code error;
    const fs::path target(dataFolder);
    if (fs::is_directory(target, error) && fs::exists(target / "QUARN.INI", error))
        return true;
    const fs::path source(templateFolder);
    if (!fs::is_directory(source, error))
        return false;
    fs::create_directories(target, error);
    if (error)
        return false;
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(source, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(source);
        const fs::path to = target / relative;
        // Each entry has its own error code: a failed copy makes the result false but the walk
        // goes on, while an error of the walk itself ends it.
        std::error_code step;
        if (it->is_directory(step)) {
            fs::create_directories(to, step);
        } else if (it->is_regular_file(step) && !fs::exists(fs::symlink_status(to, step))) {
            fs::copy_file(it->path(), to, fs::copy_options::skip_existing, step);
        }
        ok = ok && !step;
    }
    return ok && !error;
}

bool seedDataSubfolder(const std::string &templateFolder, const std::string &dataFolder,
                       const std::string &name)
{
    std::error_code error;
    const fs::path target = fs::path(dataFolder) / name;
    const fs::path source = fs::path(templateFolder) / name;
    // symlink_status does not follow links, so even a link whose target is missing counts as an
    // existing entry and is kept.
    if (!fs::is_directory(fs::path(dataFolder), error) ||
        fs::exists(fs::symlink_status(target, error)) || !fs::is_directory(source, error))
        return true;
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::skip_existing, error);
    return !error;
}

} // namespace platform::folders
