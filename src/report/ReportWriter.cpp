/*
 * Builds the report page as one byte string and reads two things back out of an earlier page: its
 * picture element and its stored comments. BuildReport sends one Html buffer through the sections
 * in page order, and UTF-8 text becomes code page bytes as it is appended. The picture constants
 * are shared by writing and BildRetten, and restoredField undoes storedField, so a change to one
 * side needs the matching change to the other. HTMLSchreiben replaces the old file, so a picture
 * or comments to be kept must be read from it beforehand.
 */
#include "ReportWriter.h"

#include "core/m_Base64.h"
#include "core/m_CCR_Common.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"
#include "platform/Cp1252.h"

#include <cmath>
#include <string>

namespace report {

namespace {

constexpr std::string_view CRLF = "\r\n";
// BildRetten compares whole lines with these constants, so changing one makes the pictures in
// existing reports unrecognisable.
constexpr std::string_view PngStart = "<img src=\"data:image/png;base64,";
constexpr std::string_view BmpStart = "<img src=\"data:image/bmp;base64,";
constexpr std::string_view PictureEnd = "\">";

/// Decodes one UTF-8 sequence at text[i]; an ill-formed byte gives U+FFFD and one byte.
char32_t nextCodePoint(std::string_view text, std::size_t &i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07;
    else {
        ++i;
        return 0xFFFD;
    }
    // The last byte needed is text[i + extra]. A sequence cut off by the end of the text, such as
    // E2 82 alone, gives U+FFFD for each remaining byte.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded again on
        // its own: C3 followed by "A" gives U+FFFD and then "A".
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

/// Appends UTF-8 text as Windows-1252 bytes; a character the code page lacks as "&#N;".
void appendCp1252(std::string &out, std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Runs of ASCII are the common case: copied at once.
        std::size_t j = i;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80)
            ++j;
        out.append(utf8.data() + i, j - i);
        i = j;
        if (i >= utf8.size())
            break;
        // The byte at i is 0x80 or more here. nextCodePoint moves i on by at least one byte even
        // for ill-formed input, so the loop ends.
        const char32_t cp = nextCodePoint(utf8, i);
        const int byte = platform::cp1252::fromUnicode(cp);
        if (byte >= 0) {
            out.push_back(static_cast<char>(byte));
        } else {
            out += "&#";
            // The number is decimal, as decodeEntities expects: U+03A9 becomes "&#937;".
            out += std::to_string(static_cast<std::uint32_t>(cp));
            out += ';';
        }
    }
}

/// "<" and ">" as entities, appended.
void appendMasked(std::string &out, std::string_view text)
{
    // The first byte not yet written. Stretches between brackets are copied whole: "a<b" appends
    // "a", "&lt;" and, after the loop, "b".
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' || text[i] == '>') {
            out.append(text.data() + from, i - from);
            out += text[i] == '<' ? "&lt;" : "&gt;";
            from = i + 1;
        }
    }
    out.append(text.data() + from, text.size() - from);
}

// Works from left to right and does not search the inserted text again, so LF can be replaced by
// CR LF without looping. find must not be empty, since an empty one would match at the same place
// for ever.
std::string replaceAll(std::string_view text, std::string_view find, std::string_view by)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(find); at != std::string_view::npos;
         at = text.find(find, from)) {
        out.append(text.data() + from, at - from);
        out += by;
        from = at + find.size();
    }
    out.append(text.data() + from, text.size() - from);
    return out;
}

/// Lines from Qt's boxes end in LF: every line end becomes CR LF.
std::string withCrLf(std::string_view text)
{
    // CR LF is folded to LF first; otherwise the LF in it would be replaced too and give CR CR LF.
    return replaceAll(replaceAll(text, "\r\n", "\n"), "\n", "\r\n");
}

std::vector<std::string> cellsOf(std::string_view list)
{
    return m_VBExtensions::Split6(list, "|");
}

/// The file while it is being built: every piece goes in as Windows-1252 bytes.
class Html
{
public:
    // Holds finished Windows-1252 bytes. raw, line and templ copy their input unconverted, so
    // UTF-8 beyond ASCII has to go through text or masked.
    std::string out;

    /// Markup of this writer (ASCII) or a template with "|" for the double quote.
    void raw(std::string_view bytes) { out += bytes; }
    void line(std::string_view bytes)
    {
        out += bytes;
        out += CRLF;
    }
    void templ(std::string_view t) { out += AnfuehrungszeichenSetzen(t); }
    void templLine(std::string_view t)
    {
        templ(t);
        out += CRLF;
    }
    /// UTF-8 text written unchanged (no escaping).
    void text(std::string_view utf8) { appendCp1252(out, utf8); }
    /// UTF-8 text with "<" and ">" escaped.
    void masked(std::string_view utf8) { appendCp1252(out, HTMLMaskieren(utf8)); }

    // Leaves the element open for the caller to close. Size 0 stands for 2.
    void fontStart(int size)
    {
        templ("<font size=|");
        out += std::to_string(size == 0 ? 2 : size);
        templ("|>");
    }
    void HTMLText(std::string_view utf8, int size)
    {
        fontStart(size);
        masked(utf8);
        line("</font>");
    }
    /// The text escaped, each CR LF as "<br>"; no line end.
    void HTMLMengenText(std::string_view utf8, int size)
    {
        fontStart(size);
        // Escaping comes first, or the inserted "<br>" would itself become "&lt;br&gt;". A bare LF
        // is not turned into a break, which is why BuildReport passes its texts through withCrLf.
        text(replaceAll(HTMLMaskieren(utf8), "\r\n", "<br>"));
        raw("</font>");
    }
    // Writes the text unescaped, so a caller whose text may hold "<" or ">" escapes it first, as
    // HTMLTabelleWeiterBunt does with the row's name.
    void cell(std::string_view colour, std::string_view utf8, int size)
    {
        templ("<td width=|20%| bgcolor=|");
        raw(colour);
        templ("|><font size=|");
        out += std::to_string(size == 0 ? 2 : size);
        templ("|>");
        text(utf8);
        line("</td>");
    }
    void HTMLTabellenkopf(const std::vector<std::string> &cells, int size)
    {
        templLine("<table width=|80%|>");
        line(" <tr>");
        for (const std::string &c : cells)
            cell("#C0C0C0", c, size);
        line(" </tr>");
    }
    void HTMLTabelleWeiter(const std::vector<std::string> &cells, int size)
    {
        line(" <tr>");
        for (const std::string &c : cells)
            cell("#E1E1E1", c, size);
        line(" </tr>");
    }
    void HTMLTabelleWeiterBunt(const RuntimeRow &row)
    {
        line(" <tr>");
        // A layer name comes from the program or drawing: escaped so it stays text.
        cell("#E1E1E1", HTMLMaskieren(row.Name), 2);
        cell("#E1E1E1", "---", 2);
        templ("<td width=|20%|");
        raw(" bgcolor = \"");
        // A negative colour gives an empty string and so an empty bgcolor attribute.
        raw(LongToHex(row.Colour));
        raw("\">");
        templ("<font size=|");
        raw("2");
        templ("|>");
        line("</td>");
        cell("#E1E1E1", ZeitText(row.Minutes), 2);
        line(" </tr>");
    }
    // The bytes must already be in the code page and must not hold "-->"; storedField provides
    // both. The closing line end matters because RestoreComments searches line by line.
    void HTMLKommentar(std::string_view cp1252)
    {
        raw("<!--");
        raw(cp1252);
        line("-->");
    }
};

/// A name or text as a stored comment field: "&" and ">" (so "-->" and "--!>" cannot end
/// the comment), a literal 254 and, with bar, "|" as entities; then CR LF as the byte 254.
std::string storedField(std::string_view utf8, bool bar)
{
    // The name ends at the first "|" after it, so bars in a name need escaping, while the text
    // runs to the last "|" and can keep them. The text "a>b", CR LF, "c" is stored as "a&gt;b",
    // the byte 254, "c".
    std::string escaped;
    escaped.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '|' && bar)
            escaped += "&#124;";
        else
            escaped += c;
    }
    // C3 BE is character 254 in UTF-8. Literal ones must become entities before line ends take
    // over that byte, or they would come back as line breaks. A typed "&#254;" stays distinct
    // because its "&" is already "&amp;".
    escaped = replaceAll(escaped, "\xC3\xBE", "&#254;");
    std::string out;
    appendCp1252(out, replaceAll(escaped, "\r\n", "\xC3\xBE"));
    return out;
}

/// The entities a stored field may hold, decoded; anything else stays as it stands.
std::string decodeEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const auto semi = text.find(';', i);
        // Without a semicolon within 12 bytes this is no entity: the "&" is copied and the scan
        // goes on with the next byte.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "gt") {
            out += '>';
        } else if (name.size() >= 2 && name[0] == '#' &&
                   name.find_first_not_of("0123456789", 1) == std::string_view::npos &&
                   name.size() <= 8) {
            // The length test on name lets at most seven digits through, so stoul cannot overflow.
            // Zero, surrogates and values above 0x10FFFF are no usable characters and stay as
            // written.
            const auto cp = static_cast<char32_t>(std::stoul(std::string(name.substr(1))));
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                out += text[i];
                continue;
            }
            // UTF-8 of the code point.
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                // Two bytes: 254 (0xFE) gives C3 BE.
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        } else {
            out += text[i];
            continue;
        }
        // The loop's increment then steps past the semicolon. Decoded output is not scanned again,
        // so "&amp;gt;" gives "&gt;" and not ">".
        i = semi;
    }
    return out;
}

/// A stored field read back: the byte 254 is CR LF again, then the entities are decoded.
std::string restoredField(std::string_view cp1252)
{
    // Line ends must come back before the conversion: afterwards a stored line end and a decoded
    // literal 254 would both be C3 BE and could not be told apart.
    std::string bytes = replaceAll(cp1252, "\xFE", "\r\n");
    return decodeEntities(platform::cp1252::toUtf8(bytes));
}

// The views point into bytes and must not outlive it. What follows the last CR LF is a line too,
// so "a" with CR LF gives "a" and "", and empty input gives one empty line.
std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (true) {
        const auto at = bytes.find(CRLF, from);
        if (at == std::string_view::npos) {
            lines.push_back(bytes.substr(from));
            break;
        }
        lines.push_back(bytes.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

// Tests length and alphabet. The alphabet has no quote or angle bracket, so a line that passes
// cannot end the src attribute it is copied into.
bool isBase64Line(std::string_view line)
{
    if (line.empty() || line.size() % 4 != 0)
        return false;
    for (char c : line) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
        if (!ok)
            return false;
    }
    return true;
}

// An unset UIText gives empty texts; calling an empty std::function would throw.
std::string ui(const AnalysisSource &source, int n)
{
    return source.UIText ? source.UIText(n) : std::string();
}

std::string fileNameOf(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string dateText(const AnalysisSource &source, const std::string &path)
{
    std::optional<QDateTime> date;
    // When FileDate is set its answer is final: an empty one leads to text 1684 and the disk is
    // not asked.
    if (source.FileDate) {
        date = source.FileDate(path);
    } else {
        try {
            // An exception leaves date empty, so an unreadable file costs the report only its
            // date.
            date = m_CCR_Common::FileLastWriteTime(path);
        } catch (const std::exception &) {
        }
    }
    if (!date || !date->isValid())
        return ui(source, 1684);
    return GeneralDate(source.Locale, *date).toStdString();
}

void pictureElement(Html &html, const AnalysisSource &source, std::string_view keptPicture)
{
    // The kept element wins over the picture files. It already ends in CR LF, so a blank line
    // follows it; BildRetten does not pick that line up, so repeated rewriting does not make the
    // element grow.
    if (!keptPicture.empty()) {
        html.raw(keptPicture);
        html.raw(CRLF);
        return;
    }
    // The PNG is tried before the BMP and the first readable file is embedded. If neither can be
    // read, nothing is written and the picture's paragraph stays empty.
    for (const auto &[name, start] :
         {std::pair{"$$$.png", PngStart}, std::pair{"$$$.bmp", BmpStart}}) {
        const std::string path = source.DataFolder + name;
        std::string bytes;
        if (!platform::file::readAll(path, bytes))
            continue;
        html.line(start);
        std::vector<std::uint8_t> encoded;
        m_Base64::Base64EncodeBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), encoded);
        html.raw(std::string_view(reinterpret_cast<const char *>(encoded.data()), encoded.size()));
        html.raw(CRLF);
        html.line(PictureEnd);
        return;
    }
}

void editorLines(Html &html, const AnalysisSource &source)
{
    // The limit of lines to list. With -1 the count is not smaller and taken never equals it, so
    // the loop below runs to the last line.
    std::int32_t n = ErsteZeilenCount(source.ErsteZeilen);
    const std::int32_t count = source.LineCount ? source.LineCount() : 0;
    if (count < n)
        n = count;
    // ErsteZeilenCount never gives 0, so this means an editor without lines; the whole section is
    // then left out, heading included.
    if (n == 0)
        return;
    html.line("<p>");
    html.HTMLText(ui(source, 1686), 4);
    html.line("<br>");
    // The collected lines, each ended by CR LF, then "...", as a multi-line element: the
    // same bytes as escaping each line and ending it with "<br>", built in one pass.
    html.fontStart(2);
    std::int32_t taken = 0;
    std::string masked;
    for (std::int32_t i = 0; i < count && taken != n; ++i) {
        const std::string text = source.GetLine(i);
        // Empty lines and lines of spaces are skipped and do not count towards the limit: with n =
        // 5 and only the third line blank, indexes 0 to 5 are read.
        if (text.find_first_not_of(' ') == std::string::npos)
            continue;
        masked.clear();
        appendMasked(masked, text);
        html.text(masked);
        html.raw("<br>");
        ++taken;
    }
    html.raw("...</font>");
    html.line("</p>");
}

void extents(Html &html, const AnalysisSource &source)
{
    html.line("<p>");
    html.HTMLText(ui(source, 1701), 4);
    html.HTMLText("(" + ui(source, 1702) + ")", 2);
    html.line("<br>");
    html.HTMLTabellenkopf(cellsOf(ui(source, 1706)), 2);
    const auto &b = source.Bounds;
    const char *axes[] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        // Axis a pairs entry a with entry a + 3, and the last cell is their difference: a low of
        // -10 and a high of 25 give 35.
        const double low = b[static_cast<std::size_t>(a)],
                     high = b[static_cast<std::size_t>(a + 3)];
        html.HTMLTabelleWeiter({axes[a], m_Strings::FormatDecimals(low, 3),
                                m_Strings::FormatDecimals(high, 3),
                                m_Strings::FormatDecimals(high - low, 3)},
                               2);
    }
    html.line("</table>");
    html.line("</p>");
}

void pathsAndTimes(Html &html, const AnalysisSource &source)
{
    const RuntimeResult &r = source.Runtime;
    // Rows[0] is not listed, so four rows give "(3)" in the heading and the loop starts at 1. The
    // test for empty is needed because 0 - 1 would wrap to a huge unsigned number.
    const std::size_t n = r.Rows.empty() ? 0 : r.Rows.size() - 1;
    html.line("<p>");
    html.HTMLText(ui(source, 1687) + " (" + std::to_string(n) + ")", 4);
    html.line("<br>");
    html.HTMLTabellenkopf(cellsOf(ui(source, 863)), 2);
    for (std::size_t i = 1; i <= n; ++i)
        html.HTMLTabelleWeiterBunt(r.Rows[i]);
    html.line("</table>");
    html.line("<br>");
    html.line("<p>");
    html.HTMLText(ui(source, 1707), 4);
    html.HTMLText(ui(source, 1708), 2);
    html.line("<br>");
    html.HTMLTabellenkopf(cellsOf("|" + ui(source, 1691)), 2);
    // The rapid row leaves its third cell empty; the machining time stands in the feed row.
    html.HTMLTabelleWeiter(
        {ui(source, 1709), m_Strings::FormatDecimals(r.Totals.RapidLength, 3), ""}, 2);
    html.HTMLTabelleWeiter({ui(source, 1710), m_Strings::FormatDecimals(r.Totals.FeedLength, 3),
                            ZeitText(r.Totals.MachiningTime)},
                           2);
    html.line("</table>");
    html.line("<br>");
}

} // namespace

// The empty test has to come first, since front needs a character. A relative path counts as
// untitled too.
bool IsUntitled(std::string_view docPath)
{
    return docPath.empty() || docPath.front() != '/';
}

std::string ReportDocPath(const AnalysisSource &source)
{
    // Untitled documents with the same data folder share one report file, so each new report
    // replaces the one before.
    return IsUntitled(source.DocPath) ? source.DataFolder + "temp" : source.DocPath;
}

std::string ReportPath(const AnalysisSource &source)
{
    // The ending is added to the full name, not exchanged: "/a/part.nc" gives "/a/part.nc.htm", so
    // programs that differ only in their extension keep separate reports.
    return ReportDocPath(source) + ".htm";
}

std::string BuildReport(const AnalysisSource &source, const std::vector<ReportComment> *comments,
                        std::string_view keptPicture)
{
    Html html;
    const std::int32_t lines = source.LineCount ? source.LineCount() : 0;
    // A size estimate that saves regrowth while appending. The line count matters only when every
    // line is listed: 100000 lines then reserve 16384 + 2400000 bytes.
    html.out.reserve(16384 + (ErsteZeilenCount(source.ErsteZeilen) < 0
                                  ? static_cast<std::size_t>(lines) * 24
                                  : 0));
    const bool untitled = IsUntitled(source.DocPath);
    const std::string docPath = ReportDocPath(source);

    // Line ends are unified once for both later uses: storedField and HTMLMengenText each replace
    // CR LF only, and a bare LF would pass through them unchanged.
    std::vector<ReportComment> tabs;
    if (comments)
        for (const ReportComment &c : *comments)
            tabs.push_back({c.Name, withCrLf(c.Text)});

    // The number written is the tab's position, not a running count. With tab 1 empty and tab 2
    // filled only "add2" is written, and the text returns to tab 2.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].Text.empty())
            continue;
        html.HTMLKommentar("|add" + std::to_string(i + 1) + "|" + storedField(tabs[i].Name, true) +
                           "|" + storedField(tabs[i].Text, false) + "|");
    }

    const std::string title = ui(source, 1698);
    html.line("<html>");
    html.line("<head>");
    html.templLine("<meta http-equiv=|Content-Language| content=|de|>");
    html.templLine("<meta http-equiv=|Content-Type| content=|text/html; charset=windows-1252|>");
    html.templ("<meta name=|GENERATOR| content=|");
    html.text(title);
    html.templLine("|>");
    html.text(AnfuehrungszeichenSetzen("<title>" + title + "</title>"));
    html.raw(CRLF);
    html.line("</head>");
    html.line("<body>");
    html.templ("<body style=|font-family: ");
    html.raw("Segoe UI");
    html.templLine("|>");

    html.line("<p>");
    html.HTMLText(untitled ? ui(source, 1711) : fileNameOf(docPath), 4);
    html.line("</p>");

    html.line("<p>");
    pictureElement(html, source, keptPicture);
    html.line("</p>");

    html.line("<p>");
    html.HTMLText(ui(source, 1705), 4);
    html.line("<br>");
    html.HTMLText(untitled ? ui(source, 1711) : docPath, 2);
    html.line("<br>");
    // An untitled document has no file of its own whose date could be shown.
    if (!untitled)
        html.HTMLText(ui(source, 1700) + " " + dateText(source, docPath), 2);
    html.line("</p>");

    editorLines(html, source);
    extents(html, source);
    pathsAndTimes(html, source);

    // The visible copy of the comments. RestoreComments reads only the hidden lines at the top, so
    // this markup can change without affecting stored comments.
    for (const ReportComment &tab : tabs) {
        if (tab.Text.empty())
            continue;
        html.line("<p>");
        html.HTMLText(tab.Name, 4);
        html.line("<br>");
        html.HTMLMengenText(tab.Text, 2);
        html.line("</p>");
    }

    // Read once, so that the date and the time below belong to the same moment.
    const QDateTime now = source.Now ? source.Now() : QDateTime::currentDateTime();
    html.line("<p>");
    html.HTMLText(ui(source, 1699) + " " +
                      source.Locale.toString(now.date(), QLocale::ShortFormat).toStdString() + " " +
                      LongTime(source.Locale, now.time()).toStdString(),
                  2);
    html.line("</p>");
    html.line("</body>");
    html.line("</html>");
    // out is a member, so a plain return would copy the whole page.
    return std::move(html.out);
}

platform::file::WriteResult HTMLSchreiben(const AnalysisSource &source,
                                          const std::vector<ReportComment> *comments,
                                          std::string_view keptPicture)
{
    // The page is complete before writeAtomically is called, so an exception while building leaves
    // the old report untouched.
    return platform::file::writeAtomically(ReportPath(source),
                                           BuildReport(source, comments, keptPicture));
}

std::string BildRetten(std::string_view reportBytes)
{
    const std::vector<std::string_view> lines = splitLines(reportBytes);
    // Written as i + 2 < size because size - 2 would wrap for fewer than two lines.
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != PngStart && lines[i] != BmpStart)
            continue;
        // The first start line decides: if the two lines after it do not fit, the search ends
        // without trying a later one.
        if (!isBase64Line(lines[i + 1]) || lines[i + 2] != PictureEnd)
            return {};
        std::string kept;
        for (std::size_t k = i; k <= i + 2; ++k) {
            kept += lines[k];
            kept += CRLF;
        }
        return kept;
    }
    return {};
}

std::vector<std::optional<ReportComment>> RestoreComments(std::string_view reportBytes,
                                                          int tabCount)
{
    // A negative tabCount gives no entries; cast directly it would ask for a huge vector.
    std::vector<std::optional<ReportComment>> tabs(static_cast<std::size_t>(std::max(tabCount, 0)));
    constexpr std::string_view marker = "<!--|add";
    for (std::string_view line : splitLines(reportBytes)) {
        const auto at = line.find(marker);
        if (at == std::string_view::npos)
            continue;
        std::size_t p = at + marker.size();
        const std::size_t digits = p;
        // Six digits at most keep stoi in range. A seventh is left unread and then fails the test
        // for "|", so the line is skipped.
        while (p < line.size() && line[p] >= '0' && line[p] <= '9' && p - digits < 6)
            ++p;
        if (p == digits || p >= line.size() || line[p] != '|')
            continue;
        const int tab = std::stoi(std::string(line.substr(digits, p - digits)));
        if (tab < 1 || tab > tabCount)
            continue;
        const std::size_t nameStart = p + 1;
        const std::size_t nameEnd = line.find('|', nameStart);
        if (nameEnd == std::string_view::npos)
            continue;
        // The text runs to the last "|" before the comment's end, so a "|" in it survives.
        std::size_t end = line.find("-->", nameEnd);
        if (end == std::string_view::npos)
            end = line.size();
        // The search runs backwards from just before "-->". In "<!--|add2|A|x|y|-->" the name is
        // "A" and the text is "x|y".
        std::size_t textEnd = line.rfind('|', end == 0 ? 0 : end - 1);
        // If the only bar found is the one that ends the name, the closing bar is absent and the
        // text runs up to end.
        if (textEnd == std::string_view::npos || textEnd <= nameEnd)
            textEnd = end;
        tabs[static_cast<std::size_t>(tab - 1)] =
            ReportComment{restoredField(line.substr(nameStart, nameEnd - nameStart)),
                          restoredField(line.substr(nameEnd + 1, textEnd - nameEnd - 1))};
    }
    return tabs;
}

std::int32_t ErsteZeilenCount(std::string_view setting)
{
    // Rounding comes before the tests, so 0.4 and -0.4 both count as 0 and give 5, while -0.6
    // becomes -1 and lists every line.
    const double value = std::nearbyint(m_Strings::ValDot(setting));
    if (value > 1000)
        return 1000;
    if (value < 0)
        return -1; // never reached by the count of lines taken: every line
    const auto n = static_cast<std::int32_t>(value);
    return n == 0 ? 5 : n;
}

std::string ZeitText(double minutes)
{
    if (minutes == 0 || !std::isfinite(minutes))
        return {};
    // The total is rounded once, before it is split, so no field can show 60: 1.9999 minutes are
    // 119.994 seconds, rounded to 120, and give "00:02:00". A tiny time such as 0.001 gives
    // "00:00:00", not an empty text.
    const double rounded = std::nearbyint(minutes * 60);
    // Keeps the cast to 64 bits in range and also catches a product that overflowed to infinity.
    if (!(std::fabs(rounded) < 9.0e15))
        return {};
    auto total = static_cast<std::int64_t>(rounded);
    // The sign is taken off before the division so that it appears once, in front: -1.5 minutes
    // are -90 seconds and give "-00:01:30".
    const bool negative = total < 0;
    if (negative)
        total = -total;
    const std::int64_t hours = total / 3600, mins = total % 3600 / 60, secs = total % 60;
    auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return (negative ? "-" : "") + two(hours) + ":" + two(mins) + ":" + two(secs);
}

std::string LongToHex(std::int64_t colour)
{
    if (colour < 0)
        return {};
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    // The lowest byte comes first because it holds red: 0x00FF8000 gives "0080FF". Bits above the
    // lower 24 are ignored.
    for (int shift : {0, 8, 16}) {
        const auto byte = static_cast<unsigned>((colour >> shift) & 0xFF);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// Since "&" is left alone, escaping a text twice gives the same result as escaping it once.
std::string HTMLMaskieren(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    appendMasked(out, text);
    return out;
}

// Replaces byte for byte. In UTF-8 the byte of "|" does not occur inside a longer sequence, so
// other characters stay intact.
std::string AnfuehrungszeichenSetzen(std::string_view templ)
{
    std::string out(templ);
    for (char &c : out)
        if (c == '|')
            c = '"';
    return out;
}

QString LongTime(const QLocale &locale, const QTime &time)
{
    // The long form names the time zone ("t"); the report shows the wall-clock time only.
    QString format = locale.timeFormat(QLocale::LongFormat);
    QString plain;
    bool quoted = false;
    for (QChar c : format) {
        // Qt sets literal text in single quotes, and a "t" inside them is kept. The quotes are
        // copied too, so toString still sees that text as literal; a doubled quote flips the flag
        // twice and leaves it as it was.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        plain += c;
    }
    // Dropping the zone from "HH:mm:ss t" leaves a space at the end, which trimmed removes.
    return locale.toString(time, plain.trimmed());
}

QString GeneralDate(const QLocale &locale, const QDateTime &moment)
{
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    // Only exact midnight drops the time; one millisecond later it is shown.
    if (moment.time() == QTime(0, 0))
        return date;
    return date + u' ' + LongTime(locale, moment.time());
}

} // namespace report
