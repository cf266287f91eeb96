// Received bytes into text: both line modes, NUL, the system's error marks, Windows-1252,
// independence of how the bytes are split; and the reception on the scripted line: no
// time-out before the first data, every arrival restarting it, the size limit, a failing
// line.
#include "transfer/Reception.h"

#include "platform/serial/FakeSerialPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using transfer::ReceiveTextBuilder;
using transfer::Reception;

namespace {

// Runs the event loop until the condition holds or ms have passed. A condition that stays false
// makes it a plain wait in which timers still fire. The last check is made afresh, so a condition
// met in the final slice counts.
template <typename Condition> bool pumpUntil(Condition done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// add() has a statement of its own because the operands of + may be evaluated in either order, and
// finish() must come after it.
std::string build(std::string_view bytes, bool crMode, bool marked = false)
{
    ReceiveTextBuilder builder(crMode, marked, "#");
    std::string text = builder.add(bytes);
    return text + builder.finish();
}

} // namespace

TEST(ReceiveText, crLfFromTheMachineInBothModes)
{
    const std::string received = "G0 X1\r\nM30\r\n";
    // The editor's lines: CR mode gives 'G0 X1', 'M30' and an empty last line; without
    // it CR and LF each start a line.
    EXPECT_EQ(build(received, true), "G0 X1\r\nM30\r\n");
    EXPECT_EQ(build(received, false), "G0 X1\r\n\r\nM30\r\n\r\n");
    EXPECT_EQ(build("A\nB\rC", true), "AB\r\nC");
    EXPECT_EQ(build("A\nB\rC", false), "A\r\nB\r\nC");
}

TEST(ReceiveText, nulNeverReachesTheTextAndIsCounted)
{
    ReceiveTextBuilder builder(true);
    // The length is given because a string made from the bare literal would end at the first NUL.
    // Of the five bytes, G and 1 reach the text and three are counted.
    EXPECT_EQ(builder.add(std::string("G\0\0"
                                      "1\0",
                                      5)),
              "G1");
    EXPECT_EQ(builder.nulCount(), 3);
}

TEST(ReceiveText, bytesAreWindows1252)
{
    EXPECT_EQ(build("\x80\xB0\xFF", true), "\xE2\x82\xAC\xC2\xB0\xC3\xBF");
}

TEST(ReceiveText, theSystemsErrorMarksBecomeTheReplacement)
{
    struct Case
    {
        std::string bytes;
        std::string text;
        std::int64_t errors;
    };
    // In a marked stream FF 00 x reports a bad byte x, giving one # and one error, while FF FF is
    // a single data byte FF. The literals are split because a hex escape takes in every hex digit
    // that follows it.
    const Case cases[] = {
        {std::string("A\xFF\x00"
                     "BC",
                     5),
         "A#C", 1},                                  // B had a parity error
        {std::string("\xFF\xFF", 2), "\xC3\xBF", 0}, // a data byte 0xFF
        {std::string("\xFF\x00\x00", 3), "#", 1},    // break or a bad NUL
        {std::string("\xFF"
                     "A",
                     2),
         "\xC3\xBF"
         "A",
         0},                                       // no mark after all
        {std::string("Z\xFF", 2), "Z\xC3\xBF", 0}, // cut at the end: as it came
    };
    for (const Case &c : cases) {
        ReceiveTextBuilder builder(true, true, "#");
        std::string text = builder.add(c.bytes);
        text += builder.finish();
        EXPECT_EQ(text, c.text) << testing::PrintToString(c.bytes);
        EXPECT_EQ(builder.errorCount(), c.errors);
    }
    // Without marks 0xFF is plain data.
    EXPECT_EQ(build(std::string("\xFF\x00"
                                "B",
                                3),
                    true, false),
              "\xC3\xBF"
              "B");
}

TEST(ReceiveText, theTextDoesNotDependOnTheSplit)
{
    const std::string sample = std::string("%\r\nO1\x00\r\nG1 X\xB0\xFF\x00"
                                           "5\xFF\xFFY\n\r\n",
                                           20) +
                               "M30\r";
    for (bool crMode : {false, true}) {
        const std::string whole = build(sample, crMode, true);
        // Each pass feeds three pieces, some of them empty where the cuts meet or lie at an end.
        // Cut 14, for one, ends the first piece on FF while its 00 arrives in a later piece, so
        // the builder must carry an open mark from call to call.
        for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
            for (std::size_t second = cut; second <= sample.size(); second += 3) {
                ReceiveTextBuilder builder(crMode, true, "#");
                std::string text = builder.add(std::string_view(sample).substr(0, cut));
                text += builder.add(std::string_view(sample).substr(cut, second - cut));
                text += builder.add(std::string_view(sample).substr(second));
                text += builder.finish();
                ASSERT_EQ(text, whole) << "cut at " << cut << " and " << second;
            }
        }
    }
}

// The reception is built from the line and the options, so both are declared before it. That
// happens before SetUp runs, so the values set there, and a TimeOut changed later by a test, must
// still reach it.
class Receiving : public testing::Test
{
protected:
    void SetUp() override
    {
        options.CommPort = 1;
        options.Baud = "9600";
        options.Parity = "n";
        options.DataBits = "8";
        options.StopBits = "1";
        options.TimeOut = 150;
        options.CRMode = true;
        ASSERT_TRUE(line.open(transfer::portConfig(options)).ok());
        QObject::connect(&reception, &Reception::textArrived,
                         [this](const std::string &t) { text += t; });
    }
    transfer::ReceiveOptions options;
    platform::serial::FakeSerialPort line;
    Reception reception{line, options};
    std::string text;
    std::vector<Reception::End> ended;
    int failed = 0;
    void listen()
    {
        QObject::connect(&reception, &Reception::ended,
                         [this](Reception::End e) { ended.push_back(e); });
        QObject::connect(&reception, &Reception::lineFailed, [this] { ++failed; });
    }
};

TEST_F(Receiving, noTimeOutRunsBeforeTheFirstDataAndEveryArrivalRestartsIt)
{
    listen();
    reception.start(transfer::portConfig(options));
    // The wait is more than twice the time-out of 150, so a clock started by start() would have
    // run out.
    pumpUntil([] { return false; }, 400);
    EXPECT_EQ(int(ended.size()), 0) << "before the first data the reception waits without limit";
    QElapsedTimer clock;
    clock.start();
    // The gaps of 80 ms stay below the time-out of 150, but the four together last 320 ms: without
    // a restart the reception would end inside the loop. The last arrival comes at about 240 ms,
    // so the end is due near 390; the bound of 380 below leaves 10 ms of slack.
    for (int i = 0; i < 4; ++i) {
        line.feed("G1 X" + std::to_string(i) + "\r");
        pumpUntil([] { return false; }, 80);
    }
    EXPECT_EQ(int(ended.size()), 0) << "each arrival restarted the time-out";
    ASSERT_TRUE(pumpUntil([&] { return int(ended.size()) == 1; }));
    EXPECT_GE(clock.elapsed(), 3 * 80 + 140) << "the time-out counts from the last arrival";
    EXPECT_EQ(ended.front(), Reception::End::TimeOut);
    EXPECT_EQ(text, "G1 X0\r\nG1 X1\r\nG1 X2\r\nG1 X3\r\n");
}

TEST_F(Receiving, aTimeOutOfZeroNeverEndsTheReception)
{
    options.TimeOut = 0;
    listen();
    reception.start(transfer::portConfig(options));
    line.feed("M30\r");
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(int(ended.size()), 0);
    EXPECT_TRUE(reception.hasData());
    EXPECT_EQ(text, "M30\r\n");
}

TEST_F(Receiving, theSizeLimitEndsTheReceptionAsATimeOutDoes)
{
    listen();
    reception.start(transfer::portConfig(options));
    const std::string block(1 << 20, 'X');
    // The event loop does not run here, so the end must be signalled from within feed(). The count
    // of 64 blocks of 1 MiB keeps the loop finite if the limit is never reported.
    for (int i = 0; i < 64 && ended.empty(); ++i)
        line.feed(block);
    ASSERT_EQ(int(ended.size()), 1);
    EXPECT_EQ(ended.front(), Reception::End::Limit);
    // The count stops exactly at the limit, even if the last block would pass it. Each X gives one
    // byte of text, so the text has the same size.
    EXPECT_EQ(reception.bytes(), Reception::maxBytes);
    line.feed("more");
    EXPECT_EQ(text.size(), std::size_t(Reception::maxBytes)) << "nothing is taken afterwards";
}

TEST_F(Receiving, aFailingLineIsReportedOnceAndTheTimeOutStillEnds)
{
    listen();
    reception.start(transfer::portConfig(options));
    line.feed("G0 X1\r");
    // The data before the failure has already started the time-out, which is what ends the
    // reception here. The second failure must not raise lineFailed again, and the text received so
    // far is kept.
    line.fail(8020, "Input/output error");
    line.fail(8020, "Input/output error");
    ASSERT_TRUE(pumpUntil([&] { return int(ended.size()) == 1; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(text, "G0 X1\r\n");
}
