/*
 * Checks how stored texts become an NCSettings record: which values are taken as written, clamped,
 * rounded or replaced by a fallback. A map plays the settings store, and load passes its texts to
 * NCSettingsFromValues through a lookup function. One table drives the single-key rules, each row
 * carrying a predicate on the resulting record. Separate tests cover a store without keys, a text
 * that is reported as a problem, and the HPGL factor, which has a conversion of its own.
 */
#include "interpret/NCSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace interpret;

namespace {

using Values = std::map<std::string, std::string>;

NCSettings load(const Values &values, const NCSettings &previous = {},
                std::vector<std::string> *problems = nullptr)
{
    // A missing key and a key stored empty both reach the conversion as an empty string, so the
    // two cannot be told apart there.
    return NCSettingsFromValues(
        [&](std::string_view key) {
            const auto it = values.find(std::string(key));
            return it == values.end() ? std::string() : it->second;
        },
        previous, problems);
}

struct SettingCase
{
    const char *name;
    const char *key;
    const char *value;
    std::function<bool(const NCSettings &)> holds;
};

// Out-of-range values are treated by field: a scale falls back to 1, a start coordinate is clamped
// (200000 gives 100000), a fast feed above 100000 gives 0. The plane is stored from 1 but kept
// from 0, so 3 gives row 2, and 2.5 rounds to the even 2, which is row 1. NCIJ is on for the exact
// text -1, so -1.0 leaves it off, while NCInvertArc accepts numbers and words.
const SettingCase settingCases[] = {
    {"scale 0 gives 1", "NCScale", "0", [](auto &s) { return s.NCScale == 1; }},
    {"negative scale gives 1", "NCScale", "-2", [](auto &s) { return s.NCScale == 1; }},
    {"scale above 1000 gives 1", "NCScale", "1000.5", [](auto &s) { return s.NCScale == 1; }},
    {"scale 1000 stays", "NCScale", "1000", [](auto &s) { return s.NCScale == 1000; }},
    {"scale with a comma reads 0 and gives 1", "NCScale", "0,5",
     [](auto &s) { return s.NCScale == 1; }},
    {"scale 0.001", "NCScale", "0.001", [](auto &s) { return s.NCScale == 0.001; }},
    {"start above the limit", "NCStartX", "200000", [](auto &s) { return s.NCStartX == 100000; }},
    {"start below the limit", "NCStartY", "-200000", [](auto &s) { return s.NCStartY == -100000; }},
    {"start as written", "NCStartZ", "12.5", [](auto &s) { return s.NCStartZ == 12.5; }},
    {"plane 1 is row 0", "NCStandardPlane", "1", [](auto &s) { return s.NCStandardPlane == 0; }},
    {"plane 3 is row 2", "NCStandardPlane", "3", [](auto &s) { return s.NCStandardPlane == 2; }},
    {"plane 6 is row 5", "NCStandardPlane", "6", [](auto &s) { return s.NCStandardPlane == 5; }},
    {"plane 0 is row 0", "NCStandardPlane", "0", [](auto &s) { return s.NCStandardPlane == 0; }},
    {"plane -1 is row 0", "NCStandardPlane", "-1", [](auto &s) { return s.NCStandardPlane == 0; }},
    {"plane 7 is the X-Y row", "NCStandardPlane", "7",
     [](auto &s) { return s.NCStandardPlane == 0; }},
    {"plane 2.5 rounds to even", "NCStandardPlane", "2.5",
     [](auto &s) { return s.NCStandardPlane == 1; }},
    {"fast feed above the limit gives 0", "NCFastFeedSince", "100001",
     [](auto &s) { return s.NCFastFeedSince == 0; }},
    {"fast feed at the limit stays", "NCFastFeedSince", "100000",
     [](auto &s) { return s.NCFastFeedSince == 100000; }},
    {"fast feed rounds", "NCFastFeedSince", "499.5",
     [](auto &s) { return s.NCFastFeedSince == 500; }},
    {"empty tool letter gives T", "NCToolChange", "",
     [](auto &s) { return s.NCToolChange == "T"; }},
    {"tool word as stored", "NCToolChange", "TOOL CALL",
     [](auto &s) { return s.NCToolChange == "TOOL CALL"; }},
    {"pen words stay", "NCSpindle", "UD", [](auto &s) { return s.NCSpindle == "UD"; }},
    {"incremental centres only for -1", "NCIJ", "-1", [](auto &s) { return s.NCIJ; }},
    {"incremental centres not for -1.0", "NCIJ", "-1.0", [](auto &s) { return !s.NCIJ; }},
    {"incremental centres not for 1", "NCIJ", "1", [](auto &s) { return !s.NCIJ; }},
    {"comment characters without blanks", "SingleLineComments", "; ( ",
     [](auto &s) { return s.SingleLineComments == ";("; }},
    {"invert arc empty is off", "NCInvertArc", "", [](auto &s) { return !s.NCInvertArc; }},
    {"invert arc number", "NCInvertArc", "-1", [](auto &s) { return s.NCInvertArc; }},
    {"invert arc zero as decimal", "NCInvertArc", "0.0", [](auto &s) { return !s.NCInvertArc; }},
    {"invert arc word True", "NCInvertArc", "True", [](auto &s) { return s.NCInvertArc; }},
    {"invert arc word false", "NCInvertArc", "false", [](auto &s) { return !s.NCInvertArc; }},
    {"full circle on", "NCFullCircleArc", "-1", [](auto &s) { return s.NCFullCircleArc; }},
    {"full circle empty is off", "NCFullCircleArc", "", [](auto &s) { return !s.NCFullCircleArc; }},
    {"fourth axis letter as stored", "Axis4Char", "a", [](auto &s) { return s.Axis4Char == "a"; }},
    {"fourth axis reversed only for -1", "Axis4Reverse", "1",
     [](auto &s) { return !s.Axis4Reverse; }},
};

TEST(NCSettings, ReadsEachKeyByItsRule)
{
    for (const SettingCase &c : settingCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        // Only this row's key is filled. The problem list must stay empty even where a value is
        // clamped or replaced, because those corrections are silent.
        const NCSettings s = load({{c.key, c.value}}, {}, &problems);
        EXPECT_TRUE(c.holds(s)) << c.key << "=" << c.value;
        EXPECT_TRUE(problems.empty());
    }
}

TEST(NCSettings, MissingKeysGiveTheDefaults)
{
    const NCSettings s = load({});
    EXPECT_EQ(s, NCSettings{});
    EXPECT_EQ(s.CommentStartChars, "()';/\\<>[]{}");
    EXPECT_EQ(s.AbsoluteCode, "G90");
    EXPECT_EQ(s.IncrementalCode, "G91");
}

TEST(NCSettings, InvertArcThatIsNoBooleanKeepsThePreviousValueAndIsReported)
{
    NCSettings previous;
    // An empty or missing NCInvertArc reads as false, so true can only come out below if the
    // previous value was kept.
    previous.NCInvertArc = true;
    std::vector<std::string> problems;
    const NCSettings s =
        load({{"NCInvertArc", "sometimes"}, {"NCScale", "2"}}, previous, &problems);
    EXPECT_TRUE(s.NCInvertArc);
    EXPECT_EQ(s.NCScale, 2) << "the other keys are still read";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("NCInvertArc"), std::string::npos);
}

TEST(NCSettings, HpglFactor)
{
    EXPECT_DOUBLE_EQ(HPGLFactorFromValue("0.025"), 0.025);
    // A comma counts as the decimal sign here, unlike in NCScale, where "0,5" reads 0. The factor
    // 2 comes out as 1, while 1.0001 and -1 pass unchanged.
    EXPECT_DOUBLE_EQ(HPGLFactorFromValue("0,05"), 0.05);
    EXPECT_DOUBLE_EQ(HPGLFactorFromValue("2"), 1.0);
    EXPECT_DOUBLE_EQ(HPGLFactorFromValue("1.0001"), 1.0001);
    EXPECT_DOUBLE_EQ(HPGLFactorFromValue("-1"), -1.0);
}

} // namespace
