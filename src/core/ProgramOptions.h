#pragma once

#include <cstdint>

/// Main-window state that the core and the document windows read and write directly:
/// the program options, the flag of a cancelled document close and the animation delay.
namespace mf {

/// The program options, loaded when the main window starts (Init_Options) and rewritten
/// field by field when the settings dialog saves. A missing or empty key gives the default
/// written here.
struct ProgramOptionsRecord
{
    // Section "Editor": on when the value's leading number ("." as point) is not 0.
    bool RecognizeFileChange = false;
    bool ShowPathInWindowTitle = false;
    bool ShowPathInTab = false;
    bool HighLight = false; ///< key "Highlight"
    bool ShowWhiteSpace = false;
    bool LineNumbering = false;
    // Section "Graphics", "," or "." as point: G0_Vel below 10 gives 500, above 20000
    // gives 20000; G1_Vel below 10 gives 500, above 32000 gives 32000.
    float G0_Vel = 3000;
    float G1_Vel = 12000;
    // Section "Backplot": the two flags are on only for the exact text "-1"; Threshold is
    // the whole number of the text, 10000 when the text is no number.
    bool RefreshAuto = false;
    bool RefreshAutoSingle = false;
    std::int32_t Threshold = 10000;
    /// "Graphics"/"AutoScroll", loaded with the UI display settings, not by Init_Options.
    bool AutoScroll = true;

    bool operator==(const ProgramOptionsRecord &) const = default;
};

inline ProgramOptionsRecord ProgramOptions;

/// Fills every field but AutoScroll from the settings file. Raises nothing.
void Init_Options(ProgramOptionsRecord &options);

/// Set by a document window whose close the user cancelled; the main window's close reads
/// and clears it right after it asked that window to close.
inline bool DocCloseCancelled = false;

/// Seconds between the steps of the document animation: |10 - speed slider| / 10.
inline float AnimationDelay = 1.0f;

} // namespace mf
