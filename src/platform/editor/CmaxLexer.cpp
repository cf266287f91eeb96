/*
 * Colours an editor's text in whole lines: a shared Language finds the class of each byte and the
 * result goes back to Scintilla as style numbers. Requests enter through styleText, which may put
 * off part of a long range as a gap; styleVisible later fills the gaps that come into view, and
 * both end in styleLines. The gap map and Scintilla's end of styling describe the same progress,
 * so code that moves one has to keep the other in step.
 */
#include "CmaxLexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <vector>

namespace platform::cmax {

namespace {

// A request that reaches further than this many lines past the last coloured line
// colours only its last lines; the rest waits until it is shown.
constexpr long MinTailLines = 300;

} // namespace

Lexer::Lexer(QObject *parent) : QsciLexerCustom(parent) {}

const char *Lexer::language() const
{
    return "Cmax";
}

// The names stand in the order of the TextClass numbers. An empty result tells QScintilla that the
// style number is not in use.
QString Lexer::description(int style) const
{
    static const char *const names[TextClassCount] = {
        "Text",   "Number",   "Keyword",    "Operator",         "Scope keyword",      "Comment",
        "String", "Tag text", "Tag entity", "Tag element name", "Tag attribute name", "Line number",
    };
    if (style >= 0 && style < TextClassCount)
        return QString::fromLatin1(names[style]);
    return {};
}

// Needs an attached editor; the public methods test editor() before any path that leads here.
long Lexer::sci(unsigned int message, unsigned long w, long l) const
{
    return editor()->SendScintilla(message, w, l);
}

void Lexer::setLanguage(std::shared_ptr<const Language> language)
{
    lang = std::move(language);
    restyleAll();
}

// Gaps must lie below the end of styling, so they are dropped before that end goes back to 0.
// Without an editor there is nothing further to reset.
void Lexer::restyleAll()
{
    gaps.clear();
    if (!editor())
        return;
    sci(QsciScintillaBase::SCI_STARTSTYLING, 0, 0);
    editor()->viewport()->update();
}

// The range is widened to whole lines, since scanLine has to start at a line's first byte.
void Lexer::styleText(int start, int end)
{
    if (!editor() || end <= start)
        return;
    long firstLine =
        sci(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    // end is exclusive: when it is the start of the next line, end - 1 keeps that line out of the
    // range.
    const long lastLine =
        sci(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
    if (lang && lang->lineLocal()) {
        const long onScreen = sci(QsciScintillaBase::SCI_LINESONSCREEN);
        const long tail = std::max(MinTailLines, 3 * onScreen);
        if (lastLine - firstLine + 1 > tail) {
            const long tailStart = lastLine - tail + 1;
            addGap(firstLine, tailStart);
            firstLine = tailStart;
        }
    }
    styleLines(firstLine, lastLine);
}

// Both line numbers are inclusive. The end of styling is left after lastLine, so a caller that
// works further up must put it back itself.
void Lexer::styleLines(long firstLine, long lastLine)
{
    const long lineCount = sci(QsciScintillaBase::SCI_GETLINECOUNT);
    lastLine = std::min(lastLine, lineCount - 1);
    if (firstLine < 0 || firstLine > lastLine)
        return;
    const long startPos =
        sci(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    // The last line has no following line whose start could mark its end, so the document length
    // is used.
    const long endPos = lastLine + 1 < lineCount ? sci(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                       static_cast<unsigned long>(lastLine + 1))
                                                 : sci(QsciScintillaBase::SCI_GETLENGTH);
    const long length = endPos - startPos;
    if (length <= 0)
        return;

    sci(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(startPos), 0);
    if (!lang) {
        sci(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(length), Text);
        return;
    }

    if (plainLength > 0 && firstLine == lastLine &&
        sci(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(firstLine)) -
                startPos >
            plainLength) {
        // One line beyond the limit, asked for on its own (the usual way for such a line:
        // it fills the screen): plain, without a class buffer of its size.
        sci(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(length), Text);
        // The state of the line above is copied down, so a comment left open there is still open
        // below the long line.
        if (!lang->lineLocal())
            sci(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(firstLine),
                firstLine > 0 ? sci(QsciScintillaBase::SCI_GETLINESTATE,
                                    static_cast<unsigned long>(firstLine - 1))
                              : 0);
        return;
    }
    const char *text = reinterpret_cast<const char *>(
        sci(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(startPos), length));
    // One class per byte, preset to Text, so line ends and overlong lines need no writing of their
    // own.
    std::vector<unsigned char> styles(static_cast<std::size_t>(length), Text);
    const bool local = lang->lineLocal();
    // Resumes where the previous line stopped, for instance inside a comment that spans lines.
    // This relies on that line's state having been stored when it was coloured.
    int state = (!local && firstLine > 0)
                    ? static_cast<int>(sci(QsciScintillaBase::SCI_GETLINESTATE,
                                           static_cast<unsigned long>(firstLine - 1)))
                    : 0;
    // Line ends are CR LF, a lone CR or a lone LF; their bytes keep the class Text.
    std::size_t pos = 0;
    const std::size_t size = static_cast<std::size_t>(length);
    long line = firstLine;
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        // A line beyond the limit stays plain and passes the state of the line before on.
        if (plainLength <= 0 || static_cast<long>(end - pos) <= plainLength)
            state =
                lang->scanLine(std::string_view(text + pos, end - pos), state, styles.data() + pos);
        // Stored per line so that a later request beginning at the next line can resume from here.
        if (!local)
            sci(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line), state);
        if (end < size && text[end] == '\r')
            ++end;
        if (end < size && text[end] == '\n')
            ++end;
        pos = end;
        ++line;
    }
    editor()->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(length),
                            reinterpret_cast<const char *>(styles.data()));
}

// Keeps the gaps disjoint and not touching, which the lookups elsewhere rely on. An empty range is
// ignored. Example: with [10, 20) present, adding [20, 30) finds that gap just before the
// insertion point, takes over its start and leaves the single gap [10, 30).
void Lexer::addGap(long first, long last)
{
    if (first >= last)
        return;
    // Merge with every gap that overlaps or touches [first, last).
    auto it = gaps.upper_bound(first);
    if (it != gaps.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= first) {
            first = prev->first;
            last = std::max(last, prev->second);
            it = gaps.erase(prev);
        }
    }
    while (it != gaps.end() && it->first <= last) {
        last = std::max(last, it->second);
        it = gaps.erase(it);
    }
    gaps.emplace(first, last);
}

void Lexer::styleVisible(long firstLine, long lastLine)
{
    if (gaps.empty() || !editor())
        return;
    std::vector<std::pair<long, long>> due;
    // The gap that begins at or before firstLine may reach into the view, so the search starts one
    // step back.
    auto it = gaps.upper_bound(firstLine);
    if (it != gaps.begin())
        --it;
    while (it != gaps.end() && it->first <= lastLine) {
        const long a = std::max(it->first, firstLine);
        const long b = std::min(it->second, lastLine + 1);
        if (a < b) {
            due.emplace_back(a, b);
            const long gapFirst = it->first;
            const long gapEnd = it->second;
            it = gaps.erase(it);
            if (gapFirst < a)
                gaps.emplace(gapFirst, a);
            // What remains behind the view starts at lastLine + 1, so continuing from it ends the
            // loop.
            if (b < gapEnd)
                it = gaps.emplace(b, gapEnd).first;
        } else {
            ++it;
        }
    }
    if (due.empty())
        return;
    // Colouring lines below the end of styling moves that end back to them; it is put
    // back afterwards, since everything between stayed coloured.
    const long endStyled = sci(QsciScintillaBase::SCI_GETENDSTYLED);
    for (const auto &[a, b] : due)
        styleLines(a, b - 1);
    sci(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(endStyled), 0);
}

// Goes straight to styleLines, past the shortcut in styleText that would leave gaps.
void Lexer::styleAll()
{
    if (!editor())
        return;
    gaps.clear();
    styleLines(0, sci(QsciScintillaBase::SCI_GETLINECOUNT) - 1);
}

void Lexer::setPlainLineLength(long bytes)
{
    if (bytes == plainLength)
        return;
    plainLength = bytes;
    restyleAll();
}

void Lexer::textChangedAt(long line)
{
    auto it = gaps.lower_bound(line);
    gaps.erase(it, gaps.end());
    if (!gaps.empty()) {
        auto last = std::prev(gaps.end());
        if (last->second > line)
            last->second = line;
        if (last->first >= last->second)
            gaps.erase(last);
    }
}

long Lexer::gapLines() const
{
    long total = 0;
    for (const auto &[a, b] : gaps)
        total += b - a;
    return total;
}

} // namespace platform::cmax
