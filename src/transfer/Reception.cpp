/*
 * Turns the bytes that arrive on a serial line into UTF-8 text and decides when a reception is
 * over. An arrival goes from onCommEvent into pending, from there slice by slice through the
 * builder and out as textArrived; the time-out or the byte limit leads to finishNow, which flushes
 * the rest and emits ended. start has to come first, since it makes the builder for the line and
 * sets listening, which the handlers test before they act. The line and the options are held by
 * reference and must outlive the Reception.
 */
#include "Reception.h"

#include "platform/Cp1252.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace transfer {

namespace serial = platform::serial;

namespace {

// Three bytes are enough, as Windows-1252 has no character above U+FFFF. The euro sign U+20AC
// becomes E2 82 AC: the top bits give 2, the middle six 2 and the low six 0x2C.
void appendUtf8(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

ReceiveTextBuilder::ReceiveTextBuilder(bool CRMode, bool marksErrors, std::string replace)
    : crMode(CRMode), marked(marksErrors), replacement(std::move(replace))
{
}

void ReceiveTextBuilder::put(unsigned char byte, std::string &out)
{
    switch (byte) {
    case 0:
        ++nuls;
        return;
    case '\r':
        out += "\r\n";
        return;
    // With crMode on, CR LF makes one line end, as the CR has written it already; with it off, CR
    // and LF write one each.
    case '\n':
        if (!crMode)
            out += "\r\n";
        return;
    default:
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else
            appendUtf8(platform::cp1252::toUnicode(byte), out);
    }
}

std::string ReceiveTextBuilder::add(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char byte : bytes) {
        if (!marked) {
            put(byte, out);
            continue;
        }
        switch (markState) {
        case 0:
            if (byte == 0xFF)
                markState = 1;
            else
                put(byte, out);
            break;
        case 1:
            if (byte == 0xFF) {
                markState = 0;
                put(0xFF, out);
            } else if (byte == 0x00) {
                markState = 2;
            } else {
                // No mark after all: the 0xFF was data.
                markState = 0;
                put(0xFF, out);
                put(byte, out);
            }
            break;
        default:
            // The byte after 0xFF 0x00 is the faulty one and is discarded whatever its value: 41
            // FF 00 42 43 gives "A?C" when the replacement is "?".
            markState = 0;
            ++errors;
            for (unsigned char r : platform::cp1252::fromUtf8(replacement))
                put(r, out);
            break;
        }
    }
    return out;
}

std::string ReceiveTextBuilder::finish()
{
    std::string out;
    // State 1 owes the 0xFF; state 2 owes the 0x00 too, which put counts as a NUL and keeps out of
    // the text.
    if (markState >= 1)
        put(0xFF, out);
    if (markState == 2)
        put(0x00, out);
    markState = 0;
    return out;
}

Reception::Reception(serial::SerialLine &serialLine, const ReceiveOptions &receiveOptions,
                     QTimer *timeOutTimer, QObject *parent)
    : QObject(parent), line(serialLine), options(receiveOptions)
{
    timer = timeOutTimer ? timeOutTimer : new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] { finishNow(End::TimeOut); });
    connect(&line, &serial::SerialLine::commEvent, this, &Reception::onCommEvent);
    connect(&line, &serial::SerialLine::lineError, this,
            [this](int code, const std::string &reason) {
                if (listening)
                    emit lineFailed(code, reason);
            });
}

int Reception::timeOutMs() const
{
    // Halves round to even, so 2.5 becomes 2, and 0.5 becomes 0, which means no time-out.
    return static_cast<int>(std::nearbyint(options.TimeOut));
}

void Reception::start(const serial::PortConfig &config)
{
    builder = ReceiveTextBuilder(options.CRMode, serial::marksErrors(config),
                                 config.ParityReplace.empty() ? "?" : config.ParityReplace);
    received = 0;
    pending.clear();
    pendingAt = 0;
    listening = true;
    timer->stop();
}

void Reception::stop()
{
    // Nothing is flushed and ended is not emitted; the byte and NUL counts stay readable until the
    // next start.
    listening = false;
    timer->stop();
    pending.clear();
    pendingAt = 0;
}

void Reception::onCommEvent(int code)
{
    if (!listening || code != serial::event::Receive)
        return;
    const std::string bytes = line.input();
    if (bytes.empty())
        return;
    received += static_cast<std::int64_t>(bytes.size());
    // Every arrival restarts the time-out; a time-out of 0 never ends the reception.
    timer->stop();
    if (timeOutMs() > 0)
        timer->start(timeOutMs());
    pending.append(bytes);
    buildSlice();
    // A receiver of textArrived may have called stop, so listening is tested again.
    if (listening && received >= maxBytes)
        finishNow(End::Limit);
}

void Reception::buildSlice()
{
    sliceQueued = false;
    const std::size_t count = std::min(sliceBytes, pending.size() - pendingAt);
    if (count > 0) {
        // Read again for each slice, so a change during the reception applies to what is not built
        // yet.
        builder.setCRMode(options.CRMode);
        const std::string text = builder.add(std::string_view(pending).substr(pendingAt, count));
        // Moving an offset avoids shifting the remaining bytes; 40 KB arriving at once is built as
        // 16, 16 and 8 KB.
        pendingAt += count;
        if (pendingAt == pending.size()) {
            pending.clear();
            pendingAt = 0;
        }
        if (!text.empty())
            emit textArrived(text);
    }
    if (listening && pendingAt < pending.size() && !sliceQueued) {
        sliceQueued = true;
        QTimer::singleShot(0, this, [this] {
            if (listening)
                buildSlice();
        });
    }
}

void Reception::finishNow(End why)
{
    if (!listening)
        return;
    timer->stop();
    // What has come but is not built yet belongs to the text.
    while (pendingAt < pending.size())
        buildSlice();
    listening = false;
    const std::string rest = builder.finish();
    if (!rest.empty())
        emit textArrived(rest);
    emit ended(why);
}

} // namespace transfer
