// The graphics settings of section "Graphics": defaults, ranges and the written form.
#include "document/m_VKT.h"

#include "core/m_App.h"
#include "core/m_Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct GraphicsSettings : ::testing::Test
{
    // Points the global settings path at a scratch file and rewrites that file from scratch, so
    // entries of an earlier case do not leak into the next one.
    void use(const std::string &section)
    {
        const auto dir = std::filesystem::path(testenv::folders().scratch) / "m_VKT";
        std::filesystem::create_directories(dir);
        m_App::AppEnv.IniFile = (dir / "QUARN.INI").string();
        // Binary mode keeps the CR LF pairs as written on each platform. The stream is a temporary
        // and closes at the end of the statement, so the file is complete before a test reads it.
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << "[Graphics]\r\n"
                                                                                 << section;
    }
};

} // namespace

TEST_F(GraphicsSettings, loadGivesDefaultsRangesAndOwnFallbacks)
{
    struct Case
    {
        const char *name;
        const char *ini;
        std::int16_t width;
        double extension;
        std::int16_t dotWidth;
        std::int32_t dotColour1;
    };
    // The width is forced into 1 to 10 (0 gives 1, 25 gives 10), and a negative extension becomes
    // 0. 40000 does not fit a 16-bit number, whose largest value is 32767, so DotWidth falls back
    // to 5 while DotColor1 from the same file is still taken.
    const Case cases[] = {
        {"empty section", "", 1, 0.1, 5, 255},
        {"width 0 and extension -1", "OriginLinesWidth=0\r\nOriginLinesExtension=-1\r\n", 1, 0, 5,
         255},
        {"width 25 and a decimal comma", "OriginLinesWidth=25\r\nOriginLinesExtension=0,5\r\n", 10,
         0.5, 5, 255},
        {"a dot width beyond 16 bits keeps its default only",
         "DotWidth=40000\r\nDotColor1=65280\r\n", 1, 0.1, 5, 65280},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        use(c.ini);
        m_VKT::GraphicsSettingsRecord record;
        // A value unlike the default: finding 5 afterwards proves that the load sets the field
        // even when the file has no usable entry.
        record.DotWidth = 99;
        m_VKT::LoadGraphicsSettings(record);
        EXPECT_EQ(record.OriginLinesWidth, c.width);
        EXPECT_DOUBLE_EQ(record.OriginLinesExtension, c.extension);
        EXPECT_EQ(record.DotWidth, c.dotWidth);
        EXPECT_EQ(record.DotColor1, c.dotColour1);
        EXPECT_EQ(record.BackColor, 16777215);
        EXPECT_EQ(record.DotColor2, 0);
    }
}

TEST_F(GraphicsSettings, antiAliasSamplesMapToTheViewsLevels)
{
    // 0, 2, 4 and 8 samples have levels of their own; the other counts tried, negative ones
    // included, get the level of 8.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 1}, {4, 2}, {8, 3}, {3, 3}, {-1, 3}, {16, 3}};
    for (auto [samples, level] : cases)
        EXPECT_EQ(m_VKT::AntiAliasLevel(samples), level) << samples;
}

TEST_F(GraphicsSettings, savedValuesUseAPointAndComparisonIgnoresTheRenderingChoices)
{
    use("");
    m_VKT::GraphicsSettingsRecord a;
    a.OriginLinesExtension = 0.25;
    m_VKT::SaveGraphicsSettings(a);
    EXPECT_EQ(m_Registry::INIGet("Graphics", "OriginLinesExtension"), "0.25");
    m_VKT::GraphicsSettingsRecord b = a;
    // The two records now differ in the rendering choices alone, which must not count as a
    // difference. The dot width changed further down must.
    b.SWRendering = !a.SWRendering;
    b.AntiAlias = 0;
    EXPECT_FALSE(m_VKT::GraphicsSettingsDiffer(a, b));
    b.DotWidth = 6;
    EXPECT_TRUE(m_VKT::GraphicsSettingsDiffer(a, b));
}

TEST_F(GraphicsSettings, withoutDocumentsTheViewsAnswerNothing)
{
    EXPECT_EQ(m_VKT::VKT_GetInfo(), "");
    EXPECT_EQ(m_VKT::VKT_GetResolution(), 0);
}

TEST_F(GraphicsSettings, theSoftwareRenderingChoiceIsReadFromTheFileAlone)
{
    // The number is rounded before it is tested: 0.4 becomes 0 and means off, 0.6 becomes 1 and
    // means on. A negative number also counts as on.
    const std::pair<const char *, bool> cases[] = {{"", false},
                                                   {"SWRendering=0.4\r\n", false},
                                                   {"SWRendering=0.6\r\n", true},
                                                   {"SWRendering=-1\r\n", true}};
    for (auto [ini, on] : cases) {
        use(ini);
        EXPECT_EQ(m_VKT::SoftwareRenderingChosen(m_App::AppEnv.IniFile), on) << ini;
    }
    // A file that cannot be opened reads like one without the entry.
    EXPECT_FALSE(m_VKT::SoftwareRenderingChosen("/no/such/QUARN.INI"));
}
