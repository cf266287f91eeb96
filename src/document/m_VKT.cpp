/*
 * Carries the graphics settings from the settings file into the shared GraphicsSettings record and
 * from there into a document's view. Each stored text is turned into a number, rounded and
 * range-checked before it reaches a field. VKT_Init refreshes the whole record and then passes it
 * to the view step by step, so the reading has to come first. The questions about open views go
 * through Qt's widget list, and the software-rendering choice is read straight from a given path,
 * without the shared record.
 */
#include "m_VKT.h"

#include "f_DOC.h"
#include "m_Files_Open.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_UI_Settings.h"
#include "core/m_VBExtensions.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace m_VKT {

namespace {

// The default is a text as well, so a stored value and a default take the same way through ValDot.
double readNumber(const char *key, const char *def)
{
    return m_Strings::ValDot(m_Registry::INIGetDefault("Graphics", key, def));
}

/// Rounds half to even into T; a value outside T gives the default (a bad setting falls
/// back to its own default only).
template <class T> T rounded(double value, T def)
{
    // With the usual rounding mode 2.5 gives 2 and 3.5 gives 4. The range test has to stand before
    // the cast, because converting a double that does not fit the integer type is undefined.
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        return def;
    return static_cast<T>(r);
}

/// Colours are stored as RGB numbers; one too large for 32 bits keeps its default.
std::int32_t colour(const char *key, const char *def, std::int32_t fallback)
{
    const double r = std::nearbyint(readNumber(key, def));
    // Both readings of a 32-bit number are accepted, signed from -2147483648 and unsigned up to
    // 4294967295.
    if (!std::isfinite(r) || r < -2147483648.0 || r > 4294967295.0)
        return fallback;
    // The way through 64 bits and then unsigned keeps the bit pattern: 4294967295 and -1 both end
    // as -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(r)));
}

// Qt lists hidden widgets too and promises no order, so "first" in the callers means first in Qt's
// list, not the oldest or the active document.
std::vector<f_DOC *> documentWindows()
{
    std::vector<f_DOC *> windows;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *doc = qobject_cast<f_DOC *>(widget))
            windows.push_back(doc);
    }
    return windows;
}

} // namespace

// 8 samples reach level 3 through the default branch, and so does -1, which VKT_Init uses when
// nothing is stored.
std::int16_t AntiAliasLevel(std::int32_t samples)
{
    switch (samples) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return 3;
    }
}

void LoadGraphicsSettings(GraphicsSettingsRecord &record)
{
    // Fallbacks come from a fresh record, not from what the caller's record held before.
    const GraphicsSettingsRecord defaults;
    record.BackColor = colour("BackColor", "16777215", defaults.BackColor);
    record.BackColor2 = colour("BackColor2", "16777215", defaults.BackColor2);
    record.DotColor1 = colour("DotColor1", "255", defaults.DotColor1);
    record.DotColor2 = colour("DotColor2", "0", defaults.DotColor2);
    record.DotWidth = rounded<std::int16_t>(readNumber("DotWidth", "5"), defaults.DotWidth);
    // The fit to 16 bits is tested before the clamp: 50 becomes 10, but 100000 does not fit and
    // gives the default 1.
    record.OriginLinesWidth = static_cast<std::int16_t>(m_VBExtensions::ClampInt(
        rounded<std::int16_t>(readNumber("OriginLinesWidth", "1"), defaults.OriginLinesWidth), 1,
        10));
    record.OriginLinesExtension =
        m_VBExtensions::ClampDouble(readNumber("OriginLinesExtension", "0.1"), 0, 10);
}

// The two rendering choices are not written here, so saving a record leaves their stored values
// alone.
void SaveGraphicsSettings(const GraphicsSettingsRecord &record)
{
    using m_VBExtensions::StrDot;
    m_Registry::INIPut("Graphics", "BackColor", StrDot(record.BackColor));
    m_Registry::INIPut("Graphics", "BackColor2", StrDot(record.BackColor2));
    m_Registry::INIPut("Graphics", "DotColor1", StrDot(record.DotColor1));
    m_Registry::INIPut("Graphics", "DotColor2", StrDot(record.DotColor2));
    m_Registry::INIPut("Graphics", "DotWidth", StrDot(record.DotWidth));
    m_Registry::INIPut("Graphics", "OriginLinesWidth", StrDot(record.OriginLinesWidth));
    m_Registry::INIPut("Graphics", "OriginLinesExtension", StrDot(record.OriginLinesExtension));
}

bool GraphicsSettingsDiffer(const GraphicsSettingsRecord &a, const GraphicsSettingsRecord &b)
{
    return a.BackColor != b.BackColor || a.BackColor2 != b.BackColor2 ||
           a.DotColor1 != b.DotColor1 || a.DotColor2 != b.DotColor2 || a.DotWidth != b.DotWidth ||
           a.OriginLinesWidth != b.OriginLinesWidth ||
           a.OriginLinesExtension != b.OriginLinesExtension;
}

// Runs once per document but loads into the one shared record, so setting up a new view also
// refreshes the settings that other code reads from GraphicsSettings.
void VKT_Init(f_DOC &document)
{
    using com::Variant;
    // Each step reports its own failure; the next steps still run.
    constexpr const char *where = "m_VKT.VKT_Init";
    trap::Step(where, [] { LoadGraphicsSettings(GraphicsSettings); });
    trap::Step(where, [] {
        // Any whole number but 0 switches it on, so -1 counts as on; 0.4 rounds to 0 and stays
        // off.
        GraphicsSettings.SWRendering =
            rounded<std::int32_t>(readNumber("SWRendering", "0"), 0) != 0;
    });
    trap::Step(where, [] {
        GraphicsSettings.AntiAlias =
            AntiAliasLevel(rounded<std::int32_t>(readNumber("AntiAlias", "-1"), -1));
    });
    vektra::VektraClient &bp = document.View();
    const auto &g = GraphicsSettings;
    // These two are copies, unlike g, so they must be taken after the loading step or they would
    // hold the values from before it.
    const float width = g.OriginLinesWidth;
    const float extension = static_cast<float>(g.OriginLinesExtension);
    trap::Step(where, [&] { bp.call("ClearAll"); });
    trap::Step(where, [&] { bp.put("CCursor", Variant(std::int32_t{700})); });
    trap::Step(where, [&] { bp.put("SWRendering", Variant(g.SWRendering)); });
    trap::Step(where, [&] { bp.put("SceneAntiAliasing", Variant(std::int32_t{g.AntiAlias})); });
    trap::Step(where, [&] {
        // The three axes share one step: if the call for one axis throws, the axes after it are
        // not set.
        const std::uint32_t colours[3] = {m_UI::AxisColorX, m_UI::AxisColorY, m_UI::AxisColorZ};
        for (std::int32_t axis = 0; axis < 3; ++axis)
            bp.call("SetAxis", {Variant(axis), Variant::color(colours[axis]),
                                Variant(std::int32_t{4}), Variant(width), Variant(extension)});
    });
    trap::Step(where, [&] { bp.put("ToolTipCaption", Variant("")); });
    trap::Step(where, [&] {
        bp.put("ToolTipOffsetX", Variant(std::int32_t{32}));
        bp.put("ToolTipOffsetY", Variant(std::int32_t{32}));
    });
    trap::Step(where, [&] { bp.put("ToolTipDelay", Variant(std::int32_t{100})); });
    trap::Step(where, [&] {
        bp.put("AxisTextX", Variant("X"));
        bp.put("AxisTextY", Variant("Y"));
        bp.put("AxisTextZ", Variant("Z"));
    });
    trap::Step(where, [&] { bp.put("ToolTipVisible", Variant(true)); });
    trap::Step(where, [&] {
        // The cast to unsigned undoes the signed storage made by colour(), so the view gets the
        // same 32 bits that were read.
        bp.put("BackColor", Variant::color(static_cast<std::uint32_t>(g.BackColor)));
        bp.put("BackColor2", Variant::color(static_cast<std::uint32_t>(g.BackColor2)));
    });
    trap::Step(where, [] {
        // The text may come from another open document's view. Line feeds are replaced so that the
        // entry stays on one line of the settings file: "a", line feed, "b" is stored as "a | b".
        std::string info = VKT_GetInfo();
        std::string joined;
        for (char c : info) {
            if (c == '\n')
                joined += " | ";
            else
                joined += c;
        }
        m_Registry::INIWrite("Graphics", "OpenGLInfo", joined);
    });
}

std::string VKT_GetInfo()
{
    // One try block surrounds the whole search, so an exception from one view is reported and ends
    // it with an empty text.
    try {
        for (f_DOC *doc : documentWindows()) {
            std::string info = doc->View().OpenGLInfo();
            if (!info.empty())
                return info;
        }
    } catch (const std::exception &error) {
        trap::Report(error, "m_VKT.VKT_GetInfo", __LINE__);
    }
    return {};
}

std::int16_t VKT_GetResolution()
{
    try {
        for (f_DOC *doc : documentWindows()) {
            // A resolution that does not fit 16 bits becomes 0 here and is passed over like a view
            // that has none.
            const std::int16_t r = rounded<std::int16_t>(doc->View().Resolution(), 0);
            if (r > 0)
                return r;
        }
    } catch (const std::exception &error) {
        trap::Report(error, "m_VKT.VKT_GetResolution", __LINE__);
    }
    return 0;
}

bool SoftwareRenderingChosen(const std::string &iniPath)
{
    const std::string value = platform::ini::readString(iniPath, "Graphics", "SWRendering");
    return rounded<std::int32_t>(m_Strings::ValDot(value), 0) != 0;
}

void ApplyRenderingChoice(const std::string &iniPath)
{
    // An existing value of the variable is overwritten when the choice is on; when it is off, the
    // environment stays as the user set it.
    if (SoftwareRenderingChosen(iniPath))
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

void ToggleMarkEndsBackplot()
{
    // The stored choice is what gets flipped, not the flag in memory, so the result follows the
    // settings file even if the two differ.
    const std::string stored = m_Registry::INIGetDefault("GUI", "MarkEndsBackplot", "False");
    const QString text = QString::fromStdString(stored).trimmed();
    // Accepts the word True in any letter case with blanks around it, or any number but 0, which
    // covers the "-1" written below.
    const bool was = text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                     m_Strings::ValDot(stored) != 0;
    // The flag and the stored value change before the redraw, so code that runs during the drawing
    // already finds the new choice.
    MarkEndsBackplot = !was;
    m_Registry::INIPut("GUI", "MarkEndsBackplot", MarkEndsBackplot ? "-1" : "0");
    mf::get().RDisp("ToggleMarkEndsBackplot");
    if (f_DOC *doc = m_Files::ActiveDocument())
        doc->Backplot_Draw(true);
}

} // namespace m_VKT
