// The numbered commands of the editor control: case, selection, caret moves, find and
// replace, bookmarks and undo steps.
#include "CmaxCtl.h"

#include "CmaxText.h"

#include <QString>

#include <algorithm>

namespace platform {

using Base = QsciScintillaBase;

namespace {

constexpr int BookmarkMarker = 1;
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
    const long length = sci(Base::SCI_GETLENGTH);
    switch (command) {
    case cmaxcmd::LowerCase:
    case cmaxcmd::UpperCase:
        if (ReadOnly() || sci(Base::SCI_GETSELECTIONEMPTY))
            return false;
        sci(command == cmaxcmd::LowerCase ? Base::SCI_LOWERCASE : Base::SCI_UPPERCASE);
        return true;
    case cmaxcmd::SelectLine: {
        const long line = sci(Base::SCI_LINEFROMPOSITION,
                              static_cast<unsigned long>(sci(Base::SCI_GETCURRENTPOS)));
        const long start = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = line + 1 < LineCount()
                             ? sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                             : length;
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
        const long line = std::clamp<long>(data, 0, LineCount() - 1);
        sci(Base::SCI_SETEMPTYSELECTION,
            static_cast<unsigned long>(
                sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))));
        scrollToLine(line);
        sci(Base::SCI_SCROLLCARET);
        selChangeForced = true;
        return true;
    }
    case cmaxcmd::ReplaceNext:
        return replaceNext();
    case cmaxcmd::ReplaceAllText:
        lastReplaceCount = replaceAll(0, length);
        return lastReplaceCount > 0;
    case cmaxcmd::ReplaceAllSelection: {
        const long start = sci(Base::SCI_GETSELECTIONSTART);
        const long end = sci(Base::SCI_GETSELECTIONEND);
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
    const long onScreen = std::max(1l, sci(Base::SCI_LINESONSCREEN));
    const long visible = sci(Base::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line));
    if (visible < first || visible >= first + onScreen)
        sci(Base::SCI_SETFIRSTVISIBLELINE,
            static_cast<unsigned long>(std::max(0l, visible - onScreen / 2)));
}

int CmaxCtl::searchFlags() const
{
    int flags = 0;
    if (matchCase)
        flags |= Base::SCFIND_MATCHCASE;
    if (wholeWord)
        flags |= Base::SCFIND_WHOLEWORD;
    if (regExp)
        flags |= Base::SCFIND_REGEXP | Base::SCFIND_CXX11REGEX;
    return flags;
}

// The first match between from and to (backwards when from > to), or -1; matchEnd gets its
// end. The match stays the editor's target, so a regular replacement can refer to it.
long CmaxCtl::findIn(long from, long to, long &matchEnd)
{
    if (findText.empty())
        return -1;
    sci(Base::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(searchFlags()));
    sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    const long found = SendScintilla(Base::SCI_SEARCHINTARGET,
                                     static_cast<uintptr_t>(findText.size()), findText.c_str());
    if (found < 0)
        return -1;
    matchEnd = sci(Base::SCI_GETTARGETEND);
    return found;
}

// Searches from the selection onwards (or backwards from its start), wrapping around the
// text once, and selects the match.
bool CmaxCtl::find(bool forward)
{
    const long length = sci(Base::SCI_GETLENGTH);
    const long selStart = sci(Base::SCI_GETSELECTIONSTART);
    const long selEnd = sci(Base::SCI_GETSELECTIONEND);
    long matchEnd = 0;
    long match = -1;
    if (forward) {
        match = findIn(selEnd, length, matchEnd);
        // An empty match where the caret already stands would be found again and again.
        if (match == selEnd && matchEnd == match && selStart == selEnd)
            match = selEnd < length
                        ? findIn(sci(Base::SCI_POSITIONAFTER, static_cast<unsigned long>(selEnd)),
                                 length, matchEnd)
                        : -1;
        if (match < 0)
            match = findIn(0, selEnd, matchEnd);
    } else {
        match = findIn(selStart, 0, matchEnd);
        if (match == selStart && matchEnd == match && selStart == selEnd)
            match =
                selStart > 0
                    ? findIn(sci(Base::SCI_POSITIONBEFORE, static_cast<unsigned long>(selStart)), 0,
                             matchEnd)
                    : -1;
        if (match < 0)
            match = findIn(length, selEnd, matchEnd);
    }
    if (match < 0)
        return false;
    sci(Base::SCI_SETSEL, static_cast<unsigned long>(match), matchEnd);
    scrollToLine(sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match)));
    sci(Base::SCI_SCROLLRANGE, static_cast<unsigned long>(match), matchEnd);
    return true;
}

// The replacement of the target match: the replacement text, in the letter case of the
// match when the case is kept (all upper, all lower, or capitalised).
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
    if (upper && !matched.isEmpty() && matched.at(0).isUpper() &&
        matched.mid(1).toLower() == matched.mid(1))
        return (repl.left(1).toUpper() + repl.mid(1).toLower()).toStdString();
    return replText;
}

bool CmaxCtl::replaceNext()
{
    if (findText.empty() || ReadOnly())
        return false;
    const long selStart = sci(Base::SCI_GETSELECTIONSTART);
    const long selEnd = sci(Base::SCI_GETSELECTIONEND);
    bool replaced = false;
    long matchEnd = 0;
    if (selStart < selEnd && findIn(selStart, selEnd, matchEnd) == selStart && matchEnd == selEnd) {
        long newLength = 0;
        if (regExp) {
            const std::string text = cmax::withCrLf(replText);
            newLength = SendScintilla(Base::SCI_REPLACETARGETRE,
                                      static_cast<uintptr_t>(text.size()), text.c_str());
        } else {
            const std::string text = cmax::withCrLf(replacementFor(selStart, selEnd));
            newLength = SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()),
                                      text.c_str());
        }
        sci(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(selStart + newLength));
        replaced = true;
    }
    return find(true) || replaced;
}

std::int32_t CmaxCtl::replaceAll(long from, long to)
{
    if (findText.empty() || ReadOnly())
        return 0;
    std::int32_t count = 0;
    long pos = from;
    long end = to;
    sci(Base::SCI_BEGINUNDOACTION);
    while (pos <= end) {
        long matchEnd = 0;
        const long match = findIn(pos, end, matchEnd);
        if (match < 0)
            break;
        long newLength = 0;
        if (regExp) {
            const std::string text = cmax::withCrLf(replText);
            newLength = SendScintilla(Base::SCI_REPLACETARGETRE,
                                      static_cast<uintptr_t>(text.size()), text.c_str());
        } else {
            const std::string text = cmax::withCrLf(replacementFor(match, matchEnd));
            newLength = SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()),
                                      text.c_str());
        }
        ++count;
        end += newLength - (matchEnd - match);
        pos = match + newLength;
        if (matchEnd == match) {
            // An empty match: step over one character, or the same place matches again.
            if (pos >= sci(Base::SCI_GETLENGTH))
                break;
            pos = sci(Base::SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
        }
    }
    sci(Base::SCI_ENDUNDOACTION);
    if (from > 0 || to < sci(Base::SCI_GETLENGTH))
        sci(Base::SCI_SETSEL, static_cast<unsigned long>(from), end);
    return count;
}

std::int32_t CmaxCtl::markAll()
{
    std::int32_t lines = 0;
    const long length = sci(Base::SCI_GETLENGTH);
    const long count = LineCount();
    long pos = 0;
    while (pos <= length) {
        long matchEnd = 0;
        const long match = findIn(pos, length, matchEnd);
        if (match < 0)
            break;
        const long line = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match));
        if (!(sci(Base::SCI_MARKERGET, static_cast<unsigned long>(line)) &
              static_cast<long>(BookmarkMask)))
            sci(Base::SCI_MARKERADD, static_cast<unsigned long>(line), BookmarkMarker);
        ++lines;
        if (line + 1 >= count)
            break;
        pos = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    }
    return lines;
}

bool CmaxCtl::gotoBookmark(bool forward)
{
    const long count = LineCount();
    const long line =
        sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(sci(Base::SCI_GETCURRENTPOS)));
    long target = -1;
    if (forward) {
        if (line + 1 < count)
            target = sci(Base::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1),
                         static_cast<long>(BookmarkMask));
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

} // namespace platform
