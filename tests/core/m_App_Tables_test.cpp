/*
 * Checks the palette, the twips per pixel and the menu delay that m_App works out, and the closing
 * of all windows. The results are left in globals: each test prepares the registry, the INI file
 * or a global, calls the function and reads what it wrote. The palette and the delay get a marker
 * value first, so an entry left untouched cannot pass for a result.
 */
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Packs red into the lowest byte and blue into the third, as ColorTable holds them: rgb(255, 127,
// 0) is 0x007FFF.
std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

const char *metrics = "Control Panel\\Desktop\\WindowMetrics";

} // namespace

TEST(ColorTable, holdsThePaletteAndNearBlackElsewhere)
{
    m_App::ColorTable.fill(0xABCDEF);
    m_App::InitColorTable();
    struct Case
    {
        const char *name;
        int index;
        std::uint32_t colour;
    } cases[] = {
        {"entry 0", 0, rgb(1, 1, 1)},
        {"first tool colour, red", 1, rgb(255, 0, 0)},
        {"orange", 2, rgb(255, 127, 0)},
        {"last of the tool colours", 9, rgb(0, 124, 165)},
        {"first hue row, full colour", 10, rgb(255, 0, 0)},
        {"first hue row, pale tint", 11, rgb(255, 127, 127)},
        {"a middle row, level 76", 136, rgb(0, 76, 76)},
        {"yellow", 50, rgb(255, 255, 0)},
        {"the last hue cell", 249, rgb(38, 19, 23)},
        {"first grey", 250, rgb(84, 84, 84)},
        {"last grey", 254, rgb(220, 220, 220)},
        {"entry 255", 255, rgb(1, 1, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_App::ColorTable[static_cast<std::size_t>(c.index)], c.colour) << c.name;
    for (int i = 256; i <= 1000; ++i)
        ASSERT_EQ(m_App::ColorTable[static_cast<std::size_t>(i)], rgb(1, 1, 1)) << i;
    // Each hue row goes full, pale, then the pair at levels 165, 127, 76, 38.
    for (int row = 10; row < 250; row += 10) {
        const std::uint32_t full = m_App::ColorTable[static_cast<std::size_t>(row)];
        const int top = std::max({int(full & 0xFF), int((full >> 8) & 0xFF), int(full >> 16)});
        EXPECT_EQ(top, 255) << "row " << row;
        // A row is ten entries, so row + 8 begins the pair at level 38. Its strongest channel is
        // the level: entry 249, in the row at 240, is rgb(38, 19, 23).
        const std::uint32_t last = m_App::ColorTable[static_cast<std::size_t>(row + 8)];
        EXPECT_EQ(std::max({int(last & 0xFF), int((last >> 8) & 0xFF), int(last >> 16)}), 38)
            << "row " << row;
    }
}

TEST(DpiFactors, twipsPerPixelFollowTheAppliedDpi)
{
    platform::msgbox::Script boxes;
    struct Case
    {
        const char *name;
        std::optional<std::uint32_t> dpi;
        // 1440 twips to the inch divided by the DPI: 1440 / 120 = 12, 1440 / 144 = 10. As a signed
        // number 0xFFFFFFFF is -1, and like 0 it falls back to 96, so 1440 / 96 = 15.
        double twips;
    } cases[] = {
        {"120 DPI", 120, 12.0},
        {"144 DPI", 144, 10.0},
        {"96 DPI", 96, 15.0},
        {"0 counts as 96", 0, 15.0},
        {"a negative number counts as 96", 0xFFFFFFFFu, 15.0},
    };
    for (const Case &c : cases) {
        platform::reg::setDWord(platform::reg::Root::CurrentUser, metrics, "AppliedDPI", *c.dpi);
        m_App::InitDPI();
        EXPECT_DOUBLE_EQ(m_App::DpiTwips, c.twips) << c.name;
    }
    // A string is not a number: the default, so 96.
    platform::reg::setString(platform::reg::Root::CurrentUser, metrics, "AppliedDPI", "120");
    // Had the text been read as a number, the result would be 12.
    m_App::InitDPI();
    EXPECT_DOUBLE_EQ(m_App::DpiTwips, 15.0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(DpiFactors, withoutAStoredValueTheScreensDpiCounts)
{
    const std::int32_t screen = m_CCR_Common::ScreenDpi();
    ASSERT_GT(screen, 0) << "the test application has a screen";
    m_App::InitDPI();
    EXPECT_DOUBLE_EQ(m_App::DpiTwips, 1440.0 / screen);
    // The scale is relative to 96: a screen at 120 gives 1.25 and 12 twips per pixel.
    EXPECT_NEAR(m_App::ScreenScale, screen / 96.0, 1e-6);
    if (screen == 96) {
        EXPECT_DOUBLE_EQ(m_App::DpiTwips, 15.0);
        EXPECT_DOUBLE_EQ(m_App::ScreenScale, 1.0);
    }
}

TEST(ResponseTime, mapsTheSettingExactly)
{
    const fs::path folder = fs::path(testenv::folders().scratch) / "response";
    fs::create_directories(folder);
    m_App::AppEnv.IniFile = (folder / "QUARN.INI").string();
    struct Case
    {
        const char *name;
        // Without a value the key is left out of the file, which is a different case from a key
        // with nothing after the equals sign.
        std::optional<std::string> value;
        std::int32_t ms;
    } cases[] = {
        {"6", "6", 200},
        {"5", "5", 500},
        {"4", "4", 700},
        {"3", "3", 1000},
        {"2", "2", 1500},
        {"1", "1", 2000},
        {"a fraction", "4.5", 500},
        {"a comma fraction", "4,5", 500},
        {"a comma before zero", "4,0", 700},
        {"above the steps", "7", 500},
        {"0", "0", 500},
        {"empty", "", 500},
        {"missing", std::nullopt, 500},
    };
    // Only the whole numbers 1 to 6 have a step. A comma counts as a decimal point, so 4,0 equals
    // 4 and gives 700, while 4,5 lies between steps and gives the default 500.
    for (const Case &c : cases) {
        std::ofstream(m_App::AppEnv.IniFile, std::ios::binary)
            << (c.value ? "[Menu]\r\nResponseTime=" + *c.value + "\r\n"
                        : std::string("[Menu]\r\n"));
        m_App::ResponseTimeMs = -1;
        m_App::InitMenuResponseTime();
        EXPECT_EQ(m_App::ResponseTimeMs, c.ms) << c.name;
    }
}

TEST(UnloadAll, setsTheFlagAndClosesEveryWindow)
{
    platform::msgbox::Script boxes;
    m_App::AppEnv.Unloading = false;
    QWidget main;
    main.setObjectName("MF");
    QWidget other;
    main.show();
    other.show();
    m_App::UnloadAll();
    EXPECT_TRUE(m_App::AppEnv.Unloading);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(boxes.shown().empty());
    QCoreApplication::processEvents();
}
