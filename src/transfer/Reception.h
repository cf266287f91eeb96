#pragma once

#include "TransferOptions.h"

#include "platform/serial/SerialLine.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <string_view>

class QTimer;

/// Receiving a program: the bytes of the line become the editor's text.
namespace transfer {

/// Turns received bytes into text, piece by piece; the text does not depend on how the
/// bytes were split. Where the line marks errors (0xFF 0x00 byte for a byte with a parity
/// or framing error, 0xFF 0xFF for a data byte 0xFF) the marked byte becomes the
/// replacement character. NUL never reaches the text (the editor would cut it there): it
/// is dropped and counted. CR starts a new line (CR LF in the text); LF does the same
/// unless CRMode is on, then it is dropped. Every other byte is a Windows-1252 character;
/// the text comes out as UTF-8.
class ReceiveTextBuilder
{
public:
    explicit ReceiveTextBuilder(bool CRMode, bool marked = false, std::string replacement = "?");

    /// The text the bytes complete (a mark cut at the end of a piece waits for the next).
    std::string add(std::string_view bytes);
    /// What a mark cut at the very end leaves: the bytes as they came.
    std::string finish();

    /// CRMode applies from the next byte on.
    void setCRMode(bool on) { crMode = on; }
    std::int64_t nulCount() const { return nuls; }
    std::int64_t errorCount() const { return errors; }

private:
    void put(unsigned char byte, std::string &out);

    bool crMode;
    bool marked;
    std::string replacement;
    /// 0 none, 1 after 0xFF, 2 after 0xFF 0x00.
    int markState = 0;
    std::int64_t nuls = 0;
    std::int64_t errors = 0;
};

/// One reception on an open line: every arrival is read, built into text and handed on,
/// and restarts the time-out (TimeOut ms, none before the first data; 0: no time-out, the
/// user ends it). At maxBytes received the reception ends as at a time-out. The first
/// line error closes the line and is reported once; the time-out still ends the
/// reception with what came.
class Reception : public QObject
{
    Q_OBJECT

public:
    static constexpr std::int64_t maxBytes = 64LL * 1024 * 1024;
    enum class End { TimeOut, Limit };

    /// The time-out runs on the given timer (the dialog's ReceiveTimer), else on its own.
    Reception(platform::serial::SerialLine &line, const ReceiveOptions &options,
              QTimer *timeOutTimer = nullptr, QObject *parent = nullptr);

    /// Starts listening (the line is open); the builder takes the line's configuration.
    void start(const platform::serial::PortConfig &config);
    /// Stops listening; nothing more is read or reported.
    void stop();

    bool active() const { return listening; }
    bool hasData() const { return received > 0; }
    std::int64_t bytes() const { return received; }
    std::int64_t nulCount() const { return builder.nulCount(); }
    /// Milliseconds of the time-out as the timer runs it.
    int timeOutMs() const;

signals:
    /// Text built from an arrival (UTF-8, CR LF line ends).
    void textArrived(const std::string &utf8);
    /// The line failed (8020 and the reason); the line is closed.
    void lineFailed(int code, const std::string &reason);
    /// The reception is over; the text handed on so far is all of it.
    void ended(transfer::Reception::End why);

private:
    void onCommEvent(int code);
    void finishNow(End why);
    /// Builds and hands on at most sliceBytes of what has come; the rest follows after the
    /// event loop has run, so a large arrival never stalls the window.
    void buildSlice();
    static constexpr std::size_t sliceBytes = 16 * 1024;

    platform::serial::SerialLine &line;
    const ReceiveOptions &options;
    ReceiveTextBuilder builder{false};
    QTimer *timer = nullptr;
    bool listening = false;
    std::int64_t received = 0;
    std::string pending;
    std::size_t pendingAt = 0;
    bool sliceQueued = false;
};

} // namespace transfer
