// The scripted line: the same refusals as the real port, and the line events a
// pseudo-terminal cannot raise.
#include "platform/serial/FakeSerialPort.h"

#include <gtest/gtest.h>

using namespace platform::serial;

// The settings are checked before the scripted refusal is used up, so the configuration with 4
// data bits fails with its own code. The refusal then hits one open, and the same configuration
// succeeds right after it.
TEST(FakeSerialPort, checksAsTheRealPortAndRecordsWhatItWasGiven)
{
    FakeSerialPort line;
    PortConfig config;
    config.CommPort = 2;
    config.Settings = "110,e,4,1";
    EXPECT_EQ(line.open(config).code, code::BadDataBits);
    EXPECT_FALSE(line.isOpen());

    config.Settings = "9600,n,8,1";
    line.refuseNextOpen(Result::fail(code::PortRefused, "Device or resource busy"));
    const Result refused = line.open(config);
    EXPECT_EQ(refused.code, code::PortRefused);
    EXPECT_EQ(refused.reason, "Device or resource busy");
    ASSERT_TRUE(line.open(config).ok()) << "the refusal was for one open";
    EXPECT_EQ(line.lastConfig().CommPort, 2);
    // Three opens were tried, but the two refused ones do not count.
    EXPECT_EQ(line.openCount(), 1);

    ASSERT_TRUE(line.output("ab").ok());
    ASSERT_TRUE(line.output("c").ok());
    EXPECT_EQ(line.written(), "abc");
    // Makes the line report three bytes as unsent, a state the fake would not reach by itself
    // because its output is recorded at once.
    line.holdOutput(3);
    EXPECT_EQ(line.outBufferCount(), 3);
    line.discardOutput();
    EXPECT_EQ(line.outBufferCount(), 0);
    line.close();
    EXPECT_EQ(line.output("d").code, code::PortClosed);
    EXPECT_EQ(line.written(), "abc");
}

// A level set while closed is remembered and shows after the open, but without an event. Setting
// CTS or CD to the level it already has raises nothing, so CD appears once in the list although it
// is set twice.
TEST(FakeSerialPort, lineChangesRaiseTheirEventOnceAndOnlyWhileOpen)
{
    FakeSerialPort line;
    std::vector<int> events;
    QObject::connect(&line, &SerialLine::commEvent, [&](int event) { events.push_back(event); });
    line.setCts(true);
    EXPECT_TRUE(events.empty()) << "closed: no events";
    EXPECT_FALSE(line.ctsHolding()) << "closed lines read as off";

    PortConfig config;
    config.CommPort = 1;
    config.Settings = "9600,n,8,1";
    ASSERT_TRUE(line.open(config).ok());
    EXPECT_TRUE(line.ctsHolding());
    line.setCts(true);
    line.setCd(true);
    line.setDsr(true);
    line.setCd(true);
    line.setCts(false);
    line.raise(event::Break);
    line.raise(event::RxParity);
    line.feed("G0");
    EXPECT_EQ(events, (std::vector<int>{event::CD, event::DSR, event::CTS, event::Break,
                                        event::RxParity, event::Receive}));
    EXPECT_EQ(line.input(), "G0");
    EXPECT_EQ(line.input(), "") << "taken out of the buffer";
}
