/*
 * Pins down the results of the text, number, split, clamp and wait helpers in m_VBExtensions,
 * mostly as tables of input and expected output. Positions are 1-based with 0 for "not found", and
 * a mode of 1 ignores case where 0 compares exactly. The delay tests use a Qt timer to see whether
 * the message loop ran, and the last test installs a recording service to see where KickCommand
 * sends its text.
 */
#include "core/MainWindowServices.h"
#include "core/m_VBExtensions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

TEST(Searches, InStrMaxAny)
{
    // X is first found at 4 and Y at 7, Z not at all; the result is the largest of these first
    // positions.
    EXPECT_EQ(m_VBExtensions::InStrMaxAny("G01X10Y5", "XYZ"), 7);
    EXPECT_EQ(m_VBExtensions::InStrMaxAny("G01X10Y5X3", "X"), 4); // first occurrence counts
    EXPECT_EQ(m_VBExtensions::InStrMaxAny("G01", "XYZ"), 0);
    EXPECT_EQ(m_VBExtensions::InStrMaxAny("G01", ""), 0);
    EXPECT_EQ(m_VBExtensions::InStrMaxAny("", "X"), 0);
    // Positions beyond 16 bits are counted, not refused.
    const std::string longLine = std::string(40000, ' ') + "X";
    EXPECT_EQ(m_VBExtensions::InStrMaxAny(longLine, "XY"), 40001);
}

// The result is the text before the first character that belongs to the set, in whatever order the
// set lists them. With no such character, or an empty set, the whole text comes back.
TEST(Searches, StrCSpnLeft)
{
    EXPECT_EQ(m_VBExtensions::StrCSpnLeft("G01 X10 ;cut (x)", ";("), "G01 X10 ");
    EXPECT_EQ(m_VBExtensions::StrCSpnLeft("(x) G01", ";("), "");
    EXPECT_EQ(m_VBExtensions::StrCSpnLeft("G01 X10", ";("), "G01 X10");
    EXPECT_EQ(m_VBExtensions::StrCSpnLeft("G01 ;X10", ""), "G01 ;X10");
}

TEST(NumberText, StrDot)
{
    struct Row
    {
        const char *name;
        double value;
        const char *expected;
    };
    // A double is written with at most 15 significant digits, which turns 0.1 + 0.2 into 0.3. The
    // exponent form starts below 0.0001 and at 1e15, with at least two exponent digits, and
    // negative zero loses its sign.
    const Row rows[] = {
        {"half", 0.5, "0.5"},
        {"negative", -2.5, "-2.5"},
        {"whole", 100, "100"},
        {"zero", 0, "0"},
        {"negative_zero", -0.0, "0"},
        {"fifteen_digits", 1.0 / 3, "0.333333333333333"},
        {"noise_dropped", 0.1 + 0.2, "0.3"},
        {"smallest_plain", 0.0001, "0.0001"},
        {"small_exponent", 0.00001, "1E-05"},
        {"small_exponent_digits", -0.0000125, "-1.25E-05"},
        {"largest_plain", 123456789012345, "123456789012345"},
        {"large_exponent", 1e15, "1E+15"},
        {"three_digit_exponent", 1.5e300, "1.5E+300"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m_VBExtensions::StrDot(r.value), r.expected);
    }
    // A float gets 7 significant digits. Treated as a double with 15 digits, 0.1f would come out
    // as 0.100000001490116.
    EXPECT_EQ(m_VBExtensions::StrDot(0.1f), "0.1");
    EXPECT_EQ(m_VBExtensions::StrDot(2.5f), "2.5");
    EXPECT_EQ(m_VBExtensions::StrDot(12345678.0f), "1.234568E+07");
    EXPECT_EQ(m_VBExtensions::StrDot(42), "42");
    EXPECT_EQ(m_VBExtensions::StrDot(std::int64_t{-7}), "-7");
    EXPECT_EQ(m_VBExtensions::StrDot(true), "True");
    EXPECT_EQ(m_VBExtensions::StrDot("1,5"), "1.5");

    std::string text = "1,5;2,25";
    m_VBExtensions::CommaToDot(text);
    EXPECT_EQ(text, "1.5;2.25");
}

TEST(Replacements, ReplaceCount)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *find;
        const char *replacement;
        std::int32_t mode;
        const char *expected;
        std::int32_t count;
    };
    // The search goes on behind the inserted text and does not look at it again. In
    // "shrinking_empty_lines" the first two of three line ends become one and the third is left
    // over, so two remain and the count is 1.
    const Row rows[] = {
        {"no_overlap", "aaa", "aa", "b", 0, "ba", 1},
        {"ignore_case_keeps_other_letters", "AbC", "b", "x", 1, "AxC", 1},
        {"exact_misses_other_case", "AbC", "B", "x", 0, "AbC", 0},
        {"ignore_case_upper_find", "abcABC", "ABC", "-", 1, "--", 2},
        {"empty_find", "abc", "", "x", 0, "abc", 0},
        {"no_occurrence", "abc", "z", "x", 0, "abc", 0},
        {"growing", "a.b.c", ".", "...", 0, "a...b...c", 2},
        {"shrinking_empty_lines", "a\r\n\r\n\r\nb", "\r\n\r\n", "\r\n", 0, "a\r\n\r\nb", 1},
        {"removing", "x--y--", "--", "", 0, "xy", 2},
        {"empty_text", "", "a", "b", 0, "", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Starts at a value no row expects, so a count that is not written shows up even where 0
        // is right.
        std::int32_t count = -5;
        EXPECT_EQ(m_VBExtensions::ReplaceCount(r.text, r.find, r.replacement, r.mode, count),
                  r.expected);
        EXPECT_EQ(count, r.count);
    }
}

// The replacement overwrites characters in place instead of inserting. In "a b c" the "xy" covers
// the blank and the b, then the next blank and the c, giving "axyxy"; in "ab " just the x fits
// before the end.
TEST(Replacements, MidReplaceKeepsTheLength)
{
    EXPECT_EQ(m_VBExtensions::MidReplace("a b c", " ", "_"), "a_b_c");
    EXPECT_EQ(m_VBExtensions::MidReplace("a b c", " ", "xy"), "axyxy");
    EXPECT_EQ(m_VBExtensions::MidReplace("ab ", " ", "xy"), "abx");
    EXPECT_EQ(m_VBExtensions::MidReplace("abc", "z", "y"), "abc");
    EXPECT_EQ(m_VBExtensions::MidReplace("1,2,3", ",", "."), "1.2.3");
    EXPECT_EQ(m_VBExtensions::MidReplace("abc", "", "y"), "abc");
}

TEST(Replacements, Blanks)
{
    EXPECT_EQ(m_VBExtensions::RemoveSpaces("G01 X10  Y\t5 "), "G01X10Y\t5");
    EXPECT_EQ(m_VBExtensions::RemoveSpaces(std::string(40000, ' ') + "x"), "x");
    // Only blanks are trimmed, so the tab stops the trimming and the blanks in front of it stay.
    EXPECT_EQ(m_VBExtensions::RTrimSpaces("abc  \t  "), "abc  \t");
    EXPECT_EQ(m_VBExtensions::RTrimSpaces("   "), "");
    EXPECT_EQ(m_VBExtensions::RTrimSpaces("  a"), "  a");
}

TEST(NumberText, ValToBit)
{
    struct Row
    {
        const char *text;
        std::int32_t expected;
    };
    // The number is rounded to a whole one first, with halves going to the even neighbour, and
    // anything but 0 then gives 1. So 0.5 rounds to 0 and gives 0, 1.5 rounds to 2 and gives 1,
    // and -0.6 rounds to -1 and gives 1.
    const Row rows[] = {
        {"0.4", 0}, {"0.6", 1}, {"1,9", 1}, {"0.5", 0}, {"1.5", 1},   {"-0.6", 1},
        {"-1", 1},  {"", 0},    {"abc", 0}, {"0", 0},   {"99999", 1}, // beyond 16 bits: still a
                                                                      // number that is not 0
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(m_VBExtensions::ValToBit(r.text), r.expected);
    }
}

// The limit is the largest number of parts, and the last part keeps the unsplit rest: "a,b,,c"
// with limit 2 gives "a" and "b,,c". A limit of -1 means no limit and 0 gives no parts. Empty text
// gives no parts either, but an empty delimiter gives the whole text as one.
TEST(SplitJoin, Split6)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *delimiter;
        std::int32_t limit;
        std::int32_t mode;
        Parts expected;
    };
    const Row rows[] = {
        {"all", "a,b,,c", ",", -1, 0, {"a", "b", "", "c"}},
        {"limit_two", "a,b,,c", ",", 2, 0, {"a", "b,,c"}},
        {"limit_one", "a,b", ",", 1, 0, {"a,b"}},
        {"limit_zero", "a,b", ",", 0, 0, {}},
        {"empty_text", "", ",", -1, 0, {}},
        {"empty_delimiter", "abc", "", -1, 0, {"abc"}},
        {"no_delimiter_in_text", "abc", ",", -1, 0, {"abc"}},
        {"trailing_delimiter", "a,", ",", -1, 0, {"a", ""}},
        {"only_delimiters", ",,", ",", -1, 0, {"", "", ""}},
        {"long_delimiter", "a\r\nb\r\n", "\r\n", -1, 0, {"a", "b", ""}},
        {"ignore_case", "aXbxc", "x", -1, 1, {"a", "b", "c"}},
        {"exact_case", "aXbxc", "x", -1, 0, {"aXb", "c"}},
        {"limit_larger_than_parts", "a,b", ",", 10, 0, {"a", "b"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m_VBExtensions::Split6(r.text, r.delimiter, r.limit, r.mode), r.expected);
    }
}

TEST(SplitJoin, ManyParts)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + ";";
    const Parts parts = m_VBExtensions::Split6(text, ";");
    // The text ends in a delimiter, so 5000 numbers give 5001 parts, the last one empty. That
    // empty part is what lets Join6 restore the closing semicolon.
    ASSERT_EQ(parts.size(), 5001u);
    EXPECT_EQ(parts[4999], "4999");
    EXPECT_EQ(parts[5000], "");
    EXPECT_EQ(m_VBExtensions::Join6(parts, ";"), text);
}

// The third argument caps how many parts are joined; a cap above the size takes them all. Two
// empty parts still yield one delimiter between them.
TEST(SplitJoin, Join6)
{
    const Parts xyz = {"x", "y", "z"};
    EXPECT_EQ(m_VBExtensions::Join6(xyz, "-", 2), "x-y");
    EXPECT_EQ(m_VBExtensions::Join6(xyz, "-"), "x-y-z");
    EXPECT_EQ(m_VBExtensions::Join6(xyz, "-", 0), "");
    EXPECT_EQ(m_VBExtensions::Join6(xyz, "-", 7), "x-y-z");
    EXPECT_EQ(m_VBExtensions::Join6(xyz, ""), "xyz");
    EXPECT_EQ(m_VBExtensions::Join6({}, "-"), "");
    EXPECT_EQ(m_VBExtensions::Join6({"", ""}, "\r\n"), "\r\n");
}

TEST(ClampSwap, Values)
{
    EXPECT_EQ(m_VBExtensions::ClampDouble(15, 0, 10), 10);
    EXPECT_EQ(m_VBExtensions::ClampDouble(-1, 0, 10), 0);
    EXPECT_EQ(m_VBExtensions::ClampDouble(5, 0, 10), 5);
    // NaN compares false with both bounds, so two plain comparisons would let it through; the
    // lower bound is expected instead.
    EXPECT_EQ(m_VBExtensions::ClampDouble(std::nan(""), 0.001, 1000), 0.001);
    EXPECT_EQ(m_VBExtensions::ClampDouble(std::numeric_limits<double>::infinity(), 0, 10), 10);
    EXPECT_EQ(m_VBExtensions::ClampInt(0, 1, 10), 1);
    EXPECT_EQ(m_VBExtensions::ClampInt(11, 1, 10), 10);
    EXPECT_EQ(m_VBExtensions::ClampInt(4, 1, 10), 4);

    std::int32_t a = 1, b = 2;
    m_VBExtensions::Lswap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    double c = 1.5, d = -3;
    m_VBExtensions::Dswap(c, d);
    EXPECT_EQ(c, -3);
    EXPECT_EQ(d, 1.5);
}

// A zero-interval timer fires only when the message loop runs.
class Delay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fired = 0;
        QTimer::singleShot(0, [this] { ++fired; });
    }
    // The timer's lambda holds the fixture's address. Running the loop here fires a timer that is
    // still pending while the fixture exists, not later in another test.
    void TearDown() override { QCoreApplication::processEvents(); }
    int fired = 0;
};

TEST_F(Delay, ZeroAndNegativeReturnWithoutRunningTheLoop)
{
    m_VBExtensions::delay(0);
    m_VBExtensions::delay(-1);
    m_VBExtensions::delay(std::nanf(""));
    EXPECT_EQ(fired, 0);
}

TEST_F(Delay, WaitsWhileTheLoopRuns)
{
    QElapsedTimer clock;
    clock.start();
    m_VBExtensions::delay(0.1f);
    // The wait asked for is 100 ms; one millisecond is allowed for the clock counting in whole
    // milliseconds.
    EXPECT_GE(clock.elapsed(), 99);
    EXPECT_EQ(fired, 1);
}

class RecordingServices : public mf::Services
{
public:
    void Timer_Kick(const std::string &command) override { kicks.push_back(command); }
    std::vector<std::string> kicks;
};

TEST(KickCommand, GoesToTheMainWindowTimer)
{
    RecordingServices services;
    mf::install(&services);
    m_VBExtensions::KickCommand("Recent_MenueUpdate");
    m_VBExtensions::KickCommand("refresh");
    // The service is a local object known to the program by its address, so it is taken out before
    // it goes out of scope.
    mf::install(nullptr);
    EXPECT_EQ(services.kicks, (std::vector<std::string>{"Recent_MenueUpdate", "refresh"}));
    // Without a main window the call does nothing.
    m_VBExtensions::KickCommand("refresh");
}

} // namespace
