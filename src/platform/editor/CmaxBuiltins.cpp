/*
 * Builds the seven language definitions that come with the editor: HTML, CSS, Java, Basic, C/C++,
 * Pascal and SQL. One function per language fills a fresh LanguageDef, and builtinLanguages pairs
 * each result with its name. Lists of several entries are newline-separated text, either passed
 * through lines or written with the newline in place. Fields that a function does not set keep the
 * defaults of LanguageDef, and no state is kept between calls.
 */
#include "CmaxLanguage.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The editor's own languages, for the files that are no NC program: web pages, style
// sheets and the common programming languages. Their lists are written with blanks here
// and turned into the editor's one-entry-per-line form.
namespace platform::cmax {

namespace {

// Swaps each blank for a newline, so "begin case" becomes "begin\ncase" at the same length. A
// doubled or trailing blank would leave an empty entry. Adjacent literals are joined by the
// compiler, so each piece of a list but the last must end in a blank: without it, "char32_t" and
// "class" would merge into one word.
std::string lines(std::string_view blankSeparated)
{
    std::string out(blankSeparated);
    for (char &c : out)
        if (c == ' ')
            c = '\n';
    return out;
}

LanguageDef cpp()
{
    LanguageDef d;
    d.CaseSensitive = true;
    d.DigitsInWords = true;
    d.Keywords =
        lines("alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t "
              "class concept const consteval constexpr constinit const_cast continue co_await "
              "co_return co_yield decltype default delete do double dynamic_cast else enum "
              "explicit export extern false float for friend goto if inline int long mutable "
              "namespace new noexcept not nullptr operator or private protected public register "
              "reinterpret_cast requires return short signed sizeof static static_assert "
              "static_cast struct switch template this thread_local throw true try typedef typeid "
              "typename union unsigned using virtual void volatile wchar_t while xor "
              "#define #elif #else #endif #error #if #ifdef #ifndef #include #line #pragma #undef");
    d.Operators = lines("+ - * / % = < > ! & | ^ ~ ? : ; , . ( ) [ ] == != <= >= && || << >> "
                        "++ -- += -= *= /= -> ::");
    d.SingleLineComments = "//";
    // Already in the one-entry-per-line form, opening marker first, then the closing one.
    d.MultiLineComments = "/*\n*/";
    d.ScopeKeywords1 = "{";
    d.ScopeKeywords2 = "}";
    // Two entries, the double and the single quote, so character literals count as strings too.
    d.StringDelims = "\"\n'";
    d.EscapeChar = "\\";
    d.TerminatorChar = ";";
    return d;
}

LanguageDef java()
{
    LanguageDef d;
    d.CaseSensitive = true;
    d.DigitsInWords = true;
    // The list also holds JavaScript words such as function, typeof and undefined, and the
    // operators below include === and !==, so this one definition serves both languages.
    d.Keywords =
        lines("abstract assert boolean break byte case catch char class const continue default do "
              "double else enum extends false final finally float for function goto if implements "
              "import instanceof int interface let long native new null package private protected "
              "public return short static strictfp super switch synchronized this throw throws "
              "transient true try typeof undefined var void volatile while with yield");
    d.Operators = lines("+ - * / % = < > ! & | ^ ~ ? : ; , . ( ) [ ] == != <= >= && || << >> "
                        ">>> ++ -- += -= *= /= === !== =>");
    d.SingleLineComments = "//";
    d.MultiLineComments = "/*\n*/";
    d.ScopeKeywords1 = "{";
    d.ScopeKeywords2 = "}";
    d.StringDelims = "\"\n'";
    d.EscapeChar = "\\";
    d.TerminatorChar = ";";
    return d;
}

LanguageDef basic()
{
    LanguageDef d;
    d.CaseSensitive = false;
    d.DigitsInWords = true;
    // The spelling matters although case is ignored: with case normalisation on,
    // CmaxCtl::onCharAdded replaces a finished word by its listed form, so a typed "elseif"
    // becomes "ElseIf".
    d.Keywords =
        lines("And As Boolean ByRef Byte ByVal Call Case Const Currency Date Declare Dim Do Double "
              "Each Else ElseIf End Enum Erase Error Exit Explicit False For Friend Function Get "
              "GoSub GoTo If Implements In Integer Is Let Lib Like Long Loop Me Mod New Next Not "
              "Nothing Object On Option Optional Or Private Property Public ReDim Resume Return "
              "Select Set Single Static Step Stop String Sub Then To True Type Until Variant Wend "
              "While With WithEvents Xor");
    d.Operators = lines("+ - * / \\ ^ & = < > <= >= <> ( ) , . :");
    // Two comment starters, the apostrophe and the word Rem.
    d.SingleLineComments = lines("' Rem");
    // If is left out, since a one-line If has no End If. The block ends share their first word
    // (End Sub, End Select), so a single closing entry answers all seven openers.
    d.ScopeKeywords1 = lines("Sub Function Property Type Enum With Select");
    d.ScopeKeywords2 = lines("End");
    d.StringDelims = "\"";
    // The same character as the delimiter, because Basic writes a quote inside a string by
    // doubling it: "a""b" is one string.
    d.EscapeChar = "\"";
    return d;
}

LanguageDef pascal()
{
    LanguageDef d;
    d.CaseSensitive = false;
    d.DigitsInWords = true;
    d.Keywords =
        lines("and array as asm begin case class const constructor destructor div do downto else "
              "end except exports file finalization finally for function goto if implementation "
              "in inherited initialization inline interface is label library mod nil not object of "
              "or out packed procedure program property raise record repeat set shl shr string "
              "then threadvar to try type unit until uses var while with xor boolean integer real "
              "char byte word longint");
    d.Operators = lines("+ - * / = < > <= >= <> := ( ) [ ] , . ; : ^ @ ..");
    d.SingleLineComments = "//";
    // Gives four entries that pair up in order, { with } and (* with *), so a new comment style
    // must be added as an opening marker followed by its closing one.
    d.MultiLineComments = lines("{ } (* *)");
    // Each of these four words is closed by its own end.
    d.ScopeKeywords1 = lines("begin case record try");
    d.ScopeKeywords2 = lines("end");
    d.StringDelims = "'";
    // Pascal doubles the quote inside a string, as in 'it''s'.
    d.EscapeChar = "'";
    d.TerminatorChar = ";";
    return d;
}

LanguageDef sql()
{
    LanguageDef d;
    d.CaseSensitive = false;
    d.DigitsInWords = true;
    // In capitals because case normalisation takes the listed form: a typed "select" becomes
    // "SELECT".
    d.Keywords = lines(
        "ADD ALL ALTER AND ANY AS ASC BEGIN BETWEEN BY CASE CAST CHECK COLUMN COMMIT "
        "CONSTRAINT CREATE CROSS DATABASE DEFAULT DELETE DESC DISTINCT DROP ELSE END EXISTS "
        "FOREIGN FROM FULL GRANT GROUP HAVING IN INDEX INNER INSERT INTO IS JOIN KEY LEFT LIKE "
        "LIMIT NOT NULL ON OR ORDER OUTER PRIMARY REFERENCES REVOKE RIGHT ROLLBACK SELECT SET "
        "TABLE THEN TOP TRANSACTION UNION UNIQUE UPDATE VALUES VIEW WHEN WHERE WITH INT "
        "INTEGER VARCHAR CHAR TEXT DATE DECIMAL FLOAT");
    d.Operators = lines("+ - * / % = < > <= >= <> != ( ) , . ; ||");
    d.SingleLineComments = "--";
    d.MultiLineComments = "/*\n*/";
    d.StringDelims = "'\n\"";
    // Stands for the doubled single quote of SQL strings. No scope words are set for this
    // language.
    d.EscapeChar = "'";
    d.TerminatorChar = ";";
    return d;
}

LanguageDef css()
{
    LanguageDef d;
    d.CaseSensitive = false;
    d.DigitsInWords = true;
    // Property names with hyphens, at-rules and !important are listed as whole entries, prefix or
    // hyphen included.
    d.Keywords =
        lines("background background-color border border-color border-style border-width bottom "
              "clear color cursor display float font font-family font-size font-style font-weight "
              "height left letter-spacing line-height list-style margin margin-bottom margin-left "
              "margin-right margin-top max-height max-width min-height min-width opacity overflow "
              "padding padding-bottom padding-left padding-right padding-top position right "
              "text-align text-decoration text-indent top vertical-align visibility white-space "
              "width word-spacing z-index @import @media @font-face !important");
    d.Operators = lines(": ; , . > + ~ * ( ) [ ] =");
    // CSS has block comments only, so SingleLineComments is left unset.
    d.MultiLineComments = "/*\n*/";
    d.ScopeKeywords1 = "{";
    d.ScopeKeywords2 = "}";
    d.StringDelims = "\"\n'";
    d.EscapeChar = "\\";
    d.TerminatorChar = ";";
    return d;
}

LanguageDef html()
{
    LanguageDef d;
    d.CaseSensitive = false;
    // HTML is the one definition here that sets a style. It has no keyword list and gives
    // character entities instead, each with its ampersand and semicolon.
    d.Style = StyleMarkup;
    d.TagEntities = lines("&amp; &lt; &gt; &quot; &apos; &nbsp; &copy; &reg; &euro; &auml; "
                          "&ouml; &uuml; &Auml; &Ouml; &Uuml; &szlig; &deg;");
    d.Operators = "=";
    d.MultiLineComments = "<!--\n-->";
    d.StringDelims = "\"\n'";
    return d;
}

} // namespace

// Builds all definitions anew at each call and returns them by value, so the caller may change its
// copy freely. The names are in lower case, and C++ goes by "c/c++".
std::vector<std::pair<std::string, LanguageDef>> builtinLanguages()
{
    return {
        {"html", html()}, {"css", css()},       {"java", java()}, {"basic", basic()},
        {"c/c++", cpp()}, {"pascal", pascal()}, {"sql", sql()},
    };
}

} // namespace platform::cmax
