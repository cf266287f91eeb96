// The settings text and the configuration checks every serial line makes before it
// touches a device.
#include "platform/serial/SerialLine.h"

#include <gtest/gtest.h>

using namespace platform::serial;

namespace {

// A settings text with either the parsed values or the refusal expected for it.
struct SettingsCase
{
    const char *why;
    const char *text;
    // Zero means the text is accepted. For any other code the fields below stay zero and are not
    // compared.
    int code;
    std::int32_t baud;
    char parity;
    int dataBits;
    // Stop bits counted in halves, so that 1.5 fits a whole number: 1 gives 2, 1.5 gives 3 and 2
    // gives 4.
    int stopHalves;
};

// Exactly four fields are needed, blanks around a field are dropped and the parity letter is
// turned to lower case. The code tells the causes apart: a number of data bits out of range is
// BadDataBits, a field that cannot be read is BadSettings, and 1.5 stop bits on a word other than
// 5 bits is BadState.
const SettingsCase settingsCases[] = {
    {"plain 8N1", "9600,n,8,1", 0, 9600, 'n', 8, 2},
    {"upper-case parity and blanks", " 19200 , E , 7 , 2 ", 0, 19200, 'e', 7, 4},
    {"a rate without a termios constant", "256000,s,8,1", 0, 256000, 's', 8, 2},
    {"1.5 stop bits on a 5-bit word", "110,m,5,1.5", 0, 110, 'm', 5, 3},
    {"1.5 stop bits on a 6-bit word are refused", "110,o,6,1.5", code::BadState, 0, 0, 0, 0},
    {"1.5 stop bits on an 8-bit word are refused", "9600,n,8,1.5", code::BadState, 0, 0, 0, 0},
    {"4 data bits, the first list item", "110,e,4,1", code::BadDataBits, 0, 0, 0, 0},
    {"9 data bits", "9600,n,9,1", code::BadDataBits, 0, 0, 0, 0},
    {"empty baud (no list selection)", ",n,8,1", code::BadSettings, 0, 0, 0, 0},
    {"empty parity", "9600,,8,1", code::BadSettings, 0, 0, 0, 0},
    {"empty data bits", "9600,n,,1", code::BadSettings, 0, 0, 0, 0},
    {"empty stop bits", "9600,n,8,", code::BadSettings, 0, 0, 0, 0},
    {"all empty", ",,,", code::BadSettings, 0, 0, 0, 0},
    {"three fields", "9600,n,8", code::BadSettings, 0, 0, 0, 0},
    {"five fields", "9600,n,8,1,1", code::BadSettings, 0, 0, 0, 0},
    {"unknown parity", "9600,x,8,1", code::BadSettings, 0, 0, 0, 0},
    {"baud that is no number", "96k,n,8,1", code::BadSettings, 0, 0, 0, 0},
    {"baud zero", "0,n,8,1", code::BadSettings, 0, 0, 0, 0},
    {"negative baud", "-9600,n,8,1", code::BadSettings, 0, 0, 0, 0},
    {"stop bits 3", "9600,n,8,3", code::BadSettings, 0, 0, 0, 0},
    {"data bits that are no number", "9600,n,eight,1", code::BadSettings, 0, 0, 0, 0},
};

} // namespace

// A refused text must give no value at all, together with a code and a reason. The result object
// is new for each row, so nothing carries over from the row before.
TEST(SerialSettings, parsesOrRefusesWithItsCode)
{
    for (const SettingsCase &c : settingsCases) {
        SCOPED_TRACE(c.why);
        Result refusal;
        const std::optional<LineSettings> parsed = parseSettings(c.text, refusal);
        if (c.code == 0) {
            ASSERT_TRUE(parsed) << refusal.reason;
            EXPECT_EQ(parsed->baud, c.baud);
            EXPECT_EQ(parsed->parity, c.parity);
            EXPECT_EQ(parsed->dataBits, c.dataBits);
            EXPECT_EQ(parsed->stopHalves, c.stopHalves);
        } else {
            EXPECT_FALSE(parsed);
            EXPECT_EQ(refusal.code, c.code);
            EXPECT_FALSE(refusal.reason.empty()) << "a refusal always says why";
        }
    }
}

// Ports 1 to 20 and handshakes 0 to 3 are valid. The rows test both ends of each range and the
// values just outside, with one wrong value at a time so that the code has a single cause.
TEST(SerialSettings, portNumbersOutsideOneToTwentyAndUnknownHandshakesAreRefused)
{
    struct Row
    {
        std::int16_t port;
        std::int16_t handshake;
        int code;
    };
    const Row rows[] = {{0, 0, code::BadPort},
                        {21, 0, code::BadPort},
                        {-1, 0, code::BadPort},
                        {1, 0, 0},
                        {20, 3, 0},
                        {1, 4, code::BadState},
                        {1, -1, code::BadState}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.port) + "/" + std::to_string(row.handshake));
        PortConfig config;
        config.CommPort = row.port;
        config.Handshaking = row.handshake;
        // Valid settings, so that a refusal can come only from the port number or the handshake.
        config.Settings = "9600,n,8,1";
        LineSettings settings;
        EXPECT_EQ(checkConfig(config, settings).code, row.code);
    }
}

// RTS, the buffer size and the threshold are not set here, so their lines show the defaults of
// PortConfig.
TEST(SerialSettings, propertiesTextNamesEverySetting)
{
    PortConfig config;
    config.CommPort = 3;
    config.Settings = "4800,o,7,2";
    config.Handshaking = 2;
    config.DTREnable = true;
    config.ParityReplace = "#";
    const std::string text = propertiesText(config);
    // Each expected line includes its line break, so a longer value fails: "Comm Port: 3" would
    // also be found in "Comm Port: 30".
    for (const char *line : {"Comm Port: 3\n", "Settings: 4800,o,7,2\n", "Handshaking: 2\n",
                             "DTR Enable: True\n", "RTS Enable: False\n", "Parity Replace: #\n",
                             "In Buffer Size: 1024\n", "S Threshold: 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}
