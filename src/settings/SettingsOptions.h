#pragma once

#include "DialectOptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The data side of the settings dialog: one value per control of its pages (check
/// states 0 or 1, texts, slider and spin positions, combo indices, swatch colours as
/// 0x00BBGGRR), the seven dialect records, and the load and save of all of it. The dialog
/// binds its widgets to these values; nothing here needs a window.
namespace settings {

/// The items of the origin-line extension combo, in list order.
inline constexpr std::array<std::string_view, 6> OriginLinesExtensionItems = {"0",   "0.1", "0.2",
                                                                              "0.5", "1",   "10"};

/// The controls' values; each field carries the name of its control and its form default.
struct Controls
{
    // Font page.
    std::string FontCombo1;
    std::string cbo_FontSize;
    /// The font name and size as loaded.
    std::string loadedFontName;
    std::string loadedFontSize;

    // Editor and program behaviour.
    int chk_ExterneAenderung = 0;
    int chk_YellowLine = 0;
    int chk_LineNumbering = 0;
    int chk_NeuesDokument = 0;
    int chk_PfadInFenstertitel = 0;
    int chk_PfadInReiter = 0;

    // Paths, tool database, simulation, DXF import (pages without a tree node).
    std::array<std::string, 3> txt_Pfade;
    /// The selected option button 0 to 2 of opt_WDB; -1 when none is.
    int opt_WDB = -1;
    std::string txt_WDB;
    int chk_WDB = 0;
    /// The texts of the numeric boxes txt_Aufloesung(0), (1) and txt_LaufzeitKorrektur
    /// (4 decimal places).
    std::array<std::string, 2> txt_Aufloesung;
    std::string txt_LaufzeitKorrektur;
    int chk_DXF_PolyLinienAuslassen = 0;
    int chk_DXF_Nur_Elemente = 0;

    // Automatic re-interpretation.
    int chk_BackplotRefresh = 0;
    int chk_BackplotRefreshSingle = 0;
    /// The threshold spin box's text (1000 to 1000000).
    std::string txt_BackplotSchwelle;

    // Appearance. The background swatches are lbl_Background(1) and (2): index 0 is unused.
    std::uint32_t lbl_AnimationColor = 12632256;
    std::array<std::uint32_t, 3> lbl_Background = {0, 16777215, 16777215};
    std::array<std::uint32_t, 2> lbl_DotEnd = {255, 0};
    int spn_DotEnd = 5;
    int spn_OriginLinesWidth = 1;
    /// Index into OriginLinesExtensionItems; -1 when the stored extension is none of
    /// them, which saving keeps.
    int cbo_Extension = 0;

    // OpenGL.
    int chk_OpenGLUseHardware = 1;
    /// 0 "-1" (highest), 1 "0", 2 "2", 3 "4", 4 "8" samples.
    int cbo_AA = 0;
    bool cbo_AA_Enabled = true;
    int sld_KreisAufloesung = 2;
    int sld_LineWidth = 2;
    /// lbl_AntiAlias(2): the OpenGL description of the first document's view.
    std::string lbl_AntiAlias2;

    // Tabs and icons.
    int sld_Tabs = 2;
    int chk_AutoScroll = 1;
    /// The "cad_new" buttons of tbr_24, tbr_32, tbr_48, tbr_64.
    std::array<bool, 4> tbr_Pressed = {false, false, false, false};

    /// The seven dialect records, in the order of DialectSections.
    std::array<DialectOptions, 7> Dialects;

    /// Releases all four icon-size buttons, then presses the one of size 0 to 3 (another
    /// size leaves all released).
    void IconSize_Show(int size);
    /// The size of the first pressed button; 0 when none is.
    int IconSize_Get() const;

    bool operator==(const Controls &) const = default;
};

/// Fills the controls from the settings file, the main window's program options and the
/// live graphics settings, and loads the seven dialect records. Each step runs under the
/// trap "f_Settings.LoadOptions": a value that cannot be converted (NoStartUpNewDoc,
/// LineWidthSet, NCInvertArc) is reported and its control keeps what it held.
void LoadOptions(Controls &controls);

/// Writes the controls and the dialect records into the settings file in one replacement
/// of the file, and applies them at once: the program options, every document window
/// (the hidden template too: white space, font, caret-line highlight, line numbers,
/// window and tab captions with the modified marker kept), the editor languages, the
/// pagers' automatic scrolling and the live graphics settings. Each step runs under the
/// trap "f_Settings.SaveOptions", so the next one still runs.
void SaveOptions(const Controls &controls);

/// Step 5 of saving alone: the font, white space, highlight, line numbers and captions of
/// every document window from the current program options.
void ApplyToDocuments(const std::string &fontName, const std::string &fontSize);

} // namespace settings
