// Sending and receiving over a real serial line: a pseudo-terminal, the test on its master
// side as the machine (the slave stays open, so the line keeps its settings). 8N1: the
// kernel refuses parity on a pseudo-terminal. XON/XOFF works on it: 0x13 from the master
// stops the output until 0x11.
#include "transfer/Reception.h"
#include "transfer/SendJob.h"

#include "platform/serial/SerialPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// The far end of the line. It owns both descriptors of the pseudo-terminal and gathers in received
// what the program sends; the port under test opens the slave a second time by its path.
struct Machine
{
    Machine()
    {
        char name[256] = {};
        // A constructor cannot use a fatal assertion, so a failure is thrown and the test does not
        // go on with invalid descriptors.
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        slaveName = name;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Machine()
    {
        ::close(slave);
        // May run after a test has already hung up; hangUp then finds -1 and does nothing.
        hangUp();
    }
    /// Takes what has arrived so far.
    void read()
    {
        char buffer[65536];
        // The master does not block, so a read with nothing waiting returns -1 and ends the loop.
        // After hangUp the loop is not entered at all.
        while (master >= 0) {
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
    }
    void write(std::string_view bytes) const
    {
        // The master does not block, so a write could be cut short. Asserting the full length
        // makes that visible here and not as a puzzling mismatch later.
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void hangUp()
    {
        if (master >= 0)
            ::close(master);
        // Marking the descriptor as gone keeps a later read or a second hangUp from touching a
        // number the system may have given out again.
        master = -1;
    }

    int master = -1;
    int slave = -1;
    std::string slaveName;
    std::string received;
};

class OverPty : public testing::Test
{
protected:
    /// Runs the event loop, the machine reading, until the condition holds or ms passed.
    template <typename Condition> bool pumpUntil(Condition done, int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) {
            // The limit of 5 ms returns control often, so the machine can empty the line while the
            // job is still writing.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (reading)
                machine.read();
        }
        // Asked once more, so a condition met during the last pass counts even if the time has run
        // out.
        return done();
    }
    void pause(int ms)
    {
        // The condition is never true, so the full time passes while events run and the machine
        // keeps reading.
        pumpUntil([] { return false; }, ms);
    }
    // Fills the fixture's send record and derives the port set-up from it, so the job and the line
    // work from the same options. Tests that want first or last lines add them to the record
    // afterwards.
    platform::serial::PortConfig configOf(std::int16_t handshake)
    {
        send.CommPort = 1;
        send.Baud = "115200";
        send.Parity = "n";
        send.DataBits = "8";
        send.StopBits = "1";
        send.Handshake = handshake;
        send.SendSpaces = true;
        send.LineEnd = "\r\n";
        platform::serial::PortConfig config = transfer::portConfig(send);
        // Replaces the device that port 1 stands for with the pseudo-terminal.
        config.Device = machine.slaveName;
        return config;
    }

    // Declared before the port, so it is destroyed after it and the line outlives the port that
    // uses it.
    Machine machine;
    bool reading = true;
    transfer::SendOptions send;
    platform::serial::SerialPort port;
};

std::string program(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i % 97) + " Y-2.5 F300\r\n";
    return text;
}

} // namespace

TEST_F(OverPty, theMachineGetsExactlyTheStream)
{
    ASSERT_TRUE(port.open(configOf(0)).ok());
    send.FirstLines = "%\r\n";
    send.LastLines = "%\r\n";
    // Over 100,000 bytes, more than the machine takes in one read, so the stream must arrive in
    // several parts.
    const std::string text = program(5000);
    const transfer::TextSource source(text);
    transfer::SendJob job(port, source, send);
    job.start();
    ASSERT_TRUE(pumpUntil([&] { return !job.running(); }, 20000));
    // The job may be done while the last bytes are still on their way; this lets the machine
    // collect them and would also show surplus ones.
    pause(100);
    EXPECT_EQ(job.state(), transfer::SendJob::State::Done);
    // The text ends in a line end, so its last line is empty and goes as a line end.
    EXPECT_EQ(machine.received, "%\r\n" + text + "\r\n%\r\n");
}

TEST_F(OverPty, xoffHoldsTheSendUntilXon)
{
    ASSERT_TRUE(port.open(configOf(1)).ok());
    machine.write("\x13");
    // The stop character must have taken effect before the job starts, or its first bytes would
    // slip out.
    pause(50);
    const std::string text = program(20);
    const transfer::TextSource source(text);
    transfer::SendJob job(port, source, send);
    job.start();
    pause(400);
    EXPECT_EQ(machine.received, "") << "nothing leaves while the machine holds the line";
    EXPECT_TRUE(job.running()) << "the drain waits without limit under a handshake";
    machine.write("\x11");
    ASSERT_TRUE(pumpUntil([&] { return !job.running(); }));
    pause(100);
    EXPECT_EQ(job.state(), transfer::SendJob::State::Done);
    EXPECT_EQ(machine.received, text + "\r\n");
}

TEST_F(OverPty, afterCancelNothingMoreLeaves)
{
    ASSERT_TRUE(port.open(configOf(1)).ok());
    send.LastLines = "END";
    const std::string text = program(3000);
    const transfer::TextSource source(text);
    transfer::SendJob job(port, source, send);
    // The machine takes a part, then holds the line.
    job.start();
    pumpUntil([&] { return machine.received.size() > 2000; });
    machine.write("\x13");
    pause(200);
    job.cancel();
    EXPECT_EQ(job.state(), transfer::SendJob::State::Cancelled);
    // Taken before the line is released, so bytes that XON lets out would show as a difference.
    const std::string beforeXon = machine.received;
    machine.write("\x11");
    pause(300);
    // What an uncancelled job would have sent: the text, the line end of its empty last line and
    // the closing END.
    const std::string stream = text + "\r\nEND";
    EXPECT_LT(machine.received.size(), stream.size());
    EXPECT_EQ(stream.compare(0, machine.received.size(), machine.received), 0)
        << "what came is the start of the stream";
    EXPECT_EQ(machine.received, beforeXon) << "nothing that was queued leaves after Cancel";
}

TEST_F(OverPty, aReceptionWaitsForTheFirstDataThenEndsAfterTheTimeOut)
{
    transfer::ReceiveOptions options;
    options.TimeOut = 200;
    options.CRMode = true;
    platform::serial::PortConfig config = configOf(0);
    ASSERT_TRUE(port.open(config).ok());
    transfer::Reception reception(port, options);
    std::string text;
    int ended = 0;
    QObject::connect(&reception, &transfer::Reception::textArrived,
                     [&](const std::string &t) { text += t; });
    QObject::connect(&reception, &transfer::Reception::ended, [&] { ++ended; });
    reception.start(config);
    // Longer than the time-out of 200 ms, so an end here would mean that the clock ran before the
    // first data.
    pause(500);
    EXPECT_EQ(ended, 0);
    // The length is given because the NUL would end a C string: 7 bytes, the NUL and 5 more make
    // 13.
    machine.write(std::string("G0 X1\r\n\0M30\r\n", 13));
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }));
    EXPECT_EQ(text, "G0 X1\r\nM30\r\n");
    EXPECT_EQ(reception.nulCount(), 1);
}

TEST_F(OverPty, aPeerThatGoesAwayIsReportedOnceAndWhatCameStays)
{
    transfer::ReceiveOptions options;
    options.TimeOut = 300;
    options.CRMode = true;
    platform::serial::PortConfig config = configOf(0);
    ASSERT_TRUE(port.open(config).ok());
    transfer::Reception reception(port, options);
    std::string text;
    int ended = 0;
    int failed = 0;
    QObject::connect(&reception, &transfer::Reception::textArrived,
                     [&](const std::string &t) { text += t; });
    QObject::connect(&reception, &transfer::Reception::ended, [&] { ++ended; });
    QObject::connect(&reception, &transfer::Reception::lineFailed,
                     [&](int code, const std::string &) {
                         ++failed;
                         EXPECT_EQ(code, 8020);
                     });
    reception.start(config);
    machine.write("G0 X1\r");
    pumpUntil([&] { return !text.empty(); });
    // The master is about to close, so the pump must stop reading from it.
    reading = false;
    machine.hangUp();
    ::close(machine.slave);
    // Keeps the destructor from closing this descriptor number a second time.
    machine.slave = -1;
    ASSERT_TRUE(pumpUntil([&] { return ended == 1; }));
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(port.isOpen());
    // The lone CR that was sent appears as CR LF in CR mode, and the failure takes nothing away
    // from it.
    EXPECT_EQ(text, "G0 X1\r\n");
}
