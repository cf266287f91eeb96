/*
 * Turns a name or CLSID into an object in steps: name to CLSID, CLSID to registered path, path to
 * loaded module, module to class factory, factory to object. Loaded modules, the diagnostic sink
 * and the names already reported are kept for the whole process and reached without a lock, so
 * calls must not overlap between threads. Failures up to finding the module's entry point are
 * reported through tellOnce; an error from the module or its factory is only returned.
 */
#include "Creation.h"

#include "ClassFactory.h"
#include "Registration.h"

#include "platform/Registry.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <set>

namespace com {

namespace {

struct LoadedModule
{
    void *handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
};

// Built at first use, so a creation that runs during static initialisation elsewhere still finds
// the map ready.
std::map<std::string, LoadedModule> &modules()
{
    static std::map<std::string, LoadedModule> loaded;
    return loaded;
}

std::function<void(const std::string &)> &sinkSlot()
{
    static std::function<void(const std::string &)> sink;
    return sink;
}

std::set<std::string> &toldAlready()
{
    static std::set<std::string> told;
    return told;
}

// The key is the name as the caller gave it: one class asked for by ProgID and then by CLSID can
// be reported twice. After the first report a name stays silent, even when it later fails for
// another reason.
void tellOnce(const std::string &className, const std::string &message)
{
    if (!toldAlready().insert(className).second)
        return;
    if (sinkSlot())
        sinkSlot()(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

// The module at a registered path, loaded once; the handle is kept for the process.
HRESULT loadModule(const std::string &path, LoadedModule &out, std::string &reason)
{
    auto &cache = modules();
    // Only successful loads are cached, so a failed path is tried again at the next call. A cached
    // path skips the file check and keeps working after its file is removed.
    if (const auto it = cache.find(path); it != cache.end()) {
        out = it->second;
        return S_OK;
    }
    if (!isLoadablePath(path)) {
        reason =
            "its registered library \"" + path + "\" is not an absolute path to an existing file";
        return CO_E_DLLNOTFOUND;
    }
    ::dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from resolving references in libraries loaded after it.
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror clears it, so its pointer is fetched once and tested afterwards.
        const char *err = ::dlerror();
        reason = "its library \"" + path + "\" cannot be loaded: " + (err ? err : "unknown error");
        return CO_E_ERRORINDLL;
    }
    auto entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, kDllGetClassObject));
    if (!entry) {
        reason = "its library \"" + path + "\" has no entry point " + kDllGetClassObject;
        ::dlclose(handle);
        return CO_E_ERRORINDLL;
    }
    LoadedModule m{handle, entry};
    cache.emplace(path, m);
    out = m;
    return S_OK;
}

HRESULT classObject(const Guid &clsid, const std::string &displayName, const Guid &iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto path = inprocServerPath(clsid);
    if (!path || path->empty()) {
        tellOnce(displayName, "The class " + displayName + " is not registered (no entry in " +
                                  platform::reg::hiveFile(platform::reg::Root::ClassesRoot) +
                                  "); register its library with quarn-regsvr.");
        return REGDB_E_CLASSNOTREG;
    }
    LoadedModule m;
    std::string reason;
    if (const HRESULT h = loadModule(*path, m, reason); failed(h)) {
        tellOnce(displayName, "The class " + displayName + " cannot be created: " + reason + ".");
        return h;
    }
    return m.getClassObject(&clsid, &iid, out);
}

} // namespace

HRESULT classIdFromName(std::string_view name, Guid &clsid)
{
    // A braced CLSID is accepted without looking it up; classObject finds out whether it is
    // registered. The null GUID parses but is refused, and clsid has been overwritten by then.
    if (const auto g = Guid::parse(name)) {
        clsid = *g;
        return g->isNull() ? REGDB_E_CLASSNOTREG : S_OK;
    }
    if (const auto g = clsidFromProgId(name)) {
        clsid = *g;
        return S_OK;
    }
    return REGDB_E_CLASSNOTREG;
}

HRESULT getClassObject(const Guid &clsid, const Guid &iid, void **out)
{
    return classObject(clsid, clsid.toString(), iid, out);
}

namespace {

HRESULT create(const Guid &clsid, const std::string &displayName, const Guid &iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    if (const HRESULT h = classObject(clsid, displayName, IClassFactory::iid, factory.put());
        failed(h))
        return h;
    // Guards against a module that reports success yet hands back no factory.
    if (!factory)
        return E_UNEXPECTED;
    return factory->CreateInstance(nullptr, iid, out);
}

} // namespace

HRESULT createInstance(const Guid &clsid, const Guid &iid, void **out)
{
    return create(clsid, clsid.toString(), iid, out);
}

HRESULT createInstance(std::string_view name, const Guid &iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Guid clsid;
    if (failed(classIdFromName(name, clsid))) {
        const std::string display(name);
        // classObject is not reached when the name gives no CLSID, so the report is made here.
        tellOnce(display, "The class " + display + " is not registered (no entry in " +
                              platform::reg::hiveFile(platform::reg::Root::ClassesRoot) +
                              "); register its library with quarn-regsvr.");
        return REGDB_E_CLASSNOTREG;
    }
    return create(clsid, std::string(name), iid, out);
}

void setDiagnosticSink(std::function<void(const std::string &)> sink)
{
    sinkSlot() = std::move(sink);
}

void resetDiagnostics()
{
    // Loaded modules and the installed sink stay as they are.
    toldAlready().clear();
}

} // namespace com
