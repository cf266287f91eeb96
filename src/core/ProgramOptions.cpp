/*
 * Fills the options record from the stored settings in one pass. Each value goes through a helper
 * that fixes how its text is read and which limits apply. The two kinds of switch are read by
 * different rules.
 */
#include "ProgramOptions.h"

#include "TextNumber.h"
#include "m_Registry.h"
#include "m_Strings.h"

#include <string>

namespace mf {

namespace {

// Any text that Val reads as a nonzero number counts as on, so both "1" and "-1" do.
bool flag(const char *section, const char *key)
{
    return m_Strings::Val(m_Registry::INIGet(section, key)) != 0;
}

// Stricter than flag: only the exact text "-1" is on, so "1" is off here.
bool exactlyOn(const char *section, const char *key)
{
    return m_Registry::INIGet(section, key) == "-1";
}

// A value below 10 becomes 500, not def, which is only handed to the settings lookup. With max
// 20000, 5 gives 500 and 50000 gives 20000.
float speed(const char *key, const char *def, float max)
{
    const double value = m_Strings::ValDot(m_Registry::INIGetDefault("Graphics", key, def));
    if (value < 10)
        return 500;
    if (value > max)
        return max;
    return static_cast<float>(value);
}

} // namespace

void Init_Options(ProgramOptionsRecord &options)
{
    options.RecognizeFileChange = flag("Editor", "RecognizeFileChange");
    options.ShowPathInWindowTitle = flag("Editor", "ShowPathInWindowTitle");
    options.ShowPathInTab = flag("Editor", "ShowPathInTab");
    options.HighLight = flag("Editor", "Highlight");
    options.ShowWhiteSpace = flag("Editor", "ShowWhiteSpace");
    options.LineNumbering = flag("Editor", "LineNumbering");
    options.G0_Vel = speed("G0_Vel", "3000", 20000);
    options.G1_Vel = speed("G1_Vel", "12000", 32000);
    options.RefreshAuto = exactlyOn("Backplot", "RefreshAuto");
    options.RefreshAutoSingle = exactlyOn("Backplot", "RefreshAutoSingle");
    // A threshold that is no number must not stop the start with a message: the default
    // keeps the automatic refresh working as shipped.
    options.Threshold =
        textnumber::WholeNumber(m_Registry::INIGetDefault("Backplot", "Threshold", "10000"))
            .value_or(10000);
}

} // namespace mf
