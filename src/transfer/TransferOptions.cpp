/*
 * Connects the option lists of receiving and sending with the option fields and the port
 * configuration. The item tables pair each value with its caption, so listCaptions, listSize and
 * applyIndex have to use the same table for the same list. Lists that both directions share go
 * through the port helpers, the others are handled in the overload for RList or SList. portConfig
 * then builds from the options what the serial line is opened with. ParseEscapes and
 * errorTextNumber stand apart: one turns typed text into bytes, the other an error code into a
 * text number.
 */
#include "TransferOptions.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "platform/Cp1252.h"

#include <cmath>
#include <cstdlib>

namespace transfer {

namespace {

// An index of -1, as for a list without a selection, counts as outside, and so does N itself.
template <typename T, std::size_t N> bool inside(const std::array<T, N> &items, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N;
}

// An index outside the table gives an empty string, so the field is cleared and does not keep its
// old value.
template <typename T, std::size_t N>
std::string textAt(const std::array<Item<T>, N> &items, int index)
{
    return inside(items, index) ? std::string(items[static_cast<std::size_t>(index)].value)
                                : std::string();
}

// The type of the fallback decides the result type: passing std::int16_t(0) returns the table
// value cast to 16 bits.
template <typename T, std::size_t N, typename V>
V valueAt(const std::array<Item<T>, N> &items, int index, V otherwise)
{
    return inside(items, index) ? static_cast<V>(items[static_cast<std::size_t>(index)].value)
                                : otherwise;
}

// The texts are looked up at each call, in table order, so a caption's position is the index that
// applyIndex expects.
template <typename T, std::size_t N>
std::vector<std::string> captionsOf(const std::array<Item<T>, N> &items)
{
    std::vector<std::string> captions;
    for (const Item<T> &item : items)
        captions.push_back(m_App::LangStr[static_cast<std::size_t>(item.uiText)]);
    return captions;
}

// Captions count from 1 while list positions count from 0: position 0 shows port 1, matching the
// index + 1 in applyPortIndex.
std::vector<std::string> portCaptions()
{
    std::vector<std::string> captions;
    for (int i = 0; i < portCount; ++i)
        captions.push_back(m_App::LangStr[portCaption] + " " + std::to_string(i + 1));
    return captions;
}

// The lists both frames have, on the fields of the same name.
template <typename Options> bool applyPortIndex(Options &options, int list, int index)
{
    switch (list) {
    case int(RList::CommPort):
        // Position 0 is port 1, position 3 is port 4; a negative index stores 0, for no port.
        options.CommPort = static_cast<std::int16_t>(index >= 0 ? index + 1 : 0);
        return true;
    case int(RList::Baudrate):
        options.Baud = textAt(baudItems, index);
        return true;
    case int(RList::DataBits):
        options.DataBits = textAt(dataBitsItems, index);
        return true;
    case int(RList::Parity):
        options.Parity = textAt(parityItems, index);
        return true;
    case int(RList::StopBits):
        options.StopBits = textAt(stopBitsItems, index);
        return true;
    case int(RList::Handshake):
        options.Handshake = valueAt(handshakeItems, index, std::int16_t(0));
        return true;
    case int(RList::DTREnable):
        options.DTREnable = valueAt(flagItems, index, false);
        return true;
    case int(RList::RTSEnable):
        options.RTSEnable = valueAt(flagItems, index, false);
        return true;
    default:
        return false;
    }
}

int portListSize(int list)
{
    switch (list) {
    case int(RList::CommPort):
        return portCount;
    case int(RList::Baudrate):
        return int(baudItems.size());
    case int(RList::DataBits):
        return int(dataBitsItems.size());
    case int(RList::Parity):
        return int(parityItems.size());
    case int(RList::StopBits):
        return int(stopBitsItems.size());
    case int(RList::Handshake):
        return int(handshakeItems.size());
    // DTREnable and RTSEnable land here, as both use flagItems; any other number without a case
    // would get that size too.
    default:
        return int(flagItems.size());
    }
}

// Each case must name the same table as portListSize, or the captions and the size of a list would
// disagree.
std::vector<std::string> portListCaptions(int list)
{
    switch (list) {
    case int(RList::CommPort):
        return portCaptions();
    case int(RList::Baudrate):
        return captionsOf(baudItems);
    case int(RList::DataBits):
        return captionsOf(dataBitsItems);
    case int(RList::Parity):
        return captionsOf(parityItems);
    case int(RList::StopBits):
        return captionsOf(stopBitsItems);
    case int(RList::Handshake):
        return captionsOf(handshakeItems);
    default:
        return captionsOf(flagItems);
    }
}

// Fills what sending and receiving have in common. Fields not set here keep the defaults of
// PortConfig until the caller changes them.
template <typename Options> platform::serial::PortConfig portPart(const Options &options)
{
    platform::serial::PortConfig config;
    config.CommPort = options.CommPort;
    config.Device = portDevice(options.CommPort);
    config.Settings =
        settingsText(options.Baud, options.Parity, options.DataBits, options.StopBits);
    config.Handshaking = options.Handshake;
    config.DTREnable = options.DTREnable;
    config.RTSEnable = options.RTSEnable;
    return config;
}

} // namespace

int listSize(RList list)
{
    switch (list) {
    case RList::NullDiscard:
        return int(flagItems.size());
    case RList::InputMode:
        return int(inputModeItems.size());
    case RList::ParityReplace:
        return int(parityReplaceItems.size());
    case RList::TimeOut:
        return int(timeOutItems.size());
    case RList::AnsichtAls:
        return int(ansichtAlsItems.size());
    case RList::CRMode:
        return int(crModeItems.size());
    // Lists that are not special to receiving are looked up among the shared ones.
    default:
        return portListSize(int(list));
    }
}

int listSize(SList list)
{
    switch (list) {
    case SList::LineDelay:
        return int(lineDelayItems.size());
    case SList::SendSpaces:
        return int(flagItems.size());
    case SList::CRLF:
        return int(lineEndItems.size());
    default:
        return portListSize(int(list));
    }
}

std::vector<std::string> listCaptions(RList list)
{
    switch (list) {
    case RList::NullDiscard:
        return captionsOf(flagItems);
    case RList::InputMode:
        return captionsOf(inputModeItems);
    case RList::ParityReplace:
        return captionsOf(parityReplaceItems);
    case RList::TimeOut:
        return captionsOf(timeOutItems);
    case RList::AnsichtAls:
        return captionsOf(ansichtAlsItems);
    case RList::CRMode:
        return captionsOf(crModeItems);
    default:
        return portListCaptions(int(list));
    }
}

std::vector<std::string> listCaptions(SList list)
{
    switch (list) {
    case SList::LineDelay:
        return captionsOf(lineDelayItems);
    case SList::SendSpaces:
        return captionsOf(flagItems);
    case SList::CRLF: {
        std::vector<std::string> captions;
        // These items carry their caption themselves and not a number into LangStr, so captionsOf
        // does not fit.
        for (const LineEndItem &item : lineEndItems)
            captions.emplace_back(item.caption);
        return captions;
    }
    default:
        return portListCaptions(int(list));
    }
}

// An index outside its table resets most fields to 0, false or empty; the cases that keep the old
// value say so through their fallback.
void applyIndex(ReceiveOptions &options, RList list, int index)
{
    switch (list) {
    case RList::NullDiscard:
        options.NullDiscard = valueAt(flagItems, index, false);
        break;
    case RList::InputMode:
        options.InputMode = valueAt(inputModeItems, index, std::int16_t(0));
        break;
    case RList::ParityReplace:
        // An empty result is allowed: Reception::start then uses "?" as the replacement.
        options.ParityReplace = textAt(parityReplaceItems, index);
        break;
    case RList::TimeOut:
        // The fallback 0 means that the reception has no time-out.
        options.TimeOut = valueAt(timeOutItems, index, 0.0f);
        break;
    case RList::AnsichtAls:
        // The current value is the fallback here, so an invalid index changes nothing.
        options.AnsichtAls = valueAt(ansichtAlsItems, index, options.AnsichtAls);
        break;
    case RList::CRMode:
        options.CRMode = valueAt(crModeItems, index, false);
        break;
    default:
        applyPortIndex(options, int(list), index);
        break;
    }
}

void applyIndex(SendOptions &options, SList list, int index)
{
    switch (list) {
    case SList::LineDelay:
        options.LineDelay = valueAt(lineDelayItems, index, std::int16_t(0));
        break;
    case SList::SendSpaces:
        options.SendSpaces = valueAt(flagItems, index, false);
        break;
    case SList::CRLF:
        // An invalid index keeps the line end chosen before, unlike the two cases above, which
        // reset their field.
        if (inside(lineEndItems, index))
            options.LineEnd = std::string(lineEndItems[static_cast<std::size_t>(index)].value);
        break;
    default:
        applyPortIndex(options, int(list), index);
        break;
    }
}

// Splits the text at commas and line ends; an item starting with a backslash is the number of one
// byte, the others are taken as text. "\13,\10" gives the bytes 0D 0A, and "%,\10" gives a percent
// sign and 0A. Commas separate and are not sent themselves; the byte value 44 stands in for one.
std::string ParseEscapes(std::string_view text)
{
    std::string items;
    items.reserve(text.size());
    for (char c : text) {
        // CR is skipped and LF becomes the comma, so CR LF separates once and not twice.
        if (c == '\r')
            continue;
        items += c == '\n' ? ',' : c;
    }
    std::string bytes;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = items.find(',', start);
        // Without a further comma the count is huge, and substr cuts it to the end of the text.
        // After a trailing comma start equals the size, which substr still accepts and answers
        // with an empty item.
        const std::string_view item = std::string_view(items).substr(start, comma - start);
        if (!item.empty() && item.front() == '\\') {
            const double value = m_Strings::Val(item.substr(1, 999));
            // Half to even, as the runtime rounds; then positive and at most 255.
            const double code = std::min(std::fabs(std::nearbyint(value)), 255.0);
            bytes += static_cast<char>(static_cast<unsigned char>(code));
        } else {
            bytes += platform::cp1252::fromUtf8(item);
        }
        if (comma == std::string::npos)
            return bytes;
        start = comma + 1;
    }
}

// Gives for example "9600,N,8,1". An empty part keeps its commas, so the others stay in their
// places: "9600,,8,1".
std::string settingsText(std::string_view baud, std::string_view parity, std::string_view dataBits,
                         std::string_view stopBits)
{
    std::string text(baud);
    text += ',';
    text += parity;
    text += ',';
    text += dataBits;
    text += ',';
    text += stopBits;
    return text;
}

// The default counts from 0, so port 1 gets /dev/ttyS0 and port 4 /dev/ttyS3. A number outside the
// allowed range gives an empty name without asking the registry.
std::string portDevice(int number)
{
    if (number < platform::serial::lowestPort || number > platform::serial::highestPort)
        return {};
    return m_Registry::INIGetDefault("SerialPorts", std::to_string(number),
                                     "/dev/ttyS" + std::to_string(number - 1));
}

// TimeOut and CRMode are left out, as they do not concern the port: Reception reads them from the
// options itself.
platform::serial::PortConfig portConfig(const ReceiveOptions &options)
{
    platform::serial::PortConfig config = portPart(options);
    config.NullDiscard = options.NullDiscard;
    config.InputMode = options.InputMode;
    config.ParityReplace = options.ParityReplace;
    return config;
}

platform::serial::PortConfig portConfig(const SendOptions &options)
{
    return portPart(options);
}

// Codes 8000 to 8016 map in one run, so 8005 gives 417 and 8016 gives 428. 8017 has no text, which
// is why 8018 follows with 429 and needs its own case. The result 0 means that there is no text
// for the code.
int errorTextNumber(int errorCode)
{
    if (errorCode >= 8000 && errorCode <= 8016)
        return 412 + (errorCode - 8000);
    switch (errorCode) {
    case 8018:
        return 429;
    case 8019:
        return 430;
    case 8020:
        return 431;
    default:
        return 0;
    }
}

} // namespace transfer
