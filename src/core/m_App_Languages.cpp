/*
 * Connects the settings file with the editor's syntax colouring. RegisterSprache turns one
 * dialect's section into a language definition and hands it to the editor control under the
 * dialect's name. SetSyntax goes the other way, from a file's path to a language name, asking the
 * dialects' Extensions lists first and a built-in table last. Both read the settings afresh on
 * each call and keep no copy.
 */
#include "m_App_Languages.h"

#include "Dialects.h"
#include "ErrorTrap.h"
#include "m_Registry.h"
#include "m_Strings.h"
#include "m_VBExtensions.h"

#include "platform/editor/CmaxLanguage.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace m_App {

namespace {

// Removes blanks only, so tabs stay. The result points into the caller's text and is valid only as
// long as that text is.
std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A blank-separated list of the settings file as the editor's list of one entry per line.
std::string listOf(std::string_view dialect, std::string_view key)
{
    // Trimmed before the replacement, as a blank at either end would otherwise become an empty
    // line in the list.
    return m_VBExtensions::MidReplace(trimBlanks(m_Registry::INIGet(dialect, key)), " ", "\n");
}

// The leading number of the text rounded half to even, as a 16-bit integer.
std::int16_t styleOf(std::string_view text)
{
    const double value = std::nearbyint(m_Strings::Val(trimBlanks(text)));
    // Written as a negated range test so that a NaN fails it too. The test follows the rounding:
    // 2.5 gives 2, while 32767.5 rounds to 32768 and raises the error.
    if (!(value >= -32768.0 && value <= 32767.0))
        throw m_VBExtensions::RuntimeError(6, "Overflow");
    return static_cast<std::int16_t>(value);
}

} // namespace

void RegisterSprache(std::string_view dialect)
{
    const std::string keywords = listOf(dialect, "keywords");
    const std::string tagEntities = listOf(dialect, "TagEntities");
    const std::string operators = listOf(dialect, "operators");
    const std::string comments = listOf(dialect, "SingleLineComments");
    const std::string scope1 = listOf(dialect, "ScopeKeywords1");
    const std::string scope2 = listOf(dialect, "ScopeKeywords2");
    const std::string strings = listOf(dialect, "StringDelims");
    const std::string escape = listOf(dialect, "EscapeChar");
    const std::string terminator = listOf(dialect, "TerminatorChar");
    std::int16_t style = 0;
    // Only the style is trapped: a value out of range is reported, style keeps its 0 and the
    // dialect is still registered with its lists.
    try {
        style = styleOf(m_Registry::INIGet(dialect, "LanguageStyle"));
    } catch (const std::exception &error) {
        trap::Report(error, "mod_App.RegisterSprache", __LINE__);
    }

    platform::cmax::LanguageDef def;
    def.CaseSensitive = true;
    def.Keywords = keywords;
    def.TagEntities = tagEntities;
    def.Style = style;
    def.Operators = operators;
    def.SingleLineComments = comments;
    def.ScopeKeywords1 = scope1;
    def.ScopeKeywords2 = scope2;
    def.StringDelims = strings;
    def.EscapeChar = escape;
    def.TerminatorChar = terminator;
    platform::cmax::RegisterLanguage(dialect, def);
}

std::string SetSyntax(std::string_view path)
{
    // Only the path's extension is lower-cased, not the lists, so an entry written in capitals
    // matches no file. "PART.TAP" gives "tap", which the list "nc tap" holds as its second piece.
    const std::size_t dot = path.rfind('.');
    const std::string extension =
        dot == std::string_view::npos
            ? std::string()
            : QString::fromUtf8(path.data() + dot + 1,
                                static_cast<qsizetype>(path.size() - dot - 1))
                  .toLower()
                  .toStdString();

    // Every piece between blanks counts, so a list with two blanks in a row holds the
    // empty extension of a file without a ".".
    for (const std::size_t index : dialects::FileOrder) {
        // The order of FileOrder settles duplicates: when two dialects list the same extension,
        // the earlier one gets the file.
        const std::string_view dialect = dialects::All[index].name;
        const std::string list = m_Registry::INIGet(dialect, "Extensions");
        if (list.empty())
            continue; // an empty value splits into no piece at all
        std::size_t start = 0;
        while (true) {
            const std::size_t end = list.find(' ', start);
            const std::string_view piece = std::string_view(list).substr(
                start, end == std::string::npos ? std::string::npos : end - start);
            if (piece == extension)
                return std::string(dialect);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }

    // Reached only when no dialect lists the extension, so a settings entry "h" takes precedence
    // over "c/c++" here. The table has no empty extension, so a file without a "." that no list
    // claims ends with the empty result.
    static const std::pair<std::string_view, std::string_view> fallback[] = {
        {"cnc", "dina"},   {"htm", "html"},  {"html", "html"},  {"css", "css"},
        {"java", "java"},  {"js", "java"},   {"bas", "basic"},  {"frm", "basic"},
        {"cls", "basic"},  {"ctl", "basic"}, {"dsr", "basic"},  {"pag", "basic"},
        {"dob", "basic"},  {"vbs", "basic"}, {"c", "c/c++"},    {"cpp", "c/c++"},
        {"cxx", "c/c++"},  {"h", "c/c++"},   {"hpp", "c/c++"},  {"hxx", "c/c++"},
        {"pas", "pascal"}, {"pp", "pascal"}, {"dpr", "pascal"}, {"~pa", "pascal"},
        {"~dp", "pascal"}, {"sql", "sql"},
    };
    for (const auto &[ext, language] : fallback)
        if (ext == extension)
            return std::string(language);
    return {};
}

} // namespace m_App
