
/*
 * Checks how stored settings turn into options, colours, widths and icon suffixes, above all when
 * the text is missing, malformed or out of range. Most cases write a small settings file, run the
 * reader and compare the result with a table row; the rest call a conversion function directly.
 * The readers fill globals or a record passed in, so each case writes its settings before it calls
 * them. The rules differ from key to key, and the tables are where those differences are pinned
 * down.
 */
#include "core/ProgramOptions.h"
#include "core/TextNumber.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_UI_Settings.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SystemFacts.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A settings file of its own per case.
class Settings : public testing::Test
{
protected:
    void SetUp() override
    {
        m_App::AppEnv = {};
        m_App::AppEnv.IniFile = testenv::folders().data + "QUARN.INI";
        m_App::AppEnv.RegKey = "Software\\KERVO\\QUARN";
        // The path has to be set before this call, since write() takes it from AppEnv. The empty
        // file clears what an earlier case stored.
        write("");
    }
    // Replaces the whole file, so keys from the previous table row do not leak into the next.
    // Binary mode keeps the line ends exactly as the text spells them.
    void write(const std::string &text)
    {
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << text;
    }
    platform::msgbox::Script boxes;
};

using mf::ProgramOptionsRecord;

} // namespace

TEST(TextNumberTest, onlyAWholeNumberTextIsANumber)
{
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Spaces around the number
    // are accepted, but trailing letters, a comma or a hexadecimal prefix reject the whole text,
    // and 3000000000 is refused because it exceeds the 32-bit limit of 2147483647.
    struct Case
    {
        const char *text;
        std::optional<std::int32_t> whole;
    } cases[] = {
        {"10000", 10000},
        {"  250 ", 250},
        {"\t-7", -7},
        {"+12", 12},
        {"12.5", 12},
        {"13.5", 14},
        {"1e4", 10000},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"500abc", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"3000000000", std::nullopt},
        {"&H10", std::nullopt},
    };
    // Comparing optionals keeps a rejected text apart from a text that means 0.
    for (const Case &c : cases)
        EXPECT_EQ(textnumber::WholeNumber(c.text), c.whole) << '"' << c.text << '"';
}

TEST_F(Settings, programOptionsFollowTheirReadingRules)
{
    const ProgramOptionsRecord defaults;
    struct Case
    {
        const char *name;
        const char *ini;
        ProgramOptionsRecord expected;
    };
    // Builds an expected record from the defaults plus one change, so a row names only the fields
    // its settings should affect.
    auto with = [&](auto change) {
        ProgramOptionsRecord r = defaults;
        change(r);
        return r;
    };
    // Two kinds of flag are read differently: the editor flags accept any non-zero number, even
    // 0.5, while the refresh flags accept -1 alone, so RefreshAutoSingle=1 leaves its default.
    const Case cases[] = {
        {"nothing stored", "", defaults},
        {"editor flags on by any non-zero number",
         "[Editor]\r\nRecognizeFileChange=1\r\nShowPathInWindowTitle=-1\r\nShowPathInTab=0.5\r\n"
         "Highlight=2\r\nShowWhiteSpace=-1\r\nLineNumbering=7\r\n",
         with([](auto &r) {
             r.RecognizeFileChange = r.ShowPathInWindowTitle = r.ShowPathInTab = true;
             r.HighLight = r.ShowWhiteSpace = r.LineNumbering = true;
         })},
        {"editor flags off by 0 or text", "[Editor]\r\nHighlight=0\r\nShowWhiteSpace=yes\r\n",
         defaults},
        {"a slow rapid speed becomes 500", "[Graphics]\r\nG0_Vel=5\r\n",
         with([](auto &r) { r.G0_Vel = 500; })},
        {"a fast rapid speed is held", "[Graphics]\r\nG0_Vel=25000\r\nG1_Vel=40000\r\n",
         with([](auto &r) {
             // The two speeds have separate ceilings: 25000 is cut to 20000 here, and 40000 to
             // 32000 below.
             r.G0_Vel = 20000;
             r.G1_Vel = 32000;
         })},
        {"speeds in range stay", "[Graphics]\r\nG0_Vel=4000\r\nG1_Vel=15000,5\r\n",
         with([](auto &r) {
             r.G0_Vel = 4000;
             // The comma is taken as a decimal point. The value has an exact float form, so
             // comparing for equality works.
             r.G1_Vel = 15000.5f;
         })},
        {"a comma is a point: 7,5 is below 10", "[Graphics]\r\nG0_Vel=7,5\r\n",
         with([](auto &r) { r.G0_Vel = 500; })},
        {"refresh flags need exactly -1", "[Backplot]\r\nRefreshAuto=-1\r\nRefreshAutoSingle=1\r\n",
         with([](auto &r) { r.RefreshAuto = true; })},
        {"threshold read", "[Backplot]\r\nThreshold=2500\r\n",
         with([](auto &r) { r.Threshold = 2500; })},
        {"threshold empty", "[Backplot]\r\nThreshold=\r\n", defaults},
        {"threshold no number", "[Backplot]\r\nThreshold=many\r\n", defaults},
    };
    for (const Case &c : cases) {
        write(c.ini);
        ProgramOptionsRecord options;
        options.AutoScroll = false; // not Init_Options' field: it must stay as it is
        mf::Init_Options(options);
        ProgramOptionsRecord expected = c.expected;
        expected.AutoScroll = false;
        // Whole records are compared, so a setting that disturbs an unrelated field fails as well.
        EXPECT_EQ(options, expected) << c.name;
    }
    EXPECT_TRUE(boxes.shown().empty()) << "no setting raises a message";
}

TEST_F(Settings, uiDisplaySettingsFollowTheirReadingRules)
{
    // A missing icon size means 1, but one that is no number or lies outside 0 to 3 means 0: 2.5
    // rounds to 2 and gives "_48", while 3.5 rounds to 4 and falls back to "_24". Line widths
    // follow one value w held to 1 to 3, as w, w + 2, w, so 7 gives 3, 5, 3.
    struct Case
    {
        const char *name;
        const char *graphics;
        const char *small;
        const char *large;
        bool autoScroll;
        std::array<std::int32_t, 3> widths;
    } cases[] = {
        {"nothing stored", "", "_32", "_64", true, {2, 4, 2}},
        {"icon size 2.5 rounds to even", "IconSize=2.5\r\n", "_48", "_96", true, {2, 4, 2}},
        {"icon size 3.5 is beyond 3", "IconSize=3.5\r\n", "_24", "_48", true, {2, 4, 2}},
        {"icon size -1", "IconSize=-1\r\n", "_24", "_48", true, {2, 4, 2}},
        {"icon size no number", "IconSize=big\r\n", "_24", "_48", true, {2, 4, 2}},
        {"icon size 3", "IconSize=3\r\n", "_64", "_128", true, {2, 4, 2}},
        {"auto scroll 0", "AutoScroll=0\r\n", "_32", "_64", false, {2, 4, 2}},
        {"auto scroll 1 is not -1", "AutoScroll=1\r\n", "_32", "_64", false, {2, 4, 2}},
        {"line widths held to 3", "LineWidthSet=7\r\n", "_32", "_64", true, {3, 5, 3}},
        {"line widths held to 1", "LineWidthSet=0\r\n", "_32", "_64", true, {1, 3, 1}},
    };
    for (const Case &c : cases) {
        write(std::string("[Graphics]\r\n") + c.graphics);
        m_UI::Init_UISettings();
        EXPECT_EQ(m_UI::SmallIconSuffix, c.small) << c.name;
        EXPECT_EQ(m_UI::LargeIconSuffix, c.large) << c.name;
        // Auto scroll is on when nothing is stored, yet a stored 1 turns it off; of the numbers
        // tried here none switches it on.
        EXPECT_EQ(mf::ProgramOptions.AutoScroll, c.autoScroll) << c.name;
        EXPECT_EQ(m_UI::LineWidths, c.widths) << c.name;
    }
    // No row above sets these values, so they must hold whatever the last settings were.
    EXPECT_EQ(m_UI::AxisColorX, 0x2126E3u);
    EXPECT_EQ(m_UI::AxisColorY, 0x008000u);
    EXPECT_EQ(m_UI::AxisColorZ, 0xCC3333u);
    EXPECT_EQ(m_UI::SplitterColor, 0x80000010u);
    EXPECT_EQ(m_UI::PagerScrollValue, 300);
    // Four pixels expressed in twips, which is 60 at 15 twips per pixel.
    EXPECT_EQ(m_UI::UIGap, static_cast<float>(4 * m_App::DpiTwips));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Settings, endDotsComeFromTheirOwnKeys)
{
    write("");
    // The first pass reads an empty file and pins the defaults; the second shows that calling
    // again replaces them.
    m_UI::Init_UISettings();
    EXPECT_EQ(m_UI::EndDots.DotColor1, 255u);
    EXPECT_EQ(m_UI::EndDots.DotColor2, 0u);
    EXPECT_EQ(m_UI::EndDots.DotWidth, 5);
    write("[Graphics]\r\nDotEndC=65280\r\nDotEndB=16711680,4\r\nDotEndW=7.5\r\n");
    m_UI::Init_UISettings();
    EXPECT_EQ(m_UI::EndDots.DotColor1, 65280u);
    EXPECT_EQ(m_UI::EndDots.DotColor2, 16711680u);
    // The width is rounded to a whole number, 7.5 to 8, just as the colour 16711680,4 loses its
    // fraction.
    EXPECT_EQ(m_UI::EndDots.DotWidth, 8);
}

TEST(UIBackColor, threeComponentsOrTheWindowColour)
{
    // The first component lands in the lowest byte: 200, 220, 240 are C8, DC, F0 and give
    // 0xF0DCC8. A component above 255 is held to 255 and a fourth one is ignored, but a negative,
    // missing or unreadable one rejects the whole text. Fractions round half to even: 127.5, 0.5,
    // 1.5 become 128, 0, 2.
    struct Case
    {
        const char *text;
        std::uint32_t color;
    } cases[] = {
        {"-1", 0x80000005},          {"200,220,240", 0xF0DCC8},  {"200, 220 ,240", 0xF0DCC8},
        {"300,0,0", 0x0000FF},       {"1,2,3,4", 0x030201},      {"200,220", 0x80000005},
        {"200,x,240", 0x80000005},   {"200,-1,240", 0x80000005}, {"", 0x80000005},
        {"127.5,0.5,1.5", 0x020080},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_UI::BackColorOf(c.text), c.color) << c.text;
}

TEST_F(Settings, theAccentColourKeepsItsLow24Bits)
{
    const char *key = "Software\\Microsoft\\Windows\\DWM";
    ASSERT_TRUE(
        platform::reg::setDWord(platform::reg::Root::CurrentUser, key, "AccentColor", 0xFF4488CC));
    EXPECT_EQ(m_UI::UI_AccentColor_Get(), 0x4488CCu);
    // The text is 0xFF4488CC read as a signed 32-bit number, so both forms must give the same
    // colour once the top byte is dropped.
    ASSERT_TRUE(platform::reg::setString(platform::reg::Root::CurrentUser, key, "AccentColor",
                                         "-12285748"));
    EXPECT_EQ(m_UI::UI_AccentColor_Get(), 0x4488CCu) << "a DWORD read as its decimal text";
    // The stored value takes precedence, so it has to be removed before the palette can be seen.
    platform::reg::deleteTree(platform::reg::Root::CurrentUser, key);
    // This has to be fatal, because the next check dereferences the optional.
    ASSERT_TRUE(platform::system::accentColor()) << "the test program has a palette";
    EXPECT_EQ(m_UI::UI_AccentColor_Get(), *platform::system::accentColor() & 0xFFFFFF)
        << "without a stored value the palette's highlight";
}

TEST(IconSuffixes, smallLargeAndBack)
{
    const std::pair<const char *, const char *> table[] = {
        {"_24", "_48"}, {"_32", "_64"}, {"_48", "_96"}, {"_64", "_128"}};
    for (int size = 0; size < 4; ++size) {
        EXPECT_EQ(m_UI::IconSuffix_Small(size), table[size].first);
        EXPECT_EQ(m_UI::IconSuffix_Large(size), table[size].second);
        // The way back starts from the small suffix. "_48" and "_64" also serve as large suffixes,
        // but are read here as small sizes 2 and 3.
        EXPECT_EQ(m_UI::IconSize_FromSuffix(table[size].first), size);
    }
    EXPECT_EQ(m_UI::IconSuffix_Small(4), "");
    EXPECT_EQ(m_UI::IconSuffix_Large(-1), "");
    // An unknown suffix gives 0, the same answer as "_24", so a caller cannot tell the two apart.
    // The match is exact: one extra space is enough to miss.
    for (const char *other : {"_42", "_128", "_24 ", " _24", "24", ""})
        EXPECT_EQ(m_UI::IconSize_FromSuffix(other), 0) << '"' << other << '"';
}
