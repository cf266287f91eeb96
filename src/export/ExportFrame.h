#pragma once

#include "interpret/ElementData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The frame every writer shares. A writer is plain C++: it reads an ExportSource and its
/// options (read once, before it starts) and collects its output in an OutputLines, which
/// holds cp1252 bytes, every line ended by CR LF. Nothing touches a file until the whole
/// output is made; then writeExportFile puts it in place in one atomic replace, so a failed
/// export leaves an existing target as it was, and the failure is reported once.
namespace exporter {

/// What a writer reads of a document. Elements are written in list order; slot 0 and the
/// empty slots (Kind 0) are skipped, and so are the elements whose layer row is hidden or
/// missing.
struct ExportSource
{
    const std::vector<interpret::ElementData> &ED;
    std::int32_t ED_Count = 0;
    const interpret::LayerList &LayerListe;
    /// The document shows its rapid moves; writers that drop hidden rapids read it.
    bool ShowFastFeed = true;

    /// The element in slot i when it is to be written, else null.
    const interpret::ElementData *written(std::int32_t i) const
    {
        if (i < 1 || i > ED_Count || static_cast<std::size_t>(i) >= ED.size())
            return nullptr;
        const interpret::ElementData &e = ED[static_cast<std::size_t>(i)];
        if (e.Kind == interpret::KindEmpty || e.LayerIndex < 1 ||
            static_cast<std::size_t>(e.LayerIndex) >= LayerListe.size() ||
            LayerListe[static_cast<std::size_t>(e.LayerIndex)].Visible != 1)
            return nullptr;
        return &e;
    }
    /// The name of the element's layer row (the element must have passed written()).
    const std::string &layerName(const interpret::ElementData &e) const
    {
        return LayerListe[static_cast<std::size_t>(e.LayerIndex)].Name;
    }
};

/// The lines of one output file.
class OutputLines
{
public:
    /// Appends one line of cp1252 bytes and its CR LF.
    void line(std::string_view bytes)
    {
        text.append(bytes);
        text.append("\r\n", 2);
        ++count;
    }
    const std::string &bytes() const { return text; }
    std::int64_t lineCount() const { return count; }
    void reserve(std::size_t bytes) { text.reserve(bytes); }

private:
    std::string text;
    std::int64_t count = 0;
};

/// A program string (UTF-8: settings, UI texts, paths) as cp1252 bytes; a character the
/// code page lacks becomes "?".
std::string toOutput(std::string_view utf8);

/// A name as it may stand in an output line: every control character (below 0x20, and
/// 0x7F) becomes "_". A CR or LF inside a name would otherwise start a new block.
std::string safeName(std::string_view bytes);

/// The text in upper case, as the code page's letters have it (UTF-8 in and out).
std::string upperCase(std::string_view utf8);

/// The lines of a multi-line setting or template: the setting separator (U+00FE) and every
/// line break end a line; an empty text has no line, an empty part is an empty line.
std::vector<std::string> templateLines(std::string_view utf8);

/// Every "#" of the line replaced by value.
std::string fillTemplate(std::string_view line, std::string_view value);

/// Writes the finished output to path in one atomic replace. A failure is reported once
/// through the error trap, naming member and line, with the path and the system's reason;
/// the file that was there stays. True when the file was written.
bool writeExportFile(const std::string &path, std::string_view bytes, std::string_view member,
                     long line);

} // namespace exporter
