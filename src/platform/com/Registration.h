#pragma once

#include "Guid.h"
#include "HResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Registration records of component classes and type libraries in the classes root of
/// the registry stand-in:
///   CLSID\{clsid}                   "" = class name
///   CLSID\{clsid}\InprocServer32    "" = absolute module path, "ThreadingModel"
///   CLSID\{clsid}\ProgID            "" = ProgID
///   CLSID\{clsid}\Control, \MiscStatus, \MiscStatus\1, \TypeLib, \Version,
///   \ToolboxBitmap32                (controls)
///   <ProgID>                        "" = class name;  <ProgID>\CLSID  "" = {clsid}
///   TypeLib\{libid}\<version>       "" = help string; \FLAGS, \HELPDIR,
///                                   \<lcid hex>\linux "" = module path
///   Interface\{iid}                 "" = name; \TypeLib "" = {libid}, "Version"
/// A module path is always absolute: creation refuses anything else.
namespace com {

struct ClassRegistration
{
    Guid clsid;
    std::string name;
    std::string progId;     ///< may be empty
    std::string modulePath; ///< absolute
    std::string threadingModel = "Apartment";
    bool control = false; ///< writes the control records below
    std::uint32_t miscStatus = 0;
    Guid typeLib;
    std::string version;   ///< "5.0"
    int toolboxBitmap = 0; ///< resource number of the toolbox picture, 0 for none
};

struct InterfaceRegistration
{
    Guid iid;
    std::string name;
};

struct TypeLibRegistration
{
    Guid libid;
    std::string version; ///< "5.0"
    std::uint32_t lcid = 0;
    std::string helpString;
    std::string helpFile;   ///< a name beside the module, may be empty
    std::string modulePath; ///< absolute
    std::uint32_t flags = 0;
    std::vector<InterfaceRegistration> interfaces;
};

/// SELFREG_E_CLASS when the records cannot be written or the path is not absolute.
HRESULT registerClass(const ClassRegistration &reg);
/// Removes the class key and its ProgID key. SELFREG_E_CLASS when the hive cannot be
/// written.
HRESULT unregisterClass(const Guid &clsid, std::string_view progId);

/// SELFREG_E_TYPELIB when the records cannot be written or the path is not absolute.
HRESULT registerTypeLib(const TypeLibRegistration &reg);
/// Removes the version's records and those of its interfaces.
HRESULT unregisterTypeLib(const TypeLibRegistration &reg);

/// The class a ProgID names, or nothing when it is not registered.
std::optional<Guid> clsidFromProgId(std::string_view progId);
/// The ProgID registered for a class, or nothing.
std::optional<std::string> progIdFromClsid(const Guid &clsid);
/// The registered module path of a class (its InprocServer32 default), or nothing.
std::optional<std::string> inprocServerPath(const Guid &clsid);
/// The registered path of a type library version, or nothing.
std::optional<std::string> typeLibPath(const Guid &libid, std::string_view version,
                                       std::uint32_t lcid);

/// The absolute, symlink-free path of the loaded module that holds `address` (a function
/// of that module); empty when it cannot be found.
std::string modulePathOf(const void *address);

/// True for a path this layer may load a module from: absolute, without "." or ".."
/// components and naming a regular file.
bool isLoadablePath(std::string_view path);

} // namespace com
