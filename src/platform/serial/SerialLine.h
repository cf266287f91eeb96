#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// One serial line as the transfer dialog drives it: configured and opened in one step,
/// written and read as bytes, its modem lines read back. The real port (SerialPort) and
/// the scripted one of the tests (FakeSerialPort) both implement it.
namespace platform::serial {

/// The numbered errors of the line. Every refusal carries one of them and a reason.
namespace code {
inline constexpr int Ok = 0;
inline constexpr int BadPort = 8002;     ///< number outside 1-20, device missing or no tty
inline constexpr int BadBaud = 8007;     ///< the driver refuses the rate
inline constexpr int BadDataBits = 8008; ///< data bits outside 5-8
inline constexpr int BadSettings = 8009; ///< a settings text that does not parse
inline constexpr int PortRefused = 8010; ///< no permission, busy, or locked by a process
inline constexpr int BadState = 8015;    ///< a combination the device cannot take
inline constexpr int PortClosed = 8018;  ///< used while closed
inline constexpr int PortBusy = 8019;    ///< the output does not move
inline constexpr int LineLost = 8020;    ///< reading or writing failed: the peer went away
} // namespace code

inline constexpr int lowestPort = 1;
inline constexpr int highestPort = 20;

/// Events of the commEvent signal, numbered as the transfer dialog handles them.
namespace event {
inline constexpr int Send = 1;    ///< the output queue ran empty
inline constexpr int Receive = 2; ///< data arrived
inline constexpr int CTS = 3;
inline constexpr int DSR = 4;
inline constexpr int CD = 5;
inline constexpr int Break = 1001;
inline constexpr int Frame = 1004;
inline constexpr int Overrun = 1006;
inline constexpr int RxOver = 1008;
inline constexpr int RxParity = 1009;
inline constexpr int TxFull = 1010;
inline constexpr int DCB = 1011;
} // namespace event

/// Everything a transfer sets before it opens the line. The device is the path the port
/// number stands for (empty when the number has none). The buffer values are fixed by
/// the dialog and only shown.
struct PortConfig
{
    std::int16_t CommPort = 0;
    std::string Device;
    /// Baud, parity letter, data bits and stop bits joined by ",": "9600,n,8,1".
    std::string Settings;
    /// 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both.
    std::int16_t Handshaking = 0;
    bool DTREnable = false;
    bool RTSEnable = false;
    bool NullDiscard = false;
    std::int16_t InputMode = 0;
    std::string ParityReplace;
    std::int32_t InBufferSize = 1024;
    std::int32_t OutBufferSize = 1024;
    std::int32_t InputLen = 0;
    std::int32_t RThreshold = 1;
    std::int32_t SThreshold = 1;
};

/// The outcome of a member that can be refused: code 0, or an error code with the reason
/// in words (the system's own where it gave one).
struct Result
{
    int code = code::Ok;
    std::string reason;

    bool ok() const { return code == code::Ok; }
    static Result fail(int code, std::string reason) { return {code, std::move(reason)}; }
};

/// The settings text taken apart. Parity is the lower-case letter e, m, n, o or s;
/// stop bits are counted in halves (2 one, 3 one and a half, 4 two).
struct LineSettings
{
    std::int32_t baud = 0;
    char parity = 'n';
    int dataBits = 8;
    int stopHalves = 2;
};

/// Parses "baud,parity,data,stop". Every field must be there and non-empty (8009); the
/// baud is a positive whole number, the parity one of e m n o s in either case, the stop
/// bits 1, 1.5 or 2 (8009); data bits outside 5-8 give 8008; 1.5 stop bits exist only on
/// a 5-bit word (8015 with 6-8 data bits).
std::optional<LineSettings> parseSettings(std::string_view text, Result &refusal);

/// The checks every implementation makes before it touches a device: the port number
/// (8002) and the settings text.
Result checkConfig(const PortConfig &config, LineSettings &settings);

/// True when the line marks received bytes with parity or framing errors (the system's
/// 0xFF 0x00 prefix, a data byte 0xFF doubled): receiving with parity and a replacement.
bool marksErrors(const PortConfig &config);

/// The bits one character takes on the wire (start, data, parity, stop), from the
/// settings text; 10 when it does not parse.
double bitsPerCharacter(const PortConfig &config);

/// The set-up as text, one "Label: value" line per property, for the information panel.
std::string propertiesText(const PortConfig &config);

class SerialLine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SerialLine() override = default;

    /// Configures and opens the line; a line that is open is closed first.
    virtual Result open(const PortConfig &config) = 0;
    /// Closes the line; harmless while closed. What is still queued may be lost.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    /// Queues the bytes in order; 8018 while closed.
    virtual Result output(std::string_view bytes) = 0;
    /// The bytes received so far, taken out of the buffer; "" while closed.
    virtual std::string input() = 0;
    /// Drops what is queued for sending, in the program and in the system.
    virtual void discardOutput() = 0;
    /// Bytes still waiting to be sent: the program's queue plus the system's.
    virtual std::int64_t outBufferCount() const = 0;
    /// Line states; false while closed, and where the device has no such line.
    virtual bool cdHolding() const = 0;
    virtual bool ctsHolding() const = 0;
    virtual bool rtsEnable() const = 0;
    /// The configuration of the last open, as text; "" before the first.
    virtual std::string propertiesText() const = 0;
    /// Waits until the device has shifted out what the system held (after outBufferCount
    /// has reached 0); harmless while closed.
    virtual void waitUntilSent() {}

signals:
    /// One of the event numbers above.
    void commEvent(int code);
    /// Reading or writing failed while open (8020 with the system's reason): raised once
    /// per open, so a vanished peer gives one report, not a flood.
    void lineError(int code, const std::string &reason);
};

} // namespace platform::serial
