// quarn-regsvr [/u] [/s] PATH
//
// Loads the component library PATH and calls its DllRegisterServer (or, with /u, its
// DllUnregisterServer). The library is loaded from the path as given once it has been
// made absolute against the working folder; the library search path is never used.
// The result is reported on standard output (failures on standard error; /s keeps
// successes quiet) and as the exit code: 0 success, 1 usage, 2 the library cannot be
// loaded, 3 it lacks the entry point, 4 the entry point failed.

#include "platform/com/ClassFactory.h"
#include "platform/com/HResult.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quarn-regsvr [/u] [/s] PATH\n"
                         "  /u  unregister instead of register\n"
                         "  /s  silent: report failures only\n");
    return 1;
}

bool isOption(std::string_view arg, char letter)
{
    return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') &&
           (arg[1] == letter || arg[1] == letter - 'a' + 'A');
}

} // namespace

int main(int argc, char **argv)
{
    bool unregister = false;
    bool silent = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (isOption(arg, 'u'))
            unregister = true;
        else if (isOption(arg, 's'))
            silent = true;
        else if (path.empty() && !arg.empty())
            path = arg;
        else
            return usage();
    }
    if (path.empty())
        return usage();

    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        std::fprintf(stderr, "quarn-regsvr: %s: no such library\n", path.c_str());
        return 2;
    }
    ::dlerror();
    void *handle = ::dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *err = ::dlerror();
        std::fprintf(stderr, "quarn-regsvr: %s cannot be loaded: %s\n", resolved,
                     err ? err : "unknown error");
        return 2;
    }
    const char *entryName = unregister ? com::kDllUnregisterServer : com::kDllRegisterServer;
    auto entry = reinterpret_cast<com::DllRegisterServerFn>(::dlsym(handle, entryName));
    if (!entry) {
        std::fprintf(stderr, "quarn-regsvr: %s has no entry point %s\n", resolved, entryName);
        return 3;
    }
    const com::HRESULT h = entry();
    if (com::failed(h)) {
        std::fprintf(stderr, "quarn-regsvr: %s in %s failed: %s\n", entryName, resolved,
                     com::describe(h).c_str());
        return 4;
    }
    if (!silent)
        std::printf("%s in %s succeeded.\n", entryName, resolved);
    // The library stays loaded until the process ends: its registration code may have
    // left state that must not be torn down under it.
    return 0;
}
