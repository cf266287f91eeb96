// The profile shipped in the data template opens a real line (a pseudo-terminal here) as
// it says; a dialog with every list at its first item opens nowhere.
#include "transfer/TransferOptions.h"
#include "transfer/TransferStyle.h"

#include "core/m_App.h"
#include "platform/serial/SerialPort.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace transfer;

// The shipped file is copied into the sealed data folder and extended there, then used twice: with
// untouched list values, which the port must refuse, and with style 1 loaded, which must open the
// line and set the terminal.
TEST(TemplateProfile, opensNineThousandSixHundredEightNOneWithXonXoff)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    m_App::AppEnv = {};
    m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
    std::filesystem::copy_file(testenv::sourceDir() + "/data/QUARN.INI", m_App::AppEnv.IniFile,
                               std::filesystem::copy_options::overwrite_existing);
    // Appending must come after the copy, which overwrites the file. The added line maps port 1 to
    // the slave's path, so both records open the pseudo-terminal instead of the default device.
    std::ofstream(m_App::AppEnv.IniFile, std::ios::app) << "[SerialPorts]\n1=" << name << "\n";

    ASSERT_EQ(listStyles(), (std::vector<StyleEntry>{{"9600 8N1 XON/XOFF", 1}}));
    ProfileValues values;
    ReceiveOptions receive;
    SendOptions send;
    applyAll(values, receive, send);
    {
        platform::serial::SerialPort port;
        const platform::serial::Result refused = port.open(portConfig(send));
        EXPECT_EQ(refused.code, platform::serial::code::BadDataBits)
            << "110 baud, 4 data bits: " << refused.reason;
    }

    loadStyle(1, values);
    applyAll(values, receive, send);
    EXPECT_EQ(receive.TimeOut, 3000.0f);
    EXPECT_TRUE(receive.CRMode) << "CR only";
    EXPECT_EQ(send.LineEnd, "\r\n");
    EXPECT_TRUE(send.SendSpaces);
    // Each pass has its own port, destroyed at the end of the body, so the second open does not
    // meet the first one still open.
    for (const platform::serial::PortConfig &config : {portConfig(send), portConfig(receive)}) {
        EXPECT_EQ(config.Settings, "9600,n,8,1");
        EXPECT_EQ(config.Device, name);
        platform::serial::SerialPort port;
        const platform::serial::Result opened = port.open(config);
        ASSERT_TRUE(opened.ok()) << opened.reason;
        termios tio = {};
        // Line settings belong to the terminal and not to a descriptor, so the slave's descriptor
        // shows what the port set through its own.
        ASSERT_EQ(::tcgetattr(slave, &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), speed_t(B9600));
        EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_FALSE(tio.c_cflag & (CSTOPB | PARENB | CRTSCTS));
        EXPECT_TRUE(tio.c_iflag & IXON);
        EXPECT_TRUE(tio.c_iflag & IXOFF);
    }
    ::close(slave);
    ::close(master);
}
