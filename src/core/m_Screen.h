#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QColorDialog;
class QMdiArea;
class QTabBar;
class QWidget;

/// Window helpers shared by the main window, the documents and the dialogs: the main
/// window's placement, switching documents in tab order, document captions, dialog sizes,
/// the pointer jump onto a dialog's default button and the colour dialog's custom colours.
///
/// The windows are found as the program lays them out: the main window is the top-level
/// widget named "MF" and its QMdiArea holds the document windows; the document tabs, each
/// named by the Tag of its document, are reached through mf::Services. A document window is the
/// widget of an MDI sub-window and carries the properties "FNum" (its slot, int), "Tag"
/// (its running number, int), "Doc_FileFullName" (QString) and "Changed" (bool).
namespace m_Screen {

/// Edges in twips; right and bottom lie just beyond the window.
struct TwipRect
{
    long Left = 0;
    long Top = 0;
    long Right = 0;
    long Bottom = 0;
    bool operator==(const TwipRect &) const = default;
};

/// The top-level window of that object name, null when none is open.
QWidget *FormNamed(std::string_view name);
/// The main window ("MF"), null while it is not loaded.
QWidget *MainForm();
/// The main window's document area, null without a main window.
QMdiArea *DocumentArea();

/// Twips per screen pixel: 1440 / the primary screen's logical DPI, 15 without a screen.
double TwipsPerPixel();

/// The primary screen's available area (less panels and docks), in pixels or in twips
/// (each edge times TwipsPerPixel, rounded).
void GetWorkArea(long &left, long &top, long &right, long &bottom, bool InTwips);

/// Moves the rectangle into the work area, keeping its size where it fits: down when above,
/// right when left of it; a bottom below it moves the top up (not above the area) and ends
/// on the area's bottom; a right beyond it likewise.
TwipRect KeepInWorkArea(TwipRect window, const TwipRect &work);

/// Places the main window from "Window"/"Left", "Top", "Right", "Bottom" (its outer frame
/// in twips) kept in the work area; with any of the four missing or empty it fills the work
/// area. "WindowState" 2 maximises it; 1 (minimised) and anything else leave it normal.
/// The outer frame is what is stored and what is restored, so placement does not creep
/// from start to start.
void WindowPosition_Load(QWidget &mainWindow);
void WindowPosition_Load();
/// Writes the outer frame only while the window is in the normal state, and "WindowState"
/// (0 normal, 1 minimised, 2 maximised) always.
void WindowPosition_Save(QWidget &mainWindow);
void WindowPosition_Save();

/// Activates the previous or next document in tab order, wrapping around. Nothing without
/// tabs.
void WindowSwitch(bool Previous);
/// The tag of the tab to activate: from the last tab whose tag is the active one (position
/// 0 when none is), one back or on, wrapping; 0 without tabs.
int WindowSwitchTag(const std::vector<int> &tabTags, int activeTag, bool Previous);

// The document tab strip: each tab's data is the Tag of its document. The main window
// serves mf::Services' tab members with these.
/// The position of the tab of that tag; -1 for none (or no strip).
int TabOfTag(const QTabBar *tabs, int tag);
/// The tags from left to right.
std::vector<int> TabTags(const QTabBar &tabs);
/// Adds the tab of that tag with that caption at the end and selects it.
void AddTaggedTab(QTabBar &tabs, int tag, const std::string &caption);

/// The caption of a document's tab and of its window: the whole path while
/// ProgramOptions.ShowPathInTab (ShowPathInWindowTitle) is on, else the part after the
/// last "/" (the whole text when it holds none).
std::string ReiterTitle(std::string_view fullPath);
std::string FensterTitle(std::string_view fullPath);

/// The modified marker: a caption is its title, followed by "*" while the document is
/// changed. A title that itself ends in "*" (a file name may) keeps that character.
std::string MarkedCaption(std::string_view title, bool changed);

/// Set the tab and window captions of document FNum from its path and its Changed flag.
/// Callers set Changed first; both give the same captions for the same flag.
void SternchenHinzu(int FNum);
void SternchenWeg(int FNum);

/// Sizes the dialog so that its inner area ends a third of the control's height to the
/// right of and below the control. The position stays.
void FitDialogToControl(QWidget &dialog, const QWidget &control);

/// The pointer has been moved for the dialog that is open; every dialog clears it when it
/// closes.
inline bool DialogJumped = false;

/// The desktop setting that moves the pointer onto the default button of new dialogs:
/// HKEY_CURRENT_USER "Control Panel\Mouse" "SnapToDefaultButton", on only when it is 1.
/// Read afresh each time.
bool SnapToDefaultOn();

/// Once per dialog, while that setting is on: puts the pointer on the centre of the
/// dialog's first control whose property "Tag" is "jump", else of its first default push
/// button, and sets DialogJumped. Nothing without either.
void dojump(QWidget &dialog);

/// Gives the colour dialogs the sixteen custom colours of "Graphics"/"CustomColors"
/// (0x00BBGGRR numbers separated by ";"), only when all sixteen read as whole numbers.
/// Qt keeps one set of custom colours for all colour dialogs of the program.
void LoadCustomColors(QColorDialog *dialog = nullptr);
/// Writes the sixteen colours in decimal separated by ";".
void SaveCustomColors(const std::array<std::uint32_t, 16> &colors);
/// The sixteen colours of a "CustomColors" text, or nothing.
bool ParseCustomColors(std::string_view text, std::array<std::uint32_t, 16> &colors);

} // namespace m_Screen
