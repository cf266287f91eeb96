/*
 * Pins down how the settings rules turn text into flags and numbers, and numbers back into text.
 * The tables set several readers or writers side by side, because the same input gives different
 * results in each. The functions are called directly, with no settings file and no dialog.
 */
#include "settings/SettingsRules.h"

#include "core/m_VBExtensions.h"

#include <gtest/gtest.h>

#include <functional>

using namespace settings;

TEST(SettingsRules, eachFlagReaderHasItsOwnIdeaOfOn)
{
    struct Case
    {
        const char *text;
        bool exactly, valNotZero, valIsMinusOne, valDotIsMinusOne;
    } cases[] = {
        {"-1", true, true, true, true},      {"1", false, true, false, false},
        {" -1", false, true, true, true},   // the number reader skips blanks, the text test not
        {"-1,5", false, true, true, false}, // Val stops at the comma, ValDot reads -1.5
        {"-1.0", false, true, true, true},   {"0", false, false, false, false},
        {"", false, false, false, false},    {"True", false, false, false, false}, // no number
        {"&HFFFF", false, true, true, true}, // the runtime's 16-bit hexadecimal -1
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FlagExactlyMinusOne(c.text), c.exactly) << c.text;
        EXPECT_EQ(FlagValNotZero(c.text), c.valNotZero) << c.text;
        // The second argument picks the reader: false for Val, true for ValDot.
        EXPECT_EQ(FlagNumberIsMinusOne(c.text, false), c.valIsMinusOne) << c.text;
        EXPECT_EQ(FlagNumberIsMinusOne(c.text, true), c.valDotIsMinusOne) << c.text;
    }
}

TEST(SettingsRules, conversionsAsAWholeAcceptNumbersAndTruthWordsOnly)
{
    EXPECT_TRUE(FlagBoolean("true"));
    EXPECT_TRUE(FlagBoolean(" TRUE "));
    EXPECT_FALSE(FlagBoolean("False"));
    EXPECT_TRUE(FlagBoolean("-1"));
    EXPECT_TRUE(FlagBoolean("0.5"));
    EXPECT_FALSE(FlagBoolean("0"));
    // Together with 3.5 giving 4, this rules out both rounding halves up and cutting off the
    // fraction.
    EXPECT_EQ(WholeNumber(" 2.5 "), 2) << "half to even";
    EXPECT_EQ(WholeNumber("3.5"), 4);
    EXPECT_EQ(WholeNumber("-1"), -1);
    const struct
    {
        const char *text;
        // The runtime's error numbers: 13 is a type mismatch, for text that is no number or truth
        // word, and 6 an overflow, for a number too large, such as 5e9.
        int number;
        std::function<void()> call;
    } faults[] = {
        {"", 13, [] { FlagBoolean(""); }},       {"yes", 13, [] { FlagBoolean("yes"); }},
        {"1,5", 13, [] { FlagBoolean("1,5"); }}, {"2abc", 13, [] { WholeNumber("2abc"); }},
        {"", 13, [] { WholeNumber(""); }},       {"5e9", 6, [] { WholeNumber("5e9"); }},
    };
    for (const auto &f : faults) {
        try {
            f.call();
            // Reached only if the call did not throw.
            ADD_FAILURE() << "no error for \"" << f.text << "\"";
        } catch (const m_VBExtensions::RuntimeError &error) {
            EXPECT_EQ(error.number(), f.number) << f.text;
        }
    }
}

TEST(SettingsRules, numberWritersUseAPointAndTheShortFormDropsTheLeadingZero)
{
    struct Case
    {
        double value;
        const char *decimal, *shortForm;
    } cases[] = {
        {12.5, "12.5", "12.5"},
        {100, "100", "100"},
        {0.25, "0.25", ".25"},
        {-0.5, "-0.5", "-.5"},
        {0, "0", "0"},
        {1, "1", "1"},
        {0.001, "0.001", ".001"},
        {-12.75, "-12.75", "-12.75"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DecimalText(c.value), c.decimal) << c.value;
        // The sign stays in front, so -0.5 becomes -.5, and zero itself stays 0 and does not
        // become an empty text.
        EXPECT_EQ(ShortNumberText(c.value), c.shortForm) << c.value;
    }
    EXPECT_EQ(FlagText(true), "-1");
    EXPECT_EQ(FlagText(false), "0");
    // Val stops at the comma and gives 12, where ValDot reads 12.5.
    EXPECT_EQ(NumberVal("12,5"), 12);
    EXPECT_EQ(NumberValDot("12,5"), 12.5);
    EXPECT_EQ(Rounded(0.5), 0);
    EXPECT_EQ(Rounded(1.5), 2);
}
