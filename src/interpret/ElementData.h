#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

/// The element list and layer list that every reader fills from a document's text, the
/// dialect settings the NC readers work from, and the frame all readers share: line range
/// from the selection, list sizing, appending an element with its layer, carrying layer
/// visibility over from the previous read, progress, and collected problems.
///
/// Every reader has the shape
///     ReadResult ImportXxx(const ReaderInput &input, ProgressSink &progress);
/// and is plain C++: it reads only the text snapshot in the input and touches no file.
namespace interpret {

/// Kind codes of an element (character codes of the original letters).
enum ElementKind : std::int16_t {
    KindEmpty = 0,     ///< empty slot
    KindStraight = 83, ///< 'S' straight move
    KindArc = 66,      ///< 'B' arc
    KindCircle = 75,   ///< 'K' full circle
};

/// A layer name shared by the layer's row and by every element of the layer: one string
/// per layer, not one per element. A default-constructed name reads as "". The handle is
/// one pointer to a counted string, since every element carries one.
class LayerName
{
public:
    LayerName() = default;
    explicit LayerName(std::string name);
    LayerName(const LayerName &other) noexcept : node(other.node) { retain(); }
    LayerName(LayerName &&other) noexcept : node(other.node) { other.node = nullptr; }
    LayerName &operator=(const LayerName &other) noexcept
    {
        LayerName copy(other);
        std::swap(node, copy.node);
        return *this;
    }
    LayerName &operator=(LayerName &&other) noexcept
    {
        std::swap(node, other.node);
        return *this;
    }
    ~LayerName() { release(); }

    const std::string &str() const;
    operator std::string_view() const { return str(); }
    bool operator==(std::string_view other) const { return str() == other; }
    bool operator==(const LayerName &other) const { return str() == other.str(); }

private:
    struct Node
    {
        explicit Node(std::string name) : text(std::move(name)) {}
        std::atomic<std::uint32_t> refs{1};
        const std::string text;
    };
    void retain() const noexcept
    {
        if (node)
            node->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        if (node && node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete node;
        node = nullptr;
    }
    Node *node = nullptr;
};

/// One element: a straight move, an arc or a full circle. Coordinates are stored after the
/// reader's scale factor. Arcs run counterclockwise from Angle1 to Angle2 (degrees, from
/// +X); a clockwise arc keeps its start in X1/Y1 and its end in X2/Y2 but has its angles
/// exchanged and Clockwise set. A full circle has Angle1 0 and Angle2 360.
/// The fields are ordered by size, so that the record has no padding inside.
struct ElementData
{
    double X1 = 0, Y1 = 0, Z1 = 0;
    double X2 = 0, Y2 = 0, Z2 = 0;
    double CX = 0, CY = 0, CZ = 0; ///< CZ equals Z1
    double Radius = 0;
    double Angle1 = 0, Angle2 = 0;
    double Height = 0; ///< Z2 - Z1 of an arc
    double Feed = 0;
    LayerName ToolName;          ///< name of the element's layer
    std::int32_t ToolIndex = 0;  ///< colour index 0..1000 (layer row, capped; DXF colour)
    std::int32_t LayerIndex = 0; ///< row in LayerListe, 0 for an empty slot
    std::int32_t LineNo = 0;     ///< 1-based editor line; the element's id in the view
    std::int32_t SpindleSpeed = 0;
    std::int16_t Kind = KindEmpty;
    bool Rapid = false;
    bool Clockwise = false;
};

/// One row of a layer list.
struct LayerRow
{
    std::string Name;
    std::int32_t Visible = 0; ///< 1 visible, 0 hidden
    bool operator==(const LayerRow &) const = default;
};

/// Rows 1..LayerCount are in use (in order of first appearance); row 0 is never used.
/// The list grows as far as a read needs: it has no fixed number of rows.
using LayerList = std::vector<LayerRow>;

/// The highest colour index; layer rows above it draw in this colour.
inline constexpr std::int32_t MaxColorIndex = 1000;

/// Colour index of an element on layer row `row`: the row itself, rows above 1000 share
/// ColorTable(1000) so that no layer is dropped.
inline std::int32_t colorIndexOfRow(std::int32_t row)
{
    return row > MaxColorIndex ? MaxColorIndex : row;
}

/// Dialect settings of the NC readers, loaded from the dialect's section of the settings
/// file before every interpretation (NCSettings.h). Letters are used as stored; the readers
/// upper-case each NC line, so a lower-case letter never matches.
struct NCSettings
{
    double NCScale = 1;                              ///< in (0, 1000], else 1
    double NCStartX = 0, NCStartY = 0, NCStartZ = 0; ///< clamped to +-100000
    bool NCIJ = false;                               ///< arc centres I/J/K are incremental
    std::string SingleLineComments; ///< each character starts a comment to line end
    std::string CommentStartChars = "()';/\\<>[]{}"; ///< a G-code line starting so is skipped
    std::int32_t InitialMode = 0; ///< plane row the Heidenhain reader starts with
    std::string AbsoluteCode = "G90";
    std::string IncrementalCode = "G91";
    std::int32_t NCStandardPlane = 0; ///< plane row 0..5 (X-Y row for anything else)
    std::int32_t NCFastFeedSince = 0; ///< Heidenhain: feeds below this are feed moves
    std::string NCToolChange = "T";
    std::string NCFeed = "F";
    std::string NCSpindle = "S"; ///< "UD" switches the G-code reader to pen words
    bool NCInvertArc = false;
    bool NCFullCircleArc = false;
    std::string Axis4Char; ///< rotary 4th axis letter, empty for none
    bool Axis4Reverse = false;

    bool operator==(const NCSettings &) const = default;
};

/// An editor selection as the editor reports it unnormalised: the end may lie before the
/// start. Lines and columns are 0-based.
struct TextSelection
{
    std::int32_t StartLine = 0;
    std::int32_t StartCol = 0;
    std::int32_t EndLine = 0;
    std::int32_t EndCol = 0;
};

/// Everything a reader reads: a snapshot of the document, never the document itself.
struct ReaderInput
{
    std::string Text;           ///< the editor text as cp1252 bytes, lines ended by CR LF
    std::int32_t LineCount = 0; ///< the editor's line count (at least 1 for an editor)
    TextSelection Selection;
    std::string Language;      ///< editor language, lower case
    NCSettings Settings;       ///< dialect settings (NC dialects)
    double HPGLFactor = 0.025; ///< millimetres per plotter unit (HPGL)
    LayerList OldLayerListe;   ///< the previous read's layers, whose visibility carries over
    bool HasOldLayers = false;
};

/// The kinds of input fault a reader reports. Each has its UI text (problemText) and an
/// English text for runs without the UI text table.
enum class ProblemKind : std::uint8_t {
    UnreadableLine,       ///< characters that are no text: the line is skipped
    GCodeOutOfRange,      ///< a G word whose number is too large
    NumberOutOfRange,     ///< an address word (named in the detail) whose number is too large
    MoveOutOfRange,       ///< a move whose coordinates are too large: skipped
    ArcOutOfRange,        ///< an arc whose coordinates are too large: skipped
    NoArcOfRadius,        ///< no arc of the programmed radius reaches the end point
    NoEndOfFile,          ///< a drawing without its EOF line
    EndsInsidePolyline,   ///< a drawing that ends inside a polyline
    EndsInsideEntity,     ///< a drawing that ends inside an entity, which is left out
    ArcSegmentOutOfRange, ///< a bulged polyline segment too large to draw: left out
    SpindleOutOfRange,    ///< a spindle speed beyond the whole numbers of 32 bits
    EntitiesNotRead,      ///< drawing entities of kinds the reader does not read (the kinds
                          ///< with their counts in the detail), once per read
};

/// An input fault of one read: the read goes on, the problems are shown once at its end.
struct ReadProblem
{
    std::int32_t LineNo = 0; ///< 1-based editor line, 0 when not tied to a line
    std::int32_t Column = 0; ///< 1-based byte column in the line, 0 when unknown
    std::string Raw;         ///< the start of the line as read (cp1252 bytes)
    std::string Message;     ///< what went wrong, in English (UTF-8)
    ProblemKind Kind = ProblemKind::UnreadableLine;
    std::string Detail; ///< the address word it concerns, or ""
};

/// What went wrong, in the UI language: the detail (an address word), ": " and the kind's
/// UI text; the English text while the UI text table has none.
std::string problemText(const ReadProblem &problem);

/// At most this many problems are kept as records; ProblemCount counts all of them.
inline constexpr std::size_t MaxProblemRecords = 100;

/// What one read produces; the document swaps it in whole.
/// Invariants: ED.size() == ED_Count + 1, ED[0] is empty; LineMap has indices 0..(number
/// of lines), LineMap[n] is the index of the last element of editor line n (1-based) or 0;
/// LayerListe.size() == LayerCount + 1; every element's LayerIndex is in 1..LayerCount.
struct ReadResult
{
    std::vector<ElementData> ED{1};
    std::int32_t ED_Count = 0;
    std::vector<std::int32_t> LineMap{0};
    LayerList LayerListe{1};
    std::int32_t LayerCount = 0;
    LayerList OldLayerListe{1}; ///< rows 1..n of the last read that made a layer
    bool HasOldLayers = false;

    bool Draw = false;      ///< false when the text was empty: the view keeps its state
    std::string ReaderName; ///< "f_DOC.ImportCNC" and so on, for messages
    std::vector<ReadProblem> Problems;
    std::int64_t ProblemCount = 0;

    /// Axis captions for the view; empty when the reader sets none.
    std::string AxisTextX, AxisTextY, AxisTextZ;

    /// Index in ED of the last element of 1-based line `lineNo`, 0 when none or outside.
    std::int32_t elementOfLine(std::int64_t lineNo) const;
};

/// Progress of a read. The base shows nothing; the document window passes one that shows it
/// in the main window's status bar, whose Show lets the message loop run, so re-entry can
/// happen inside it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void Init(std::int32_t total) {}
    virtual void Show(std::int32_t value) {}
    virtual void Reset() {}
};

/// Calls ProgressSink::Show by time (at most about every 15 ms), not once per line: the
/// message loop stays alive and a million-line text is not slowed by a million pumps.
class ProgressPump
{
public:
    explicit ProgressPump(ProgressSink &sink);
    /// Cheap enough to call for every line; `bytes` is the text position reached.
    void tick(std::int32_t value, std::size_t bytes)
    {
        if (++sinceCheck >= 256 || bytes - bytesAtCheck >= 65536)
            check(value, bytes);
    }

private:
    void check(std::int32_t value, std::size_t bytes);
    ProgressSink &sink;
    std::chrono::steady_clock::time_point last;
    std::uint32_t sinceCheck = 0;
    std::size_t bytesAtCheck = 0;
};

/// Lines to read: start .. end - 1 (0-based).
struct LineRange
{
    std::int32_t start = 0;
    std::int32_t end = 0;
};

/// The range from an unnormalised selection: its start and end line in order; when they are
/// equal (no selection, or one within a line) the whole text 0 .. lineCount. The end line
/// itself is not part of the range.
LineRange lineRangeFromSelection(const TextSelection &selection, std::int32_t lineCount);

/// Number of lines of a text split at LF: 0 for an empty text, else the LF count + 1.
std::int32_t countLines(std::string_view text);

/// The lines of a text split at LF; a CR right before the LF is not part of the line. An
/// empty text has no line.
class LineReader
{
public:
    explicit LineReader(std::string_view text) : text(text), done(text.empty()) {}
    /// Skips lines until `index` is the index of the next line returned.
    void skipTo(std::int32_t index);
    /// The next line; false after the last one.
    bool next(std::string_view &line);
    /// 0-based index of the next line returned.
    std::int32_t nextIndex() const { return index; }
    /// Byte position of the next line in the text.
    std::size_t position() const { return pos; }

private:
    std::string_view text;
    std::size_t pos = 0;
    std::int32_t index = 0;
    bool done = false;
};

/// How a reader sizes its frame.
struct FrameOptions
{
    LineRange range;            ///< lines to read
    std::int32_t firstSlot = 0; ///< ED_Count before the first element (slots 1..this stay empty)
    std::size_t expectedElements = 0; ///< a size hint; the list grows past it when needed

    /// The usual frame: the lines of the selection, the selection's first line as first
    /// slot, room for one element per line.
    static FrameOptions fromSelection(const ReaderInput &input);
};

/// The skeleton of one read. Built at the start of a reader (it resets the lists, sizes them
/// and starts the progress display) and finished at its end (it copies the layer list into
/// the old list when a layer was made and stops the progress display). In between the reader
/// appends elements; each append finds or makes the layer row of the current layer name.
class ReadFrame
{
public:
    ReadFrame(const ReaderInput &input, ProgressSink &progress, std::string readerName,
              const FrameOptions &options);

    /// Calls `perLine(line, lineIndex)` for each line of the range, pumping progress.
    /// Marks the result as not to be drawn when the text is empty.
    template <class PerLine> void forEachLine(PerLine &&perLine)
    {
        if (input.Text.empty()) {
            result.Draw = false;
            return;
        }
        LineReader lines(input.Text);
        lines.skipTo(options.range.start);
        std::string_view line;
        while (lines.nextIndex() < options.range.end) {
            const std::int32_t index = lines.nextIndex();
            if (!lines.next(line))
                break;
            pump.tick(index, lines.position());
            perLine(line, index);
        }
    }

    /// Appends an element on the layer `layerName` from 1-based line `lineNo`: its ToolIndex,
    /// ToolName, LayerIndex and LineNo are set, LineMap[lineNo] points to it. The reference
    /// is valid until the next append.
    ElementData &append(std::string_view layerName, std::int32_t lineNo);

    /// The layer row of `layerName`, made when the name is new. With appendOnRow, a reader
    /// that keeps its current layer's row saves the name lookup per element.
    std::int32_t layerRow(std::string_view layerName);
    /// append() for a row that layerRow() gave.
    ElementData &appendOnRow(std::int32_t row, std::int32_t lineNo);

    /// Records an input fault; the read goes on.
    void problem(std::int32_t lineNo, std::int32_t column, std::string_view line, ProblemKind kind,
                 std::string detail = {});

    ProgressPump &progressPump() { return pump; }
    const ReaderInput &readerInput() const { return input; }
    ReadResult &partial() { return result; }

    /// Ends the read and hands its result over; the frame is spent afterwards.
    ReadResult finish();

private:
    const ReaderInput &input;
    ProgressSink &progress;
    FrameOptions options;
    ProgressPump pump;
    ReadResult result;
    std::vector<LayerName> rowNames; ///< shared names, by row
    std::unordered_map<std::string, std::int32_t> rowOfName;
    std::unordered_map<std::string_view, std::int32_t> oldVisible; ///< first old row wins
    std::string lastName;
    std::int32_t lastRow = 0;
};

// Address words of the text readers (G-code, Heidenhain plain text, ISEL NCP). The line is
// expected upper-cased with "," already made ".". An empty letter is never found.

/// The number text written after the first occurrence of `letter`: after the letter at most
/// 999 characters, blanks around them removed, then the longest beginning made of
/// "0123456789-+.,". Empty when the letter does not occur.
std::string_view GetAddressValue(std::string_view line, std::string_view letter);

/// The word written after the first occurrence of `letter`: the text up to its first blank,
/// comma or point, without double quotes and parentheses. Empty when the letter does not
/// occur.
std::string GetAddressWord(std::string_view line, std::string_view letter);

/// The line up to its first character that is in `singleLineComments`; the whole line
/// when none is or the list is empty.
std::string_view StripComment(std::string_view line, std::string_view singleLineComments);

/// Result of turning a number text into a value.
enum class NumberStatus { Ok, OutOfRange };

/// The leading number of a text with "." as decimal point (an optional sign, digits, an
/// optional point and digits); 0 when the text does not begin with a number. A number beyond
/// the range of a double gives OutOfRange and 0.
inline NumberStatus leadingNumber(std::string_view text, double &value);

/// The general case of leadingNumber (many digits); callers use leadingNumber.
NumberStatus leadingNumberSlow(std::string_view text, double &value);

/// The fast exact scan of a decimal number shared by the readers: an optional sign, digits,
/// an optional point and digits. With at most 15 significant digits and 22 decimals the
/// digits as a whole number and the power of ten are both exact doubles, so one division
/// gives the correctly rounded value, the same as the general case, at a fraction of its
/// cost: then true, with the value (0 when the text does not begin with a number) and the
/// length of the number. False, with value and length untouched, for a number the general
/// case must read.
inline bool exactDecimal(std::string_view text, double &value, std::size_t &length)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *const begin = text.data();
    const char *p = begin;
    const char *const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t mantissa = 0;
    int significant = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            ++digits;
            if (point)
                ++decimals;
            if (significant > 0 || c != '0') {
                if (++significant > 15)
                    return false;
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (decimals > 22)
        return false;
    const double magnitude = digits ? static_cast<double>(mantissa) / powers[decimals] : 0.0;
    value = negative ? -magnitude : magnitude;
    length = static_cast<std::size_t>(p - begin);
    return true;
}

inline NumberStatus leadingNumber(std::string_view text, double &value)
{
    std::size_t length = 0;
    if (!exactDecimal(text, value, length))
        return leadingNumberSlow(text, value);
    return NumberStatus::Ok;
}

} // namespace interpret
