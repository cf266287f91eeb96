/*
 * Turns the "Graphics" settings and the desktop's accent colour into the shared look values of
 * m_UI. Init_UISettings reads the texts, parses them without the locale, brings most of them into
 * range and stores them in separately trapped steps, so that one failing group leaves the others
 * to load. The colour getters only return a value and can be called alone. The language file
 * functions build on DataFolder, so UI_Language_Get has to run before them.
 */
#include "m_UI_Settings.h"

#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/TextNumber.h"
#include "core/m_App.h"
#include "core/m_Files.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_VBExtensions.h"

#include "platform/SystemFacts.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <optional>

namespace m_UI {

namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Red sits in the low byte: rgb(227, 38, 33) is 0x2126E3. Nothing is masked, so each channel
    // must already be 0 to 255.
    return r | (g << 8) | (b << 16);
}

double graphicsNumber(const char *key, const char *def)
{
    return m_Strings::ValDot(m_Registry::INIGetDefault("Graphics", key, def));
}

} // namespace

std::string IconSuffix_Small(int size)
{
    static const char *const suffixes[] = {"_24", "_32", "_48", "_64"};
    return size >= 0 && size <= 3 ? suffixes[size] : "";
}

std::string IconSuffix_Large(int size)
{
    // Each entry doubles the small size at the same index, so the two tables have to change
    // together.
    static const char *const suffixes[] = {"_48", "_64", "_96", "_128"};
    return size >= 0 && size <= 3 ? suffixes[size] : "";
}

int IconSize_FromSuffix(std::string_view suffix)
{
    for (int size = 0; size <= 3; ++size) {
        // Pass small suffixes only: "_48" is also the large suffix of index 0, but gives 2 here.
        if (suffix == IconSuffix_Small(size))
            return size;
    }
    return 0;
}

std::uint32_t BackColorOf(std::string_view text)
{
    constexpr std::uint32_t windowColor = 0x80000005;
    if (text == "-1")
        return windowColor;
    const std::vector<std::string> parts = m_VBExtensions::Split6(text, ",");
    // Parts after the third are ignored: "10,20,30,40" reads as 10, 20, 30.
    if (parts.size() < 3)
        return windowColor;
    std::uint32_t channel[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::int32_t> value = textnumber::WholeNumber(parts[std::size_t(i)]);
        if (!value || *value < 0)
            return windowColor;
        // Without the limit, 300 (0x12C) would spill a bit into the next channel.
        channel[i] = static_cast<std::uint32_t>(std::min<std::int32_t>(*value, 255));
    }
    return rgb(channel[0], channel[1], channel[2]);
}

std::uint32_t UI_BackColor_Get()
{
    return BackColorOf(m_Registry::INIGetDefault("Graphics", "BackColorRGB", "-1"));
}

std::uint32_t UI_AccentColor_Get()
{
    const m_Registry::RegVariant stored = m_Registry::RegQueryValueVariant(
        m_Registry::RootKey::CurrentUser, "Software\\Microsoft\\Windows\\DWM", "AccentColor");
    // The mask drops the top byte, so that ToQColor cannot take the stored number for a system
    // colour 0x800000nn.
    if (const auto *number = std::get_if<std::int32_t>(&stored))
        return static_cast<std::uint32_t>(*number) & 0xFFFFFF;
    if (const auto *text = std::get_if<std::string>(&stored); text && !text->empty())
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(m_Strings::Val(*text))) &
               0xFFFFFF;
    if (const std::optional<std::uint32_t> palette = platform::system::accentColor())
        return *palette & 0xFFFFFF;
    return 0x80000002;
}

void Init_UISettings()
{
    constexpr const char *where = "m_UI.Init_UISettings";
    trap::Step(where, [] {
        const double size = graphicsNumber("IconSize", "1");
        // The range is tested before rounding, and a value outside it falls to 0, not to the
        // nearest end: 2.6 gives 3, but 3.2 gives 0.
        const int index = (size < 0 || size > 3) ? 0 : static_cast<int>(std::nearbyint(size));
        SmallIconSuffix = IconSuffix_Small(index);
        LargeIconSuffix = IconSuffix_Large(index);
    });
    trap::Step(where, [] { AccentColor = UI_AccentColor_Get(); });
    trap::Step(where,
               [] { mf::ProgramOptions.AutoScroll = graphicsNumber("AutoScroll", "-1") == -1; });
    trap::Step(where, [] {
        PagerScrollValue = 300;
        UIGap = static_cast<float>(4 * m_App::DpiTwips);
    });
    trap::Step(where, [] {
        AxisColorX = rgb(227, 38, 33);
        AxisColorY = rgb(0, 128, 0);
        AxisColorZ = rgb(51, 51, 204);
    });
    trap::Step(where, [] {
        UIBackColor = UI_BackColor_Get();
        LayoutGap = static_cast<float>(4 * m_App::DpiTwips);
    });
    trap::Step(where, [] { SplitterColor = 0x80000010; });
    trap::Step(where, [] {
        // Here rounding comes first and the nearest end wins: 3.4 gives 3, 0 gives 1, 100 gives 3.
        const double set = std::nearbyint(graphicsNumber("LineWidthSet", "2"));
        const int clamped = set < 1 ? 1 : set > 3 ? 3 : static_cast<int>(set);
        LineWidths = {clamped, clamped + 2, clamped};
    });
    trap::Step(where, [] {
        // The 64-bit step lets system colours through, as 0x80000005 is 2147483653 and exceeds a
        // signed 32-bit number.
        EndDots.DotColor1 = static_cast<std::uint32_t>(
            static_cast<std::int64_t>(std::nearbyint(graphicsNumber("DotEndC", "255"))));
        EndDots.DotColor2 = static_cast<std::uint32_t>(
            static_cast<std::int64_t>(std::nearbyint(graphicsNumber("DotEndB", "0"))));
        EndDots.DotWidth = static_cast<std::int16_t>(
            std::clamp(std::nearbyint(graphicsNumber("DotEndW", "5")), -32768.0, 32767.0));
    });
}

std::string LanguageFileOf(int index)
{
    static const char *const codes[] = {"DEU", "ENG", "FRA", "ESP", "ITA"};
    if (index < 0 || index > 4)
        return {};
    return DataFolder + "Lang/" + codes[index] + ".TXC";
}

bool LanguageInstalled(int index)
{
    const std::string file = LanguageFileOf(index);
    // An index outside 0 to 4 gives an empty name and is answered without asking the file system.
    return !file.empty() && m_Files::FileExists(file);
}

} // namespace m_UI
