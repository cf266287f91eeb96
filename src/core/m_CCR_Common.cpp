/*
 * Answers questions about files, arguments and the screen through POSIX calls, Qt and the platform
 * helpers. The file functions copy the path into a string first, because the system calls need a
 * terminating zero that a string_view does not promise. A failure becomes a numbered runtime
 * error, except in FileExistsW, which just says no. The only state kept between calls is the DPI
 * correction factor.
 */
#include "m_CCR_Common.h"

#include "m_VBExtensions.h"

#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/SystemFacts.h"

#include <QCoreApplication>
#include <QStringList>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace m_CCR_Common {

namespace {

std::string applicationTitle()
{
    if (!QCoreApplication::instance())
        return "QUARN";
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? std::string("QUARN") : name.toStdString();
}

std::vector<std::string> ownArguments()
{
    std::vector<std::string> arguments;
    if (QCoreApplication::instance()) {
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype i = 1; i < all.size(); ++i)
            arguments.push_back(all[i].toStdString());
        return arguments;
    }
    // Without an application object the arguments come from the kernel's list, in which a zero
    // byte ends each argument; if it cannot be opened, the list stays empty.
    std::string bytes;
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return arguments;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    // Starting at the zero that ends argument 0 drops the program name. From "prog", "a" and "",
    // each followed by its zero, the loop takes "a" and then the empty argument, and stops at the
    // last zero.
    std::size_t start = bytes.find('\0');
    while (start != std::string::npos && start + 1 < bytes.size()) {
        const std::size_t end = bytes.find('\0', start + 1);
        arguments.push_back(bytes.substr(start + 1, end == std::string::npos ? std::string::npos
                                                                             : end - start - 1));
        start = end;
    }
    return arguments;
}

std::optional<float> correctionFactor;

} // namespace

std::int32_t MsgBoxW(std::string_view text, std::int32_t flags, std::string_view title)
{
    const std::string shownTitle = title.empty() ? applicationTitle() : std::string(title);
    return platform::msgbox::show(text, flags, shownTitle);
}

std::int32_t GetFileAttributesLong(std::string_view path)
{
    const std::string p(path);
    struct stat st
    {
    };
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        throw m_VBExtensions::RuntimeError(53, "File not found");
    std::int32_t attributes = 0;
    // For root, access reports a file as writable even when it has no write bit, so the mode is
    // tested as well.
    if (::access(p.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
        attributes |= 1;
    std::string_view name = path;
    // Trailing slashes go first, so that "/home/.cache/" is judged by ".cache"; a lone "/" stays.
    while (name.size() > 1 && name.back() == '/')
        name.remove_suffix(1);
    const auto slash = name.rfind('/');
    name = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (name.size() > 1 && name.front() == '.' && name != "..")
        attributes |= 2;
    // The bits add up: a hidden folder without write permission gives 1 + 2 + 16 = 19.
    if (S_ISDIR(st.st_mode))
        attributes |= 16;
    else if (!S_ISREG(st.st_mode))
        attributes |= 64;
    return attributes;
}

bool FileExistsW(std::string_view path)
{
    const std::string p(path);
    struct stat st
    {
    };
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QDateTime FileLastWriteTime(std::string_view path)
{
    const std::string p(path);
    // O_NONBLOCK keeps the open from waiting should the path have become a FIFO since the test.
    // The time then comes from the opened descriptor, so it belongs to the very file that was
    // opened.
    const int fd = FileExistsW(p) ? ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    struct stat st
    {
    };
    const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw m_VBExtensions::RuntimeError(53, "File not found: '" + p + "'");
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
}

std::string JoinCommandLine(const std::vector<std::string> &arguments)
{
    std::string line;
    for (const std::string &argument : arguments) {
        // An empty argument adds only its separator: "a", "", "b" gives two blanks between a and
        // b, while a leading empty argument leaves no trace.
        if (!line.empty())
            line += ' ';
        const bool quote = argument.find_first_of(" \t") != std::string::npos;
        if (quote)
            line += '"';
        line += argument;
        if (quote)
            line += '"';
    }
    const auto first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string CommandLineArgs()
{
    return JoinCommandLine(ownArguments());
}

std::string AppFolder()
{
    return platform::folders::programFolder();
}

std::int32_t ScreenDpi()
{
    return platform::system::screenLogicalDpi();
}

float DPICorrectionFactor()
{
    if (correctionFactor)
        return *correctionFactor;
    const std::int32_t dpi = ScreenDpi();
    // Floating-point division would not raise here: both quotients would be infinite and their
    // ratio NaN, which would then be kept for later calls.
    if (dpi == 0)
        throw m_VBExtensions::RuntimeError(11, "Division by zero");
    const float twipsPerPixel = 1440.0f / static_cast<float>(dpi);
    // At 96 DPI this is 15 / (1 * 15), at 120 DPI 12 / (0.8 * 15).
    correctionFactor = twipsPerPixel / (96.0f / static_cast<float>(dpi) * 15.0f);
    return *correctionFactor;
}

} // namespace m_CCR_Common
