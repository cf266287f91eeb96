/*
 * Checks how errors become message texts and boxes, and that control goes on once the box is
 * shown. trap::Text builds the wording alone, trap::Report and trap::ReportIn show it, and
 * trap::Step and trap::StepIn run a callable and turn what it throws into such a box. A
 * platform::msgbox::Script collects the boxes in order, so the tests read them back from shown().
 */
#include "core/ErrorTrap.h"
#include "core/m_VBExtensions.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(ErrorTrap, aStepReportsTheLineOfItsCallAndTheCallerGoesOn)
{
    platform::msgbox::Script boxes;
    const auto fail = [] { throw m_VBExtensions::RuntimeError(5, "Invalid procedure call"); };
    int after = 0;
    // The call has to stay on the very next line: the expected text is built from this number, and
    // a blank or comment line in between would make it one too small.
    const long stepLine = __LINE__ + 1;
    trap::Step("m_UI.Init_UISettings", fail);
    ++after;
    const long inLine = __LINE__ + 1;
    trap::StepIn("mod_Registry.HKCUPut", fail);
    ++after;
    // A line passed explicitly, here 77, is reported in place of the call's own line.
    trap::Step("MF.MDIForm_Load", 77, fail);
    ++after;
    trap::Step("MF.MDIForm_Load", [] {});
    EXPECT_EQ(after, 3);
    const std::vector<std::string> want = {
        "Invalid procedure call\r\nm_UI.Init_UISettings at line " + std::to_string(stepLine),
        "Invalid procedure call\r\nin mod_Registry.HKCUPut at line " + std::to_string(inLine),
        "Invalid procedure call\r\nMF.MDIForm_Load at line 77",
    };
    ASSERT_EQ(boxes.shown().size(), want.size()) << "a step that succeeds shows nothing";
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(boxes.shown()[i].text, want[i]);
}
