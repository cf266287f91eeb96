#include "RichTextBox.h"

#include "Hex.h"

#include "Cp1252.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Destinations whose text is never shown: the reader skips their groups whole.
// clang-format off
constexpr std::array<std::string_view, 34> skippedDestinations = {
    "fonttbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr",
    "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "filetbl", "listtable",
    "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
    "colorschememapping", "latentstyles", "datastore", "fldinst", "bkmkstart", "bkmkend",
    "annotation", "atnid", "atnauthor", "nonshppict", "userprops", "docvar",
};
// clang-format on

// Control words that stand for one character.
struct CharWord
{
    std::string_view word;
    char16_t character;
};
constexpr std::array<CharWord, 11> charWords = {{
    {"tab", u'\t'},
    {"emdash", u'\u2014'},
    {"endash", u'\u2013'},
    {"emspace", u'\u2003'},
    {"enspace", u'\u2002'},
    {"bullet", u'\u2022'},
    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},
    {"ldblquote", u'\u201C'},
    {"rdblquote", u'\u201D'},
    {"line", u'\u2028'},
}};

// Numbers of control words are clamped here: RTF allows 32-bit values, and a longer
// digit run must neither overflow nor stop the reader.
constexpr std::int64_t numberLimit = 2147483647;
// Group levels kept with their own state; deeper levels only count braces, so a text of
// a million "{" costs no memory per level.
constexpr std::size_t maxDepth = 256;
// Fallback characters after \u: at most this many, whatever \uc asks.
constexpr std::int64_t maxFallback = 16;

// One run of text in one colour; a run with paragraph set ends its paragraph.
struct Run
{
    QString text;
    int colour = 0;
    bool paragraph = false;
};

struct GroupState
{
    int colour = 0;    ///< \cf index, 0 for the default colour
    int fallback = 1;  ///< \uc: characters that follow \u as its fallback
    bool skip = false; ///< a destination whose text is not shown
    bool colourTable = false;
};

struct ColourEntry
{
    int red = 0, green = 0, blue = 0;
    bool set = false; ///< false: the automatic colour (the default text colour)
};

// The reader of the RTF subset: a single pass over the bytes that always moves forward,
// so that no input can make it loop; what it does not know it passes over.
class RtfReader
{
public:
    explicit RtfReader(std::string_view rtf) : in(rtf) {}

    void read()
    {
        states.push_back(GroupState{});
        while (pos < in.size()) {
            const unsigned char c = static_cast<unsigned char>(in[pos]);
            if (c == '{') {
                ++pos;
                pendingSkip = 0;
                openGroup();
            } else if (c == '}') {
                ++pos;
                pendingSkip = 0;
                closeGroup();
            } else if (c == '\\') {
                ++pos;
                readControl();
            } else {
                ++pos;
                if (c == '\r' || c == '\n')
                    continue;
                if (consumeFallback())
                    continue;
                if (state().colourTable) {
                    if (c == ';')
                        endColourEntry();
                    continue;
                }
                put(cp1252::toUnicode(c));
            }
        }
        flush();
    }

    std::vector<Run> runs;
    std::vector<ColourEntry> colours;

private:
    GroupState &state() { return states.back(); }

    void openGroup()
    {
        if (states.size() >= maxDepth) {
            ++overflow;
            return;
        }
        GroupState next = state();
        next.colourTable = false;
        states.push_back(next);
    }

    void closeGroup()
    {
        if (overflow > 0) {
            --overflow;
            return;
        }
        // A closing brace without its opening one is passed over.
        if (states.size() > 1) {
            if (state().colour != states[states.size() - 2].colour)
                flush();
            states.pop_back();
        }
    }

    // One character of a \u fallback is passed over; true when c was one.
    bool consumeFallback()
    {
        if (pendingSkip <= 0)
            return false;
        --pendingSkip;
        return true;
    }

    void readControl()
    {
        if (pos >= in.size())
            return; // a lone backslash at the end
        const unsigned char c = static_cast<unsigned char>(in[pos]);
        if (isLetter(c)) {
            readWord();
            return;
        }
        ++pos;
        if (c == '\'') {
            const std::optional<unsigned char> byte = readHex();
            if (consumeFallback())
                return;
            if (byte && !state().colourTable)
                put(cp1252::toUnicode(*byte));
            return;
        }
        if (consumeFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (!state().colourTable)
                put(c);
            break;
        case '~':
            put(0x00A0);
            break;
        case '_':
            put(0x2011);
            break;
        case '*':
            // An ignorable destination: this reader knows none of them.
            state().skip = true;
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break; // optional hyphen, formula character and symbols of no meaning here
        }
    }

    std::optional<unsigned char> readHex()
    {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (pos >= in.size())
                return std::nullopt;
            const int digit = platform::hexValue(in[pos]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
            ++pos;
        }
        return static_cast<unsigned char>(value);
    }

    void readWord()
    {
        const std::size_t start = pos;
        while (pos < in.size() && isLetter(static_cast<unsigned char>(in[pos])))
            ++pos;
        const std::string_view word = in.substr(start, pos - start);
        std::optional<std::int64_t> number;
        bool negative = false;
        if (pos + 1 < in.size() && in[pos] == '-' &&
            isDigit(static_cast<unsigned char>(in[pos + 1]))) {
            negative = true;
            ++pos;
        }
        if (pos < in.size() && isDigit(static_cast<unsigned char>(in[pos]))) {
            std::int64_t value = 0;
            while (pos < in.size() && isDigit(static_cast<unsigned char>(in[pos]))) {
                value = std::min(numberLimit, value * 10 + (in[pos] - '0'));
                ++pos;
            }
            number = negative ? -value : value;
        }
        // The one blank that ends a control word belongs to it.
        if (pos < in.size() && in[pos] == ' ')
            ++pos;
        doWord(word, number);
    }

    void doWord(std::string_view word, std::optional<std::int64_t> number)
    {
        if (word == "bin") {
            // Binary data: its bytes are no RTF and are passed over unread.
            const std::int64_t count = std::max<std::int64_t>(0, number.value_or(0));
            pos += static_cast<std::size_t>(
                std::min<std::int64_t>(count, static_cast<std::int64_t>(in.size() - pos)));
            return;
        }
        if (word == "u") {
            if (consumeFallback())
                return;
            std::int64_t code = number.value_or(0);
            if (code < 0)
                code += 65536;
            if (code >= 0 && code <= 0xFFFF && !state().colourTable)
                putUnit(static_cast<char16_t>(code));
            pendingSkip = state().fallback;
            return;
        }
        if (word == "uc") {
            state().fallback =
                static_cast<int>(std::clamp<std::int64_t>(number.value_or(1), 0, maxFallback));
            return;
        }
        if (consumeFallback())
            return;
        if (std::find(skippedDestinations.begin(), skippedDestinations.end(), word) !=
            skippedDestinations.end()) {
            state().skip = true;
            return;
        }
        if (word == "colortbl") {
            if (!state().skip) {
                state().colourTable = true;
                state().skip = true;
                colours.clear();
                entry = ColourEntry{};
            }
            return;
        }
        if (state().colourTable) {
            const int value =
                static_cast<int>(std::clamp<std::int64_t>(number.value_or(0), 0, 255));
            if (word == "red") {
                entry.red = value;
                entry.set = true;
            } else if (word == "green") {
                entry.green = value;
                entry.set = true;
            } else if (word == "blue") {
                entry.blue = value;
                entry.set = true;
            }
            return;
        }
        if (word == "cf") {
            const std::int64_t index = number.value_or(0);
            setColour(index < 0 || index > numberLimit ? 0 : static_cast<int>(index));
            return;
        }
        if (word == "plain") {
            setColour(0);
            return;
        }
        if (word == "par") {
            paragraph();
            return;
        }
        for (const CharWord &cw : charWords) {
            if (word == cw.word) {
                putUnit(cw.character);
                return;
            }
        }
        // Any other control word changes nothing this box shows.
    }

    void endColourEntry()
    {
        colours.push_back(entry);
        entry = ColourEntry{};
    }

    void setColour(int index)
    {
        if (state().skip || state().colour == index)
            return;
        flush();
        state().colour = index;
    }

    void paragraph()
    {
        if (state().skip)
            return;
        flush();
        runs.push_back(Run{QString(), state().colour, true});
    }

    void put(char32_t character)
    {
        if (character > 0xFFFF)
            return; // the code page holds none; kept for the width of the type
        putUnit(static_cast<char16_t>(character));
    }

    void putUnit(char16_t unit)
    {
        if (state().skip)
            return;
        if (unit < 0x20 && unit != u'\t')
            return;
        // Characters the text document reserves for its own structure, and
        // non-characters, would change what the document is; they show as U+FFFD.
        if ((unit >= 0xFDD0 && unit <= 0xFDEF) || unit == 0xFFFE || unit == 0xFFFF ||
            unit == 0x2029)
            unit = 0xFFFD;
        if (buffer.isEmpty())
            bufferColour = state().colour;
        buffer.append(QChar(unit));
    }

    void flush()
    {
        if (buffer.isEmpty())
            return;
        runs.push_back(Run{sanitised(buffer), bufferColour, false});
        buffer.clear();
    }

    // Lone halves of a surrogate pair become U+FFFD.
    static QString sanitised(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out.append(ch);
                out.append(text[++i]);
            } else if (ch.isSurrogate()) {
                out.append(QChar(0xFFFD));
            } else {
                out.append(ch);
            }
        }
        return out;
    }

    static bool isLetter(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    static bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    std::string_view in;
    std::size_t pos = 0;
    std::vector<GroupState> states;
    std::size_t overflow = 0;
    std::int64_t pendingSkip = 0;
    ColourEntry entry;
    QString buffer;
    int bufferColour = 0;
};

} // namespace

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
}

void RichTextBox::SetTextRTF(std::string_view text)
{
    rtf.assign(text);
    RtfReader reader(text);
    reader.read();

    // The box is rebuilt with painting held, and stays at its top: a status text that
    // jumped to its end or flashed on every pointer move would be unreadable.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    QTextDocument *doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // A \par ends its line; only text after it opens the next one, so a final \par
    // leaves no empty line behind.
    int pendingBreaks = 0;
    for (const Run &run : reader.runs) {
        if (run.paragraph) {
            ++pendingBreaks;
            continue;
        }
        QTextCharFormat format;
        const int index = run.colour;
        if (index > 0 && static_cast<std::size_t>(index) < reader.colours.size() &&
            reader.colours[static_cast<std::size_t>(index)].set) {
            const ColourEntry &c = reader.colours[static_cast<std::size_t>(index)];
            format.setForeground(QColor(c.red, c.green, c.blue));
        }
        for (; pendingBreaks > 0; --pendingBreaks)
            cursor.insertBlock();
        cursor.insertText(run.text, format);
    }
    // Breaks after the last text: all but the one that ends the last line.
    for (; pendingBreaks > 1; --pendingBreaks)
        cursor.insertBlock();
    cursor.endEditBlock();
    setTextCursor(QTextCursor(doc));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    setUpdatesEnabled(updates);
}

std::string RichTextBox::Text() const
{
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text.append(QLatin1Char('\n'));
        text.append(block.text());
    }
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text.toStdString();
}

int RichTextBox::SelStart() const
{
    return textCursor().selectionStart();
}

int RichTextBox::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::SetSelStart(int start)
{
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(start, 0, std::max(0, last)));
    setTextCursor(cursor);
}

void RichTextBox::SetSelLength(int length)
{
    const int last = std::max(0, document()->characterCount() - 1);
    const int start = SelStart();
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + std::max(0, length), 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    case Qt::MiddleButton:
        button = 4;
        break;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int shift = (mods.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                      (mods.testFlag(Qt::ControlModifier) ? 2 : 0) |
                      (mods.testFlag(Qt::AltModifier) ? 4 : 0);
    // The event comes in viewport coordinates; the box reports its own.
    const QPoint at = viewport()->mapTo(this, event->position().toPoint());
    QTextEdit::mouseReleaseEvent(event);
    if (button != 0)
        emit MouseUp(button, shift, at);
}

void RichTextBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The box has no menu of its own; its owner opens one on the right button's MouseUp.
    event->accept();
}

std::string RtfEscape(std::string_view cp1252)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(cp1252.size());
    for (const char ch : cp1252) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += ch;
        } else if (c >= 0x80) {
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c < 0x20) {
            out += ' ';
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace platform
