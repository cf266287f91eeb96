#pragma once

#include <cstdint>
#include <string>

class f_DOC;

/// The main program's side of the view control's set-up: the graphics settings of
/// section "Graphics", the set-up of a new document's view, two questions about the open
/// views and the end-point dots of the backplot.
namespace m_VKT {

struct GraphicsSettingsRecord
{
    std::int32_t BackColor = 16777215;  ///< bottom of the background, RGB
    std::int32_t BackColor2 = 16777215; ///< top of the background
    bool SWRendering = false;
    std::int16_t AntiAlias = 3;        ///< SceneAntiAliasing 0..3
    double OriginLinesExtension = 0.1; ///< 0..10
    std::int16_t OriginLinesWidth = 1; ///< 1..10
    std::int32_t DotColor1 = 255;
    std::int32_t DotColor2 = 0;
    std::int16_t DotWidth = 5;
};

inline GraphicsSettingsRecord GraphicsSettings;

/// The backplot draws dots at both ends of every element ("GUI"/"MarkEndsBackplot").
inline bool MarkEndsBackplot = false;

/// Fills the load fields (colours, dots, origin lines) from the settings file. A value
/// that does not fit its field falls back to that field's default; the others load.
void LoadGraphicsSettings(GraphicsSettingsRecord &record);
void SaveGraphicsSettings(const GraphicsSettingsRecord &record);
/// True when the records differ in a load field (the two rendering choices do not count).
bool GraphicsSettingsDiffer(const GraphicsSettingsRecord &a, const GraphicsSettingsRecord &b);

/// "AntiAlias" samples (0, 2, 4, 8) as the view's SceneAntiAliasing value; others give 3.
std::int16_t AntiAliasLevel(std::int32_t samples);

/// Sets the document's view up from the graphics settings, before anything is drawn.
void VKT_Init(f_DOC &document);
/// The OpenGLInfo of the first document window that has one; "" when none has.
std::string VKT_GetInfo();
/// The Resolution of the first document window where it is above 0; 0 when none.
std::int16_t VKT_GetResolution();

/// The software-rendering choice of the settings file at iniPath ("Graphics"/
/// "SWRendering", rounded, non-zero is on). The OpenGL driver picks its renderer once per
/// process, so the program asks this before its application object exists and a change
/// counts from the next start.
bool SoftwareRenderingChosen(const std::string &iniPath);
/// Asks the driver for software rendering when the settings file says so.
void ApplyRenderingChoice(const std::string &iniPath);

/// Switches the end-point dots, stores the choice and redraws the active document; with
/// no document open the choice is stored and nothing is drawn.
void ToggleMarkEndsBackplot();

} // namespace m_VKT
