/*
 * Tests find and replace by commands: set the text, the caret or selection, the two strings and
 * the three options, then run a command and compare its result, the selection and the text.
 * FindNext and FindPrevious go on from the current selection and wrap round the ends, so repeated
 * calls give a chain of matches. ReplaceNext builds on that, replacing only a match that is
 * already selected. One test uses FindNext as the measure for ReplaceAllText, so both must agree
 * on what a match is.
 */
#include "platform/editor/CmaxCtl.h"

#include "editor_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>

using platform::CmaxCtl;
using platform::CmaxRange;
namespace cmd = platform::cmaxcmd;

namespace {

// The tables fill this by position, so {false, true, false} means whole word only; a changed order
// would alter cases without an error.
struct Options
{
    bool regExp = false;
    bool wholeWord = false;
    bool matchCase = false;
};

class Find : public testing::Test
{
protected:
    void SetUp() override { ed = editortest::shownEditor(); }
    // Sends On or Off for all three, since the editor keeps its options from one case to the next.
    void options(const Options &o)
    {
        ed->ExecuteCmd(o.wholeWord ? cmd::WholeWordOn : cmd::WholeWordOff);
        ed->ExecuteCmd(o.matchCase ? cmd::MatchCaseOn : cmd::MatchCaseOff);
        ed->ExecuteCmd(o.regExp ? cmd::RegExpOn : cmd::RegExpOff);
    }
    // The selected match as "line:start-end", or "-" without a selection.
    std::string selection()
    {
        // Normalised, so a match reads the same after searching in either direction. An empty
        // match also gives "-", so tests for such matches compare the range itself.
        const CmaxRange r = ed->GetSel(true);
        if (r.IsEmpty())
            return "-";
        return std::to_string(r.StartLineNo) + ":" + std::to_string(r.StartColNo) + "-" +
               std::to_string(r.EndColNo);
    }
    std::unique_ptr<CmaxCtl> ed;
};

const char *program = "N10 G1 X10\r\nN20 g1 X-10\r\nN30 G10 X10\r\nN40 M30";

} // namespace

TEST_F(Find, next_and_previous_with_options_wrap_around)
{
    struct Case
    {
        const char *name;
        const char *text;
        Options options;
        int command;
        CmaxRange from;
        std::vector<std::string> visits;
    } cases[] = {
        {"forwards, any case", "G1", {}, cmd::FindNext, {}, {"0:4-6", "1:4-6", "2:4-6", "0:4-6"}},
        {"match case", "g1", {false, false, true}, cmd::FindNext, {}, {"1:4-6", "1:4-6"}},
        {"whole word", "G1", {false, true, false}, cmd::FindNext, {}, {"0:4-6", "1:4-6", "0:4-6"}},
        {"backwards from the end",
         "X10",
         {},
         cmd::FindPrevious,
         {3, 7, 3, 7, false},
         {"2:8-11", "0:7-10", "2:8-11"}},
        {"regular expression",
         "X-?[0-9]+",
         {true, false, false},
         cmd::FindNext,
         {},
         {"0:7-10", "1:7-11", "2:8-11", "0:7-10"}},
        {"not found", "Z9", {}, cmd::FindNext, {}, {"-"}},
    };
    for (const Case &c : cases) {
        ed->SetText(program);
        ed->SetSel(c.from, false);
        ed->SetFindText(c.text);
        options(c.options);
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            const bool found = ed->ExecuteCmd(c.command);
            EXPECT_EQ(found, c.visits[i] != "-") << c.name << " step " << i;
            EXPECT_EQ(selection(), c.visits[i]) << c.name << " step " << i;
        }
    }
}

TEST_F(Find, replace_all_in_the_text_or_the_selection_is_one_undo_step)
{
    struct Case
    {
        const char *name;
        const char *find;
        const char *repl;
        Options options;
        bool inSelection;
        bool keepCase;
        int replaced;
        const char *result;
    } cases[] = {
        {"whole text",
         "X10",
         "X20",
         {},
         false,
         false,
         2,
         "N10 G1 X20\r\nN20 g1 X-10\r\nN30 G10 X20\r\nN40 M30"},
        {"only the selected lines 1 and 2",
         "X",
         "Y",
         {},
         true,
         false,
         2,
         "N10 G1 X10\r\nN20 g1 Y-10\r\nN30 G10 Y10\r\nN40 M30"},
        {"whole words in any case",
         "g1",
         "G01",
         {false, true, false},
         false,
         false,
         2,
         "N10 G01 X10\r\nN20 G01 X-10\r\nN30 G10 X10\r\nN40 M30"},
        {"keeping the case of each match",
         "g1",
         "g01",
         {false, true, false},
         false,
         true,
         2,
         "N10 G01 X10\r\nN20 g01 X-10\r\nN30 G10 X10\r\nN40 M30"},
        {"regular groups",
         "X(-?)([0-9]+)",
         "X\\1\\2.0",
         {true, false, false},
         false,
         false,
         3,
         "N10 G1 X10.0\r\nN20 g1 X-10.0\r\nN30 G10 X10.0\r\nN40 M30"},
        {"an empty match at every line start",
         "^",
         "; ",
         {true, false, false},
         false,
         false,
         4,
         "; N10 G1 X10\r\n; N20 g1 X-10\r\n; N30 G10 X10\r\n; N40 M30"},
        {"replacement with a line break",
         " M30",
         "\nM30",
         {},
         false,
         false,
         1,
         "N10 G1 X10\r\nN20 g1 X-10\r\nN30 G10 X10\r\nN40\r\nM30"},
    };
    for (const Case &c : cases) {
        ed->SetText(program);
        CmaxRange lines12;
        lines12.StartLineNo = 1;
        lines12.EndLineNo = 2;
        lines12.EndColNo = 9999;
        ed->SetSel(c.inSelection ? lines12 : CmaxRange{}, false);
        ed->SetFindText(c.find);
        ed->SetReplText(c.repl);
        // With this on, g1 replaced by g01 gives G01 where the match was G1 and g01 where it was
        // g1.
        ed->SetReplacePreserveCase(c.keepCase);
        options(c.options);
        ed->ExecuteCmd(c.inSelection ? cmd::ReplaceAllSelection : cmd::ReplaceAllText);
        EXPECT_EQ(ed->LastReplaceCount(), c.replaced) << c.name;
        EXPECT_EQ(ed->Text(), c.result) << c.name;
        EXPECT_EQ(ed->TextLength(), static_cast<int>(ed->Text().size())) << c.name;
        // A single Undo has to take back all replacements, four of them in the ^ case.
        ed->Undo();
        EXPECT_EQ(ed->Text(), program) << c.name << ": one undo step";
    }
    ed->SetText(program);
    ed->SetFindText("X");
    options({});
    EXPECT_FALSE(ed->ExecuteCmd(cmd::ReplaceAllSelection)) << "no selection: nothing replaced";
    EXPECT_EQ(ed->Text(), program);
}

TEST_F(Find, replace_the_selected_match_then_find_the_next)
{
    ed->SetText(program);
    ed->SetFindText("X10");
    ed->SetReplText("X5");
    options({});
    ed->ExecuteCmd(cmd::ReplaceNext);
    EXPECT_EQ(selection(), "0:7-10") << "no match was selected: only found";
    EXPECT_EQ(ed->Text(), program);
    ed->ExecuteCmd(cmd::ReplaceNext);
    EXPECT_EQ(ed->GetLine(0), "N10 G1 X5");
    EXPECT_EQ(selection(), "2:8-11");
    ed->ExecuteCmd(cmd::ReplaceNext);
    EXPECT_EQ(ed->GetLine(2), "N30 G10 X5");
    EXPECT_FALSE(ed->ExecuteCmd(cmd::ReplaceNext)) << "nothing left";

    ed->SetReadOnly(true);
    ed->SetFindText("X5");
    // X5 now stands twice in the text, so the refusal comes from read-only and not from a failed
    // search.
    EXPECT_FALSE(ed->ExecuteCmd(cmd::ReplaceAllText));
    EXPECT_EQ(ed->GetLine(0), "N10 G1 X5");
}

TEST_F(Find, mark_all_bookmarks_the_lines_of_the_matches)
{
    ed->SetText(program);
    ed->SetFindText("x10");
    options({});
    EXPECT_TRUE(ed->ExecuteCmd(cmd::MarkAll));
    EXPECT_EQ(ed->GetAllBookmarks(), (std::vector<std::int32_t>{0, 2}));
    ed->SetFindText("nothing");
    EXPECT_FALSE(ed->ExecuteCmd(cmd::MarkAll));
    EXPECT_EQ(ed->GetAllBookmarks(), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(Find, replace_all_changes_exactly_what_find_next_visits)
{
    // Words in both cases, umlauts (the library's own rules for letter case beyond ASCII),
    // matches inside words and next to punctuation.
    const std::string text = "G1 g1 G10 xG1 G1.5 (G1)\r\nÄnderung änderung ÄNDERUNG\r\n"
                             "aaa a_a a-a\r\nG1";
    struct Case
    {
        const char *find;
        Options options;
    } cases[] = {
        {"G1", {}},
        {"G1", {false, false, true}},
        {"G1", {false, true, false}},
        {"G1", {false, true, true}},
        {"änderung", {}},
        {"änderung", {false, true, false}},
        {"a", {false, true, false}},
        {"aa", {}},
        {"\r\ng", {}},
        {"G1\\b", {true, false, false}},
        {"[äÄ]nd", {true, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.find);
        ed->SetText(text);
        ed->SetFindText(c.find);
        ed->SetReplText("<>");
        options(c.options);
        // The matches find next visits from the start, once round.
        std::vector<std::pair<int, int>> visits;
        ed->SetCaretPos(0, 0);
        while (ed->ExecuteCmd(cmd::FindNext)) {
            const CmaxRange r = ed->GetSel(true);
            int start = 0;
            for (int line = 0; line < r.StartLineNo; ++line)
                start += static_cast<int>(QString::fromStdString(ed->GetLine(line)).size()) + 2;
            const std::pair<int, int> visit{
                start + r.StartColNo,
                static_cast<int>(QString::fromStdString(ed->SelText()).size())};
            // Meeting the first match again means the search has gone once round. Without this,
            // FindNext would go on wrapping.
            if (!visits.empty() && visit == visits.front())
                break;
            visits.push_back(visit);
            // Ends the test if the first match never comes round again.
            ASSERT_LT(visits.size(), 100u);
        }
        ASSERT_FALSE(visits.empty());
        QString expected = QString::fromStdString(text);
        // Replaces from the last match to the first, so a change of length does not shift the
        // offsets still to be used.
        for (auto it = visits.rbegin(); it != visits.rend(); ++it)
            expected.replace(it->first, it->second, QStringLiteral("<>"));
        std::sort(visits.begin(), visits.end());
        ed->ExecuteCmd(cmd::ReplaceAllText);
        EXPECT_EQ(ed->LastReplaceCount(), static_cast<int>(visits.size()));
        EXPECT_EQ(QString::fromStdString(ed->Text()), expected);
    }
}

TEST_F(Find, replace_all_ends_on_empty_matches_and_on_replacements_holding_the_text)
{
    const std::string text = "a\r\naXa\r\n\r\nba";
    struct Case
    {
        const char *name;
        const char *find;
        const char *repl;
        bool regExp;
        bool inSelection;
        int replaced;
        const char *result;
    } cases[] = {
        {"a to aa", "a", "aa", false, false, 4, "aa\r\naaXaa\r\n\r\nbaa"},
        {"every line start once", "^", "a", true, false, 4, "aa\r\naaXa\r\na\r\naba"},
        {"every line end once", "$", ";", true, false, 4, "a;\r\naXa;\r\n;\r\nba;"},
        {"empty matches between the letters", "X*", "-", true, false, 10,
         "-a-\r\n-a--a-\r\n-\r\n-b-a-"},
        {"a group doubles each match", "(a)", "\\1\\1", true, false, 4, "aa\r\naaXaa\r\n\r\nbaa"},
        {"line starts in the selection of lines 1 to 2", "^", "#", true, true, 2,
         "a\r\n#aXa\r\n#\r\nba"},
        {"an invalid expression replaces nothing", "a[", "b", true, false, 0, text.c_str()},
    };
    // Inserted text is not searched again, so a to aa stops at 4. X* matches 2, 4, 1 and 3 times
    // in the four lines, 10 in all; in aXa these are the start, the X, the place after it and the
    // end.
    for (const Case &c : cases) {
        ed->SetText(text);
        CmaxRange lines12;
        lines12.StartLineNo = 1;
        lines12.EndLineNo = 2;
        lines12.EndColNo = 9999;
        ed->SetSel(c.inSelection ? lines12 : CmaxRange{}, false);
        ed->SetFindText(c.find);
        ed->SetReplText(c.repl);
        options({c.regExp, false, false});
        EXPECT_EQ(ed->ExecuteCmd(c.inSelection ? cmd::ReplaceAllSelection : cmd::ReplaceAllText),
                  c.replaced > 0)
            << c.name;
        EXPECT_EQ(ed->LastReplaceCount(), c.replaced) << c.name;
        EXPECT_EQ(ed->Text(), c.result) << c.name;
        // A case without replacements makes no undo step, so there is nothing to check with Undo.
        if (c.replaced > 0) {
            ed->Undo();
            EXPECT_EQ(ed->Text(), text) << c.name << ": one undo step";
        }
    }
    ed->SetText(text);
    ed->SetFindText("a[");
    options({true, false, false});
    EXPECT_FALSE(ed->ExecuteCmd(cmd::FindNext)) << "an invalid expression finds nothing";
    EXPECT_FALSE(ed->ExecuteCmd(cmd::FindPrevious));
    EXPECT_FALSE(ed->ExecuteCmd(cmd::MarkAll));
    EXPECT_TRUE(ed->GetAllBookmarks().empty());
}

TEST_F(Find, replace_all_keeps_bookmarks_the_highlighted_line_and_the_caret)
{
    ed->SetText(program);
    for (int line : {1, 3}) {
        ed->SetCaretPos(line, 0);
        ed->ExecuteCmd(cmd::BookmarkToggle);
    }
    ed->SetHighlightedLine(2);
    // The caret stands before the X in its line, and one letter replaces one letter, so marks,
    // highlight and caret should keep their exact places.
    ed->SetCaretPos(2, 5);
    ed->SetFindText("X");
    ed->SetReplText("U");
    options({});
    ed->ExecuteCmd(cmd::ReplaceAllText);
    EXPECT_EQ(ed->GetLine(2), "N30 G10 U10");
    EXPECT_EQ(ed->GetAllBookmarks(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(ed->HighlightedLine(), 2);
    EXPECT_EQ(ed->GetSel(true), (CmaxRange{2, 5, 2, 5, false}));
    EXPECT_TRUE(ed->Redraw()) << "drawn again after the replacement";
}

TEST_F(Find, backwards_regular_search_finds_the_last_match_before_the_selection)
{
    ed->SetText(program);
    ed->SetFindText("X-?1");
    options({true, false, false});
    ed->SetCaretPos(1, 9); // inside "X-10": the match there ends after the caret
    ASSERT_TRUE(ed->ExecuteCmd(cmd::FindPrevious));
    EXPECT_EQ(selection(), "0:7-9");
    ASSERT_TRUE(ed->ExecuteCmd(cmd::FindPrevious)) << "wraps round to the end";
    EXPECT_EQ(selection(), "2:8-10");
    ed->SetFindText("^");
    ed->SetCaretPos(2, 0);
    ASSERT_TRUE(ed->ExecuteCmd(cmd::FindPrevious)) << "the empty match at the caret is passed";
    // An empty match leaves the caret on the match itself, so the search has to step off its own
    // position; otherwise it would keep finding the same place.
    EXPECT_EQ(ed->GetSel(true), (CmaxRange{1, 0, 1, 0, false}));
    ASSERT_TRUE(ed->ExecuteCmd(cmd::FindNext));
    EXPECT_EQ(ed->GetSel(true), (CmaxRange{2, 0, 2, 0, false}));
}
