/*
 * Sends a program over a serial line in short steps driven by timers, so the event loop keeps
 * running. start schedules step, which walks the phases First, Lines, Last and Drain; a program
 * line goes from the source through the code page conversion and lineBytes to output. drainTick
 * then polls the line until its queue is empty. Success, cancelling and failure all pass through
 * end, which sets the final state and emits finished. The line, the source and the options are
 * held by reference and must outlive the job.
 */
#include "SendJob.h"

#include "platform/Cp1252.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace transfer {

namespace {

namespace serial = platform::serial;

// A slice of work between two returns to the event loop, so that a run of dropped lines
// or a fast line never stalls the window.
constexpr qint64 sliceMs = 4;
constexpr int holdPollMs = 10;
constexpr int drainPollMs = 20;
constexpr qint64 drainGraceMs = 2000;

} // namespace

// The order matters: blanks go first, then Drop is tested, then the endings are added. With Drop
// "(" the line " (note" is dropped when SendSpaces is off, but sent when it is on, because its
// first byte is then a blank.
std::optional<std::string> lineBytes(std::string_view line, const SendOptions &options)
{
    std::string text;
    if (options.SendSpaces) {
        text.assign(line);
    } else {
        text.reserve(line.size());
        for (char c : line)
            if (c != ' ')
                text += c;
    }
    if (!options.Drop.empty()) {
        // A line of blanks alone can be empty by now, and front() needs at least one byte.
        if (text.empty())
            return std::nullopt;
        // Drop holds the characters as typed; the line is bytes already.
        const std::string drop = platform::cp1252::fromUtf8(options.Drop);
        if (drop.find(text.front()) != std::string::npos)
            return std::nullopt;
    }
    text += options.AddToEOL;
    text += options.LineEnd;
    return text;
}

// The bounds are offsets into text: "A\r\nB\n" gives (0,1), (3,4) and (5,5), the last being the
// empty line after the final line end.
TextSource::TextSource(std::string utf8) : text(std::move(utf8))
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        bounds.emplace_back(start, i);
        // The LF of a CR LF is skipped here, or it would count as an empty line of its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    bounds.emplace_back(start, text.size());
}

std::int32_t TextSource::lineCount() const
{
    return static_cast<std::int32_t>(bounds.size());
}

std::string TextSource::line(std::int32_t index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const auto [from, to] = bounds[static_cast<std::size_t>(index)];
    return text.substr(from, to - from);
}

SendJob::SendJob(serial::SerialLine &serialLine, const SendSource &lines,
                 const SendOptions &sendOptions, QObject *parent)
    : QObject(parent), line(serialLine), source(lines), options(sendOptions)
{
    stepTimer = new QTimer(this);
    stepTimer->setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which would blur the delay between
    // lines.
    stepTimer->setTimerType(Qt::PreciseTimer);
    connect(stepTimer, &QTimer::timeout, this, &SendJob::step);
    drainTimer = new QTimer(this);
    drainTimer->setInterval(drainPollMs);
    connect(drainTimer, &QTimer::timeout, this, &SendJob::drainTick);
    connect(&line, &serial::SerialLine::commEvent, this, &SendJob::onCommEvent);
    connect(&line, &serial::SerialLine::lineError, this,
            [this](int code, const std::string &reason) {
                if (running())
                    fail(serial::Result::fail(code, reason));
            });
}

SendJob::~SendJob() = default;

void SendJob::start()
{
    // An ended job does not return to Idle, so each send needs a new SendJob.
    if (current != State::Idle)
        return;
    current = State::Running;
    phase = Phase::First;
    index = 0;
    const serial::PortConfig config = portConfig(options);
    bitsPerChar = serial::bitsPerCharacter(config);
    // Baud and bits per character serve the time limit of the drain; atof gives 0 for text without
    // a number, and the wire time then counts as 0.
    baud = std::atof(options.Baud.c_str());
    // Even the first step runs from the event loop, so start returns before anything is output.
    schedule(0);
}

void SendJob::cancel()
{
    if (!running())
        return;
    stepTimer->stop();
    drainTimer->stop();
    // What the device has taken already still goes out; nothing else does.
    line.discardOutput();
    end(State::Cancelled);
}

void SendJob::schedule(int ms)
{
    // Starting a single-shot timer that is already running replaces the old wait, so no two steps
    // are ever queued.
    stepTimer->start(std::max(0, ms));
}

// False means that the job has already failed and finished has been emitted; the caller must
// return at once.
bool SendJob::output(std::string_view data)
{
    if (data.empty())
        return true;
    const serial::Result result = line.output(data);
    if (!result.ok()) {
        fail(result);
        return false;
    }
    bytes += static_cast<std::int64_t>(data.size());
    return true;
}

void SendJob::step()
{
    if (current != State::Running)
        return;
    holding = false;
    QElapsedTimer slice;
    slice.start();
    while (current == State::Running) {
        if (slice.elapsed() >= sliceMs) {
            schedule(0);
            return;
        }
        switch (phase) {
        case Phase::First: {
            // The phase moves on before the output and the wait, so the next step continues with
            // the lines and does not repeat the first ones.
            phase = Phase::Lines;
            if (!output(options.FirstLines))
                return;
            // The wait follows even when there was nothing to send.
            if (options.LineDelay > 0) {
                schedule(options.LineDelay);
                return;
            }
            break;
        }
        case Phase::Lines: {
            if (index >= source.lineCount()) {
                phase = Phase::Last;
                break;
            }
            // Exactly 1024 pending bytes still let the next line through; 1025 hold it.
            if (line.outBufferCount() > holdBytes) {
                holding = true;
                schedule(holdPollMs);
                return;
            }
            const std::int32_t taken = index++;
            // A character the code page lacks goes as "?" (the user agreed to it).
            const std::string bytesOfLine = platform::cp1252::fromUtf8(source.line(taken));
            const std::optional<std::string> data = lineBytes(bytesOfLine, options);
            emit lineTaken(taken);
            // The caret's receiver may have stopped the job.
            if (current != State::Running)
                return;
            if (!data) {
                // A dropped line goes on without LineDelay, since nothing was handed to the line.
                ++dropped;
                break;
            }
            if (!output(*data))
                return;
            ++sent;
            if (options.LineDelay > 0) {
                schedule(options.LineDelay);
                return;
            }
            break;
        }
        case Phase::Last: {
            phase = Phase::Drain;
            if (!output(options.LastLines))
                return;
            if (options.LineDelay > 0) {
                schedule(options.LineDelay);
                return;
            }
            break;
        }
        case Phase::Drain:
            current = State::Draining;
            lastPending = -1;
            sinceProgress.start();
            // Looking at once lets an already empty queue finish without waiting 20 ms; the timer
            // starts only if the job is still draining.
            drainTick();
            if (current == State::Draining)
                drainTimer->start();
            return;
        }
    }
}

void SendJob::onCommEvent(int code)
{
    // The queue ran empty: a held line goes on now rather than at the next look.
    if (code == serial::event::Send && holding && current == State::Running) {
        holding = false;
        schedule(0);
    }
}

void SendJob::drainTick()
{
    if (current != State::Draining)
        return;
    const std::int64_t pending = line.outBufferCount();
    if (pending == 0) {
        drainTimer->stop();
        line.waitUntilSent();
        end(State::Done);
        return;
    }
    if (options.Handshake != 0) {
        if (!toldWaiting) {
            toldWaiting = true;
            emit waitingForPeer();
        }
        return;
    }
    // Progress means that fewer bytes are pending than at the last look; -1 marks the first look.
    if (lastPending < 0 || pending < lastPending)
        sinceProgress.restart();
    lastPending = pending;
    // For 960 pending bytes of 10 bits at 9600 baud this is 1000 ms, so the drain fails after more
    // than 4000 ms without progress.
    const double wireMs = baud > 0 ? 1000.0 * double(pending) * bitsPerChar / baud : 0;
    if (double(sinceProgress.elapsed()) > double(drainGraceMs) + 2 * wireMs) {
        drainTimer->stop();
        line.discardOutput();
        fail(serial::Result::fail(serial::code::PortBusy,
                                  std::to_string(pending) + " bytes are not taken by the device."));
    }
}

void SendJob::fail(const serial::Result &result)
{
    // A late error after the job has ended is ignored, so finished is not emitted a second time.
    if (!running())
        return;
    stepTimer->stop();
    drainTimer->stop();
    // Stored before end, because a receiver of finished may read failure() right away.
    error = result;
    end(State::Failed);
}

void SendJob::end(State state)
{
    current = state;
    emit finished();
}

} // namespace transfer
