#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The registry stand-in. Each root is one file in the private-profile format: a key path
/// is a section ("Software\KERVO\QUARN"; "/" and "\" are the same separator, compared
/// without regard to case), a value name is a key of that section, and "" names the key's
/// default value. Values carry their type. HKEY_CURRENT_USER and HKEY_CLASSES_ROOT live
/// under $QUARN_REGISTRY_DIR, else ${XDG_CONFIG_HOME:-~/.config}/KERVO/; HKEY_LOCAL_MACHINE
/// is read from the file installed with the program and is never written.
namespace platform::reg {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

/// The value types QUARN uses, numbered as the system numbers them.
enum class Type : std::uint32_t {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD
    MultiString = 7,  // REG_MULTI_SZ
};

/// One value as stored: its type and its raw bytes (strings with their terminating NUL,
/// a DWORD as 4 little-endian bytes).
struct Value
{
    Type type = Type::None;
    std::string bytes;
};

/// The value, or nothing when the key or the value is missing.
std::optional<Value> query(Root root, std::string_view keyPath, std::string_view name);

/// Writes a value, creating the key path when missing. False when the hive cannot be
/// written (then nothing changed). LocalMachine is read-only and always gives false.
bool set(Root root, std::string_view keyPath, std::string_view name, const Value &value);
bool setString(Root root, std::string_view keyPath, std::string_view name, std::string_view text);
bool setDWord(Root root, std::string_view keyPath, std::string_view name, std::uint32_t number);

/// True when the key exists (it may hold no values).
bool keyExists(Root root, std::string_view keyPath);

/// Removes the key with all its values and every key below it. True when something was
/// removed or nothing was there; false when the hive cannot be written.
bool deleteTree(Root root, std::string_view keyPath);

/// The file that holds a root (for tests and diagnostics).
std::string hiveFile(Root root);

} // namespace platform::reg
