/*
 * Stores typed registry values as text in one INI file per root and reads them back. set turns a
 * value into text with textOf, and query reverses that with valueOf; both spell section and key
 * through sectionOf and keyOf, so a written value is found again under the same path. Where the
 * hive has no entry, query asks the systemValues table, which keyExists consults too. Nothing is
 * cached: each call goes to the file again. Writes and deletions on LocalMachine are refused
 * before a file is touched.
 */
#include "Registry.h"

#include "Hex.h"

#include "AsciiCase.h"
#include "Folders.h"
#include "IniFile.h"
#include "SystemFacts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// How a hive file holds values. A key path is a section: "\"-separated, no separator at
// either end. A value name is a key; "" (a key's default value) is written "@". In both,
// "%", control characters, the brackets, "=", blanks at either end and a leading ";" or
// "@" are written as "%XX". A value is its type and its data:
//   sz:text  expand:text  multi:text   the string's bytes less their terminating NUL,
//                                      "%", control characters (so NUL) and blanks at the
//                                      end written as "%XX"
//   dword:0000012c                     a 4-byte number, 8 hex digits
//   hex:0102ff                         REG_BINARY bytes
//   hex(N):0102ff                      bytes of type N, or data of the types above whose
//                                      bytes have not the usual shape
// A value without a known prefix (a hand-written "DEU,DEU,DE") is a plain string.
namespace platform::reg {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Takes an unsigned char so that the shift yields 0 to 15; a negative char would index outside the
// digits. "=" (0x3D) becomes "%3D".
void appendEscape(std::string &out, unsigned char c)
{
    out += '%';
    out += hexDigits[c >> 4];
    out += hexDigits[c & 15];
}

using platform::hexValue;

// A "%" without two hex digits after it stays as it is, so a hand-written "50%" survives. Decoded
// characters are not scanned again: "%2541" gives "%41", not "A".
std::string unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexValue(s[i + 1]);
            const int lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Bytes from 0x80 up are not controls, so UTF-8 text stays readable in the file.
bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Escaping a leading "@" keeps a value really named "@" (written "%40") apart from the default
// value, whose key is the bare "@". A ";" matters only in front: ";a;b" becomes "%3Ba;b".
std::string escapeName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool edge = (i == 0 || i + 1 == name.size()) && (c == ' ' || c == '\t');
        const bool lead = i == 0 && (c == ';' || c == '@');
        if (c == '%' || isControl(c) || c == '[' || c == ']' || c == '=' || edge || lead)
            appendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Brings a key path to its one stored form. Empty parts vanish, so "/Software//X\" gives
// "Software\X", and a path of separators alone gives the empty section. Parts are escaped one by
// one, which protects blanks at the edges of each part, and the joining "\" stays unescaped.
// Letter case is kept; comparisons have to ignore it themselves.
std::string sectionOf(std::string_view keyPath)
{
    std::string joined;
    std::string part;
    auto flush = [&] {
        if (part.empty())
            return;
        if (!joined.empty())
            joined += '\\';
        joined += escapeName(part);
        part.clear();
    };
    for (const char c : keyPath) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return joined;
}

std::string keyOf(std::string_view valueName)
{
    return valueName.empty() ? std::string("@") : escapeName(valueName);
}

// Only trailing blanks need escaping, since the type prefix stands before the leading ones: "a b "
// becomes "a b%20". Trailing tabs are caught as control characters.
std::string escapeText(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%' || isControl(c) || i >= end)
            appendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string hexOf(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out += hexDigits[c >> 4];
        out += hexDigits[c & 15];
    }
    return out;
}

// Commas and blanks are skipped wherever they stand, so "01,02 ff" and "0102ff" give the same
// three bytes. A foreign character or an odd number of digits fails the whole text; an empty text
// is valid and gives no bytes.
std::optional<std::string> bytesOfHex(std::string_view hex)
{
    std::string out;
    int pending = -1;
    for (const char c : hex) {
        if (c == ',' || c == ' ')
            continue;
        const int v = hexValue(c);
        if (v < 0)
            return std::nullopt;
        if (pending < 0) {
            pending = v;
        } else {
            out += static_cast<char>(pending * 16 + v);
            pending = -1;
        }
    }
    if (pending >= 0)
        return std::nullopt;
    return out;
}

// Uses the readable form only when the bytes have the shape valueOf will rebuild; otherwise it
// falls through to hex(N), so no byte is lost. A String "ab" with its NUL gives "sz:ab", without
// it "hex(1):6162". Just one NUL is dropped: a MultiString of "a" and "b" with its closing NUL
// gives "multi:a%00b%00".
std::string textOf(const Value &value)
{
    const std::string &b = value.bytes;
    const auto typeNumber = static_cast<std::uint32_t>(value.type);
    switch (value.type) {
    case Type::String:
    case Type::ExpandString:
    case Type::MultiString:
        if (!b.empty() && b.back() == '\0') {
            const char *prefix = value.type == Type::String         ? "sz:"
                                 : value.type == Type::ExpandString ? "expand:"
                                                                    : "multi:";
            return prefix + escapeText(std::string_view(b).substr(0, b.size() - 1));
        }
        break;
    case Type::DWord:
        // Low byte first: 2C 01 00 00 gives 0000012c. The casts through unsigned char keep bytes
        // from 0x80 up from being sign-extended over the higher ones.
        if (b.size() == 4) {
            const std::uint32_t n =
                static_cast<unsigned char>(b[0]) |
                (static_cast<std::uint32_t>(static_cast<unsigned char>(b[1])) << 8) |
                (static_cast<std::uint32_t>(static_cast<unsigned char>(b[2])) << 16) |
                (static_cast<std::uint32_t>(static_cast<unsigned char>(b[3])) << 24);
            char text[16];
            std::snprintf(text, sizeof text, "%08x", n);
            return std::string("dword:") + text;
        }
        break;
    case Type::Binary:
        return "hex:" + hexOf(b);
    default:
        break;
    }
    return "hex(" + std::to_string(typeNumber) + "):" + hexOf(b);
}

using ascii::startsWithNoCase;

std::string dwordBytes(std::uint32_t n)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return b;
}

// The inverse of textOf. Prefixes match in either case, and a typed form whose data cannot be
// parsed is not an error: it falls to the last line and becomes a String of the whole text, prefix
// included, with no unescaping.
Value valueOf(std::string_view text)
{
    struct Prefix
    {
        std::string_view name;
        Type type;
    };
    static constexpr Prefix strings[] = {
        {"sz:", Type::String}, {"expand:", Type::ExpandString}, {"multi:", Type::MultiString}};
    for (const Prefix &p : strings) {
        if (startsWithNoCase(text, p.name))
            return {p.type, unescape(text.substr(p.name.size())) + '\0'};
    }
    if (startsWithNoCase(text, "dword:")) {
        const std::string digits(text.substr(6));
        char *end = nullptr;
        // strtoul needs a terminated string, hence the copy. The end check rejects trailing
        // characters, and the limit matters where unsigned long has 64 bits: "1ffffffff" is
        // refused there instead of losing its top digit.
        const unsigned long n = std::strtoul(digits.c_str(), &end, 16);
        if (!digits.empty() && end && *end == '\0' && n <= 0xFFFFFFFFul)
            return {Type::DWord, dwordBytes(static_cast<std::uint32_t>(n))};
    }
    if (startsWithNoCase(text, "hex:")) {
        if (auto bytes = bytesOfHex(text.substr(4)))
            return {Type::Binary, std::move(*bytes)};
    }
    // The type number is decimal and may be one the enum does not name; it is kept as given, so
    // unknown types survive a round trip.
    if (startsWithNoCase(text, "hex(")) {
        const auto close = text.find("):");
        if (close != std::string_view::npos) {
            const std::string digits(text.substr(4, close - 4));
            char *end = nullptr;
            const unsigned long n = std::strtoul(digits.c_str(), &end, 10);
            auto bytes = bytesOfHex(text.substr(close + 2));
            if (!digits.empty() && end && *end == '\0' && n <= 0xFFFFFFFFul && bytes)
                return {static_cast<Type>(static_cast<std::uint32_t>(n)), std::move(*bytes)};
        }
    }
    return {Type::String, std::string(text) + '\0'};
}

constexpr bool sameText(std::string_view a, std::string_view b)
{
    return ascii::equalNoCase(a, b);
}

// Values the system itself knows, read where the hive holds none.
struct SystemValue
{
    Root root;
    std::string_view keyPath;
    std::string_view name;
    // Called anew on each query that gets this far; an empty result makes the value count as
    // missing.
    std::optional<Value> (*read)();
};

std::optional<Value> appliedDpi()
{
    const int dpi = system::screenLogicalDpi();
    if (dpi <= 0)
        return std::nullopt;
    return Value{Type::DWord, dwordBytes(static_cast<std::uint32_t>(dpi))};
}

std::optional<Value> productName()
{
    return Value{Type::String, system::osPrettyName() + '\0'};
}

std::optional<Value> installDate()
{
    const auto when = system::installTime();
    if (!when)
        return std::nullopt;
    return Value{Type::DWord, dwordBytes(*when)};
}

std::optional<Value> accent()
{
    const auto colour = system::accentColor();
    if (!colour)
        return std::nullopt;
    return Value{Type::DWord, dwordBytes(*colour)};
}

// Key paths must be spelled as sectionOf returns them, with single backslashes and none at the
// ends, because they are compared with its result.
constexpr SystemValue systemValues[] = {
    {Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", "AppliedDPI", appliedDpi},
    {Root::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion", "ProductName",
     productName},
    {Root::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion", "InstallDate",
     installDate},
    {Root::CurrentUser, "Software\\Microsoft\\Windows\\DWM", "AccentColor", accent},
};

// The character after the prefix must be a separator, so "Software\AB" is not taken as lying below
// "Software\A". An empty key stands for the root and matches every section.
bool isBelowOrSame(std::string_view section, std::string_view key)
{
    if (key.empty())
        return true;
    if (section.size() < key.size() || !sameText(section.substr(0, key.size()), key))
        return false;
    return section.size() == key.size() || section[key.size()] == '\\';
}

bool ensureHiveFolder(const std::string &file)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    // Only a folder created here is narrowed to its owner; one that already existed keeps its
    // permissions.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return true;
}

} // namespace

std::string hiveFile(Root root)
{
    switch (root) {
    case Root::CurrentUser:
        return folders::registryFolder() + "HKCU.INI";
    case Root::ClassesRoot:
        return folders::registryFolder() + "HKCR.INI";
    case Root::LocalMachine:
        break;
    }
    // A variable that is set but empty counts as unset.
    if (const char *own = std::getenv("QUARN_HKLM_FILE"); own && *own)
        return own;
    return folders::shareFolder() + "HKLM.INI";
}

std::optional<Value> query(Root root, std::string_view keyPath, std::string_view name)
{
    // The hive comes first, so a stored value overrides what the system reports.
    if (auto text = ini::readValue(hiveFile(root), sectionOf(keyPath), keyOf(name)))
        return valueOf(*text);
    const std::string section = sectionOf(keyPath);
    for (const SystemValue &s : systemValues) {
        if (s.root == root && sameText(section, s.keyPath) && sameText(name, s.name))
            return s.read();
    }
    return std::nullopt;
}

bool set(Root root, std::string_view keyPath, std::string_view name, const Value &value)
{
    if (root == Root::LocalMachine)
        return false;
    const std::string file = hiveFile(root);
    if (!ensureHiveFolder(file))
        return false;
    return static_cast<bool>(
        ini::writeString(file, sectionOf(keyPath), keyOf(name), textOf(value)));
}

bool setString(Root root, std::string_view keyPath, std::string_view name, std::string_view text)
{
    return set(root, keyPath, name, Value{Type::String, std::string(text) + '\0'});
}

bool setDWord(Root root, std::string_view keyPath, std::string_view name, std::uint32_t number)
{
    return set(root, keyPath, name, Value{Type::DWord, dwordBytes(number)});
}

// A key exists as soon as something lies below it: "Control Panel" under CurrentUser is found
// through the AppliedDPI entry even when the hive cannot be loaded.
bool keyExists(Root root, std::string_view keyPath)
{
    const std::string key = sectionOf(keyPath);
    ini::Document document;
    if (ini::load(hiveFile(root), document)) {
        for (const std::string &section : document.sectionNames()) {
            if (isBelowOrSame(section, key))
                return true;
        }
    }
    for (const SystemValue &s : systemValues) {
        if (s.root == root && isBelowOrSame(s.keyPath, key))
            return true;
    }
    return false;
}

// An empty path, or one of separators alone, matches every section and so clears the whole root.
bool deleteTree(Root root, std::string_view keyPath)
{
    if (root == Root::LocalMachine)
        return false;
    const std::string file = hiveFile(root);
    const std::string key = sectionOf(keyPath);
    ini::Document document;
    if (!ini::load(file, document))
        return false;
    bool changed = false;
    for (const std::string &section : document.sectionNames()) {
        // removeSection stands before the "||" on purpose: with changed in front, the first
        // success would short-circuit the removal of all later sections.
        if (isBelowOrSame(section, key))
            changed = document.removeSection(section) || changed;
    }
    // With nothing removed the file is not rewritten, and the call still succeeds.
    return !changed || static_cast<bool>(ini::save(file, document));
}

} // namespace platform::reg
