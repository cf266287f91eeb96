/*
 * Writes, removes and looks up the records of classes and type libraries under the classes root.
 * Registering checks identity and module path first, then writes key after key and stops at the
 * first failure, leaving the keys already written in place. Removing tries each key even when an
 * earlier one failed. Lookups read default values under paths built by the same helpers, so a
 * change to a key's layout reaches both sides.
 */
#include "Registration.h"

#include "platform/Registry.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace com {

namespace {

using platform::reg::Root;

constexpr Root kRoot = Root::ClassesRoot;

std::string clsidKey(const Guid &clsid)
{
    return "CLSID\\" + clsid.toString();
}

// Writes lower-case hex without leading zeros by putting each digit in front of the last: 1033
// gives "409". The do-while makes 0 give "0", where a plain while would leave an empty key name.
std::string hexLcid(std::uint32_t lcid)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), hex[lcid & 0xF]);
        lcid >>= 4;
    } while (lcid);
    return out;
}

std::string typeLibVersionKey(const Guid &libid, std::string_view version)
{
    return "TypeLib\\" + libid.toString() + "\\" + std::string(version);
}

// The default value of a key as text (the registry stores strings with their NUL).
std::optional<std::string> defaultString(const std::string &key)
{
    const auto value = platform::reg::query(kRoot, key, "");
    if (!value || (value->type != platform::reg::Type::String &&
                   value->type != platform::reg::Type::ExpandString))
        return std::nullopt;
    std::string text = value->bytes;
    const auto nul = text.find('\0');
    // A NUL left at the end would make a class identity 39 characters long, and Guid::parse
    // accepts exactly 38.
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace

bool isLoadablePath(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return false;
    // Component by component: "." and ".." would let a registered path walk elsewhere.
    std::size_t pos = 1;
    // For "/a/../b" the parts are "a" and then "..", which ends the check. A doubled or trailing
    // slash only yields an empty part, which passes; `<=` allows that last empty part.
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string_view::npos)
            next = path.size();
        const std::string_view part = path.substr(pos, next - pos);
        if (part == "." || part == "..")
            return false;
        pos = next + 1;
    }
    struct stat st
    {
    };
    // The copy supplies the terminating NUL that a string_view need not have. stat follows
    // symbolic links, so a link to a regular file passes and a directory does not.
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string modulePathOf(const void *address)
{
    Dl_info info{};
    // An address outside any loaded module ends here with an empty string, which isLoadablePath
    // refuses if it is later used for a registration.
    if (!::dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!::realpath(info.dli_fname, resolved))
        return {};
    return resolved;
}

HRESULT registerClass(const ClassRegistration &r)
{
    // Checked before the first write, so a refused registration leaves the registry as it was.
    if (r.clsid.isNull() || !isLoadablePath(r.modulePath))
        return SELFREG_E_CLASS;
    namespace reg = platform::reg;
    const std::string key = clsidKey(r.clsid);
    bool ok = reg::setString(kRoot, key, "", r.name);
    ok = ok && reg::setString(kRoot, key + "\\InprocServer32", "", r.modulePath);
    ok = ok && reg::setString(kRoot, key + "\\InprocServer32", "ThreadingModel", r.threadingModel);
    if (!r.progId.empty()) {
        ok = ok && reg::setString(kRoot, key + "\\ProgID", "", r.progId);
        ok = ok && reg::setString(kRoot, r.progId, "", r.name);
        // clsidFromProgId reads this record; the ProgID key under the class serves the opposite
        // lookup.
        ok = ok && reg::setString(kRoot, r.progId + "\\CLSID", "", r.clsid.toString());
    }
    if (r.control) {
        ok = ok && reg::setString(kRoot, key + "\\Control", "", "");
        ok = ok && reg::setString(kRoot, key + "\\MiscStatus", "", "0");
        ok = ok && reg::setString(kRoot, key + "\\MiscStatus\\1", "", std::to_string(r.miscStatus));
        if (!r.typeLib.isNull())
            ok = ok && reg::setString(kRoot, key + "\\TypeLib", "", r.typeLib.toString());
        if (!r.version.empty())
            ok = ok && reg::setString(kRoot, key + "\\Version", "", r.version);
        if (r.toolboxBitmap > 0)
            ok = ok && reg::setString(kRoot, key + "\\ToolboxBitmap32", "",
                                      r.modulePath + ", " + std::to_string(r.toolboxBitmap));
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterClass(const Guid &clsid, std::string_view progId)
{
    namespace reg = platform::reg;
    bool ok = reg::deleteTree(kRoot, clsidKey(clsid));
    // The delete stands to the left of `&&` so that it runs even when the class key could not be
    // removed.
    if (!progId.empty())
        ok = reg::deleteTree(kRoot, progId) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT registerTypeLib(const TypeLibRegistration &r)
{
    if (r.libid.isNull() || r.version.empty() || !isLoadablePath(r.modulePath))
        return SELFREG_E_TYPELIB;
    namespace reg = platform::reg;
    const std::string key = typeLibVersionKey(r.libid, r.version);
    // The path check guarantees a slash, so rfind finds one: "/usr/lib/a.so" gives "/usr/lib".
    const std::string folder = r.modulePath.substr(0, r.modulePath.rfind('/'));
    bool ok = reg::setString(kRoot, key, "", r.helpString);
    ok = ok && reg::setString(kRoot, key + "\\FLAGS", "", std::to_string(r.flags));
    ok = ok && reg::setString(kRoot, key + "\\HELPDIR", "", folder);
    if (!r.helpFile.empty())
        ok = ok && reg::setString(kRoot, key + "\\HELPFILE", "", r.helpFile);
    // The language is part of the key, so typeLibPath finds this path only when asked with the
    // same lcid.
    ok = ok && reg::setString(kRoot, key + "\\" + hexLcid(r.lcid) + "\\linux", "", r.modulePath);
    for (const InterfaceRegistration &i : r.interfaces) {
        // Keyed by interface identity alone, so registering the same interface again replaces its
        // name, library and version.
        const std::string ikey = "Interface\\" + i.iid.toString();
        ok = ok && reg::setString(kRoot, ikey, "", i.name);
        ok = ok && reg::setString(kRoot, ikey + "\\TypeLib", "", r.libid.toString());
        ok = ok && reg::setString(kRoot, ikey + "\\TypeLib", "Version", r.version);
    }
    return ok ? S_OK : SELFREG_E_TYPELIB;
}

// Uses only the library identity, version and interface list. The module path is not checked, so
// records can be removed after the module file is gone.
HRESULT unregisterTypeLib(const TypeLibRegistration &r)
{
    namespace reg = platform::reg;
    bool ok = reg::deleteTree(kRoot, typeLibVersionKey(r.libid, r.version));
    for (const InterfaceRegistration &i : r.interfaces)
        ok = reg::deleteTree(kRoot, "Interface\\" + i.iid.toString()) && ok;
    return ok ? S_OK : SELFREG_E_TYPELIB;
}

std::optional<Guid> clsidFromProgId(std::string_view progId)
{
    if (progId.empty())
        return std::nullopt;
    const auto text = defaultString(std::string(progId) + "\\CLSID");
    if (!text)
        return std::nullopt;
    const auto g = Guid::parse(*text);
    if (!g || g->isNull())
        return std::nullopt;
    return g;
}

std::optional<std::string> progIdFromClsid(const Guid &clsid)
{
    return defaultString(clsidKey(clsid) + "\\ProgID");
}

std::optional<std::string> inprocServerPath(const Guid &clsid)
{
    return defaultString(clsidKey(clsid) + "\\InprocServer32");
}

std::optional<std::string> typeLibPath(const Guid &libid, std::string_view version,
                                       std::uint32_t lcid)
{
    return defaultString(typeLibVersionKey(libid, version) + "\\" + hexLcid(lcid) + "\\linux");
}

} // namespace com
