#include "CmaxCtl.h"

#include "CmaxLexer.h"
#include "CmaxText.h"

#include "platform/AsciiCase.h"
#include "platform/Cp1252.h"

#include <Qsci/qscidocument.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace platform {

using Base = QsciScintillaBase;
using cmax::validUtf8;
using cmax::withCrLf;

namespace {

int shiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// The editor library answers the accessibility queries of its widgets with an interface
// that, once made, counts the characters from the start of the text to the caret at every
// caret move: with a million lines each key would take a tenth of a
// second. Qt makes that interface on the first focus event, whether or not a screen reader
// listens. This factory, asked before the library's, gives the editor a plain editable-
// text interface instead.
QAccessibleInterface *accessibleEditor(const QString &className, QObject *object)
{
    if (className == QLatin1String("platform::CmaxCtl") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
    return nullptr;
}

std::string foldName(std::string_view s)
{
    return ascii::toLower(s);
}

} // namespace

void CmaxRange::Normalize()
{
    if (ColumnSel) {
        if (EndLineNo < StartLineNo)
            std::swap(StartLineNo, EndLineNo);
        if (EndColNo < StartColNo)
            std::swap(StartColNo, EndColNo);
        return;
    }
    if (EndLineNo < StartLineNo || (EndLineNo == StartLineNo && EndColNo < StartColNo)) {
        std::swap(StartLineNo, EndLineNo);
        std::swap(StartColNo, EndColNo);
    }
}

CmaxCtl::Scope::~Scope()
{
    if (--ctl.depth == 0)
        ctl.flushEvents();
}

CmaxCtl::CmaxCtl(QWidget *parent) : QsciScintilla(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleEditor);
        return true;
    }();
    (void)accessibleInstalled;
    colours.fill(cmaxcolour::Own);
    fontStyles.fill(cmaxfont::Normal);

    setUtf8(true);
    lexer = new cmax::Lexer(this);
    setLexer(lexer);
    sci(Base::SCI_SETEOLMODE, Base::SC_EOL_CRLF);
    sci(Base::SCI_SETPASTECONVERTENDINGS, 1);
    sci(Base::SCI_SETIDLESTYLING, Base::SC_IDLESTYLING_NONE);
    sci(Base::SCI_SETSCROLLWIDTH, 1);
    sci(Base::SCI_SETSCROLLWIDTHTRACKING, 1);
    // The lines on screen keep their layout, not only the caret's: a very long line that
    // stays in view is not measured again whenever the caret moves to another line.
    sci(Base::SCI_SETLAYOUTCACHE, Base::SC_CACHE_PAGE);
    // The editor library turns every notification of an insertion or deletion into an
    // accessibility event whose offset it counts from the start of the text, which makes
    // each change of a long text slow. The notifications before a change carry all that
    // is needed here and reach no such code.
    sci(Base::SCI_SETMODEVENTMASK, Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE);
    setAutoIndent(false);

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &CmaxCtl::onModified);
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &CmaxCtl::onCharAdded);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) {
        if (depth == 0)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (depth == 0)
                        flushEvents();
                },
                Qt::QueuedConnection);
    });
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
        if (!lineToolTips)
            return;
        const long line = sci(Base::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(value));
        QToolTip::showText(QCursor::pos(), QString::number(line + numberStart, numberRadix), this);
    });
    listenerId =
        cmax::AddLanguageListener([this](const std::string &name) { onLanguageRegistered(name); });

    applyStyles();
    applyMargins();
    defineBookmarkMarker();
    showHighlight();
    lastAnchor = lastCaret = 0;
}

CmaxCtl::~CmaxCtl()
{
    cmax::RemoveLanguageListener(listenerId);
}

long CmaxCtl::sci(unsigned int message, unsigned long w, long l) const
{
    return SendScintilla(message, w, l);
}

// ---- text -------------------------------------------------------------------------------

std::string_view CmaxCtl::buffer() const
{
    const long length = sci(Base::SCI_GETLENGTH);
    const char *text = reinterpret_cast<const char *>(sci(Base::SCI_GETCHARACTERPOINTER));
    if (!text || length <= 0)
        return {};
    return std::string_view(text, static_cast<std::size_t>(length));
}

std::string CmaxCtl::Text() const
{
    return withCrLf(buffer());
}

std::string CmaxCtl::TextBytes() const
{
    return cmax::cp1252FromUtf8(buffer());
}

void CmaxCtl::SetText(std::string_view utf8)
{
    Scope scope(*this);
    std::int32_t count = 0;
    std::string text =
        utf8::isValid(utf8) ? withCrLf(utf8, &count) : withCrLf(validUtf8(utf8), &count);
    loadText(text, count);
}

void CmaxCtl::SetTextBytes(std::string_view cp1252Bytes)
{
    // In pieces as well: no copy of the whole text in UTF-8 is made.
    SetTextBytes(cp1252Bytes, 1024 * 1024, {});
}

// The text goes in piece by piece, each converted on its own, so that no second copy of
// the whole text is made; the editor's buffers get their final size first and do not
// grow (and copy themselves) on the way.
bool CmaxCtl::SetTextBytes(std::string_view cp1252Bytes, std::size_t piece,
                           const std::function<bool(std::size_t done, std::size_t total)> &between)
{
    Scope scope(*this);
    const bool wasRedraw = redraw;
    if (between)
        SetRedraw(false);
    beginLoad(cmax::utf8SizeFromCp1252(cp1252Bytes));
    piece = std::max<std::size_t>(piece, 1);
    std::int64_t count = 0;
    std::size_t done = 0;
    bool complete = true;
    std::string utf8;
    while (done < cp1252Bytes.size()) {
        std::size_t length = std::min(piece, cp1252Bytes.size() - done);
        // A CR LF stays in one piece: split, it would count as two line ends.
        if (cp1252Bytes[done + length - 1] == '\r' && done + length < cp1252Bytes.size())
            ++length;
        std::int32_t characters = 0;
        utf8 = cmax::utf8FromCp1252(cp1252Bytes.substr(done, length), &characters);
        count += characters;
        SendScintilla(Base::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
        done += length;
        if (between && done < cp1252Bytes.size() && !between(done, cp1252Bytes.size())) {
            complete = false;
            break;
        }
    }
    utf8 = std::string();
    endLoad(static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX)));
    if (between)
        SetRedraw(wasRedraw);
    return complete;
}

bool CmaxCtl::OpenFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    Scope scope(*this);
    std::int32_t count = 0;
    const std::string text = cmax::utf8FromCp1252(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &count);
    loadText(text, count);
    changePending = false;
    return true;
}

// A new text goes into a new document: emptying a long one line by line would take longer
// than loading it. The document's own settings are given to the new one.
void CmaxCtl::loadText(const std::string &utf8, std::int32_t count)
{
    beginLoad(utf8.size());
    if (!utf8.empty())
        SendScintilla(Base::SCI_ADDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    endLoad(count);
}

void CmaxCtl::beginLoad(std::size_t utf8Bytes)
{
    loading = true;
    const bool readOnly = ReadOnly();
    const int tabWidth = TabWidth();
    const bool expandTabs = ExpandTabs();
    {
        QsciDocument fresh;
        setDocument(fresh);
    }
    sci(Base::SCI_SETCODEPAGE, Base::SC_CP_UTF8);
    sci(Base::SCI_SETEOLMODE, Base::SC_EOL_CRLF);
    sci(Base::SCI_SETTABWIDTH, static_cast<unsigned long>(tabWidth));
    sci(Base::SCI_SETUSETABS, expandTabs ? 0 : 1);
    sci(Base::SCI_SETUNDOCOLLECTION, 0);
    // The read-only state goes with the old document; it is set again at the end.
    loadReadOnly = readOnly;
    // One byte more than the text: an insertion that fills the room exactly would make the
    // buffers grow by a sixth (and copy themselves) for nothing.
    if (utf8Bytes > 0)
        sci(Base::SCI_ALLOCATE, static_cast<unsigned long>(utf8Bytes + 1));
}

void CmaxCtl::endLoad(std::int32_t count)
{
    sci(Base::SCI_EMPTYUNDOBUFFER);
    sci(Base::SCI_SETUNDOCOLLECTION, undoLimit != 0 ? 1 : 0);
    undoDepth = 0;
    sci(Base::SCI_SETSAVEPOINT);
    forcedModified = false;
    highlightHandle = -1;
    sci(Base::SCI_SETEMPTYSELECTION, 0);
    sci(Base::SCI_SETFIRSTVISIBLELINE, 0);
    sci(Base::SCI_SETXOFFSET, 0);
    // The caret's x is found by laying its line out as a whole, which a first line beyond
    // the plain limit is spared here: it is laid out when it is first drawn, once the
    // load is over.
    const long plain = lexer->plainLineLength();
    if (plain <= 0 || sci(Base::SCI_GETLINEENDPOSITION, 0) <= plain)
        sci(Base::SCI_CHOOSECARETX);
    if (loadReadOnly)
        sci(Base::SCI_SETREADONLY, 1);
    characters = count;
    pendingInsert = -1;
    loading = false;
    changePending = true;
    lexer->restyleAll();
    numberDigits = 0;
    updateNumberMargin();
}

std::int32_t CmaxCtl::TextLength() const
{
    countInsertion();
    return characters;
}

std::int32_t CmaxCtl::LineCount() const
{
    return static_cast<std::int32_t>(sci(Base::SCI_GETLINECOUNT));
}

std::string CmaxCtl::GetLine(std::int32_t index) const
{
    if (index < 0 || index >= LineCount())
        return {};
    return range(sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(index)),
                 sci(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index)));
}

std::string CmaxCtl::range(long from, long to) const
{
    if (to <= from)
        return {};
    const char *text = reinterpret_cast<const char *>(
        sci(Base::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return text ? std::string(text, static_cast<std::size_t>(to - from)) : std::string();
}

void CmaxCtl::insertText(long pos, std::string_view utf8)
{
    const std::string text = withCrLf(validUtf8(utf8));
    sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(pos), pos);
    SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.c_str());
    sci(Base::SCI_SETEMPTYSELECTION,
        static_cast<unsigned long>(pos + static_cast<long>(text.size())));
    sci(Base::SCI_CHOOSECARETX);
}

// ---- selection --------------------------------------------------------------------------

long CmaxCtl::position(std::int32_t line, std::int32_t column) const
{
    const std::int32_t count = LineCount();
    line = std::clamp(line, 0, count - 1);
    const long start = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = sci(Base::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (column <= 0)
        return start;
    if (column >= end - start)
        return end; // a column of at least the line's bytes lies at or past its end
    const long pos = sci(Base::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), column);
    return (pos <= start || pos > end) ? end : pos;
}

void CmaxCtl::lineColumn(long pos, std::int32_t &line, std::int32_t &column) const
{
    const long l = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = sci(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(l));
    line = static_cast<std::int32_t>(l);
    column = static_cast<std::int32_t>(
        sci(Base::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos));
}

CmaxRange CmaxCtl::GetSel(bool normalise) const
{
    CmaxRange r;
    r.ColumnSel = sci(Base::SCI_SELECTIONISRECTANGLE) != 0;
    const long anchor =
        r.ColumnSel ? sci(Base::SCI_GETRECTANGULARSELECTIONANCHOR) : sci(Base::SCI_GETANCHOR);
    const long caret =
        r.ColumnSel ? sci(Base::SCI_GETRECTANGULARSELECTIONCARET) : sci(Base::SCI_GETCURRENTPOS);
    lineColumn(anchor, r.StartLineNo, r.StartColNo);
    lineColumn(caret, r.EndLineNo, r.EndColNo);
    if (normalise)
        r.Normalize();
    return r;
}

void CmaxCtl::SetSel(const CmaxRange &r, bool scroll)
{
    Scope scope(*this);
    const long anchor = position(r.StartLineNo, r.StartColNo);
    const long caret = position(r.EndLineNo, r.EndColNo);
    const long firstVisible = sci(Base::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = sci(Base::SCI_GETXOFFSET);
    if (r.ColumnSel) {
        sci(Base::SCI_SETRECTANGULARSELECTIONANCHOR, static_cast<unsigned long>(anchor));
        sci(Base::SCI_SETRECTANGULARSELECTIONCARET, static_cast<unsigned long>(caret));
    } else {
        sci(Base::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    }
    if (scroll) {
        scrollToLine(sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)));
        sci(Base::SCI_SCROLLCARET);
    } else {
        sci(Base::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstVisible));
        sci(Base::SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
    }
    sci(Base::SCI_CHOOSECARETX);
}

std::string CmaxCtl::SelText() const
{
    if (sci(Base::SCI_GETSELECTIONEMPTY))
        return {};
    if (sci(Base::SCI_SELECTIONISRECTANGLE)) {
        // One piece per line, each ended by CR LF but the last.
        std::string out;
        const long n = sci(Base::SCI_GETSELECTIONS);
        std::vector<std::pair<long, long>> pieces;
        for (long i = 0; i < n; ++i)
            pieces.emplace_back(sci(Base::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i)),
                                sci(Base::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i)));
        std::sort(pieces.begin(), pieces.end());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                out += "\r\n";
            out += range(pieces[i].first, pieces[i].second);
        }
        return out;
    }
    return withCrLf(range(sci(Base::SCI_GETSELECTIONSTART), sci(Base::SCI_GETSELECTIONEND)));
}

void CmaxCtl::SetSelText(std::string_view utf8)
{
    if (ReadOnly())
        return;
    Scope scope(*this);
    sci(Base::SCI_BEGINUNDOACTION);
    if (sci(Base::SCI_SELECTIONISRECTANGLE)) {
        sci(Base::SCI_CLEAR);
        insertText(sci(Base::SCI_GETCURRENTPOS), utf8);
    } else {
        const long start = sci(Base::SCI_GETSELECTIONSTART);
        const long end = sci(Base::SCI_GETSELECTIONEND);
        const std::string text = withCrLf(validUtf8(utf8));
        sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
        SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.c_str());
        sci(Base::SCI_SETEMPTYSELECTION,
            static_cast<unsigned long>(start + static_cast<long>(text.size())));
    }
    sci(Base::SCI_ENDUNDOACTION);
    sci(Base::SCI_CHOOSECARETX);
}

void CmaxCtl::InsertAtCaret(std::string_view utf8)
{
    if (ReadOnly())
        return;
    Scope scope(*this);
    insertText(sci(Base::SCI_GETCURRENTPOS), utf8);
    sci(Base::SCI_SCROLLCARET);
}

void CmaxCtl::AppendText(std::string_view utf8)
{
    if (utf8.empty())
        return;
    Scope scope(*this);
    const std::string text = withCrLf(validUtf8(utf8));
    const bool readOnly = ReadOnly();
    if (readOnly)
        sci(Base::SCI_SETREADONLY, 0);
    sci(Base::SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(Base::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
    sci(Base::SCI_EMPTYUNDOBUFFER);
    sci(Base::SCI_SETUNDOCOLLECTION, undoLimit != 0 ? 1 : 0);
    undoDepth = 0;
    if (readOnly)
        sci(Base::SCI_SETREADONLY, 1);
}

void CmaxCtl::SetCaretPos(std::int32_t line, std::int32_t column)
{
    Scope scope(*this);
    sci(Base::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position(line, column)));
    sci(Base::SCI_SCROLLCARET);
    sci(Base::SCI_CHOOSECARETX);
}

std::string CmaxCtl::CurrentWord() const
{
    const long pos = sci(Base::SCI_GETCURRENTPOS);
    const long start = sci(Base::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1);
    const long end = sci(Base::SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1);
    return range(start, end);
}

// ---- undo and clipboard -----------------------------------------------------------------

bool CmaxCtl::CanUndo() const
{
    return sci(Base::SCI_CANUNDO) != 0;
}

bool CmaxCtl::CanRedo() const
{
    return sci(Base::SCI_CANREDO) != 0;
}

bool CmaxCtl::CanCut() const
{
    return !ReadOnly() && !sci(Base::SCI_GETSELECTIONEMPTY);
}

bool CmaxCtl::CanCopy() const
{
    return !sci(Base::SCI_GETSELECTIONEMPTY);
}

bool CmaxCtl::CanPaste() const
{
    if (ReadOnly())
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void CmaxCtl::Undo()
{
    Scope scope(*this);
    sci(Base::SCI_UNDO);
}

void CmaxCtl::Redo()
{
    Scope scope(*this);
    sci(Base::SCI_REDO);
}

void CmaxCtl::Cut()
{
    Scope scope(*this);
    if (CanCut())
        sci(Base::SCI_CUT);
}

void CmaxCtl::Copy()
{
    if (CanCopy())
        sci(Base::SCI_COPY);
}

void CmaxCtl::Paste()
{
    Scope scope(*this);
    if (!ReadOnly())
        sci(Base::SCI_PASTE);
}

// ---- properties -------------------------------------------------------------------------

void CmaxCtl::SetLanguage(std::string_view name)
{
    languageName = name;
    lexer->setLanguage(cmax::FindLanguage(name));
}

void CmaxCtl::onLanguageRegistered(const std::string &name)
{
    if (!languageName.empty() && foldName(name) == foldName(languageName))
        lexer->setLanguage(cmax::FindLanguage(languageName));
}

bool CmaxCtl::ReadOnly() const
{
    return sci(Base::SCI_GETREADONLY) != 0;
}

void CmaxCtl::SetReadOnly(bool on)
{
    sci(Base::SCI_SETREADONLY, on ? 1 : 0);
}

bool CmaxCtl::Modified() const
{
    return forcedModified || sci(Base::SCI_GETMODIFY) != 0;
}

void CmaxCtl::SetModified(bool on)
{
    forcedModified = on;
    if (!on)
        sci(Base::SCI_SETSAVEPOINT);
}

// ---- events -----------------------------------------------------------------------------

void CmaxCtl::flushEvents()
{
    countInsertion();
    if (changePending) {
        changePending = false;
        updateNumberMargin();
        emit Change(this);
    }
    checkSelection();
}

void CmaxCtl::checkSelection()
{
    const bool rect = sci(Base::SCI_SELECTIONISRECTANGLE) != 0;
    const long anchor =
        rect ? sci(Base::SCI_GETRECTANGULARSELECTIONANCHOR) : sci(Base::SCI_GETANCHOR);
    const long caret =
        rect ? sci(Base::SCI_GETRECTANGULARSELECTIONCARET) : sci(Base::SCI_GETCURRENTPOS);
    if (!selChangeForced && anchor == lastAnchor && caret == lastCaret && rect == lastRect)
        return;
    selChangeForced = false;
    lastAnchor = anchor;
    lastCaret = caret;
    lastRect = rect;
    emit SelChange(this);
}

// Only the notifications before a change are asked for (see the constructor); they carry
// the position and length of the change but not the inserted text, so an insertion is
// counted once it is in the text: at the next change, the next count or the end of the
// member call.
void CmaxCtl::onModified(int position, int type, const char *, int length, int, int, int, int, int,
                         int)
{
    if (!(type & (Base::SC_MOD_BEFOREINSERT | Base::SC_MOD_BEFOREDELETE)))
        return;
    const unsigned long from = static_cast<unsigned long>(position);
    countInsertion();
    if (!loading) {
        if (type & Base::SC_MOD_BEFOREDELETE) {
            characters -=
                static_cast<std::int32_t>(sci(Base::SCI_COUNTCHARACTERS, from, position + length));
        } else {
            pendingInsert = position;
            pendingInsertLength = length;
        }
    }
    lexer->textChangedAt(sci(Base::SCI_LINEFROMPOSITION, from));
    changePending = true;
    // The text may not be changed from inside this notification, so a change that came
    // from no member call of ours is reported once the notification is over.
    if (depth == 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (depth == 0)
                    flushEvents();
            },
            Qt::QueuedConnection);
}

void CmaxCtl::countInsertion() const
{
    if (pendingInsert < 0)
        return;
    characters += static_cast<std::int32_t>(sci(Base::SCI_COUNTCHARACTERS,
                                                static_cast<unsigned long>(pendingInsert),
                                                pendingInsert + pendingInsertLength));
    pendingInsert = -1;
}

void CmaxCtl::onCharAdded(int ch)
{
    const std::shared_ptr<const cmax::Language> &lang = lexer->currentLanguage();
    const long caret = sci(Base::SCI_GETCURRENTPOS);
    const long line = sci(Base::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const bool wordChar = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') ||
                          (ch >= 'a' && ch <= 'z') || ch == '_' || ch >= 0x80;

    if (normalizeCase && lang && !lang->definition().CaseSensitive && !wordChar && ch != '\r') {
        // The word just ended: before the typed character, or at the end of the line
        // before a new line.
        const long end = ch == '\n' && line > 0 ? sci(Base::SCI_GETLINEENDPOSITION,
                                                      static_cast<unsigned long>(line - 1))
                                                : caret - 1;
        const long start = sci(Base::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(end), 1);
        if (start < end) {
            const std::string word = range(start, end);
            const std::optional<std::string> listed = lang->listedKeyword(word);
            if (listed && *listed != word && listed->size() == word.size()) {
                sci(Base::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
                SendScintilla(Base::SCI_REPLACETARGET, static_cast<uintptr_t>(listed->size()),
                              listed->c_str());
            }
        }
    }

    if (ch == '\n' && autoIndentMode > 0 && line > 0) {
        long indent = sci(Base::SCI_GETLINEINDENTATION, static_cast<unsigned long>(line - 1));
        if (autoIndentMode == 2 && lang &&
            lang->endsWithScopeOpener(GetLine(static_cast<std::int32_t>(line - 1))))
            indent += sci(Base::SCI_GETTABWIDTH);
        if (indent > 0) {
            sci(Base::SCI_SETLINEINDENTATION, static_cast<unsigned long>(line), indent);
            sci(Base::SCI_GOTOPOS,
                static_cast<unsigned long>(
                    sci(Base::SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(line))));
        }
    }
}

void CmaxCtl::keyPressEvent(QKeyEvent *event)
{
    Scope scope(*this);
    const QString text = event->text();
    if (!text.isEmpty()) {
        int code = '?';
        if (text.size() == 1) {
            const int byte = cp1252::fromUnicode(text.at(0).unicode());
            if (byte >= 0)
                code = byte;
        }
        bool cancel = false;
        emit KeyPress(this, code, shiftState(event->modifiers()), cancel);
        if (cancel) {
            event->accept();
            return;
        }
    }
    QsciScintilla::keyPressEvent(event);
}

std::unique_ptr<QMouseEvent> CmaxCtl::withoutAlt(const QMouseEvent &e) const
{
    return std::make_unique<QMouseEvent>(e.type(), e.position(), e.scenePosition(),
                                         e.globalPosition(), e.button(), e.buttons(),
                                         e.modifiers() & ~Qt::AltModifier, e.pointingDevice());
}

void CmaxCtl::mousePressEvent(QMouseEvent *event)
{
    Scope scope(*this);
    bool cancel = false;
    const QPoint p = event->position().toPoint();
    emit MouseDown(this, buttonCode(event->button()), shiftState(event->modifiers()), p.x(), p.y(),
                   cancel);
    if (cancel) {
        event->accept();
        return;
    }
    if (!columnSelection && (event->modifiers() & Qt::AltModifier))
        QsciScintilla::mousePressEvent(withoutAlt(*event).get());
    else
        QsciScintilla::mousePressEvent(event);
}

void CmaxCtl::mouseMoveEvent(QMouseEvent *event)
{
    Scope scope(*this);
    if (!columnSelection && (event->modifiers() & Qt::AltModifier))
        QsciScintilla::mouseMoveEvent(withoutAlt(*event).get());
    else
        QsciScintilla::mouseMoveEvent(event);
}

void CmaxCtl::mouseReleaseEvent(QMouseEvent *event)
{
    Scope scope(*this);
    if (!columnSelection && (event->modifiers() & Qt::AltModifier))
        QsciScintilla::mouseReleaseEvent(withoutAlt(*event).get());
    else
        QsciScintilla::mouseReleaseEvent(event);
}

void CmaxCtl::mouseDoubleClickEvent(QMouseEvent *event)
{
    Scope scope(*this);
    QsciScintilla::mouseDoubleClickEvent(event);
}

void CmaxCtl::dropEvent(QDropEvent *event)
{
    Scope scope(*this);
    QsciScintilla::dropEvent(event);
}

void CmaxCtl::inputMethodEvent(QInputMethodEvent *event)
{
    Scope scope(*this);
    QsciScintilla::inputMethodEvent(event);
}

void CmaxCtl::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit ContextMenu(this, event->globalPos());
}

} // namespace platform
