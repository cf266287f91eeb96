// Putting a new whole text into an editor, as the text transformations do.
#include "editortools/EditorText.h"

#include "platform/editor/CmaxCtl.h"

#include <gtest/gtest.h>

namespace cmd = platform::cmaxcmd;
using platform::CmaxRange;

TEST(ReplaceWholeText, is_one_undo_step_and_restores_caret_highlight_and_modified)
{
    platform::CmaxCtl editor;
    editor.resize(400, 300);
    editor.show();
    const std::string before = "N10 G1 X1\r\nN20 G1 X2\r\nN30 G1 X3\r\nN40 M30";
    editor.SetText(before);
    editor.SetHighlightedLine(2);
    editor.SetSel(CmaxRange{1, 4, 2, 6, false}, false);
    ASSERT_FALSE(editor.Modified());

    editortools::ReplaceWholeText(editor, "N1 G1 X1\nN2 G1 X2\nN3 G1 X3\nN4 M30");

    EXPECT_EQ(editor.Text(), "N1 G1 X1\r\nN2 G1 X2\r\nN3 G1 X3\r\nN4 M30") << "LF ends lines";
    EXPECT_EQ(editor.GetSel(true), (CmaxRange{1, 4, 1, 4, false}))
        << "the caret at the selection's start, nothing selected";
    EXPECT_EQ(editor.HighlightedLine(), 2);
    EXPECT_TRUE(editor.Modified());
    // Drawing must be switched on again once the replacement is done, or the editor would stop
    // showing changes.
    EXPECT_TRUE(editor.Redraw());
    editor.Undo();
    EXPECT_EQ(editor.Text(), before) << "one undo step";

    // A shorter text: the selection is clamped into it.
    editor.SetSel(CmaxRange{3, 7, 3, 7, false}, false);
    editortools::ReplaceWholeText(editor, "G0");
    EXPECT_EQ(editor.Text(), "G0");
    EXPECT_EQ(editor.GetSel(true), (CmaxRange{0, 2, 0, 2, false}));
}

TEST(ReplaceWholeText, leaves_a_read_only_text_as_it_is)
{
    platform::CmaxCtl editor;
    editor.SetText("G1 X1");
    // Set after the text, because the text has to be in place before the editor is locked.
    editor.SetReadOnly(true);
    editortools::ReplaceWholeText(editor, "G0");
    EXPECT_EQ(editor.Text(), "G1 X1");
    EXPECT_FALSE(editor.Modified());
    // The refused replacement must leave drawing switched on as well.
    EXPECT_TRUE(editor.Redraw());
}
