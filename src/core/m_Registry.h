#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The settings store: every read and write of QUARN.INI (at AppEnv.IniFile) and of the
/// few registry values goes through these accessors. Strings are UTF-8. There is no
/// cache: a value written by one window is seen by the next read anywhere.
namespace m_Registry {

/// The value, or "" when the key, the section or the file is missing.
std::string INIGet(std::string_view section, std::string_view key);
/// The value, or the default when the value read is empty.
std::string INIGetDefault(std::string_view section, std::string_view key, std::string_view def);
/// The default when the value is empty, else its leading number rounded half to even
/// (0 when it does not begin with a number), saturated to 32 bits.
std::int32_t INIGetLong(std::string_view section, std::string_view key, std::int32_t def);
/// Writes the value, creating key and section when missing.
void INIPut(std::string_view section, std::string_view key, std::string_view value);
void INIWrite(std::string_view section, std::string_view key, std::string_view value);

} // namespace m_Registry
