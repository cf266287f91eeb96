/*
 * Supplies the common machinery of the readers: it splits text into lines, extracts and converts
 * numbers, and gathers elements, layers and faults into one result. A reader builds a ReadFrame,
 * usually with options from the selection, walks the lines, appends elements and calls finish()
 * once, which moves the result out. The constructor and the append methods keep the element list,
 * its count, the line map and the layer rows in step, with entry 0 of each list reserved. The
 * frame keeps references to its input and progress sink, so both must outlive it.
 */
#include "interpret/ElementData.h"

#include "core/m_App.h"
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include <sys/mman.h>

namespace interpret {

// A new node starts with a count of 1, which stands for this handle, so retain() must not be
// called here.
LayerName::LayerName(std::string name) : node(new Node(std::move(name))) {}

const std::string &LayerName::str() const
{
    // Gives handles without a node something to refer to. A reference to a node's text, in
    // contrast, holds only while some handle keeps that node alive.
    static const std::string empty;
    return node ? node->text : empty;
}

std::int32_t ReadResult::elementOfLine(std::int64_t lineNo) const
{
    // Compared in 64 bits before the cast, so that -1 or a number past the map gives 0 instead of
    // a wrapped index.
    if (lineNo < 0 || lineNo >= static_cast<std::int64_t>(LineMap.size()))
        return 0;
    return LineMap[static_cast<std::size_t>(lineNo)];
}

// ---------------------------------------------------------------------------------------
// Progress

namespace {

constexpr auto pumpInterval = std::chrono::milliseconds(15);

/// Asks for large pages for a large list: a million elements then take a few hundred page
/// faults instead of forty thousand. Only a hint; nothing depends on it.
void adviseHugePages(const void *data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t huge = 2u << 20;
    if (bytes < 4 * huge)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds inward, since the advice needs an aligned start and must stay within the list's own
    // memory. A list of 9 MiB starting at 3 MiB gives 4 MiB to 12 MiB.
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(huge - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace

ProgressPump::ProgressPump(ProgressSink &sink) : sink(sink), last(std::chrono::steady_clock::now())
{
}

void ProgressPump::check(std::int32_t value, std::size_t bytes)
{
    // Both counters restart even when the interval has not passed, so the clock is read again only
    // after another 256 ticks or 64 KiB of text.
    sinceCheck = 0;
    bytesAtCheck = bytes;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < pumpInterval)
        return;
    // Set before Show, which may run the message loop: a call that re-enters from there finds the
    // interval just begun and returns.
    last = now;
    sink.Show(value);
}

// ---------------------------------------------------------------------------------------
// Lines

LineRange lineRangeFromSelection(const TextSelection &selection, std::int32_t lineCount)
{
    std::int32_t start = selection.StartLine;
    std::int32_t end = selection.EndLine;
    if (end < start)
        std::swap(start, end);
    if (start == end)
        return {0, std::max<std::int32_t>(lineCount, 0)};
    // A selection reaching outside the text reads what the text has.
    start = std::max<std::int32_t>(start, 0);
    // With both ends negative this gives the empty range 0 to 0. The upper end is not cut to the
    // text; forEachLine stops when the lines run out.
    end = std::max(end, start);
    return {start, end};
}

std::int32_t countLines(std::string_view text)
{
    if (text.empty())
        return 0;
    // Eight bytes at a time: each byte that equals LF becomes 0x80, the others 0.
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t lfs = 0x0A0A0A0A0A0A0A0AULL;
    std::int64_t lf = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, text.data() + i, 8);
        // The XOR turns an LF byte into 0. Adding 0x7F to the low seven bits then sets the top bit
        // for any non-zero value, and the OR with v catches bytes of 0x80 and above. So 0x00 ends
        // as 0x80 and 0x01 as 0. No byte sum exceeds 0xFE, so nothing carries into the next byte
        // and the count is exact.
        v ^= lfs;
        const std::uint64_t t = ~(((v & lows) + lows) | v | lows);
        lf += std::popcount(t);
    }
    for (; i < text.size(); ++i)
        lf += text[i] == '\n';
    // The text after the last LF counts as a line even when it is empty: "A" has one line, "A"
    // with an LF has two.
    return static_cast<std::int32_t>(std::min<std::int64_t>(lf + 1, INT32_MAX));
}

void LineReader::skipTo(std::int32_t target)
{
    // Only moves forward: a target at or below the current index changes nothing. If the text ends
    // first, done is set and next() returns false.
    while (index < target && !done) {
        const void *lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (!lf) {
            // The last line: skipping it leaves nothing.
            pos = text.size();
            done = true;
            ++index;
            break;
        }
        pos = static_cast<std::size_t>(static_cast<const char *>(lf) - text.data()) + 1;
        ++index;
    }
}

bool LineReader::next(std::string_view &line)
{
    if (done)
        return false;
    const std::size_t begin = pos;
    const char *const data = text.data();
    const std::size_t size = text.size();
    // NC lines are short: look at the first bytes directly before calling the library.
    std::size_t stop = begin;
    const std::size_t direct = std::min(size, begin + 48);
    while (stop < direct && data[stop] != '\n')
        ++stop;
    // Reached when the first 48 bytes hold no LF and text remains. The library search starts at
    // stop, so no byte is examined twice.
    if (stop == direct && stop < size) {
        const void *lf = std::memchr(data + stop, '\n', size - stop);
        stop = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - data) : size;
    }
    // stop equals size only when no LF was found, which marks the last line. After a final LF one
    // more, empty line follows, in agreement with countLines.
    const bool lf = stop < size;
    pos = lf ? stop + 1 : size;
    done = !lf;
    std::size_t lineEnd = stop;
    // The test against begin keeps an empty line from looking at the byte before it. A CR at the
    // very end of the text, without an LF, stays part of the line.
    if (lf && lineEnd > begin && data[lineEnd - 1] == '\r')
        --lineEnd;
    line = text.substr(begin, lineEnd - begin);
    ++index;
    return true;
}

// ---------------------------------------------------------------------------------------
// The frame

FrameOptions FrameOptions::fromSelection(const ReaderInput &input)
{
    FrameOptions options;
    // Takes the larger of the two counts, so that neither a low editor count nor a shorter
    // snapshot cuts the range of an unselected text.
    const std::int32_t lines = std::max(input.LineCount, countLines(input.Text));
    options.range = lineRangeFromSelection(input.Selection, lines);
    // A selection starting at index 10 leaves slots 1 to 10 empty, and the first element gets
    // index 11.
    options.firstSlot = options.range.start;
    options.expectedElements = static_cast<std::size_t>(options.range.end - options.range.start);
    return options;
}

ReadFrame::ReadFrame(const ReaderInput &input, ProgressSink &progress, std::string readerName,
                     const FrameOptions &options)
    : input(input), progress(progress), options(options), pump(progress)
{
    result.ReaderName = std::move(readerName);
    result.Draw = true;
    result.OldLayerListe = input.OldLayerListe.empty() ? LayerList(1) : input.OldLayerListe;
    result.HasOldLayers = input.HasOldLayers;

    progress.Init(input.LineCount);

    // The line map covers every line of the range; append() extends it for a line beyond.
    const std::int32_t lines = std::max(input.LineCount, options.range.end);
    // One entry more than there are lines, because line numbers start at 1: three lines need the
    // indices 0 to 3.
    result.LineMap.assign(static_cast<std::size_t>(std::max(lines, 0)) + 1, 0);

    const std::int32_t firstSlot = std::max<std::int32_t>(options.firstSlot, 0);
    // Reserving comes before the advice and the advice before most of the memory is touched; a
    // later reallocation would move the list out of the advised range.
    result.ED.reserve(static_cast<std::size_t>(firstSlot) + 1 + options.expectedElements);
    adviseHugePages(result.ED.data(), result.ED.capacity() * sizeof(ElementData));
    result.ED.resize(static_cast<std::size_t>(firstSlot) + 1);
    result.ED_Count = firstSlot;
    // A placeholder for row 0, so that a layer's row number is also its index here.
    rowNames.emplace_back();

    if (input.HasOldLayers) {
        // The map's keys are views into the names of the input's old list, so that list must stay
        // unchanged while the frame is in use.
        for (std::size_t row = 1; row < input.OldLayerListe.size(); ++row)
            oldVisible.try_emplace(input.OldLayerListe[row].Name, input.OldLayerListe[row].Visible);
    }
}

std::int32_t ReadFrame::layerRow(std::string_view layerName)
{
    // Consecutive elements mostly share a layer, so the last name is tried before the map. The
    // test for 0 matters: an empty first name would otherwise match the initial lastName and
    // return row 0.
    if (lastRow != 0 && layerName == lastName)
        return lastRow;
    std::int32_t row;
    const auto found = rowOfName.find(std::string(layerName));
    if (found != rowOfName.end()) {
        row = found->second;
    } else {
        row = result.LayerCount + 1;
        result.LayerCount = row;
        LayerRow newRow{std::string(layerName), 1};
        // A layer keeps the visibility it had in the previous read, whatever the order in
        // which the layers appear now; a layer the previous read did not have is visible.
        if (input.HasOldLayers) {
            const auto old = oldVisible.find(layerName);
            if (old != oldVisible.end())
                newRow.Visible = old->second;
        }
        // The layer list, the shared names and the map grow together; appendOnRow indexes rowNames
        // with a row that the map gave out.
        result.LayerListe.push_back(std::move(newRow));
        rowNames.emplace_back(std::string(layerName));
        rowOfName.emplace(std::string(layerName), row);
    }
    lastName.assign(layerName);
    lastRow = row;
    return row;
}

ElementData &ReadFrame::append(std::string_view layerName, std::int32_t lineNo)
{
    return appendOnRow(layerRow(layerName), lineNo);
}

ElementData &ReadFrame::appendOnRow(std::int32_t row, std::int32_t lineNo)
{
    // A row outside the list falls back to the layer with the empty name, made if necessary, so
    // every appended element has a valid layer.
    if (row < 1 || row > result.LayerCount)
        row = layerRow({});
    ElementData &e = result.ED.emplace_back();
    ++result.ED_Count;
    e.ToolIndex = colorIndexOfRow(row);
    e.ToolName = rowNames[static_cast<std::size_t>(row)];
    e.LayerIndex = row;
    e.LineNo = lineNo;
    if (lineNo >= 0) {
        if (static_cast<std::size_t>(lineNo) >= result.LineMap.size())
            result.LineMap.resize(static_cast<std::size_t>(lineNo) + 1, 0);
        result.LineMap[static_cast<std::size_t>(lineNo)] = result.ED_Count;
    }
    return e;
}

namespace {

struct ProblemRow
{
    ProblemKind kind;
    std::size_t text; ///< UI text number
    const char *english;
};

constexpr ProblemRow problemRows[] = {
    {ProblemKind::UnreadableLine, 2951, "unreadable characters, line skipped"},
    {ProblemKind::GCodeOutOfRange, 2952, "G code out of range"},
    {ProblemKind::NumberOutOfRange, 2953, "number out of range"},
    {ProblemKind::MoveOutOfRange, 2954, "coordinate out of range, move skipped"},
    {ProblemKind::ArcOutOfRange, 2955, "coordinate out of range, arc skipped"},
    {ProblemKind::NoArcOfRadius, 2956, "no arc of this radius reaches the end point"},
    {ProblemKind::NoEndOfFile, 2957, "the drawing has no EOF line: it may be cut short"},
    {ProblemKind::EndsInsidePolyline, 2958, "the drawing ends inside a polyline"},
    {ProblemKind::EndsInsideEntity, 2959, "the drawing ends inside an entity, left out"},
    {ProblemKind::ArcSegmentOutOfRange, 2960, "arc segment out of range, left out"},
    {ProblemKind::SpindleOutOfRange, 2968, "spindle speed out of range"},
    {ProblemKind::EntitiesNotRead, 2980, "entities of these kinds are not read and not drawn"},
};

const ProblemRow &rowOf(ProblemKind kind)
{
    // A kind without a row gets the text of the first one, so a new ProblemKind needs its own row
    // in the table.
    for (const ProblemRow &row : problemRows) {
        if (row.kind == kind)
            return row;
    }
    return problemRows[0];
}

std::string withDetail(const std::string &detail, const std::string &text)
{
    // A detail of "F" gives "F: number out of range".
    return detail.empty() ? text : detail + ": " + text;
}

} // namespace

std::string problemText(const ReadProblem &problem)
{
    const ProblemRow &row = rowOf(problem.Kind);
    return withDetail(problem.Detail, m_App::LangStrOr(row.text, row.english));
}

void ReadFrame::problem(std::int32_t lineNo, std::int32_t column, std::string_view line,
                        ProblemKind kind, std::string detail)
{
    // Counted before the limit is tested, so the 101st problem adds to the count but leaves no
    // record.
    ++result.ProblemCount;
    if (result.Problems.size() >= MaxProblemRecords)
        return;
    constexpr std::size_t rawMax = 60;
    // Built before the detail is moved into the record. The stored message stays English;
    // problemText makes the translated one later from the kind and the detail.
    std::string message = withDetail(detail, rowOf(kind).english);
    result.Problems.push_back({lineNo, column, std::string(line.substr(0, rawMax)),
                               std::move(message), kind, std::move(detail)});
}

ReadResult ReadFrame::finish()
{
    // A read that made no layer keeps the previous list, so the visibility choices survive it.
    if (result.LayerCount > 0) {
        result.OldLayerListe = result.LayerListe;
        result.HasOldLayers = true;
    }
    // Trim only when much room is left over: a copy of a large list would double the memory
    // at its peak for a few bytes saved.
    if (result.ED.capacity() > 2 * result.ED.size() + 1024)
        result.ED.shrink_to_fit();
    progress.Reset();
    // A member is not moved on return by itself. After this the frame's lists are spent, so
    // finish() is called once.
    return std::move(result);
}

// ---------------------------------------------------------------------------------------
// Address words

namespace {

constexpr std::size_t addressSpan = 999;

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',';
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

/// The text after the first occurrence of the letter (at most 999 characters, trimmed);
/// false when the letter does not occur.
bool textAfter(std::string_view line, std::string_view letter, std::string_view &after)
{
    if (letter.empty())
        return false;
    const std::size_t p = line.find(letter);
    if (p == std::string_view::npos)
        return false;
    // Only the first occurrence counts, wherever in the line it stands, even inside another word.
    after = trimBlanks(line.substr(p + letter.size(), addressSpan));
    return true;
}

} // namespace

std::string_view GetAddressValue(std::string_view line, std::string_view letter)
{
    std::string_view s;
    if (!textAfter(line, letter, s))
        return {};
    std::size_t n = 0;
    // The characters are accepted in any order: "G1 X10.5Y3" gives "10.5" for X, but "X1-2" gives
    // "1-2", of which leadingNumber reads just the 1. The result is a view into the line and lives
    // no longer than its text.
    while (n < s.size() && isNumberChar(s[n]))
        ++n;
    return s.substr(0, n);
}

std::string GetAddressWord(std::string_view line, std::string_view letter)
{
    std::string_view s;
    if (!textAfter(line, letter, s))
        return {};
    // The cut comes before the quotes are removed, so a quoted name ends at its first blank:
    // T"MILL 5" gives MILL.
    const std::size_t stop = s.find_first_of(" ,.");
    s = trimBlanks(s.substr(0, stop));
    std::string word;
    word.reserve(s.size());
    for (char c : s) {
        if (c != '"' && c != '(' && c != ')')
            word.push_back(c);
    }
    return word;
}

std::string_view StripComment(std::string_view line, std::string_view singleLineComments)
{
    if (singleLineComments.empty())
        return line;
    // Each character of the list is a comment start on its own, not the list as a whole. Blanks
    // before the comment stay in the result.
    const std::size_t p = line.find_first_of(singleLineComments);
    return p == std::string_view::npos ? line : line.substr(0, p);
}

NumberStatus leadingNumberSlow(std::string_view text, double &value)
{
    // Set first, so that each early return below leaves 0 in value.
    value = 0;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsBegin = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::size_t intDigits = i - digitsBegin;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracBegin = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        fracDigits = i - fracBegin;
    }
    // A lone sign or point, or text that starts with another character, reads as 0 without a
    // fault.
    if (intDigits == 0 && fracDigits == 0)
        return NumberStatus::Ok;

    // from_chars takes no leading "+" and no lone trailing point; give it the digits only.
    std::string_view digits = text.substr(digitsBegin, i - digitsBegin);
    // "+12." is passed on as "12", while ".5" goes through unchanged.
    if (!digits.empty() && digits.back() == '.')
        digits.remove_suffix(1);
    double magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)ptr;
    // The same error code stands for too large and too small. A non-zero digit before the point
    // means a magnitude of at least 1, which can only be too large; leading zeros such as "000" do
    // not count.
    if (ec == std::errc::result_out_of_range) {
        // Tiny values underflow harmlessly to 0; only too large ones are a fault.
        if (intDigits > 0 &&
            text.substr(digitsBegin, intDigits).find_first_not_of('0') != std::string_view::npos)
            return NumberStatus::OutOfRange;
        return NumberStatus::Ok;
    }
    if (ec != std::errc() || !std::isfinite(magnitude))
        return NumberStatus::OutOfRange;
    value = negative ? -magnitude : magnitude;
    return NumberStatus::Ok;
}

} // namespace interpret
