/*
 * Turns numbered profiles in the settings file into list positions and box texts, and those into
 * the two option records. Loading splits each position list and checks every number against the
 * size of its list, while box texts are decoded from hexadecimal; a part that cannot be used
 * leaves the caller's value alone. Saving runs the opposite conversions. Filling the option
 * records is a separate last step that works on loaded values only and never touches the file.
 */
#include "TransferStyle.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "platform/Cp1252.h"
#include "platform/Hex.h"
#include "platform/IniFile.h"

#include <cstdio>

namespace transfer {

namespace {

// The number follows the word directly: "Rsettings" and 3 give "Rsettings3".
std::string key(const char *word, int number)
{
    return word + std::to_string(number);
}

// Empty fields are kept, so "1,,3" gives three parts and "" gives one empty part. The parts are
// views into text, which has to outlive them.
std::vector<std::string_view> splitAtComma(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr cuts it to the end of the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// A whole number in decimal with an optional minus sign and surrounding blanks.
std::optional<int> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    bool negative = false;
    // A plus sign is taken as well. A blank between sign and digits fails the digit test below.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Nine digits reach at most 999999999, which fits an int, so the loop cannot overflow.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string joined(const int *positions, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(positions[i]);
    }
    return text;
}

// The box text from a stored list: missing gives "", bad keeps the current text.
void loadText(const std::string &stored, std::string &box)
{
    if (std::optional<std::string> text = HexListToText(stored))
        box = std::move(*text);
}

// Casting the index works because RList counts from 0 without gaps up to receiveListCount - 1.
std::array<int, receiveListCount> receiveSizes()
{
    std::array<int, receiveListCount> sizes{};
    for (int i = 0; i < receiveListCount; ++i)
        sizes[static_cast<std::size_t>(i)] = listSize(static_cast<RList>(i));
    return sizes;
}

std::array<int, sendListCount> sendSizes()
{
    std::array<int, sendListCount> sizes{};
    for (int i = 0; i < sendListCount; ++i)
        sizes[static_cast<std::size_t>(i)] = listSize(static_cast<SList>(i));
    return sizes;
}

} // namespace

std::string TextToHexList(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of an existing CR LF is skipped because the LF gets its own CR below; otherwise
        // it would be doubled. A lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n')
            lines += '\r';
        lines += text[i];
    }
    const std::string bytes = platform::cp1252::fromUtf8(lines);
    std::string list;
    list.reserve(bytes.size() * 3);
    // Unsigned, or a byte such as E9 would be widened with its sign and print as FFFFFFE9.
    for (unsigned char byte : bytes) {
        if (!list.empty())
            list += ',';
        char digits[3];
        std::snprintf(digits, sizeof digits, "%X", unsigned(byte));
        list += digits;
    }
    return list;
}

std::optional<std::string> HexListToText(std::string_view list)
{
    // Splitting "" would give one empty item, which the loop rejects, so the empty list is
    // answered first.
    if (list.empty())
        return std::string();
    std::string bytes;
    for (std::string_view item : splitAtComma(list)) {
        // Eight hex digits fill 32 bits, so value cannot wrap before the test against FF;
        // "0000000D" is still accepted as D.
        if (item.empty() || item.size() > 8)
            return std::nullopt;
        unsigned value = 0;
        for (char c : item) {
            const int digit = platform::hexValue(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + unsigned(digit);
        }
        if (value > 0xFF)
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    std::string text;
    text.reserve(bytes.size());
    // Only a CR directly before LF goes: "41,D,A,42" becomes A, LF, B.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return platform::cp1252::toUtf8(text);
}

std::vector<StyleEntry> listStyles()
{
    std::vector<StyleEntry> entries;
    for (int n = 1; n <= styleCount; ++n) {
        // Unnamed numbers leave gaps, so position and number differ: names at 1 and 3 become
        // entries 0 and 1.
        std::string name = m_Registry::INIGet(styleSection, std::to_string(n));
        if (!name.empty())
            entries.push_back({std::move(name), n});
    }
    return entries;
}

// Numbers 1, 2 and 4 give 3. There is no upper limit here: with 1 to 20 taken the result is 21,
// above styleCount.
int smallestFreeNumber(const std::vector<StyleEntry> &entries)
{
    for (int n = 1;; ++n) {
        bool taken = false;
        for (const StyleEntry &entry : entries)
            taken = taken || entry.number == n;
        if (!taken)
            return n;
    }
}

// Both arrays must have count elements. With sizes 20, 14 and 5, "3,,7" sets position 0 to 3 and
// keeps the other two, as the second item is empty and 7 is too large.
void applyPositions(std::string_view stored, int *positions, const int *sizes, int count)
{
    const std::vector<std::string_view> items = splitAtComma(stored);
    for (int i = 0; i < count && static_cast<std::size_t>(i) < items.size(); ++i) {
        const std::optional<int> position = wholeNumber(items[static_cast<std::size_t>(i)]);
        if (position && *position >= -1 && *position < sizes[i])
            positions[i] = *position;
    }
}

void loadStyle(int number, ProfileValues &values)
{
    static const std::array<int, receiveListCount> rSizes = receiveSizes();
    static const std::array<int, sendListCount> sSizes = sendSizes();
    applyPositions(m_Registry::INIGet(styleSection, key("Rsettings", number)),
                   values.receive.data(), rSizes.data(), receiveListCount);
    loadText(m_Registry::INIGet(styleSection, key("RsettingsStrip", number)), values.strip);
    applyPositions(m_Registry::INIGet(styleSection, key("Ssettings", number)), values.send.data(),
                   sSizes.data(), sendListCount);
    loadText(m_Registry::INIGet(styleSection, key("SsettingsBefore", number)), values.firstLines);
    loadText(m_Registry::INIGet(styleSection, key("SsettingsAfter", number)), values.lastLines);
    loadText(m_Registry::INIGet(styleSection, key("SsettingsAddToEOL", number)), values.eol);
    loadText(m_Registry::INIGet(styleSection, key("SsettingsDrop", number)), values.drop);
}

// The values are read again after the first pump, so nothing that pump runs may change or destroy
// them. At that point the receive keys are new and the send keys still old.
void saveStyle(int number, const ProfileValues &values, const std::function<void()> &pump)
{
    m_Registry::INIPut(styleSection, key("Rsettings", number),
                       joined(values.receive.data(), receiveListCount));
    m_Registry::INIPut(styleSection, key("RsettingsStrip", number), TextToHexList(values.strip));
    if (pump)
        pump();
    m_Registry::INIPut(styleSection, key("Ssettings", number),
                       joined(values.send.data(), sendListCount));
    m_Registry::INIPut(styleSection, key("SsettingsBefore", number),
                       TextToHexList(values.firstLines));
    m_Registry::INIPut(styleSection, key("SsettingsAfter", number),
                       TextToHexList(values.lastLines));
    m_Registry::INIPut(styleSection, key("SsettingsAddToEOL", number), TextToHexList(values.eol));
    m_Registry::INIPut(styleSection, key("SsettingsDrop", number), TextToHexList(values.drop));
    if (pump)
        pump();
}

// The position is not checked against the profile list; f_V24 clamps it.
int readLast()
{
    return m_Registry::INIGetLong(styleSection, "Last", 0);
}

void writeLast(int position)
{
    m_Registry::INIPut(styleSection, "Last", std::to_string(position));
}

void writeName(int number, std::string_view name)
{
    m_Registry::INIPut(styleSection, std::to_string(number), name);
}

// Without its name listStyles skips the number, which makes it free again; saveStyle later
// overwrites the keys left behind.
void deleteName(int number)
{
    platform::ini::deleteKey(m_App::AppEnv.IniFile, styleSection, std::to_string(number));
}

// Does for stored values what f_V24::runOptionHandlers does for the controls, so a new list or box
// has to be added to both.
void applyAll(const ProfileValues &values, ReceiveOptions &receive, SendOptions &send)
{
    for (int i = 0; i < receiveListCount; ++i)
        applyIndex(receive, static_cast<RList>(i), values.receive[static_cast<std::size_t>(i)]);
    receive.Strip = values.strip;
    for (int i = 0; i < sendListCount; ++i)
        applyIndex(send, static_cast<SList>(i), values.send[static_cast<std::size_t>(i)]);
    send.FirstLines = ParseEscapes(values.firstLines);
    send.LastLines = ParseEscapes(values.lastLines);
    send.AddToEOL = ParseEscapes(values.eol);
    send.Drop = values.drop;
}

} // namespace transfer
