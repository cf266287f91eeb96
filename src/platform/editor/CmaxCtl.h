#pragma once

#include "CmaxLanguage.h"

#include <Qsci/qsciscintilla.h>

#include <QPixmap>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QRegularExpression;

namespace platform {

namespace cmax {
class Lexer;
}

/// A selection: where it starts (the anchor) and where it ends (the caret), lines and
/// columns counted from 0, columns in characters. Column 9999 (or any column past the end)
/// stands for the end of the line. ColumnSel marks a rectangular selection.
struct CmaxRange
{
    std::int32_t StartLineNo = 0;
    std::int32_t StartColNo = 0;
    std::int32_t EndLineNo = 0;
    std::int32_t EndColNo = 0;
    bool ColumnSel = false;

    bool IsEmpty() const { return StartLineNo == EndLineNo && StartColNo == EndColNo; }
    /// Puts the start before the end (for a rectangle: top left and bottom right).
    void Normalize();
    bool operator==(const CmaxRange &) const = default;
};

/// The numbered commands of CmaxCtl::ExecuteCmd.
namespace cmaxcmd {
inline constexpr int LowerCase = 125;
inline constexpr int SelectLine = 136;
inline constexpr int SelectAll = 137;
inline constexpr int UpperCase = 147;
inline constexpr int LineDown = 157;    ///< caret one line down, kept in view
inline constexpr int GotoLine = 168;    ///< data: the line (from 0); always raises SelChange
inline constexpr int ReplaceNext = 170; ///< replace the selected match, find the next
inline constexpr int ReplaceAllText = 171;
inline constexpr int ReplaceAllSelection = 172;
inline constexpr int FindPrevious = 174;
inline constexpr int FindNext = 176;
inline constexpr int MarkAll = 177; ///< bookmark every line holding a match
inline constexpr int DocumentStart = 189;
inline constexpr int BookmarkToggle = 204;
inline constexpr int BookmarkPrevious = 205;
inline constexpr int BookmarkNext = 206;
inline constexpr int BookmarkClearAll = 207;
inline constexpr int BeginUndoStep = 225;
inline constexpr int EndUndoStep = 226;
inline constexpr int DropSelection = 229; ///< the caret stays where it is
inline constexpr int RegExpOn = 230;
inline constexpr int RegExpOff = 231;
inline constexpr int WholeWordOn = 232;
inline constexpr int WholeWordOff = 233;
inline constexpr int MatchCaseOn = 236;
inline constexpr int MatchCaseOff = 237;
} // namespace cmaxcmd

/// Colour classes of CmaxCtl::SetClassColor. Font-style classes are cmax::TextClass.
namespace cmaxcolour {
inline constexpr int Window = 0;
inline constexpr int LeftMarginBack = 1;
inline constexpr int BookmarkFore = 2;
inline constexpr int BookmarkBack = 3;
/// Text class c has its text colour at 4 + 2c and its back colour at 5 + 2c (c 0 to 10).
inline constexpr int TextFore = 4;
inline constexpr int LineNumberFore = 26;
inline constexpr int LineNumberBack = 27;
inline constexpr int HorzDivLine = 28;
inline constexpr int VertDivLine = 29;
inline constexpr int HighlightedLineBack = 30;
inline constexpr int Count = 31;
/// A class given this colour shows the editor's own.
inline constexpr std::int32_t Own = -1;
} // namespace cmaxcolour

/// Font styles of CmaxCtl::SetClassFontStyle, combined by adding.
namespace cmaxfont {
inline constexpr int Normal = 0;
inline constexpr int Bold = 1;
inline constexpr int Italic = 2;
inline constexpr int Underline = 4;
} // namespace cmaxfont

/// The syntax-colouring editor of every document window and of the transfer dialog.
///
/// Text crosses as UTF-8 (Text, GetLine, SelText ...) or, for the readers and writers of NC
/// programs, as Windows-1252 bytes (TextBytes, SetTextBytes, OpenFile). Every line ends
/// in CR LF: text put in with LF, CR or CR LF line ends is stored with CR LF.
/// LineCount is at least 1; a text ending in CR LF has an empty last line.
///
/// Events are signals, raised synchronously: Change after every change of the text by
/// the user or by a member (once per member call), SelChange when the selection or caret
/// moved (and after ExecuteCmd 168 in any case), KeyPress for every typed character before
/// it is inserted, ContextMenu instead of a menu of its own, MouseDown before a button
/// press is handled. OpenFile raises no Change: a loaded file is no edit.
class CmaxCtl : public QsciScintilla
{
    Q_OBJECT

public:
    explicit CmaxCtl(QWidget *parent = nullptr);
    ~CmaxCtl() override;

    // Text
    std::string Text() const;
    /// Replaces the whole text; the caret goes to the start, the undo history and the
    /// bookmarks are emptied and the text counts as unmodified. Works while ReadOnly.
    void SetText(std::string_view utf8);
    std::string TextBytes() const;
    void SetTextBytes(std::string_view cp1252);
    /// SetTextBytes in pieces of about `piece` bytes, calling `between(done, total)` (bytes
    /// of cp1252 taken so far and in all) after each one, where a progress display may let
    /// the message loop run: the editor is not drawn and raises no event meanwhile. When
    /// between returns false the load stops there, the text holding what was loaded, and
    /// the result is false.
    bool SetTextBytes(std::string_view cp1252, std::size_t piece,
                      const std::function<bool(std::size_t done, std::size_t total)> &between);
    /// The file's bytes (Windows-1252) become the text, as SetText. False, with the text
    /// unchanged, when the file cannot be read.
    bool OpenFile(const std::string &path);
    /// Characters of Text, each CR LF counting two.
    std::int32_t TextLength() const;
    std::int32_t LineCount() const;
    /// The line without its line end; "" for an index outside the text.
    std::string GetLine(std::int32_t index) const;

    // Selection
    CmaxRange GetSel(bool normalise) const;
    /// Selects the range, lines and columns clamped into the text; scroll brings its end
    /// into view.
    void SetSel(const CmaxRange &range, bool scroll);
    std::string SelText() const;
    /// Replaces the selection, or inserts at the caret; "" deletes the selection. The
    /// caret ends after the new text. Refused while ReadOnly.
    void SetSelText(std::string_view utf8);
    void ReplaceSel(std::string_view utf8) { SetSelText(utf8); }
    /// Inserts at the caret (a selection stays in the text) and puts the caret after it.
    void InsertAtCaret(std::string_view utf8);
    /// Appends the text at the end, wherever the caret is, also while ReadOnly: the way
    /// text arriving from outside is collected. The caret and the selection stay; the
    /// append is no undo step (the undo history is emptied).
    void AppendText(std::string_view utf8);
    void SetCaretPos(std::int32_t line, std::int32_t column);
    /// The word at the caret, or the one the caret stands right after; "" when none.
    std::string CurrentWord() const;

    // Commands: true when the command ran (a find found, a bookmark was reached ...).
    // The search commands (170 to 177) share one way of matching FindText: a plain text
    // matches anywhere, a regular expression (Perl syntax with Unicode properties) within
    // one line, seeing that whole line; replace all changes exactly the matches that find
    // next visits, in one pass and one undo step, and an invalid expression matches nothing.
    // In a regular replacement "\0" to "\9" stand for the match and its groups.
    bool ExecuteCmd(int command, std::int32_t data = 0);
    std::string FindText() const { return findText; }
    void SetFindText(std::string_view utf8) { findText = utf8; }
    std::string ReplText() const { return replText; }
    void SetReplText(std::string_view utf8) { replText = utf8; }
    bool RegExp() const { return regExp; }
    bool WholeWord() const { return wholeWord; }
    bool MatchCase() const { return matchCase; }
    /// Replacements made by the last ExecuteCmd 171 or 172.
    std::int32_t LastReplaceCount() const { return lastReplaceCount; }

    /// Off, the editor is not drawn until it is switched on again, so that a run of changes
    /// shows once. On by default.
    void SetRedraw(bool on);
    bool Redraw() const { return redraw; }

    bool CanUndo() const;
    bool CanRedo() const;
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();

    /// Bookmarked lines in ascending order; empty when there is none.
    std::vector<std::int32_t> GetAllBookmarks() const;

    /// Prints the whole text on the printer as it is coloured; false when nothing could be
    /// printed.
    bool PrintContents(QPrinter &printer);
    /// Prints the whole text on the printer the user chooses in the printer dialog; a
    /// cancelled dialog prints nothing. False when nothing was printed.
    bool PrintContents();
    /// When set, it takes the place of the printer dialog: it sets the printer up and
    /// returns whether to print, as OK or Cancel in the dialog would.
    static inline std::function<bool(QPrinter &printer)> ChoosePrinter;

    // Properties
    std::string Language() const { return languageName; }
    /// Colours by the language registered under the name ("" or an unknown name: plain
    /// text). The name is kept as given.
    void SetLanguage(std::string_view name);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    bool Modified() const;
    void SetModified(bool on);
    bool DisplayWhitespace() const { return showWhitespace; }
    void SetDisplayWhitespace(bool on);
    bool LineNumbering() const { return lineNumbering; }
    void SetLineNumbering(bool on);
    /// The line drawn with the highlight colour, -1 for none. It moves with the text when
    /// lines are inserted or removed above it.
    std::int32_t HighlightedLine() const;
    void SetHighlightedLine(std::int32_t line);
    /// The images of the left margin; the first one marks bookmarked lines (without one
    /// they carry a mark in the bookmark colours).
    void SetImageList(std::vector<QPixmap> images);
    const std::vector<QPixmap> &ImageList() const { return images; }

    // Font and colours
    std::string FontName() const { return fontName; }
    /// A font the system lacks is shown in the system's fixed-pitch font.
    void SetFontName(std::string_view name);
    double FontSize() const { return fontSize; }
    void SetFontSize(double points);
    /// Colour 0x00BBGGRR, or cmaxcolour::Own. False (nothing changed) for a class outside
    /// 0 to 30 or a value outside 0 to 0xFFFFFF other than Own.
    bool SetClassColor(int colourClass, std::int32_t colour);
    std::int32_t ClassColor(int colourClass) const;
    /// Style of cmaxfont flags (0 to 7) for a text class 0 to 11; false otherwise.
    bool SetClassFontStyle(int textClass, int style);
    int ClassFontStyle(int textClass) const;

    // Behaviour
    /// In a language that ignores case, a keyword typed in another case is rewritten as
    /// listed once the word is ended.
    bool NormalizeCase() const { return normalizeCase; }
    void SetNormalizeCase(bool on) { normalizeCase = on; }
    /// 0 off, 1 a new line takes the indentation of the line before, 2 also one step more
    /// after a line that ends with a scope opener. False for another mode.
    bool SetAutoIndentMode(int mode);
    int AutoIndentMode() const { return autoIndentMode; }
    /// Columns per tab, at least 1.
    bool SetTabWidth(int columns);
    int TabWidth() const;
    void SetExpandTabs(bool on);
    bool ExpandTabs() const;
    /// Replacing keeps the letter case of each match (upper, lower, capitalised).
    void SetReplacePreserveCase(bool on) { preserveCase = on; }
    bool ReplacePreserveCase() const { return preserveCase; }
    /// Base of the line numbers: 2, 8, 10 or 16; false for another.
    bool SetLineNumberStyle(int radix);
    int LineNumberStyle() const { return numberRadix; }
    /// The number shown for the first line.
    void SetLineNumberStart(int first);
    int LineNumberStart() const { return numberStart; }
    /// The margin of bookmarks and images.
    void SetLeftMargin(bool on);
    bool LeftMargin() const { return leftMargin; }
    /// While the vertical scroll bar is dragged, a tip shows the number of the top line.
    void SetLineToolTips(bool on) { lineToolTips = on; }
    bool LineToolTips() const { return lineToolTips; }
    /// Text can be dropped on the editor (and so dragged within it).
    void SetDragDrop(bool on);
    bool DragDrop() const { return dragDrop; }
    /// Alt with the mouse or with Shift and the arrow keys selects a rectangle.
    void SetColumnSelection(bool on);
    bool ColumnSelection() const { return columnSelection; }
    /// The wheel scrolls one line per step instead of the desktop's step.
    void SetSmoothScroll(bool on) { smoothScroll = on; }
    bool SmoothScroll() const { return smoothScroll; }
    /// 0 keeps no undo history; any other value keeps all of it.
    void SetUndoLimit(std::int32_t limit);
    std::int32_t UndoLimit() const { return undoLimit; }
    /// The selection is drawn to the right edge past the ends of its lines.
    void SetSelBounds(bool on);
    bool SelBounds() const { return selBounds; }
    void SetHScrollVisible(bool on);
    bool HScrollVisible() const { return hScroll; }
    void SetVScrollVisible(bool on);
    bool VScrollVisible() const { return vScroll; }
    /// Lines longer than this many bytes are shown uncoloured, which lays them out far
    /// sooner; 0 colours every line.
    void SetPlainLineLength(std::int32_t bytes);
    std::int32_t PlainLineLength() const;
    /// The highlighted line is drawn; off keeps HighlightedLine but shows no highlight.
    void SetHighlight(bool on);
    bool Highlight() const { return highlight; }

signals:
    void Change(platform::CmaxCtl *control);
    void SelChange(platform::CmaxCtl *control);
    /// keyAscii is the character's Windows-1252 code ('?' for one the code page lacks),
    /// shift 1 Shift, 2 Ctrl, 4 Alt. Setting cancel keeps the editor from acting on it.
    void KeyPress(platform::CmaxCtl *control, int keyAscii, int shift, bool &cancel);
    /// The editor shows no menu of its own.
    void ContextMenu(platform::CmaxCtl *control, QPoint globalPos);
    /// button 1 left, 2 right, 4 middle; x and y in pixels of the editor's text area.
    /// Setting cancel keeps the editor from acting on the press.
    void MouseDown(platform::CmaxCtl *control, int button, int shift, int x, int y, bool &cancel);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// Events of one member call are raised once, when the outermost scope ends.
    class Scope
    {
    public:
        explicit Scope(CmaxCtl &c) : ctl(c) { ++ctl.depth; }
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        CmaxCtl &ctl;
    };

    long sci(unsigned int message, unsigned long w = 0, long l = 0) const;
    bool runCommand(int command, std::int32_t data);
    long position(std::int32_t line, std::int32_t column) const;
    void lineColumn(long pos, std::int32_t &line, std::int32_t &column) const;
    std::string range(long from, long to) const;
    void insertText(long pos, std::string_view utf8);
    std::string_view buffer() const;
    void loadText(const std::string &utf8, std::int32_t characters);
    void beginLoad(std::size_t utf8Bytes);
    void endLoad(std::int32_t characters);
    void flushEvents();
    void countInsertion() const;
    void checkSelection();
    void onModified(int position, int type, const char *text, int length, int linesAdded, int line,
                    int, int, int, int);
    void onCharAdded(int ch);
    void onLanguageRegistered(const std::string &name);
    void applyStyles();
    void applyMargins();
    void updateNumberMargin();
    void updateMarginTexts(long firstLine, long lastLine);
    void defineBookmarkMarker();
    void showHighlight();
    void scrollToLine(long line);
    /// What a search goes on with after a match.
    enum class MatchStep { Match, NextLine, Stop };
    struct RegexHit;
    using MatchSink = std::function<MatchStep(long start, long end, const RegexHit *hit)>;
    int searchFlags() const;
    QRegularExpression compiledFindText() const;
    long findIn(long from, long to, long &matchEnd);
    /// Gives every match of FindText lying between from and to to the sink, in text order;
    /// hit is set for a regular expression. False when nothing can be searched (no text or
    /// an invalid expression).
    bool forEachMatch(long from, long to, const MatchSink &sink);
    bool forEachRegexMatch(const QRegularExpression &expression, long from, long to,
                           const MatchSink &sink);
    bool lastRegexMatch(const QRegularExpression &expression, long from, long to, long skipEmptyAt,
                        long &matchStart, long &matchEnd);
    bool firstMatch(long from, long startLimit, long skipEmptyAt, long &matchStart, long &matchEnd);
    bool find(bool forward);
    bool replaceNext();
    std::int32_t replaceAll(long from, long to);
    std::string replacementFor(long from, long to) const;
    void appendRegexReplacement(std::string &out, std::string_view repl, const RegexHit &hit);
    bool gotoBookmark(bool forward);
    std::int32_t markAll();
    std::unique_ptr<QMouseEvent> withoutAlt(const QMouseEvent &event) const;

    cmax::Lexer *lexer = nullptr;
    int listenerId = 0;
    std::string languageName;

    int depth = 0;
    bool changePending = false;
    bool selChangeForced = false;
    bool loading = false;
    bool loadReadOnly = false;
    long lastAnchor = -1;
    long lastCaret = -1;
    bool lastRect = false;
    mutable std::int32_t characters = 0;
    mutable long pendingInsert = -1; ///< an insertion not yet counted in characters
    long pendingInsertLength = 0;
    bool forcedModified = false;
    int wheelRest = 0;
    int undoDepth = 0;

    std::string findText;
    std::string replText;
    bool regExp = false;
    bool wholeWord = false;
    bool matchCase = false;
    std::int32_t lastReplaceCount = 0;
    bool redraw = true;

    bool showWhitespace = false;
    bool lineNumbering = false;
    int highlightHandle = -1;
    std::vector<QPixmap> images;

    std::string fontName = "Consolas";
    double fontSize = 10;
    std::array<std::int32_t, cmaxcolour::Count> colours{};
    std::array<int, cmax::TextClassCount> fontStyles{};

    bool normalizeCase = false;
    int autoIndentMode = 0;
    bool preserveCase = false;
    int numberRadix = 10;
    int numberStart = 1;
    bool leftMargin = true;
    bool lineToolTips = false;
    bool dragDrop = true;
    bool columnSelection = true;
    bool smoothScroll = false;
    std::int32_t undoLimit = -1;
    bool selBounds = false;
    bool hScroll = true;
    bool vScroll = true;
    bool highlight = true;
    int numberDigits = 0;
};

} // namespace platform
