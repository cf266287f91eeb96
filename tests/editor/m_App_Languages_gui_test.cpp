/*
 * Checks how dialect sections of the settings become languages of the editor control, and how a
 * file path leads to one of them. Each test first writes its settings, because RegisterSprache and
 * SetSyntax read whatever is current when they are called. Registered languages are then looked up
 * by name or seen through the styles of a shown editor. Settings and registered languages are
 * shared by the whole process, so a test has to set up the sections it depends on.
 */
#include "core/m_App_Languages.h"

#include "platform/MessageBox.h"
#include "platform/editor/CmaxCtl.h"
#include "platform/editor/CmaxLanguage.h"

#include "editor_support.h"

#include <gtest/gtest.h>

using platform::cmax::FindLanguage;

TEST(RegisterSprache, turns_the_dialect_section_into_a_language)
{
    // The section is written in capitals but registered as "dina", so names are matched without
    // regard to case. Just the first "=" separates key and value, which leaves "=" as the
    // operator.
    editortest::useSettings("[DINA]\n"
                            "Keywords=  G0  G1 M30 \n"
                            "SingleLineComments=; (\n"
                            "operators==\n"
                            "ScopeKeywords1=IF\n"
                            "ScopeKeywords2=ENDIF\n"
                            "StringDelims=\"\n"
                            "EscapeChar=\\\n"
                            "TerminatorChar=$\n"
                            "TagEntities=&x;\n"
                            "LanguageStyle= 0 \n");
    m_App::RegisterSprache("dina");
    const auto lang = FindLanguage("dina");
    ASSERT_TRUE(lang);
    const platform::cmax::LanguageDef &d = lang->definition();
    // The section has no entry for this; a registered dialect is case sensitive by itself.
    EXPECT_TRUE(d.CaseSensitive);
    // Blanks at both ends are dropped, and each remaining blank becomes a line feed.
    EXPECT_EQ(d.Keywords, "G0\n\nG1\nM30") << "two blanks give an empty entry";
    EXPECT_EQ(d.SingleLineComments, ";\n(");
    EXPECT_EQ(d.Operators, "=");
    EXPECT_EQ(d.ScopeKeywords1, "IF");
    EXPECT_EQ(d.ScopeKeywords2, "ENDIF");
    EXPECT_EQ(d.StringDelims, "\"");
    EXPECT_EQ(d.EscapeChar, "\\");
    EXPECT_EQ(d.TerminatorChar, "$");
    EXPECT_EQ(d.TagEntities, "&x;");
    EXPECT_EQ(d.Style, 0);

    auto ed = editortest::shownEditor();
    // Columns of the first line: G1 at 0, X1 at 3 and the comment from 6 on, so column 7 lies
    // inside the comment.
    ed->SetText("G1 X1 (c\r\ng1");
    ed->SetLanguage("dina");
    EXPECT_EQ(editortest::styleAt(*ed, 0, 0), platform::cmax::Keyword)
        << "the empty entry is skipped";
    EXPECT_EQ(editortest::styleAt(*ed, 0, 3), platform::cmax::Text);
    EXPECT_EQ(editortest::styleAt(*ed, 0, 7), platform::cmax::Comment);
    EXPECT_EQ(editortest::styleAt(*ed, 1, 0), platform::cmax::Text) << "case sensitive";

    // Registering again (the settings dialog's OK) recolours the open editor.
    editortest::useSettings("[dina]\nkeywords=X\n");
    // SetLanguage is not called again: the editor has to pick up the new definition under the same
    // name. G1 and X swap their styles, since X is now the one keyword.
    m_App::RegisterSprache("dina");
    EXPECT_EQ(editortest::styleAt(*ed, 0, 0), platform::cmax::Text);
    EXPECT_EQ(editortest::styleAt(*ed, 0, 3), platform::cmax::Keyword);
}

TEST(RegisterSprache, language_style_is_a_16_bit_number)
{
    struct Case
    {
        const char *name;
        const char *value;
        int style;
        std::size_t messages;
    } cases[] = {
        {"missing", nullptr, 0, 0},         {"one", "1", 1, 0},
        {"half to even down", "2.5", 2, 0}, {"half to even up", "1.5", 2, 0},
        {"leading number", "1x", 1, 0},     {"no number", "x", 0, 0},
        {"beyond 16 bits", "70000", 0, 1},
    };
    for (const Case &c : cases) {
        // Made anew for each case, so the number of recorded message boxes belongs to that value
        // alone.
        platform::msgbox::Script boxes;
        // A null value writes no section at all, which is the case of the missing entry.
        editortest::useSettings(c.value ? std::string("[hpgl]\nLanguageStyle=") + c.value + "\n"
                                        : "");
        m_App::RegisterSprache("hpgl");
        ASSERT_TRUE(FindLanguage("hpgl")) << c.name;
        EXPECT_EQ(FindLanguage("hpgl")->definition().Style, c.style) << c.name;
        EXPECT_EQ(boxes.shown().size(), c.messages) << c.name;
        if (!boxes.shown().empty()) {
            EXPECT_NE(boxes.shown()[0].text.find("mod_App.RegisterSprache"), std::string::npos);
        }
    }
}

TEST(SetSyntax, the_first_dialect_listing_the_extension_else_the_editors_own)
{
    // nc stands in two sections to show that the first one wins, and NCX is in capitals to show
    // that list entries are compared as they are written.
    editortest::useSettings("[dina]\nExtensions=nc tap\n"
                            "[dinb]\nExtensions=nc mpf\n"
                            "[iselncp]\nExtensions=ncp NCX\n"
                            "[heidenhain]\nExtensions=h  hx\n"
                            "[hpgl]\nExtensions=plt\n");
    // The extension is what follows the last dot of the whole path, so "/home/my.folder/file"
    // yields "folder/file", which matches nothing. "cnc" is listed in no section and still leads
    // to dina.
    struct Case
    {
        const char *path;
        const char *language;
    } cases[] = {
        {"/home/u/part.NC", "dina"}, // first in table order, extension lower-cased
        {"/home/u/part.mpf", "dinb"},
        {"/home/u/part.ncx", ""},              // only lower-case list entries can match
        {"/home/u/part.h", "heidenhain"},      // before the fallback's c/c++
        {"/home/u/noextension", "heidenhain"}, // two blanks: the empty extension is listed
        {"/home/u/part.cnc", "dina"},
        {"/home/u/part.cpp", "c/c++"},
        {"/home/u/page.HTM", "html"},
        {"/home/u/x.~pa", "pascal"},
        {"/home/u/x.vbs", "basic"},
        {"/home/u/x.xyz", ""},
        {"/home/my.folder/file", ""}, // the "extension" holds the folder's rest
        {"/home/u/plot.plt", "hpgl"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_App::SetSyntax(c.path), c.language) << c.path;
}
