#include "SealedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testenv {

namespace {

Folders sealedFolders;

std::string envOr(const char *name, const std::string &fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string makeDir(const fs::path &path, fs::perms perms = fs::perms::owner_all)
{
    fs::create_directories(path);
    fs::permissions(path, perms, fs::perm_options::replace);
    return path.string();
}

} // namespace

const Folders &folders()
{
    return sealedFolders;
}

std::string sourceDir()
{
    return envOr("QUARN_SOURCE_DIR", QUARN_TEST_SOURCE_DIR);
}

std::string buildDir()
{
    return envOr("QUARN_BUILD_DIR", QUARN_TEST_BUILD_DIR);
}

bool permissionsBypassed()
{
    // The effective capabilities, a hexadecimal mask: bit 1 overrides every permission, bit
    // 2 every read and search permission. Without the line (no /proc) root is assumed to
    // hold them.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask & 0x6ull) != 0;
        }
    }
    return ::geteuid() == 0;
}

void seal()
{
    std::string pattern = (fs::temp_directory_path() / "quarn-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for the test");
    sealedFolders.root = pattern;
    const fs::path root(pattern);
    sealedFolders.data = makeDir(root / "data") + "/";
    sealedFolders.config = makeDir(root / "config");
    sealedFolders.runtime = makeDir(root / "runtime");
    sealedFolders.scratch = makeDir(root / "scratch");

    setenv("QUARN_DATA_DIR", sealedFolders.data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", sealedFolders.config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", sealedFolders.runtime.c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "xdgdata").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    fs::create_directories(root / "home");
    unsetenv("QUARN_REGISTRY_DIR");
    // No locale may change how numbers are read or written.
    setenv("LC_ALL", "C", 0);

    const std::string label = envOr("QUARN_TEST_LABEL", "unit");
    if (label != "gl" && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The GL tests compare pixels of Mesa's software rasteriser, whatever the machine has.
    if (label == "gl")
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

void emptyFolders()
{
    if (sealedFolders.root.empty())
        return;
    const fs::path root(sealedFolders.root);
    for (const fs::path &folder : {fs::path(sealedFolders.data), fs::path(sealedFolders.config),
                                   fs::path(sealedFolders.runtime), fs::path(sealedFolders.scratch),
                                   root / "home", root / "xdgdata"}) {
        std::error_code ignored;
        if (!fs::is_directory(folder, ignored))
            continue;
        try {
            // A test may leave a folder without permissions; it is opened again to be emptied.
            for (const auto &entry : fs::recursive_directory_iterator(
                     folder, fs::directory_options::skip_permission_denied)) {
                if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add,
                                    ignored);
            }
            for (const auto &entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path(), ignored);
        } catch (const fs::filesystem_error &) {
            // What cannot be removed stays; the folders are removed at exit all the same.
        }
    }
}

void unseal()
{
    if (sealedFolders.root.empty() || std::getenv("QUARN_KEEP_TEST_DIRS"))
        return;
    std::error_code ignored;
    fs::remove_all(sealedFolders.root, ignored);
}

} // namespace testenv
