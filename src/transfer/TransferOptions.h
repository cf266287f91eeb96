#pragma once

#include "platform/serial/SerialLine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The two option records of the transfer dialog and the lists that feed them.
///
/// Every list of the dialog has one table of {UI text, value} items here, used by the
/// dialog and by the command-line runner alike. A list's handler maps its selected index
/// to its field; an index outside the items (in practice -1, no selection, which a stored
/// profile can carry) gives the table's fallback, and the dialect and line-end fields then
/// keep what they had. Texts typed into the send boxes become bytes (Windows-1252)
/// through ParseEscapes; the strip and drop texts stay as typed (UTF-8).
namespace transfer {

struct ReceiveOptions
{
    std::int16_t CommPort = 0;
    std::string Baud;
    std::string DataBits;
    std::string Parity;
    std::string StopBits;
    std::int16_t Handshake = 0;
    bool DTREnable = false;
    bool RTSEnable = false;
    bool NullDiscard = false;
    std::int16_t InputMode = 0;
    std::string ParityReplace;
    /// Milliseconds without data after which a reception ends.
    float TimeOut = 0;
    /// Entry of the main window's dialect list; 12 means no interpretation.
    std::int16_t AnsichtAls = 0;
    /// True: only CR starts a line and LF is dropped.
    bool CRMode = false;
    std::string Strip;

    bool operator==(const ReceiveOptions &) const = default;
};

struct SendOptions
{
    std::int16_t CommPort = 0;
    std::string Baud;
    std::string DataBits;
    std::string Parity;
    std::string StopBits;
    std::int16_t Handshake = 0;
    bool DTREnable = false;
    bool RTSEnable = false;
    /// Bytes sent before and after the program.
    std::string FirstLines;
    std::string LastLines;
    /// Milliseconds waited after each output.
    std::int16_t LineDelay = 0;
    /// Bytes appended to every line before its line end.
    std::string AddToEOL;
    /// False: every blank is removed from a line before it is sent.
    bool SendSpaces = false;
    /// A line whose first character is one of these is not sent.
    std::string Drop;
    /// CR, LF, CR LF or nothing.
    std::string LineEnd;

    bool operator==(const SendOptions &) const = default;
};

/// The receive lists in the order a profile stores their positions.
enum class RList {
    CommPort,
    Baudrate,
    DataBits,
    Parity,
    StopBits,
    Handshake,
    DTREnable,
    RTSEnable,
    NullDiscard,
    InputMode,
    ParityReplace,
    TimeOut,
    AnsichtAls,
    CRMode
};
/// The send lists in the order a profile stores their positions.
enum class SList {
    CommPort,
    Baudrate,
    DataBits,
    Parity,
    StopBits,
    Handshake,
    DTREnable,
    RTSEnable,
    LineDelay,
    SendSpaces,
    CRLF
};
inline constexpr int receiveListCount = 14;
inline constexpr int sendListCount = 11;

template <typename T> struct Item
{
    int uiText;
    T value;
};

inline constexpr int portCount = 20;
/// Port item i reads UI text 319, a blank and i + 1.
inline constexpr int portCaption = 319;

inline constexpr std::array<Item<std::string_view>, 14> baudItems = {{
    {320, "110"},
    {321, "300"},
    {322, "600"},
    {323, "1200"},
    {324, "2400"},
    {392, "4800"},
    {325, "9600"},
    {326, "14400"},
    {327, "19200"},
    {328, "28800"},
    {329, "38400"},
    {330, "56000"},
    {331, "128000"},
    {332, "256000"},
}};
inline constexpr std::array<Item<std::string_view>, 5> dataBitsItems = {{
    {333, "4"},
    {334, "5"},
    {335, "6"},
    {336, "7"},
    {337, "8"},
}};
inline constexpr std::array<Item<std::string_view>, 5> parityItems = {{
    {338, "e"},
    {339, "m"},
    {340, "n"},
    {341, "o"},
    {342, "s"},
}};
inline constexpr std::array<Item<std::string_view>, 3> stopBitsItems = {{
    {343, "1"},
    {344, "1.5"},
    {345, "2"},
}};
inline constexpr std::array<Item<std::int16_t>, 4> handshakeItems = {{
    {346, 0},
    {347, 1},
    {348, 2},
    {349, 3},
}};
inline constexpr std::array<Item<bool>, 2> flagItems = {{{350, true}, {351, false}}};
inline constexpr std::array<Item<std::int16_t>, 2> inputModeItems = {{{352, 0}, {353, 1}}};
inline constexpr std::array<Item<std::string_view>, 3> parityReplaceItems = {{
    {354, "?"},
    {355, "#"},
    {356, "!"},
}};
inline constexpr std::array<Item<float>, 9> timeOutItems = {{
    {357, 0},
    {358, 200},
    {359, 1000},
    {360, 2000},
    {361, 3000},
    {362, 4000},
    {363, 5000},
    {364, 10000},
    {365, 30000},
}};
inline constexpr std::array<Item<std::int16_t>, 5> ansichtAlsItems = {{
    {144, 0},
    {145, 1},
    {146, 2},
    {147, 3},
    {193, 12},
}};
inline constexpr std::array<Item<bool>, 2> crModeItems = {{{846, false}, {847, true}}};
inline constexpr std::array<Item<std::int16_t>, 6> lineDelayItems = {{
    {366, 0},
    {367, 1},
    {368, 5},
    {369, 10},
    {370, 100},
    {371, 1000},
}};
/// The line-end list has fixed captions.
struct LineEndItem
{
    std::string_view caption;
    std::string_view value;
};
inline constexpr std::array<LineEndItem, 4> lineEndItems = {{
    {"CR", "\r"},
    {"LF", "\n"},
    {"CR+LF", "\r\n"},
    {"Kein", ""},
}};

/// Number of items of a list.
int listSize(RList list);
int listSize(SList list);
/// The captions of a list's items, in order (UI texts from m_App::LangStr).
std::vector<std::string> listCaptions(RList list);
std::vector<std::string> listCaptions(SList list);

/// The handler of one list: maps the index to its field.
void applyIndex(ReceiveOptions &options, RList list, int index);
void applyIndex(SendOptions &options, SList list, int index);

/// The escape syntax of the send boxes: CR removed; LF and "," separate items; an item
/// "\" followed by a number (blanks skipped, "&H" and "&O" read, the rest dropped) is the
/// byte of that code, rounded half to even, made positive and at most 255; a lone "\" is
/// byte 0; other items stand as typed. Items are joined without separator. The result is
/// Windows-1252 bytes.
std::string ParseEscapes(std::string_view text);

/// Baud, parity, data bits and stop bits joined by ",", empty fields kept.
std::string settingsText(std::string_view baud, std::string_view parity, std::string_view dataBits,
                         std::string_view stopBits);

/// The device of a port number: "SerialPorts"/n, else /dev/ttyS<n-1>; "" outside 1-20.
std::string portDevice(int number);

/// The serial set-up of a transfer in each direction (receiving also sets the NUL,
/// input mode and parity replacement).
platform::serial::PortConfig portConfig(const ReceiveOptions &options);
platform::serial::PortConfig portConfig(const SendOptions &options);

/// The UI text that explains an error number of the serial line: 8000-8016 give 412 on,
/// 8018 429, 8019 430, 8020 431; 0 for any other number.
int errorTextNumber(int errorCode);

} // namespace transfer
