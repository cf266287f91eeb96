// The real serial port on a pseudo-terminal: what it sets in the line's termios, what it
// refuses, and bytes both ways.
#include "pty_support.h"

#include "platform/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>

#include <termios.h>
#include <unistd.h>

using namespace platform::serial;

namespace {

// Port number 1 is valid, so a refusal comes from the device, settings or handshake under test.
// DTR and RTS are both requested to show that a line without modem signals still opens.
PortConfig configFor(const std::string &device, const char *settings, std::int16_t handshake = 0)
{
    PortConfig config;
    config.CommPort = 1;
    config.Device = device;
    config.Settings = settings;
    config.Handshaking = handshake;
    config.DTREnable = true;
    config.RTSEnable = true;
    return config;
}

// The process number in the folder name keeps test runs at the same time apart. Names are shared
// within one run, so each test uses its own.
std::filesystem::path scratch(const std::string &name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("serial_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Runs the Qt event loop until the condition holds or the time is up, since the port's progress
// and events arrive through that loop. The condition is evaluated once more for the return value,
// so a condition with side effects must stand being called again after it has succeeded.
template <typename Ready> bool pumpUntil(Ready ready, int ms = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ready();
}

// One configuration and the termios state it must leave on the slave. Only the flag bits named
// here are compared.
struct TermiosCase
{
    const char *why;
    const char *settings;
    std::int16_t handshake;
    unsigned speed;
    // CSTOPB, which termios has as a single bit: set for two stop bits and also for 1.5.
    bool twoStop;
    unsigned parityKind; // PARODD / CMSPAR bits expected
    bool crtscts;
    bool ixon;
    bool ixoff;
    // A pseudo-terminal has no parity and a fixed word of 8 bits: some kernels drop the
    // request silently (the kind bits stay), others refuse it, which the port must then
    // give as 8015 with the system's reason.
    bool ptyMayRefuse = false;
};

// Handshake 0 is none, 1 is XON/XOFF, 2 is RTS/CTS and 3 is both. Even parity expects no kind
// bits, since PARODD marks odd, CMSPAR with PARODD marks mark, and CMSPAR alone marks space. The
// last four rows ask for parity, which is why they are the ones that may be refused.
const TermiosCase termiosCases[] = {
    {"9600 8N1 XON/XOFF", "9600,n,8,1", 1, 9600, false, 0, false, true, true},
    {"110, no handshake", "110,n,8,1", 0, 110, false, 0, false, false, false},
    {"two stop bits, RTS/CTS", "19200,n,8,2", 2, 19200, true, 0, true, false, false},
    {"both handshakes at once", "38400,n,8,1", 3, 38400, false, 0, true, true, true},
    {"1.5 stop bits on 5 data bits are two in termios", "300,n,5,1.5", 0, 300, true, 0, false,
     false, false},
    {"a custom rate 14400", "14400,n,8,1", 0, 14400, false, 0, false, false, false},
    {"a custom rate 256000", "256000,n,8,1", 1, 256000, false, 0, false, true, true},
    {"odd parity", "4800,o,8,1", 0, 4800, false, PARODD, false, false, false, true},
    {"even parity, 7 data bits", "1200,e,7,1", 0, 1200, false, 0, false, false, false, true},
    {"mark parity", "4800,m,8,1", 0, 4800, false, CMSPAR | PARODD, false, false, false, true},
    {"space parity", "2400,s,8,1", 2, 2400, false, CMSPAR, true, false, false, true},
};

} // namespace

// Every row gets a new terminal pair, so no flag left by the row before can satisfy a check.
TEST(SerialPort, theSlaveShowsTheProfilesSettingsWhileOpen)
{
    for (const TermiosCase &c : termiosCases) {
        SCOPED_TRACE(c.why);
        // Declared before the port so that it is destroyed after it; the port closes while its
        // terminal still exists.
        PtyPair pty;
        SerialPort port;
        const Result opened = port.open(configFor(pty.slaveName, c.settings, c.handshake));
        // A refusal is accepted for the marked rows alone, and then it must carry the right code
        // and the system's reason and leave the port closed. The settings are not compared in that
        // case because none were taken over.
        if (c.ptyMayRefuse && !opened.ok()) {
            EXPECT_EQ(opened.code, code::BadState);
            EXPECT_NE(opened.reason.find("Invalid argument"), std::string::npos) << opened.reason;
            EXPECT_FALSE(port.isOpen());
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.code << " " << opened.reason;
        // Read through the slave's own descriptor while the port is open, so this shows what the
        // kernel holds and not what the port believes it has set.
        EXPECT_EQ(pty.speed(), c.speed);
        EXPECT_EQ(bool(pty.cflag() & CSTOPB), c.twoStop);
        EXPECT_EQ(pty.cflag() & (PARODD | CMSPAR), c.parityKind);
        EXPECT_EQ(bool(pty.cflag() & CRTSCTS), c.crtscts);
        EXPECT_EQ(bool(pty.iflag() & IXON), c.ixon);
        EXPECT_EQ(bool(pty.iflag() & IXOFF), c.ixoff);
        // A pseudo-terminal has no modem lines: DTR and RTS are skipped and read as off.
        EXPECT_FALSE(port.rtsEnable());
        EXPECT_FALSE(port.ctsHolding());
        EXPECT_FALSE(port.cdHolding());
        EXPECT_NE(port.propertiesText().find(std::string("Settings: ") + c.settings),
                  std::string::npos);
        port.close();
        EXPECT_FALSE(port.isOpen());
    }
}

// Covers three kinds of refusal: paths that are no serial device, configurations that fail the
// checks, and a device another port has open.
TEST(SerialPort, refusesWhatIsNoSerialDeviceAndWhatIsInUse)
{
    PtyPair pty;
    const std::filesystem::path file = scratch("plain.txt");
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // port tries the file.
    std::ofstream(file) << "keep";
    const std::filesystem::path folder = scratch("folder");
    std::filesystem::create_directories(folder);
    const std::filesystem::path missing = scratch("missing");
    const std::filesystem::path linkToFile = scratch("link-to-file");
    // A link left from an earlier run would make create_symlink throw, while removing a path that
    // does not exist is no error.
    std::filesystem::remove(linkToFile);
    std::filesystem::create_symlink(file, linkToFile);

    struct Row
    {
        const char *why;
        std::string device;
        std::int16_t port;
        const char *settings;
        int code;
    };
    // The first five rows vary the device under valid settings. The other four name a real
    // terminal, so their refusal has to come from the port number or the settings.
    const Row rows[] = {
        {"a regular file", file.string(), 1, "9600,n,8,1", code::BadPort},
        {"a link to a regular file", linkToFile.string(), 1, "9600,n,8,1", code::BadPort},
        {"a folder", folder.string(), 1, "9600,n,8,1", code::BadPort},
        {"a missing path", missing.string(), 1, "9600,n,8,1", code::BadPort},
        {"no device set", "", 1, "9600,n,8,1", code::BadPort},
        {"port 21", pty.slaveName, 21, "9600,n,8,1", code::BadPort},
        {"4 data bits", pty.slaveName, 1, "110,e,4,1", code::BadDataBits},
        {"an empty baud", pty.slaveName, 1, ",n,8,1", code::BadSettings},
        {"1.5 stop bits on 8 data bits", pty.slaveName, 1, "9600,n,8,1.5", code::BadState},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        SerialPort port;
        PortConfig config = configFor(row.device, row.settings);
        // Replaces the port number 1 that configFor filled in, which matters for the row with port
        // 21.
        config.CommPort = row.port;
        const Result result = port.open(config);
        EXPECT_EQ(result.code, row.code) << result.reason;
        EXPECT_FALSE(result.reason.empty());
        EXPECT_FALSE(port.isOpen());
    }
    // A port that opened the file could have truncated it or written into it, so its content is
    // read back after all the rows.
    std::string kept;
    std::ifstream(file) >> kept;
    EXPECT_EQ(kept, "keep") << "nothing was written into the file";

    SerialPort first;
    ASSERT_TRUE(first.open(configFor(pty.slaveName, "9600,n,8,1")).ok());
    SerialPort second;
    // The first port still holds the device, so the second must be refused with the code for a
    // busy port and not the one for a bad device. Closing the first has to release it at once,
    // without destroying the object.
    const Result busy = second.open(configFor(pty.slaveName, "9600,n,8,1"));
    EXPECT_EQ(busy.code, code::PortRefused) << busy.reason;
    EXPECT_FALSE(busy.reason.empty());
    first.close();
    EXPECT_TRUE(second.open(configFor(pty.slaveName, "9600,n,8,1")).ok())
        << "free again after the close";
}

// Device names that stay the same are often links, as those under /dev/serial/by-id are. The rate
// is read from the terminal itself, which proves that the open reached the link's target.
TEST(SerialPort, aLinkToTheDeviceIsFollowed)
{
    PtyPair pty;
    const std::filesystem::path link = scratch("by-id-port0");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(pty.slaveName, link);
    SerialPort port;
    const Result opened = port.open(configFor(link.string(), "57600,n,8,1"));
    ASSERT_TRUE(opened.ok()) << opened.reason;
    EXPECT_EQ(pty.speed(), 57600u);
}

TEST(SerialPort, bytesGoOutInOrderAndComeInWithAReceiveEvent)
{
    PtyPair pty;
    SerialPort port;
    // On a closed port writing is refused with a code, while reading gives an empty text and the
    // count is zero, so callers may poll without checking first.
    EXPECT_EQ(port.output("x").code, code::PortClosed);
    EXPECT_EQ(port.input(), "");
    EXPECT_EQ(port.outBufferCount(), 0);

    std::vector<int> events;
    QObject::connect(&port, &SerialLine::commEvent, [&](int event) { events.push_back(event); });
    ASSERT_TRUE(port.open(configFor(pty.slaveName, "9600,n,8,1")).ok());
    // Bytes that arrived before the open are flushed, not taken for data.
    const std::string message = std::string("G1 X10\r\n\x00\xFF", 10) + "%";
    // The message holds a zero byte and FF, and its first part is built with the explicit length
    // 10 because a plain C string would end at the zero. Both bytes must arrive unchanged, as must
    // the CR LF, which a terminal in its usual mode would alter.
    ASSERT_TRUE(port.output(message).ok());
    // Output is queued and goes out while the event loop runs, so the count is polled down to zero
    // before the other side is read.
    EXPECT_TRUE(pumpUntil([&] { return port.outBufferCount() == 0; }));
    EXPECT_EQ(pty.readMaster(2000), message);
    EXPECT_NE(std::find(events.begin(), events.end(), event::Send), events.end());

    // The other direction: what is written to the master arrives at the port as received data.
    const std::string reply = "O1000\r\n";
    ASSERT_EQ(::write(pty.master, reply.data(), reply.size()), ssize_t(reply.size()));
    std::string got;
    // The reply may come in several pieces, and each call of input empties the buffer, so the
    // pieces are collected until the full length is there.
    EXPECT_TRUE(pumpUntil([&] {
        got += port.input();
        return got.size() >= reply.size();
    }));
    EXPECT_EQ(got, reply);
    EXPECT_NE(std::find(events.begin(), events.end(), event::Receive), events.end());
    port.close();
    EXPECT_EQ(port.output("x").code, code::PortClosed);
}
