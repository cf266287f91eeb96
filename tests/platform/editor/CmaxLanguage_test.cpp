/*
 * Checks the scanner that colours the editor's lines by turning its style bytes into one letter
 * each and comparing them with an expected string of the same length. A Language is built from a
 * LanguageDef or fetched by name from a shared registry, then scans one line at a time, taking the
 * state in which the line before ended. A small G-code dialect serves most tests, while the
 * registered C/C++ and HTML definitions cover comments and tags that run over several lines. The
 * registry test takes out again what it adds, since later lookups see the same registry.
 */
#include "platform/editor/CmaxLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::cmax;

namespace {

// One letter per byte: T text, N number, K keyword, O operator, S scope keyword,
// C comment, Q string, t tag text, E tag entity, L tag element name, A tag attribute.
std::string classes(const Language &lang, const std::string &line, int state = 0,
                    int *endState = nullptr)
{
    // A letter's index is the style number, so this order has to match the numbers scanLine
    // writes: 0 gives T, 10 gives A.
    static const char letters[] = "TNKOSCQtELA";
    // 99 is no valid style, so a byte the scan leaves unwritten comes out as '?' and fails the
    // comparison.
    std::vector<unsigned char> styles(line.size(), 99);
    const int end = lang.scanLine(line, state, styles.data());
    if (endState)
        *endState = end;
    std::string out;
    // sizeof counts the literal's closing zero too; less 1, the valid styles are 0 to 10.
    for (unsigned char s : styles)
        out += s < sizeof letters - 1 ? letters[s] : '?';
    return out;
}

LanguageDef gcode()
{
    LanguageDef d;
    d.CaseSensitive = true;
    d.Keywords = "G0\nG00\nG1\nG01\nM30\nF";
    // The opening parenthesis counts as a line comment, so a closing one ends nothing: in "(T1)
    // G0" the G0 is comment as well.
    d.SingleLineComments = ";\n(";
    d.Operators = "=\n==";
    d.StringDelims = "\"";
    d.EscapeChar = "\\";
    d.ScopeKeywords1 = "IF";
    d.ScopeKeywords2 = "ENDIF";
    return d;
}

struct ScanCase
{
    const char *name;
    const char *line;
    const char *expected;
};

// Traced for "G1X-3.5Y2": G1 is a listed word (KK), X is text, the minus directly after the letter
// belongs to the number (NNNN for -3.5), and Y2 gives TN. In "1-2" the minus follows a digit and
// is not a listed operator, so it is plain text.
const ScanCase gcodeCases[] = {
    {"keyword, address letter and number", "G01 X12.5", "KKKTTNNNN"},
    {"compact block splits at the address letters", "G1X-3.5Y2", "KKTNNNNTN"},
    {"a shorter keyword is not found inside a longer number", "G012", "TNNN"},
    {"a keyword ending in a letter may carry its number", "F500", "KNNN"},
    {"a letter before a keyword joins it to no word", "XG1", "TTN"},
    {"a digit before a keyword is no word", "X10G1", "TNNKK"},
    {"semicolon comment runs to the line's end", "G1 ; X10", "KKTCCCCC"},
    {"parenthesis opens a comment", "(T1) G0", "CCCCCCC"},
    {"string with an escaped delimiter", "\"a\\\"b\" X1", "QQQQQQTTN"},
    {"unclosed string ends with the line", "\"abc", "QQQQ"},
    {"longest operator wins", "A==1", "TOON"},
    {"sign after a value is no part of the number", "1-2", "NTN"},
    {"scope words", "IF X ENDIF", "SSTTTSSSSS"},
    {"other letters in lower case are text", "m30", "TNN"},
};

} // namespace

TEST(CmaxLanguage, colours_a_dialect_by_its_lists)
{
    const Language lang(gcode());
    for (const ScanCase &c : gcodeCases)
        EXPECT_EQ(classes(lang, c.line), c.expected) << c.name;
}

TEST(CmaxLanguage, letter_case_follows_the_definition)
{
    LanguageDef d = gcode();
    const Language sensitive(d);
    EXPECT_EQ(classes(sensitive, "g1 M30"), "TNTKKK");
    d.CaseSensitive = false;
    const Language insensitive(d);
    EXPECT_EQ(classes(insensitive, "g1 m30"), "KKTKKK");
    // The answer has the spelling of the list, not of the query, and needs a whole entry: "m3" is
    // only the start of M30 and finds nothing.
    EXPECT_EQ(insensitive.listedKeyword("m30").value_or("-"), "M30");
    EXPECT_FALSE(insensitive.listedKeyword("m3").has_value());
}

TEST(CmaxLanguage, empty_list_entries_are_skipped)
{
    // Lists written with doubled separators: an empty comment opener would make every
    // position a comment, an empty keyword would match everywhere.
    LanguageDef d;
    d.CaseSensitive = true;
    d.Keywords = "\nG1\n\n\nG2\n";
    d.SingleLineComments = "\n\n;";
    d.Operators = "\n";
    d.StringDelims = "\n\n";
    d.TagEntities = "\n";
    d.ScopeKeywords1 = "\n";
    const Language lang(d);
    EXPECT_EQ(classes(lang, "G1 X5 G2 ;c"), "KKTTNTKKTCC");
    // An empty line has no style bytes, so the scan must get by with a buffer of no elements.
    EXPECT_EQ(classes(lang, ""), "");
    // The carriage return is dropped before an entry is tested for being empty, so a line holding
    // nothing else is skipped too.
    EXPECT_EQ(listEntries("a\r\nb\n\n\r\nc\n"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CmaxLanguage, words_with_digits_for_programming_languages)
{
    const auto cpp = FindLanguage("c/c++");
    ASSERT_TRUE(cpp);
    EXPECT_EQ(classes(*cpp, "int var1 = 0x1F;"), "KKKTTTTTTOTNNNNO");
    // Here a digit does not end a word: a1int stays one piece of text, whereas the G-code dialect
    // finds G1 inside X10G1.
    EXPECT_EQ(classes(*cpp, "if(a1int)"), "KKOTTTTTO");
    EXPECT_EQ(classes(*cpp, "x // y"), "TTCCCC");
}

TEST(CmaxLanguage, comments_that_span_lines_carry_their_state)
{
    const auto cpp = FindLanguage("c/c++");
    ASSERT_TRUE(cpp);
    EXPECT_FALSE(cpp->lineLocal());
    int state = 0;
    EXPECT_EQ(classes(*cpp, "a /* b", 0, &state), "TTCCCC");
    EXPECT_NE(state, 0);
    int after = -1;
    EXPECT_EQ(classes(*cpp, "c */ d", state, &after), "CCCCTT");
    EXPECT_EQ(after, 0);
    // The G-code definition sets nothing that can span lines, so its lines can be scanned without
    // the ones before; the block comments of C/C++ rule that out.
    EXPECT_TRUE(Language(gcode()).lineLocal());
}

TEST(CmaxLanguage, markup_colours_tags_attributes_and_entities)
{
    const auto html = FindLanguage("HTML");
    ASSERT_TRUE(html) << "names are found whatever their case";
    int state = 0;
    EXPECT_EQ(classes(*html, "<b id=\"x\">a&amp;</b>", 0, &state), "LLTAAOQQQLtEEEEELLLL");
    EXPECT_EQ(state, 0);
    EXPECT_EQ(classes(*html, "<p class", 0, &state), "LLTAAAAA");
    EXPECT_NE(state, 0) << "a tag left open goes on on the next line";
    // The state puts the scan back inside the open tag: x is an attribute, the unquoted value 1 is
    // plain text rather than a number, and only after the closing bracket does tag text begin.
    EXPECT_EQ(classes(*html, "x=1>t", state), "AOTLt");
    EXPECT_EQ(classes(*html, "<!-- c", 0, &state), "CCCCCC");
    EXPECT_EQ(classes(*html, "-->t", state), "CCCt");
}

TEST(CmaxLanguage, scope_opener_at_the_end_of_a_line)
{
    const Language lang(gcode());
    // Blanks at the end are passed over, and the opener has to be a word of its own: ENDIF and XIF
    // both end in the letters IF but do not count.
    EXPECT_TRUE(lang.endsWithScopeOpener("X1 IF  "));
    EXPECT_FALSE(lang.endsWithScopeOpener("X1 ENDIF"));
    EXPECT_FALSE(lang.endsWithScopeOpener("XIF"));
    EXPECT_TRUE(FindLanguage("c/c++")->endsWithScopeOpener("if (a) {"));
}

TEST(CmaxLanguageRegistry, registers_replaces_and_tells_its_listeners)
{
    std::vector<std::string> told;
    // The listener holds a reference to the local vector, so it has to be removed before the test
    // returns.
    const int id = AddLanguageListener([&](const std::string &name) { told.push_back(name); });

    EXPECT_FALSE(FindLanguage("testdialect"));
    EXPECT_FALSE(FindLanguage(""));
    LanguageDef d = gcode();
    RegisterLanguage("TestDialect", d);
    ASSERT_TRUE(FindLanguage("testdialect"));
    EXPECT_EQ(FindLanguage("TESTDIALECT")->definition().Keywords, d.Keywords);

    d.Keywords = "M30";
    RegisterLanguage("testdialect", d);
    EXPECT_EQ(FindLanguage("TestDialect")->definition().Keywords, "M30");
    EXPECT_TRUE(UnregisterLanguage("TestDialect"));
    EXPECT_FALSE(UnregisterLanguage("TestDialect"));
    EXPECT_FALSE(FindLanguage("testdialect"));
    // Registering, replacing and removing each tell the name as the caller spelled it, not as it
    // was first registered. The second removal finds nothing and tells nothing, which leaves three
    // entries.
    EXPECT_EQ(told, (std::vector<std::string>{"TestDialect", "testdialect", "TestDialect"}));

    RemoveLanguageListener(id);
    RegisterLanguage("other", d);
    EXPECT_EQ(told.size(), 3u);
    UnregisterLanguage("other");

    for (const char *builtin : {"html", "css", "java", "basic", "c/c++", "pascal", "sql"})
        EXPECT_TRUE(FindLanguage(builtin)) << builtin;
}
