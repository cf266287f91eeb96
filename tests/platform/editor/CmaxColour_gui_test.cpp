/*
 * Checks how the editor colours text by a registered language, as lines come into view, and by
 * class colours and font styles. The fixture registers the language before opening the editor and
 * closes the editor before unregistering it. Tests set text and language, then read style numbers
 * of single characters; where the moment of colouring matters, they paint first and read the held
 * style. Class colours are read back from Scintilla itself, and printing is judged by the PDF
 * file.
 */
#include "platform/editor/CmaxCtl.h"

#include "editor_support.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>

#include <filesystem>

using platform::CmaxCtl;
using namespace platform::cmax;
using Base = QsciScintillaBase;
namespace fs = std::filesystem;

namespace {

LanguageDef dialect(const std::string &keywords)
{
    LanguageDef d;
    d.CaseSensitive = true;
    d.Keywords = keywords;
    // Two comment openers separated by a newline: either ; or ( starts a comment.
    d.SingleLineComments = ";\n(";
    return d;
}

// Line i reads like N10 G1 X1.5 ;c, with i * 10 as its block number and G2 on each tenth line. The
// keyword's column moves with the digits: 4 in the first line, 8 from block 100000 on.
std::string program(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 24);
    for (int i = 1; i <= lines; ++i)
        text += "N" + std::to_string(i * 10) + (i % 10 == 0 ? " G2" : " G1") + " X1.5 ;c\n";
    return text;
}

class Colouring : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterLanguage("colourtest", dialect("G1\nG2"));
        ed = editortest::shownEditor();
    }
    void TearDown() override
    {
        ed.reset();
        UnregisterLanguage("colourtest");
    }
    std::unique_ptr<CmaxCtl> ed;
};

} // namespace

TEST_F(Colouring, a_dialect_colours_by_its_lists)
{
    ed->SetText("N10 G1 X1.5 ;c\r\n(T1) G2");
    // The language was registered in lower case, so the lookup ignores case while Language returns
    // the given spelling.
    ed->SetLanguage("ColourTest");
    EXPECT_EQ(ed->Language(), "ColourTest") << "kept as given";
    struct Case
    {
        const char *name;
        int line;
        int column;
        int style;
    } cases[] = {
        {"address letter", 0, 0, Text},
        {"block number", 0, 1, Number},
        {"keyword", 0, 4, Keyword},
        {"coordinate", 0, 9, Number},
        {"comment", 0, 13, Comment},
        {"paren comment", 1, 2, Comment},
        {"keyword after a comment", 1, 0, Comment},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editortest::styleAt(*ed, c.line, c.column), c.style) << c.name;

    // The text is not set again, so dropping the language alone must take the colours off
    // characters already styled.
    ed->SetLanguage("");
    for (const Case &c : cases)
        EXPECT_EQ(editortest::styleAt(*ed, c.line, c.column), Text) << "plain text: " << c.name;

    ed->SetLanguage("no such language");
    EXPECT_EQ(editortest::styleAt(*ed, 0, 4), Text);
}

TEST_F(Colouring, registering_again_recolours_open_editors)
{
    ed->SetText("G1 M30");
    ed->SetLanguage("colourtest");
    EXPECT_EQ(editortest::styleAt(*ed, 0, 3), Text);
    // The name differs only in case, so this replaces the definition; the open editor is restyled
    // with no call on it.
    RegisterLanguage("COLOURTEST", dialect("M30"));
    EXPECT_EQ(editortest::styleAt(*ed, 0, 3), Keyword);
    EXPECT_EQ(editortest::styleAt(*ed, 0, 0), Text);
}

// Only painted lines get their colours, so the styles have to be read without colouring anything
// first; otherwise the middle could not be seen waiting.
TEST_F(Colouring, a_long_program_is_coloured_where_it_is_shown)
{
    const int lines = 20000;
    ed->SetText(program(lines));
    ed->SetLanguage("colourtest");
    editortest::paint(*ed);
    EXPECT_EQ(editortest::heldStyleAt(*ed, 0, 4), Keyword) << "the first screen";

    const auto keywordColumn = [&](int line) {
        return static_cast<int>(ed->GetLine(line).find('G'));
    };

    // A jump to the end colours the last lines only.
    ed->ExecuteCmd(platform::cmaxcmd::GotoLine, lines - 1);
    editortest::paint(*ed);
    EXPECT_EQ(editortest::heldStyleAt(*ed, lines - 1, 0), Text);
    EXPECT_EQ(editortest::heldStyleAt(*ed, lines - 2, keywordColumn(lines - 2)), Keyword);
    EXPECT_EQ(editortest::heldStyleAt(*ed, lines / 2, keywordColumn(lines / 2)), Text)
        << "the middle waits";

    // Scrolling back colours what comes into view.
    ed->ExecuteCmd(platform::cmaxcmd::GotoLine, lines / 2);
    editortest::paint(*ed);
    EXPECT_EQ(editortest::heldStyleAt(*ed, lines / 2, keywordColumn(lines / 2)), Keyword);

    // An edit above the skipped lines does not leave stale colours in view.
    ed->SetCaretPos(0, 0);
    ed->SetSelText("(new)\n");
    ed->ExecuteCmd(platform::cmaxcmd::GotoLine, lines / 4);
    editortest::paint(*ed);
    EXPECT_EQ(editortest::heldStyleAt(*ed, lines / 4, 0), Text);
    EXPECT_EQ(editortest::heldStyleAt(*ed, lines / 4, keywordColumn(lines / 4)), Keyword);
}

TEST_F(Colouring, class_colours_and_font_styles)
{
    EXPECT_TRUE(ed->SetClassColor(platform::cmaxcolour::TextFore + 2 * Keyword, 0x0000FF));
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETFORE, Keyword), 0x0000FF);
    EXPECT_TRUE(ed->SetClassColor(platform::cmaxcolour::Window, 0x00EEEE));
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETBACK, Keyword), 0x00EEEE)
        << "a class without its own back colour takes the window's";
    EXPECT_TRUE(ed->SetClassColor(platform::cmaxcolour::TextFore + 2 * Keyword + 1, 0x112233));
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETBACK, Keyword), 0x112233);
    // -1 takes the class's own back colour away, and the window's 0x00EEEE shows again.
    EXPECT_TRUE(ed->SetClassColor(platform::cmaxcolour::TextFore + 2 * Keyword + 1, -1));
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETBACK, Keyword), 0x00EEEE);

    EXPECT_TRUE(
        ed->SetClassFontStyle(Comment, platform::cmaxfont::Bold | platform::cmaxfont::Italic));
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETBOLD, Comment), 1);
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETITALIC, Comment), 1);
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETUNDERLINE, Comment), 0);

    struct Refused
    {
        const char *name;
        int cls;
        std::int32_t value;
    } refused[] = {{"class 31", 31, 0},
                   {"class -1", -1, 0},
                   {"colour beyond 24 bits", 4, 0x1000000},
                   {"negative other than -1", 4, -2}};
    for (const Refused &r : refused)
        EXPECT_FALSE(ed->SetClassColor(r.cls, r.value)) << r.name;
    EXPECT_FALSE(ed->SetClassFontStyle(12, 0));
    EXPECT_FALSE(ed->SetClassFontStyle(0, 8));

    ed->SetFontName("No Such Font Family");
    ed->SetFontSize(10.5);
    EXPECT_EQ(ed->FontName(), "No Such Font Family");
    // Scintilla counts fractional sizes in hundredths of a point, so 10.5 points read back as
    // 1050.
    EXPECT_EQ(ed->SendScintilla(Base::SCI_STYLEGETSIZEFRACTIONAL, Text), 1050);
}

TEST_F(Colouring, prints_the_coloured_text)
{
    ed->SetText(program(200));
    ed->SetLanguage("colourtest");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path pdf = fs::path(testenv::folders().scratch) / "print.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    EXPECT_TRUE(ed->PrintContents(printer));
    // An assertion that ends the test, because file_size throws when the file is missing.
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 1000u);
}

TEST_F(Colouring, a_line_beyond_the_plain_limit_stays_uncoloured_and_its_neighbours_do_not)
{
    // 6 + 200 + 3 characters, 209 in all, against a limit of 100. A keyword stands at each end, so
    // Text at columns 0 and 208 shows that neither was coloured.
    const std::string longLine = "G1 X1 " + std::string(200, 'Y') + " G2";
    ed->SetPlainLineLength(100);
    EXPECT_EQ(ed->PlainLineLength(), 100);
    ed->SetLanguage("colourtest");
    struct Case
    {
        const char *name;
        std::string text;
        int longLine; // index of the long line
    } cases[] = {
        {"the only line, styled on its own", longLine, 0},
        {"between coloured lines, styled with them", "G1 X1\n" + longLine + "\nG2 X2\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ed->SetText(c.text);
        editortest::paint(*ed);
        EXPECT_EQ(editortest::heldStyleAt(*ed, c.longLine, 0), Text);
        EXPECT_EQ(editortest::heldStyleAt(*ed, c.longLine, static_cast<int>(longLine.size()) - 1),
                  Text);
        if (c.longLine > 0) {
            EXPECT_EQ(editortest::heldStyleAt(*ed, 0, 0), Keyword);
            EXPECT_EQ(editortest::heldStyleAt(*ed, c.longLine + 1, 0), Keyword);
        }
    }
    // Without the limit the same line is coloured as any other.
    ed->SetPlainLineLength(0);
    editortest::paint(*ed);
    EXPECT_EQ(editortest::heldStyleAt(*ed, 1, 0), Keyword);
}
