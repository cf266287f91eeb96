#pragma once

#include "Guid.h"
#include "HResult.h"
#include "Unknown.h"

#include <functional>
#include <string>
#include <string_view>

/// Creation of registered classes. A class is found by its CLSID (or by a ProgID that
/// names it) in the classes root; its module is loaded from the registered path, which
/// must be absolute: a relative path, a path with "." or ".." components or a missing
/// file is refused, and the working folder and the library search path are never
/// consulted. A loaded module stays loaded for the rest of the process.
namespace com {

/// REGDB_E_CLASSNOTREG when the class (or ProgID) is not registered, CO_E_DLLNOTFOUND
/// when the registered path is refused, CO_E_ERRORINDLL when the module cannot be
/// loaded or lacks its entry point, else the module's own answer.
HRESULT getClassObject(const Guid &clsid, const Guid &iid, void **out);

/// Creates one object of the class and returns its `iid` interface.
HRESULT createInstance(const Guid &clsid, const Guid &iid, void **out);
/// As above; `name` is a ProgID or a braced CLSID.
HRESULT createInstance(std::string_view name, const Guid &iid, void **out);

template <class T> ComPtr<T> createInstance(std::string_view name, HRESULT *result = nullptr)
{
    ComPtr<T> out;
    const HRESULT h = createInstance(name, T::iid, out.put());
    if (result)
        *result = h;
    return out;
}

/// The CLSID a ProgID or braced CLSID text names: REGDB_E_CLASSNOTREG for an unknown
/// ProgID.
HRESULT classIdFromName(std::string_view name, Guid &clsid);

/// Where creation failures are told. Each failing class is told once per process, in
/// one line that names the class, the reason and the remedy; by default on standard
/// error. Tests install their own sink; an empty function restores the default.
void setDiagnosticSink(std::function<void(const std::string &)> sink);
/// Forgets which classes were told already (tests).
void resetDiagnostics();

} // namespace com
