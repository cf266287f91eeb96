// The option lists and their handlers, the escape syntax of the send boxes, the port set-up
// a record gives and the error texts.
#include "transfer/TransferOptions.h"

#include "core/m_App.h"
#include "core/m_Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace transfer;

namespace {

// Resets the application environment, then replaces the whole INI file, so nothing from an earlier
// test is left. Binary mode keeps the line ends exactly as the caller wrote them.
void useIni(const std::string &text)
{
    m_App::AppEnv = {};
    m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
    std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << text;
}

// Puts the same index into each receive list in turn. The index may lie outside a list, which is
// how the tests reach the behaviour at and past the list ends with one call.
ReceiveOptions receiveAt(int index)
{
    ReceiveOptions r;
    r.AnsichtAls = 3; // kept where a list has no value for the index
    for (int i = 0; i < receiveListCount; ++i)
        applyIndex(r, static_cast<RList>(i), index);
    return r;
}

// The send counterpart of receiveAt, with the same freedom to pass an index outside the lists.
SendOptions sendAt(int index)
{
    SendOptions s;
    s.LineEnd = "\n"; // kept where a list has no value for the index
    for (int i = 0; i < sendListCount; ++i)
        applyIndex(s, static_cast<SList>(i), index);
    return s;
}

} // namespace

TEST(TransferOptions, firstItemsGiveTheDocumentedDefaults)
{
    const ReceiveOptions r = receiveAt(0);
    EXPECT_EQ(r.CommPort, 1);
    EXPECT_EQ(r.Baud, "110");
    EXPECT_EQ(r.DataBits, "4");
    EXPECT_EQ(r.Parity, "e");
    EXPECT_EQ(r.StopBits, "1");
    EXPECT_EQ(r.Handshake, 0);
    EXPECT_TRUE(r.DTREnable);
    EXPECT_TRUE(r.RTSEnable);
    EXPECT_TRUE(r.NullDiscard);
    EXPECT_EQ(r.InputMode, 0);
    EXPECT_EQ(r.ParityReplace, "?");
    EXPECT_EQ(r.TimeOut, 0.0f);
    EXPECT_EQ(r.AnsichtAls, 0);
    EXPECT_FALSE(r.CRMode);
    const SendOptions s = sendAt(0);
    EXPECT_EQ(s.CommPort, 1);
    EXPECT_EQ(s.LineDelay, 0);
    EXPECT_TRUE(s.SendSpaces);
    EXPECT_EQ(s.LineEnd, "\r");
}

TEST(TransferOptions, lastItemsAndIndicesOutsideTheLists)
{
    struct Row
    {
        const char *why;
        int index;
        // The port number is the index plus one with no range check: -1 gives 0 and 20 gives 21.
        // Such numbers are caught later, where portDevice answers with an empty name.
        std::int16_t port;
        const char *baud;
        const char *dataBits;
        float timeOut;
        std::int16_t ansichtAls;
        bool crMode;
        std::int16_t lineDelay;
        const char *lineEnd;
    };
    // The lists differ in length, so one index can be valid in some and outside others. Index 4
    // picks 2400 baud and 3000 ms but lies past the four line ends, so the line end set beforehand
    // stays.
    const Row rows[] = {
        {"no selection", -1, 0, "", "", 0, 3, false, 0, "\n"},
        {"item 4: dialect entry 12, past the line ends", 4, 5, "2400", "8", 3000, 12, false, 100,
         "\n"},
        {"item 3: Heidenhain, the empty line end", 3, 4, "1200", "7", 2000, 3, false, 10, ""},
        {"item 13: the last baud, past most lists", 13, 14, "256000", "", 0, 3, false, 0, "\n"},
        {"item 19: the last port", 19, 20, "", "", 0, 3, false, 0, "\n"},
        {"past every list", 20, 21, "", "", 0, 3, false, 0, "\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        const ReceiveOptions r = receiveAt(row.index);
        const SendOptions s = sendAt(row.index);
        EXPECT_EQ(r.CommPort, row.port);
        EXPECT_EQ(s.CommPort, row.port);
        EXPECT_EQ(r.Baud, row.baud);
        EXPECT_EQ(r.DataBits, row.dataBits);
        EXPECT_EQ(r.TimeOut, row.timeOut);
        EXPECT_EQ(r.AnsichtAls, row.ansichtAls);
        EXPECT_EQ(r.CRMode, row.crMode);
        EXPECT_EQ(s.LineDelay, row.lineDelay);
        EXPECT_EQ(s.LineEnd, row.lineEnd);
        if (row.index < 0 || row.index > 1) {
            EXPECT_FALSE(r.DTREnable) << "outside the two items: false";
            EXPECT_FALSE(s.SendSpaces);
        }
    }
    ReceiveOptions r;
    applyIndex(r, RList::CRMode, 1);
    EXPECT_TRUE(r.CRMode) << "item 1 of the line mode is CR only";
    applyIndex(r, RList::TimeOut, 8);
    EXPECT_EQ(r.TimeOut, 30000.0f);
}

TEST(TransferOptions, receiveAndSendFieldsAreIndependent)
{
    ReceiveOptions r = receiveAt(0);
    SendOptions s = sendAt(0);
    // Both records start at item 0. Changing one list in each and reading the same field of the
    // other shows that neither handler writes across.
    applyIndex(r, RList::Baudrate, 6);
    EXPECT_EQ(r.Baud, "9600");
    EXPECT_EQ(s.Baud, "110");
    applyIndex(s, SList::Parity, 2);
    EXPECT_EQ(s.Parity, "n");
    EXPECT_EQ(r.Parity, "e");
}

TEST(TransferOptions, everyListHasItsCaptions)
{
    // With the language table emptied, the captions checked below can take their words only from
    // the two entries set here.
    m_App::LangStr.fill({});
    m_App::LangStr[319] = "COM";
    m_App::LangStr[193] = "Plain text";
    for (int i = 0; i < receiveListCount; ++i)
        EXPECT_EQ(int(listCaptions(static_cast<RList>(i)).size()), listSize(static_cast<RList>(i)))
            << i;
    for (int i = 0; i < sendListCount; ++i)
        EXPECT_EQ(int(listCaptions(static_cast<SList>(i)).size()), listSize(static_cast<SList>(i)))
            << i;
    // Items count from 0 and ports from 1, so item 19 is captioned with 20.
    EXPECT_EQ(listCaptions(RList::CommPort).at(19), "COM 20");
    EXPECT_EQ(listCaptions(RList::AnsichtAls).at(4), "Plain text");
    EXPECT_EQ(listCaptions(SList::CRLF), (std::vector<std::string>{"CR", "LF", "CR+LF", "Kein"}));
}

TEST(TransferOptions, parseEscapesMakesBytes)
{
    struct Row
    {
        const char *typed;
        // A std::string and not a C string, because two rows expect a single NUL byte.
        std::string bytes;
    };
    // Line breaks are dropped and commas split the text into pieces. A piece that starts with a
    // backslash becomes one byte; other pieces are copied, so G\9 stays. The number may be
    // decimal, &H or &O, ignores spaces and sign, stops at the first foreign character and is 0
    // when there is none. Halves round to even (65.5 gives 66, 64.5 gives 64) and 300 is held at
    // 255. In \13\10 reading stops at the second backslash, so one CR results.
    const Row rows[] = {
        {"", ""},
        {"\n", ""},
        {",", ""},
        {"\r\n\r\n", ""},
        {"%\nO1000,\\13,\\10", "%O1000\r\n"},
        {"%\r\nO1000,\\13,\\10", "%O1000\r\n"},
        {"\\13", "\r"},
        {"\\300", "\xFF"},
        {"\\65.5", "B"},
        {"\\64.5", "@"},
        {"\\-65", "A"},
        {"\\&H41", "A"},
        {"\\&O101", "A"},
        {"\\ 6 5", "A"},
        {"\\65abc", "A"},
        {"\\44", ","},
        {"\\", std::string(1, '\0')},
        {"\\x", std::string(1, '\0')},
        {"G\\9", "G\\9"},
        {"\\128,\\159", "\x80\x9F"},
        {"\xC3\xA4\xE2\x82\xAC", "\xE4\x80"},
        {"M30,\\13\\10", "M30\r"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ParseEscapes(row.typed), row.bytes) << '"' << row.typed << '"';
}

TEST(TransferOptions, portsStandForTheirConfiguredDevices)
{
    useIni("[SerialPorts]\r\n3=/dev/ttyUSB0\r\n4=\r\n");
    // Without an entry, port n stands for ttyS(n-1), so port 1 is ttyS0 and port 20 is ttyS19.
    EXPECT_EQ(portDevice(1), "/dev/ttyS0");
    EXPECT_EQ(portDevice(3), "/dev/ttyUSB0");
    EXPECT_EQ(portDevice(4), "/dev/ttyS3") << "an empty value takes the default";
    EXPECT_EQ(portDevice(20), "/dev/ttyS19");
    EXPECT_EQ(portDevice(0), "");
    EXPECT_EQ(portDevice(21), "");

    ReceiveOptions r = receiveAt(0);
    // Index 2 is port 3, the one with a configured device.
    applyIndex(r, RList::CommPort, 2);
    applyIndex(r, RList::Baudrate, -1);
    applyIndex(r, RList::Handshake, 3);
    const platform::serial::PortConfig config = portConfig(r);
    EXPECT_EQ(config.CommPort, 3);
    EXPECT_EQ(config.Device, "/dev/ttyUSB0");
    EXPECT_EQ(config.Settings, ",e,4,1") << "an empty baud leaves its place empty";
    EXPECT_EQ(config.Handshaking, 3);
    EXPECT_TRUE(config.NullDiscard);
    EXPECT_EQ(config.ParityReplace, "?");
    // Item 6 exists in the baud list but lies past the parity, data-bit and stop-bit lists. The
    // commas stay, so each value keeps its place.
    EXPECT_EQ(portConfig(sendAt(6)).Settings, "9600,,,");
}

TEST(TransferOptions, errorNumbersHaveTheirTexts)
{
    // Text numbers run parallel to the codes with one step: up to 8016 the distance is 7588 (8000
    // gives 412), from 8018 it is 7589 (8018 gives 429), because 8017 has no text. 0 means that
    // there is none.
    const std::pair<int, int> rows[] = {{8000, 412}, {8002, 414}, {8010, 422}, {8015, 427},
                                        {8016, 428}, {8017, 0},   {8018, 429}, {8019, 430},
                                        {8020, 431}, {7999, 0},   {8021, 0},   {0, 0}};
    for (const auto &[code, text] : rows)
        EXPECT_EQ(errorTextNumber(code), text) << code;
}
