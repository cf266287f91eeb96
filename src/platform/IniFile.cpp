/*
 * Reads and edits INI files line by line, so that lines an edit does not touch keep their bytes
 * unless the whole file must change its encoding. Document splits the bytes into lines and
 * interprets them on demand with parse; callers see UTF-8, while the lines stay in the file's own
 * encoding. readValue uses a process-wide cache of parsed values, whereas the write functions and
 * Batch load a Document, edit it and save it atomically. The cache is not told of writes: it
 * compares the file's identity at each read.
 */
#include "IniFile.h"

#include "AsciiCase.h"
#include "AtomicFile.h"
#include "Cp1252.h"

#include <cstdint>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform::ini {

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

constexpr bool sameName(std::string_view a, std::string_view b)
{
    return ascii::equalNoCase(a, b);
}

// What crosses the interface should be UTF-8; bytes that are not (a file name from a
// foreign system, text of an NC program) are read as Windows-1252, which every byte
// string is. Written raw, they would turn a UTF-8 file into one that reads as cp1252.
std::string asUtf8(std::string_view text)
{
    return utf8::isValid(text) ? std::string(text) : cp1252::toUtf8(text);
}

// A written value must stay on its line.
std::string oneLine(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    return out;
}

} // namespace

// Splits at each LF and keeps the ending beside the text, so bytes() gives back an unedited file
// exactly. Only the last line can have an empty ending, and "a=1" with a line feed gives one line,
// not an empty second one.
Document::Document(std::string_view bytes)
{
    if (bytes.substr(0, utf8Bom.size()) == utf8Bom) {
        bom = true;
        bytes.remove_prefix(utf8Bom.size());
    }
    // Judged by the content after the mark. Plain ASCII and an empty file are valid UTF-8, so they
    // count as UTF-8 and can take any character later without a conversion.
    enc = utf8::isValid(bytes) ? Encoding::Utf8 : Encoding::Cp1252;
    bool newlineKnown = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto lf = bytes.find('\n', pos);
        Line line;
        if (lf == std::string_view::npos) {
            line.text = std::string(bytes.substr(pos));
            pos = bytes.size();
        } else {
            std::size_t end = lf;
            if (end > pos && bytes[end - 1] == '\r')
                --end;
            line.text = std::string(bytes.substr(pos, end - pos));
            line.ending = std::string(bytes.substr(end, lf + 1 - end));
            pos = lf + 1;
            if (!newlineKnown) {
                // The first ending found serves the lines added later; in a file with mixed
                // endings the old lines keep their own.
                newline = line.ending;
                newlineKnown = true;
            }
        }
        lines.push_back(std::move(line));
    }
}

std::string Document::decode(std::string_view raw) const
{
    if (enc == Encoding::Cp1252 && !utf8::isAscii(raw))
        return cp1252::toUtf8(raw);
    return std::string(raw);
}

void Document::ensureEncodable(std::string_view utf8)
{
    if (enc == Encoding::Utf8 || cp1252::representable(utf8))
        return;
    // The code page cannot hold the text: the whole file becomes UTF-8, once.
    for (Line &line : lines)
        line.text = decode(line.text);
    // Must follow the loop: decode looks at enc, and with Utf8 already set it would return the
    // code page bytes unconverted.
    enc = Encoding::Utf8;
}

std::string Document::encode(std::string_view utf8) const
{
    if (enc == Encoding::Utf8 || utf8::isAscii(utf8))
        return std::string(utf8);
    return cp1252::fromUtf8(utf8);
}

// A blank line, a comment that begins with ";", a "[" without "]" and a line without "=" or
// without a key come back as neither section nor entry, and the searches pass over them. The
// result is worked out anew at each call, so edits of lines leave nothing to update.
Document::Parsed Document::parse(std::size_t index) const
{
    Parsed p;
    const std::string_view raw = lines[index].text;
    std::size_t start = 0;
    while (start < raw.size() && isBlank(raw[start]))
        ++start;
    const std::string_view s = raw.substr(start);
    if (s.empty() || s.front() == ';')
        return p;
    if (s.front() == '[') {
        const auto close = s.find(']');
        if (close == std::string_view::npos)
            return p;
        p.kind = Kind::Section;
        p.name = decode(trim(s.substr(1, close - 1)));
        return p;
    }
    const auto eq = s.find('=');
    if (eq == std::string_view::npos)
        return p;
    const std::string_view key = trim(s.substr(0, eq));
    if (key.empty())
        return p;
    p.kind = Kind::Entry;
    p.name = decode(key);
    // eq counts from s but valueStart counts from raw, hence the added start. In "  Size = 12"
    // start is 2 and eq is 5, which gives 8; the loop then moves on to 9, where the "1" stands.
    std::size_t valueStart = start + eq + 1;
    while (valueStart < raw.size() && isBlank(raw[valueStart]))
        ++valueStart;
    p.valueStart = valueStart;
    std::string_view value = trim(raw.substr(valueStart));
    // One enclosing pair of quotes is dropped; the length test leaves a lone quote as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    p.value = decode(value);
    return p;
}

std::size_t Document::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed p = parse(i);
        if (p.kind == Kind::Section && sameName(p.name, section))
            return i;
    }
    return std::string::npos;
}

// Gives the index one past the section's last line: the next header, or lines.size(). A header of
// the same name ends the section too.
std::size_t Document::sectionEnd(std::size_t index) const
{
    std::size_t i = index + 1;
    while (i < lines.size() && parse(i).kind != Kind::Section)
        ++i;
    return i;
}

// Only the first section of the name is searched, and its first matching key wins; values() keeps
// the same rule, so direct and cached reads agree. A missing key gives nullopt, while "Key=" gives
// an empty string.
std::optional<std::string> Document::value(std::string_view section, std::string_view key) const
{
    const std::size_t head = findSection(section);
    if (head == std::string::npos)
        return std::nullopt;
    for (std::size_t i = head + 1; i < lines.size(); ++i) {
        Parsed p = parse(i);
        if (p.kind == Kind::Section)
            break;
        if (p.kind == Kind::Entry && sameName(p.name, key))
            return std::move(p.value);
    }
    return std::nullopt;
}

bool Document::hasSection(std::string_view section) const
{
    return findSection(section) != std::string::npos;
}

std::vector<std::string> Document::sectionNames() const
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Parsed p = parse(i);
        if (p.kind != Kind::Section)
            continue;
        bool seen = false;
        for (const std::string &n : names)
            seen = seen || sameName(n, p.name);
        if (!seen)
            names.push_back(std::move(p.name));
    }
    return names;
}

// Lists the keys of the first section of that name in file order; a key that stands there twice is
// listed twice.
std::vector<std::string> Document::keyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const std::size_t head = findSection(section);
    if (head == std::string::npos)
        return names;
    for (std::size_t i = head + 1; i < lines.size(); ++i) {
        Parsed p = parse(i);
        if (p.kind == Kind::Section)
            break;
        if (p.kind == Kind::Entry)
            names.push_back(std::move(p.name));
    }
    return names;
}

// Without this, a line added after an unfinished "a=1" would join it as "a=1[B]".
void Document::terminateLastLine()
{
    if (!lines.empty() && lines.back().ending.empty())
        lines.back().ending = newline;
}

void Document::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string sectionName = asUtf8(section);
    const std::string keyName = asUtf8(key);
    const std::string text = oneLine(asUtf8(value));
    // All three texts are checked before any is encoded: a check can turn the file into UTF-8, and
    // a line encoded before that would still hold code page bytes.
    ensureEncodable(sectionName);
    ensureEncodable(keyName);
    ensureEncodable(text);
    const std::size_t head = findSection(sectionName);
    if (head == std::string::npos) {
        const std::string sectionLine = "[" + encode(oneLine(sectionName)) + "]";
        const std::string entryLine = encode(oneLine(keyName)) + "=" + encode(text);
        terminateLastLine();
        if (!lines.empty() && !trim(lines.back().text).empty())
            lines.push_back({std::string(), newline});
        lines.push_back({sectionLine, newline});
        lines.push_back({entryLine, newline});
        return;
    }
    const std::size_t end = sectionEnd(head);
    for (std::size_t i = head + 1; i < end; ++i) {
        const Parsed p = parse(i);
        if (p.kind == Kind::Entry && sameName(p.name, keyName)) {
            // Everything up to the value is kept raw, so the key's spelling and spacing stay:
            // "Size = 12" set to 15 gives "Size = 15". Old quotes and trailing blanks go.
            lines[i].text = lines[i].text.substr(0, p.valueStart) + encode(text);
            return;
        }
    }
    const std::string entryLine = encode(oneLine(keyName)) + "=" + encode(text);
    // After the section's last line that is not blank, so blank separators stay below.
    std::size_t at = end;
    // With the lines [A], x=1, a blank and [B], end is 3 and at becomes 2, so the entry lands
    // between x=1 and the blank. The bound head + 1 keeps it below the header when the section is
    // empty.
    while (at > head + 1 && trim(lines[at - 1].text).empty())
        --at;
    if (at == lines.size())
        terminateLastLine();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{entryLine, newline});
}

void Document::addSection(std::string_view section)
{
    if (hasSection(section))
        return;
    ensureEncodable(section);
    const std::string sectionLine = "[" + encode(oneLine(section)) + "]";
    terminateLastLine();
    if (!lines.empty() && !trim(lines.back().text).empty())
        lines.push_back({std::string(), newline});
    lines.push_back({sectionLine, newline});
}

bool Document::removeKey(std::string_view section, std::string_view key)
{
    const std::size_t head = findSection(section);
    if (head == std::string::npos)
        return false;
    const std::size_t end = sectionEnd(head);
    for (std::size_t i = head + 1; i < end; ++i) {
        const Parsed p = parse(i);
        if (p.kind == Kind::Entry && sameName(p.name, key)) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// Erases each header with everything up to the next one, comments included. Every section of the
// name must go, since removing the first alone would bring a later one into view. The search
// starts again each round because erasing shifts the indexes.
bool Document::removeSection(std::string_view section)
{
    bool removed = false;
    for (std::size_t head = findSection(section); head != std::string::npos;
         head = findSection(section)) {
        const std::size_t end = sectionEnd(head);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(head),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        removed = true;
    }
    return removed;
}

std::string Document::bytes() const
{
    std::size_t size = bom ? utf8Bom.size() : 0;
    for (const Line &line : lines)
        size += line.text.size() + line.ending.size();
    std::string out;
    out.reserve(size);
    if (bom)
        out += utf8Bom;
    for (const Line &line : lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

namespace {

// Tells whether a path still leads to the file content that was parsed. Replacing a file by rename
// brings in another inode, while an edit in place shows in the size or the modification time, so
// all four fields are compared.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    bool operator==(const Identity &) const = default;
};

// stat follows symbolic links, so a change of the target is noticed through the link. Anything but
// a regular file has no identity and is never cached.
std::optional<Identity> identityOf(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return Identity{st.st_dev, st.st_ino, st.st_size,
                    std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The settings file and the registry hives are read hundreds of times at a start; parsing
// a large file at every read made the start grow with the file's size.
struct CachedFile
{
    std::string path;
    Identity identity;
    std::shared_ptr<const Document::Values> values;
};

// Keeps the parsed values of at most six files. The lock covers the list but not the reading and
// parsing, so a large file does not hold up other readers; two threads may then parse the same
// file, and the later one replaces the entry.
class ValueCache
{
public:
    // The map is const and shared, so a caller can go on using it after its entry has been
    // dropped. Null means no regular file or one that could not be read.
    std::shared_ptr<const Document::Values> valuesOf(const std::string &path)
    {
        const std::optional<Identity> identity = identityOf(path);
        if (!identity)
            return nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const CachedFile &file : files) {
                if (file.path == path && file.identity == *identity)
                    return file.values;
            }
        }
        std::string bytes;
        if (!file::readAll(path, bytes))
            return nullptr;
        auto values = std::make_shared<const Document::Values>(Document(bytes).values());
        std::lock_guard<std::mutex> lock(mutex);
        // Dropping this path's old entry first keeps one entry for each path and frees its place,
        // so a changed file does not push out another.
        std::erase_if(files, [&](const CachedFile &file) { return file.path == path; });
        // The front entry is the one loaded longest ago; a hit does not move an entry back.
        if (files.size() >= kept)
            files.erase(files.begin());
        // The identity of before the read: a file replaced during the read differs from it
        // at the next call and is read again.
        files.push_back({path, *identity, values});
        return values;
    }

private:
    static constexpr std::size_t kept = 6;
    std::mutex mutex;
    std::vector<CachedFile> files;
};

ValueCache &valueCache()
{
    static ValueCache cache;
    return cache;
}

} // namespace

Document::Values Document::values() const
{
    Values out;
    std::unordered_map<std::string, std::string> *current = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Parsed p = parse(i);
        if (p.kind == Kind::Section) {
            // Only the first section of a name is read; later ones are passed over.
            const auto [it, made] = out.try_emplace(ascii::toLower(p.name));
            current = made ? &it->second : nullptr;
        } else if (p.kind == Kind::Entry && current) {
            // try_emplace leaves an existing key alone, so the first of several equal keys wins.
            // Entries above the first header have no map to go to and are dropped.
            current->try_emplace(ascii::toLower(p.name), std::move(p.value));
        }
    }
    return out;
}

std::optional<std::string> readValue(const std::string &path, std::string_view section,
                                     std::string_view key)
{
    const std::shared_ptr<const Document::Values> values = valueCache().valuesOf(path);
    if (!values)
        return std::nullopt;
    // values() stores names in lower case, so the lookup must fold them the same way.
    const auto s = values->find(ascii::toLower(section));
    if (s == values->end())
        return std::nullopt;
    const auto k = s->second.find(ascii::toLower(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

// A missing file, section or key looks the same as an empty value here; readValue tells them
// apart.
std::string readString(const std::string &path, std::string_view section, std::string_view key)
{
    return readValue(path, section, key).value_or(std::string());
}

bool load(const std::string &path, Document &document)
{
    std::string bytes;
    if (file::readAll(path, bytes)) {
        document = Document(bytes);
        return true;
    }
    document = Document();
    // Missing is an empty file; anything else that cannot be read is a failure, so that
    // an edit never replaces a file it could not read.
    return ::access(path.c_str(), F_OK) != 0;
}

// The cache needs no notice: the replaced file has a different identity at the next read.
file::WriteResult save(const std::string &path, const Document &document)
{
    return file::writeAtomically(path, document.bytes());
}

namespace {

// The edit returns whether the document is to be saved. False counts as success without a write,
// so deleting an absent key neither touches the file nor creates one.
template <typename Edit> file::WriteResult editFile(const std::string &path, Edit edit)
{
    Document document;
    if (!load(path, document)) {
        file::WriteResult refused;
        refused.reason = "cannot read " + path + ", so it is not replaced";
        return refused;
    }
    if (!edit(document))
        return file::WriteResult{true, {}};
    return save(path, document);
}

} // namespace

file::WriteResult writeString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view value)
{
    return editFile(path, [&](Document &d) {
        d.setValue(section, key, value);
        return true;
    });
}

file::WriteResult deleteKey(const std::string &path, std::string_view section, std::string_view key)
{
    return editFile(path, [&](Document &d) { return d.removeKey(section, key); });
}

file::WriteResult deleteSection(const std::string &path, std::string_view section)
{
    return editFile(path, [&](Document &d) { return d.removeSection(section); });
}

// Reads the file once; setValue changes only this copy in memory, and commit writes it in one go.
// Many values thus cost one load and one save, where writeString needs both for each value.
Batch::Batch(std::string path) : filePath(std::move(path))
{
    readable = load(filePath, doc);
}

void Batch::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    // Edits to an unreadable file are dropped here without a word; commit reports the reason.
    if (!readable)
        return;
    doc.setValue(section, key, value);
    edited = true;
}

file::WriteResult Batch::commit()
{
    if (!readable)
        return file::WriteResult{false, "cannot read " + filePath + ", so it is not replaced"};
    if (!edited)
        return file::WriteResult{true, {}};
    edited = false;
    return save(filePath, doc);
}

} // namespace platform::ini
