/*
 * Turns a language definition made of word lists into lookup tables, styles text with them one
 * line at a time, and keeps a shared list of named languages. The tables are built once in the
 * constructor, and scanLine then hands each line to the procedural or the markup scanner. Lines
 * must be scanned in order, because each scan returns the state that the next line starts with.
 * The caller's style array receives one value per byte and must be at least as long as the line.
 * Changing the list swaps shared pointers and then calls the listeners, so a language still held
 * elsewhere stays usable.
 */
#include "CmaxLanguage.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace platform::cmax {

std::vector<std::pair<std::string, LanguageDef>> builtinLanguages();

namespace {

// Folds ASCII letters only. Bytes of multi-byte characters stay as they are and the length does
// not change, so positions in folded and original text agree.
unsigned char fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

std::string folded(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(fold(static_cast<unsigned char>(c)));
    return out;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Letters, "_" and every byte of a multi-byte character.
bool isAlphaLike(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isWordByte(unsigned char c)
{
    return isAlphaLike(c) || isDigit(c);
}

// Covers whole tag and attribute names such as "xsl:value-of".
bool isNameByte(unsigned char c)
{
    return isWordByte(c) || c == ':' || c == '-' || c == '.';
}

bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned char at(std::string_view s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

// Markup state has two parts: the low byte holds the number of the open comment pair counted from
// 1, and this bit says that a tag is open. So 2 means inside the second kind of comment and 0x100
// means inside a tag.
constexpr int InTag = 0x100;
constexpr std::size_t None = std::string_view::npos;

} // namespace

std::vector<std::string> listEntries(std::string_view list)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The last round has end equal to the size, which puts start one past it and ends the loop.
    // "if\r\n\nfor" gives "if" and "for", and an empty list gives no entries.
    while (start <= list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == None)
            end = list.size();
        std::string_view entry = list.substr(start, end - start);
        if (!entry.empty() && entry.back() == '\r')
            entry.remove_suffix(1);
        if (!entry.empty())
            entries.emplace_back(entry);
        start = end + 1;
    }
    return entries;
}

Language::Language(const LanguageDef &definition) : def(definition)
{
    markup = def.Style == StyleMarkup;
    // Just the first byte of each setting is used; an empty setting leaves the member at its
    // initial value.
    if (!def.EscapeChar.empty())
        escapeChar = def.EscapeChar[0];
    if (!def.TerminatorChar.empty())
        terminatorChar = def.TerminatorChar[0];

    add(lineComments, def.SingleLineComments, Comment);
    add(strings, def.StringDelims, String);
    // Keywords are added before scope keywords. The sort below keeps the order of equally long
    // entries, so a word in both lists is styled as a keyword.
    add(words, def.Keywords, Keyword);
    add(words, def.ScopeKeywords1, ScopeKeyword);
    add(words, def.ScopeKeywords2, ScopeKeyword);
    add(entities, def.TagEntities, TagEntity);
    add(operators, def.Operators, Operator);

    // Spanning comments come in pairs; an opener without its closer is ignored.
    const std::vector<std::string> pairs = listEntries(def.MultiLineComments);
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        // Closers are folded like the table entries, because the comparison in same() folds the
        // line but not the listed text.
        closers.push_back(def.CaseSensitive ? pairs[k + 1] : folded(pairs[k + 1]));
        // The partner is the closer's index, and the scanners return it plus 1 as the line state,
        // leaving 0 for no open comment.
        addEntry(blockComments, pairs[k], Comment, static_cast<int>(closers.size()) - 1);
    }

    // Kept unfolded and in list order, so that listedKeyword can return the listed spelling.
    for (const std::string &k : listEntries(def.Keywords))
        keywordsAsListed.push_back(k);
    for (const std::string &s : listEntries(def.ScopeKeywords1))
        scopeOpeners.push_back(def.CaseSensitive ? s : folded(s));

    // Longer entries first, so "G01" wins over "G0" and "//" over "/".
    for (Table *t : {&lineComments, &blockComments, &strings, &words, &entities, &operators})
        for (std::vector<Entry> &bucket : *t)
            std::stable_sort(bucket.begin(), bucket.end(), [](const Entry &a, const Entry &b) {
                return a.text.size() > b.text.size();
            });

    // True if no line can affect the next one. Markup carries an open tag across lines, and a
    // spanning comment carries itself.
    isLineLocal = !markup && closers.empty();
}

void Language::add(Table &table, std::string_view list, unsigned char cls)
{
    for (std::string &entry : listEntries(list))
        addEntry(table, std::move(entry), cls, -1);
}

// Files an entry under its first byte, so that match() has to look through one short bucket. Empty
// texts are refused, since they would match everywhere without moving the scan forward.
void Language::addEntry(Table &table, std::string text, unsigned char cls, int partner)
{
    if (text.empty())
        return;
    Entry e;
    e.text = def.CaseSensitive ? std::move(text) : folded(text);
    e.cls = cls;
    e.partner = partner;
    // These flags tell whether the neighbouring bytes matter. "then" has to stand alone as a word,
    // while "+" or "//" may touch anything.
    e.wordStart = isWordByte(static_cast<unsigned char>(e.text.front()));
    e.wordEnd = isWordByte(static_cast<unsigned char>(e.text.back()));
    table[static_cast<unsigned char>(e.text.front())].push_back(std::move(e));
}

bool Language::same(std::string_view line, std::size_t pos, const std::string &text) const
{
    // Text running past the end of the line is no match, so callers may pass a position near or at
    // the end without checking.
    if (pos + text.size() > line.size())
        return false;
    if (def.CaseSensitive)
        return line.compare(pos, text.size(), text) == 0;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (fold(at(line, pos + k)) != static_cast<unsigned char>(text[k]))
            return false;
    return true;
}

// A word from a list must not start inside another word. Without DigitsInWords a digit
// before it is no word (so "G1" is found in "X10G1"); a listed number must not follow
// digits or a point.
bool Language::boundaryBefore(std::string_view line, std::size_t pos, const Entry &e) const
{
    if (!e.wordStart || pos == 0)
        return true;
    const unsigned char prev = at(line, pos - 1);
    const unsigned char first = static_cast<unsigned char>(e.text.front());
    // A listed "10" is therefore not found in "X10" or in "3.10".
    if (isDigit(first))
        return !isWordByte(prev) && prev != '.';
    return def.DigitsInWords ? !isWordByte(prev) : !isAlphaLike(prev);
}

// A word from a list must not end inside another word. Without DigitsInWords a listed
// word ending in a letter may be followed by a number ("F" in "F500"), and one ending in
// a digit must not be followed by more of the number ("G0" is not in "G01").
bool Language::boundaryAfter(std::string_view line, std::size_t end, const Entry &e) const
{
    if (!e.wordEnd || end >= line.size())
        return true;
    const unsigned char next = at(line, end);
    if (def.DigitsInWords)
        return !isWordByte(next);
    // The point is refused too, so a listed "G0" is not found in "G0.5".
    if (isDigit(static_cast<unsigned char>(e.text.back())))
        return !isDigit(next) && next != '.';
    return !isAlphaLike(next);
}

// Returns the first fitting entry, which is the longest because of the sorting. An entry that
// fails a boundary test is passed over, and a shorter one may still fit. The position must lie
// inside the line.
const Language::Entry *Language::match(const Table &table, std::string_view line,
                                       std::size_t pos) const
{
    const unsigned char c = at(line, pos);
    const std::vector<Entry> &bucket = table[def.CaseSensitive ? c : fold(c)];
    for (const Entry &e : bucket)
        if (same(line, pos, e.text) && boundaryBefore(line, pos, e) &&
            boundaryAfter(line, pos + e.text.size(), e))
            return &e;
    return nullptr;
}

// Digits with at most one point, a leading sign where it cannot be an operator between
// two values; with DigitsInWords also hexadecimal, an exponent and a type suffix.
std::size_t Language::number(std::string_view line, std::size_t pos) const
{
    const std::size_t n = line.size();
    std::size_t j = pos;
    if (at(line, j) == '+' || at(line, j) == '-') {
        if (pos > 0) {
            const unsigned char prev = at(line, pos - 1);
            // Decides whether a sign belongs to the number. In "X-5" it does without
            // DigitsInWords, giving length 2. With DigitsInWords the "X" counts as a value, so the
            // sign is left for the operators.
            const bool afterValue = isDigit(prev) || prev == '.' || prev == ')' || prev == ']' ||
                                    (def.DigitsInWords && isWordByte(prev));
            if (afterValue)
                return 0;
        }
        ++j;
    }
    if (j >= n)
        return 0;
    // At least one hexadecimal digit must follow the prefix: "0x1F" is taken here with length 4.
    if (def.DigitsInWords && j + 2 < n && at(line, j) == '0' &&
        (at(line, j + 1) == 'x' || at(line, j + 1) == 'X') && isHexDigit(at(line, j + 2))) {
        j += 2;
        while (j < n && isHexDigit(at(line, j)))
            ++j;
    } else if (isDigit(at(line, j))) {
        while (j < n && isDigit(at(line, j)))
            ++j;
        // A point is taken even with no digits after it, so "1." has length 2. A second point ends
        // the number: "1.2.3" gives "1.2" first.
        if (j < n && at(line, j) == '.') {
            ++j;
            while (j < n && isDigit(at(line, j)))
                ++j;
        }
    } else if (at(line, j) == '.' && j + 1 < n && isDigit(at(line, j + 1))) {
        ++j;
        while (j < n && isDigit(at(line, j)))
            ++j;
    } else {
        return 0;
    }
    if (def.DigitsInWords) {
        if (j + 1 < n && (at(line, j) == 'e' || at(line, j) == 'E')) {
            // The exponent is tried with a separate index and accepted only if digits follow.
            // "1.5e-3f" has length 7, with the "f" taken as suffix below. In "1e+" the "e" becomes
            // a suffix and the "+" is left over.
            std::size_t k = j + 1;
            if (k < n && (at(line, k) == '+' || at(line, k) == '-'))
                ++k;
            if (k < n && isDigit(at(line, k))) {
                j = k;
                while (j < n && isDigit(at(line, j)))
                    ++j;
            }
        }
        while (j < n && isAlphaLike(at(line, j)))
            ++j;
    }
    return j - pos;
}

std::size_t Language::word(std::string_view line, std::size_t pos) const
{
    // The caller has already checked the first byte, so the length is at least 1. "X10" gives 3
    // with DigitsInWords; without it the word is "X" and the scan goes on with the number 10.
    std::size_t j = pos + 1;
    while (j < line.size() &&
           (def.DigitsInWords ? isWordByte(at(line, j)) : isAlphaLike(at(line, j))))
        ++j;
    return j - pos;
}

// Styles from the given position through the closer and returns the position after it. None means
// the line ended first and the comment goes on in the next line.
std::size_t Language::closeComment(std::string_view line, std::size_t from, int closer,
                                   unsigned char *styles) const
{
    const std::string &text = closers[static_cast<std::size_t>(closer)];
    // Adding on the left avoids a subtraction that would wrap around when the closer is longer
    // than the line.
    for (std::size_t j = from; j + text.size() <= line.size(); ++j) {
        if (same(line, j, text)) {
            std::fill(styles + from, styles + j + text.size(), Comment);
            return j + text.size();
        }
    }
    std::fill(styles + from, styles + line.size(), Comment);
    return None;
}

// A string ends at its closing delimiter or at the end of the line. The escape character
// hides the character after it; when it is the delimiter itself, a doubled delimiter
// stands for one.
std::size_t Language::scanString(std::string_view line, std::size_t pos, const Entry &delim,
                                 unsigned char *styles) const
{
    const std::size_t n = line.size();
    const std::size_t len = delim.text.size();
    const bool escapeIsDelim = escapeChar != 0 && static_cast<unsigned char>(escapeChar) ==
                                                      static_cast<unsigned char>(delim.text[0]);
    std::size_t j = pos + len;
    while (j < n) {
        if (escapeChar != 0 && !escapeIsDelim && line[j] == escapeChar) {
            // Skips the escape and the byte it hides, so a delimiter there does not end the
            // string. This can step past the end if the escape is the last byte, which the limit
            // after the loop corrects.
            j += 2;
            continue;
        }
        if (same(line, j, delim.text)) {
            // With a quote as both delimiter and escape, "a""b" is one string of six bytes. At the
            // end of the line the second test fails and the string closes.
            if (escapeIsDelim && same(line, j + len, delim.text)) {
                j += 2 * len;
                continue;
            }
            j += len;
            break;
        }
        ++j;
    }
    j = std::min(j, n);
    std::fill(styles + pos, styles + j, String);
    return j;
}

int Language::scanLine(std::string_view line, int state, unsigned char *styles) const
{
    return markup ? scanMarkup(line, state, styles) : scanProcedural(line, state, styles);
}

int Language::scanProcedural(std::string_view line, int state, unsigned char *styles) const
{
    const std::size_t n = line.size();
    std::size_t i = 0;
    // The state is the number of the comment pair still open from the line before. Values beyond
    // the known pairs are ignored, and the line is scanned as ordinary text.
    if (state > 0 && static_cast<std::size_t>(state) <= closers.size()) {
        i = closeComment(line, 0, state - 1, styles);
        if (i == None)
            return state;
    }
    // The order of the tests sets their priority, and each branch either returns or moves i
    // forward. Comments come first, so that an operator "/" cannot take the start of "//".
    while (i < n) {
        const unsigned char c = at(line, i);
        if (c == ' ' || c == '\t') {
            styles[i++] = Text;
            continue;
        }
        if (const Entry *e = match(blockComments, line, i)) {
            const std::size_t open = i + e->text.size();
            std::fill(styles + i, styles + open, Comment);
            i = closeComment(line, open, e->partner, styles);
            // A comment left open by the first pair returns 1, and the next line then looks for
            // that pair's closer first.
            if (i == None)
                return e->partner + 1;
            continue;
        }
        if (match(lineComments, line, i)) {
            std::fill(styles + i, styles + n, Comment);
            return 0;
        }
        if (const Entry *d = match(strings, line, i)) {
            i = scanString(line, i, *d, styles);
            continue;
        }
        // Listed words come before numbers, so a listed entry that begins with a digit gets its
        // listed class.
        const Entry *e = match(words, line, i);
        if (!e)
            e = match(entities, line, i);
        if (e) {
            std::fill(styles + i, styles + i + e->text.size(), e->cls);
            i += e->text.size();
            continue;
        }
        // Tested before the operators so that a leading sign stays with its digits, as in "=-5".
        if (const std::size_t len = number(line, i)) {
            std::fill(styles + i, styles + i + len, Number);
            i += len;
            continue;
        }
        if (const Entry *o = match(operators, line, i)) {
            std::fill(styles + i, styles + i + o->text.size(), Operator);
            i += o->text.size();
            continue;
        }
        // An unlisted word is passed over whole, so the scan does not restart in the middle of it.
        // Any other byte is taken alone.
        const std::size_t len = isAlphaLike(c) ? word(line, i) : 1;
        std::fill(styles + i, styles + i + len, Text);
        i += len;
    }
    return 0;
}

int Language::scanMarkup(std::string_view line, int state, unsigned char *styles) const
{
    const std::size_t n = line.size();
    bool inTag = (state & InTag) != 0;
    std::size_t i = 0;
    const int comment = state & 0xFF;
    if (comment > 0 && static_cast<std::size_t>(comment) <= closers.size()) {
        i = closeComment(line, 0, comment - 1, styles);
        if (i == None)
            return state;
        // Comments are recognised only outside tags, so the text after a closer is outside a tag
        // as well.
        inTag = false;
    }
    while (i < n) {
        const unsigned char c = at(line, i);
        if (!inTag) {
            if (const Entry *e = match(blockComments, line, i)) {
                const std::size_t open = i + e->text.size();
                std::fill(styles + i, styles + open, Comment);
                i = closeComment(line, open, e->partner, styles);
                if (i == None)
                    return e->partner + 1;
                continue;
            }
            // The byte after "<" decides: "<p", "</p", "<!" and "<?" open a tag, while the "<" in
            // "a < b" remains plain text.
            if (c == '<' && i + 1 < n &&
                (isAlphaLike(at(line, i + 1)) || at(line, i + 1) == '/' || at(line, i + 1) == '!' ||
                 at(line, i + 1) == '?')) {
                std::size_t j = i + 1;
                // Steps over the "/", "!" or "?" so that it is styled together with the name:
                // "</xsl:if" is one piece of eight bytes.
                if (!isAlphaLike(at(line, j)))
                    ++j;
                while (j < n && isNameByte(at(line, j)))
                    ++j;
                std::fill(styles + i, styles + j, TagElementName);
                i = j;
                inTag = true;
                continue;
            }
            if (const Entry *e = match(entities, line, i)) {
                std::fill(styles + i, styles + i + e->text.size(), TagEntity);
                i += e->text.size();
                continue;
            }
            if (c == '&') {
                std::size_t j = i + 1;
                while (j < n && (isWordByte(at(line, j)) || at(line, j) == '#'))
                    ++j;
                // Accepts unlisted entities such as "&amp;" and "&#160;". Without a closing
                // semicolon, or with nothing between, the "&" is styled as text and the scan
                // continues right after it.
                if (j < n && j > i + 1 && at(line, j) == ';') {
                    std::fill(styles + i, styles + j + 1, TagEntity);
                    i = j + 1;
                    continue;
                }
            }
            styles[i++] = TagText;
            continue;
        }
        if (c == '>') {
            styles[i++] = TagElementName;
            inTag = false;
            continue;
        }
        // Must come before the operators, which could otherwise take the "/" and separate it from
        // the ">".
        if (c == '/' && i + 1 < n && at(line, i + 1) == '>') {
            styles[i] = styles[i + 1] = TagElementName;
            i += 2;
            inTag = false;
            continue;
        }
        // The whole string is consumed at once, so the ">" in title="a>b" does not close the tag.
        if (const Entry *d = match(strings, line, i)) {
            i = scanString(line, i, *d, styles);
            continue;
        }
        if (const Entry *o = match(operators, line, i)) {
            std::fill(styles + i, styles + i + o->text.size(), Operator);
            i += o->text.size();
            continue;
        }
        if (isAlphaLike(c)) {
            std::size_t j = i + 1;
            while (j < n && isNameByte(at(line, j)))
                ++j;
            std::fill(styles + i, styles + j, TagAttributeName);
            i = j;
            continue;
        }
        styles[i++] = Text;
    }
    // A tag may span lines; the next line then starts by looking for attributes rather than text.
    return inTag ? InTag : 0;
}

// Ignores case even for case-sensitive languages and returns the keyword as listed: with "G01" in
// the list, "g01" gives "G01". The first match in list order is used.
std::optional<std::string> Language::listedKeyword(std::string_view word) const
{
    for (const std::string &k : keywordsAsListed) {
        if (k.size() != word.size())
            continue;
        bool equal = true;
        for (std::size_t i = 0; i < k.size() && equal; ++i)
            equal = fold(static_cast<unsigned char>(k[i])) == fold(at(word, i));
        if (equal)
            return k;
    }
    return std::nullopt;
}

bool Language::endsWithScopeOpener(std::string_view line) const
{
    // Trailing blanks and line ends are dropped first, so "if x then  " still ends with "then". If
    // nothing remains, no opener fits.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' ||
                             line.back() == '\n'))
        line.remove_suffix(1);
    for (const std::string &opener : scopeOpeners) {
        if (opener.size() > line.size())
            continue;
        const std::size_t pos = line.size() - opener.size();
        // boundaryBefore reads just the text and wordStart, so the other fields are left alone. It
        // refuses "then" at the end of "xthen", while a symbol such as "{" may follow anything.
        Entry e;
        e.text = opener;
        e.wordStart = isWordByte(static_cast<unsigned char>(opener.front()));
        if (same(line, pos, opener) && boundaryBefore(line, pos, e))
            return true;
    }
    return false;
}

namespace {

struct Registry
{
    std::vector<std::pair<std::string, std::shared_ptr<const Language>>> languages;
    std::vector<std::pair<int, std::function<void(const std::string &)>>> listeners;
    int nextListener = 1;

    // The built-in languages are in place before the first lookup. Registering one of their names
    // later replaces the entry.
    Registry()
    {
        for (auto &[name, def] : builtinLanguages())
            languages.emplace_back(name, std::make_shared<const Language>(def));
    }

    auto find(std::string_view name)
    {
        // Names are compared without regard to ASCII case, so two spellings of one name cannot
        // both be registered through RegisterLanguage.
        const std::string key = folded(name);
        return std::find_if(languages.begin(), languages.end(),
                            [&](const auto &entry) { return folded(entry.first) == key; });
    }

    void notify(const std::string &name)
    {
        // Works on a copy because a listener may add or remove listeners while it runs, which
        // would upset the loop. One removed during the round is still called in that round.
        const auto copy = listeners;
        for (const auto &listener : copy)
            listener.second(name);
    }
};

Registry &registry()
{
    // Created on first use, so it is ready even for calls made while other static objects are
    // being set up.
    static Registry instance;
    return instance;
}

} // namespace

void RegisterLanguage(std::string_view name, const LanguageDef &def)
{
    if (name.empty())
        return;
    Registry &r = registry();
    auto language = std::make_shared<const Language>(def);
    auto it = r.find(name);
    // A replaced language keeps its place in the list and the spelling first registered. The old
    // object lives on for as long as someone holds its pointer.
    if (it != r.languages.end())
        it->second = std::move(language);
    else
        r.languages.emplace_back(std::string(name), std::move(language));
    // Sent after the change, so a listener that calls FindLanguage gets the new definition.
    r.notify(std::string(name));
}

bool UnregisterLanguage(std::string_view name)
{
    Registry &r = registry();
    auto it = r.find(name);
    if (it == r.languages.end())
        return false;
    r.languages.erase(it);
    // The entry is already gone here, so a listener looking up this name gets null. An unknown
    // name returns false above without any notice.
    r.notify(std::string(name));
    return true;
}

// Sharing ownership lets the caller go on using the language after it is replaced or removed.
// Empty and unknown names give null.
std::shared_ptr<const Language> FindLanguage(std::string_view name)
{
    if (name.empty())
        return nullptr;
    Registry &r = registry();
    auto it = r.find(name);
    return it == r.languages.end() ? nullptr : it->second;
}

std::vector<std::string> LanguageNames()
{
    std::vector<std::string> names;
    // Names come in the order of registration, built-in ones first, with the spelling stored in
    // the list.
    for (const auto &entry : registry().languages)
        names.push_back(entry.first);
    return names;
}

int AddLanguageListener(std::function<void(const std::string &name)> listener)
{
    Registry &r = registry();
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = r.nextListener++;
    r.listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoveLanguageListener(int id)
{
    auto &listeners = registry().listeners;
    // An id that is not in the list removes nothing.
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [id](const auto &l) { return l.first == id; }),
                    listeners.end());
}

} // namespace platform::cmax
