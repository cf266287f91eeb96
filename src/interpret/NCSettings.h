#pragma once

#include "interpret/ElementData.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Loading of the dialect settings from the settings file. Settings are read afresh before
/// every interpretation, so a changed setting takes effect at the next one.
namespace interpret {

/// Looks up one key of a dialect's section; a missing key reads as "".
using SettingLookup = std::function<std::string(std::string_view key)>;

/// NCSettings from the values `lookup` gives, field by field. `previous` supplies the value
/// kept when NCInvertArc holds text that is no Boolean; each such fault is added to
/// `problems` (may be null).
NCSettings NCSettingsFromValues(const SettingLookup &lookup, const NCSettings &previous,
                                std::vector<std::string> *problems);

/// NCSettings of the dialect section `section` ("dina", "dinb", "dinc", "heidenhain",
/// "iselncp") of the settings file.
NCSettings LoadNCSettings(std::string_view section, const NCSettings &previous,
                          std::vector<std::string> *problems);

/// The HPGL reader's millimetres per plotter unit: key "HPGLFactor" of section "App"
/// (default 0.025); above 1.0001 it is 1.0, with no lower limit.
double HPGLFactorFromValue(std::string_view value);
double LoadHPGLFactor();

} // namespace interpret
