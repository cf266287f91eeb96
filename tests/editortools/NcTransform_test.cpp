// The rules of the NC text transformations on lines: scaling of address values, blanks
// and empty lines, block renumbering.
#include "editortools/NcTransform.h"

#include "core/m_Strings.h"

#include <gtest/gtest.h>

#include <array>

using namespace editortools;

namespace {

// Shorter lists are allowed: the remaining array elements are empty strings, and a row with an
// empty letter is inactive.
std::vector<ScaleRow> rows(std::array<std::string, ScaleRowCount> axes,
                           std::array<std::string, ScaleRowCount> factors, bool uniform = false)
{
    return ScaleRowsFromTexts(axes, factors, uniform);
}

} // namespace

TEST(NcTransform, splitsAtLineFeedsWithoutCarriageReturnsAndJoinsWithLineFeeds)
{
    // A final line end yields a last empty line, and an empty text yields one empty line. Joining
    // the lines therefore gives the text back with its carriage returns gone.
    EXPECT_EQ(SplitLines("A\r\nB\n\r\nC\r\n"), (Lines{"A", "B", "", "C", ""}));
    EXPECT_EQ(SplitLines(""), (Lines{""}));
    EXPECT_EQ(JoinLines({"A", "", "B", ""}), "A\n\nB\n");
}

TEST(NcTransform, scalesEveryNumberAfterTheLetterByItsOwnValue)
{
    struct Case
    {
        const char *line;
        const char *axis;
        const char *factor;
        const char *scaled;
    } cases[] = {
        {"G01 X10.5 Y3", "X", "2", "G01 X21 Y3"},
        {"Y3 Y-2.5", "Y", "-1", "Y-3 Y2.5"},
        {"X1.23456", "X", "2", "X2.469"},
        {"X+10", "X", "2", "X20"},
        {"X1 Y0 X15", "X", "2", "X2 Y0 X30"},               // each by its own value
        {"(MAX) G01 X10", "X", "2", "(MAX) G01 X20"},       // a letter without a number
        {"(X-AXIS) G01 X10", "X", "2", "(X-AXIS) G01 X20"}, // "-" alone is no number
        {"G01 X1 (GUID X5)", "X", "2", "G01 X2 (GUID X5)"},
        {"X5 GUIDX5 X5", "X", "2", "X10 GUIDX5 X5"},
        {"X 10 X", "X", "2", "X 10 X"},                // a blank after the letter
        {"X10,25 X,5", "X", "2", "X20,5 X1"},          // the decimal comma kept
        {"x10 X10", "x", "2", "x20 X10"},              // case-sensitive
        {"X0.0001 X-0.0001", "X", "2", "X0 X0"},       // no "-0"
        {"X5. X.5 X1.2.3", "X", "2", "X10 X1 X2.4.3"}, // one point at most
        {"X-0 Y1", "X", "-1", "X0 Y1"},
        {"X1.23456", "X", "1", "X1.23456"}, // factor 1 rewrites nothing
        {"XX10", "XX", "3", "XX30"},
        {"G1 X1e3", "X", "2", "G1 X2e3"},
        {"äX1 Ö", "X", "2", "äX2 Ö"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ScaleLine(c.line, rows({c.axis}, {c.factor})), c.scaled);
    }
}

TEST(NcTransform, rowsChainActivateAndShareTheUniformFactor)
{
    // Two rows of one letter: the second works on what the first wrote.
    EXPECT_EQ(ScaleLine("X3 Y1", rows({"X", "X"}, {"2", "0.5"})), "X3 Y1");
    EXPECT_EQ(ScaleLine("X3 Y1", rows({"X", "Y", "X"}, {"2", "3", "2"})), "X12 Y3");

    // Inactive: blank letter, factor 0 or a text without a number.
    const auto inactive = rows({"X", " ", "Y", "Z", "", "", ""}, {"0", "2", "abc", "", "", "", ""});
    EXPECT_FALSE(AnyActive(inactive));
    EXPECT_EQ(ScaleLine("X1 Y1 Z1", inactive), "X1 Y1 Z1");

    // Factors are read from the start of the text, "." the decimal point.
    const auto read = rows({"X", "Y", "Z"}, {" 2.5mm", "1,5", "-1"});
    EXPECT_EQ(read[0].Factor, 2.5);
    EXPECT_EQ(read[1].Factor, 1);
    EXPECT_EQ(ScaleLine("X2 Y2 Z2", read), "X5 Y2 Z-2");

    // Uniform: every row takes row 0's factor whatever its box shows.
    const auto uniform = rows({"X", "Y", "Z"}, {"2", "0", "7"}, true);
    EXPECT_EQ(ScaleLine("X1 Y1 Z1", uniform), "X2 Y2 Z2");
    // The reverse case: a 0 in row 0 switches off the Y row too, although its own box shows 2.
    EXPECT_FALSE(AnyActive(rows({"X", "Y"}, {"0", "2"}, true)));

    Lines lines{"G0 X1 Y2", "", "X-3 GUID X3"};
    ScaleLines(lines, rows({"X", "Y"}, {"10", "-10"}));
    EXPECT_EQ(lines, (Lines{"G0 X10 Y-20", "", "X-30 GUID X3"}));
}

TEST(NcTransform, removesBlanksOutsideCommentsOnly)
{
    // A line of blanks alone stays as it is, and tabs are not removed. From the first "(" on the
    // text is a comment, whose blanks are kept.
    Lines lines{"G01 X10 Y20 (TOOL 1)", "   ", "   (NOTE)", "", "G0\tX1 ", "X 1 ( a ( b )"};
    Leerzeichen_Weg(lines);
    EXPECT_EQ(lines, (Lines{"G01X10Y20(TOOL 1)", "   ", "(NOTE)", "", "G0\tX1", "X1( a ( b )"}));
}

TEST(NcTransform, insertsBlanksBeforeListedLettersOutsideComments)
{
    struct Case
    {
        const char *line;
        const char *list;
        const char *result;
    } cases[] = {
        {"N10G01X10Y20(CUT A)", DefaultAxesList, "N10 G01 X10 Y20(CUT A)"},
        {"G01X5", DefaultAxesList, " G01 X5"},
        {"N5 G01  X10", DefaultAxesList, "N5 G01 X10"},
        {"g01x5", DefaultAxesList, "g01x5"},
        {"   ", DefaultAxesList, "   "},
        {"G1X1", "", "G1X1"},
        {"G1X1", "X  G", " G1 X1"},   // an empty entry finds nothing
        {"GX1X2", "X GX", "G X1 X2"}, // each entry works on the earlier results
        {"GX1X2", "GX X", " G X1 X2"},
        {"X1 (A  B) X2", "X", " X1 (A  B) X2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines{c.line};
        Leerzeichen_Hinzu(lines, c.list);
        EXPECT_EQ(lines.front(), c.result);
    }
    EXPECT_EQ(NormaliseLetterList("  X   Y  "), "X Y");
    // A list of blanks alone turns into the default list here, whereas an empty list handed
    // directly to Leerzeichen_Hinzu changes nothing.
    EXPECT_EQ(NormaliseLetterList("   "), DefaultAxesList);
}

TEST(NcTransform, removesEveryEmptyLineButTheFirstAndTheLast)
{
    struct Case
    {
        Lines before;
        Lines after;
    } cases[] = {
        {{"A", "", "B", "", "", "C"}, {"A", "B", "C"}},
        {{"A", "", ""}, {"A", ""}},                     // "A" CR LF CR LF becomes "A" CR LF
        {{"", "", "A", " ", "B"}, {"", "A", " ", "B"}}, // an empty first line stays
        {{""}, {""}},
        {{"", ""}, {"", ""}},
        {{"A", "", "", "", "", ""}, {"A", ""}},
    };
    for (Case &c : cases) {
        Leerzeilen_Entfernen(c.before);
        EXPECT_EQ(c.before, c.after);
    }
}

namespace {

// Start and Current are set together: Current is the running counter that UmNummerieren uses and
// advances, so it has to begin at the start value.
RenumberOptions standard()
{
    RenumberOptions o;
    o.Leader = "N";
    o.Start = o.Current = 100;
    o.Step = 10;
    o.TrailingSpace = true;
    return o;
}

} // namespace

TEST(NcTransform, renumbersLinesAsTheOptionsSay)
{
    struct Case
    {
        const char *name;
        // A plain function pointer suffices because the lambdas capture nothing. Each one changes
        // a fresh copy of the standard options.
        void (*set)(RenumberOptions &);
        Lines before;
        Lines after;
    } cases[] = {
        {"standard",
         [](RenumberOptions &) {},
         {"N10 G01 X5", "G01 X5", " N10 G01", "N10", "NN5 X1", "N10G01", "%", ""},
         {"N100 G01 X5", "N110 G01 X5", "N120 G01", "N130 ", "N140 X1", "N150 G01", "N160 %",
          "N170 "}},
        {"ignore unnumbered",
         [](RenumberOptions &o) { o.IgnoreUnNumbered = true; },
         {"G01 X5", "N10 X1", "  7 X2", ""},
         {"G01 X5", "N100 X1", "N110 X2", ""}},
        {"leading zeros",
         [](RenumberOptions &o) {
             // 7 is padded to 0007. The next number is 7 + 12338 = 12345, of which the last four
             // digits remain.
             o.LeadingZeros = true;
             o.Digits = 4;
             o.Start = o.Current = 7;
             o.Step = 12338;
         },
         {"N1", "N2"},
         {"N0007 ", "N2345 "}},
        {"digits without zeros", [](RenumberOptions &o) { o.Digits = 6; }, {"N1"}, {"N100 "}},
        {"no trailing space",
         [](RenumberOptions &o) { o.TrailingSpace = false; },
         {"N10 G01", "N10"},
         {"N100G01", "N110"}},
        {"drop characters",
         [](RenumberOptions &o) { o.DropLines = "%("; },
         {"%", "(CUT)", "", "  ", "N5 G0"},
         {"%", "(CUT)", "", "N100 ", "N110 G0"}},
        {"drop empty",
         [](RenumberOptions &o) {
             // The list is compared with the first character of the line, so its blank also keeps
             // " N5" from being numbered. G0 is the first line to get a number, hence 100.
             o.DropEmpty = true;
             o.DropLines = " ";
         },
         {"", "   ", " N5", "G0"},
         {"", "   ", " N5", "N100 G0"}},
        {"multi-character leader",
         [](RenumberOptions &o) { o.Leader = "N:"; },
         {"N:10 X1", ":N5X1", "X1"},
         {"N:100 X1", "N:110 X1", "N:120 X1"}},
        {"empty leader",
         [](RenumberOptions &o) { o.Leader.clear(); },
         {"10 X1", "N10 X1"},
         {"100 X1", "110 N10 X1"}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New options for each case, because the call moves Current on.
        RenumberOptions o = standard();
        c.set(o);
        UmNummerieren(c.before, o);
        EXPECT_EQ(c.before, c.after);
    }
}

TEST(NcTransform, theCounterHasSixtyFourBits)
{
    RenumberOptions o = standard();
    o.Start = o.Current = 999999;
    o.Step = 32768;
    // The last number is 999999 + 69999 * 32768 = 2294727231, which is above the 32-bit limit of
    // 2147483647.
    Lines lines(70000, "G1");
    UmNummerieren(lines, o);
    EXPECT_EQ(lines.back(), "N" + std::to_string(999999LL + 69999LL * 32768LL) + " G1");
    // Current ends one step past the last number written, ready for a further run.
    EXPECT_EQ(o.Current, 999999LL + 70000LL * 32768LL);
}

TEST(NcTransform, blockNumbersAndTheStartProposal)
{
    EXPECT_TRUE(HasBlockNumber("N10"));
    // Nine blanks put the digit at the tenth character, the last one that is looked at. It also
    // shows that a number without the letter N counts.
    EXPECT_TRUE(HasBlockNumber("         5"));
    EXPECT_FALSE(HasBlockNumber("          N10")); // beyond the first ten characters
    EXPECT_FALSE(HasBlockNumber("n10"));
    EXPECT_FALSE(HasBlockNumber(""));
    EXPECT_FALSE(HasBlockNumber("G01"));

    const Lines text{"N120 G01", "G0 X1", "  N130.6 X2", "(N)", "X", "Y", "Z",
                     "A",        "B",     "C",           "D",   "E", "F", "G"};
    auto line = [&](std::int32_t i) { return text[static_cast<std::size_t>(i)]; };
    EXPECT_EQ(VorherigeNummer(line, 1, "N"), 120);
    EXPECT_EQ(VorherigeNummer(line, 2, "N"), 120);
    EXPECT_EQ(VorherigeNummer(line, 3, "N"), 131) << "leading blanks, then rounded";
    EXPECT_EQ(VorherigeNummer(line, 0, "N"), -1);
    EXPECT_EQ(VorherigeNummer(line, 13, "N"), -1) << "no numbered line among the ten above";
    EXPECT_EQ(VorherigeNummer(line, 12, "N"), 131);
    EXPECT_EQ(VorherigeNummer(line, 1, ""), 0) << "no leader: \"N120\" reads as no number";
    // Two characters are cut off without being compared with the leader, so "N120" loses "N1" and
    // reads as 20.
    EXPECT_EQ(VorherigeNummer(line, 1, "XY"), 20) << "as many characters as the leader has";
}

TEST(NcTransform, renumberSettingsAreReadIntoTheirRanges)
{
    // The sign is dropped, the step is held within 1 to 32768, and halves round to even, so 2.5
    // gives 2.
    EXPECT_EQ(ReadStep("12345"), 12345);
    EXPECT_EQ(ReadStep("-5"), 5);
    EXPECT_EQ(ReadStep("0"), 1);
    EXPECT_EQ(ReadStep("99999"), 32768);
    EXPECT_EQ(ReadStep("2.5"), 2);
    EXPECT_EQ(ReadDigits(""), 1);
    EXPECT_EQ(ReadDigits("-4"), 4);
    EXPECT_EQ(ReadDigits("12"), 8);
    EXPECT_EQ(ReadStartText(""), "0");
    // A start text that is too large becomes the largest allowed number, while StartValue below
    // reads just the first six characters: "12345678" gives 123456.
    EXPECT_EQ(ReadStartText("1234567"), "999999");
    EXPECT_EQ(ReadStartText("123456"), "123456");
    EXPECT_EQ(StartValue("12345678"), 123456);
    EXPECT_EQ(StartValue(""), 0);
    EXPECT_EQ(FirstChars("ABCDEFGHIJKLMNO", MaxBoxChars), "ABCDEFGHIJKL");
    // Counts characters, not bytes; the umlauts take two bytes each in UTF-8, and cutting at a
    // byte count could split one.
    EXPECT_EQ(FirstChars("äöüäöüäöüäöüäöü", MaxBoxChars), "äöüäöüäöüäöü");
}

// Each rule exists for a whole text and for a list of lines. The text mixes CR LF, empty lines, a
// blank line, a comment and GUID, so that a difference between the two forms would show.
TEST(NcTransform, theWholeTextFormsAgreeWithTheLineForms)
{
    const std::string text =
        "%\r\nN10 G01X1 Y2 (A B)\r\n\r\n\r\n  \r\nX1,5 GUID X1\r\n\r\nG0 Z1\r\n";
    const Lines lines = SplitLines(text);
    auto viaLines = [&](auto rule) {
        // Works on a copy, so each rule starts from the same lines.
        Lines copy = lines;
        rule(copy);
        return JoinLines(copy);
    };
    const auto scale = rows({"X", "Z"}, {"2", "-1"});
    EXPECT_EQ(ScaleText(text, scale), viaLines([&](Lines &l) { ScaleLines(l, scale); }));
    EXPECT_EQ(RemoveBlanksText(text), viaLines([](Lines &l) { Leerzeichen_Weg(l); }));
    for (const char *list : {DefaultAxesList, "G1 X", ""})
        EXPECT_EQ(InsertBlanksText(text, list),
                  viaLines([&](Lines &l) { Leerzeichen_Hinzu(l, list); }));
    EXPECT_EQ(RemoveEmptyLinesText(text), viaLines([](Lines &l) { Leerzeilen_Entfernen(l); }));
    EXPECT_EQ(RemoveEmptyLinesText("\r\n\r\nA"), "\nA");
    // Two option records, since both calls advance their counter. Sharing one would let the second
    // call start at a higher number.
    RenumberOptions a = standard(), b = standard();
    a.DropLines = b.DropLines = "%";
    EXPECT_EQ(RenumberLinesText(text, a), viaLines([&](Lines &l) { UmNummerieren(l, b); }));
    EXPECT_EQ(a.Current, b.Current);
}

TEST(NcTransform, scaledNumbersAreWrittenAsTheThreeDecimalFormatWritesThem)
{
    // The direct writing of scaled numbers must give FormatDecimals' digits, halves in the
    // fourth decimal, carries and tiny or huge values included.
    std::vector<double> values = {
        0,      -0.0,    0.0005,   -0.0005, 1.0005,      2.0004999999999997,
        0.9995, -0.9995, 999.9995, 1e-9,    -1e-9,       123456789.0125,
        1e11,   -1e13,   4.35 * 2, 0.1 * 3, 1.23456 * 2, 5e-4 * 3};
    // A fixed start value for the xorshift steps below: the numbers look random but are the same
    // in each run, so a failure can be repeated.
    std::uint64_t seed = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // Gives whole numbers from -1e9 to 1e9. Dividing by a power of two from 1 to 32768 and by
        // 1000 spreads them over many sizes and binary fractions.
        const double mantissa = static_cast<double>(seed % 2000000001) - 1e9;
        values.push_back(mantissa / static_cast<double>(1ULL << (seed >> 60)) / 1000.0);
        // Multiples of 1/2000: an odd numerator gives a 5 in the fourth decimal, as 1/2000 =
        // 0.0005 does, and so hits the rounding border.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(seed % 2000001) - 1000000) /
                         2000.0); // many halves of the fourth decimal
    }
    for (const double v : values) {
        std::string direct;
        AppendThreeDecimals(direct, v, false);
        // ASSERT stops at the first difference; otherwise one rounding error could print thousands
        // of failures.
        ASSERT_EQ(direct, m_Strings::FormatDecimals(v, 3)) << v;
    }
    std::string comma;
    // The flag changes the decimal sign alone; trailing zeros are dropped as before.
    AppendThreeDecimals(comma, -20.5, true);
    EXPECT_EQ(comma, "-20,5");
}
