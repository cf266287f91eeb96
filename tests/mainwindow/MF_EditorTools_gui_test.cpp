// The editor tools in the main window with real documents: the find, find-and-replace and
// go-to-line dialogs opened by their keys over a document, driven as a user would, and the
// white-space switch of all documents.

#include "mainwindow/MF.h"

#include "core/ProgramOptions.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "editortools/f_Editor_Find.h"
#include "editortools/f_Editor_GotoLine.h"
#include "editortools/f_Editor_SearchReplace.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using editortools::EditorDialog;
using platform::CmaxRange;

// Four lines with the last one unterminated. The ranges checked below count lines and columns from
// 0 with the end column exclusive, so the "G1" of the first line is {0, 4, 0, 6} and its "X10" is
// {0, 7, 0, 10}.
const char *program = "N10 G1 X10\r\nN20 g1 X-10\r\nN30 G10 X10\r\nN40 M30";

// Dialogs reach the tests through the static hook EditorDialog::showModal. A test installs a body
// there, triggers a command or key, and the body runs nested inside that call while the dialog is
// up. What the dialog stored and what it did to the document are checked after the call returns,
// through ini() and the editor.
class EditorTools : public restest::MainWindowTest
{
protected:
    void TearDown() override
    {
        // The hook is static and outlives the test, while the function in it refers to this
        // fixture and often to locals of the test body. It is cleared before the base class takes
        // the window down.
        EditorDialog::showModal = nullptr;
        MainWindowTest::TearDown();
    }
    // The next dialog that opens is shown and handed to the body, then closed.
    template <typename Dialog> void onNextDialog(std::function<void(Dialog &)> body)
    {
        // The body is copied into the hook, but whatever it captured by reference must still exist
        // when the dialog opens. The hook stays installed after use, so a test that opens another
        // dialog first installs a new body.
        EditorDialog::showModal = [this, body](EditorDialog &d) {
            ++opened;
            // A command that opens the wrong dialog fails here. The assertion leaves just this
            // function, not the test, and the dialog has already been counted in opened.
            auto *dialog = dynamic_cast<Dialog *>(&d);
            ASSERT_NE(dialog, nullptr);
            dialog->show();
            // Delivers the pending show and focus events, so the body meets the dialog as a user
            // would see it.
            QCoreApplication::processEvents();
            body(*dialog);
            dialog->close();
        };
    }
    // Sends the events of one keystroke straight to the target, which therefore need not have the
    // focus. The target must survive the press: the release goes to the same widget even if the
    // press closed its dialog.
    static void key(QWidget *target, int code, const QString &text = {},
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent over(QEvent::ShortcutOverride, code, modifiers, text);
        QCoreApplication::sendEvent(target, &over);
        QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(target, &up);
        QCoreApplication::processEvents();
    }
    // Reads the drop-down entries in order. The text in the edit field is not part of them, so a
    // proposed word that is not in the history does not show up here.
    static std::vector<std::string> listed(const QComboBox &box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i)
            items.push_back(box.itemText(i).toStdString());
        return items;
    }
    static std::string ini(const char *section, const std::string &key)
    {
        return m_Registry::INIGet(section, key);
    }

    // Counts across the whole test unless the test sets it back to 0, so the later checks for 3 or
    // 4 cover each opening so far.
    int opened = 0;
    // Records the message boxes raised during the test, which lets a test prove that none came up.
    platform::msgbox::Script boxes;
};

} // namespace

// Installs its own hook instead of using onNextDialog, because the checks concern what the three
// dialogs share through EditorDialog, and the concrete type is told by the object name.
TEST_F(EditorTools, theirKeysOpenTheThreeDialogsModallyOverTheDocument)
{
    f_DOC *doc = open("part.nc", program);
    ASSERT_NE(doc, nullptr);
    struct Case
    {
        int key;
        const char *name;
        const char *title;
    } cases[] = {
        {Qt::Key_F, "f_Editor_Find", "T10"},
        {Qt::Key_R, "f_Editor_SearchReplace", "T234"},
        {Qt::Key_G, "f_Editor_GotoLine", "T20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared anew for each case, so a key that opens nothing leaves them empty and fails the
        // comparisons instead of passing on the values of the previous dialog.
        std::string name, title;
        bool modal = false;
        EditorDialog::showModal = [&](EditorDialog &d) {
            ++opened;
            name = d.objectName().toStdString();
            title = d.windowTitle().toStdString();
            modal = d.isModal();
            EXPECT_EQ(d.parentWidget(), window) << "owned by the main window";
            EXPECT_EQ(d.Editor(), &doc->Editor());
            EXPECT_EQ(d.closeButton()->property("Tag").toString(), QStringLiteral("jump"));
            EXPECT_EQ(d.font().pointSizeF(), 9.75);
            d.show();
            QCoreApplication::processEvents();
            // Either widget is accepted, because the focus of an editable combo box may be
            // reported by the box or by the line edit inside it.
            EXPECT_TRUE(d.focusCombo()->hasFocus() || d.focusCombo()->lineEdit()->hasFocus())
                << "typing starts in the combo";
            // Set by hand after the dialog is shown, so that closing is the one step left that can
            // clear it.
            m_Screen::DialogJumped = true;
            d.close();
            EXPECT_FALSE(m_Screen::DialogJumped) << "cleared when the dialog closes";
        };
        opened = 0;
        // The key goes to the editor, not to the window, so this also covers the way from the
        // focused document to the command. The dialog has opened and closed by the time key()
        // returns.
        key(&doc->Editor(), c.key, {}, Qt::ControlModifier);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(title, c.title);
        EXPECT_TRUE(modal);
    }
    EXPECT_TRUE(boxes.shown().empty());

    // Without a document the targets open nothing.
    doc->Discard();
    // Qt does not carry out deferred deletions in a plain processEvents() call, so they are forced
    // here for all receivers. The document must be gone before the next check, and doc may not be
    // used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::ActiveDocument(), nullptr);
    // The hook of the last case is still installed, so a dialog that opened in spite of the
    // missing document would be counted.
    opened = 0;
    for (auto show :
         {&f_Editor_Find::Show, &f_Editor_SearchReplace::Show, &f_Editor_GotoLine::Show})
        show();
    EXPECT_EQ(opened, 0);
}

TEST_F(EditorTools, editorwhiteSwitchesEveryDocumentAndStoresTheFlag)
{
    f_DOC *a = open("a.nc", "G1 X1\r\n");
    f_DOC *b = open("b.nc", "G1 X2\r\n");
    ASSERT_TRUE(a && b);
    // The test works from whatever value the flag has: round 1 flips it and round 2 flips it back,
    // which also leaves the global option as it was found.
    const bool start = mf::ProgramOptions.ShowWhiteSpace;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        window->Mnu_Distribute("editorwhite");
        const bool on = round == 1 ? !start : start;
        EXPECT_EQ(mf::ProgramOptions.ShowWhiteSpace, on);
        EXPECT_EQ(a->Editor().DisplayWhitespace(), on);
        EXPECT_EQ(b->Editor().DisplayWhitespace(), on);
        // This flag is stored as "-1" for on and "0" for off, whereas the find dialog below stores
        // its check boxes as "1" and "0".
        EXPECT_EQ(ini("Editor", "ShowWhiteSpace"), on ? "-1" : "0");
        EXPECT_EQ(window->toolbarButton(window->tbr_Text, "editorwhite")->isChecked(), on);
    }
    EXPECT_TRUE(boxes.shown().empty()) << "no \"not available\"";
}

TEST_F(EditorTools, theFindDialogStoresTextOptionsAndDirectionAndOpensWithThem)
{
    f_DOC *doc = open("part.nc", program);
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    // Inside "N10", which makes that word the proposed search text. It also lies before every
    // match, so a backward search has to wrap around the start of the text.
    ed.SetCaretPos(0, 1);

    // No section "Search": options off, backwards, empty list, the word at the caret.
    onNextDialog<f_Editor_Find>([&](f_Editor_Find &d) {
        EXPECT_FALSE(d.chk_Optionen[0]->isChecked() || d.chk_Optionen[1]->isChecked() ||
                     d.chk_Optionen[2]->isChecked());
        EXPECT_TRUE(d.opt_Richtung[0]->isChecked());
        EXPECT_EQ(d.cmb_SuchText->count(), 0);
        EXPECT_EQ(d.SearchText(), "N10");
        d.cmb_SuchText->setEditText("g1");
        // Exact case decides the result. Going backwards from the end, a search in any case would
        // stop at the "G1" of "G10" in line index 2; with exact case the first hit is "g1" in line
        // index 1.
        d.chk_Optionen[1]->setChecked(true);
        key(d.cmb_SuchText->lineEdit(), Qt::Key_Return); // Enter finds
        EXPECT_EQ(ed.GetSel(true), (CmaxRange{1, 4, 1, 6, false})) << "backwards, wrapped";
        EXPECT_TRUE(d.isVisible()) << "stays open";
        // Typed but never searched for. Text0 is still "g1" afterwards, so searching stores a text
        // and closing with Esc does not.
        d.cmb_SuchText->setEditText("never stored");
        key(d.cmb_SuchText->lineEdit(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc closes";
    });
    window->Mnu_Distribute("find");
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(ini("Search", "Text0"), "g1");
    EXPECT_EQ(ini("Search", "Text1"), "");
    EXPECT_EQ(ini("Search", "MatchCase"), "1");
    EXPECT_EQ(ini("Search", "WholeWordOnly"), "0");
    EXPECT_EQ(ini("Search", "RegularExp"), "0");
    EXPECT_EQ(ini("Search", "Direction"), "0");

    // Mark all saves like find.
    ed.SetCaretPos(3, 0);
    onNextDialog<f_Editor_Find>([&](f_Editor_Find &d) {
        EXPECT_EQ(listed(*d.cmb_SuchText), (std::vector<std::string>{"g1"}));
        EXPECT_TRUE(d.chk_Optionen[1]->isChecked());
        // Two searches in one opening: only the last text is kept.
        d.cmb_SuchText->setEditText("G10");
        d.cmd_Aktionen[0]->click();
        // Backwards from the start of the last line, the nearest "G10" is in line index 2. Exact
        // case is still on from the first opening.
        EXPECT_EQ(ed.GetSel(true), (CmaxRange{2, 4, 2, 7, false}));
        d.cmb_SuchText->setEditText("X10");
        d.chk_Optionen[0]->setChecked(true);
        d.opt_Richtung[1]->setChecked(true);
        d.cmd_Aktionen[1]->click();
        EXPECT_EQ(ed.GetAllBookmarks(), (std::vector<std::int32_t>{0, 2}));
    });
    window->Mnu_Distribute("find");
    EXPECT_EQ(ini("Search", "Text0"), "X10");
    // "G10" was searched in the same opening and replaced in slot 0 by "X10", so the entry of the
    // previous opening follows directly and slot 2 stays empty.
    EXPECT_EQ(ini("Search", "Text1"), "g1");
    EXPECT_EQ(ini("Search", "Text2"), "");
    EXPECT_EQ(ini("Search", "WholeWordOnly"), "1");
    // The second direction button, forwards, is stored as "-1" and the first, backwards, as "0".
    EXPECT_EQ(ini("Search", "Direction"), "-1");

    onNextDialog<f_Editor_Find>([&](f_Editor_Find &d) {
        EXPECT_EQ(listed(*d.cmb_SuchText), (std::vector<std::string>{"X10", "g1"}));
        EXPECT_TRUE(d.chk_Optionen[0]->isChecked() && d.chk_Optionen[1]->isChecked());
        EXPECT_FALSE(d.chk_Optionen[2]->isChecked());
        EXPECT_TRUE(d.opt_Richtung[1]->isChecked());
        // Closes without a search, so the settings used by the keys below are those of the second
        // opening.
        d.closeButton()->click();
    });
    window->Mnu_Distribute("find");
    EXPECT_EQ(opened, 3);

    // F3 and Shift+F3 search with what the dialog set last: "X10", whole words, exact case.
    ed.SetCaretPos(0, 0);
    window->Mnu_Distribute("findnext");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{0, 7, 0, 10, false}));
    window->Mnu_Distribute("findnext");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{2, 8, 2, 11, false})) << "X-10 is no whole X10";
    // Goes backwards although the dialog was last set to forwards: the command fixes the
    // direction, and the dialog supplies text and options.
    window->Mnu_Distribute("findprev");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{0, 7, 0, 10, false}));
}

TEST_F(EditorTools, theReplaceDialogKeepsBothHistoriesAndReplacesInTheChosenScope)
{
    // Fills all ten slots, so that one more search text has to push out the oldest, "s9".
    for (int n = 0; n < 10; ++n)
        m_Registry::INIPut("Search", "Text" + std::to_string(n), "s" + std::to_string(n));
    m_Registry::INIPut("Search", "RText0", "r0");
    m_Registry::INIPut("Search", "RText1", "r1");
    f_DOC *doc = open("part.nc", program);
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    ed.SetCaretPos(3, 7); // after "M30": that word is the default

    onNextDialog<f_Editor_SearchReplace>([&](f_Editor_SearchReplace &d) {
        EXPECT_EQ(d.SearchText(), "M30");
        // The proposed "M30" stands in the edit field without becoming an eleventh entry.
        EXPECT_EQ(d.cbo_SuchText->count(), 10);
        EXPECT_EQ(d.ReplaceText(), "r0") << "the first replacement entry";
        EXPECT_EQ(listed(*d.cbo_ErsatzText), (std::vector<std::string>{"r0", "r1"}));
        EXPECT_TRUE(d.opt_SuchBereich[1]->isChecked()) << "the whole text";
        // Replace all in the selection, with nothing selected: nothing changes.
        d.cbo_SuchText->setEditText("X10");
        d.cbo_ErsatzText->setEditText("r1");
        d.opt_SuchBereich[0]->setChecked(true);
        // Makes sure that the scope "selection" really is empty, whatever was selected when the
        // dialog opened.
        ed.ExecuteCmd(platform::cmaxcmd::DropSelection);
        d.cmd_Aktion[2]->click();
        EXPECT_EQ(ed.Text(), program);
        // In the whole text.
        d.opt_SuchBereich[1]->setChecked(true);
        d.cmd_Aktion[2]->click();
        // "X10" is replaced in both lines where it occurs. The scope alone differs from the click
        // before, which changed nothing.
        EXPECT_EQ(ed.GetLine(0), "N10 G1 r1");
        EXPECT_EQ(ed.GetLine(2), "N30 G10 r1");
    });
    window->Mnu_Distribute("replace");
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(ini("Search", "ReplaceInSelection"), "0");
    EXPECT_EQ(ini("Search", "Text0"), "X10");
    // Replace all was clicked twice with the same text, yet "X10" takes one slot and "s0" follows
    // at once. The proposed "M30" was never searched for and is not stored.
    EXPECT_EQ(ini("Search", "Text1"), "s0");
    EXPECT_EQ(ini("Search", "Text9"), "s8") << "the oldest search text dropped";
    EXPECT_EQ(ini("Search", "RText0"), "r1") << "a listed replacement moves to the top";
    EXPECT_EQ(ini("Search", "RText1"), "r0");
    EXPECT_EQ(ini("Search", "RText2"), "");

    // An empty replacement: the matches go, slot 0 is stored empty and not listed again.
    onNextDialog<f_Editor_SearchReplace>([&](f_Editor_SearchReplace &d) {
        EXPECT_TRUE(d.opt_SuchBereich[1]->isChecked());
        // The leading blank belongs to the match, so "N30 G10 r1" becomes "N30 G10" with no blank
        // left at the end.
        d.cbo_SuchText->setEditText(" r1");
        d.cbo_ErsatzText->setEditText("");
        d.opt_SuchBereich[0]->setChecked(true);
        ed.SetSel(CmaxRange{2, 0, 3, 9999, false}, false);
        d.cmd_Aktion[2]->click();
        EXPECT_EQ(ed.GetLine(0), "N10 G1 r1") << "outside the selection";
        EXPECT_EQ(ed.GetLine(2), "N30 G10");
    });
    window->Mnu_Distribute("replace");
    EXPECT_EQ(ini("Search", "RText0"), "");
    EXPECT_EQ(ini("Search", "RText1"), "r1");
    EXPECT_EQ(ini("Search", "ReplaceInSelection"), "-1");
    onNextDialog<f_Editor_SearchReplace>([&](f_Editor_SearchReplace &d) {
        EXPECT_EQ(listed(*d.cbo_ErsatzText), (std::vector<std::string>{"r1", "r0"}));
        // With slot 0 stored empty, the proposal is the first entry that has text, so the empty
        // replacement does not come back by itself.
        EXPECT_EQ(d.ReplaceText(), "r1");
        EXPECT_TRUE(d.opt_SuchBereich[0]->isChecked());
        // Find next, then replace the found match and find the next.
        ed.SetCaretPos(0, 0);
        d.cbo_SuchText->setEditText("G1");
        d.cbo_ErsatzText->setEditText("G01");
        d.chk_Optionen[0]->setChecked(true);
        d.cmd_Aktion[0]->click();
        // The selection scope is still chosen and nothing is selected, yet the match is found:
        // here the scope does not hold back find next.
        EXPECT_EQ(ed.GetSel(true), (CmaxRange{0, 4, 0, 6, false}));
        d.cmd_Aktion[1]->click();
        // Acts on the match selected by the previous click, then moves on to the "g1" of the next
        // line without changing it.
        EXPECT_EQ(ed.GetLine(0), "N10 G01 r1");
        EXPECT_EQ(ed.GetSel(true), (CmaxRange{1, 4, 1, 6, false})) << "g1: any case";
    });
    window->Mnu_Distribute("replace");
    EXPECT_EQ(opened, 3);
}

TEST_F(EditorTools, theGoToDialogJumpsAndStoresTheNumberAskedFor)
{
    std::string text;
    for (int n = 1; n <= 50; ++n)
        text += "N" + std::to_string(n) + (n < 50 ? " G1\r\n" : " M30");
    // The last line has no line break; with one, the editor would count a further empty line and
    // the clamping check below would expect another index.
    f_DOC *doc = open("fifty.nc", text);
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    ASSERT_EQ(ed.LineCount(), 50);

    onNextDialog<f_Editor_GotoLine>([&](f_Editor_GotoLine &d) {
        EXPECT_EQ(d.cbo_Goto->currentText(), QString());
        EXPECT_EQ(d.LineNumber(), 1) << "an empty list: line 1";
        // Letters, blanks and signs typed are dropped; Backspace works.
        QLineEdit *edit = d.cbo_Goto->lineEdit();
        const char *typed = "1a -2.x3";
        // Each character is sent with an unknown key code, so the filter can judge it by its text
        // alone. Of the eight characters, 1, 2 and 3 remain.
        for (const char *c = typed; *c; ++c)
            key(edit, Qt::Key_unknown, QString(QChar(*c)));
        EXPECT_EQ(d.cbo_Goto->currentText(), QStringLiteral("123"));
        // Backspace carries the control character "\b" as its text, which is no digit either, so
        // the filter has to let it through.
        key(edit, Qt::Key_Backspace, QStringLiteral("\b"));
        EXPECT_EQ(d.cbo_Goto->currentText(), QStringLiteral("12"));
        // Set directly, past the key filter. The number is parsed, not kept as text: "007" is
        // stored as "7" and jumps to line index 6.
        d.cbo_Goto->setEditText("007");
        key(edit, Qt::Key_Return); // Enter jumps and closes
        EXPECT_FALSE(d.isVisible());
    });
    window->Mnu_Distribute("goto");
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{6, 0, 6, 0, false})) << "line 7";
    EXPECT_EQ(ini("Goto", "Line0"), "7");

    onNextDialog<f_Editor_GotoLine>([&](f_Editor_GotoLine &d) {
        EXPECT_EQ(d.cbo_Goto->currentText(), QStringLiteral("7")) << "the last number used";
        EXPECT_EQ(d.LineNumber(), 7);
        // Beyond the 50 lines: the jump is limited to line index 49, but the history keeps the
        // number as entered.
        d.cbo_Goto->setEditText("99999");
        d.cmd_OK->click();
    });
    window->Mnu_Distribute("goto");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{49, 0, 49, 0, false})) << "the last line";
    EXPECT_EQ(ini("Goto", "Line0"), "99999") << "the number asked for";
    EXPECT_EQ(ini("Goto", "Line1"), "7");

    // A pasted negative number goes to line 1 and is stored as 1; Cancel stores nothing.
    onNextDialog<f_Editor_GotoLine>([&](f_Editor_GotoLine &d) {
        d.cbo_Goto->setEditText("-12");
        EXPECT_EQ(d.LineNumber(), 1);
        d.cmd_OK->click();
    });
    window->Mnu_Distribute("goto");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{0, 0, 0, 0, false}));
    EXPECT_EQ(ini("Goto", "Line0"), "1");
    EXPECT_EQ(ini("Goto", "Line1"), "99999");
    onNextDialog<f_Editor_GotoLine>([&](f_Editor_GotoLine &d) {
        d.cbo_Goto->setEditText("30");
        d.cmd_Abbrechen->click();
    });
    window->Mnu_Distribute("goto");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{0, 0, 0, 0, false}));
    EXPECT_EQ(ini("Goto", "Line0"), "1");
    EXPECT_EQ(opened, 4);
}
