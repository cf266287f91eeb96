#pragma once

#include "TransferOptions.h"

#include "platform/serial/SerialLine.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QTimer;

/// Sending a program: the first lines, every program line with the send options applied,
/// the last lines, then the drain until the device has taken everything.
namespace transfer {

/// The bytes one program line (Windows-1252) is sent as, or nothing when it is dropped:
/// without SendSpaces every blank goes; a line whose first byte is one of Drop's is not
/// sent, and while Drop is not empty neither is a line that is empty by then; a line sent
/// gets AddToEOL and LineEnd.
std::optional<std::string> lineBytes(std::string_view line, const SendOptions &options);

/// Where the program lines come from: the editor, or a file's text split as the editor
/// splits it. Lines are UTF-8 without their line end.
class SendSource
{
public:
    virtual ~SendSource() = default;
    virtual std::int32_t lineCount() const = 0;
    virtual std::string line(std::int32_t index) const = 0;
};

/// The lines of a text split as the editor splits it: at CR LF, CR or LF; a text ending
/// in a line end has an empty last line; an empty text is one empty line.
class TextSource : public SendSource
{
public:
    explicit TextSource(std::string utf8);
    std::int32_t lineCount() const override;
    std::string line(std::int32_t index) const override;

private:
    std::string text;
    /// Start and end (before the line end) of every line.
    std::vector<std::pair<std::size_t, std::size_t>> bounds;
};

/// One send as a state machine on timers and on the line's events, never a nested loop
/// or a busy wait. The options are read afresh for every line. Each output is followed by
/// a wait of LineDelay ms (a single-shot timer; 0 goes straight on); the wait starts when
/// the bytes are handed to the line. Whatever the delay, the next line is held while more
/// than holdBytes are pending, so memory stays flat and the window keeps running; the job
/// goes on when the line's queue runs empty, or at the next look 10 ms later.
///
/// After the last lines comes the drain: every 20 ms the pending count is read until it is
/// 0, then waitUntilSent. Under a handshake the machine may hold the line for minutes, so
/// the drain has no time-out (waitingForPeer is raised once); without one, 2 s without
/// progress plus twice the wire time of what is pending fail with 8019.
class SendJob : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Running, Draining, Done, Cancelled, Failed };
    static constexpr std::int64_t holdBytes = 1024;

    SendJob(platform::serial::SerialLine &line, const SendSource &source,
            const SendOptions &options, QObject *parent = nullptr);
    ~SendJob() override;

    /// Starts the send on the open line; ignored unless the job is idle.
    void start();
    /// Stops the send at once: nothing more is output, and what the program and the system
    /// still queue is discarded. Ignored once the job has ended.
    void cancel();

    State state() const { return current; }
    bool running() const { return current == State::Running || current == State::Draining; }
    std::int64_t bytesOut() const { return bytes; }
    std::int64_t linesSent() const { return sent; }
    std::int64_t linesDropped() const { return dropped; }
    /// The error of a failed send: code and reason.
    const platform::serial::Result &failure() const { return error; }

signals:
    /// Program line index has been taken (sent or dropped): the caret may follow.
    void lineTaken(std::int32_t index);
    /// The drain waits for a machine that holds the line (handshake); raised once.
    void waitingForPeer();
    /// The job has ended: Done, Cancelled or Failed.
    void finished();

private:
    enum class Phase { First, Lines, Last, Drain };
    void step();
    void schedule(int ms);
    bool output(std::string_view data);
    void fail(const platform::serial::Result &result);
    void end(State state);
    void drainTick();
    void onCommEvent(int code);

    platform::serial::SerialLine &line;
    const SendSource &source;
    const SendOptions &options;
    State current = State::Idle;
    Phase phase = Phase::First;
    std::int32_t index = 0;
    bool holding = false;
    std::int64_t bytes = 0;
    std::int64_t sent = 0;
    std::int64_t dropped = 0;
    platform::serial::Result error;
    QTimer *stepTimer = nullptr;
    QTimer *drainTimer = nullptr;
    QElapsedTimer sinceProgress;
    std::int64_t lastPending = -1;
    bool toldWaiting = false;
    double bitsPerChar = 10;
    double baud = 0;
};

} // namespace transfer
