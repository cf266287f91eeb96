#pragma once

#include "AtomicFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Private-profile files: "[Section]" lines open sections, "key=value" lines hold values.
/// Section and key names are compared without regard to ASCII letter case; a value is
/// read with its surrounding blanks removed and one pair of enclosing double quotes
/// dropped; the first section of a name and its first key of a name count. Lines
/// beginning with ";" are comments. Values are read whole, however long.
///
/// Names and values cross this interface as UTF-8. A file keeps the encoding it was read
/// in: UTF-8 when it is valid UTF-8 (or new), else Windows-1252. A Windows-1252 file
/// that must take a character the code page lacks is converted, whole, to UTF-8 once.
/// An edit rewrites only the lines it changes; every other byte stays as it was.
namespace platform::ini {

enum class Encoding { Utf8, Cp1252 };

/// One file held in memory as its lines.
class Document
{
public:
    /// An empty new file (UTF-8, CR LF line ends).
    Document() = default;
    /// The file of these bytes.
    explicit Document(std::string_view bytes);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    /// Section names in file order (first occurrence of each), as written.
    std::vector<std::string> sectionNames() const;
    /// Key names of the first section of that name, in file order.
    std::vector<std::string> keyNames(std::string_view section) const;

    /// Every value as value() reads it, by section and key name in ASCII lower case: the
    /// first section of a name and its first key of a name.
    using Values = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;
    Values values() const;

    /// Replaces the value of the key, or adds the key at the end of its section, or adds
    /// the section at the end of the file. CR, LF and NUL in the value would break the
    /// file's lines and are written as blanks. Names and a value that are not valid UTF-8
    /// are taken as Windows-1252 bytes and converted, so that no value can change how the
    /// rest of its file reads.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    /// Adds an empty section when there is none of that name.
    void addSection(std::string_view section);
    /// True when the key was there.
    bool removeKey(std::string_view section, std::string_view key);
    /// Removes every section of that name with all its lines; true when one was there.
    bool removeSection(std::string_view section);

    /// The file's bytes.
    std::string bytes() const;
    Encoding encoding() const { return enc; }

private:
    struct Line
    {
        std::string text;   // content bytes in the file's encoding, without the line end
        std::string ending; // "\r\n", "\n" or "" for a last line without one
    };
    enum class Kind { Other, Section, Entry };
    struct Parsed
    {
        Kind kind = Kind::Other;
        std::string name;           // section or key name, UTF-8
        std::string value;          // entry value, UTF-8, trimmed and unquoted
        std::size_t valueStart = 0; // byte offset of the value's first byte in the line
    };

    Parsed parse(std::size_t index) const;
    /// Index of the first section line of that name, or npos.
    std::size_t findSection(std::string_view section) const;
    /// One past the last line of the section that starts at index.
    std::size_t sectionEnd(std::size_t index) const;
    /// Converts the whole file to UTF-8 when the code page cannot hold the text.
    void ensureEncodable(std::string_view utf8);
    std::string encode(std::string_view utf8) const;
    std::string decode(std::string_view raw) const;
    void terminateLastLine();

    std::vector<Line> lines;
    Encoding enc = Encoding::Utf8;
    bool bom = false;
    std::string newline = "\r\n";
};

/// The value of the key in the file at path; nothing when the file, the section or the
/// key is missing. The values of the last few files read are kept and read again only
/// when the file's identity (device, inode, size, modification time) has changed, so a
/// change made by any program is seen at the next call.
std::optional<std::string> readValue(const std::string &path, std::string_view section,
                                     std::string_view key);
/// The value, or "" when missing.
std::string readString(const std::string &path, std::string_view section, std::string_view key);

/// The file as a document; an empty document when it is missing. false when it exists
/// but cannot be read. Read anew at every call.
bool load(const std::string &path, Document &document);
/// Writes the document atomically (see platform::file::writeAtomically).
file::WriteResult save(const std::string &path, const Document &document);

/// One edit of the file at path, saved atomically. A missing file is created; a missing
/// folder is not, and then the write is lost. A failure carries the system's reason.
file::WriteResult writeString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view value);
file::WriteResult deleteKey(const std::string &path, std::string_view section,
                            std::string_view key);
file::WriteResult deleteSection(const std::string &path, std::string_view section);

/// Many edits of the file at path saved as one: the file is read once when the batch
/// opens, every edit goes to that copy, and commit() writes it once, atomically, when an
/// edit was made. The file ends as the same edits made one by one with writeString would
/// leave it. A file that exists but cannot be read takes no edit: commit() is false.
class Batch
{
public:
    explicit Batch(std::string path);

    const std::string &path() const { return filePath; }
    /// The copy as edited so far (an empty document for a missing file).
    const Document &document() const { return doc; }
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    /// Writes the copy when an edit was made; true when nothing had to be written or the
    /// write succeeded, else the reason. The batch stays usable; a second commit writes only
    /// new edits.
    file::WriteResult commit();

private:
    std::string filePath;
    Document doc;
    bool readable = false;
    bool edited = false;
};

} // namespace platform::ini
