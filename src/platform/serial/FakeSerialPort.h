#pragma once

#include "SerialLine.h"

#include <deque>

namespace platform::serial {

/// A scripted line for the tests of what a pseudo-terminal cannot show: CTS, CD and DSR
/// changes, break, framing and parity errors, a queue that does not drain. It checks the
/// configuration as the real port does (port number, settings) but touches no device.
class FakeSerialPort : public SerialLine
{
    Q_OBJECT

public:
    using SerialLine::SerialLine;

    Result open(const PortConfig &config) override;
    void close() override;
    bool isOpen() const override { return opened; }
    Result output(std::string_view bytes) override;
    std::string input() override;
    void discardOutput() override;
    std::int64_t outBufferCount() const override;
    bool cdHolding() const override { return opened && cd; }
    bool ctsHolding() const override { return opened && cts; }
    bool rtsEnable() const override { return opened && config.RTSEnable && config.Handshaking < 2; }
    std::string propertiesText() const override;
    void waitUntilSent() override { ++drains; }

    // Script
    /// The next open gives this refusal (after the configuration checks pass).
    void refuseNextOpen(Result refusal) { nextRefusal = std::move(refusal); }
    /// Data arriving from the peer: buffered, then event 2.
    void feed(std::string_view bytes);
    /// Line changes raise their event (3 CTS, 4 DSR, 5 CD) when the state changes.
    void setCts(bool on);
    void setDsr(bool on);
    void setCd(bool on);
    /// Any other event, as the device would report it (break, framing, parity ...).
    void raise(int eventCode) { emit commEvent(eventCode); }
    /// Bytes the system holds back; outBufferCount counts them until drain() is called.
    void holdOutput(std::int64_t count) { held = count; }
    /// The held bytes go out: the queue is empty, event 1.
    void drain();
    /// The device fails as a vanished peer does: the line closes and raises lineError.
    void fail(int code, const std::string &reason);

    // Record
    const PortConfig &lastConfig() const { return config; }
    int openCount() const { return opens; }
    /// Every byte output while open, in order (also what discardOutput later dropped).
    const std::string &written() const { return sent; }
    bool dsrHolding() const { return opened && dsr; }
    /// Calls of waitUntilSent.
    int drainCount() const { return drains; }
    /// Bytes dropped by discardOutput while held.
    std::int64_t discarded() const { return dropped; }

private:
    PortConfig config;
    Result nextRefusal;
    bool opened = false;
    bool configured = false;
    bool cts = false;
    bool dsr = false;
    bool cd = false;
    int opens = 0;
    int drains = 0;
    std::int64_t dropped = 0;
    std::int64_t held = 0;
    std::string sent;
    std::string received;
};

} // namespace platform::serial
