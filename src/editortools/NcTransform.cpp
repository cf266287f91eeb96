/*
 * Transforms NC program text line by line: scaling numbers behind axis letters, removing or
 * inserting blanks, dropping empty lines and renumbering blocks. Most transformations are a rule
 * that appends one finished line to an output string; eachLine runs it over a whole text and
 * inPlace over a list of lines, so both forms give the same lines. Rules with state are objects
 * built once per run, and they keep references to the caller's rows or options, which must stay
 * alive and unmoved meanwhile. Settings texts are brought into range by the Read functions before
 * they are used.
 */
#include "NcTransform.h"

#include "core/m_Strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace editortools {

namespace {

// A plain comparison works for bytes above 127 too, where std::isdigit would be undefined for a
// negative char.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True for an empty text as well; a tab is not a blank here.
bool onlyBlanks(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Bytes of the UTF-8 character at i (1 for a stray byte), so that sets of characters are
// matched character by character.
std::size_t charLength(std::string_view text, std::size_t i)
{
    std::size_t n = 1;
    // Bytes of the form 10xxxxxx continue a character: at the start of C3 84 the second byte
    // matches and the length is 2. The first byte is not tested, so the result is at least 1 and
    // loops over the text always move on.
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

bool inSet(std::string_view set, std::string_view character)
{
    // An empty text would be found in any set, so it is excluded first.
    return !character.empty() && set.find(character) != std::string_view::npos;
}

// Runs of blanks become one blank.
void collapseBlanks(std::string &text)
{
    // The test holds for two blanks and nothing else, so "AAB" keeps both letters. Blanks at the
    // start shrink to one, not to none.
    const auto end =
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; });
    text.erase(end, text.end());
}

std::int64_t wholeNumber(double value)
{
    // Half to the even neighbour, as whole numbers read from settings are.
    const double rounded = std::nearbyint(value);
    // The bounds lie just inside the 64-bit range, which keeps the cast defined. The negated form
    // also sends a value that is not a number to 0.
    if (!(rounded > -9.2e18 && rounded < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(rounded);
}

} // namespace

// Gives one line more than there are line feeds: an empty text is one empty line, and "A" with a
// line feed is "A" and "".
Lines SplitLines(std::string_view text)
{
    Lines lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::string line;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = text.find('\n', from);
        const std::string_view part =
            text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
        line.assign(part);
        // Every CR goes, wherever it stands, and none of them splits a line: "A", CR, "B" becomes
        // "AB".
        if (line.find('\r') != std::string::npos)
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        from = lf + 1;
    }
    return lines;
}

std::string JoinLines(const Lines &lines)
{
    // There is one separator fewer than lines; the empty list is taken apart because 0 - 1 would
    // wrap to a huge size.
    std::size_t size = lines.empty() ? 0 : lines.size() - 1;
    for (const std::string &line : lines)
        size += line.size();
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.push_back('\n');
        text += lines[i];
    }
    return text;
}

namespace {

// Calls rule(line, out) for every line of the text (split at LF, CR removed), the lines of
// out separated by LF: one pass with no copy of a line unless it holds a CR.
template <typename Rule> std::string eachLine(std::string_view text, Rule &&rule)
{
    std::string out;
    // An eighth more than the input leaves room for rules that lengthen lines, so the string
    // seldom has to grow.
    out.reserve(text.size() + text.size() / 8);
    std::string withoutCr;
    std::size_t from = 0;
    while (true) {
        const std::size_t lf = text.find('\n', from);
        std::string_view line =
            text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
        if (line.find('\r') != std::string_view::npos) {
            withoutCr.assign(line);
            withoutCr.erase(std::remove(withoutCr.begin(), withoutCr.end(), '\r'), withoutCr.end());
            // The view now points into withoutCr, which is declared outside the loop so that it
            // still exists when the rule reads it.
            line = withoutCr;
        }
        // out already holds the earlier lines, so a rule may append but must never clear or assign
        // it.
        rule(line, out);
        // The last part is given to the rule even when it is empty, so a line feed at the end of
        // the text survives.
        if (lf == std::string_view::npos)
            break;
        out.push_back('\n');
        from = lf + 1;
    }
    return out;
}

// The same rule on a list of lines, in place.
template <typename Rule> void inPlace(Lines &lines, Rule &&rule)
{
    std::string out;
    for (std::string &line : lines) {
        out.clear();
        rule(std::string_view(line), out);
        // The rule reads the old line while it writes the new one, hence two strings. Swapping
        // them passes the old line's memory on to the next round.
        line.swap(out);
    }
}

} // namespace

// ---- Scaling --------------------------------------------------------------------------

std::vector<ScaleRow> ScaleRowsFromTexts(const std::array<std::string, ScaleRowCount> &axes,
                                         const std::array<std::string, ScaleRowCount> &factors,
                                         bool uniform)
{
    std::vector<ScaleRow> rows(ScaleRowCount);
    for (int i = 0; i < ScaleRowCount; ++i) {
        // The axis text is kept with its blanks, and the search later looks for exactly this text.
        rows[i].Axis = axes[i];
        rows[i].Factor = m_Strings::Val(factors[i]);
    }
    for (ScaleRow &row : rows) {
        // The common factor is set before Active is worked out, so with uniform scaling a row
        // becomes active through row 0's factor even if its own was empty or 0.
        if (uniform)
            row.Factor = rows[0].Factor;
        row.Active = !onlyBlanks(row.Axis) && row.Factor != 0;
    }
    return rows;
}

bool AnyActive(const std::vector<ScaleRow> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const ScaleRow &r) { return r.Active; });
}

// Returns the longest number at the very start as a view into text, or nothing. "-12.5Y3" gives
// "-12.5", "1.2.3" gives "1.2" and ".5" gives ".5". A leading blank or a sign alone gives nothing,
// because blanks are not skipped and at least one digit is needed.
std::string_view StringNachToken(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false, separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c))
            digits = true;
        else if ((c == '.' || c == ',') && !separator)
            separator = true;
        else
            break;
    }
    return digits ? text.substr(0, i) : std::string_view();
}

namespace {

// The number's value: read exactly as the nearest double, quickly for the usual numbers
// of up to 15 digits (whole digits over a power of ten are both exact, so their quotient is
// the correctly rounded value), else by the general reader.
double numberValue(std::string_view number, bool &comma)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    bool minus = false;
    // number must not be empty; the callers check what StringNachToken returned first.
    if (number[0] == '+' || number[0] == '-') {
        minus = number[0] == '-';
        ++i;
    }
    std::uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool separator = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.' || c == ',') {
            separator = true;
            // Set at a separator alone, so a number without one leaves the caller's start value.
            comma = c == ',';
            continue;
        }
        // Very long numbers wrap around here, which is defined for unsigned values and harmless,
        // since more than 15 digits take the general reader below.
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        ++digits;
        decimals += separator ? 1 : 0;
    }
    if (digits <= 15) {
        // "12,5" has the mantissa 125 and one decimal, and 125 / 10 gives 12.5. decimals cannot
        // exceed digits, so the index stays within the table.
        const double value = static_cast<double>(mantissa) / powers[decimals];
        return minus ? -value : value;
    }
    std::string plain(number);
    std::replace(plain.begin(), plain.end(), ',', '.');
    return m_Strings::ValDot(plain);
}

} // namespace

// Zeros at the end are dropped, and so is the separator of a whole number: 12.5 gives "12.5", 12
// gives "12" and 0.05 gives "0.05".
void AppendThreeDecimals(std::string &out, double value, bool comma)
{
    // Away from a half in the fourth decimal, rounding the value itself gives the digits
    // that rounding its decimal form gives; such values (nearly all) are written directly.
    const double thousandths = std::fabs(value) * 1000.0;
    const double fraction = thousandths - std::floor(thousandths);
    // 1.2345 makes 1234.5 thousandths, exactly on the half, and takes the slower way below. So do
    // huge values and values that are not numbers, for which the first comparison fails.
    if (thousandths < 1e12 && std::fabs(fraction - 0.5) > 1e-3) {
        const auto whole = static_cast<std::uint64_t>(std::floor(thousandths + 0.5));
        // The sign waits for the rounded value, so -0.0001 is written as "0" and not as "-0".
        if (whole != 0 && value < 0)
            out.push_back('-');
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, whole / 1000).ptr;
        out.append(digits, end);
        unsigned rest = static_cast<unsigned>(whole % 1000);
        if (rest != 0) {
            out.push_back(comma ? ',' : '.');
            char decimals[3] = {static_cast<char>('0' + rest / 100),
                                static_cast<char>('0' + rest / 10 % 10),
                                static_cast<char>('0' + rest % 10)};
            // Leading zeros must stay and trailing ones go: 500 is written as "5", 50 as "05" and
            // 5 as "005".
            out.append(decimals, rest % 10 ? 3 : rest % 100 ? 2 : 1);
        }
        return;
    }
    std::string text = m_Strings::FormatDecimals(value, 3);
    if (comma)
        std::replace(text.begin(), text.end(), '.', ',');
    out += text;
}

namespace {

void appendScaled(std::string &out, std::string_view number, double factor)
{
    bool comma = false;
    const double value = numberValue(number, comma);
    // The separator of the old number is kept: "10,25" times 2 becomes "20,5". A number that had
    // none gets a point if decimals arise, so "5" times 0.5 becomes "2.5".
    AppendThreeDecimals(out, value * factor, comma);
}

// Rewrites every occurrence of the letter followed by a number in text; false when none.
bool scaleRow(std::string &text, const ScaleRow &row, std::string &out)
{
    const std::string &axis = row.Axis;
    // from is where the search goes on; copied is the start of the text that has not yet gone into
    // out.
    std::size_t from = 0, copied = 0;
    bool changed = false;
    while (true) {
        const std::size_t at = text.find(axis, from);
        if (at == std::string::npos)
            break;
        const std::size_t after = at + axis.size();
        const std::string_view number = StringNachToken(std::string_view(text).substr(after));
        if (!number.empty()) {
            // out still holds leftovers from an earlier call, so it is cleared at the first hit.
            // Without a hit, text and out both stay untouched.
            if (!changed)
                out.clear();
            changed = true;
            out.append(text, copied, after - copied);
            appendScaled(out, number, row.Factor);
            // Both positions jump behind the old number, so a number just written is not scaled
            // again by the same row.
            copied = after + number.size();
            from = copied;
        } else {
            // Moves on by one byte, not by the whole axis text, so overlapping places are found:
            // with axis "XX", "XXX5" matches at the second X.
            from = at + 1;
        }
    }
    if (!changed)
        return false;
    out.append(text, copied, std::string::npos);
    text.swap(out);
    return true;
}

} // namespace

namespace {

// Scales one line per call, up to the first "GUID"; from there on the line is copied as it stands.
// It holds pointers into the rows it was built from, so that vector must neither change nor go
// away while the object is used.
class Scaler
{
public:
    explicit Scaler(const std::vector<ScaleRow> &rows)
    {
        for (const ScaleRow &row : rows) {
            // Factor 1 is left out so that such numbers keep their spelling: "5.000" would
            // otherwise be rewritten as "5". An empty axis text would match everywhere.
            if (row.Active && row.Factor != 1 && !row.Axis.empty())
                working.push_back(&row);
        }
        // Rows of distinct single letters cannot touch each other's numbers (a rewritten
        // number holds no letter and stays behind its own), so one pass does them all.
        onePass = true;
        for (const ScaleRow *row : working) {
            const auto letter = static_cast<unsigned char>(row->Axis[0]);
            // A letter that occurs twice also ends the one-pass way. Its rows then apply one after
            // another: X with 2 and again with 3 turns X1 into X6.
            onePass = onePass && row->Axis.size() == 1 && !factorOf[letter];
            factorOf[letter] = &row->Factor;
        }
    }
    bool idle() const { return working.empty(); }
    void operator()(std::string_view line, std::string &out)
    {
        const std::size_t guid = line.find("GUID");
        // Without "GUID" the position is npos, and the head is the whole line.
        const std::string_view head = line.substr(0, guid);
        if (onePass) {
            std::size_t copied = 0;
            for (std::size_t i = 0; i < head.size(); ++i) {
                const double *factor = factorOf[static_cast<unsigned char>(head[i])];
                if (!factor)
                    continue;
                const std::string_view number = StringNachToken(head.substr(i + 1));
                if (number.empty())
                    continue;
                // For "X10Y5" and X times 2, "X" is copied and "20" appended. i moves to the last
                // old digit, so the loop's own step lands on Y.
                out.append(head, copied, i + 1 - copied);
                appendScaled(out, number, *factor);
                i += number.size();
                copied = i + 1;
            }
            // Copies what follows the last number, or the whole head if nothing was scaled.
            out.append(head, copied);
        } else {
            // Each row works on the result of the rows before it, so their order can matter here.
            current.assign(head);
            for (const ScaleRow *row : working)
                scaleRow(current, *row, spare);
            out += current;
        }
        if (guid != std::string_view::npos)
            out += line.substr(guid);
    }

private:
    std::vector<const ScaleRow *> working;
    const double *factorOf[256] = {};
    bool onePass = true;
    std::string current, spare;
};

} // namespace

std::string ScaleLine(std::string_view line, const std::vector<ScaleRow> &rows)
{
    std::string out;
    // The table is built anew for each call; for many lines ScaleLines or ScaleText builds it
    // once.
    Scaler scaler(rows);
    scaler(line, out);
    return out;
}

void ScaleLines(Lines &lines, const std::vector<ScaleRow> &rows)
{
    Scaler scaler(rows);
    // Skipping the run saves a copy of each line when no row would change anything.
    if (!scaler.idle())
        inPlace(lines, scaler);
}

std::string ScaleText(std::string_view text, const std::vector<ScaleRow> &rows)
{
    // Even without a working row the text passes through eachLine, so CRs are removed in any case.
    return eachLine(text, Scaler(rows));
}

// ---- Spaces and empty lines -----------------------------------------------------------

std::string NormaliseLetterList(std::string_view stored)
{
    // "  X  Y " becomes "X Y"; an empty list or one of blanks alone becomes the default list.
    const std::size_t first = stored.find_first_not_of(' ');
    std::string list;
    if (first != std::string_view::npos)
        list.assign(stored.substr(first, stored.find_last_not_of(' ') - first + 1));
    if (list.empty())
        list = DefaultAxesList;
    collapseBlanks(list);
    return list;
}

namespace {

void removeBlanks(std::string_view line, std::string &out)
{
    // A line of blanks keeps them; it would otherwise turn into an empty line.
    if (onlyBlanks(line)) {
        out += line;
        return;
    }
    // Without a bracket the whole line is treated as code. With one, everything from the first "("
    // to the line's end stays: "N10 G1 (my part)" becomes "N10G1(my part)".
    const std::size_t comment = std::min(line.find('('), line.size());
    for (std::size_t i = 0; i < comment; ++i) {
        if (line[i] != ' ')
            out.push_back(line[i]);
    }
    out += line.substr(comment);
}

// Puts a blank before each listed entry in the part of a line before the first "(". The list is
// split once in the constructor, and the object is then used for each line of a run.
class BlankInserter
{
public:
    explicit BlankInserter(std::string_view letterList)
    {
        for (std::size_t from = 0; from <= letterList.size();) {
            std::size_t blank = letterList.find(' ', from);
            if (blank == std::string_view::npos)
                blank = letterList.size();
            // An empty entry (two blanks in a row) finds nothing to put a blank before.
            if (blank > from)
                entries.emplace_back(letterList.substr(from, blank - from));
            from = blank + 1;
        }
        for (const std::string &entry : entries) {
            single = single && entry.size() == 1;
            // Reading the first byte is allowed because empty entries were never added. The table
            // is used just when all entries are single bytes.
            table[static_cast<unsigned char>(entry[0])] = true;
        }
    }
    void operator()(std::string_view line, std::string &out)
    {
        // With no entries the line is copied unchanged, its runs of blanks included.
        if (entries.empty() || onlyBlanks(line)) {
            out += line;
            return;
        }
        const std::size_t comment = std::min(line.find('('), line.size());
        // Marks where this line starts in out, so that the last character is looked at only if it
        // belongs to this line; out may also be empty.
        const std::size_t begin = out.size();
        if (single) {
            // Single characters (the usual list) need one pass: a blank before each of
            // them, and no blank after a blank.
            for (std::size_t i = 0; i < comment; ++i) {
                const char c = line[i];
                const bool afterBlank = out.size() > begin && out.back() == ' ';
                // With G and X listed, "N10G1X5" becomes "N10 G1 X5". A listed letter at the very
                // start of the line gets a blank too.
                if (table[static_cast<unsigned char>(c)] && !afterBlank)
                    out.push_back(' ');
                if (!(c == ' ' && out.size() > begin && out.back() == ' '))
                    out.push_back(c);
            }
        } else {
            // Longer entries are inserted one after another, each on the earlier results.
            part.assign(line.substr(0, comment));
            for (const std::string &entry : entries) {
                next.clear();
                std::size_t from = 0;
                for (std::size_t at; (at = part.find(entry, from)) != std::string::npos;
                     from = at + entry.size()) {
                    next.append(part, from, at - from);
                    next.push_back(' ');
                    next += entry;
                }
                next.append(part, from, std::string::npos);
                part.swap(next);
            }
            // An entry that already had a blank before it, or that two entries matched, now has
            // several; they are reduced to one.
            collapseBlanks(part);
            out += part;
        }
        out += line.substr(comment);
    }

private:
    std::vector<std::string> entries;
    bool single = true;
    bool table[256] = {};
    std::string part, next;
};

} // namespace

void Leerzeichen_Weg(Lines &lines)
{
    inPlace(lines, removeBlanks);
}

std::string RemoveBlanksText(std::string_view text)
{
    return eachLine(text, removeBlanks);
}

void Leerzeichen_Hinzu(Lines &lines, std::string_view letterList)
{
    inPlace(lines, BlankInserter(letterList));
}

std::string InsertBlanksText(std::string_view text, std::string_view letterList)
{
    return eachLine(text, BlankInserter(letterList));
}

// Drops empty lines between the first and the last line, which both stay even when empty. A line
// of blanks does not count as empty. "", "A", "", "B", "" becomes "", "A", "B", "".
void Leerzeilen_Entfernen(Lines &lines)
{
    // With fewer than three lines nothing lies between the first and the last.
    if (lines.size() < 3)
        return;
    // kept is the next place to write to. It never passes i, so no line is overwritten before it
    // has been read.
    std::size_t kept = 1;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        // Moving a string onto itself could lose its text, so lines already in place are skipped;
        // the same goes for the last line below.
        if (kept != i)
            lines[kept] = std::move(lines[i]);
        ++kept;
    }
    if (kept != lines.size() - 1)
        lines[kept] = std::move(lines.back());
    lines.resize(kept + 1);
}

std::string RemoveEmptyLinesText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (bool first = true;; first = false) {
        const std::size_t lf = text.find('\n', from);
        const bool last = lf == std::string_view::npos;
        const std::string_view line = text.substr(from, last ? std::string_view::npos : lf - from);
        // A line of nothing but CRs counts as empty, since its CRs would be removed anyway.
        const bool empty = line.find_first_not_of('\r') == std::string_view::npos;
        if (first || last || !empty) {
            // The separator is written before each kept line except the first, so a dropped line
            // takes its line feed with it.
            if (!first)
                out.push_back('\n');
            for (const char c : line) {
                if (c != '\r')
                    out.push_back(c);
            }
        }
        if (last)
            break;
        from = lf + 1;
    }
    return out;
}

// ---- Block renumbering ----------------------------------------------------------------

bool HasBlockNumber(std::string_view line)
{
    // Only blanks can come before the first other character, so ten bytes hold the same
    // first non-blank character as ten characters do.
    const std::string_view head = line.substr(0, 10);
    const std::size_t first = head.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    // A capital N or a digit is enough, whatever leader is set; a small n is not accepted.
    return isDigit(head[first]) || head[first] == 'N';
}

// With leading zeros and Digits 4, 50 becomes "000050" and is cut from the left to "0050"; 12345
// keeps its last four digits, "2345". Zeros must be filled beforehand, which Renumberer does.
std::string NextNumberText(RenumberOptions &options)
{
    std::string text = std::to_string(options.Current);
    if (options.LeadingZeros) {
        text.insert(0, options.Zeros);
        const std::size_t digits = static_cast<std::size_t>(std::max<int>(options.Digits, 0));
        if (text.size() > digits)
            text.erase(0, text.size() - digits);
    }
    // The count moves on after the text is made, so Current names the number to give out next.
    options.Current += options.Step;
    return text;
}

namespace {

// Gives each line a new number unless a test in kept() leaves it alone. It counts in the caller's
// options and keeps a view of their leader text, so the options must outlive it and the leader
// must not change during the run.
class Renumberer
{
public:
    explicit Renumberer(RenumberOptions &o)
        : options(o), separator(o.TrailingSpace ? " " : ""), leader(o.Leader)
    {
        options.Zeros.assign(static_cast<std::size_t>(std::max<int>(options.Digits, 0)), '0');
    }
    void operator()(std::string_view line, std::string &out)
    {
        // A line left alone uses up no number, so the numbered lines stay evenly spaced.
        if (kept(line)) {
            out += line;
            return;
        }
        // Blanks before the old number are skipped, then the run of digits and leader
        // characters that is the old number; the rest keeps its text without leading
        // blanks.
        std::size_t i = 0;
        while (i < line.size() && line[i] == ' ')
            ++i;
        while (i < line.size()) {
            const std::size_t n = charLength(line, i);
            // Tested by whole characters, so a leader beyond ASCII matches too. With leader N, "
            // N10 G1" loses "  N10 " and continues with "G1"; "G1 X5" loses nothing and just gets
            // a number in front.
            if (!(isDigit(line[i]) || inSet(leader, line.substr(i, n))))
                break;
            i += n;
        }
        while (i < line.size() && line[i] == ' ')
            ++i;
        out += leader;
        out += NextNumberText(options);
        out += separator;
        out += line.substr(i);
    }

private:
    // The tests in their order; the first that applies leaves the line as it is.
    bool kept(std::string_view line) const
    {
        // The first character is compared without skipping blanks, so an indented line does not
        // match DropLines. An empty line is left alone as soon as DropLines has any entry, even if
        // DropEmpty is off.
        if (options.DropEmpty && onlyBlanks(line))
            return true;
        if (!options.DropLines.empty() &&
            (line.empty() || inSet(options.DropLines, line.substr(0, charLength(line, 0)))))
            return true;
        return options.IgnoreUnNumbered && !HasBlockNumber(line);
    }

    RenumberOptions &options;
    std::string_view separator;
    std::string_view leader;
};

} // namespace

// Counts on from options.Current and does not go back to Start; a caller that wants a fresh count
// sets Current first.
void UmNummerieren(Lines &lines, RenumberOptions &options)
{
    inPlace(lines, Renumberer(options));
}

std::string RenumberLinesText(std::string_view text, RenumberOptions &options)
{
    return eachLine(text, Renumberer(options));
}

std::int64_t VorherigeNummer(const std::function<std::string(std::int32_t)> &getLine,
                             std::int32_t startLine, std::string_view leader)
{
    const auto leaderChars =
        static_cast<std::size_t>(std::count_if(leader.begin(), leader.end(), [](char c) {
            // Continuation bytes are not counted, so the result is the leader's length in
            // characters.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    for (std::int32_t line = startLine - 1; line >= std::max(startLine - 10, 0); --line) {
        const std::string text = getLine(line);
        if (!HasBlockNumber(text))
            continue;
        std::string_view rest = text;
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        std::size_t at = 0;
        // As many characters as the leader has are skipped without comparing them; with leader N,
        // "N120 G1" then reads as 120.
        for (std::size_t k = 0; k < leaderChars && at < rest.size(); ++k)
            at += charLength(rest, at);
        return wholeNumber(m_Strings::Val(rest.substr(at)));
    }
    // Reached when no line in reach has a number, or when startLine is 0.
    return -1;
}

std::int16_t ReadDigits(std::string_view stored)
{
    // The sign is dropped and the limits apply while the value still has 64 bits, so the narrowing
    // below cannot overflow: "-3" gives 3 and "0" gives 1.
    const std::int64_t value = wholeNumber(std::fabs(m_Strings::Val(stored)));
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, 1, MaxDigits));
}

std::int32_t ReadStep(std::string_view stored)
{
    const std::int64_t value = wholeNumber(std::fabs(m_Strings::Val(stored)));
    // The lower limit of 1 keeps the step from being 0, which would give each line the same
    // number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 1, MaxStepValue));
}

std::string ReadStartText(std::string_view stored)
{
    if (stored.empty())
        return "0";
    // The cut text is shorter in bytes just when there were more than six characters: "1234567"
    // gives "999999", while "123456" is kept.
    if (FirstChars(stored, 6).size() < stored.size())
        return "999999";
    return std::string(stored);
}

std::int64_t StartValue(std::string_view boxText)
{
    // Reads the first six characters, so longer input is cut here and not replaced as in
    // ReadStartText.
    return wholeNumber(m_Strings::Val(FirstChars(boxText, 6)));
}

// Counts characters, not bytes, so that the cut never falls inside a UTF-8 character; a shorter
// text comes back whole.
std::string FirstChars(std::string_view text, std::size_t n)
{
    std::size_t at = 0;
    for (std::size_t k = 0; k < n && at < text.size(); ++k)
        at += charLength(text, at);
    return std::string(text.substr(0, at));
}

} // namespace editortools
