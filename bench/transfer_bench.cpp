// transfer_bench: the serial transfer without a window.
//
//   transfer_bench options --ini PATH --profile N [--profile M ...]
//       loads the profiles in order onto a fresh dialog state (every list at item 0) with
//       the dialog's own loader and tables, and prints one R.<Field>= / S.<Field>= line per
//       field of the two option records, their Settings and their Device.
//   transfer_bench open --ini PATH --profile N --direction send|receive [--hold-ms T]
//       opens that profile's port with the real serial layer, keeps it open T ms and prints
//       result=ok, or result=error with code= and text= (the UI text that explains it).
#include "transfer/TransferOptions.h"
#include "transfer/TransferStyle.h"

#include "core/m_App.h"
#include "platform/Cp1252.h"
#include "platform/serial/SerialPort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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
                 "[--hold-ms T]\n";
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    std::string ini;
    std::string direction;
    std::vector<int> profiles;
    int holdMs = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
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
    if (command != "open" || profiles.size() != 1 || direction.empty())
        return usage();
    transfer::loadStyle(profiles.front(), values);
    transfer::applyAll(values, receive, send);
    const platform::serial::PortConfig config =
        direction == "send" ? transfer::portConfig(send) : transfer::portConfig(receive);
    platform::serial::SerialPort port;
    const platform::serial::Result result = port.open(config);
    if (!result.ok()) {
        std::cout << "result=error\ncode=" << result.code
                  << "\ntext=" << transfer::errorTextNumber(result.code) << '\n';
        return 1;
    }
    if (holdMs > 0) {
        QEventLoop loop;
        QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    port.close();
    std::cout << "result=ok\n";
    return 0;
}
