// The control module: the four entry points of libZOTH_VKT24 and the two class
// factories behind them. Registration writes the type library, the control class
// (with its ProgID and control records) and the property page class into the classes
// root, naming this library by its absolute path.

#include "VektraCtrl.h"
#include "VektraPropPage.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Registration.h"
#include "vktcontract/VektraContract.h"

// Gives COM the exported C functions through which a host registers the control, obtains its
// factories and asks whether the library may be unloaded. Registering and unregistering the type
// library build the same record, so both speak of the same path and identifiers. DllGetClassObject
// picks one of two factories, each made on first request and shared by later ones. Exceptions are
// turned into HRESULTs, because none may cross the C boundary.
#define VKT_EXPORT extern "C" __attribute__((visibility("default")))

VKT_EXPORT com::HRESULT DllRegisterServer();
VKT_EXPORT com::HRESULT DllUnregisterServer();
VKT_EXPORT com::HRESULT DllGetClassObject(const com::Guid *clsid, const com::Guid *iid, void **out);
VKT_EXPORT com::HRESULT DllCanUnloadNow();

namespace {

using namespace vektra;

// Misc status of the control class: recompose on resize, cannot link inside, inside-out,
// activate when visible, set client site first, ignore activate-when-visible.
constexpr std::uint32_t kMiscStatus = 0xA0191;

std::string thisModule()
{
    // The address of a function defined in this library identifies it, so the path found is this
    // library's and not that of the program that loaded it.
    return com::modulePathOf(reinterpret_cast<const void *>(&DllRegisterServer));
}

com::TypeLibRegistration typeLibRecord(const std::string &path)
{
    com::TypeLibRegistration t;
    t.libid = LIBID_VEKTRA6Lib;
    t.version = std::string(kVersion);
    t.lcid = kTypeLibLcid;
    t.helpString = std::string(kTypeLibHelpString);
    t.helpFile = std::string(kTypeLibHelpFile);
    t.modulePath = path;
    t.flags = 2; // a control's type library
    t.interfaces = {{IID__DVektra, std::string(kDispatchName)},
                    {IID__DVektraEvents, std::string(kEventsName)}};
    return t;
}

com::ClassRegistration controlRecord(const std::string &path)
{
    com::ClassRegistration c;
    c.clsid = CLSID_Vektra6;
    c.name = "Vektra6 Control";
    c.progId = std::string(kProgId);
    c.modulePath = path;
    c.control = true;
    c.miscStatus = kMiscStatus;
    c.typeLib = LIBID_VEKTRA6Lib;
    c.version = std::string(kVersion);
    c.toolboxBitmap = 1;
    return c;
}

com::ClassRegistration pageRecord(const std::string &path)
{
    com::ClassRegistration c;
    c.clsid = CLSID_VektraPropPage;
    c.name = "Vektra6 Property Page";
    c.progId = std::string(kPropPageProgId);
    c.modulePath = path;
    return c;
}

// The static ComPtr keeps one reference, so the bare pointer returned stays valid without the
// caller owning it. If making the factory throws, the static stays unset and the next call tries
// again.
com::IClassFactory *controlFactory()
{
    static const com::ComPtr<com::ClassFactory<VektraCtrl>> factory =
        com::makeObject<com::ClassFactory<VektraCtrl>>();
    return factory.get();
}

com::IClassFactory *pageFactory()
{
    static const com::ComPtr<com::ClassFactory<VektraPropPage>> factory =
        com::makeObject<com::ClassFactory<VektraPropPage>>();
    return factory.get();
}

} // namespace

com::HRESULT DllRegisterServer()
{
    try {
        const std::string path = thisModule();
        // An empty path ends here, since the records would name no library. A failing step ends
        // the call and leaves earlier records in place.
        if (path.empty() || com::failed(com::registerTypeLib(typeLibRecord(path))))
            return com::SELFREG_E_TYPELIB;
        if (com::failed(com::registerClass(controlRecord(path))) ||
            com::failed(com::registerClass(pageRecord(path))))
            return com::SELFREG_E_CLASS;
        return com::S_OK;
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

com::HRESULT DllUnregisterServer()
{
    try {
        if (com::failed(com::unregisterTypeLib(typeLibRecord(thisModule()))))
            return com::SELFREG_E_TYPELIB;
        bool ok = com::succeeded(com::unregisterClass(CLSID_Vektra6, kProgId));
        // The call stands left of && so that it runs even when removing the control class failed.
        ok = com::succeeded(com::unregisterClass(CLSID_VektraPropPage, kPropPageProgId)) && ok;
        return ok ? com::S_OK : com::SELFREG_E_CLASS;
    } catch (...) {
        return com::SELFREG_E_CLASS;
    }
}

com::HRESULT DllGetClassObject(const com::Guid *clsid, const com::Guid *iid, void **out)
{
    // Once `out` is known to be usable it is cleared, so a missing argument or an unknown class
    // hands back a null pointer.
    if (!out)
        return com::E_POINTER;
    *out = nullptr;
    if (!clsid || !iid)
        return com::E_INVALIDARG;
    try {
        if (*clsid == CLSID_Vektra6)
            return controlFactory()->QueryInterface(*iid, out);
        if (*clsid == CLSID_VektraPropPage)
            return pageFactory()->QueryInterface(*iid, out);
        return com::CLASS_E_CLASSNOTAVAILABLE;
    } catch (...) {
        return com::E_OUTOFMEMORY;
    }
}

com::HRESULT DllCanUnloadNow()
{
    // S_FALSE is a success code too, so a caller has to compare with S_OK.
    return com::module::count() == 0 ? com::S_OK : com::S_FALSE;
}
