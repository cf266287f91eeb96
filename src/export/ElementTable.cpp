/*
 * Builds the element list as one delimited text table in memory. Settings arrive as text and
 * become numbers, from which WriteElementTable derives the separator, the cell wrapping and the
 * decimal sign once, before it walks the elements. A single Row buffer is restarted for each table
 * row, filled in column order and handed to OutputLines. The layer name and the feed text are
 * carried from row to row and rebuilt when their source value changes.
 */
#include "ElementTable.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"

#include <QLocale>

#include <charconv>

namespace exporter {

namespace {

// Indices into m_App::LangStr in column order, which is not ascending: 668 and 734 stand in
// columns two and three. ElementTableHeadings indexes this list by the size of TableHeadings, so
// both must keep the same length.
constexpr std::array<int, 18> headingTexts = {652, 668, 734, 653, 654, 655, 656, 657, 658,
                                              659, 660, 661, 662, 663, 664, 665, 666, 667};

// The whole text has to be consumed: "-5" and "+5" count as numbers, while "-5mm", "-3,5" and an
// empty text do not.
bool isNumber(std::string_view text)
{
    double value = 0;
    const char *begin = text.data();
    const char *end = begin + text.size();
    // from_chars takes no leading "+".
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    return begin != end && result.ec == std::errc() && result.ptr == end;
}

// Keeps views of the separator and the wrapping, not copies, so their text must outlive the row;
// WriteElementTable passes string literals. The buffer keeps its memory between rows.
class Row
{
public:
    Row(std::string_view separator, std::string_view open, std::string_view close, bool quotes)
        : separator(separator), open(open), close(close), quotes(quotes)
    {
    }
    void start() { text.clear(); }
    /// One cell; a separator follows when more is to come (or, for straight rows, always).
    void cell(std::string_view value, bool separate)
    {
        text.append(open);
        // Inside a quoted cell a lone quote would end the cell early, so a"b is written as "a""b".
        if (quotes && value.find('"') != std::string_view::npos) {
            for (char c : value) {
                if (c == '"')
                    text.push_back('"');
                text.push_back(c);
            }
        } else {
            text.append(value);
        }
        text.append(close);
        if (separate)
            text.append(separator);
    }
    void integer(std::int32_t value, bool separate)
    {
        // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run
        // out of room and its error code needs no check.
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        cell(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())),
             separate);
    }
    const std::string &line() const { return text; }

private:
    std::string_view separator, open, close;
    bool quotes;
    std::string text;
};

/// The feed's text, remembered for the next row: most rows repeat the feed before them.
class FeedText
{
public:
    explicit FeedText(bool dot)
    {
        locale = dot ? QLocale::c() : QLocale::system();
        // With group separators a feed of 1200 could come out as "1,200", which reads as another
        // number or splits at a comma separator.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    const std::string &operator()(double feed)
    {
        // The flag covers the first call: last starts at 0, so a first feed of 0 would otherwise
        // match it and return the empty text.
        if (!valid || feed != last) {
            text = toOutput(locale.toString(feed, 'g', 15).toStdString());
            last = feed;
            valid = true;
        }
        return text;
    }

private:
    QLocale locale;
    double last = 0;
    bool valid = false;
    std::string text;
};

} // namespace

ElementTableOptions ElementTableOptionsFromValues(const TableOptionLookup &lookup)
{
    ElementTableOptions options;
    options.Separator = m_Strings::Val(lookup("Separator"));
    options.CellFormat = m_Strings::Val(lookup("CellFormat"));
    options.Delimiter = m_Strings::Val(lookup("Delimiter"));
    options.Captions = m_Strings::Val(lookup("Captions"));
    return options;
}

ElementTableOptions LoadElementTableOptions()
{
    return ElementTableOptionsFromValues(
        [](std::string_view key) { return m_Registry::INIGet("TabExport", key); });
}

TableHeadings ElementTableHeadings()
{
    TableHeadings headings;
    for (std::size_t i = 0; i < headings.size(); ++i)
        headings[i] = m_App::LangStr[static_cast<std::size_t>(headingTexts[i])];
    return headings;
}

OutputLines WriteElementTable(const ExportSource &source, const ElementTableOptions &options,
                              const TableHeadings &headings)
{
    std::string_view separator;
    // The options are doubles, so a value such as 0.5 matches no branch and leaves the separator
    // empty.
    if (options.Separator <= 0)
        separator = "\t";
    else if (options.Separator == 1)
        separator = ";";
    else if (options.Separator == 2)
        separator = ",";
    std::string_view open, close;
    const bool quoted = options.CellFormat == 1;
    if (options.CellFormat <= 0) {
        open = "(";
        close = ")";
    } else if (quoted) {
        open = close = "\"";
    }
    const bool unwrapped = open.empty();
    // A comma between bare cells leaves "," to the separator alone.
    const bool commaCells = options.Separator == 2 && unwrapped;
    // Applies to the geometry cells. The feed does not follow Delimiter: it gets the C locale for
    // bare cells between commas, and the user's locale otherwise.
    const bool dot = options.Delimiter >= 1 || commaCells;
    FeedText feedText(commaCells);

    OutputLines out;
    // The max keeps a negative count from turning into a huge unsigned size. The 90 bytes per
    // element are an estimate; the buffer still grows when rows are longer.
    out.reserve(static_cast<std::size_t>(std::max(0, source.ED_Count)) * 90 + 512);
    Row row(separator, open, close, quoted);
    if (options.Captions >= 1) {
        row.start();
        for (std::size_t i = 0; i < headings.size(); ++i)
            row.cell(safeName(toOutput(headings[i])), i + 1 < headings.size());
        out.line(row.line());
    }

    std::string name;
    // Points into the element list, which must not change during the loop. Null means that no name
    // has been prepared yet.
    const interpret::LayerName *lastName = nullptr;
    for (std::int32_t i = 1; i <= source.ED_Count; ++i) {
        const interpret::ElementData *e = source.written(i);
        if (!e)
            continue;
        const bool straight = e->Kind == interpret::KindStraight;
        if (!straight && e->Kind != interpret::KindArc && e->Kind != interpret::KindCircle)
            continue;
        // A rapid arc is a pen-up move of a plot: a rapid like any other.
        if (e->Rapid && !source.ShowFastFeed)
            continue;
        if (!lastName || !(e->ToolName == *lastName)) {
            name = safeName(e->ToolName.str());
            const char first = name.empty() ? '\0' : name[0];
            // The test runs after control characters are replaced. "-5" stays as it is, "-Layer"
            // becomes "'-Layer".
            if ((first == '=' || first == '+' || first == '-' || first == '@') && !isNumber(name))
                name.insert(0, 1, '\'');
            lastName = &e->ToolName;
        }
        row.start();
        row.cell(straight ? "Strecke" : "Bogen", true);
        row.integer(e->LineNo, true);
        row.integer(e->LayerIndex, true);
        row.cell(name, true);
        row.integer(e->ToolIndex, true);
        // A rapid does not call feedText, so the remembered feed survives it: 500, a rapid, then
        // 500 again formats the number once.
        row.cell(e->Rapid ? std::string_view("-1") : std::string_view(feedText(e->Feed)), true);
        const double geometry[] = {e->X1, e->Y1, e->Z1, e->X2, e->Y2, e->Z2};
        // Six leading cells and these six make the 12 of a straight row, the last one with its
        // separator. An arc adds six more, and its 18th cell ends the row without one.
        for (double v : geometry)
            row.cell(m_Strings::FormatTAB(v, dot), true);
        if (!straight) {
            const double arc[] = {e->CX, e->CY, e->CZ, e->Angle1, e->Angle2, e->Radius};
            for (std::size_t k = 0; k < 6; ++k)
                row.cell(m_Strings::FormatTAB(arc[k], dot), k + 1 < 6);
        }
        out.line(row.line());
    }
    return out;
}

} // namespace exporter
