/*
 * Finds the active document, takes paths apart, asks the file system about a file and prepares
 * text for the editor. The path functions work on the characters alone, while IsReadOnlyFile and
 * StoreFileTime query the disk at each call. StoreFileTime writes to the document in a slot, so
 * Docs must hold it first.
 */
#include "m_Files_Open.h"

#include "f_DOC.h"

#include "core/Dialects.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "platform/AsciiCase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace m_Files {

f_DOC *ActiveDocument()
{
    QMdiArea *area = m_Screen::DocumentArea();
    if (!area)
        return nullptr;
    // Qt reports no active subwindow while the application itself is inactive; the current one
    // still names the document then.
    QMdiSubWindow *sub =
        area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
    return sub ? qobject_cast<f_DOC *>(sub->widget()) : nullptr;
}

namespace {

// The result points into the caller's path and is valid only as long as that text is.
std::string_view fileNameOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

// Searches the name alone, so "/a.b/c" has no extension. "X.TAP" gives "tap"; lower case lets
// loadText compare with "dxf".
std::string ExtensionOf(std::string_view path)
{
    const std::string_view name = fileNameOf(path);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    return platform::ascii::toLower(name.substr(dot + 1));
}

bool IsKnownExtension(std::string_view extension)
{
    // A file without an extension counts as known, so openNow asks no question about it.
    if (extension.empty())
        return true;

    for (const std::size_t index : dialects::FileOrder) {
        const QStringList words =
            QString::fromStdString(m_Registry::INIGet(dialects::All[index].name, "Extensions"))
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            if (platform::ascii::equalNoCase(word.toStdString(), extension))
                return true;
        }
    }
    return false;
}

// "/a.b/part.nc" gives "/a.b/part", or "/a.b/part." when the point stays. In "/a.b/part" the last
// point is at 2, before the name's start at 5, so the path comes back whole.
std::string StripExtension(std::string_view path, bool dropPoint)
{
    const std::size_t nameStart = path.size() - fileNameOf(path).size();
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot < nameStart)
        return std::string(path);
    return std::string(path.substr(0, dropPoint ? dot : dot + 1));
}

// The folder stays in the result, unlike in GetFileName.
std::string GetBaseName(std::string_view path)
{
    return StripExtension(path, true);
}

bool IsReadOnlyFile(std::string_view path)
{
    const std::string p(path);
    struct stat info
    {
    };
    // A file that cannot be queried counts as not read-only.
    if (::stat(p.c_str(), &info) != 0)
        return false;
    return ::access(p.c_str(), W_OK) != 0;
}

void StoreFileTime(const std::string &path, int slot)
{
    f_DOC *doc =
        slot >= 1 && slot <= MaxDocs ? Docs[static_cast<std::size_t>(slot)].data() : nullptr;
    if (!doc)
        return;
    // The name is stored before the file is checked, so it is set even when the time ends up as 0.
    doc->SetDoc_FileFullName(path);
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(path.c_str(), W_OK) != 0) {
        doc->SetDoc_TimeHigh(0);
        doc->SetDoc_TimeLow(0);
        return;
    }
    // The last-write time in 100 ns steps since 1601, split into two 32-bit halves.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.st_mtim.tv_sec) + 11644473600ULL) * 10000000ULL +
        static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100U;
    std::uint32_t low = static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu);
    // A low half of 0 stands for "no file of its own"; a real time never reads so.
    if (low == 0)
        low = 1;
    // The casts keep the bits: a low half from 0x80000000 up is stored as a negative number.
    doc->SetDoc_TimeHigh(static_cast<std::int32_t>(ticks >> 32));
    doc->SetDoc_TimeLow(static_cast<std::int32_t>(low));
}

// Puts a line end after every semicolon, then joins doubled ones, so "PU;PD;" and "PU;\r\nPD;"
// both become "PU;\r\nPD;\r\n".
std::string SplitHPGLCommands(std::string_view text)
{
    std::string split;
    split.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        split += c;
        if (c == ';')
            split += "\r\n";
    }
    std::string out;
    out.reserve(split.size());
    std::size_t i = 0;
    while (i < split.size()) {
        if (split.compare(i, 4, "\r\n\r\n") == 0) {
            out += "\r\n";
            i += 4;
        } else {
            out += split[i++];
        }
    }
    return out;
}

// Replaces byte for byte, so the length and all positions stay the same.
std::string AsciiText(std::string bytes)
{
    for (char &c : bytes) {
        if (c == '\0')
            c = ' ';
    }
    return bytes;
}

} // namespace m_Files
