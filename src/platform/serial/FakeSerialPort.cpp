/*
 * Simulates a serial line in memory: script calls set the state and raise events, while output is
 * recorded for later inspection. State changes come before the signals that report them, so a
 * directly connected handler sees the new state. The record of sent bytes runs on across
 * reopening, whereas unread input is cleared by a successful open.
 */
#include "FakeSerialPort.h"

namespace platform::serial {

// Any earlier session ends even when this open is refused. A failed configuration check leaves a
// scripted refusal waiting for the next attempt.
Result FakeSerialPort::open(const PortConfig &wanted)
{
    close();
    LineSettings settings;
    if (Result refusal = checkConfig(wanted, settings); !refusal.ok())
        return refusal;
    if (!nextRefusal.ok()) {
        Result refusal = std::move(nextRefusal);
        nextRefusal = {};
        return refusal;
    }
    config = wanted;
    configured = true;
    opened = true;
    ++opens;
    received.clear();
    return {};
}

// Held bytes vanish without counting as discarded. Since open comes through here too, holdOutput
// has to follow open.
void FakeSerialPort::close()
{
    opened = false;
    held = 0;
}

Result FakeSerialPort::output(std::string_view bytes)
{
    if (!opened)
        return Result::fail(code::PortClosed, "The port is not open.");
    sent.append(bytes);
    return {};
}

// Hands over everything buffered and leaves the buffer empty.
std::string FakeSerialPort::input()
{
    if (!opened)
        return {};
    std::string data;
    data.swap(received);
    return data;
}

void FakeSerialPort::discardOutput()
{
    dropped += held;
    held = 0;
}

std::int64_t FakeSerialPort::outBufferCount() const
{
    return opened ? held : 0;
}

std::string FakeSerialPort::propertiesText() const
{
    return configured ? serial::propertiesText(config) : std::string();
}

void FakeSerialPort::feed(std::string_view bytes)
{
    if (!opened)
        return;
    received.append(bytes);
    emit commEvent(event::Receive);
}

// A change while closed is kept without an event and shows once the port is open.
void FakeSerialPort::setCts(bool on)
{
    if (cts == on)
        return;
    cts = on;
    if (opened)
        emit commEvent(event::CTS);
}

void FakeSerialPort::setDsr(bool on)
{
    if (dsr == on)
        return;
    dsr = on;
    if (opened)
        emit commEvent(event::DSR);
}

void FakeSerialPort::setCd(bool on)
{
    if (cd == on)
        return;
    cd = on;
    if (opened)
        emit commEvent(event::CD);
}

void FakeSerialPort::drain()
{
    held = 0;
    if (opened)
        emit commEvent(event::Send);
}

} // namespace platform::serial

namespace platform::serial {

void FakeSerialPort::fail(int errorCode, const std::string &reason)
{
    if (!opened)
        return;
    // Closing first lets a handler of lineError find the port closed and reopen it.
    close();
    emit lineError(errorCode, reason);
}

} // namespace platform::serial
