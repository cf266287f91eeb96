#pragma once

#include "Unknown.h"

#include <atomic>

namespace com {

/// Makes objects of one class.
struct IClassFactory : IUnknown
{
    static constexpr Guid iid = guidOf("{8D3F5CD4-579D-4BAA-B17A-07C4DA459B29}");

    /// CLASS_E_NOAGGREGATION when `outer` is given (no class aggregates); E_NOINTERFACE
    /// when the new object lacks `iid` (then no object remains).
    virtual HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **out) = 0;
    /// Keeps the module loaded (true) or lets it go again (false).
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

/// The four entry points of a component module, exported with C linkage under these
/// names and nothing else.
extern "C" {
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
using DllGetClassObjectFn = HRESULT (*)(const Guid *clsid, const Guid *iid, void **out);
using DllCanUnloadNowFn = HRESULT (*)();
}
inline constexpr const char *kDllRegisterServer = "DllRegisterServer";
inline constexpr const char *kDllUnregisterServer = "DllUnregisterServer";
inline constexpr const char *kDllGetClassObject = "DllGetClassObject";
inline constexpr const char *kDllCanUnloadNow = "DllCanUnloadNow";

/// The live objects and server locks of the module this code is linked into; each module
/// links its own copy of the component layer and so keeps its own count. A module can
/// unload when the count is 0.
namespace module {
void addRef();
void release();
long count();
} // namespace module

/// Counts an object towards its module's count for as long as it lives.
class ModuleObject
{
public:
    ModuleObject() { module::addRef(); }
    ModuleObject(const ModuleObject &) : ModuleObject() {}
    ModuleObject &operator=(const ModuleObject &) = default;
    ~ModuleObject() { module::release(); }
};

/// The factory of class T: T must derive from Object and be default-constructible. A
/// module keeps its factories for as long as it is loaded, so they do not count towards
/// the module's count; the objects they make and the locks they take do.
template <class T> class ClassFactory final : public Object<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown *outer, const Guid &iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            ComPtr<T> object = makeObject<T>();
            return object->QueryInterface(iid, out);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT LockServer(bool lock) override
    {
        if (lock)
            module::addRef();
        else
            module::release();
        return S_OK;
    }
};

} // namespace com
