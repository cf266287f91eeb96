/*
 * Reads and writes the settings file and the registry values, and tells the user when a write is
 * lost or a file cannot be read. The INI functions first ask for an open batch on the current
 * settings file and work on its copy; without one they go straight to the file. The string
 * getters, HKCUPut and GetSettingLong trap exceptions and report them, while RegQueryValueVariant
 * lets them through. The batch, its depth and its write count are file-level state shared by all
 * INIBatch objects.
 */
#include "m_Registry.h"

#include "ErrorTrap.h"
#include "m_App.h"
#include "m_CCR_Common.h"
#include "m_Strings.h"

#include "platform/IniFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace m_Registry {

using platform::reg::Root;
using platform::reg::Type;

namespace {

std::int32_t roundToLong(double value)
{
    // Halves go to the even neighbour, as the runtime's conversion to a whole number does.
    const double rounded = std::nearbyint(value);
    // NaN fails every comparison below and would reach the cast, so it is sorted out first.
    if (std::isnan(rounded))
        return 0;
    // The limits are tested before the cast, because converting a double outside the 32-bit range
    // is undefined.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

// A lost write is said once per file and run: a start or an exit makes hundreds of writes.
void reportLostWrite(const std::string &file, const std::string &reason)
{
    static std::set<std::string> reported;
    // The file is marked before the box opens, so another lost write while the message stands does
    // not raise a second one.
    if (!reported.insert(file).second)
        return;
    m_CCR_Common::MsgBoxW(m_App::LangStrOr(2971,
                                           "The settings could not be saved, and changes made now "
                                           "are lost when QUARN ends:") +
                              "\r\n" + file + (reason.empty() ? "" : "\r\n" + reason),
                          m_CCR_Common::vbExclamation);
}

// Why a file that exists cannot be read, or "" when it can be read or does not exist.
std::string unreadableBecause(const std::string &path)
{
    struct stat st
    {
    };
    // A missing file is no fault here. ENOTDIR, where a part of the path is not a folder, counts
    // as missing too.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string() : std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return m_App::LangStrOr(2970, "It is not a regular file.");
    // Opening the file tests the real access right. O_NONBLOCK keeps the call from waiting should
    // the path have become a pipe since the check above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

std::string stringValue(Root root, std::string_view keyPath, std::string_view valueName,
                        std::string_view def)
{
    std::string result(def);
    const auto value = platform::reg::query(root, keyPath, valueName);
    if (value && value->type == Type::String)
        result = value->bytes.substr(0, value->bytes.find('\0'));
    return result;
}

// Builds the number from its lowest byte up: the bytes 2C 01 give 0x012C, which is 300. Missing
// upper bytes count as 0, and bytes after the fourth are ignored.
std::uint32_t littleEndian(std::string_view bytes)
{
    std::uint32_t n = 0;
    // The step through unsigned char prevents sign extension: a byte of FF would otherwise set all
    // the bits above it as well.
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return n;
}

// The open batch of the settings file, and how many batches are open.
std::unique_ptr<platform::ini::Batch> openBatch;
// Counts the nested INIBatch objects. Only the step from 0 to 1 reads the copy, and only the step
// back to 0 commits it.
int batchDepth = 0;
std::size_t batchWrites = 0;

// The path is compared at each call, since AppEnv.IniFile can change while a batch is open. Null
// sends the caller to the single read or write.
platform::ini::Batch *batchOfSettingsFile()
{
    return openBatch && openBatch->path() == m_App::AppEnv.IniFile ? openBatch.get() : nullptr;
}

} // namespace

INIBatch::INIBatch()
{
    if (batchDepth++ == 0) {
        openBatch = std::make_unique<platform::ini::Batch>(m_App::AppEnv.IniFile);
        batchWrites = 0;
    }
}

// The count outlives its batch: it goes back to 0 when the next outermost batch opens, not when
// one closes. Single writes that bypass the batch are not counted.
std::size_t INIBatch::writes()
{
    return batchWrites;
}

INIBatch::~INIBatch()
{
    if (--batchDepth == 0) {
        // A write that fails is reported as a single write is.
        if (const platform::file::WriteResult written = openBatch->commit(); !written)
            reportLostWrite(openBatch->path(), written.reason);
        openBatch.reset();
    }
}

std::string INIGet(std::string_view section, std::string_view key)
{
    if (const platform::ini::Batch *batch = batchOfSettingsFile())
        return batch->document().value(section, key).value_or(std::string());
    return platform::ini::readString(m_App::AppEnv.IniFile, section, key);
}

std::string INIGetDefault(std::string_view section, std::string_view key, std::string_view def)
{
    std::string value = INIGet(section, key);
    return value.empty() ? std::string(def) : value;
}

// A stored "12.5" gives 12 and "13.5" gives 14. Text without a leading number gives 0, not def,
// because only an empty value selects the default.
std::int32_t INIGetLong(std::string_view section, std::string_view key, std::int32_t def)
{
    const std::string value = INIGet(section, key);
    if (value.empty())
        return def;
    return roundToLong(m_Strings::Val(value));
}

void INIPut(std::string_view section, std::string_view key, std::string_view value)
{
    if (platform::ini::Batch *batch = batchOfSettingsFile()) {
        batch->setValue(section, key, value);
        // Nothing has reached the disk yet; a failure shows only when the outermost batch commits.
        ++batchWrites;
        return;
    }
    const platform::file::WriteResult written =
        platform::ini::writeString(m_App::AppEnv.IniFile, section, key, value);
    if (!written)
        reportLostWrite(m_App::AppEnv.IniFile, written.reason);
}

void ReportUnreadableSettings()
{
    std::string list;
    for (const std::string &file :
         {m_App::AppEnv.IniFile, platform::reg::hiveFile(Root::CurrentUser),
          platform::reg::hiveFile(Root::ClassesRoot),
          platform::reg::hiveFile(Root::LocalMachine)}) {
        // The reason is empty for a missing file too, so a first start without these files stays
        // silent.
        if (const std::string reason = unreadableBecause(file); !reason.empty())
            list += "\r\n" + file + ": " + reason;
    }
    if (!list.empty())
        m_CCR_Common::MsgBoxW(m_App::LangStrOr(2969,
                                               "These settings files cannot be read. QUARN runs on "
                                               "its default settings and leaves the files as they "
                                               "are:") +
                                  list,
                              m_CCR_Common::vbExclamation);
}

void INIWrite(std::string_view section, std::string_view key, std::string_view value)
{
    INIPut(section, key, value);
}

std::string HKCUGet(std::string_view keyPath, std::string_view valueName, std::string_view def)
{
    try {
        // An exception is reported and then falls through to the default below, so callers need no
        // handler of their own.
        return stringValue(Root::CurrentUser, keyPath, valueName, def);
    } catch (const std::exception &error) {
        trap::ReportIn(error, "mod_Registry.HKCUGet", __LINE__);
    }
    return std::string(def);
}

std::string HKLMGet(std::string_view keyPath, std::string_view valueName, std::string_view def)
{
    try {
        return stringValue(Root::LocalMachine, keyPath, valueName, def);
    } catch (const std::exception &error) {
        trap::ReportIn(error, "mod_Registry.HKLMGet", __LINE__);
    }
    return std::string(def);
}

void HKCUPut(std::string_view keyPath, std::string_view valueName, std::string_view value)
{
    try {
        // setString gives only success or failure, so the message names the file without a reason.
        if (!platform::reg::setString(Root::CurrentUser, keyPath, valueName, value))
            reportLostWrite(platform::reg::hiveFile(Root::CurrentUser), {});
    } catch (const std::exception &error) {
        trap::ReportIn(error, "mod_Registry.HKCUPut", __LINE__);
    }
}

std::int32_t GetSettingLong(RootKey root, std::string_view keyPath, std::string_view valueName,
                            std::int32_t def)
{
    try {
        const auto value = platform::reg::query(root, keyPath, valueName);
        // The bits are taken as signed, so FF FF FF FF gives -1. A number value without bytes
        // gives 0, a longer one the default.
        if (value && value->type == Type::DWord && value->bytes.size() <= 4)
            return static_cast<std::int32_t>(littleEndian(value->bytes));
    } catch (const std::exception &error) {
        trap::ReportIn(error, "mod_Registry.GetSettingLong", __LINE__);
    }
    return def;
}

// Exceptions from the query reach the caller, unlike in GetSettingLong and the string getters.
RegVariant RegQueryValueVariant(RootKey root, std::string_view keyPath, std::string_view valueName,
                                const RegVariant &def)
{
    const auto value = platform::reg::query(root, keyPath, valueName);
    if (!value)
        return def;
    const std::string &b = value->bytes;
    switch (value->type) {
    case Type::String:
    case Type::ExpandString:
        // Cuts the closing NUL by position, without looking at it: four stored bytes "abc" and NUL
        // give "abc". The test for empty keeps size() - 1 from wrapping round.
        return b.empty() ? std::string() : b.substr(0, b.size() - 1);
    case Type::MultiString:
        // Two strings "a" and "b" are stored as five bytes, a NUL b NUL NUL, and come back as
        // three: a NUL b. Fewer than two bytes would make the subtraction wrap.
        return b.size() < 2 ? std::string() : b.substr(0, b.size() - 2);
    case Type::Binary:
        return std::vector<std::uint8_t>(b.begin(), b.end());
    case Type::DWord:
        // There is no length test here: a longer value is read from its first four bytes, where
        // GetSettingLong returns its default.
        return static_cast<std::int32_t>(littleEndian(b));
    default:
        return def;
    }
}

} // namespace m_Registry
