#include "core/ErrorTrap.h"
#include "core/m_VBExtensions.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

TEST(ErrorTrap, theTextNamesTheErrorThePlaceAndTheLine)
{
    struct Case
    {
        const char *name;
        bool in;
        std::string text;
    } cases[] = {
        {"standard", false, "File not found\r\nf_DOC.Form_Load at line 12"},
        {"with in", true, "File not found\r\nin f_DOC.Form_Load at line 12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trap::Text("File not found", "f_DOC.Form_Load", 12, c.in), c.text) << c.name;
}

TEST(ErrorTrap, showsOkOnlyWithTheApplicationTitleAndReturns)
{
    platform::msgbox::Script boxes;
    try {
        throw m_VBExtensions::RuntimeError(9, "Subscript out of range");
    } catch (const std::exception &error) {
        trap::Report(error, "f_Splash.Form_Load", 4);
    }
    trap::ReportIn("Permission denied", "mod_Registry.HKCUPut", 3);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Subscript out of range\r\nf_Splash.Form_Load at line 4");
    EXPECT_EQ(boxes.shown()[0].flags, 0);
    EXPECT_EQ(boxes.shown()[0].title, "QUARN");
    EXPECT_EQ(boxes.shown()[1].text, "Permission denied\r\nin mod_Registry.HKCUPut at line 3");
}
