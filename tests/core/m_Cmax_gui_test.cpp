/*
 * Runs the editor set-up, the white-space switch and the search for a default word on real editor
 * widgets. Settings go in as INI text or as the shipped template, ApplyEditorSettings carries them
 * into a CmaxCtl, and the tests read them back from the control's own properties. The INI path,
 * the program options and the installed services are global, so a test that depends on one of them
 * sets it before the call. Errors raised by a refused value end the set-up part way, which the
 * tests observe through the properties left unset.
 */
#include "core/m_Cmax.h"

#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_Registry.h"
#include "core/m_VBExtensions.h"
#include "platform/editor/CmaxCtl.h"

#include "editor_support.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QWidget>

using platform::CmaxCtl;
using platform::CmaxRange;
namespace colour = platform::cmaxcolour;

namespace {

// Stands in for the main window and keeps the labels passed to RDisp in call order. The caller
// owns it, so it has to be uninstalled before it goes out of scope.
struct RecordingServices : mf::Services
{
    std::vector<std::string> rdisp;
    void RDisp(const std::string &label) override { rdisp.push_back(label); }
};

// Takes the two ends as given, without sorting them, which lets a test build a backwards selection
// such as (2,6) to (2,4). Lines and columns count from 0.
CmaxRange range(int sl, int sc, int el, int ec)
{
    CmaxRange r;
    r.StartLineNo = sl;
    r.StartColNo = sc;
    r.EndLineNo = el;
    r.EndColNo = ec;
    return r;
}

// The foreground colours of neighbouring text classes lie two numbers apart, so class 3 is found
// at TextFore + 6.
int fore(int textClass)
{
    return colour::TextFore + 2 * textClass;
}

} // namespace

TEST(ApplyEditorSettings, without_a_section_the_defaults_apply)
{
    // The section [Other] holds a tab width of 9 that must not be picked up; the default of 2 is
    // expected below.
    editortest::useSettings("[Other]\nTabWidth=9\n");
    auto ed = editortest::shownEditor();
    // Switched off beforehand so that finding it on later proves that the set-up turned it on.
    ed->SetLineNumbering(false);
    m_Cmax::ApplyEditorSettings(*ed);

    EXPECT_TRUE(ed->NormalizeCase());
    EXPECT_EQ(ed->AutoIndentMode(), 2);
    EXPECT_EQ(ed->TabWidth(), 2);
    EXPECT_TRUE(ed->ExpandTabs());
    EXPECT_FALSE(ed->ReplacePreserveCase());
    EXPECT_TRUE(ed->LineNumbering());
    EXPECT_EQ(ed->LineNumberStyle(), 10);
    EXPECT_EQ(ed->LineNumberStart(), 1);
    EXPECT_TRUE(ed->LeftMargin());
    EXPECT_FALSE(ed->LineToolTips());
    EXPECT_TRUE(ed->DragDrop());
    EXPECT_TRUE(ed->ColumnSelection());
    EXPECT_FALSE(ed->SmoothScroll());
    EXPECT_EQ(ed->UndoLimit(), -1);
    EXPECT_FALSE(ed->SelBounds());
    EXPECT_TRUE(ed->HScrollVisible());
    EXPECT_TRUE(ed->VScrollVisible());
    EXPECT_FALSE(ed->DisplayWhitespace());
    EXPECT_TRUE(ed->Highlight());

    // Colours hold blue in the high byte and red in the low one: 16711680 is 0xFF0000 and means
    // blue, 255 means red, 32768 is 0x008000 and means green.
    struct Colour
    {
        const char *name;
        int cls;
        std::int32_t value;
    } colours[] = {
        {"bookmark back", colour::BookmarkBack, -1},
        {"comment", fore(platform::cmax::Comment), 32768},
        {"highlighted line", colour::HighlightedLineBack, 65535},
        {"keyword", fore(platform::cmax::Keyword), 16711680},
        {"left margin", colour::LeftMarginBack, 16777215},
        {"line number", colour::LineNumberFore, 0},
        {"operator", fore(platform::cmax::Operator), 255},
        {"string", fore(platform::cmax::String), 8388736},
        {"tag element", fore(platform::cmax::TagElementName), 128},
        {"window", colour::Window, -1},
    };
    for (const Colour &c : colours)
        EXPECT_EQ(ed->ClassColor(c.cls), c.value) << c.name;
    EXPECT_EQ(ed->ClassFontStyle(platform::cmax::Comment), platform::cmaxfont::Italic);
    EXPECT_EQ(ed->ClassFontStyle(platform::cmax::Keyword), platform::cmaxfont::Bold);
    EXPECT_EQ(ed->ClassFontStyle(platform::cmax::TagText), platform::cmaxfont::Bold);
    EXPECT_EQ(ed->ClassFontStyle(platform::cmax::Text), platform::cmaxfont::Normal);
    EXPECT_EQ(ed->FontName(), "Consolas");
    EXPECT_EQ(ed->FontSize(), 4.0) << "a missing size is clamped up to 4";
}

TEST(ApplyEditorSettings, numbers_are_read_and_clamped)
{
    // Sizes are held between 4 and 26 and keep their fraction, while tab widths become whole
    // numbers: 2.5 gives 2 and 3.5 gives 4. Text without a number ends at the lower size limit,
    // and an empty tab width takes the default 2.
    struct Case
    {
        const char *name;
        const char *fontSize;
        const char *tabWidth;
        double size;
        int tab;
    } cases[] = {
        {"below the range", "3", "2.5", 4, 2},     {"above the range", "30", "3.5", 26, 4},
        {"fractions stay", "10.5", "8", 10.5, 8},  {"no number", "big", "", 4, 2},
        {"the template's size", "12", "2", 12, 2},
    };
    for (const Case &c : cases) {
        editortest::useSettings(std::string("[Editor]\nFontSize=") + c.fontSize +
                                "\nTabWidth=" + c.tabWidth + "\nFontName=DejaVu Sans Mono\n");
        auto ed = editortest::shownEditor();
        m_Cmax::ApplyEditorSettings(*ed);
        EXPECT_EQ(ed->FontSize(), c.size) << c.name;
        EXPECT_EQ(ed->TabWidth(), c.tab) << c.name << " (halves to the even number)";
        EXPECT_EQ(ed->FontName(), "DejaVu Sans Mono") << c.name;
    }
}

TEST(ApplyEditorSettings, a_refused_value_stops_the_set_up)
{
    // Two kinds of failure are told apart. Error 6 is an overflow, raised because 70000 does not
    // fit a 16-bit number; error 380 is an invalid property value, such as the colour 99999999,
    // which is above the largest 24-bit value 16777215.
    struct Case
    {
        const char *name;
        const char *key;
        int error;
    } cases[] = {
        {"16-bit key beyond 16 bits", "TabWidth=70000", 6},
        {"tab width the editor refuses", "TabWidth=0", 380},
        {"unknown line-number style", "LineNumbStyle=7", 380},
        {"colour beyond 24 bits", "ColForeBook=99999999", 380},
        {"font style beyond the flags", "FntStyleText=9", 380},
    };
    for (const Case &c : cases) {
        // A valid font size accompanies the bad key. If the set-up went on after the error, the
        // editor would end up with size 12.
        editortest::useSettings(std::string("[Editor]\n") + c.key + "\nFontSize=12\n");
        auto ed = editortest::shownEditor();
        try {
            m_Cmax::ApplyEditorSettings(*ed);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const m_VBExtensions::RuntimeError &e) {
            EXPECT_EQ(e.number(), c.error) << c.name;
        }
        EXPECT_EQ(ed->ClassColor(colour::Window), -1) << c.name;
        EXPECT_NE(ed->FontSize(), 12.0) << c.name << ": later keys are not applied";
    }
}

TEST(ApplyEditorSettings, the_shipped_template_gives_a_readable_editor)
{
    // The settings path is pointed straight at the template in the source tree, so this test must
    // only read settings and never store one.
    m_App::AppEnv.IniFile = testenv::sourceDir() + "/data/QUARN.INI";
    auto ed = editortest::shownEditor();
    m_Cmax::ApplyEditorSettings(*ed);
    EXPECT_EQ(ed->FontSize(), 12.0);
    EXPECT_EQ(ed->ClassColor(fore(platform::cmax::Keyword)), 16711680);
    EXPECT_TRUE(ed->LineNumbering());
    // Flags are stored as -1 for true and 0 for false.
    EXPECT_EQ(m_Registry::INIGet("Editor", "HighLight"), "-1");
}

TEST(ToggleWhiteSpace, switches_every_document_editor_and_stores_the_flag)
{
    editortest::useSettings("");
    RecordingServices services;
    mf::install(&services);
    // The flag is global and may hold a value from elsewhere; starting from false makes the first
    // switch turn it on.
    mf::ProgramOptions.ShowWhiteSpace = false;

    QWidget doc;
    // Document windows are recognised by this object name. The third window below carries another
    // name and has to be left alone.
    doc.setObjectName("f_DOC");
    auto *inDoc = new CmaxCtl(&doc);
    QWidget templateDoc;
    templateDoc.setObjectName("f_DOC");
    // The editor sits one level deeper here, so a search through direct children alone would miss
    // it. The pane is declared after its parent and is therefore destroyed first, which detaches
    // it; in the other order the parent would try to delete an object on the stack.
    QWidget pane(&templateDoc);
    auto *inTemplate = new CmaxCtl(&pane);
    QWidget transfer;
    transfer.setObjectName("f_V24");
    auto *elsewhere = new CmaxCtl(&transfer);

    m_Cmax::ToggleWhiteSpace();
    EXPECT_TRUE(mf::ProgramOptions.ShowWhiteSpace);
    EXPECT_EQ(m_Registry::INIGet("Editor", "ShowWhiteSpace"), "-1");
    EXPECT_TRUE(inDoc->DisplayWhitespace());
    EXPECT_TRUE(inTemplate->DisplayWhitespace()) << "the hidden template document too";
    EXPECT_FALSE(elsewhere->DisplayWhitespace()) << "only document windows";

    m_Cmax::ToggleWhiteSpace();
    EXPECT_FALSE(mf::ProgramOptions.ShowWhiteSpace);
    EXPECT_EQ(m_Registry::INIGet("Editor", "ShowWhiteSpace"), "0");
    EXPECT_FALSE(inDoc->DisplayWhitespace());
    // One call with the same label is expected for each switch, whichever way the flag goes.
    EXPECT_EQ(services.rdisp, (std::vector<std::string>{"Editor_White", "Editor_White"}));
    // The services object lives on the stack, so the global pointer to it is cleared before the
    // test returns.
    mf::install(nullptr);
}

TEST(GetDefaultWord, proposes_the_selection_its_first_line_or_the_word)
{
    auto ed = editortest::shownEditor();
    const std::string text = "N10 G1\r\nN20 G1\r\nN30 G2 X5\r\nN40 G1 Y7\r\nN50 M30";
    struct Case
    {
        const char *name;
        CmaxRange selection;
        const char *word;
    } cases[] = {
        {"selection within a line", range(2, 4, 2, 6), "G2"},
        {"backwards selection within a line", range(2, 6, 2, 4), "G2"},
        {"selection over lines: rest of the first", range(2, 5, 4, 1), "2 X5"},
        {"backwards over lines", range(4, 1, 2, 5), "2 X5"},
        {"no selection: the word at the caret", range(3, 8, 3, 8), "Y7"},
        {"caret right after a word", range(1, 3, 1, 3), "N20"},
    };
    for (const Case &c : cases) {
        ed->SetText(text);
        ed->SetSel(c.selection, false);
        EXPECT_EQ(m_Cmax::GetDefaultWord(*ed), c.word) << c.name;
        // GetSel(true) reports the ends in ascending order, so the backwards cases are sorted
        // before the comparison.
        CmaxRange expected = c.selection;
        expected.Normalize();
        EXPECT_EQ(ed->GetSel(true), expected) << c.name << ": the selection is kept";
    }
}
