// transfer_bench: the serial transfer without a window.
//
//   transfer_bench options --ini PATH --profile N [--profile M ...]
//       loads the profiles in order onto a fresh dialog state (every list at item 0) with
//       the dialog's own loader and tables, and prints one R.<Field>= / S.<Field>= line per
//       field of the two option records, their Settings and their Device.
//   transfer_bench open --ini PATH --profile N --direction send|receive [--hold-ms T]
//       opens that profile's port with the real serial layer, keeps it open T ms and prints
//       result=ok, or result=error with code= and text= (the UI text that explains it).
//   transfer_bench send --ini PATH --profile N [--editor] [--cancel-after-ms T] FILE
//       sends FILE's lines (split as the editor splits them; --editor: from a hidden
//       editor loaded with FILE) with the real send job and serial layer, and prints
//       result=done|cancelled|error, code, text, bytes, lines_sent, lines_dropped, seconds,
//       bytes_per_s, cpu_s, max_stall_ms (the longest gap of a 10 ms probe timer) and
//       max_stall_at_s (when it began), rss_start_kb and rss_end_kb (resident memory
//       when the send starts and ends), max_rss_kb and, after a cancel, cancel_epoch.
//   transfer_bench receive --ini PATH --profile N --out FILE [--max-wait-ms T]
//       receives with the real reception into a hidden editor until the time-out (or
//       result=nodata after T ms without data), makes the document's text from it, writes
//       it to FILE as Windows-1252 and prints result, bytes, lines, nuls, first_data_epoch,
//       end_epoch, document_s, cpu_s, max_stall_ms, max_stall_at_s, dialect and elements
//       (the count of that dialect's reader; 0 for plain text) and max_rss_kb.
#include "ProcessMeasures.h"
#include "transfer/Reception.h"
#include "transfer/SendJob.h"
#include "transfer/TransferOptions.h"
#include "transfer/TransferStyle.h"

#include "core/m_App.h"
#include "interpret/GrafikMachen.h"
#include "interpret/NCSettings.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/editor/CmaxCtl.h"
#include "platform/serial/SerialPort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::cerr << "usage: transfer_bench options --ini PATH --profile N [--profile M ...]\n"
                 "       transfer_bench open --ini PATH --profile N --direction send|receive "
                 "[--hold-ms T]\n"
                 "       transfer_bench send --ini PATH --profile N [--editor] "
                 "[--cancel-after-ms T] FILE\n"
                 "       transfer_bench receive --ini PATH --profile N --out FILE "
                 "[--max-wait-ms T]\n";
    return 2;
}

std::string hexBytes(std::string_view bytes)
{
    std::string text;
    for (unsigned char byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", unsigned(byte));
        text += digits;
    }
    return text;
}

std::string hexOfTyped(std::string_view utf8)
{
    return hexBytes(platform::cp1252::fromUtf8(utf8));
}

std::string number(double value)
{
    if (value == std::floor(value))
        return std::to_string(static_cast<long long>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void print(const char *field, const std::string &value, char side)
{
    std::cout << side << '.' << field << '=' << value << '\n';
}

void printReceive(const transfer::ReceiveOptions &r)
{
    auto p = [](const char *field, const std::string &value) { print(field, value, 'R'); };
    p("CommPort", std::to_string(r.CommPort));
    p("Baud", r.Baud);
    p("DataBits", r.DataBits);
    p("Parity", r.Parity);
    p("StopBits", r.StopBits);
    p("Handshake", std::to_string(r.Handshake));
    p("DTREnable", r.DTREnable ? "1" : "0");
    p("RTSEnable", r.RTSEnable ? "1" : "0");
    p("NullDiscard", r.NullDiscard ? "1" : "0");
    p("InputMode", std::to_string(r.InputMode));
    p("ParityReplace", hexOfTyped(r.ParityReplace));
    p("TimeOut", number(r.TimeOut));
    p("AnsichtAls", std::to_string(r.AnsichtAls));
    p("CRMode", r.CRMode ? "1" : "0");
    p("Strip", hexOfTyped(r.Strip));
    p("Settings", transfer::settingsText(r.Baud, r.Parity, r.DataBits, r.StopBits));
    p("Device", transfer::portDevice(r.CommPort));
}

void printSend(const transfer::SendOptions &s)
{
    auto p = [](const char *field, const std::string &value) { print(field, value, 'S'); };
    p("CommPort", std::to_string(s.CommPort));
    p("Baud", s.Baud);
    p("DataBits", s.DataBits);
    p("Parity", s.Parity);
    p("StopBits", s.StopBits);
    p("Handshake", std::to_string(s.Handshake));
    p("DTREnable", s.DTREnable ? "1" : "0");
    p("RTSEnable", s.RTSEnable ? "1" : "0");
    p("FirstLines", hexBytes(s.FirstLines));
    p("LastLines", hexBytes(s.LastLines));
    p("LineDelay", std::to_string(s.LineDelay));
    p("AddToEOL", hexBytes(s.AddToEOL));
    p("SendSpaces", s.SendSpaces ? "1" : "0");
    p("Drop", hexOfTyped(s.Drop));
    p("LineEnd", hexBytes(s.LineEnd));
    p("Settings", transfer::settingsText(s.Baud, s.Parity, s.DataBits, s.StopBits));
    p("Device", transfer::portDevice(s.CommPort));
}

bool wholeNumber(const std::string &text, int &value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < 0 || parsed > 1000000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

long long maxRssKb()
{
    return bench::peakResidentBytes() / 1024;
}

long long residentKb()
{
    return bench::residentBytes() / 1024;
}

double epochNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string fixed(double value, int places = 3)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

std::optional<std::string> readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The longest gap between two ticks of a 10 ms timer: how long the event loop stalled.
class StallProbe
{
public:
    StallProbe()
    {
        timer.setInterval(10);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0 && now - last > longest) {
                longest = now - last;
                longestAt = last;
            }
            last = now;
        });
    }
    void start()
    {
        clock.start();
        last = -1;
        timer.start();
    }
    void stop() { timer.stop(); }
    double longestMs() const { return double(longest) / 1e6; }
    /// When the longest gap began, in seconds after the start.
    double longestAtS() const { return double(longestAt) / 1e9; }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    qint64 longestAt = 0;
};

/// The editor lines as a send source (the dialog's own source is the same two calls).
class EditorLines : public transfer::SendSource
{
public:
    explicit EditorLines(const platform::CmaxCtl &editor) : cm(editor) {}
    std::int32_t lineCount() const override { return cm.LineCount(); }
    std::string line(std::int32_t index) const override { return cm.GetLine(index); }

private:
    const platform::CmaxCtl &cm;
};

int openError(const platform::serial::Result &result)
{
    std::cout << "result=error\ncode=" << result.code
              << "\ntext=" << transfer::errorTextNumber(result.code) << '\n';
    return 1;
}

int sendFile(const transfer::SendOptions &send, const std::string &path, bool fromEditor,
             int cancelAfterMs)
{
    const std::optional<std::string> bytes = readBytes(path);
    if (!bytes) {
        std::cerr << "cannot read " << path << '\n';
        return 1;
    }
    std::unique_ptr<platform::CmaxCtl> editor;
    std::unique_ptr<transfer::SendSource> source;
    if (fromEditor) {
        editor = std::make_unique<platform::CmaxCtl>();
        editor->SetTextBytes(*bytes);
        source = std::make_unique<EditorLines>(*editor);
    } else {
        source = std::make_unique<transfer::TextSource>(platform::cp1252::toUtf8(*bytes));
    }
    platform::serial::SerialPort port;
    const platform::serial::Result opened = port.open(transfer::portConfig(send));
    if (!opened.ok())
        return openError(opened);

    transfer::SendJob job(port, *source, send);
    QEventLoop loop;
    QObject::connect(&job, &transfer::SendJob::finished, &loop, &QEventLoop::quit);
    double cancelEpoch = 0;
    if (cancelAfterMs > 0)
        QTimer::singleShot(cancelAfterMs, &job, [&] {
            cancelEpoch = epochNow();
            job.cancel();
        });
    StallProbe probe;
    const long long rssStart = residentKb();
    const double cpuBefore = bench::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    probe.start();
    job.start();
    loop.exec();
    probe.stop();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = bench::cpuSeconds() - cpuBefore;
    const long long rssEnd = residentKb();
    port.close();

    const transfer::SendJob::State state = job.state();
    const char *result = state == transfer::SendJob::State::Done        ? "done"
                         : state == transfer::SendJob::State::Cancelled ? "cancelled"
                                                                        : "error";
    std::cout << "result=" << result << "\ncode=" << job.failure().code
              << "\ntext=" << transfer::errorTextNumber(job.failure().code)
              << "\nbytes=" << job.bytesOut() << "\nlines_sent=" << job.linesSent()
              << "\nlines_dropped=" << job.linesDropped() << "\nseconds=" << fixed(seconds)
              << "\nbytes_per_s=" << fixed(seconds > 0 ? double(job.bytesOut()) / seconds : 0, 0)
              << "\ncpu_s=" << fixed(cpu) << "\nmax_stall_ms=" << fixed(probe.longestMs(), 1)
              << "\nmax_stall_at_s=" << fixed(probe.longestAtS()) << "\nrss_start_kb=" << rssStart
              << "\nrss_end_kb=" << rssEnd << "\nmax_rss_kb=" << maxRssKb() << '\n';
    if (!job.failure().reason.empty())
        std::cout << "reason=" << job.failure().reason << '\n';
    if (cancelEpoch > 0)
        std::cout << "cancel_epoch=" << fixed(cancelEpoch, 6) << '\n';
    return state == transfer::SendJob::State::Failed ? 1 : 0;
}

// The dialect combo's entries, in order; the last is plain text.
constexpr const char *dialectNames[] = {"dina",    "dinb", "dinc", "heidenhain",
                                        "iselncp", "hpgl", "dxf",  ""};

class NoProgress : public interpret::ProgressSink
{
public:
    void Init(std::int32_t) override {}
    void Show(std::int32_t) override {}
    void Reset() override {}
};

std::int64_t elementsOf(const std::string &bytes, std::int32_t lineCount,
                        const std::string &dialect, const std::string &ini)
{
    using namespace interpret;
    const ReaderFunction reader = dialect.empty() ? nullptr : readerOfLanguage(dialect);
    if (!reader)
        return 0;
    ReaderInput input;
    platform::ini::Document settingsFile;
    platform::ini::load(ini, settingsFile);
    if (dialect != "hpgl" && dialect != "dxf")
        input.Settings = NCSettingsFromValues(
            [&](std::string_view key) {
                return settingsFile.value(dialect, key).value_or(std::string());
            },
            NCSettings{}, nullptr);
    else if (dialect == "hpgl")
        input.HPGLFactor =
            HPGLFactorFromValue(settingsFile.value("App", "HPGLFactor").value_or("0.025"));
    input.Text = bytes;
    input.LineCount = lineCount;
    input.Language = dialect;
    NoProgress progress;
    const ReadResult result = reader(input, progress);
    std::int64_t elements = 0;
    for (std::size_t i = 1; i < result.ED.size(); ++i)
        elements += result.ED[i].Kind != KindEmpty;
    return elements;
}

int receiveFile(const transfer::ReceiveOptions &receive, const std::string &ini,
                const std::string &out, int maxWaitMs)
{
    platform::serial::SerialPort port;
    const platform::serial::PortConfig config = transfer::portConfig(receive);
    const platform::serial::Result opened = port.open(config);
    if (!opened.ok())
        return openError(opened);

    // The text collects in a hidden editor as it does in the dialog's.
    platform::CmaxCtl cm;
    cm.SetReadOnly(true);
    transfer::Reception reception(port, receive);
    QEventLoop loop;
    double firstData = 0;
    bool limit = false;
    QObject::connect(&reception, &transfer::Reception::textArrived, [&](const std::string &text) {
        if (firstData == 0)
            firstData = epochNow();
        cm.AppendText(text);
    });
    QObject::connect(&reception, &transfer::Reception::lineFailed,
                     [](int code, const std::string &reason) {
                         std::cout << "line_error=" << code << "\nreason=" << reason << '\n';
                     });
    QObject::connect(&reception, &transfer::Reception::ended, &loop,
                     [&](transfer::Reception::End why) {
                         limit = why == transfer::Reception::End::Limit;
                         loop.quit();
                     });
    if (maxWaitMs > 0)
        QTimer::singleShot(maxWaitMs, &loop, [&] {
            if (!reception.hasData())
                loop.quit();
        });
    StallProbe probe;
    const double cpuBefore = bench::cpuSeconds();
    probe.start();
    reception.start(config);
    loop.exec();
    probe.stop();
    reception.stop();
    port.close();
    if (!reception.hasData()) {
        std::cout << "result=nodata\nbytes=0\n";
        return 0;
    }
    // The end step: the document's editor gets the text, its dialect's reader reads it.
    QElapsedTimer documentClock;
    documentClock.start();
    platform::CmaxCtl document;
    document.SetText(cm.Text());
    const int entry = std::clamp<int>(receive.AnsichtAls, 0, 7);
    const std::string bytes = document.TextBytes();
    const std::int64_t elements =
        entry < 7 ? elementsOf(bytes, document.LineCount(), dialectNames[entry], ini) : 0;
    const double documentSeconds = double(documentClock.nsecsElapsed()) / 1e9;
    const double endEpoch = epochNow();
    std::ofstream(out, std::ios::binary | std::ios::trunc) << bytes;

    std::cout << "result=" << (limit ? "limit" : "done") << "\nbytes=" << reception.bytes()
              << "\nlines=" << document.LineCount() << "\nnuls=" << reception.nulCount()
              << "\nfirst_data_epoch=" << fixed(firstData, 6)
              << "\nend_epoch=" << fixed(endEpoch, 6) << "\ndocument_s=" << fixed(documentSeconds)
              << "\ncpu_s=" << fixed(bench::cpuSeconds() - cpuBefore)
              << "\nmax_stall_ms=" << fixed(probe.longestMs(), 1)
              << "\nmax_stall_at_s=" << fixed(probe.longestAtS()) << "\ndialect=" << entry
              << "\nelements=" << elements << "\nmax_rss_kb=" << maxRssKb() << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    // The editor is a widget, so sending and receiving need the widget application; no
    // window is ever shown.
    std::unique_ptr<QCoreApplication> app;
    if (command == "send" || command == "receive") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::string ini;
    std::string direction;
    std::vector<int> profiles;
    int holdMs = 0;
    bool fromEditor = false;
    int cancelAfterMs = 0;
    int maxWaitMs = 0;
    std::string out;
    std::string file;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--editor") {
            fromEditor = true;
            continue;
        }
        if (option.rfind("--", 0) != 0 && file.empty()) {
            file = option;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        int n = 0;
        if (option == "--ini")
            ini = value;
        else if (option == "--profile" && wholeNumber(value, n))
            profiles.push_back(n);
        else if (option == "--direction" && (value == "send" || value == "receive"))
            direction = value;
        else if (option == "--hold-ms" && wholeNumber(value, n))
            holdMs = n;
        else if (option == "--cancel-after-ms" && wholeNumber(value, n))
            cancelAfterMs = n;
        else if (option == "--max-wait-ms" && wholeNumber(value, n))
            maxWaitMs = n;
        else if (option == "--out")
            out = value;
        else
            return usage();
    }
    if (ini.empty() || profiles.empty())
        return usage();
    m_App::AppEnv.IniFile = ini;

    // A fresh dialog: every list at its first item, every box empty, every handler run.
    transfer::ProfileValues values;
    transfer::ReceiveOptions receive;
    transfer::SendOptions send;
    transfer::applyAll(values, receive, send);

    if (command == "options") {
        for (int n : profiles) {
            transfer::loadStyle(n, values);
            transfer::applyAll(values, receive, send);
        }
        printReceive(receive);
        printSend(send);
        return 0;
    }
    if (command == "send" || command == "receive") {
        if (profiles.size() != 1)
            return usage();
        transfer::loadStyle(profiles.front(), values);
        transfer::applyAll(values, receive, send);
        if (command == "send")
            return file.empty() ? usage() : sendFile(send, file, fromEditor, cancelAfterMs);
        return out.empty() ? usage() : receiveFile(receive, ini, out, maxWaitMs);
    }
    if (command != "open" || profiles.size() != 1 || direction.empty())
        return usage();
    transfer::loadStyle(profiles.front(), values);
    transfer::applyAll(values, receive, send);
    const platform::serial::PortConfig config =
        direction == "send" ? transfer::portConfig(send) : transfer::portConfig(receive);
    platform::serial::SerialPort port;
    const platform::serial::Result result = port.open(config);
    if (!result.ok())
        return openError(result);
    if (holdMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    port.close();
    std::cout << "result=ok\n";
    return 0;
}
