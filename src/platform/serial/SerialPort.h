#pragma once

#include "SerialLine.h"

#include <QSerialPort>
#include <QTimer>

namespace platform::serial {

/// A real serial device over Qt SerialPort.
///
/// Only a character device is opened: the configured path is resolved through its links
/// (/dev/serial/by-id/...) and must name a tty, so a settings file cannot point the
/// program at a regular file. Qt rewrites the whole termios from its own copy on every
/// setter, so the flags Qt cannot express (XON/XOFF together with RTS/CTS) are applied
/// after its last setter; both queues are flushed after opening. DTR and RTS are set only
/// where the device has modem lines (a pseudo-terminal has none, which reads as "off").
/// Receiving with parity and a replacement sets the system's error marks (PARMRK).
///
/// Qt reports no change of the modem lines, so while the port is open they are read every
/// 150 ms and a change raises event 3 (CTS), 4 (DSR) or 5 (CD). The first read or
/// resource error while open raises lineError once.
class SerialPort : public SerialLine
{
    Q_OBJECT

public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    Result open(const PortConfig &config) override;
    void close() override;
    bool isOpen() const override;
    Result output(std::string_view bytes) override;
    std::string input() override;
    void discardOutput() override;
    std::int64_t outBufferCount() const override;
    bool cdHolding() const override;
    bool ctsHolding() const override;
    bool rtsEnable() const override;
    std::string propertiesText() const override;
    /// tcdrain: the device has shifted out what the system held.
    void waitUntilSent() override;

    /// The system's descriptor while open, else -1 (for the drain of a send).
    int handle() const;

    /// The path a configured device resolves to, or a refusal (8002) when it is missing
    /// or not a character device.
    static Result resolveDevice(const std::string &device, std::string &resolved);

private:
    /// The modem line bits (TIOCM_...), or nothing while closed or without modem lines.
    std::optional<int> modemBits() const;
    Result configure(const LineSettings &settings, const PortConfig &config);

    void pollModemLines();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port;
    PortConfig config;
    bool configured = false;
    /// lineError was raised for this open.
    bool failed = false;
    /// The modem bits last read (-1: none yet or no modem lines).
    int lastModemBits = -1;
    QTimer *modemPoll = nullptr;
};

} // namespace platform::serial
