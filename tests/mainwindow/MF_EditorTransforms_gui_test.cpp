// The NC text transformations in the main window with real documents: the scale, spaces
// and renumber dialogs opened by their command keys over a document and driven through
// their controls as a user would.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "editortools/f_Editor_RemoveSpaces.h"
#include "editortools/f_Editor_Renumber.h"
#include "editortools/f_Editor_Scale.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using editortools::EditorDialog;
using platform::CmaxRange;

// A test puts the editor into a known state, calls run() with a command and a body that works the
// controls, and then checks text, selection, stored options and undo steps. The body runs inside
// the command through the static hook EditorDialog::showModal, so run() returns after the dialog
// has been closed.
class EditorTransforms : public restest::MainWindowTest
{
protected:
    void TearDown() override
    {
        // The static hook would otherwise keep a function that refers to this fixture and to
        // locals of the finished test.
        EditorDialog::showModal = nullptr;
        MainWindowTest::TearDown();
    }
    // The dialog that the command opens is shown and handed to the body; whatever the
    // body leaves open is closed afterwards. still tells whether it was open then.
    template <typename Dialog>
    void run(const char *command, std::function<void(Dialog &)> body, bool *still = nullptr)
    {
        EditorDialog::showModal = [this, body, still](EditorDialog &d) {
            ++opened;
            auto *dialog = dynamic_cast<Dialog *>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->parentWidget(), window);
            EXPECT_TRUE(dialog->isModal());
            dialog->show();
            QCoreApplication::processEvents();
            body(*dialog);
            // Lets events posted by the body's last click take effect before the dialog's
            // visibility is read.
            QCoreApplication::processEvents();
            // Read before the close below, which would hide the dialog in any case. If no dialog
            // opens, the variable keeps its old value, so the tests start it with the opposite of
            // what they expect.
            if (still)
                *still = dialog->isVisible();
            dialog->close();
        };
        // Counts per command here, so a command that opens no dialog, or two, fails at once under
        // its own name.
        opened = 0;
        window->Mnu_Distribute(command);
        EXPECT_EQ(opened, 1) << command;
    }
    // Sends key presses with key code 0, so the input filters of the boxes have to decide by the
    // character. Text set with setText() does not pass these filters.
    static void type(QWidget *target, const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &down);
        }
    }
    // Selection, caret and highlighted line set before an operation, checked after it.
    // The document moves the highlight to the caret line, so the highlight comes last.
    static void placeSelection(platform::CmaxCtl &ed)
    {
        // Needs a text of at least four lines, because the highlight goes to line index 3. The
        // modified flag is cleared last, so that finding it set later is due to the operation.
        ed.SetSel(CmaxRange{0, 2, 1, 0, false}, false);
        ed.SetHighlightedLine(3);
        ed.SetModified(false);
    }
    // Compares the start of the selection and not its end. Redraw must be on again when the
    // operation is over.
    static void expectRestoredAndModified(platform::CmaxCtl &ed)
    {
        EXPECT_EQ(ed.GetSel(true).StartLineNo, 0);
        EXPECT_EQ(ed.GetSel(true).StartColNo, 2);
        EXPECT_EQ(ed.HighlightedLine(), 3);
        EXPECT_TRUE(ed.Modified());
        EXPECT_TRUE(ed.Redraw());
    }
    static std::string ini(const std::string &section, const std::string &key)
    {
        return m_Registry::INIGet(section, key);
    }

    int opened = 0;
    platform::msgbox::Script boxes;
};

} // namespace

TEST_F(EditorTransforms, scalingIsOneUndoStepAndNothingToScaleKeepsTheDialogOpen)
{
    // Holds the cases that matter for scaling: decimals, a negative value, a zero, and a comment
    // whose "X" must stay untouched.
    const std::string program =
        "N10 G1 X10 Y5\r\nN20 G2 X1.5 Y-2 I0.5 J0\r\nN30 X15 (X-AXIS)\r\nN40 M30";
    f_DOC *doc = open("part.nc", program);
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    placeSelection(ed);

    // Starts as the opposite of the expected result, so a dialog that never opened cannot pass the
    // check.
    bool stillOpen = true;
    run<f_Editor_Scale>(
        "ncscale",
        [&](f_Editor_Scale &d) {
            // First use: X, Y, Z, I, J with factor 1, two empty rows.
            const char *letters[] = {"X", "Y", "Z", "I", "J", "", ""};
            // The two rows without a letter also show factor 1.
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(d.txt_Achse[i]->text().toStdString(), letters[i]);
                EXPECT_EQ(d.txt_Faktor[i]->text().toStdString(), "1");
            }
            EXPECT_EQ(d.windowTitle().toStdString(), "T2304");
            // The boxes filter keys: no digit in a letter box, "," becomes "." in a factor.
            d.txt_Achse[5]->setFocus();
            type(d.txt_Achse[5], "1A-");
            EXPECT_EQ(d.txt_Achse[5]->text().toStdString(), "A");
            d.txt_Faktor[0]->clear();
            // Four keys give "1.5": the comma is turned into a point and the letter is dropped.
            type(d.txt_Faktor[0], "1,5x");
            EXPECT_EQ(d.txt_Faktor[0]->text().toStdString(), "1.5");
            d.txt_Faktor[0]->setText("2");
            d.txt_Faktor[3]->setText("9"); // disabled by uniform below, so not used
            // With uniform on, the first factor counts for each row. That shows at I0.5, which
            // becomes I1 with factor 2 and would become I4.5 with the 9 of its own row.
            d.chk_uniform->setChecked(true);
            EXPECT_FALSE(d.txt_Faktor[3]->isEnabled());
            EXPECT_TRUE(d.txt_Faktor[0]->isEnabled());
            d.cmd_OK->click();
        },
        &stillOpen);
    EXPECT_FALSE(stillOpen) << "a scaling closes the dialog";
    // Words whose letter is in no row, such as N and G, keep their numbers. X1.5 becomes X3 and J0
    // stays J0, both written without decimals.
    EXPECT_EQ(ed.Text(), "N10 G1 X20 Y10\r\nN20 G2 X3 Y-4 I1 J0\r\nN30 X30 (X-AXIS)\r\nN40 M30");
    expectRestoredAndModified(ed);
    EXPECT_EQ(ini("NCScale", "Factor0"), "2");
    // The factor of a disabled row is stored too, so it is not lost while uniform is on.
    EXPECT_EQ(ini("NCScale", "Factor3"), "9");
    EXPECT_EQ(ini("NCScale", "Axis5"), "A");
    EXPECT_EQ(ini("NCScale", "Uniform"), "-1");
    // A single undo has to take back the changes in all three scaled lines together.
    ed.Undo();
    EXPECT_EQ(ed.Text(), program) << "one undo step";

    // The stored rows come back; with every factor 0 there is nothing to scale.
    const std::string before = ed.Text();
    run<f_Editor_Scale>(
        "ncscale",
        [&](f_Editor_Scale &d) {
            EXPECT_EQ(d.txt_Faktor[0]->text().toStdString(), "2");
            EXPECT_TRUE(d.chk_uniform->isChecked());
            EXPECT_FALSE(d.txt_Faktor[1]->isEnabled());
            // Uniform is still on, so this one box sets the factor of each row to 0.
            d.txt_Faktor[0]->setText("0");
            d.cmd_OK->click();
            EXPECT_TRUE(d.isVisible()) << "the rows stay for correcting";
        },
        &stillOpen);
    EXPECT_TRUE(stillOpen);
    // The list covers the whole test, so a count of one also shows that the successful scaling
    // raised no message.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "T2972");
    EXPECT_EQ(boxes.shown()[0].title, "T2973");
    EXPECT_EQ(ed.Text(), before);
    EXPECT_EQ(ini("NCScale", "Factor0"), "0") << "the rows are stored all the same";
}

TEST_F(EditorTransforms, theSpacesDialogStaysOpenAndEachCleanUpIsOneUndoStep)
{
    // Has two kinds of blank lines: truly empty ones, which the clean-up removes, and one of three
    // spaces, which it keeps.
    const std::string program = "N10 G01 X10 (A B)\r\n\r\n\r\nN20 G01X5\r\n   \r\n\r\nN30 M30";
    f_DOC *doc = open("part.nc", program);
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    m_Registry::INIWrite("Menu", "Axes", "  X   Y  ");
    placeSelection(ed);
    std::vector<std::string> states;
    bool stillOpen = false;
    run<f_Editor_RemoveSpaces>(
        "formatwhitespace",
        [&](f_Editor_RemoveSpaces &d) {
            // The stored list is tidied for display: outer blanks go and inner runs shrink to one.
            EXPECT_EQ(d.txt_Achsbezeichner->text().toStdString(), "X Y");
            EXPECT_TRUE(d.cmd_Abbrechen->hasFocus());
            d.cmd_Leerzeichen[0]->click();
            EXPECT_TRUE(d.isVisible());
            // The text is recorded while the dialog is still open, after each step, to be compared
            // with the undo steps in reverse order.
            states.push_back(ed.Text());
            d.cmd_Leerzeilen_Entfernen->click();
            EXPECT_TRUE(d.isVisible());
            states.push_back(ed.Text());
            // The second space button puts a blank before the letters listed here. M is not
            // listed, so "N30M30" stays joined while "N10G01X10" becomes "N10 G01 X10".
            d.txt_Achsbezeichner->setText(" G X ");
            d.cmd_Leerzeichen[1]->click();
            states.push_back(ed.Text());
        },
        &stillOpen);
    EXPECT_TRUE(stillOpen) << "only Close closes it";
    // Stops the test here if a step is missing, since the lines below index the three entries.
    ASSERT_EQ(states.size(), 3u);
    // The blank inside the comment "(A B)" and the line made of spaces survive the removal.
    EXPECT_EQ(states[0], "N10G01X10(A B)\r\n\r\n\r\nN20G01X5\r\n   \r\n\r\nN30M30");
    EXPECT_EQ(states[1], "N10G01X10(A B)\r\nN20G01X5\r\n   \r\nN30M30");
    EXPECT_EQ(states[2], "N10 G01 X10(A B)\r\nN20 G01 X5\r\n   \r\nN30M30");
    EXPECT_EQ(ini("Menu", "Axes"), "G X");
    // Selection start and highlight hold through all three operations. The highlighted index 3 is
    // still valid because four lines remain.
    expectRestoredAndModified(ed);
    ed.Undo();
    EXPECT_EQ(ed.Text(), states[1]);
    ed.Undo();
    EXPECT_EQ(ed.Text(), states[0]);
    ed.Undo();
    EXPECT_EQ(ed.Text(), program);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(EditorTransforms, renumberingKeepsItsOptionsPerDialectAndProposesTheNextNumber)
{
    // Mixes the cases for renumbering: a line to leave out, a numbered line, lines without a
    // number, and a number behind a leading blank.
    const std::string program = "%\r\nN120 G01 X1\r\nG01 X2\r\n N5 G01 X3\r\nM30";
    f_DOC *doc = open("part.nc", program);
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    // The language name is also the section in which the options are kept, so the entries written
    // below depend on it.
    ASSERT_EQ(ed.Language(), "dina");

    // Without a selection the selection box is disabled: the whole text is renumbered.
    ed.SetCaretPos(0, 0);
    m_Registry::INIWrite("dina", "ReNumSelectionOnly", "-1");
    m_Registry::INIWrite("dina", "ReNumStep", "12345");
    m_Registry::INIWrite("dina", "ReNumLeader", "ABCDEFGHIJKLMNO");
    m_Registry::INIWrite("dina", "ReNumStart", "1234567");
    // Start and end are equal, which sets a caret and selects nothing.
    ed.SetSel(CmaxRange{1, 2, 1, 2, false}, false);
    ed.SetHighlightedLine(2);
    bool stillOpen = true;
    run<f_Editor_Renumber>(
        "renumber",
        [&](f_Editor_Renumber &d) {
            EXPECT_FALSE(d.chk_NurMarkierung->isEnabled());
            // The box shows the stored choice although it is disabled and has no effect without a
            // selection.
            EXPECT_TRUE(d.chk_NurMarkierung->isChecked());
            EXPECT_EQ(d.spn_SchrittWeite->value(), 12345);
            // Stored values are fitted to the boxes: the leader of 15 letters is cut to 12, and
            // the start 1234567 becomes the upper limit 999999 rather than its first six digits.
            EXPECT_EQ(d.txt_VoranSTellen->text().toStdString(), "ABCDEFGHIJKL");
            EXPECT_EQ(d.txt_StartWert->text().toStdString(), "999999");
            EXPECT_TRUE(d.cmd_OK->isDefault());
            d.txt_VoranSTellen->setText("N");
            d.txt_StartWert->setText("10");
            d.spn_SchrittWeite->setValue(10);
            d.chk_TrailingSpace->setChecked(true);
            // Lines with this mark are left as they are and use up no number, so the line after
            // "%" gets N10.
            d.txt_Auslassen->setText("%");
            d.cmd_OK->click();
        },
        &stillOpen);
    EXPECT_FALSE(stillOpen);
    // Old numbers are replaced, not kept beside the new ones: "N120" becomes "N10", and " N5"
    // becomes "N30" without its leading blank.
    EXPECT_EQ(ed.Text(), "%\r\nN10 G01 X1\r\nN20 G01 X2\r\nN30 G01 X3\r\nN40 M30");
    EXPECT_EQ(ed.GetSel(true), (CmaxRange{1, 2, 1, 2, false}));
    EXPECT_EQ(ed.HighlightedLine(), 2);
    EXPECT_TRUE(ed.Modified());
    EXPECT_EQ(ini("dina", "ReNumLeader"), "N");
    EXPECT_EQ(ini("dina", "ReNumStart"), "10");
    EXPECT_EQ(ini("dina", "ReNumStep"), "10");
    EXPECT_EQ(ini("dina", "ReNumTrailingSpace"), "-1");
    EXPECT_EQ(ini("dina", "ReNumDropLines"), "%");
    EXPECT_EQ(ini("dina", "ReNumSelectionOnly"), "-1") << "saved as shown";
    EXPECT_EQ(ini("Text", "ReNumLeader"), "");
    ed.Undo();
    EXPECT_EQ(ed.Text(), program) << "one undo step";

    // A selection below 'N120 G01' proposes 130 and renumbers its whole lines only.
    const CmaxRange selection{3, 2, 2, 1, false}; // made from line 3 back to line 2
    ed.SetSel(selection, false);
    ed.SetHighlightedLine(4);
    ed.SetModified(false);
    run<f_Editor_Renumber>(
        "newnumber",
        [&](f_Editor_Renumber &d) {
            EXPECT_TRUE(d.chk_NurMarkierung->isEnabled());
            // The number above the selection plus the stored step, 120 + 10. This takes precedence
            // over the start value 10 saved by the first run.
            EXPECT_EQ(d.txt_StartWert->text().toStdString(), "130");
            d.cmd_OK->click();
        },
        &stillOpen);
    EXPECT_EQ(ed.Text(), "%\r\nN120 G01 X1\r\nN130 G01 X2\r\nN140 G01 X3\r\nM30");
    // GetSel(false) returns the range in the direction it was made, so a selection restored the
    // other way round would fail here.
    EXPECT_EQ(ed.GetSel(false), selection) << "the selection as it was, caret and anchor";
    EXPECT_EQ(ed.HighlightedLine(), 4);
    EXPECT_TRUE(ed.Modified());
    ed.Undo();
    EXPECT_EQ(ed.Text(), program);

    // A plain text keeps its options in [Text]. Its opening asks for a dialect: no.
    EXPECT_TRUE(boxes.shown().empty());
    // The answer has to be set before open(), because the question comes up while the file is
    // being opened.
    boxes.answer(7);
    f_DOC *notes = open("notes.txt", "A\r\nB");
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(f_Editor_Renumber::SectionOf(notes->Editor().Language()), "Text");
    run<f_Editor_Renumber>("renumber", [&](f_Editor_Renumber &d) {
        EXPECT_EQ(d.txt_VoranSTellen->text().toStdString(), "");
        d.txt_VoranSTellen->setText("L");
        d.cmd_OK->click();
    });
    // Nothing is stored for this section yet, so the defaults apply: start 0, step 1 and no space
    // after the number.
    EXPECT_EQ(notes->Editor().Text(), "L0A\r\nL1B");
    EXPECT_EQ(ini("Text", "ReNumLeader"), "L");
    // Saving under "Text" must leave the options of the other section alone.
    EXPECT_EQ(ini("dina", "ReNumLeader"), "N");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "T753") << "only the question of the unknown extension";
}

TEST_F(EditorTransforms, anEmptyTextIsLeftAloneAndWithoutADocumentNothingOpens)
{
    f_DOC *doc = open("empty.nc", "");
    ASSERT_NE(doc, nullptr);
    platform::CmaxCtl &ed = doc->Editor();
    m_Registry::INIWrite("Menu", "Axes", "X");
    bool stillOpen = false;
    run<f_Editor_RemoveSpaces>(
        "formatwhitespace",
        [&](f_Editor_RemoveSpaces &d) {
            d.txt_Achsbezeichner->setText("Y");
            // Both space buttons and the double click below must return without touching the
            // editor, so that neither the modified flag nor an undo step appears.
            d.cmd_Leerzeichen[0]->click();
            d.cmd_Leerzeichen[1]->click();
            // A double click on a picture does what its button does.
            QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(d.pic_3, &twice);
        },
        &stillOpen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(ini("Menu", "Axes"), "X") << "nothing saved for an empty text";
    EXPECT_FALSE(ed.Modified());
    EXPECT_FALSE(ed.CanUndo());

    run<f_Editor_Renumber>(
        "renumber",
        [&](f_Editor_Renumber &d) {
            d.txt_VoranSTellen->setText("N");
            d.cmd_OK->click();
        },
        &stillOpen);
    EXPECT_FALSE(stillOpen);
    // Differs from the spaces dialog above, which saves nothing for an empty text: renumbering
    // stores its options and closes even with nothing to number.
    EXPECT_EQ(ini("dina", "ReNumLeader"), "N") << "the options are saved all the same";
    EXPECT_EQ(ed.Text(), "");
    EXPECT_FALSE(ed.Modified());
    EXPECT_TRUE(boxes.shown().empty());

    // Removing empty lines through the picture's double click, on a text.
    ed.SetText("A\r\n\r\nB");
    // Cleared after the text is set, so the modified flag checked below can come only from the
    // removal.
    ed.SetModified(false);
    run<f_Editor_RemoveSpaces>("formatwhitespace", [&](f_Editor_RemoveSpaces &d) {
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d.pic_3, &twice);
    });
    EXPECT_EQ(ed.Text(), "A\r\nB");
    EXPECT_TRUE(ed.Modified());

    doc->Discard();
    // Forces the deferred deletion of the document, which processEvents() alone would not carry
    // out. Neither doc nor ed may be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_Files::ActiveDocument(), nullptr);
    opened = 0;
    // Calls the dialogs directly, without a command. The hook of the last run is still installed
    // and would count a dialog that opened.
    for (auto show :
         {&f_Editor_Scale::Show, &f_Editor_RemoveSpaces::Show, &f_Editor_Renumber::Show})
        show();
    EXPECT_EQ(opened, 0);
}
