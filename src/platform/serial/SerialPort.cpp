/*
 * Runs a serial device through QSerialPort and makes system calls on its descriptor for the modem
 * lines, the output queue and the termios flags. Opening closes the old line, checks the
 * configuration, resolves the path, opens and configures the port, and only then remembers the
 * configuration and starts the timer that polls the modem lines. From then on the port's signals
 * and the poll become events, while a serious error closes the port and is reported once. The
 * failed flag and the last modem bits belong to one open and are set anew by the next successful
 * one.
 */
#include "SerialPort.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform::serial {

namespace {

std::string systemReason(int error)
{
    return std::strerror(error);
}

// Expects the lower-case letter that parseSettings delivers; 'n' takes the default branch.
QSerialPort::Parity parityOf(char letter)
{
    switch (letter) {
    case 'e':
        return QSerialPort::EvenParity;
    case 'o':
        return QSerialPort::OddParity;
    case 'm':
        return QSerialPort::MarkParity;
    case 's':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

// 3 stands for both handshakes, which one Qt value cannot express. It maps to the hardware one
// here, and configure adds XON/XOFF afterwards.
QSerialPort::FlowControl flowOf(int handshaking)
{
    switch (handshaking) {
    case 1:
        return QSerialPort::SoftwareControl;
    case 2:
    case 3:
        return QSerialPort::HardwareControl;
    default:
        return QSerialPort::NoFlowControl;
    }
}

} // namespace

SerialPort::SerialPort(QObject *parent) : SerialLine(parent)
{
    connect(&port, &QSerialPort::readyRead, this, [this] { emit commEvent(event::Receive); });
    // bytesWritten can arrive for a part of the data, so the event waits until Qt's own buffer is
    // empty. The system may still hold bytes then, which outBufferCount includes.
    connect(&port, &QSerialPort::bytesWritten, this, [this](qint64) {
        if (port.bytesToWrite() == 0)
            emit commEvent(event::Send);
    });
    connect(&port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
    modemPoll = new QTimer(this);
    modemPoll->setInterval(150);
    connect(modemPoll, &QTimer::timeout, this, &SerialPort::pollModemLines);
}

void SerialPort::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
    case QSerialPort::PermissionError:
        break;
    default:
        return;
    }
    // A failure while the port is still being opened is left to open, which returns it as its
    // result.
    if (!port.isOpen() || failed)
        return;
    // Set before the port is closed and its error cleared, so an error signal raised by those
    // calls ends at the test above.
    failed = true;
    // Has to be copied before clearError, which resets the text.
    const std::string reason = port.errorString().toStdString();
    // The descriptor is dead; keeping it open would report the same error on every read.
    modemPoll->stop();
    port.close();
    port.clearError();
    // Emitted last, when the port is closed and the timer stopped, so a slot finds a closed line
    // and can open it again.
    emit lineError(code::LineLost, reason);
}

// Compares the current bits with those of the previous read and raises one event for each line
// that differs. A line that changes and changes back between two polls goes unnoticed. When a read
// fails, the old bits stay as the basis for the next comparison.
void SerialPort::pollModemLines()
{
    const std::optional<int> bits = modemBits();
    if (!bits)
        return;
    const int before = lastModemBits;
    // Stored before any event goes out, so a slot that closes or reopens the line does not get its
    // fresh value overwritten.
    lastModemBits = *bits;
    if (before < 0)
        return;
    // The exclusive or leaves just the bits that differ: if CTS was on and is now off while DSR
    // stayed on, only the CTS bit remains.
    const int changed = before ^ *bits;
    if (changed & TIOCM_CTS)
        emit commEvent(event::CTS);
    if (changed & TIOCM_DSR)
        emit commEvent(event::DSR);
    if (changed & TIOCM_CAR)
        emit commEvent(event::CD);
}

SerialPort::~SerialPort()
{
    close();
}

// canonical follows the links and fails when the target is missing, so the type test applies to
// the real device and not to a link. The output path is written only on success.
Result SerialPort::resolveDevice(const std::string &device, std::string &resolved)
{
    if (device.empty())
        return Result::fail(code::BadPort, "No device is set for this port.");
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(device, error);
    if (error)
        return Result::fail(code::BadPort,
                            "The device " + device + " is not there: " + error.message() + ".");
    struct stat facts = {};
    if (::stat(path.c_str(), &facts) != 0)
        return Result::fail(code::BadPort,
                            "The device " + device + " is not there: " + systemReason(errno) + ".");
    if (!S_ISCHR(facts.st_mode))
        return Result::fail(code::BadPort, "The device " + device + " is no serial device.");
    resolved = path.string();
    return {};
}

Result SerialPort::open(const PortConfig &wanted)
{
    // Comes before the checks, so a refused open also leaves the line closed.
    close();
    LineSettings settings;
    if (Result refusal = checkConfig(wanted, settings); !refusal.ok())
        return refusal;
    std::string resolved;
    if (Result refusal = resolveDevice(wanted.Device, resolved); !refusal.ok())
        return refusal;

    port.setPortName(QString::fromStdString(resolved));
    if (!port.open(QIODevice::ReadWrite)) {
        // Error and text are both taken before clearError wipes them. A missing device is then
        // told apart from one that exists but cannot be had.
        const QSerialPort::SerialPortError error = port.error();
        const std::string reason = port.errorString().toStdString();
        port.clearError();
        if (error == QSerialPort::DeviceNotFoundError)
            return Result::fail(code::BadPort,
                                "Unable to open port " + wanted.Device + ": " + reason + ".");
        return Result::fail(code::PortRefused,
                            "Unable to open port " + wanted.Device + ": " + reason + ".");
    }
    // The port is already open at this point, so a refused setting has to close it again.
    if (Result refusal = configure(settings, wanted); !refusal.ok()) {
        port.close();
        port.clearError();
        return refusal;
    }
    // Reached only on success: propertiesText keeps showing the last configuration that opened,
    // even after a refused attempt or a close.
    config = wanted;
    configured = true;
    failed = false;
    // Read after configure has set DTR and RTS, so the first poll reports only changes since the
    // opening. Without modem lines it stays -1.
    lastModemBits = modemBits().value_or(-1);
    modemPoll->start();
    return {};
}

// Works in a fixed order: Qt's setters, then the termios flags, then the flush, then the modem
// lines. A setter moved behind the termios blocks would undo their flags.
Result SerialPort::configure(const LineSettings &settings, const PortConfig &wanted)
{
    auto refused = [this](int number, const std::string &what) {
        const std::string reason = port.errorString().toStdString();
        return Result::fail(number, what + ": " + reason + ".");
    };
    if (!port.setBaudRate(settings.baud))
        return refused(code::BadBaud,
                       "The device refuses " + std::to_string(settings.baud) + " baud");
    if (!port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)))
        return refused(code::BadState,
                       "The device refuses " + std::to_string(settings.dataBits) + " data bits");
    if (!port.setParity(parityOf(settings.parity)))
        return refused(code::BadState, "The device refuses this parity");
    // Two stop bits on a 5-bit word are one and a half on the wire.
    const QSerialPort::StopBits stop =
        settings.stopHalves == 2 ? QSerialPort::OneStop : QSerialPort::TwoStop;
    // Halves of 3 and 4 both ask for two stop bits; parseSettings lets 3 through only with 5 data
    // bits.
    if (!port.setStopBits(stop))
        return refused(code::BadState, "The device refuses these stop bits");
    if (!port.setFlowControl(flowOf(wanted.Handshaking)))
        return refused(code::BadState, "The device refuses this handshake");

    const int fd = static_cast<int>(port.handle());
    if (wanted.Handshaking == 3) {
        termios tio = {};
        if (::tcgetattr(fd, &tio) != 0)
            return Result::fail(code::BadState,
                                "The device settings cannot be read: " + systemReason(errno) + ".");
        tio.c_cflag |= CRTSCTS;
        tio.c_iflag |= IXON | IXOFF;
        if (::tcsetattr(fd, TCSANOW, &tio) != 0)
            return Result::fail(code::BadState,
                                "The device refuses both handshakes: " + systemReason(errno) + ".");
    }
    if (marksErrors(wanted)) {
        // A byte with a parity or framing error arrives as 0xFF 0x00 byte, a data byte
        // 0xFF as 0xFF 0xFF; the reception puts the replacement in place of the byte.
        termios tio = {};
        // Read afresh so that the XON/XOFF and RTS/CTS flags set just above are kept.
        if (::tcgetattr(fd, &tio) != 0)
            return Result::fail(code::BadState,
                                "The device settings cannot be read: " + systemReason(errno) + ".");
        tio.c_iflag |= INPCK | PARMRK;
        // IGNPAR would drop faulty bytes instead of marking them. ISTRIP would cut bytes to seven
        // bits, so a data byte 0xFF would no longer arrive doubled.
        tio.c_iflag &= ~(IGNPAR | ISTRIP);
        if (::tcsetattr(fd, TCSANOW, &tio) != 0)
            return Result::fail(code::BadState, "The device refuses to mark parity errors: " +
                                                    systemReason(errno) + ".");
    }
    ::tcflush(fd, TCIOFLUSH);

    int bits = 0;
    // Also tests whether the device has modem lines at all. ENOTTY and EINVAL count as having none
    // and still let the opening succeed; any other error refuses it.
    if (::ioctl(fd, TIOCMGET, &bits) == 0) {
        // TIOCMBIS and TIOCMBIC touch only the bits in the mask, so setting DTR leaves RTS as it
        // was.
        auto setLine = [fd](int line, bool on) {
            int mask = line;
            return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &mask) == 0;
        };
        // Also carried out for false, because opening a serial device commonly raises DTR by
        // itself.
        if (!setLine(TIOCM_DTR, wanted.DTREnable))
            return Result::fail(code::BadState, "DTR cannot be set: " + systemReason(errno) + ".");
        // Under an RTS/CTS handshake the driver drives RTS itself.
        if (wanted.Handshaking < 2 && !setLine(TIOCM_RTS, wanted.RTSEnable))
            return Result::fail(code::BadState, "RTS cannot be set: " + systemReason(errno) + ".");
    } else if (errno != ENOTTY && errno != EINVAL) {
        return Result::fail(code::BadState,
                            "The modem lines cannot be read: " + systemReason(errno) + ".");
    }
    return {};
}

// Can be called in any state. It leaves failed and the remembered configuration alone; open renews
// both when it succeeds.
void SerialPort::close()
{
    modemPoll->stop();
    lastModemBits = -1;
    if (port.isOpen())
        port.close();
    port.clearError();
}

bool SerialPort::isOpen() const
{
    return port.isOpen();
}

Result SerialPort::output(std::string_view bytes)
{
    if (!port.isOpen())
        return Result::fail(code::PortClosed, "The port is not open.");
    // Success means that Qt has queued the bytes, not that they were sent. A later write failure
    // arrives through onError.
    if (port.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return Result::fail(code::PortRefused, "Writing to the port failed: " +
                                                   port.errorString().toStdString() + ".");
    return {};
}

std::string SerialPort::input()
{
    if (!port.isOpen())
        return {};
    // Nothing received and a closed port both give an empty string; isOpen tells them apart.
    return port.readAll().toStdString();
}

void SerialPort::discardOutput()
{
    if (port.isOpen())
        port.clear(QSerialPort::Output);
}

std::int64_t SerialPort::outBufferCount() const
{
    if (!port.isOpen())
        return 0;
    // With 100 bytes in Qt's buffer and 28 in the system's queue the count is 128. If the system
    // cannot tell, only Qt's share counts.
    std::int64_t count = port.bytesToWrite();
    int queued = 0;
    if (::ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        count += queued;
    return count;
}

std::optional<int> SerialPort::modemBits() const
{
    if (!port.isOpen())
        return std::nullopt;
    int bits = 0;
    if (::ioctl(static_cast<int>(port.handle()), TIOCMGET, &bits) != 0)
        return std::nullopt;
    return bits;
}

bool SerialPort::cdHolding() const
{
    const std::optional<int> bits = modemBits();
    return bits && (*bits & TIOCM_CAR);
}

bool SerialPort::ctsHolding() const
{
    const std::optional<int> bits = modemBits();
    return bits && (*bits & TIOCM_CTS);
}

bool SerialPort::rtsEnable() const
{
    const std::optional<int> bits = modemBits();
    return bits && (*bits & TIOCM_RTS);
}

std::string SerialPort::propertiesText() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument.
    return configured ? serial::propertiesText(config) : std::string();
}

void SerialPort::waitUntilSent()
{
    // Blocks the calling thread and covers only bytes already handed to the system, not those in
    // Qt's buffer.
    if (port.isOpen())
        ::tcdrain(static_cast<int>(port.handle()));
}

// The descriptor still belongs to the port, so a caller must not close it or keep it beyond close.
int SerialPort::handle() const
{
    return port.isOpen() ? static_cast<int>(port.handle()) : -1;
}

} // namespace platform::serial
