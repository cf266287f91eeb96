/*
 * Holds the text helpers for building output lines and the one step that puts finished bytes on
 * disk. Text is UTF-8 until toOutput turns it into cp1252.
 */
#include "ExportFrame.h"

#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "core/m_Strings.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

#include <QString>

namespace exporter {

std::string toOutput(std::string_view utf8)
{
    return platform::cp1252::fromUtf8(utf8);
}

std::string safeName(std::string_view bytes)
{
    std::string name(bytes);
    for (char &c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20, turning umlauts into "_".
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            c = '_';
    }
    return name;
}

std::string upperCase(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
        .toUpper()
        .toStdString();
}

std::vector<std::string> templateLines(std::string_view utf8)
{
    std::vector<std::string> lines;
    const std::string text = m_Strings::SettingToText(utf8);
    if (text.empty())
        return lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        // The rest after the last break is kept even when empty: "A\r\nB" gives two lines, and
        // "A\r\n" gives "A" and an empty line.
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF, a lone CR and a lone LF each end one line.
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string fillTemplate(std::string_view line, std::string_view value)
{
    std::string out;
    out.reserve(line.size() + value.size());
    for (char c : line) {
        // The scan covers the template alone, so a "#" inside value is copied as it is and not
        // replaced again.
        if (c == '#')
            out.append(value);
        else
            out.push_back(c);
    }
    return out;
}

bool writeExportFile(const std::string &path, std::string_view bytes, std::string_view member,
                     long line)
{
    const platform::file::WriteResult written = platform::file::writeAtomically(path, bytes);
    if (written)
        return true;
    trap::Report(m_App::GetErrorText(75) + "\r\n" + path + "\r\n" + written.reason, member, line);
    return false;
}

} // namespace exporter
