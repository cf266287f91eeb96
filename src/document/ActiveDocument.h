#pragma once

#include "document/m_VKT.h"

#include <cstdint>
#include <string>

/// What the command dispatcher (and every other window above the document) reaches of the
/// active document: its editor, its view and its own members. A document window derives
/// from ActiveDocument (beside QWidget) and forwards these members to its editor control and
/// view control; every member has a do-nothing default so a window that has no such part yet
/// still takes commands. The interfaces live with the document, below the main window, so
/// that the document implements them without including anything of the main window.
namespace mf {

/// A selection range of the editor; lines and columns count from 0.
struct EditorRange
{
    std::int32_t startLine = 0;
    std::int32_t startColumn = 0;
    std::int32_t endLine = 0;
    std::int32_t endColumn = 0;
};

/// The numbered editor commands the dispatcher uses.
namespace editorcmd {
inline constexpr int LowerCase = 125;
inline constexpr int SelectLine = 136;
inline constexpr int SelectAll = 137;
inline constexpr int UpperCase = 147;
inline constexpr int FindPrev = 174;
inline constexpr int FindNext = 176;
inline constexpr int BookmarkToggle = 204;
inline constexpr int BookmarkPrev = 205;
inline constexpr int BookmarkNext = 206;
inline constexpr int BookmarkClearAll = 207;
inline constexpr int RegExpOff = 231;
inline constexpr int MatchCaseOn = 236;
} // namespace editorcmd

/// The document's editor control, members named as the editor names them.
class DocEditor
{
public:
    virtual ~DocEditor() = default;
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }
    virtual bool CanCut() const { return false; }
    virtual bool CanCopy() const { return false; }
    virtual bool CanPaste() const { return false; }
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}
    /// Replaces the selection (inserts at the caret when nothing is selected).
    virtual void SetSelText(const std::string &text) {}
    virtual bool ExecuteCmd(int command) { return false; }
    virtual EditorRange GetSel(bool normalise) const { return {}; }
    virtual void SetCaretPos(std::int32_t line, std::int32_t column) {}
    /// Prints the whole text.
    virtual void PrintContents() {}
    virtual void SetFindText(const std::string &text) {}
    /// The editor language: the dialect name, another language or "" for plain text.
    virtual std::string Language() const { return {}; }
    /// Sets the editor language, and with it the colouring; "" for plain text.
    virtual void SetLanguage(const std::string &language) {}
    virtual std::string Text() const { return {}; }
    virtual std::int32_t TextLength() const { return 0; }
    /// The number of lines that carry a bookmark.
    virtual int BookmarkCount() const { return 0; }
    virtual void setReadOnly(bool value) {}
};

/// The document's view control, members named as the view control names them.
class DocView
{
public:
    virtual ~DocView() = default;
    virtual std::int32_t Mode() { return 0; }
    virtual void setMode(std::int32_t mode) {}
    virtual void SetZoom(std::int32_t zoom) {}
    virtual void SetView(std::int32_t view) {}
    virtual bool ShowAxis() { return false; }
    virtual void setShowAxis(bool value) {}
    virtual bool ShowBounds() { return false; }
    virtual void setShowBounds(bool value) {}
    virtual void setShowBoundsInteractive(bool value) {}
    virtual void setBoundsColor(std::uint32_t color) {}
    virtual std::uint32_t BackColor() { return 0; }
    virtual void Refresh() {}
};

class ActiveDocument
{
public:
    virtual ~ActiveDocument() = default;
    /// The document's slot, 1 to 20; 0 only for the hidden template document.
    virtual int FNum() const { return 0; }
    /// True once the window's close has gone on: it holds no slot and takes no command.
    virtual bool Closing() const { return false; }
    /// The editor and the view; null while the window has none.
    virtual DocEditor *Cmax() { return nullptr; }
    virtual DocView *BP() { return nullptr; }
    /// The full path of the document's file; "" or a new document's name when unsaved.
    virtual std::string Doc_FileFullName() const { return {}; }
    virtual bool ShowFastFeed() const { return true; }
    virtual void setShowFastFeed(bool value) {}
    virtual int LayerCount() const { return 0; }
    /// Shows or hides every rapid move as ShowFastFeed says, then redraws.
    virtual void FastFeedOnOff() {}
    /// Runs the animation; returns when it has ended.
    virtual void Animation() {}
    virtual void GeoInfo_Copy() {}
    virtual void GeoInfo_Hide(bool DoHide) {}
    /// Re-interprets the text and redraws the view; the label only names the caller.
    virtual void GrafikMachen(const std::string &fromWhere) {}
    /// The layer dialog of this document, modal over the main window.
    virtual void ShowLayerDialog() {}
};

/// Set by "animstop" (and by Esc or a mouse action in a document), cleared by "animgo";
/// the running animation ends once it is true.
inline bool AnimationStop = false;
/// True while the geometry info pane of the document windows is hidden.
inline bool GeoInfoHidden = false;
/// The program-wide end-point marker flag ("GUI"/"MarkEndsBackplot"): the backplot's own.
inline bool &MarkEndsBackplot = m_VKT::MarkEndsBackplot;

} // namespace mf
