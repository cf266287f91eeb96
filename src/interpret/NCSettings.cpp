#include "interpret/NCSettings.h"

#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "platform/AsciiCase.h"

#include "core/m_App.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace interpret {

namespace {

// Numbers of the dialect settings are read with "." only: a comma ends the number.
double number(const std::string &text)
{
    return m_Strings::Val(text);
}

std::int32_t roundedInt(double v)
{
    // Halves to even, saturated to 32 bits.
    const double r = std::nearbyint(v);
    if (!(r >= std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            out.push_back(c);
    }
    return out;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

using platform::ascii::equalNoCase;

/// A whole text that is one number: sign, digits, an optional point with digits.
bool isNumberText(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    return digits > 0 && i == t.size();
}

/// A Boolean setting that may hold a number (not 0 is true) or the words True and False.
bool booleanText(const std::string &raw, bool &value)
{
    const std::string t = trimmed(raw.empty() ? std::string("0") : raw);
    if (equalNoCase(t, "true")) {
        value = true;
        return true;
    }
    if (equalNoCase(t, "false")) {
        value = false;
        return true;
    }
    if (isNumberText(t)) {
        value = number(t) != 0;
        return true;
    }
    return false;
}

} // namespace

NCSettings NCSettingsFromValues(const SettingLookup &lookup, const NCSettings &previous,
                                std::vector<std::string> *problems)
{
    NCSettings s;

    const double scale = number(lookup("NCScale"));
    s.NCScale = (scale <= 0 || scale > 1000) ? 1 : scale;

    s.NCStartX = std::clamp(number(lookup("NCStartX")), -100000.0, 100000.0);
    s.NCStartY = std::clamp(number(lookup("NCStartY")), -100000.0, 100000.0);
    s.NCStartZ = std::clamp(number(lookup("NCStartZ")), -100000.0, 100000.0);

    s.NCIJ = lookup("NCIJ") == "-1";
    s.SingleLineComments = withoutBlanks(lookup("SingleLineComments"));

    // Stored 1 to 6 select the plane rows 0 to 5; anything else (0 and -1 included) the
    // X-Y row, so the reader always has its axis letters.
    const std::int32_t plane = roundedInt(number(lookup("NCStandardPlane")));
    s.NCStandardPlane = (plane >= 1 && plane <= 6) ? plane - 1 : 0;

    const std::int32_t fastFeed = roundedInt(number(lookup("NCFastFeedSince")));
    s.NCFastFeedSince = fastFeed > 100000 ? 0 : fastFeed;

    s.NCToolChange = lookup("NCToolChange");
    if (s.NCToolChange.empty())
        s.NCToolChange = "T";
    s.NCFeed = lookup("NCFeed");
    if (s.NCFeed.empty())
        s.NCFeed = "F";
    s.NCSpindle = lookup("NCSpindle");
    if (s.NCSpindle.empty())
        s.NCSpindle = "S";

    const std::string invert = lookup("NCInvertArc");
    if (!booleanText(invert, s.NCInvertArc)) {
        s.NCInvertArc = previous.NCInvertArc;
        if (problems)
            problems->push_back("NCInvertArc: \"" + invert + "\" " +
                                m_App::LangStrOr(2967, "is not a Boolean value"));
    }

    s.NCFullCircleArc = number(lookup("NCFullCircleArc")) != 0;
    s.Axis4Char = lookup("Axis4Char");
    s.Axis4Reverse = lookup("Axis4Reverse") == "-1";
    return s;
}

NCSettings LoadNCSettings(std::string_view section, const NCSettings &previous,
                          std::vector<std::string> *problems)
{
    const std::string sectionName(section);
    return NCSettingsFromValues(
        [&sectionName](std::string_view key) { return m_Registry::INIGet(sectionName, key); },
        previous, problems);
}

double HPGLFactorFromValue(std::string_view value)
{
    const double f = m_Strings::ValDot(value);
    return f > 1.0001 ? 1.0 : f;
}

double LoadHPGLFactor()
{
    return HPGLFactorFromValue(m_Registry::INIGetDefault("App", "HPGLFactor", "0.025"));
}

} // namespace interpret
