/*
 * Takes a settings text such as "9600,n,8,1" apart, checks it, and derives facts about the line
 * from it. The text is split at its commas, the numeric fields are read, and each field is then
 * tested in turn, so the first one that fails decides the error code. The other functions parse
 * the text afresh from the configuration instead of keeping a result, so they share no state and
 * can be called in any order.
 */
#include "SerialLine.h"

#include <cctype>
#include <limits>
#include <vector>

namespace platform::serial {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Splits at each comma and trims blanks and tabs, so n commas give n + 1 parts: "" gives one empty
// part and "a," gives "a" and an empty one. The parts are views into the text and must not outlive
// it.
std::vector<std::string_view> fields(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma, npos - start is still at least the length of the rest, so
        // substr runs to the end of the text.
        parts.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// A whole number of digits only; nothing for anything else or beyond 32 bits.
std::optional<std::int64_t> digits(std::string_view text)
{
    // Ten digits give at most 9999999999, so the 64-bit sum cannot overflow. That is more than 32
    // bits hold, so a caller has to check the range before it narrows the value. Leading zeros
    // count towards the ten.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

const char *flag(bool value)
{
    return value ? "True" : "False";
}

} // namespace

std::optional<LineSettings> parseSettings(std::string_view text, Result &refusal)
{
    // Each refusal goes through here, so an empty return comes with a filled refusal. On success
    // the refusal is left untouched.
    auto refuse = [&](int number, std::string reason) -> std::optional<LineSettings> {
        refusal = Result::fail(number, std::move(reason));
        return std::nullopt;
    };
    const std::string quoted = "\"" + std::string(text) + "\"";
    const std::vector<std::string_view> parts = fields(text);
    if (parts.size() != 4)
        return refuse(code::BadSettings,
                      "The settings " + quoted + " are not baud,parity,data,stop.");
    for (std::string_view part : parts) {
        if (part.empty())
            return refuse(code::BadSettings, "The settings " + quoted + " leave a field empty.");
    }

    LineSettings settings;
    const std::optional<std::int64_t> baud = digits(parts[0]);
    // digits lets no sign through, so the lower test only catches zero. The upper one keeps the
    // cast below from changing the value.
    if (!baud || *baud <= 0 || *baud > std::numeric_limits<std::int32_t>::max())
        return refuse(code::BadSettings, "The baud rate " + std::string(parts[0]) + " is no rate.");
    settings.baud = static_cast<std::int32_t>(*baud);

    // tolower is undefined for negative values, hence the cast to unsigned char. A field longer
    // than one character becomes '\0', which the next test refuses.
    const char parity =
        parts[1].size() == 1
            ? static_cast<char>(std::tolower(static_cast<unsigned char>(parts[1][0])))
            : '\0';
    if (parity != 'e' && parity != 'm' && parity != 'n' && parity != 'o' && parity != 's')
        return refuse(code::BadSettings,
                      "The parity " + std::string(parts[1]) + " is not e, m, n, o or s.");
    settings.parity = parity;

    const std::optional<std::int64_t> dataBits = digits(parts[2]);
    if (!dataBits)
        return refuse(code::BadSettings,
                      "The data bits " + std::string(parts[2]) + " are no number.");
    // Text that is no number was refused above as BadSettings; a number out of range, such as 9,
    // gets its own code.
    if (*dataBits < 5 || *dataBits > 8)
        return refuse(code::BadDataBits, "A word of " + std::string(parts[2]) +
                                             " data bits is not possible (5 to 8).");
    settings.dataBits = static_cast<int>(*dataBits);

    // The stop bits are compared as text, so "1.0" and "01" are refused, although "08" passes as
    // data bits.
    if (parts[3] == "1")
        settings.stopHalves = 2;
    else if (parts[3] == "1.5")
        settings.stopHalves = 3;
    else if (parts[3] == "2")
        settings.stopHalves = 4;
    else
        return refuse(code::BadSettings,
                      "The stop bits " + std::string(parts[3]) + " are not 1, 1.5 or 2.");
    // A UART gives one and a half stop bits only on a 5-bit word (where two are asked
    // for); on a longer word they would silently become one.
    if (settings.stopHalves == 3 && settings.dataBits != 5)
        return refuse(code::BadState, "1.5 stop bits are possible with 5 data bits only.");
    return settings;
}

// Reports the first failure in the order port number, handshake, settings. The caller's settings
// are written only when all three pass.
Result checkConfig(const PortConfig &config, LineSettings &settings)
{
    if (config.CommPort < lowestPort || config.CommPort > highestPort)
        return Result::fail(code::BadPort, "There is no port number " +
                                               std::to_string(config.CommPort) + " (1 to 20).");
    if (config.Handshaking < 0 || config.Handshaking > 3)
        return Result::fail(code::BadState, "There is no handshake " +
                                                std::to_string(config.Handshaking) + " (0 to 3).");
    Result refusal;
    const std::optional<LineSettings> parsed = parseSettings(config.Settings, refusal);
    if (!parsed)
        return refusal;
    settings = *parsed;
    return {};
}

bool marksErrors(const PortConfig &config)
{
    Result ignored;
    const std::optional<LineSettings> parsed = parseSettings(config.Settings, ignored);
    return parsed && parsed->parity != 'n' && !config.ParityReplace.empty();
}

double bitsPerCharacter(const PortConfig &config)
{
    Result ignored;
    const std::optional<LineSettings> parsed = parseSettings(config.Settings, ignored);
    // The fallback equals the result for 8 data bits, no parity and one stop bit.
    if (!parsed)
        return 10;
    // Dividing by 2.0 keeps the half bit: "9600,e,5,1.5" gives 1 + 5 + 1 + 1.5 = 8.5.
    return 1 + parsed->dataBits + (parsed->parity != 'n' ? 1 : 0) + parsed->stopHalves / 2.0;
}

std::string propertiesText(const PortConfig &config)
{
    std::string text;
    auto line = [&](const char *label, const std::string &value) {
        text += label;
        text += value;
        text += "\n";
    };
    line("Comm Port: ", std::to_string(config.CommPort));
    line("DTR Enable: ", flag(config.DTREnable));
    line("Handshaking: ", std::to_string(config.Handshaking));
    line("In Buffer Size: ", std::to_string(config.InBufferSize));
    line("Input Len: ", std::to_string(config.InputLen));
    line("Input Mode: ", std::to_string(config.InputMode));
    line("Null Discard: ", flag(config.NullDiscard));
    line("Out Buffer Size: ", std::to_string(config.OutBufferSize));
    line("Parity Replace: ", config.ParityReplace);
    line("R Threshold: ", std::to_string(config.RThreshold));
    line("RTS Enable: ", flag(config.RTSEnable));
    // Printed as configured, without parsing, so a text that parseSettings would refuse still
    // shows up.
    line("Settings: ", config.Settings);
    line("S Threshold: ", std::to_string(config.SThreshold));
    return text;
}

} // namespace platform::serial
