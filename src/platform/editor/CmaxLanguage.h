#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Languages of the editor control: a language is a set of word lists by which the editor
/// colours a text, registered under a name in one program-wide registry. Editors set to a
/// name colour by the definition registered under it, and follow a later registration of
/// the same name.
namespace platform::cmax {

/// The text classes a language colours. The numbers are the editor's style numbers and the
/// class numbers of its font styles.
enum TextClass : unsigned char {
    Text = 0,
    Number = 1,
    Keyword = 2,
    Operator = 3,
    ScopeKeyword = 4,
    Comment = 5,
    String = 6,
    TagText = 7,
    TagEntity = 8,
    TagElementName = 9,
    TagAttributeName = 10,
    LineNumber = 11,
};
inline constexpr int TextClassCount = 12;

/// How a language's text is divided: statements of words, numbers, operators and comments
/// (0), or tags with text between them (1). Any other number counts as 0.
inline constexpr std::int16_t StyleProcedural = 0;
inline constexpr std::int16_t StyleMarkup = 1;

/// One language definition as its owner fills it. Lists hold one entry per line (LF between
/// entries, a CR before an LF dropped); empty entries are skipped, so a list written with
/// two separators in a row matches nothing extra.
struct LanguageDef
{
    bool CaseSensitive = false;
    std::string Keywords;
    std::string TagEntities;
    std::int16_t Style = StyleProcedural;
    std::string Operators;
    std::string SingleLineComments; ///< each opens a comment that runs to the line's end
    std::string ScopeKeywords1;     ///< words that open a scope
    std::string ScopeKeywords2;     ///< words that close a scope
    std::string StringDelims;       ///< each opens a string that the same text closes
    std::string EscapeChar;         ///< its first character; inside a string it hides the next one
    std::string TerminatorChar;     ///< its first character: the statement terminator
    /// Comments that may span lines: opener, closer, opener, closer ... one per entry.
    std::string MultiLineComments;
    /// On: a word runs on over digits ("var1" is one word). Off: a word ends where its
    /// digits begin, so an address such as "X12.5" is a letter and a number.
    bool DigitsInWords = false;
};

/// A definition made ready for colouring. Immutable; editors share it.
class Language
{
public:
    explicit Language(const LanguageDef &def);

    const LanguageDef &definition() const { return def; }

    /// True when each line's colours depend on that line alone (no tags and no comments
    /// that span lines), so lines can be coloured in any order.
    bool lineLocal() const { return isLineLocal; }

    /// Colours one line (without its line end): styles[i] gets the TextClass of byte i.
    /// state is what the line before returned (0 for the first line); the result is the
    /// state at this line's end.
    int scanLine(std::string_view line, int state, unsigned char *styles) const;

    /// The keyword as listed when word equals one regardless of letter case.
    std::optional<std::string> listedKeyword(std::string_view word) const;

    /// True when the last thing on the line (blanks aside) is a word of ScopeKeywords1.
    bool endsWithScopeOpener(std::string_view line) const;

    char escape() const { return escapeChar; }
    char terminator() const { return terminatorChar; }

private:
    struct Entry
    {
        std::string text; ///< folded to lower case when the language ignores case
        unsigned char cls = Text;
        int partner = -1; ///< for a comment opener that spans lines: index of its closer
        bool wordStart = false;
        bool wordEnd = false;
    };
    using Table = std::array<std::vector<Entry>, 256>;

    void add(Table &table, std::string_view list, unsigned char cls);
    void addEntry(Table &table, std::string text, unsigned char cls, int partner);
    const Entry *match(const Table &table, std::string_view line, std::size_t at) const;
    bool same(std::string_view line, std::size_t at, const std::string &text) const;
    bool boundaryBefore(std::string_view line, std::size_t at, const Entry &e) const;
    bool boundaryAfter(std::string_view line, std::size_t end, const Entry &e) const;
    std::size_t number(std::string_view line, std::size_t at) const;
    std::size_t word(std::string_view line, std::size_t at) const;
    int scanProcedural(std::string_view line, int state, unsigned char *styles) const;
    int scanMarkup(std::string_view line, int state, unsigned char *styles) const;
    std::size_t closeComment(std::string_view line, std::size_t from, int closer,
                             unsigned char *styles) const;
    std::size_t scanString(std::string_view line, std::size_t at, const Entry &delim,
                           unsigned char *styles) const;

    LanguageDef def;
    bool isLineLocal = true;
    bool markup = false;
    char escapeChar = 0;
    char terminatorChar = 0;
    Table lineComments, blockComments, strings, words, entities, operators;
    std::vector<std::string> closers;          ///< closers of the spanning comments
    std::vector<std::string> keywordsAsListed; ///< for listedKeyword
    std::vector<std::string> scopeOpeners;     ///< folded like the table entries
};

/// Splits a list into its entries: at LF, a CR before it dropped, empty entries skipped.
std::vector<std::string> listEntries(std::string_view list);

/// Registers the definition under the name (letter case of names is ignored), replacing
/// what was registered under it, and tells every listener.
void RegisterLanguage(std::string_view name, const LanguageDef &def);
/// Removes the name; false when it was not registered.
bool UnregisterLanguage(std::string_view name);
/// The language of the name, or null for "" and for a name nothing is registered under.
/// The built-in languages "html", "css", "java", "basic", "c/c++", "pascal" and "sql" are
/// there from the start.
std::shared_ptr<const Language> FindLanguage(std::string_view name);
/// The names registered, in the order of their first registration.
std::vector<std::string> LanguageNames();

/// Called with the name after each registration and removal. Returns a number for
/// RemoveLanguageListener.
int AddLanguageListener(std::function<void(const std::string &name)> listener);
void RemoveLanguageListener(int id);

} // namespace platform::cmax
