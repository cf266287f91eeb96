// The numbered commands of the editor control: case, selection, caret moves, find and
// replace, bookmarks and undo steps.
#include "CmaxCtl.h"

#include "CmaxText.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace platform {

using Base = QsciScintillaBase;

namespace {

constexpr int BookmarkMarker = 1;
// Adding and deleting a marker take its number, while getting and searching take a bit mask;
// marker 1 is therefore mask 2.
constexpr unsigned long BookmarkMask = 1ul << BookmarkMarker;

} // namespace

bool CmaxCtl::ExecuteCmd(int command, std::int32_t data)
{
    Scope scope(*this);
    const bool done = runCommand(command, data);
    // Up and down keys go on from the column the caret now stands in; only a line move
    // keeps the column it remembered.
    if (command != cmaxcmd::LineDown)
        sci(Base::SCI_CHOOSECARETX);
    return done;
}

bool CmaxCtl::runCommand(int command, std::int32_t data)
{
    // Positions and lengths are byte offsets in the document. This one is read before the command
    // runs, so it holds only until a command changes the text.
    const long length = sci(Base::SCI_GETLENGTH);
    switch (command) {
    case cmaxcmd::LowerCase:
    case cmaxcmd::UpperCase:
        // Without a selection there is nothing to convert, and the caller is told so by false.
        if (ReadOnly() || sci(Base::SCI_GETSELECTIONEMPTY))
            return false;
        sci(command == cmaxcmd::LowerCase ? Base::SCI_LOWERCASE : Base::SCI_UPPERCASE);
        return true;
    case cmaxcmd::SelectLine: {
        const long line = sci(Base::SCI_LINEFROMPOSITION,
                              static_cast<unsigned long>(sci(Base::SCI_GETCURRENTPOS)));
        const long start = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        // The selection takes in the line end by reaching to the start of the next line. The last
        // line has no next one, so it ends with the text.
        const long end = line + 1 < LineCount()
                             ? sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                             : length;
        // The caret ends up at the end of the selection, which is the start of the next line, so
        // running the command again selects the line after.
        sci(Base::SCI_SETSEL, static_cast<unsigned long>(start), end);
        return true;
    }
    case cmaxcmd::SelectAll:
        sci(Base::SCI_SETSEL, 0, length);
        return true;
    case cmaxcmd::LineDown:
        sci(Base::SCI_LINEDOWN);
        return true;
    case cmaxcmd::DocumentStart:
        sci(Base::SCI_DOCUMENTSTART);
        return true;
    case cmaxcmd::GotoLine: {
        // The number counts from 0. With 5 lines, 9 becomes 4 and -3 becomes 0; a document has at
        // least one line, so the upper bound is not below the lower.
        const long line = std::clamp<long>(data, 0, LineCount() - 1);
        sci(Base::SCI_SETEMPTYSELECTION,
            static_cast<unsigned long>(
                sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
        // This goes first because it puts a far line in the middle of the view; the caret scroll
        // after it then has only the rest to do, such as scrolling sideways.
        scrollToLine(line);
        sci(Base::SCI_SCROLLCARET);
        selChangeForced = true;
        return true;
    }
    case cmaxcmd::ReplaceNext:
        return replaceNext();
    case cmaxcmd::ReplaceAllText:
        // Both replace all commands store their count here, 0 included, while replacing a single
        // match leaves the last count as it was.
        lastReplaceCount = replaceAll(0, length);
        return lastReplaceCount > 0;
    case cmaxcmd::ReplaceAllSelection: {
        const long start = sci(Base::SCI_GETSELECTIONSTART);
        const long end = sci(Base::SCI_GETSELECTIONEND);
        // An empty selection gives 0 without starting a search.
        lastReplaceCount = start < end ? replaceAll(start, end) : 0;
        return lastReplaceCount > 0;
    }
    case cmaxcmd::FindPrevious:
        return find(false);
    case cmaxcmd::FindNext:
        return find(true);
    case cmaxcmd::MarkAll:
        return markAll() > 0;
    case cmaxcmd::BookmarkToggle: {
        const long line = sci(Base::SCI_LINEFROMPOSITION,
                              static_cast<unsigned long>(sci(Base::SCI_GETCURRENTPOS)));
        // The call returns the bits of every marker on the line, so the mask picks out the
        // bookmark from the others.
        if (sci(Base::SCI_MARKERGET, static_cast<unsigned long>(line)) &
            static_cast<long>(BookmarkMask))
            sci(Base::SCI_MARKERDELETE, static_cast<unsigned long>(line), BookmarkMarker);
        else
            sci(Base::SCI_MARKERADD, static_cast<unsigned long>(line), BookmarkMarker);
        return true;
    }
    case cmaxcmd::BookmarkPrevious:
        return gotoBookmark(false);
    case cmaxcmd::BookmarkNext:
        return gotoBookmark(true);
    case cmaxcmd::BookmarkClearAll:
        sci(Base::SCI_MARKERDELETEALL, BookmarkMarker);
        return true;
    case cmaxcmd::BeginUndoStep:
        sci(Base::SCI_BEGINUNDOACTION);
        // Counts the steps begun by command and not yet ended, so that each end can be matched
        // with a begin.
        ++undoDepth;
        return true;
    case cmaxcmd::EndUndoStep:
        // An end without its begin would close a step the editor opened itself.
        if (undoDepth == 0)
            return false;
        --undoDepth;
        sci(Base::SCI_ENDUNDOACTION);
        return true;
    case cmaxcmd::DropSelection:
        sci(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(sci(Base::SCI_GETCURRENTPOS)));
        return true;
    case cmaxcmd::RegExpOn:
    case cmaxcmd::RegExpOff:
        // The three search options are only stored here; they take effect at the next search,
        // which reads them afresh in searchFlags, compiledFindText or forEachMatch.
        regExp = command == cmaxcmd::RegExpOn;
        return true;
    case cmaxcmd::WholeWordOn:
    case cmaxcmd::WholeWordOff:
        wholeWord = command == cmaxcmd::WholeWordOn;
        return true;
    case cmaxcmd::MatchCaseOn:
    case cmaxcmd::MatchCaseOff:
        matchCase = command == cmaxcmd::MatchCaseOn;
        return true;
    default:
        return false;
    }
}

void CmaxCtl::scrollToLine(long line)
{
    const long first = sci(Base::SCI_GETFIRSTVISIBLELINE);
    // At least 1, so that the test below has a range to compare with even when the view is too low
    // for a full line.
    const long onScreen = std::max(1l, sci(Base::SCI_LINESONSCREEN));
    // Folding and wrapping make display lines differ from document lines; the first visible line
    // is a display line, so the target has to be converted before comparing.
    const long visible = sci(Base::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    if (visible < first || visible >= first + onScreen)
        sci(Base::SCI_SETFIRSTVISIBLELINE,
            static_cast<unsigned long>(std::max(0l, visible - onScreen / 2)));
}

bool CmaxCtl::gotoBookmark(bool forward)
{
    const long count = LineCount();
    const long line =
        sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(sci(Base::SCI_GETCURRENTPOS)));
    long target = -1;
    if (forward) {
        // On the last line there is no next line to start from, so the search goes straight to the
        // wrap.
        if (line + 1 < count)
            target = sci(Base::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1),
                         static_cast<long>(BookmarkMask));
        // The second search covers the caret's line too, so a lone bookmark there is found again
        // and the command still returns true.
        if (target < 0)
            target = sci(Base::SCI_MARKERNEXT, 0, static_cast<long>(BookmarkMask));
    } else {
        if (line > 0)
            target = sci(Base::SCI_MARKERPREVIOUS, static_cast<unsigned long>(line - 1),
                         static_cast<long>(BookmarkMask));
        if (target < 0)
            target = sci(Base::SCI_MARKERPREVIOUS, static_cast<unsigned long>(count - 1),
                         static_cast<long>(BookmarkMask));
    }
    if (target < 0)
        return false;
    sci(Base::SCI_SETEMPTYSELECTION,
        static_cast<unsigned long>(
            sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(target))));
    scrollToLine(target);
    sci(Base::SCI_SCROLLCARET);
    return true;
}

// Hops from one marked line to the next, so the lines come in ascending order and each one once;
// replaceAll relies on the list to put the bookmarks back.
std::vector<std::int32_t> CmaxCtl::GetAllBookmarks() const
{
    std::vector<std::int32_t> lines;
    const long count = LineCount();
    long line = sci(Base::SCI_MARKERNEXT, 0, static_cast<long>(BookmarkMask));
    while (line >= 0) {
        lines.push_back(static_cast<std::int32_t>(line));
        if (line + 1 >= count)
            break;
        line = sci(Base::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1),
                   static_cast<long>(BookmarkMask));
    }
    return lines;
}

// ---- searching ------------------------------------------------------------------------
//
// Plain texts are found by the editor library's own search, or, where its rules are plain
// byte rules (letter case counts, or the text is ASCII), by a scan of the text that follows
// the same rules: far faster when every line matches. Whole words are checked by the
// library. Regular expressions (Perl syntax, Unicode properties) are matched line by line,
// never across a line end, each line whole, so look-arounds see the whole line; one
// compiled expression serves every line of a command. Finding, replacing and marking use
// the same matching, so replace all changes exactly what find next would find.

namespace {

// One line as the regular expression sees it: UTF-16, with the byte offset of each unit.
class LineSubject
{
public:
    void set(const char *bytes, long length)
    {
        text = QString::fromUtf8(bytes, static_cast<qsizetype>(length));
        // Valid UTF-8 beyond ASCII takes more bytes than UTF-16 units (2 to 1, 3 to 1 or 4 to 2).
        // Equal sizes therefore mean that unit and byte offsets are the same, and no table is
        // needed.
        ascii = text.size() == length;
        if (ascii)
            return;
        // One entry more than there are units, so that a match reaching the end of the line can
        // have its end converted too.
        offsets.assign(static_cast<std::size_t>(text.size()) + 1, 0);
        long byte = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            offsets[static_cast<std::size_t>(i)] = byte;
            const char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c)) {
                // Both halves of a surrogate pair get the offset at which the 4-byte character
                // begins. A letter, an emoji and a letter give the offsets 0, 1, 1, 5 and, for the
                // end, 6.
                offsets[static_cast<std::size_t>(++i)] = byte;
                byte += 4;
            } else {
                byte += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            }
        }
        offsets.back() = byte;
    }
    long byteAt(qsizetype unit) const
    {
        return ascii ? static_cast<long>(unit) : offsets[static_cast<std::size_t>(unit)];
    }
    qsizetype unitAt(long byte) const
    {
        if (ascii)
            return byte;
        // Takes the first unit at or after the byte. For a surrogate pair that is the first half,
        // so in a table of 0, 1, 1, 5, 6 byte 1 gives unit 1 and byte 5 gives unit 3.
        return std::lower_bound(offsets.begin(), offsets.end(), byte) - offsets.begin();
    }
    QString text;

private:
    bool ascii = true;
    std::vector<long> offsets;
};

bool isAscii(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the comparison.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

} // namespace

/// A regular match: the expression's match and the line it was found in.
struct CmaxCtl::RegexHit
{
    const QRegularExpressionMatch &match;
    const LineSubject &line;
    long lineStart;
};

int CmaxCtl::searchFlags() const
{
    int flags = 0;
    if (matchCase)
        flags |= Base::SCFIND_MATCHCASE;
    if (wholeWord)
        flags |= Base::SCFIND_WHOLEWORD;
    return flags;
}

// A faulty pattern still gives an object, only an invalid one, so callers have to test isValid
// before matching.
QRegularExpression CmaxCtl::compiledFindText() const
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!matchCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QString::fromStdString(findText), options);
}

// The first plain match between from and to (backwards when from > to), or -1; matchEnd
// gets its end.
long CmaxCtl::findIn(long from, long to, long &matchEnd)
{
    if (findText.empty())
        return -1;
    // The search in the target range uses the flags set last, so they are set anew before every
    // search.
    sci(Base::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(searchFlags()));
    sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long found = SendScintilla(Base::SCI_SEARCHINTARGET,
                                     static_cast<uintptr_t>(findText.size()), findText.c_str());
    if (found < 0)
        return -1;
    // A successful search moves the target onto the match. The end is asked for and not computed
    // from the length of the search text, because letters that match without regard to case can
    // differ in byte length.
    matchEnd = sci(Base::SCI_GETTARGETEND);
    return found;
}

// Hands each match to the sink, which decides whether to go on after it, on the next line, or not
// at all. False means that no search was possible: empty text, reversed range or invalid
// expression. True says only that the search ran, so callers learn of matches through the sink.
bool CmaxCtl::forEachMatch(long from, long to, const MatchSink &sink)
{
    if (findText.empty() || from > to)
        return false;
    if (regExp) {
        const QRegularExpression expression = compiledFindText();
        if (!expression.isValid())
            return false;
        return forEachRegexMatch(expression, from, to, sink);
    }
    // The view and the limits are used for the whole loop, so a sink must not change the text.
    // replaceAll therefore collects its result and writes it only after the loop.
    const std::string_view text = buffer();
    const long n = static_cast<long>(findText.size());
    // Ignoring case byte by byte works for ASCII only, where folding touches single bytes; a
    // letter such as é and its capital differ in a way that foldAscii does not know. One such
    // letter in the range or the search text hands the search to the library.
    const bool byBytes =
        matchCase ||
        (isAscii(findText) &&
         isAscii(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
    long pos = from;
    while (pos + n <= to) {
        long start = -1;
        long end = 0;
        if (!byBytes) {
            start = findIn(pos, to, end);
        } else if (matchCase) {
            // The view is cut off at the limit, so a match running beyond it is not found at all.
            const std::size_t found = text.substr(0, static_cast<std::size_t>(to))
                                          .find(findText, static_cast<std::size_t>(pos));
            start = found == std::string_view::npos ? -1 : static_cast<long>(found);
            end = start + n;
        } else {
            // The first letter is compared on its own to pass over most positions cheaply. Looking
            // for "ab" in "xAAB", position 0 fails here, position 1 fails at the second letter,
            // and position 2 matches.
            const char first = foldAscii(findText[0]);
            for (long i = pos; i + n <= to; ++i) {
                if (foldAscii(text[static_cast<std::size_t>(i)]) != first)
                    continue;
                long k = 1;
                while (k < n && foldAscii(text[static_cast<std::size_t>(i + k)]) ==
                                    foldAscii(findText[static_cast<std::size_t>(k)]))
                    ++k;
                if (k == n) {
                    start = i;
                    break;
                }
            }
            end = start + n;
        }
        // When nothing was found start is -1 and end has no meaning, so start is tested first.
        if (start < 0 || end > to)
            break;
        // The library search has already applied the whole word flag, but the byte scans have not.
        // After a refusal the scan moves on by one byte only: for "cat" in "concat cat" the hit at
        // 3 is refused and the one at 7 is found.
        if (byBytes && wholeWord &&
            !sci(Base::SCI_ISRANGEWORD, static_cast<unsigned long>(start), end)) {
            pos = start + 1;
            continue;
        }
        const MatchStep step = sink(start, end, nullptr);
        if (step == MatchStep::Stop)
            break;
        if (step == MatchStep::NextLine) {
            // The line is taken from the start of the match, so after a match spanning several
            // lines the search goes on with the second of them.
            const long line = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
            if (line + 1 >= LineCount())
                break;
            pos = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
        } else {
            // Going on from the end keeps matches from overlapping: "aa" in "aaaa" is found at 0
            // and 2, not at 1.
            pos = end;
        }
    }
    return true;
}

// Matches lying wholly between from and to, in text order.
bool CmaxCtl::forEachRegexMatch(const QRegularExpression &expression, long from, long to,
                                const MatchSink &sink)
{
    const std::string_view text = buffer();
    const long lines = LineCount();
    LineSubject subject;
    for (long line = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from));
         line < lines; ++line) {
        const long start = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        // A line starting exactly at the limit is still searched, since an empty match can lie
        // there.
        if (start > to)
            break;
        const long end = sci(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        // The whole line is given to the expression even when the range starts inside it; the
        // offset below only sets where matching begins, so look-behinds and "^" still see the text
        // before it.
        subject.set(text.data() + start, end - start);
        const qsizetype offset = from > start ? subject.unitAt(from - start) : 0;
        QRegularExpressionMatchIterator it = expression.globalMatch(subject.text, offset);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const long matchStart = start + subject.byteAt(match.capturedStart(0));
            const long matchEnd = start + subject.byteAt(match.capturedEnd(0));
            // Matches come in text order, so the first one passing the limit ends the search, not
            // just this line.
            if (matchEnd > to)
                return true;
            const RegexHit hit{match, subject, start};
            const MatchStep step = sink(matchStart, matchEnd, &hit);
            if (step == MatchStep::Stop)
                return true;
            if (step == MatchStep::NextLine)
                break;
        }
    }
    return true;
}

// The last regular match lying between from and to, searching the lines backwards; one
// empty match at skipEmptyAt does not count.
bool CmaxCtl::lastRegexMatch(const QRegularExpression &expression, long from, long to,
                             long skipEmptyAt, long &matchStart, long &matchEnd)
{
    const std::string_view text = buffer();
    LineSubject subject;
    // Lines are taken from the last to the first, but within a line the expression can only search
    // forwards, so all matches of a line are walked through and the last one kept.
    for (long line = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(to)); line >= 0;
         --line) {
        const long start = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = sci(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        if (end < from)
            break;
        subject.set(text.data() + start, end - start);
        bool found = false;
        const qsizetype offset = from > start ? subject.unitAt(from - start) : 0;
        QRegularExpressionMatchIterator it = expression.globalMatch(subject.text, offset);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const long s = start + subject.byteAt(match.capturedStart(0));
            const long e = start + subject.byteAt(match.capturedEnd(0));
            // With the limit at 5, a letter and digit pattern in "a1 b2 c3" gives 0 to 2 and 3 to
            // 5; the match from 6 to 8 stops the walk, and 3 to 5 is the result.
            if (e > to)
                break;
            // A skip position of -1 equals no match position and so turns this test off.
            if (s == e && s == skipEmptyAt)
                continue;
            matchStart = s;
            matchEnd = e;
            found = true;
        }
        if (found)
            return true;
    }
    return false;
}

// The first match from `from` on whose start lies at or before startLimit; one empty match
// at skipEmptyAt does not count.
bool CmaxCtl::firstMatch(long from, long startLimit, long skipEmptyAt, long &matchStart,
                         long &matchEnd)
{
    bool found = false;
    // The search runs to the end of the text and not just to startLimit, because a match may start
    // before that limit and end after it.
    forEachMatch(from, sci(Base::SCI_GETLENGTH), [&](long s, long e, const RegexHit *) {
        if (s > startLimit)
            return MatchStep::Stop;
        // Asks for the next match, so a skipped empty match does not end the search. The out
        // parameters stay untouched unless a match is accepted.
        if (s == e && s == skipEmptyAt)
            return MatchStep::Match;
        matchStart = s;
        matchEnd = e;
        found = true;
        return MatchStep::Stop;
    });
    return found;
}

// Searches from the selection onwards (or backwards from its start), wrapping around the
// text once, and selects the match.
bool CmaxCtl::find(bool forward)
{
    const long length = sci(Base::SCI_GETLENGTH);
    const long selStart = sci(Base::SCI_GETSELECTIONSTART);
    const long selEnd = sci(Base::SCI_GETSELECTIONEND);
    // An empty match where the caret already stands would be found again and again.
    const long caret = selStart == selEnd ? selEnd : -1;
    long matchEnd = 0;
    long match = -1;
    if (regExp) {
        const QRegularExpression expression = compiledFindText();
        if (findText.empty() || !expression.isValid())
            return false;
        bool found = false;
        // Going forward, the second search starts at the top and lets matches start as late as the
        // end of the selection, so when the selected match is the only one it is found again.
        if (forward)
            found = firstMatch(selEnd, length, caret, match, matchEnd) ||
                    firstMatch(0, selEnd, caret, match, matchEnd);
        else
            found = lastRegexMatch(expression, 0, selStart, caret, match, matchEnd) ||
                    lastRegexMatch(expression, selEnd, length, caret, match, matchEnd);
        if (!found)
            match = -1;
    } else if (forward) {
        match = findIn(selEnd, length, matchEnd);
        if (match < 0)
            match = findIn(0, selEnd, matchEnd);
    } else {
        // A start greater than the end makes the library search backwards: first from the
        // selection to the top, then from the end of the text down to the selection.
        match = findIn(selStart, 0, matchEnd);
        if (match < 0)
            match = findIn(length, selEnd, matchEnd);
    }
    if (match < 0)
        return false;
    // The anchor goes to the start of the match and the caret to its end; the next search reads
    // this selection and goes on from there.
    sci(Base::SCI_SETSEL, static_cast<unsigned long>(match), matchEnd);
    scrollToLine(sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match)));
    sci(Base::SCI_SCROLLRANGE, static_cast<unsigned long>(match), matchEnd);
    return true;
}

// The replacement of a plain match: the replacement text, in the letter case of the match
// when the case is kept (all upper, all lower, or capitalised).
std::string CmaxCtl::replacementFor(long from, long to) const
{
    if (!preserveCase)
        return replText;
    const QString matched = QString::fromStdString(range(from, to));
    bool upper = false;
    bool lower = false;
    for (const QChar c : matched) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
    }
    const QString repl = QString::fromStdString(replText);
    if (upper && !lower)
        return repl.toUpper().toStdString();
    if (lower && !upper)
        return repl.toLower().toStdString();
    // Only mixed case gets this far. A single capital counts as all upper, so "F" has already
    // given "BAR" above.
    if (upper && !matched.isEmpty() && matched.at(0).isUpper() &&
        matched.mid(1).toLower() == matched.mid(1))
        return (repl.left(1).toUpper() + repl.mid(1).toLower()).toStdString();
    return replText;
}

// The replacement of a regular match: "\0" to "\9" stand for the match and its groups (a
// group that took part in no match gives nothing), "\a", "\b", "\f", "\n", "\r", "\t",
// "\v" and "\\" for their characters; any other backslash stands for itself.
void CmaxCtl::appendRegexReplacement(std::string &out, std::string_view repl, const RegexHit &hit)
{
    const std::string_view text = buffer();
    for (std::size_t j = 0; j < repl.size(); ++j) {
        const char c = repl[j];
        // A backslash at the very end has nothing to escape and is copied like any other
        // character.
        if (c != '\\' || j + 1 == repl.size()) {
            out += c;
            continue;
        }
        const char next = repl[++j];
        if (next >= '0' && next <= '9') {
            const int group = next - '0';
            // Both tests are needed: the first covers group numbers beyond the last group that
            // captured something, the second a lower group that took no part, whose start is -1.
            if (group <= hit.match.lastCapturedIndex() && hit.match.capturedStart(group) >= 0) {
                // The group's offsets are turned back into document bytes, so its text is copied
                // straight from the buffer without a conversion from UTF-16.
                const long s = hit.lineStart + hit.line.byteAt(hit.match.capturedStart(group));
                const long e = hit.lineStart + hit.line.byteAt(hit.match.capturedEnd(group));
                out.append(
                    text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s)));
            }
            continue;
        }
        // Pairs of a letter and the character it stands for: letters at even places, results at
        // odd ones. "n" is found at 6 and gives the character at 7. The test for an even place
        // refuses a control character that itself follows the backslash.
        static constexpr std::string_view escapes = "a\ab\bf\fn\nr\rt\tv\v\\\\";
        const std::size_t at = escapes.find(next);
        if (at != std::string_view::npos && at % 2 == 0) {
            out += escapes[at + 1];
        } else {
            out += '\\';
            // Steps back so that the next round copies the character after the backslash: "\q"
            // comes out as "\q".
            --j;
        }
    }
}

// When the selection is no match, this only finds and selects the next one, and a second call then
// replaces it. Without a selection it is the same as a forward search.
bool CmaxCtl::replaceNext()
{
    if (findText.empty() || ReadOnly())
        return false;
    const long selStart = sci(Base::SCI_GETSELECTIONSTART);
    const long selEnd = sci(Base::SCI_GETSELECTIONEND);
    bool replaced = false;
    if (selStart < selEnd) {
        // The selection is replaced only when it is exactly the match found from its start.
        std::string text;
        bool isMatch = false;
        const std::string repl = cmax::withCrLf(replText);
        // Searches to the end of the text, not to the end of the selection, so that a longer match
        // is seen as such: if 4 to 7 is selected but the match from 4 reaches 9, nothing is
        // replaced.
        forEachMatch(selStart, sci(Base::SCI_GETLENGTH), [&](long s, long e, const RegexHit *hit) {
            if (s == selStart && e == selEnd) {
                isMatch = true;
                if (hit)
                    appendRegexReplacement(text, repl, *hit);
                else
                    text = cmax::withCrLf(replacementFor(s, e));
            }
            return MatchStep::Stop;
        });
        if (isMatch) {
            sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(selStart), selEnd);
            const long newLength = SendScintilla(Base::SCI_REPLACETARGET,
                                                 static_cast<uintptr_t>(text.size()), text.c_str());
            // Puts the caret behind the new text, so the search that follows does not find a match
            // inside the replacement.
            sci(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(selStart + newLength));
            replaced = true;
        }
    }
    // The search has to stand first: if replaced came first and was true, the next match would not
    // be looked for.
    return find(true) || replaced;
}

// Builds the new text of the range in one pass and puts it back with one replacement, one
// undo step however many matches there are. Bookmarks and the highlighted line stay on
// their lines while the number of lines stays the same.
std::int32_t CmaxCtl::replaceAll(long from, long to)
{
    if (findText.empty() || ReadOnly())
        return 0;
    const std::string_view text = buffer();
    const std::string repl = cmax::withCrLf(replText);
    std::string out;
    long first = -1;
    long last = from;
    std::int32_t count = 0;
    forEachMatch(from, to, [&](long s, long e, const RegexHit *hit) {
        // Text before the first match stays out of the result, so the replacement in the document
        // covers only the part from the first match to the last.
        if (first < 0)
            first = last = s;
        // Copies the unchanged text between the last match and this one. Replacing "-" by "+" in
        // "a-b-c" builds "+b+", which then takes the place of bytes 1 to 4.
        out.append(text.substr(static_cast<std::size_t>(last), static_cast<std::size_t>(s - last)));
        if (hit)
            appendRegexReplacement(out, repl, *hit);
        else if (preserveCase)
            out += cmax::withCrLf(replacementFor(s, e));
        else
            out += repl;
        last = e;
        ++count;
        return MatchStep::Match;
    });
    if (count == 0)
        return 0;
    // Decided before the text changes, as the length is different afterwards. A selection that
    // covers everything counts as the whole text too.
    const bool wholeText = from == 0 && to == sci(Base::SCI_GETLENGTH);
    // Selection, scroll position, bookmarks and highlighted line are all read before the
    // replacement, which can move them.
    const CmaxRange selection = GetSel(false);
    const long firstVisible = sci(Base::SCI_GETFIRSTVISIBLELINE);
    const std::int32_t lines = LineCount();
    const std::vector<std::int32_t> bookmarks = GetAllBookmarks();
    const std::int32_t highlighted = HighlightedLine();
    // The range grows or shrinks by the difference between the new part and the old. If "-"
    // becomes "--" in "a-b-c", the new part has 5 bytes for 3, and the end moves from 5 to 7.
    const long newEnd = to + static_cast<long>(out.size()) - (last - first);

    SetRedraw(false);
    sci(Base::SCI_BEGINUNDOACTION);
    sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(first), last);
    SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(out.size()), out.data());
    sci(Base::SCI_ENDUNDOACTION);
    if (LineCount() == lines) {
        // Replacing a stretch of several lines can pile their markers up on one line, so all are
        // removed first and then set again from the list.
        sci(Base::SCI_MARKERDELETEALL, BookmarkMarker);
        for (const std::int32_t line : bookmarks)
            sci(Base::SCI_MARKERADD, static_cast<unsigned long>(line), BookmarkMarker);
        if (HighlightedLine() != highlighted)
            SetHighlightedLine(highlighted);
    }
    if (wholeText) {
        SetSel(selection, false);
        sci(Base::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstVisible));
    } else {
        // Selects the range at its new length, so that another replace in the selection works on
        // the same stretch of text.
        sci(Base::SCI_SETSEL, static_cast<unsigned long>(from), newEnd);
    }
    SetRedraw(true);
    return count;
}

// Adds to the bookmarks already set and returns the number of lines with a match, counting those
// that were marked before.
std::int32_t CmaxCtl::markAll()
{
    std::int32_t lines = 0;
    forEachMatch(0, sci(Base::SCI_GETLENGTH), [&](long s, long, const RegexHit *) {
        const long line = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(s));
        // The library would add a second copy of the marker to a marked line, and a later toggle
        // would then remove only one of them.
        if (!(sci(Base::SCI_MARKERGET, static_cast<unsigned long>(line)) &
              static_cast<long>(BookmarkMask)))
            sci(Base::SCI_MARKERADD, static_cast<unsigned long>(line), BookmarkMarker);
        ++lines;
        // One match is enough to mark a line, so the rest of it is skipped and the line is not
        // counted twice.
        return MatchStep::NextLine;
    });
    return lines;
}

void CmaxCtl::SetRedraw(bool on)
{
    // This is a switch and not a counter: after several calls with false, a single true turns
    // painting on again.
    if (on == redraw)
        return;
    redraw = on;
    setUpdatesEnabled(on);
    viewport()->setUpdatesEnabled(on);
    // Changes made while updates were off have not been painted, so the whole view is asked to
    // repaint.
    if (on)
        viewport()->update();
}

} // namespace platform
