// How the editor control looks and behaves: text classes and their colours and font
// styles, the font, margins with line numbers and bookmarks, the highlighted line,
// behaviour settings, wheel, painting and printing.
#include "CmaxCtl.h"

#include "CmaxLexer.h"

#include <Qsci/qsciprinter.h>

#include <QFontDatabase>
#include <QImage>
#include <QPrinter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {

using Base = QsciScintillaBase;

namespace {

// Marker numbers. The bookmark is drawn in the mark margin, while the highlight marker is left out
// of the margin masks set here so that it colours the text line itself.
constexpr int BookmarkMarker = 1;
constexpr int HighlightMarker = 2;
// Margin numbers. Named apart from the editor library's margin kinds, which are members
// of the class and would be found first inside it.
constexpr int LineNumberMarginNo = 0;
constexpr int MarkMarginNo = 1;

// The editor's own colours (0x00BBGGRR) of the text classes 0 to 10.
constexpr std::int32_t ownFore[11] = {
    0x000000, 0x000000, 0xFF0000, 0x0000FF, 0xFF0000, 0x008000,
    0x800080, 0x000000, 0x0000FF, 0x000080, 0xFF0000,
};
constexpr std::int32_t ownWindow = 0xFFFFFF;
constexpr std::int32_t ownMargin = 0xFFFFFF;
constexpr std::int32_t ownBookmarkFore = 0x800000;
constexpr std::int32_t ownBookmarkBack = 0xFFFF00;
constexpr std::int32_t ownNumberFore = 0x808080;
constexpr std::int32_t ownNumberBack = 0xF0F0F0;
constexpr std::int32_t ownHighlight = 0x00FFFF;

// The keys that extend a rectangular selection, cleared while it is off.
constexpr struct
{
    int key;
    unsigned int command;
} rectangleKeys[] = {
    {Base::SCK_DOWN, Base::SCI_LINEDOWNRECTEXTEND},
    {Base::SCK_UP, Base::SCI_LINEUPRECTEXTEND},
    {Base::SCK_LEFT, Base::SCI_CHARLEFTRECTEXTEND},
    {Base::SCK_RIGHT, Base::SCI_CHARRIGHTRECTEXTEND},
    {Base::SCK_HOME, Base::SCI_VCHOMERECTEXTEND},
    {Base::SCK_END, Base::SCI_LINEENDRECTEXTEND},
    {Base::SCK_PRIOR, Base::SCI_PAGEUPRECTEXTEND},
    {Base::SCK_NEXT, Base::SCI_PAGEDOWNRECTEXTEND},
};

// Upper case matters for hexadecimal: 255 with radix 16 gives "FF", which also fits the "F" sample
// that the margin width is measured with.
QString numberText(long value, int radix)
{
    return QString::number(value, radix).toUpper();
}

} // namespace

// ---- text classes, colours and font -----------------------------------------------------

bool CmaxCtl::SetClassColor(int colourClass, std::int32_t colour)
{
    if (colourClass < 0 || colourClass >= cmaxcolour::Count)
        return false;
    // Own is accepted besides the 24-bit colours. It stands for no override, and applyStyles then
    // falls back to the built-in colour.
    if (colour != cmaxcolour::Own && (colour < 0 || colour > 0xFFFFFF))
        return false;
    colours[static_cast<std::size_t>(colourClass)] = colour;
    applyStyles();
    return true;
}

std::int32_t CmaxCtl::ClassColor(int colourClass) const
{
    if (colourClass < 0 || colourClass >= cmaxcolour::Count)
        return cmaxcolour::Own;
    return colours[static_cast<std::size_t>(colourClass)];
}

bool CmaxCtl::SetClassFontStyle(int textClass, int style)
{
    // The three flags combined are the largest style accepted, and 0 is accepted too.
    if (textClass < 0 || textClass >= cmax::TextClassCount || style < 0 ||
        style > (cmaxfont::Bold | cmaxfont::Italic | cmaxfont::Underline))
        return false;
    fontStyles[static_cast<std::size_t>(textClass)] = style;
    applyStyles();
    return true;
}

int CmaxCtl::ClassFontStyle(int textClass) const
{
    if (textClass < 0 || textClass >= cmax::TextClassCount)
        return cmaxfont::Normal;
    return fontStyles[static_cast<std::size_t>(textClass)];
}

void CmaxCtl::SetFontName(std::string_view name)
{
    // The name is kept as given even if no such font is installed; applyStyles looks for a
    // substitute each time it runs.
    fontName = name;
    applyStyles();
}

void CmaxCtl::SetFontSize(double points)
{
    // Written as a negated comparison so that a NaN is refused together with zero and negative
    // sizes.
    if (!(points > 0))
        return;
    fontSize = points;
    applyStyles();
}

// Sends the complete look to the editor again, whichever setting changed. The order counts: the
// fonts come first, because the number width, the bookmark picture and the mark margin are all
// measured from them afterwards.
void CmaxCtl::applyStyles()
{
    const auto colour = [this](int cls, std::int32_t own) {
        const std::int32_t c = colours[static_cast<std::size_t>(cls)];
        return c == cmaxcolour::Own ? own : c;
    };
    // Linux lacks the usual Windows editor fonts; a missing family would be replaced by
    // a proportional one, so the system's fixed-pitch font stands in for it.
    QString family = QString::fromStdString(fontName);
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // Held in a variable because setStyle passes a raw pointer into it for every style.
    const QByteArray face = family.toLatin1();
    // The editor takes fractional sizes in hundredths of a point, so 10.5 points are sent as 1050.
    const long size = std::lround(fontSize * static_cast<int>(Base::SC_FONT_SIZE_MULTIPLIER));
    const std::int32_t window = colour(cmaxcolour::Window, ownWindow);

    const auto setStyle = [&](int style, std::int32_t fore, std::int32_t back, int fontStyle) {
        const unsigned long s = static_cast<unsigned long>(style);
        SendScintilla(Base::SCI_STYLESETFONT, s, face.constData());
        sci(Base::SCI_STYLESETSIZEFRACTIONAL, s, size);
        sci(Base::SCI_STYLESETFORE, s, fore);
        sci(Base::SCI_STYLESETBACK, s, back);
        sci(Base::SCI_STYLESETBOLD, s, (fontStyle & cmaxfont::Bold) ? 1 : 0);
        sci(Base::SCI_STYLESETITALIC, s, (fontStyle & cmaxfont::Italic) ? 1 : 0);
        sci(Base::SCI_STYLESETUNDERLINE, s, (fontStyle & cmaxfont::Underline) ? 1 : 0);
        sci(Base::SCI_STYLESETEOLFILLED, s, 0);
    };

    const std::int32_t textFore = colour(cmaxcolour::TextFore, ownFore[0]);
    setStyle(Base::STYLE_DEFAULT, textFore, window, fontStyles[cmax::Text]);
    // Colours lie in pairs from TextFore on: class 5 reads TextFore + 10 for its foreground and
    // TextFore + 11 for its background. A class without its own background takes the window
    // colour, so changing the window colour changes those classes as well.
    for (int c = 0; c <= cmax::TagAttributeName; ++c)
        setStyle(c, colour(cmaxcolour::TextFore + 2 * c, ownFore[c]),
                 colour(cmaxcolour::TextFore + 2 * c + 1, window),
                 fontStyles[static_cast<std::size_t>(c)]);
    setStyle(Base::STYLE_LINENUMBER, colour(cmaxcolour::LineNumberFore, ownNumberFore),
             colour(cmaxcolour::LineNumberBack, ownNumberBack), fontStyles[cmax::LineNumber]);
    sci(Base::SCI_SETCARETFORE, static_cast<unsigned long>(textFore));

    sci(Base::SCI_SETMARGINBACKN, MarkMarginNo, colour(cmaxcolour::LeftMarginBack, ownMargin));
    sci(Base::SCI_MARKERSETFORE, BookmarkMarker, colour(cmaxcolour::BookmarkFore, ownBookmarkFore));
    sci(Base::SCI_MARKERSETBACK, BookmarkMarker, colour(cmaxcolour::BookmarkBack, ownBookmarkBack));
    sci(Base::SCI_MARKERSETBACK, HighlightMarker,
        colour(cmaxcolour::HighlightedLineBack, ownHighlight));

    numberDigits = 0; // the font may have changed the width of the numbers
    // With numberDigits at 0 the early return in updateNumberMargin cannot happen, as at least two
    // digits are counted.
    updateNumberMargin();
    if (!images.empty())
        defineBookmarkMarker();
    // Runs last since the mark margin's width follows the height of a text line in the new font.
    applyMargins();
}

// ---- margins ----------------------------------------------------------------------------

void CmaxCtl::applyMargins()
{
    // The editor's built-in number margin counts in decimal from 1. For any other radix or start
    // the margin is switched to text, and updateMarginTexts fills in the numbers.
    const bool customNumbers = numberRadix != 10 || numberStart != 1;
    sci(Base::SCI_SETMARGINTYPEN, LineNumberMarginNo,
        customNumbers ? Base::SC_MARGIN_RTEXT : Base::SC_MARGIN_NUMBER);
    sci(Base::SCI_SETMARGINMASKN, LineNumberMarginNo, 0);
    // Removes the texts that a custom numbering may have left on the lines.
    if (!customNumbers)
        sci(Base::SCI_MARGINTEXTCLEARALL);
    sci(Base::SCI_SETMARGINTYPEN, MarkMarginNo, Base::SC_MARGIN_COLOUR);
    // With just the bookmark bit in the mask, the highlight marker is not drawn as a symbol in
    // this margin.
    sci(Base::SCI_SETMARGINMASKN, MarkMarginNo, 1l << BookmarkMarker);
    const long height = sci(Base::SCI_TEXTHEIGHT, 0);
    // The margin is as wide as a line is high, but at least 16 pixels: height 20 gives 20, height
    // 12 gives 16, and a switched-off margin gets 0.
    sci(Base::SCI_SETMARGINWIDTHN, MarkMarginNo, leftMargin ? std::max(16l, height) : 0);
    for (int m = 2; m < 5; ++m)
        sci(Base::SCI_SETMARGINWIDTHN, static_cast<unsigned long>(m), 0);
    // Has an effect only if the digit count changed or the caller has set numberDigits to 0, which
    // the setters for radix and start do first.
    updateNumberMargin();
    viewport()->update();
}

void CmaxCtl::updateNumberMargin()
{
    // The number shown on the last line: 100 lines starting at 1 end with 100 and need three
    // digits, while starting at 0 they end with 99 and need two. A negative start cannot push the
    // value below 0.
    const long last = std::max(0l, static_cast<long>(LineCount()) - 1 + numberStart);
    const int digits = std::max<int>(2, static_cast<int>(numberText(last, numberRadix).size()));
    // Measuring text is skipped while the digit count stays the same, so this can be called often.
    // Whoever changes the font, radix or visibility must set numberDigits to 0 first.
    if (digits == numberDigits)
        return;
    numberDigits = digits;
    const QByteArray sample = QByteArray(digits, numberRadix == 16 ? 'F' : '9');
    const long width = SendScintilla(
        Base::SCI_TEXTWIDTH, static_cast<uintptr_t>(Base::STYLE_LINENUMBER), sample.constData());
    // The 8 extra pixels keep the numbers off the edge. A hidden margin still records its digit
    // count, which is why SetLineNumbering resets it.
    sci(Base::SCI_SETMARGINWIDTHN, LineNumberMarginNo, lineNumbering ? width + 8 : 0);
}

// Writes the custom numbers for a range of document lines, both ends included and counted from 0.
// paintEvent calls it for the lines in view, so a long text is not numbered as a whole.
void CmaxCtl::updateMarginTexts(long firstLine, long lastLine)
{
    if (!lineNumbering || (numberRadix == 10 && numberStart == 1))
        return;
    // paintEvent asks for a little more than the screen shows, which can reach past the last line.
    lastLine = std::min(lastLine, static_cast<long>(LineCount()) - 1);
    char current[64];
    for (long line = firstLine; line <= lastLine; ++line) {
        const QByteArray text = numberText(line + numberStart, numberRadix).toLatin1();
        // A null buffer asks for the length alone. The text is fetched and compared only if the
        // length already agrees and it fits the buffer.
        const long length = sci(Base::SCI_MARGINGETTEXT, static_cast<unsigned long>(line), 0);
        bool same = length == text.size();
        if (same && length > 0 && length < static_cast<long>(sizeof current)) {
            SendScintilla(Base::SCI_MARGINGETTEXT, static_cast<unsigned long>(line),
                          static_cast<void *>(current));
            same = std::equal(text.begin(), text.end(), current);
        }
        // Setting a margin text repaints it, so only what changed is set.
        if (!same) {
            SendScintilla(Base::SCI_MARGINSETTEXT, static_cast<uintptr_t>(line), text.constData());
            // The text must use the same style that the margin width was measured with, or it
            // would take another font and colour.
            sci(Base::SCI_MARGINSETSTYLE, static_cast<unsigned long>(line), Base::STYLE_LINENUMBER);
        }
    }
}

void CmaxCtl::SetImageList(std::vector<QPixmap> list)
{
    // The first picture of the list serves as the bookmark. An empty list, or a null first
    // picture, brings back the editor's own bookmark symbol.
    images = std::move(list);
    defineBookmarkMarker();
}

void CmaxCtl::defineBookmarkMarker()
{
    if (!images.empty() && !images.front().isNull()) {
        // The picture is scaled to fit a square of the line height, at least 8 pixels: at height
        // 20 a picture of 32 by 16 becomes 20 by 10. applyStyles therefore calls this again after
        // a font change.
        const int height = static_cast<int>(std::max(8l, sci(Base::SCI_TEXTHEIGHT, 0)));
        const QImage image = images.front().toImage().scaled(height, height, Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation);
        markerDefine(image, BookmarkMarker);
    } else {
        sci(Base::SCI_MARKERDEFINE, BookmarkMarker, Base::SC_MARK_BOOKMARK);
    }
}

void CmaxCtl::SetLineNumbering(bool on)
{
    lineNumbering = on;
    // Switching the numbers on or off leaves the digit count as it was, so without this reset the
    // width would not be updated.
    numberDigits = 0;
    updateNumberMargin();
    viewport()->update();
}

bool CmaxCtl::SetLineNumberStyle(int radix)
{
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16)
        return false;
    numberRadix = radix;
    numberDigits = 0;
    applyMargins();
    return true;
}

void CmaxCtl::SetLineNumberStart(int first)
{
    numberStart = first;
    numberDigits = 0;
    applyMargins();
}

void CmaxCtl::SetLeftMargin(bool on)
{
    leftMargin = on;
    applyMargins();
}

// ---- highlighted line -------------------------------------------------------------------

void CmaxCtl::showHighlight()
{
    // Only the look of the marker changes. It stays attached to its line while hidden, so
    // HighlightedLine still answers and switching back on shows the same line.
    sci(Base::SCI_MARKERDEFINE, HighlightMarker,
        highlight ? Base::SC_MARK_BACKGROUND : Base::SC_MARK_EMPTY);
    viewport()->update();
}

void CmaxCtl::SetHighlight(bool on)
{
    highlight = on;
    showHighlight();
}

std::int32_t CmaxCtl::HighlightedLine() const
{
    if (highlightHandle < 0)
        return -1;
    return static_cast<std::int32_t>(
        sci(Base::SCI_MARKERLINEFROMHANDLE, static_cast<unsigned long>(highlightHandle)));
}

void CmaxCtl::SetHighlightedLine(std::int32_t line)
{
    // The old marker goes first, so at most one line is highlighted. A line outside the text, such
    // as -1, just removes the highlight.
    if (highlightHandle >= 0)
        sci(Base::SCI_MARKERDELETEHANDLE, static_cast<unsigned long>(highlightHandle));
    highlightHandle = -1;
    if (line >= 0 && line < LineCount())
        highlightHandle = static_cast<int>(
            sci(Base::SCI_MARKERADD, static_cast<unsigned long>(line), HighlightMarker));
}

// ---- behaviour --------------------------------------------------------------------------

void CmaxCtl::SetDisplayWhitespace(bool on)
{
    showWhitespace = on;
    sci(Base::SCI_SETVIEWWS, on ? Base::SCWS_VISIBLEALWAYS : Base::SCWS_INVISIBLE);
}

bool CmaxCtl::SetAutoIndentMode(int mode)
{
    if (mode < 0 || mode > 2)
        return false;
    autoIndentMode = mode;
    return true;
}

bool CmaxCtl::SetTabWidth(int columns)
{
    if (columns < 1)
        return false;
    sci(Base::SCI_SETTABWIDTH, static_cast<unsigned long>(columns));
    return true;
}

int CmaxCtl::TabWidth() const
{
    return static_cast<int>(sci(Base::SCI_GETTABWIDTH));
}

void CmaxCtl::SetExpandTabs(bool on)
{
    // The editor's setting is the reverse of this one: expanding tabs means that it must not use
    // tab characters.
    sci(Base::SCI_SETUSETABS, on ? 0 : 1);
}

bool CmaxCtl::ExpandTabs() const
{
    return sci(Base::SCI_GETUSETABS) == 0;
}

void CmaxCtl::SetDragDrop(bool on)
{
    dragDrop = on;
    setAcceptDrops(on);
    // In a scroll area the viewport lies over the text and receives the drops, so it needs the
    // same setting as the control.
    viewport()->setAcceptDrops(on);
}

void CmaxCtl::SetColumnSelection(bool on)
{
    if (on == columnSelection)
        return;
    columnSelection = on;
    // A key definition holds the key code in its low 16 bits and the modifiers above them. Shift
    // is 1 and Alt is 4, which gives 0x50000 to be combined with each key.
    const long mods = (Base::SCMOD_SHIFT | Base::SCMOD_ALT) << 16;
    for (const auto &k : rectangleKeys) {
        if (on)
            sci(Base::SCI_ASSIGNCMDKEY, static_cast<unsigned long>(k.key | mods), k.command);
        else
            sci(Base::SCI_CLEARCMDKEY, static_cast<unsigned long>(k.key | mods));
    }
}

void CmaxCtl::SetUndoLimit(std::int32_t limit)
{
    undoLimit = limit;
    // Any limit but 0, for example 50 or -1, switches collecting on here; the number itself is not
    // passed to the editor.
    sci(Base::SCI_SETUNDOCOLLECTION, limit != 0 ? 1 : 0);
    // The history is dropped when collecting stops, since its steps would no longer match a text
    // that is edited without being recorded.
    if (limit == 0)
        sci(Base::SCI_EMPTYUNDOBUFFER);
}

void CmaxCtl::SetSelBounds(bool on)
{
    selBounds = on;
    sci(Base::SCI_SETSELEOLFILLED, on ? 1 : 0);
}

void CmaxCtl::SetHScrollVisible(bool on)
{
    hScroll = on;
    sci(Base::SCI_SETHSCROLLBAR, on ? 1 : 0);
}

void CmaxCtl::SetVScrollVisible(bool on)
{
    vScroll = on;
    sci(Base::SCI_SETVSCROLLBAR, on ? 1 : 0);
}

// ---- wheel, paint, print ----------------------------------------------------------------

void CmaxCtl::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Control with the wheel, which zooms, and purely horizontal movement are left to the base
    // class.
    if (!smoothScroll || delta == 0 || (event->modifiers() & Qt::ControlModifier)) {
        QsciScintilla::wheelEvent(event);
        return;
    }
    // One wheel notch is 120 units, and smaller steps are saved up. Three steps of 50 make 150,
    // which scrolls one line and leaves 30. Division rounds toward zero, so -150 likewise gives -1
    // and leaves -30.
    wheelRest += delta;
    const int lines = wheelRest / 120;
    wheelRest -= lines * 120;
    if (lines != 0)
        sci(Base::SCI_LINESCROLL, 0, -lines);
    event->accept();
}

void CmaxCtl::SetPlainLineLength(std::int32_t bytes)
{
    // A negative length is stored as 0.
    lexer->setPlainLineLength(std::max<std::int32_t>(bytes, 0));
}

std::int32_t CmaxCtl::PlainLineLength() const
{
    return static_cast<std::int32_t>(lexer->plainLineLength());
}

void CmaxCtl::paintEvent(QPaintEvent *event)
{
    // Wrapped or hidden lines make display lines differ from document lines, and the lexer and the
    // margin texts both need document lines.
    const long first = sci(Base::SCI_DOCLINEFROMVISIBLE,
                           static_cast<unsigned long>(sci(Base::SCI_GETFIRSTVISIBLELINE)));
    // One line more covers a partly visible line at the bottom.
    const long last = first + sci(Base::SCI_LINESONSCREEN) + 1;
    // Styles and margin texts must be in place before the base class draws, as it paints what is
    // stored at that moment.
    lexer->styleVisible(first, last);
    updateMarginTexts(first, last);
    QsciScintilla::paintEvent(event);
}

bool CmaxCtl::PrintContents(QPrinter &printer)
{
    // Painting styles just the lines in view, so the rest has to be styled before it can be
    // printed in colour.
    lexer->styleAll();
    // printRange belongs to QsciPrinter, so the settings of the printer passed in are copied over
    // one by one. A setting not copied here has no effect on the output.
    QsciPrinter out(QPrinter::HighResolution);
    out.setOutputFormat(printer.outputFormat());
    out.setOutputFileName(printer.outputFileName());
    // A printer name has a meaning for native output; output to a file is described by its format
    // and file name.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        out.setPrinterName(printer.printerName());
    out.setPageLayout(printer.pageLayout());
    out.setCopyCount(printer.copyCount());
    out.setCollateCopies(printer.collateCopies());
    out.setColorMode(printer.colorMode());
    out.setDuplex(printer.duplex());
    out.setPageOrder(printer.pageOrder());
    out.setDocName(printer.docName());
    // Both values are 0 when no page range was chosen, which prints all pages.
    out.setFromTo(printer.fromPage(), printer.toPage());
    out.setWrapMode(QsciScintilla::WrapWord);
    // Keeps the text colours but prints them on white, so a dark window colour does not fill the
    // page.
    sci(Base::SCI_SETPRINTCOLOURMODE, Base::SC_PRINT_COLOURONWHITE);
    return out.printRange(this) != 0;
}

} // namespace platform
