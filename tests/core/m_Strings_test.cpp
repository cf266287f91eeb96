/*
 * Pins down the text helpers of m_Strings: number formatting for several machine dialects, a
 * lenient number reader, key filters, substring counting, path shortening, HPGL extension lookup
 * and command line splitting. Much of it is table driven: a row holds an input with its expected
 * results, and a parameterised test or a loop feeds it through the functions. The table of number
 * formats is shared, so its values are also checked under a German locale and read back by the
 * number reader. A second, hand-written formatter serves as reference for random values. Tests
 * that change process-wide state (locale, application version, ini file path) save the old value
 * first and put it back afterwards.
 */
#include "SealedEnvironment.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <string>

namespace {

// ---------------------------------------------------------------- number formats

struct FormatRow
{
    // Becomes the last part of the GoogleTest name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char *name;
    double value;
    const char *gcode;
    // Rounded to three decimals like the G-code form, but with a comma and at least one decimal:
    // 12 gives "12,0" where G-code gives "12".
    const char *heidenhain;
    // The rounded value in thousandths without a separator, padded to at least four digits: 12.5
    // gives "12500", 0.5 gives "0500" and zero gives "0000".
    const char *isel;
    // One to seven decimals, so values that vanish at three decimals survive here: -0.0004 stays
    // "-0.0004" while the G-code column has "0".
    const char *tabDot;
    const char *tabComma;
};

// Three tests walk this table: the parameterised one, the German locale one and the read-back one.
// A new row must therefore hold in all of them, which includes being readable again within half a
// unit of the last decimal written.
const FormatRow formatRows[] = {
    {"whole", 12, "12", "12,0", "12000", "12.0", "12,0"},
    {"one_decimal", 12.5, "12.5", "12,5", "12500", "12.5", "12,5"},
    {"beyond_three_decimals", 0.12345, "0.123", "0,123", "0123", "0.12345", "0,12345"},
    {"negative_rounding_down", -1.0004, "-1", "-1,0", "-1000", "-1.0004", "-1,0004"},
    {"zero", 0, "0", "0,0", "0000", "0.0", "0,0"},
    {"three", 3, "3", "3,0", "3000", "3.0", "3,0"},
    {"below_one_keeps_integer_digit", 0.5, "0.5", "0,5", "0500", "0.5", "0,5"},
    // The decimal form 1.0005 rounds up although its binary value lies just below it.
    {"decimal_half_rounds_up", 1.0005, "1.001", "1,001", "1001", "1.0005", "1,0005"},
    {"half_of_binary_exact_value", 0.0625, "0.063", "0,063", "0063", "0.0625", "0,0625"},
    {"negative_half_away_from_zero", -0.0625, "-0.063", "-0,063", "-0063", "-0.0625", "-0,0625"},
    {"negative_rounding_to_zero_has_no_sign", -0.0004, "0", "0,0", "0000", "-0.0004", "-0,0004"},
    {"negative_zero", -0.0, "0", "0,0", "0000", "0.0", "0,0"},
    {"carry_into_new_integer_digit", 9.9996, "10", "10,0", "10000", "9.9996", "9,9996"},
    {"carry_from_the_first_decimal", 0.9995, "1", "1,0", "1000", "0.9995", "0,9995"},
    {"rounds_up_from_below_last_place", 0.0005, "0.001", "0,001", "0001", "0.0005", "0,0005"},
    {"far_below_last_place", 1e-9, "0", "0,0", "0000", "0.0", "0,0"},
    {"seven_table_decimals", 1.23456789, "1.235", "1,235", "1235", "1.2345679", "1,2345679"},
    {"large_without_exponent", 1e20, "100000000000000000000", "100000000000000000000,0",
     "100000000000000000000000", "100000000000000000000.0", "100000000000000000000,0"},
    {"no_grouping", 1234567.25, "1234567.25", "1234567,25", "1234567250", "1234567.25",
     "1234567,25"},
    {"noise_below_15_digits_ignored", 0.1 + 0.2, "0.3", "0,3", "0300", "0.3", "0,3"},
    {"negative_coordinate", -250.125, "-250.125", "-250,125", "-250125", "-250.125", "-250,125"},
};

// The instantiated suite is called Rows/NumberFormats, so the plain TESTs named NumberFormats form
// a suite of their own and the two fixture classes do not clash.
class NumberFormats : public ::testing::TestWithParam<FormatRow>
{
};

TEST_P(NumberFormats, EveryFormatWritesTheFixedForm)
{
    const FormatRow &row = GetParam();
    EXPECT_EQ(m_Strings::FormatGCode(row.value), row.gcode);
    EXPECT_EQ(m_Strings::FormatHeidenhain(row.value), row.heidenhain);
    EXPECT_EQ(m_Strings::FormatISEL(row.value), row.isel);
    EXPECT_EQ(m_Strings::FormatTAB(row.value, true), row.tabDot);
    EXPECT_EQ(m_Strings::FormatTAB(row.value, false), row.tabComma);
    // Three decimals at most is the G-code form.
    EXPECT_EQ(m_Strings::FormatDecimals(row.value, 3), row.gcode);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberFormats, ::testing::ValuesIn(formatRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct DecimalsRow
{
    const char *name;
    double value;
    // The sign selects the mode: a negative n writes exactly that many decimals and pads with
    // zeros, a positive n is an upper limit with trailing zeros dropped. 12.5 with -2 gives
    // "12.50", 10 with 6 gives "10", and 0 rounds to a whole number.
    std::int16_t n;
    const char *expected;
};

// Halves are judged on the decimal form and go away from zero. 2.675 is stored slightly below that
// value, yet two decimals must give "2.68"; -2.5 with no decimals gives "-3", not the even
// neighbour "-2".
const DecimalsRow decimalsRows[] = {
    {"exact_two_pads", 12.5, -2, "12.50"},
    {"exact_two_rounds", 2.675, -2, "2.68"},
    {"exact_one_of_whole", 10, -1, "10.0"},
    {"up_to_six_whole", 10, 6, "10"},
    {"up_to_six_negative", -0.125, 6, "-0.125"},
    {"up_to_six_rounds", 0.1234565, 6, "0.123457"},
    {"zero_decimals_whole_number", 12.5, 0, "13"},
    {"zero_decimals_negative_half", -2.5, 0, "-3"},
    {"exact_three_negative_to_zero", -0.0001, -3, "0.000"},
    {"one_decimal", 0.05, 1, "0.1"},
};

class FormatDecimalsRows : public ::testing::TestWithParam<DecimalsRow>
{
};

TEST_P(FormatDecimalsRows, WritesTheDecimalsAsked)
{
    const DecimalsRow &row = GetParam();
    EXPECT_EQ(m_Strings::FormatDecimals(row.value, row.n), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FormatDecimalsRows, ::testing::ValuesIn(decimalsRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NumberFormats, NonFiniteValuesAreWrittenSoAControllerRefusesThem)
{
    // Infinity and not-a-number bypass rounding, padding and the thousandths form, so the dialects
    // write the bare word, with a sign for negative infinity.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(m_Strings::FormatGCode(std::nan("")), "nan");
    EXPECT_EQ(m_Strings::FormatISEL(inf), "inf");
    EXPECT_EQ(m_Strings::FormatHeidenhain(-inf), "-inf");
}

// An independent reference: the exact value's 15 significant digits from printf, written
// out in full and rounded half up by hand at the last decimal.
std::string referenceFixed(double value, int minDecimals, int maxDecimals)
{
    // The format yields one digit, a separator, 14 digits and the exponent, for example
    // "6.25000000000000e-02" for 0.0625. The sign is dropped here and added again at the end. Only
    // digits are collected below, so the separator of the current locale does not matter.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    const char *p = buf;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exponent = std::atoi(p + 1);
    // Digit i stands for 10^(intDigits - 1 - i); write the integer digits (none when the
    // value is below 1) and maxDecimals + 1 decimals, the last one deciding the rounding.
    const int intDigits = exponent + 1;
    // For 0.0625 with three decimals the exponent is -2 and intDigits is -1, so i runs from -1 to
    // 2 and gives "0625": a negative i supplies the zeros after the point, and an i past the 15
    // digits supplies zeros on the right. The part after the point always has maxDecimals + 1
    // characters, so reading its last one below is valid.
    std::string fixed;
    for (int i = std::min(intDigits, 0); i < intDigits + maxDecimals + 1; ++i)
        fixed.push_back(i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0');
    std::string intPart = "0";
    std::string fracPart = fixed;
    if (intDigits > 0) {
        intPart = fixed.substr(0, static_cast<std::size_t>(intDigits));
        fracPart = fixed.substr(static_cast<std::size_t>(intDigits));
    }
    const bool up = fracPart.back() >= '5';
    fracPart.pop_back();
    // The extra leading zero gives a carry somewhere to go. 9.9996 with three decimals becomes
    // "09999" with a round-up pending; the nines turn to zeros and the front zero to 1, giving
    // "10000", which splits into "10" and "000". That zero also stops the loop before the index
    // falls below 0.
    std::string all = "0" + intPart + fracPart;
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        while (all[i] == '9')
            all[i--] = '0';
        ++all[i];
    }
    intPart = all.substr(0, all.size() - fracPart.size());
    fracPart = all.substr(all.size() - fracPart.size());
    // Removes the carry digit if it was not used, but keeps one integer digit so that 0.5 does not
    // become ".5".
    while (intPart.size() > 1 && intPart[0] == '0')
        intPart.erase(0, 1);
    while (static_cast<int>(fracPart.size()) > minDecimals && fracPart.back() == '0')
        fracPart.pop_back();
    // Tested after rounding, because the sign depends on what is left: -0.0004 is "0" with three
    // decimals but "-0.0004" with seven.
    const bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                      fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (!fracPart.empty())
        out += "." + fracPart;
    return out;
}

TEST(NumberFormats, AgreeWithAReferenceOverManyValues)
{
    // The fixed seed makes a failing value come up again on the next run with the same standard
    // library.
    std::mt19937_64 rng(4711);
    std::uniform_real_distribution<double> coord(-2000, 2000);
    std::uniform_int_distribution<int> exponent(-12, 18);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        double v = coord(rng);
        // Scaling by 2^-12 to 2^18 reaches about 524 million. Nine integer digits leave only six
        // of the 15 significant digits for decimals, so the seventh table decimal must be filled
        // with zero.
        if (i % 3 == 1)
            v = std::ldexp(v, exponent(rng)); // far larger and smaller magnitudes
        // Leaves multiples of 0.00005, of which about one in twenty lies exactly between two
        // thousandths, a case that plain random values would hardly hit.
        if (i % 5 == 2)
            v = std::round(v * 20000) / 20000; // decimal halves at the fourth place
        const std::string g = m_Strings::FormatGCode(v);
        const std::string t = m_Strings::FormatTAB(v, true);
        if (g != referenceFixed(v, 0, 3) || t != referenceFixed(v, 1, 7)) {
            ADD_FAILURE() << "value " << std::setprecision(17) << v << ": " << g << " / " << t
                          << ", reference " << referenceFixed(v, 0, 3) << " / "
                          << referenceFixed(v, 1, 7);
            // Counts mismatches, not values tried. ADD_FAILURE does not end the test, so the
            // eleventh mismatch stops the loop to keep the output short.
            if (++checked > 10)
                break;
        }
    }
}

// A locale whose decimal separator is the comma changes nothing, in either direction.
class GermanLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be copied into a string: setlocale returns a pointer to storage that the next
        // setlocale call may overwrite, and TearDown needs the old name. It is also set before the
        // skip, since TearDown runs for skipped tests too.
        previous = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, previous.c_str()); }
    std::string previous;
};

TEST_F(GermanLocale, FormatsAndReadersIgnoreTheLocale)
{
    // Without a comma as separator in the C library, the checks below would pass without proving
    // anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    for (const FormatRow &row : formatRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_Strings::FormatGCode(row.value), row.gcode);
        EXPECT_EQ(m_Strings::FormatHeidenhain(row.value), row.heidenhain);
        EXPECT_EQ(m_Strings::FormatISEL(row.value), row.isel);
        EXPECT_EQ(m_Strings::FormatTAB(row.value, true), row.tabDot);
        EXPECT_EQ(m_Strings::FormatTAB(row.value, false), row.tabComma);
    }
    EXPECT_EQ(m_Strings::FormatDecimals(12.5, -2), "12.50");
    EXPECT_DOUBLE_EQ(m_Strings::Val("12.5"), 12.5);
    // Val knows only the point and stops at the comma, whereas ValDot accepts the comma as a
    // decimal separator.
    EXPECT_DOUBLE_EQ(m_Strings::Val("12,5"), 12);
    EXPECT_DOUBLE_EQ(m_Strings::ValDot("12,5"), 12.5);
    EXPECT_EQ(m_VBExtensions::StrDot(0.5), "0.5");
}

// ---------------------------------------------------------------- number reader

struct ValRow
{
    const char *name;
    const char *text;
    double val;
    // Differs from val only where a comma is the first separator: "1,5" is 1 for Val and 1.5 for
    // ValDot. In "1.234,5" the point came first, so the comma ends the number for both.
    double valDot;
};

// Blanks, tabs and line feeds are skipped even inside a number, but a carriage return ends it.
// Hexadecimal values that fit 16 bits are read as signed, so "&HFFFF" is -1 while "&H10000" is
// 65536. Numbers outside the range of a double give 0, not infinity or an error.
const ValRow valRows[] = {
    {"comma_decimal", "1,5", 1, 1.5},
    {"unit_after_number", "12.5mm", 12.5, 12.5},
    {"second_separator_ends", "1.234,5", 1.234, 1.234},
    {"comma_leading_zero", "0,025", 0, 0.025},
    {"empty", "", 0, 0},
    {"no_number", "abc", 0, 0},
    {"blanks_inside_skipped", " 1 2 . 5", 12.5, 12.5},
    {"tabs_and_line_feeds_skipped", "\t-\n3", -3, -3},
    {"plus_sign", "+7", 7, 7},
    {"two_signs_are_no_number", "--5", 0, 0},
    {"point_first", ".5", 0.5, 0.5},
    {"point_only", ".", 0, 0},
    {"sign_only", "-", 0, 0},
    {"exponent", "1.5E3", 1500, 1500},
    {"exponent_d_and_sign", "25d-1", 2.5, 2.5},
    {"exponent_without_digits_ignored", "4e", 4, 4},
    {"exponent_sign_without_digits", "4e+x", 4, 4},
    {"carriage_return_ends", "1\r2", 1, 1},
    {"hexadecimal", "&H1F", 31, 31},
    {"hexadecimal_sixteen_bit", "&HFFFF", -1, -1},
    {"hexadecimal_thirty_two_bit", "&H10000", 65536, 65536},
    {"octal", "&o17", 15, 15},
    {"ampersand_alone", "&x", 0, 0},
    {"beyond_double_range", "1e999", 0, 0},
    {"below_double_range", "1e-999", 0, 0},
    {"negative_decimal", "-0.75X", -0.75, -0.75},
};

class NumberReader : public ::testing::TestWithParam<ValRow>
{
};

TEST_P(NumberReader, ReadsTheLeadingNumber)
{
    const ValRow &row = GetParam();
    EXPECT_DOUBLE_EQ(m_Strings::Val(row.text), row.val);
    EXPECT_DOUBLE_EQ(m_Strings::ValDot(row.text), row.valDot);
}

INSTANTIATE_TEST_SUITE_P(Rows, NumberReader, ::testing::ValuesIn(valRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NumberReader, ReadsWithinAViewWithoutTerminator)
{
    const std::string line = "X12.5Y3";
    // The view covers "12." while "5" follows directly in memory. A reader that looked past the
    // end of the view would return 12.5.
    EXPECT_DOUBLE_EQ(m_Strings::ValDot(std::string_view(line).substr(1, 3)), 12);
}

TEST(NumberReader, FormatsReadBackToTheRoundedValue)
{
    for (const FormatRow &row : formatRows) {
        // Leaves out the 1e20 row: neighbouring doubles are 16384 apart there, so an absolute
        // tolerance says nothing.
        if (std::fabs(row.value) > 1e15)
            continue;
        SCOPED_TRACE(row.name);
        // The tolerances are half a unit of the last decimal written, plus a little for binary
        // error. The margin counts at exact halves: 0.0625 is written as "0,063", which is off by
        // 0.0005. Both formats write a comma, so only ValDot can read them back.
        EXPECT_NEAR(m_Strings::ValDot(m_Strings::FormatTAB(row.value, false)), row.value,
                    5.0001e-8);
        EXPECT_NEAR(m_Strings::ValDot(m_Strings::FormatHeidenhain(row.value)), row.value,
                    5.0001e-4);
    }
}

// ---------------------------------------------------------------- small helpers

TEST(StringHelpers, KeyFilters)
{
    struct Key
    {
        int in;
        int letters;
        // A result of 0 means the key is swallowed. The number filter also rewrites: a comma comes
        // out as a point.
        int number;
    };
    const Key keys[] = {
        {8, 8, 8},    // backspace passes
        {13, 13, 13}, // enter passes
        {'a', 'a', 0}, {'Z', 'Z', 0}, {'5', 0, '5'}, {',', 0, '.'}, {'.', 0, '.'},
        {'+', 0, '+'}, {'-', 0, '-'}, {' ', 0, 0},   {'[', 0, 0},   {0xE4, 0, 0},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(k.in);
        int code = k.in;
        m_Strings::KeyFilterLetters(code);
        EXPECT_EQ(code, k.letters);
        // The filters change the code in place, so it has to be reset or the second filter would
        // see the result of the first.
        code = k.in;
        m_Strings::KeyFilterNumber(code);
        EXPECT_EQ(code, k.number);
    }
}

TEST(StringHelpers, MultiLineSettingRoundTrip)
{
    const std::string text = "T# M6\r\nS# M3";
    const std::string setting = m_Strings::TextToSetting(text);
    // The pair of carriage return and line feed is replaced by the character U+00FE, which is the
    // two bytes C3 BE in UTF-8, so the setting fits on one line.
    EXPECT_EQ(setting, "T# M6\xC3\xBES# M3");
    EXPECT_EQ(setting.find('\n'), std::string::npos);
    EXPECT_EQ(m_Strings::SettingToText(setting), text);
    // A lone line feed is not a line break of the template and stays.
    EXPECT_EQ(m_Strings::TextToSetting("a\nb"), "a\nb");
    // A value holding the raw byte 254 reads the same.
    EXPECT_EQ(m_Strings::SettingToText("a\xFE"
                                       "b"),
              "a\r\nb");
}

TEST(StringHelpers, ChecksAndPrefixes)
{
    // The numbers 0, 1 and 2 are Qt's unchecked, partially checked and checked states; anything
    // but unchecked is stored as "-1".
    EXPECT_EQ(m_Strings::CheckToString(0), "0");
    EXPECT_EQ(m_Strings::CheckToString(1), "-1");
    EXPECT_EQ(m_Strings::CheckToString(2), "-1");
    QCheckBox box;
    EXPECT_EQ(m_Strings::CheckToString(box), "0");
    box.setChecked(true);
    EXPECT_EQ(m_Strings::CheckToString(box), "-1");
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(m_Strings::CheckToString(box), "-1");

    EXPECT_TRUE(m_Strings::CheckToBool(-1));
    EXPECT_TRUE(m_Strings::CheckToBool(1));
    EXPECT_FALSE(m_Strings::CheckToBool(0));

    EXPECT_TRUE(m_Strings::StartsWithNoCase("Comment: x", "COMMENT"));
    // Compares a capital and a small a-umlaut in UTF-8, so case must be ignored beyond ASCII as
    // well.
    EXPECT_TRUE(m_Strings::StartsWithNoCase("\xC3\x84nderung", "\xC3\xA4nd"));
    EXPECT_TRUE(m_Strings::StartsWithNoCase("abc", ""));
    EXPECT_FALSE(m_Strings::StartsWithNoCase("ab", "abc"));
    EXPECT_FALSE(m_Strings::StartsWithNoCase("xabc", "abc"));
}

TEST(StringHelpers, TextSelectAll)
{
    QLineEdit line("12.5");
    line.setCursorPosition(2);
    m_Strings::TextSelectAll(line);
    EXPECT_EQ(line.selectionStart(), 0);
    EXPECT_EQ(line.selectedText(), "12.5");

    QPlainTextEdit box("two\nlines");
    m_Strings::TextSelectAll(box);
    // Three letters, one line break and five letters: Qt returns the break in a selection as a
    // single character.
    EXPECT_EQ(box.textCursor().selectedText().size(), 9);
}

TEST(StringHelpers, VersionHeadline)
{
    // The version belongs to the whole application, so it is put back at the end. The EXPECT
    // checks do not leave the test early, so that last line is reached even after a mismatch.
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.7.13");
    EXPECT_EQ(m_Strings::VersionHeadline(false), "2.7.13");
    EXPECT_EQ(m_Strings::VersionHeadline(true), "");
    QCoreApplication::setApplicationVersion("3.1");
    // A version of two parts is filled up to three with a zero.
    EXPECT_EQ(m_Strings::VersionHeadline(false), "3.1.0");
    QCoreApplication::setApplicationVersion(previous);
}

// ---------------------------------------------------------------- counting

struct CountRow
{
    const char *name;
    const char *text;
    const char *find;
    // Position of the first byte to look at, counted from 1. The commas of "1,2,3" are at 2 and 4,
    // so starting at 4 finds one, and a start past the end finds none.
    std::int32_t start;
    // Any case folding here is just clearing bit 5 of the bytes, so "@" (0x40) and "`" (0x60)
    // count as equal although neither is a letter.
    std::int32_t ignoreCase;
    std::int32_t expected;
};

// Matches do not overlap: "aaaaa" holds "aa" twice and the fifth letter is left over. After a
// failed match the search goes on one byte later, otherwise "ab" in "aab" would be missed. Empty
// text gives 0 even with start 0, which raises an error for other text.
const CountRow countRows[] = {
    {"commas_from_one", "1,2,3", ",", 1, 0, 2},
    {"commas_from_four", "1,2,3", ",", 4, 0, 1},
    {"start_at_last", "1,2,3", "3", 5, 0, 1},
    {"start_beyond_end", "1,2,3", ",", 6, 0, 0},
    {"no_overlap", "aaaa", "aa", 1, 0, 2},
    {"no_overlap_odd", "aaaaa", "aa", 1, 0, 2},
    {"partial_match_restarts_one_on", "aab", "ab", 1, 0, 1},
    {"exact_case", "GgG", "G", 1, 0, 2},
    {"ignore_case", "GgG", "g", 1, 1, 3},
    {"ignore_case_clears_bit_5", "@`", "@", 1, 1, 2},
    {"empty_text", "", ",", 1, 0, 0},
    {"empty_find", "abc", "", 1, 0, 0},
    {"empty_text_start_zero", "", ",", 0, 0, 0},
    {"cp1252_bytes", "\xB0 \xB0", "\xB0", 1, 0, 2},
};

class CountRows : public ::testing::TestWithParam<CountRow>
{
};

TEST_P(CountRows, Counts)
{
    const CountRow &row = GetParam();
    EXPECT_EQ(m_Strings::InStrCount(row.text, row.find, row.start, row.ignoreCase), row.expected);
}

INSTANTIATE_TEST_SUITE_P(InStrCount, CountRows, ::testing::ValuesIn(countRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InStrCount, LongTextsOfAnyBytesCountEveryMatch)
{
    // Long texts take the word-at-a-time path: every byte value, every start offset,
    // matches side by side and more than 255 words in a row.
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        const std::size_t length = static_cast<std::size_t>(round * 37 + 1);
        std::string text(length, '\0');
        const char f = static_cast<char>(byte(rng));
        for (char &c : text)
            c = (byte(rng) % 3 == 0) ? f : static_cast<char>(byte(rng));
        // The remainder by length keeps the start inside the text: in round 0 the text has one
        // byte and the start is 1. Later rounds cycle through starts 1 to 9.
        const std::int32_t start =
            1 + static_cast<std::int32_t>(round % 9) % static_cast<std::int32_t>(length);
        for (const std::int32_t ignoreCase : {0, 1}) {
            // Expected counts come from a plain byte loop with the same bit 5 rule. The search
            // text is one byte long, so overlapping matches cannot arise.
            const unsigned char mask = ignoreCase ? 0xDF : 0xFF;
            std::int32_t expected = 0;
            for (std::size_t i = static_cast<std::size_t>(start - 1); i < length; ++i)
                expected += (static_cast<unsigned char>(text[i]) & mask) ==
                            (static_cast<unsigned char>(f) & mask);
            ASSERT_EQ(m_Strings::InStrCount(text, std::string(1, f), start, ignoreCase), expected)
                << "length " << length << " start " << start << " byte " << int(f & 0xFF);
        }
    }
    const std::string all(100000, ',');
    EXPECT_EQ(m_Strings::InStrCount(all, ",", 1, 0), 100000);
    EXPECT_EQ(m_Strings::InStrCount(all, ",", 3, 0), 99998);
}

TEST(InStrCount, StartBelowOneRaisesError5)
{
    try {
        m_Strings::InStrCount("1,2,3", ",", 0, 0);
        FAIL() << "no error raised";
    } catch (const m_VBExtensions::RuntimeError &e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_STREQ(e.what(), "Start can't be smaller than 1");
        EXPECT_EQ(e.source(), "InStrCount Function");
    }
}

// ---------------------------------------------------------------- paths

TEST(Paths, FolderOfPath)
{
    // The final slash is kept. Text without a slash comes back unchanged, so a bare file name is
    // returned as it is and not as an empty folder.
    EXPECT_EQ(m_Strings::FolderOfPath("/home/nc/part.nc"), "/home/nc/");
    EXPECT_EQ(m_Strings::FolderOfPath("/home/nc/"), "/home/nc/");
    EXPECT_EQ(m_Strings::FolderOfPath("part.nc"), "part.nc");
    EXPECT_EQ(m_Strings::FolderOfPath(""), "");
}

TEST(Paths, CompactPath)
{
    const std::string tail = "/Part17/roughing.nc";
    const std::string p60 = "/" + std::string(40, 'x') + tail;
    ASSERT_EQ(p60.size(), 60u);
    EXPECT_EQ(m_Strings::CompactPath(p60, 60), p60);

    // 61 characters: the tail from the first "/" among the last 54.
    const std::string p61 = "/" + std::string(41, 'x') + tail;
    // A shortened path is its first three characters, three dots and the tail. Here 6 + 19 gives
    // 25 characters, well below the limit, because the tail begins at a slash where one is found.
    EXPECT_EQ(m_Strings::CompactPath(p61, 60), "/xx..." + tail);

    // No "/" in the tail: the last most - 6 characters.
    const std::string flat = "/" + std::string(70, 'f');
    EXPECT_EQ(m_Strings::CompactPath(flat, 20), "/ff..." + std::string(14, 'f'));

    // A "/" exactly at the first looked-at place gives one character more than most.
    const std::string edge = "/abcdefghi/" + std::string(14, 'k');
    // The second slash is 15 characters from the end, so the result has 3 + 3 + 15 = 21
    // characters. Callers must allow for one more than the limit they pass.
    ASSERT_EQ(edge.size(), 25u);
    const std::string compact = m_Strings::CompactPath(edge, 20);
    EXPECT_EQ(compact, "/ab.../" + std::string(14, 'k'));
    EXPECT_EQ(compact.size(), 21u);

    // Characters beyond ASCII count once and are never cut in half.
    const std::string umlauts = "/\xC3\xA4\xC3\xB6/" + std::string(30, 'z');
    const std::string shortUmlauts = m_Strings::CompactPath(umlauts, 20);
    EXPECT_EQ(shortUmlauts, "/\xC3\xA4\xC3\xB6..." + std::string(14, 'z'));
}

// ---------------------------------------------------------------- HPGL extensions

class HpglExtensions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ini path is global, so it is saved here and restored in TearDown. Naming the file
        // after the running test keeps the extension list of one test out of the other.
        previous = m_App::AppEnv.IniFile;
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_App::AppEnv.IniFile = testenv::folders().scratch + "/" + name + ".ini";
    }
    void TearDown() override { m_App::AppEnv.IniFile = previous; }
    std::string previous;
};

TEST_F(HpglExtensions, ListedWordsMatchWithoutRegardToCase)
{
    // The uneven blanks are deliberate input: splitting at single blanks yields empty words, which
    // must not make an empty extension match. Whole words are compared, so "pl" does not match
    // "plt".
    m_Registry::INIPut("HPGL", "Extensions", "plt hpgl  PLO ");
    struct Row
    {
        const char *extension;
        bool expected;
    };
    const Row rows[] = {
        {"plt", true}, {"PLT", true},       {"Hpgl", true}, {"plo", true}, {"pl", false},
        {"nc", false}, {"plt hpgl", false}, {"", false}, // the empty words between blanks name no
                                                         // extension
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.extension);
        EXPECT_EQ(m_Strings::IsHPGLExtension(r.extension), r.expected);
    }
}

TEST_F(HpglExtensions, NothingListedNothingMatches)
{
    // Asks before an entry has been written, then again with an empty one; both must mean that no
    // extension is listed.
    EXPECT_FALSE(m_Strings::IsHPGLExtension("plt"));
    m_Registry::INIPut("HPGL", "Extensions", "");
    EXPECT_FALSE(m_Strings::IsHPGLExtension("plt"));
}

// ---------------------------------------------------------------- command line

TEST(SplitCommandLine, Arguments)
{
    struct Row
    {
        const char *name;
        const char *line;
        // Entry 0 is never an argument: it holds whatever blanks stood before the first one and is
        // there even for an empty line. Arguments start at index 1.
        std::vector<std::string> expected;
    };
    // Only one blank or tab is used up as separator, so a second one stays at the end of the
    // argument before it, as in "a " from "a  b". After a closing quote the first blank already
    // stays. An opening quote begins a new argument even without a blank before it.
    const Row rows[] = {
        {"empty", "", {""}},
        {"one", "a.nc", {"", "a.nc"}},
        {"blank_and_tab", "a.nc\tb.nc c.nc", {"", "a.nc", "b.nc", "c.nc"}},
        {"quoted_with_blank", "\"/my files/a.nc\" b.nc", {"", "/my files/a.nc ", "b.nc"}},
        {"quoted_last", "a \"/my files/b.nc\"", {"", "a", "/my files/b.nc"}},
        {"second_blank_stays_behind", "a  b", {"", "a ", "b"}},
        {"leading_blanks_in_entry_zero", "  a", {"  ", "a"}},
        {"blank_after_quote_stays", "\"a b\" c", {"", "a b ", "c"}},
        {"quote_inside_argument_starts_another", "ab\"cd\"", {"", "ab", "cd"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(m_Strings::SplitCommandLine(row.line), row.expected);
    }
}

TEST(SplitCommandLine, AtMostTwentyArguments)
{
    std::string line;
    for (int i = 1; i <= 25; ++i)
        line += "f" + std::to_string(i) + " ";
    const auto args = m_Strings::SplitCommandLine(line);
    // Entry 0 plus 20 arguments; f21 to f25 are dropped and not appended to the last one. The
    // ASSERT also protects the access to index 20 below.
    ASSERT_EQ(args.size(), 21u);
    EXPECT_EQ(args[20], "f20");

    // Quoted arguments without blanks between them start in a different way, so the limit is
    // checked for them separately: q21 and q22 are dropped.
    std::string quoted;
    for (int i = 1; i <= 22; ++i)
        quoted += "\"q" + std::to_string(i) + "\"";
    const auto qargs = m_Strings::SplitCommandLine(quoted);
    ASSERT_EQ(qargs.size(), 21u);
    EXPECT_EQ(qargs[20], "q20");
}

} // namespace
