#include "m_Registry.h"

#include "ErrorTrap.h"
#include "m_App.h"
#include "m_Strings.h"

#include "platform/IniFile.h"

#include <cmath>
#include <limits>
#include <memory>

namespace m_Registry {

using platform::reg::Root;
using platform::reg::Type;

namespace {

std::int32_t roundToLong(double value)
{
    // Halves go to the even neighbour, as the runtime's conversion to a whole number does.
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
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

std::uint32_t littleEndian(std::string_view bytes)
{
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return n;
}

// The open batch of the settings file, and how many batches are open.
std::unique_ptr<platform::ini::Batch> openBatch;
int batchDepth = 0;
std::size_t batchWrites = 0;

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

std::size_t INIBatch::writes()
{
    return batchWrites;
}

INIBatch::~INIBatch()
{
    if (--batchDepth == 0) {
        // A write that fails is lost without a message, as a single write is.
        openBatch->commit();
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
        ++batchWrites;
        return;
    }
    platform::ini::writeString(m_App::AppEnv.IniFile, section, key, value);
}

void INIWrite(std::string_view section, std::string_view key, std::string_view value)
{
    INIPut(section, key, value);
}

std::string HKCUGet(std::string_view keyPath, std::string_view valueName, std::string_view def)
{
    try {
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
        platform::reg::setString(Root::CurrentUser, keyPath, valueName, value);
    } catch (const std::exception &error) {
        trap::ReportIn(error, "mod_Registry.HKCUPut", __LINE__);
    }
}

std::int32_t GetSettingLong(RootKey root, std::string_view keyPath, std::string_view valueName,
                            std::int32_t def)
{
    try {
        const auto value = platform::reg::query(root, keyPath, valueName);
        if (value && value->type == Type::DWord && value->bytes.size() <= 4)
            return static_cast<std::int32_t>(littleEndian(value->bytes));
    } catch (const std::exception &error) {
        trap::ReportIn(error, "mod_Registry.GetSettingLong", __LINE__);
    }
    return def;
}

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
        return b.empty() ? std::string() : b.substr(0, b.size() - 1);
    case Type::MultiString:
        return b.size() < 2 ? std::string() : b.substr(0, b.size() - 2);
    case Type::Binary:
        return std::vector<std::uint8_t>(b.begin(), b.end());
    case Type::DWord:
        return static_cast<std::int32_t>(littleEndian(b));
    default:
        return def;
    }
}

} // namespace m_Registry
