// The send stream of a program (drop, blanks, line ends, first and last lines) and the
// send job on the scripted line: waits, the hold while output is pending, the drain with
// and without a handshake, Cancel and a failing line.
#include "transfer/SendJob.h"

#include "platform/serial/FakeSerialPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>

using transfer::SendJob;
using transfer::SendOptions;

namespace {

// A base for the tests: blanks are kept and lines end in CR LF. Fields not set here keep the
// defaults of SendOptions, and each test changes what it is about.
SendOptions plain()
{
    SendOptions o;
    o.CommPort = 1;
    o.Baud = "9600";
    o.Parity = "n";
    o.DataBits = "8";
    o.StopBits = "1";
    o.SendSpaces = true;
    o.LineEnd = "\r\n";
    return o;
}

platform::serial::PortConfig configOf(const SendOptions &o)
{
    return transfer::portConfig(o);
}

/// Runs the event loop until the condition holds or ms have passed.
template <typename Condition> bool pumpUntil(Condition done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

TEST(SendStream, eachLineAsTheOptionsSay)
{
    struct Case
    {
        const char *what;
        std::string line;
        bool sendSpaces;
        std::string drop;
        std::string addToEOL;
        std::string lineEnd;
        std::optional<std::string> sent;
    };
    // An empty optional means the line is dropped, which differs from a line sent as its line end
    // alone. Blanks go first, then the first character is looked up in Drop, then AddToEOL and
    // LineEnd are appended. So "  (x)" without blanks is "(x)" and is dropped by "(". In the last
    // case the line holds the single byte B0 and Drop its UTF-8 form C2 B0, yet they must match.
    const Case cases[] = {
        {"as it stands", "G01 X10 Y20", true, "", "", "\r\n", "G01 X10 Y20\r\n"},
        {"blanks removed, tabs kept", "G01 X10\tY20 ", false, "", "", "\r", "G01X10\tY20\r"},
        {"end-of-line text before the line end", "M30", true, "", "*", "\n", "M30*\n"},
        {"no line end: Kein", "M30", true, "", "", "", "M30"},
        {"a drop character at the start", "; comment", true, ";(", "", "\r\n", std::nullopt},
        {"drop is case-sensitive", "n10", true, "N", "", "\r\n", "n10\r\n"},
        {"drop looks at the first character only", "G1 ;x", true, ";", "", "\r\n", "G1 ;x\r\n"},
        {"an empty line with Drop empty is sent", "", true, "", "", "\r\n", "\r\n"},
        {"an empty line with Drop set is dropped", "", true, ";", "", "\r\n", std::nullopt},
        {"blanks only become empty and are dropped", "   ", false, "%", "", "\r\n", std::nullopt},
        {"the drop test follows the blank removal", "  (x)", false, "(", "", "\r\n", std::nullopt},
        {"a drop character beyond ASCII", "\xB0 C", true, "\xC2\xB0", "", "\r", std::nullopt},
    };
    for (const Case &c : cases) {
        SendOptions o = plain();
        o.SendSpaces = c.sendSpaces;
        o.Drop = c.drop;
        o.AddToEOL = c.addToEOL;
        o.LineEnd = c.lineEnd;
        EXPECT_EQ(transfer::lineBytes(c.line, o), c.sent) << c.what;
    }
}

TEST(SendStream, theLinesAreSplitAsTheEditorSplitsThem)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // CR LF is one break, a lone CR or LF is one too, and n breaks give n + 1 lines. Thus an empty
    // text has one empty line and two LFs give three.
    const Case cases[] = {
        {"", {""}},
        {"A", {"A"}},
        {"A\r\nB", {"A", "B"}},
        {"A\r\n", {"A", ""}},
        {"A\rB\nC\r\n\r\nD", {"A", "B", "C", "", "D"}},
        {"\n\n", {"", "", ""}},
    };
    for (const Case &c : cases) {
        const transfer::TextSource source(c.text);
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < source.lineCount(); ++i)
            lines.push_back(source.line(i));
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
    }
}

// The jobs are given the member options, not the local copy a test fills, because a job reads them
// while it runs. The line is a member and so outlives the job, which is local to the test body.
class Job : public testing::Test
{
protected:
    void open(const SendOptions &o)
    {
        options = o;
        ASSERT_TRUE(line.open(configOf(options)).ok());
    }
    platform::serial::FakeSerialPort line;
    SendOptions options = plain();
};

TEST_F(Job, sendsFirstLinesEveryLineAndLastLinesThenDrains)
{
    SendOptions o = plain();
    o.FirstLines = "%\r\n";
    o.LastLines = "\x04";
    o.Drop = ";";
    open(o);
    // Of the five lines, "; note" starts with a drop character and the empty one is dropped
    // because Drop is set, which leaves three sent. FirstLines and LastLines go out as they stand,
    // without an added line end, so the stream ends in the bare 0x04.
    const transfer::TextSource source("O1\r\n; note\r\n\r\nG0 X1\r\nM30");
    SendJob job(line, source, options);
    int taken = 0;
    QObject::connect(&job, &SendJob::lineTaken, [&] { ++taken; });
    job.start();
    job.start(); // a second start is not acted on
    ASSERT_TRUE(pumpUntil([&] { return !job.running(); }));
    EXPECT_EQ(job.state(), SendJob::State::Done);
    EXPECT_EQ(line.written(), "%\r\nO1\r\nG0 X1\r\nM30\r\n\x04");
    EXPECT_EQ(job.linesSent(), 3);
    EXPECT_EQ(job.linesDropped(), 2);
    EXPECT_EQ(taken, 5) << "the caret follows dropped lines too";
    EXPECT_EQ(line.drainCount(), 1) << "the device is drained before the end";
    EXPECT_EQ(job.bytesOut(), std::int64_t(line.written().size()));
}

TEST_F(Job, theOptionsAreReadForEveryLine)
{
    open(plain());
    const transfer::TextSource source("A\r\nB\r\nC");
    SendJob job(line, source, options);
    // When lineTaken reports a line, its bytes are already made: A keeps CR LF although the option
    // changes during its signal, and the new line end shows from B on.
    QObject::connect(&job, &SendJob::lineTaken, [&](std::int32_t index) {
        if (index == 0)
            options.LineEnd = "\n";
    });
    job.start();
    ASSERT_TRUE(pumpUntil([&] { return !job.running(); }));
    EXPECT_EQ(line.written(), "A\r\nB\nC\n");
}

TEST_F(Job, emptyFirstLinesStillWaitTheLineDelay)
{
    SendOptions o = plain();
    o.LineDelay = 1000;
    open(o);
    const transfer::TextSource source("G0 X1");
    SendJob job(line, source, options);
    job.start();
    // 100 ms lies well within the delay of 1000, so any output by then would mean the delay was
    // skipped. Cancelling afterwards stops the job before it is destroyed.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(line.written(), "") << "the first line waits for the first delay";
    job.cancel();
}

TEST_F(Job, aLineIsHeldWhileMoreThanAKilobyteIsPending)
{
    open(plain());
    const transfer::TextSource source("A\r\nB");
    SendJob job(line, source, options);
    // One byte above the limit is enough to hold the first line back. Once the pending output is
    // gone, the job goes on from the event loop without another call to it.
    line.holdOutput(SendJob::holdBytes + 1);
    job.start();
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(line.written(), "");
    EXPECT_TRUE(job.running());
    line.drain();
    ASSERT_TRUE(pumpUntil([&] { return !job.running(); }));
    EXPECT_EQ(line.written(), "A\r\nB\r\n");
}

TEST_F(Job, underAHandshakeTheDrainWaitsWithoutLimitAndCancelStaysLive)
{
    SendOptions o = plain();
    o.Handshake = 1;
    open(o);
    const transfer::TextSource source("M30");
    SendJob job(line, source, options);
    int waiting = 0;
    QObject::connect(&job, &SendJob::waitingForPeer, [&] { ++waiting; });
    // Ten pending bytes are below holdBytes, so the line is still sent and the job reaches the
    // drain, where they keep it waiting. waitingForPeer must come once, not on each look at the
    // line.
    QObject::connect(&job, &SendJob::lineTaken, [&] { line.holdOutput(10); });
    job.start();
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(job.state(), SendJob::State::Draining);
    EXPECT_EQ(waiting, 1);
    job.cancel();
    EXPECT_EQ(job.state(), SendJob::State::Cancelled);
    EXPECT_EQ(line.discarded(), 10) << "Cancel discards what is queued";
    EXPECT_EQ(line.drainCount(), 0);
}

TEST_F(Job, withoutAHandshakeADrainThatDoesNotMoveFailsWithBusy)
{
    SendOptions o = plain();
    o.Baud = "256000";
    open(o);
    const transfer::TextSource source("M30");
    SendJob job(line, source, options);
    // The 100 pending bytes never shrink, so the drain makes no progress. The limit of 6000 ms in
    // the wait below leaves room for the 2 s that must pass before the job gives up.
    QObject::connect(&job, &SendJob::lineTaken, [&] { line.holdOutput(100); });
    QElapsedTimer clock;
    clock.start();
    job.start();
    ASSERT_TRUE(pumpUntil([&] { return !job.running(); }, 6000));
    EXPECT_GE(clock.elapsed(), 2000) << "2 s without progress come first";
    EXPECT_EQ(job.state(), SendJob::State::Failed);
    EXPECT_EQ(job.failure().code, 8019);
    EXPECT_EQ(transfer::errorTextNumber(job.failure().code), 430);
}

TEST_F(Job, cancelStopsInTheMiddleAndNothingMoreIsOutput)
{
    SendOptions o = plain();
    o.LineDelay = 20;
    o.LastLines = "END";
    open(o);
    const transfer::TextSource source("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
    SendJob job(line, source, options);
    QObject::connect(&job, &SendJob::lineTaken, [&](std::int32_t index) {
        if (index == 2)
            job.cancel();
    });
    job.start();
    pumpUntil([&] { return !job.running(); });
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(job.state(), SendJob::State::Cancelled);
    EXPECT_EQ(line.written(), "1\r\n2\r\n");
}

TEST_F(Job, aFailingLineEndsTheSendWithItsError)
{
    open(plain());
    const transfer::TextSource source("1\r\n2\r\n3");
    SendJob job(line, source, options);
    QObject::connect(&job, &SendJob::lineTaken, [&](std::int32_t index) {
        if (index == 1)
            line.fail(8020, "Input/output error");
    });
    int finished = 0;
    QObject::connect(&job, &SendJob::finished, [&] { ++finished; });
    job.start();
    pumpUntil([&] { return !job.running(); });
    EXPECT_EQ(job.state(), SendJob::State::Failed);
    EXPECT_EQ(job.failure().code, 8020);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(line.written(), "1\r\n");
}
