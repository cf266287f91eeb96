#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The settings store: every read and write of QUARN.INI (at AppEnv.IniFile) and of the
/// few registry values goes through these accessors. Strings are UTF-8. There is no
/// cache: a value written by one window is seen by the next read anywhere.
namespace m_Registry {

/// The value, or "" when the key, the section or the file is missing. Values are read
/// whole, however long.
std::string INIGet(std::string_view section, std::string_view key);
/// The value, or the default when the value read is empty.
std::string INIGetDefault(std::string_view section, std::string_view key, std::string_view def);
/// The default when the value is empty, else its leading number rounded half to even
/// (0 when it does not begin with a number), saturated to 32 bits.
std::int32_t INIGetLong(std::string_view section, std::string_view key, std::int32_t def);
/// Writes the value, creating key and section when missing. A write that fails (a
/// missing folder, an unwritable file, a full disk) is lost; the first one of a run is
/// reported, naming the file and the system's reason.
void INIPut(std::string_view section, std::string_view key, std::string_view value);
void INIWrite(std::string_view section, std::string_view key, std::string_view value);

/// One save of many keys as one replacement of the settings file. While a batch is open,
/// INIPut and INIWrite of the settings file go into one copy of it, read when the
/// outermost batch opened, and INIGet and its kin read that copy; the outermost batch
/// writes the file once, atomically, when it closes. The file ends as one write per key
/// would leave it. Batches nest; a batch opened for one settings file leaves another
/// (AppEnv.IniFile changed meanwhile) to the single writes.
class INIBatch
{
public:
    INIBatch();
    ~INIBatch();
    INIBatch(const INIBatch &) = delete;
    INIBatch &operator=(const INIBatch &) = delete;

    /// The writes gathered since the outermost batch opened.
    static std::size_t writes();
};

using RootKey = platform::reg::Root;

/// Says once, in one message, which of the settings file and the registry files exist but
/// cannot be read (no permission, a folder, a pipe or a device in place of the file), with
/// the system's reason: the program then runs on its defaults, and such a file is never
/// replaced. Nothing is said when all can be read or are missing.
void ReportUnreadableSettings();

/// The string value (REG_SZ) under HKEY_CURRENT_USER up to its first NUL, else the
/// default (also for a value of another type, REG_EXPAND_SZ included).
std::string HKCUGet(std::string_view keyPath, std::string_view valueName, std::string_view def);
/// The same under HKEY_LOCAL_MACHINE.
std::string HKLMGet(std::string_view keyPath, std::string_view valueName, std::string_view def);
/// Writes a string value under HKEY_CURRENT_USER, creating missing keys; a failed write
/// is reported as INIPut reports it.
void HKCUPut(std::string_view keyPath, std::string_view valueName, std::string_view value);
/// A 32-bit number value (REG_DWORD of at most 4 bytes), else the default.
std::int32_t GetSettingLong(RootKey root, std::string_view keyPath, std::string_view valueName,
                            std::int32_t def);

/// A registry value of any common type: a string (REG_SZ, REG_EXPAND_SZ: the stored
/// bytes less the last one, references left unexpanded; REG_MULTI_SZ: less the last two,
/// the separating NULs kept), raw bytes (REG_BINARY, all of them), a 32-bit integer
/// (REG_DWORD). Empty (monostate) stands for no value.
using RegVariant =
    std::variant<std::monostate, std::string, std::vector<std::uint8_t>, std::int32_t>;

/// The value, else the default: a missing key or value, or a value of another type.
RegVariant RegQueryValueVariant(RootKey root, std::string_view keyPath, std::string_view valueName,
                                const RegVariant &def = {});

} // namespace m_Registry
