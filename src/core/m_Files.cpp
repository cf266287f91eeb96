/*
 * Reads whole Windows-1252 text files into UTF-8, turning failed reads into numbered run-time
 * errors, and scrambles text by way of its Windows-1252 bytes.
 */
#include "m_Files.h"

#include "TextScrambler.h"
#include "m_CCR_Common.h"
#include "m_VBExtensions.h"

#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"

#include <cerrno>

namespace m_Files {

bool FileExists(std::string_view path)
{
    return m_CCR_Common::FileExistsW(path);
}

std::string ReadTextFile(std::string_view path)
{
    std::string bytes;
    // A value left by an earlier call would pick the wrong error below; 0 after a failed read
    // counts as 53.
    errno = 0;
    if (!platform::file::readAll(std::string(path), bytes)) {
        if (errno == EACCES || errno == EPERM)
            throw m_VBExtensions::RuntimeError(75, "Path/File access error");
        // FileExists comes last, so a folder gives 53, not 57.
        if (errno == ENOENT || errno == ENOTDIR || errno == 0 || !FileExists(path))
            throw m_VBExtensions::RuntimeError(53, "File not found");
        throw m_VBExtensions::RuntimeError(57, "Device I/O error");
    }
    return platform::cp1252::toUtf8(bytes);
}

void XorScramble(std::string &text, std::int32_t &seed)
{
    if (text.empty())
        return;
    std::string bytes = platform::cp1252::fromUtf8(text);
    scrambler::scrambleBytes(bytes, seed);
    text = platform::cp1252::toUtf8(bytes);
}

} // namespace m_Files
