/*
 * Tests the editor's text handling, loading, selections, undo, clipboard, commands, bookmarks,
 * events, typing and view settings. The fixture opens a fresh editor for a test and counts its
 * Change and SelChange signals; a test prepares the text, calls reset where the preparation raised
 * signals, acts, and compares text, selection and counts. Many tests run a table of cases on one
 * editor, so a case has to set what it depends on. Lines and columns count from 0, and columns
 * count characters. Text crosses the interface as UTF-8, except in the byte members, which use
 * cp1252.
 */
#include "platform/editor/CmaxCtl.h"

#include "editor_support.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>
#include <fstream>

using platform::CmaxCtl;
using platform::CmaxRange;
namespace cmd = platform::cmaxcmd;
namespace fs = std::filesystem;

namespace {

class Editor : public testing::Test
{
protected:
    void SetUp() override
    {
        ed = editortest::shownEditor();
        // The signals come from one editor here, so the sender check catches a wrong pointer; the
        // counters let tests ask how often and not only whether.
        QObject::connect(ed.get(), &CmaxCtl::Change, [this](CmaxCtl *c) {
            EXPECT_EQ(c, ed.get());
            ++changes;
        });
        QObject::connect(ed.get(), &CmaxCtl::SelChange, [this](CmaxCtl *) { ++selChanges; });
    }
    // Called after the preparation, since SetText itself raises Change and would spoil the count.
    void reset()
    {
        changes = 0;
        selChanges = 0;
    }
    // The ends are taken as given, so a start behind the end describes a backward selection. The
    // remaining member keeps its default.
    CmaxRange range(int sl, int sc, int el, int ec)
    {
        CmaxRange r;
        r.StartLineNo = sl;
        r.StartColNo = sc;
        r.EndLineNo = el;
        r.EndColNo = ec;
        return r;
    }
    std::unique_ptr<CmaxCtl> ed;
    int changes = 0;
    int selChanges = 0;
};

std::string file(const std::string &name, const std::string &bytes)
{
    const fs::path path = fs::path(testenv::folders().scratch) / name;
    // Binary mode keeps LF and high bytes as given. The temporary stream is closed at the end of
    // this statement, so the file is complete when the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

} // namespace

TEST_F(Editor, text_is_stored_with_crlf_line_ends)
{
    struct Case
    {
        const char *name;
        std::string in;
        std::string text;
        int lines;
    } cases[] = {
        {"empty text has one line", "", "", 1},
        {"LF lines", "N10 G0\nN20 G1\n", "N10 G0\r\nN20 G1\r\n", 3},
        {"lone CR lines", "A\rB", "A\r\nB", 2},
        {"CR LF stays", "A\r\nB\r\n", "A\r\nB\r\n", 3},
        {"mixed ends and an empty line", "A\n\r\nB\rC", "A\r\n\r\nB\r\nC", 4},
        {"a CR LF split by nothing else is one end", "\r\n\r\n", "\r\n\r\n", 3},
    };
    // In the mixed case LF, CR LF and a lone CR give three ends and so four lines; an LF before a
    // CR LF is an end of its own.
    for (const Case &c : cases) {
        ed->SetText(c.in);
        EXPECT_EQ(ed->Text(), c.text) << c.name;
        EXPECT_EQ(ed->LineCount(), c.lines) << c.name;
        EXPECT_EQ(ed->TextLength(), static_cast<int>(c.text.size())) << c.name;
    }
}

TEST_F(Editor, cp1252_bytes_survive_the_round_trip)
{
    // Euro sign, a-umlaut, degree, an undefined byte, and a NUL inside a line.
    const std::string bytes = std::string("X\x80 \xE4\xB0\x81") + '\0' + "Z\r\nN2";
    // The 12 bytes include a NUL, which is added as a separate character because a literal would
    // end there when turned into a string.
    ed->SetTextBytes(bytes);
    EXPECT_EQ(ed->TextBytes(), bytes);
    // X, the Euro sign, a blank and a-umlaut take 1 + 3 + 1 + 2 = 7 bytes in UTF-8, hence the cut
    // at 7.
    EXPECT_EQ(ed->GetLine(0).substr(0, 7), "X\xE2\x82\xAC \xC3\xA4") << "UTF-8 across the layer";
    EXPECT_EQ(ed->TextLength(), static_cast<int>(bytes.size())) << "one character per byte";

    // Typed and pasted text is counted the same way.
    ed->SetCaretPos(1, 9999);
    ed->SetSelText("\xC3\xA4\n");
    // The a-umlaut is one character although it takes two bytes, and the newline becomes CR LF: 1
    // + 2 = 3.
    EXPECT_EQ(ed->TextLength(), static_cast<int>(bytes.size()) + 3);
    ed->Undo();
    EXPECT_EQ(ed->TextLength(), static_cast<int>(bytes.size()));
}

TEST_F(Editor, a_text_loaded_in_pieces_is_the_text_loaded_whole)
{
    // Every kind of line end, cp1252 bytes of two and three UTF-8 bytes, and a CR as the
    // last byte: with pieces of 1 to 7 bytes every one of them is split somewhere.
    const std::string bytes = "N1 G1\r\nN2\rN3\nX\x80\xE4\r\n\r\n\n\rZ\xB0\r\n\r";
    // The reference: the same bytes loaded by the call without pieces. Line ends and characters
    // cut by a piece's edge must come out the same.
    CmaxCtl whole;
    whole.SetTextBytes(bytes);
    for (std::size_t piece = 1; piece <= 7; ++piece) {
        SCOPED_TRACE(piece);
        // Old text and a bookmark are put in first, so that the checks below can show that the
        // load removes both.
        ed->SetText("old");
        ed->ExecuteCmd(cmd::BookmarkToggle);
        reset();
        std::vector<std::size_t> steps;
        int changesBetween = 0;
        ASSERT_TRUE(ed->SetTextBytes(bytes, piece, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, bytes.size());
            steps.push_back(done);
            // Looks at the counter inside each step, since the final count of 1 could not tell an
            // early event from one after the load.
            changesBetween += changes;
            return true;
        }));
        EXPECT_EQ(ed->TextBytes(), whole.TextBytes());
        EXPECT_EQ(ed->Text(), whole.Text());
        EXPECT_EQ(ed->TextLength(), whole.TextLength());
        EXPECT_EQ(ed->LineCount(), whole.LineCount());
        EXPECT_EQ(changesBetween, 0) << "no event while the text is half there";
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(ed->Modified());
        EXPECT_FALSE(ed->CanUndo());
        EXPECT_TRUE(ed->GetAllBookmarks().empty());
        EXPECT_TRUE(ed->Redraw()) << "drawn again after the load";
        ASSERT_FALSE(steps.empty());
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        // The callback runs between pieces: 27 bytes in pieces of 7 need four pieces, and the last
        // one must not report 27 of 27.
        EXPECT_LT(steps.back(), bytes.size()) << "no step after the last piece";
    }

    // A load stopped after its first piece holds that piece, and says so.
    int calls = 0;
    // Returning false stops the load. The text keeps the first 4 bytes, so a caller that stops
    // must deal with a partial text.
    EXPECT_FALSE(ed->SetTextBytes(bytes, 4, [&](std::size_t, std::size_t) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ed->TextBytes(), "N1 G");
    EXPECT_EQ(ed->TextLength(), 4);
}

TEST_F(Editor, open_file_loads_the_bytes_without_a_change_event)
{
    ed->SetText("old");
    ed->ExecuteCmd(cmd::BookmarkToggle);
    // Read-only blocks edits but not loading, and the flag has to survive the load.
    ed->SetReadOnly(true);
    reset();
    const std::string path = file("open.nc", "N10 G1 X\xB0\nN20 M30\n");
    ASSERT_TRUE(ed->OpenFile(path));
    EXPECT_EQ(ed->TextBytes(), "N10 G1 X\xB0\r\nN20 M30\r\n") << "loaded although read-only";
    EXPECT_TRUE(ed->ReadOnly());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(ed->Modified());
    EXPECT_FALSE(ed->CanUndo());
    EXPECT_TRUE(ed->GetAllBookmarks().empty());
    EXPECT_EQ(ed->GetSel(false), range(0, 0, 0, 0));

    EXPECT_FALSE(ed->OpenFile(path + ".missing"));
    EXPECT_EQ(ed->LineCount(), 3) << "a failed open leaves the text";

    ed->SetReadOnly(false);
    reset();
    ed->SetText("new");
    EXPECT_EQ(changes, 1) << "setting the text is a change";
}

TEST_F(Editor, get_line_outside_the_text_is_empty)
{
    ed->SetText("N10 G0\r\nN20 \xC3\xA4\r\n");
    struct Case
    {
        int index;
        const char *line;
    } cases[] = {{0, "N10 G0"}, {1, "N20 \xC3\xA4"}, {2, ""}, {3, ""}, {-1, ""}, {1000, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(ed->GetLine(c.index), c.line) << c.index;
}

TEST_F(Editor, selections_unnormalised_and_normalised)
{
    ed->SetText("N10 G0 X1\r\nN20 \xC3\xA4\xC3\xA4 Y2\r\nN30");
    struct Case
    {
        const char *name;
        CmaxRange set;
        CmaxRange raw;
        CmaxRange normal;
        const char *text;
    } cases[] = {
        {"forwards", range(0, 4, 1, 3), range(0, 4, 1, 3), range(0, 4, 1, 3), "G0 X1\r\nN20"},
        {"backwards keeps its direction", range(1, 3, 0, 4), range(1, 3, 0, 4), range(0, 4, 1, 3),
         "G0 X1\r\nN20"},
        {"backwards within a line", range(0, 6, 0, 4), range(0, 6, 0, 4), range(0, 4, 0, 6), "G0"},
        {"columns count characters", range(1, 4, 1, 6), range(1, 4, 1, 6), range(1, 4, 1, 6),
         "\xC3\xA4\xC3\xA4"},
        {"column 9999 is the end of the line", range(1, 4, 1, 9999), range(1, 4, 1, 9),
         range(1, 4, 1, 9), "\xC3\xA4\xC3\xA4 Y2"},
        {"lines beyond the text are clamped", range(-3, -1, 99, 2), range(0, 0, 2, 2),
         range(0, 0, 2, 2), "N10 G0 X1\r\nN20 \xC3\xA4\xC3\xA4 Y2\r\nN3"},
    };
    for (const Case &c : cases) {
        ed->SetSel(c.set, false);
        // With false the selection runs from anchor to caret, so a backward one keeps its start
        // behind its end; with true the earlier end comes first.
        EXPECT_EQ(ed->GetSel(false), c.raw) << c.name;
        EXPECT_EQ(ed->GetSel(true), c.normal) << c.name;
        EXPECT_EQ(ed->SelText(), c.text) << c.name;
    }
}

TEST_F(Editor, sel_text_replaces_or_inserts_at_the_caret)
{
    ed->SetText("N10 G1 X1,5");
    ed->SetCaretPos(0, 9);
    ed->SetSelText(".");
    EXPECT_EQ(ed->Text(), "N10 G1 X1.,5");
    EXPECT_EQ(ed->GetSel(false), range(0, 10, 0, 10)) << "caret after the insertion";

    // Takes out the first four characters, N10 and the blank, and puts two lines in; that removal
    // and insertion may raise only one Change.
    ed->SetSel(range(0, 0, 0, 4), false);
    reset();
    ed->SetSelText("A\nB");
    EXPECT_EQ(ed->Text(), "A\r\nBG1 X1.,5");
    EXPECT_EQ(changes, 1) << "one change event per call";
    EXPECT_EQ(ed->GetSel(false), range(1, 1, 1, 1));

    // The range is exactly A, the line end and B, so empty text acts as a delete and joins the
    // lines again.
    ed->SetSel(range(0, 0, 1, 1), false);
    ed->SetSelText("");
    EXPECT_EQ(ed->Text(), "G1 X1.,5");

    ed->InsertAtCaret("N5 ");
    EXPECT_EQ(ed->Text(), "N5 G1 X1.,5");
    EXPECT_EQ(ed->GetSel(false), range(0, 3, 0, 3));

    ed->SetReadOnly(true);
    ed->SetSelText("x");
    ed->InsertAtCaret("y");
    EXPECT_EQ(ed->Text(), "N5 G1 X1.,5") << "refused while read-only";
    EXPECT_FALSE(ed->CanCut());
    EXPECT_FALSE(ed->CanPaste());
}

TEST_F(Editor, undo_steps_group_edits)
{
    // SetText starts a new history, so the first undo step is the one opened below.
    ed->SetText("A");
    EXPECT_FALSE(ed->CanUndo());
    ed->ExecuteCmd(cmd::BeginUndoStep);
    ed->SetCaretPos(0, 1);
    ed->SetSelText("B");
    ed->SetSelText("C");
    ed->ExecuteCmd(cmd::EndUndoStep);
    // The begin is already closed, so this call fails and changes no grouping; D then becomes a
    // step of its own.
    EXPECT_FALSE(ed->ExecuteCmd(cmd::EndUndoStep)) << "an end without its begin";
    ed->SetSelText("D");
    EXPECT_EQ(ed->Text(), "ABCD");
    ed->Undo();
    EXPECT_EQ(ed->Text(), "ABC");
    ed->Undo();
    EXPECT_EQ(ed->Text(), "A") << "the step is undone as one";
    EXPECT_FALSE(ed->CanUndo());
    EXPECT_TRUE(ed->CanRedo());
    ed->Redo();
    EXPECT_EQ(ed->Text(), "ABC");
    EXPECT_TRUE(ed->Modified());

    ed->SetModified(false);
    EXPECT_FALSE(ed->Modified());
    ed->SetModified(true);
    EXPECT_TRUE(ed->Modified()) << "a transformation marks the text modified";

    ed->SetUndoLimit(0);
    ed->SetSelText("E");
    // Neither the step just redone nor the insertion of E can be taken back at this point.
    EXPECT_FALSE(ed->CanUndo()) << "no undo history kept";
}

TEST_F(Editor, clipboard_commands)
{
    ed->SetText("N10 G1");
    ed->SetSel(range(0, 4, 0, 6), false);
    EXPECT_TRUE(ed->CanCopy());
    ed->Cut();
    EXPECT_EQ(ed->Text(), "N10 ");
    EXPECT_EQ(QApplication::clipboard()->text(), "G1");
    EXPECT_FALSE(ed->CanCopy());
    QApplication::clipboard()->setText("X1\nY2");
    EXPECT_TRUE(ed->CanPaste());
    ed->Paste();
    EXPECT_EQ(ed->Text(), "N10 X1\r\nY2") << "pasted line ends become CR LF";
}

TEST_F(Editor, numbered_commands)
{
    const std::string text = "n10 g1\r\nN20 X1\r\nN30";
    struct Case
    {
        const char *name;
        int command;
        std::int32_t data;
        CmaxRange before;
        std::string text;
        CmaxRange after;
    } cases[] = {
        {"upper case", cmd::UpperCase, 0, range(0, 0, 0, 3), "N10 g1\r\nN20 X1\r\nN30",
         range(0, 0, 0, 3)},
        {"lower case", cmd::LowerCase, 0, range(1, 4, 1, 6), "n10 g1\r\nN20 x1\r\nN30",
         range(1, 4, 1, 6)},
        {"select the caret line with its end", cmd::SelectLine, 0, range(1, 2, 1, 2), text,
         range(1, 0, 2, 0)},
        {"select the last line", cmd::SelectLine, 0, range(2, 1, 2, 1), text, range(2, 0, 2, 3)},
        {"select all", cmd::SelectAll, 0, range(1, 1, 1, 1), text, range(0, 0, 2, 3)},
        {"drop the selection keeps the caret", cmd::DropSelection, 0, range(0, 1, 1, 2), text,
         range(1, 2, 1, 2)},
        {"go to line", cmd::GotoLine, 2, range(0, 3, 0, 3), text, range(2, 0, 2, 0)},
        {"go to a line beyond the end", cmd::GotoLine, 50, range(0, 3, 0, 3), text,
         range(2, 0, 2, 0)},
        {"go to a negative line", cmd::GotoLine, -4, range(1, 3, 1, 3), text, range(0, 0, 0, 0)},
        {"line down", cmd::LineDown, 0, range(0, 2, 0, 2), text, range(1, 2, 1, 2)},
        {"document start", cmd::DocumentStart, 0, range(2, 2, 2, 2), text, range(0, 0, 0, 0)},
    };
    // Text and selection are set again for each case, since the case commands change the text.
    for (const Case &c : cases) {
        ed->SetText(text);
        ed->SetSel(c.before, false);
        EXPECT_TRUE(ed->ExecuteCmd(c.command, c.data)) << c.name;
        EXPECT_EQ(ed->Text(), c.text) << c.name;
        EXPECT_EQ(ed->GetSel(false), c.after) << c.name;
    }
    EXPECT_FALSE(ed->ExecuteCmd(9999)) << "an unknown command does nothing";
}

TEST_F(Editor, go_to_line_raises_sel_change_at_once_even_in_place)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\n";
    ed->SetText(text);
    // A second listener reads the selection inside the signal, which shows that the caret has
    // already moved when it is raised.
    int seenLine = -1;
    QObject::connect(ed.get(), &CmaxCtl::SelChange,
                     [&](CmaxCtl *c) { seenLine = c->GetSel(true).StartLineNo; });
    reset();
    // No event loop runs between the command and the check, so a signal left for later would fail
    // here.
    ed->ExecuteCmd(cmd::GotoLine, 400);
    EXPECT_EQ(selChanges, 1) << "raised inside the command";
    EXPECT_EQ(seenLine, 400);
    const long first = ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_LE(first, 400);
    EXPECT_GT(first + onScreen, 400) << "the line is brought into view";
    ed->ExecuteCmd(cmd::GotoLine, 400);
    EXPECT_EQ(selChanges, 2) << "also when the caret was there already";

    // Other members raise it only when the selection moved.
    ed->SetSel(ed->GetSel(false), false);
    // Writing back the same selection is no move, unlike GotoLine, which raises the signal
    // regardless.
    EXPECT_EQ(selChanges, 2);
    ed->SetCaretPos(3, 1);
    EXPECT_EQ(selChanges, 3);
}

TEST_F(Editor, bookmarks_toggle_wrap_and_clear)
{
    ed->SetText("A\r\nB\r\nC\r\nD\r\nE");
    EXPECT_TRUE(ed->GetAllBookmarks().empty()) << "none: an empty array";
    EXPECT_FALSE(ed->ExecuteCmd(cmd::BookmarkNext));
    for (int line : {3, 1}) {
        ed->SetCaretPos(line, 0);
        ed->ExecuteCmd(cmd::BookmarkToggle);
    }
    EXPECT_EQ(ed->GetAllBookmarks(), (std::vector<std::int32_t>{1, 3}));

    struct Step
    {
        int command;
        int line;
    } steps[] = {{cmd::BookmarkNext, 3},
                 {cmd::BookmarkNext, 1},
                 {cmd::BookmarkPrevious, 3},
                 {cmd::BookmarkPrevious, 1},
                 {cmd::BookmarkPrevious, 3}};
    ed->SetCaretPos(2, 0);
    for (const Step &s : steps) {
        EXPECT_TRUE(ed->ExecuteCmd(s.command));
        EXPECT_EQ(ed->GetSel(true).StartLineNo, s.line);
    }

    ed->SetCaretPos(1, 0);
    ed->ExecuteCmd(cmd::BookmarkToggle);
    EXPECT_EQ(ed->GetAllBookmarks(), (std::vector<std::int32_t>{3}));
    ed->SetCaretPos(0, 0);
    ed->SetSelText("N\n");
    EXPECT_EQ(ed->GetAllBookmarks(), (std::vector<std::int32_t>{4})) << "moves with its line";
    ed->ExecuteCmd(cmd::BookmarkClearAll);
    EXPECT_TRUE(ed->GetAllBookmarks().empty());

    // The first image of the image list marks bookmarked lines.
    const int bookmarkMarker = 1;
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, bookmarkMarker),
              QsciScintillaBase::SC_MARK_BOOKMARK);
    QPixmap icon(24, 24);
    icon.fill(Qt::blue);
    ed->SetImageList({icon});
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, bookmarkMarker),
              QsciScintillaBase::SC_MARK_RGBAIMAGE);
}

TEST_F(Editor, highlighted_line_follows_its_line)
{
    ed->SetText("A\r\nB\r\nC");
    EXPECT_EQ(ed->HighlightedLine(), -1);
    ed->SetHighlightedLine(1);
    EXPECT_EQ(ed->HighlightedLine(), 1);
    ed->SetCaretPos(0, 0);
    // Inserting a line above moves the highlight from 1 to 2, so it belongs to the line and not to
    // its number.
    ed->SetSelText("X\n");
    EXPECT_EQ(ed->HighlightedLine(), 2);
    ed->SetHighlightedLine(-1);
    EXPECT_EQ(ed->HighlightedLine(), -1);
    ed->SetHighlightedLine(17);
    EXPECT_EQ(ed->HighlightedLine(), -1) << "a line beyond the text highlights nothing";
    ed->SetHighlightedLine(0);
    ed->SetHighlight(false);
    EXPECT_EQ(ed->HighlightedLine(), 0) << "kept while not drawn";
}

TEST_F(Editor, key_press_can_replace_the_typed_character)
{
    // The document window's typing filter: "," becomes "." through SelText and SetSel.
    QObject::connect(ed.get(), &CmaxCtl::KeyPress, [](CmaxCtl *c, int key, int, bool &cancel) {
        if (key != ',')
            return;
        cancel = true;
        // Read before the edit: the caret after the point is computed from the old start, one
        // column on. The range is normalised, so this holds for a backward selection too.
        CmaxRange r = c->GetSel(true);
        c->SetSelText(".");
        r.StartColNo += 1;
        r.EndColNo = r.StartColNo;
        r.EndLineNo = r.StartLineNo;
        c->SetSel(r, true);
    });
    std::vector<int> codes;
    QObject::connect(ed.get(), &CmaxCtl::KeyPress, [&](CmaxCtl *, int key, int shift, bool &) {
        // Packs key and shift into one number: the comma gives 440, the 5 gives 530, and 0xE4 with
        // Shift gives 2281. This handler sees the comma as well, since cancelling does not stop
        // other slots.
        codes.push_back(key * 10 + shift);
    });
    ed->SetText("X15");
    ed->SetCaretPos(0, 2);
    reset();
    editortest::type(*ed, Qt::Key_Comma, ",");
    editortest::type(*ed, Qt::Key_5, "5");
    editortest::type(*ed, Qt::Key_A, QString(QChar(0xE4)), Qt::ShiftModifier);
    // The literal is split because the 5 would otherwise be read as part of the hex escape.
    EXPECT_EQ(ed->Text(), "X1.5\xC3\xA4"
                          "5");
    EXPECT_EQ(ed->GetSel(false), range(0, 5, 0, 5));
    EXPECT_EQ(codes, (std::vector<int>{',' * 10, '5' * 10, 0xE4 * 10 + 1}));
    EXPECT_EQ(changes, 3) << "one change per key";
    EXPECT_EQ(ed->TextLength(), 6);

    // Typing into a selection with the filter replaces the selection.
    ed->SetSel(range(0, 0, 0, 3), false);
    editortest::type(*ed, Qt::Key_Comma, ",");
    EXPECT_EQ(ed->Text(), ".5\xC3\xA4"
                          "5");
}

TEST_F(Editor, mouse_and_context_menu_events)
{
    ed->SetText("N10 G1 X10\r\nN20 G1 Y20");
    std::vector<int> buttons;
    bool cancelPress = true;
    QObject::connect(ed.get(), &CmaxCtl::MouseDown,
                     [&](CmaxCtl *, int button, int shift, int, int, bool &cancel) {
                         // Button and shift share one number: 12 is the left button with Ctrl, 10
                         // the same button alone.
                         buttons.push_back(button * 10 + shift);
                         cancel = cancelPress;
                     });
    int menus = 0;
    QObject::connect(ed.get(), &CmaxCtl::ContextMenu, [&](CmaxCtl *, QPoint) { ++menus; });

    const QPoint inText = ed->viewport()->rect().center();
    const QPointF global = ed->viewport()->mapToGlobal(QPointF(inText));
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inText), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(ed->viewport(), &press);
    }
    EXPECT_EQ(ed->GetSel(false), range(0, 0, 0, 0)) << "a cancelled press moves nothing";
    cancelPress = false;
    {
        // x = 2000 lies beyond the text, and y = 4 lies in the first line, whose N10 G1 X10 ends
        // at column 10.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2000, 4), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ed->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2000, 4), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(ed->viewport(), &release);
    }
    EXPECT_EQ(ed->GetSel(false).EndColNo, 10)
        << "a press right of the text puts the caret at its end";
    EXPECT_EQ(buttons, (std::vector<int>{12, 10}));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, inText, global.toPoint());
    QApplication::sendEvent(ed->viewport(), &menu);
    EXPECT_EQ(menus, 1);
    // Gives a menu that was only scheduled the chance to open before the windows are checked.
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w != ed.get()) << "no menu of its own";
}

TEST_F(Editor, current_word_at_the_caret)
{
    ed->SetText("N10 G01 X12.5");
    struct Case
    {
        int column;
        const char *word;
    } cases[] = {{5, "G01"}, {4, "G01"}, {7, "G01"}, {9, "X12"}, {0, "N10"}};
    // Column 7 is just behind G01 and still counts as that word, and the point ends X12.
    for (const Case &c : cases) {
        ed->SetCaretPos(0, c.column);
        EXPECT_EQ(ed->CurrentWord(), c.word) << c.column;
    }
    ed->SetText("A  B");
    // Column 2 lies between two blanks, so there is no word on either side.
    ed->SetCaretPos(0, 2);
    EXPECT_EQ(ed->CurrentWord(), "");
}

TEST_F(Editor, typing_indents_and_normalises_keywords)
{
    struct Case
    {
        const char *name;
        const char *language;
        int mode;
        bool expandTabs;
        bool normalise;
        const char *before;
        const char *typed;
        const char *after;
    } cases[] = {
        {"no indentation", "", 0, true, false, "  A", "\r", "  A\r\n"},
        {"indentation of the line before", "", 1, true, false, "  A", "\rB", "  A\r\n  B"},
        {"one step more after a scope opener", "c/c++", 2, true, false, "  if (a) {", "\rb",
         "  if (a) {\r\n    b"},
        {"a tab for the step when tabs stay", "c/c++", 2, false, false, "{", "\rb", "{\r\n\tb"},
        {"keyword written as listed once the word ends", "basic", 0, true, true, "",
         "dim x as long ", "Dim x As Long "},
        {"ended by a new line", "basic", 0, true, true, "", "end\r", "End\r\n"},
        {"off: as typed", "basic", 0, true, false, "", "dim ", "dim "},
        {"case-sensitive languages are left alone", "c/c++", 0, true, true, "", "INT ", "INT "},
    };
    for (const Case &c : cases) {
        ed->SetText(c.before);
        ed->SetLanguage(c.language);
        ed->SetAutoIndentMode(c.mode);
        // Sets the step: two blanks when tabs are expanded, so the indentation after the brace
        // grows from 2 to 4; otherwise one tab.
        ed->SetTabWidth(c.expandTabs ? 2 : 4);
        ed->SetExpandTabs(c.expandTabs);
        ed->SetNormalizeCase(c.normalise);
        ed->SetCaretPos(0, 9999);
        // Characters go in as single key events, since indentation and keyword case are worked out
        // while typing. A keyword changes only when a blank or Return ends it, which is why the
        // keyword cases end in one.
        for (const char *t = c.typed; *t; ++t) {
            const int key = *t == '\r' ? Qt::Key_Return : (*t == ' ' ? Qt::Key_Space : Qt::Key_A);
            editortest::type(*ed, key, QString(QChar(*t)));
        }
        EXPECT_EQ(ed->Text(), c.after) << c.name;
    }
    EXPECT_FALSE(ed->SetAutoIndentMode(3));
    EXPECT_FALSE(ed->SetTabWidth(0));
}

TEST_F(Editor, view_settings)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "N" + std::to_string(i) + "\n";
    ed->SetText(text);
    ed->SetLineNumbering(true);

    // Line numbers in another base or from another start are written into the margin for
    // the lines in view.
    EXPECT_FALSE(ed->SetLineNumberStyle(7));
    EXPECT_TRUE(ed->SetLineNumberStyle(16));
    ed->SetLineNumberStart(0);
    ed->ExecuteCmd(platform::cmaxcmd::GotoLine, 26);
    editortest::paint(*ed);
    char number[16] = {};
    ed->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, 26ul, static_cast<void *>(number));
    EXPECT_STREQ(number, "1A") << "line 26 from 0 in base 16";
    EXPECT_GT(ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0ul), 0);
    ed->SetLineNumbering(false);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0ul), 0);

    // The wheel scrolls one line per step while smooth scrolling is on.
    const auto wheel = [&] {
        // An angle of -120 is one notch of the wheel, scrolling down; the result is how many lines
        // the view moved.
        const long before = ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        QWheelEvent event(QPointF(10, 10), ed->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ed->viewport(), &event);
        return ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) - before;
    };
    ed->SetSmoothScroll(true);
    EXPECT_EQ(wheel(), 1);
    ed->SetSmoothScroll(false);
    EXPECT_GT(wheel(), 1);

    ed->SetDisplayWhitespace(true);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETVIEWWS),
              QsciScintillaBase::SCWS_VISIBLEALWAYS);
    ed->SetSelBounds(true);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETSELEOLFILLED), 1);
    ed->SetDragDrop(false);
    EXPECT_FALSE(ed->viewport()->acceptDrops());
    ed->SetLeftMargin(false);
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1ul), 0);
}
