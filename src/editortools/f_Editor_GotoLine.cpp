/*
 * Asks for a line number and moves the caret of the active document there. Show builds the dialog
 * over the active document, and the constructor wires the signals before Form_Load fills the box,
 * so text set during loading is parsed as well. From then on each edit refreshes lineText and
 * lineNumber, and cmd_OK_Click works from that parsed number, not from the box text.
 */
#include "f_Editor_GotoLine.h"

#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char *section = "Goto";

} // namespace

f_Editor_GotoLine::f_Editor_GotoLine(f_DOC &document, QWidget *owner)
    : EditorDialog(document, owner, "f_Editor_GotoLine")
{
    lbl_Goto = new QLabel(this);
    cbo_Goto = makeCombo();
    cbo_Goto->lineEdit()->installEventFilter(this);
    cmd_OK = new QPushButton(this);
    cmd_Abbrechen = new QPushButton(this);
    cmd_OK->setDefault(true);
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    setMechanics(cmd_Abbrechen, cbo_Goto);
    connect(cbo_Goto, &QComboBox::editTextChanged, this, [this] { ParseGotoLine(); });
    Form_Load();
}

// No trap of its own: a failure reaches the dispatcher that opened the dialog.
void f_Editor_GotoLine::Form_Load()
{
    setWindowTitle(m_App::UIText(20));
    lbl_Goto->setText(m_App::UIText(21));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Abbrechen->setText(m_App::UIText(2));
    layOut();
    fitToCloseButton();
    applyBackColor();
    history = editortools::ReadHistory(section, "Line");
    fill(*cbo_Goto, editortools::Listed(history));
    if (cbo_Goto->count() > 0)
        cbo_Goto->setCurrentIndex(0);
    // An empty history may leave the box text unchanged, and then no signal fires. This call makes
    // lineNumber match the box in either case.
    ParseGotoLine();
}

void f_Editor_GotoLine::layOut()
{
    constexpr int margin = 8;
    constexpr int gap = 6;
    int rowHeight = cbo_Goto->sizeHint().height();
    int buttonWidth = 90;
    for (QPushButton *b : {cmd_OK, cmd_Abbrechen}) {
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    }
    const int labelWidth = lbl_Goto->sizeHint().width();
    // The wider of the two rows sets the right edge. With a 60 pixel label and 90 pixel buttons
    // that is max(8+60+6+120, 8+180+6) = 194, so the box gets its 120 pixels.
    const int right = std::max(margin + labelWidth + gap + 120, margin + 2 * buttonWidth + gap);
    lbl_Goto->setGeometry(margin, margin, labelWidth, rowHeight);
    cbo_Goto->setGeometry(margin + labelWidth + gap, margin, right - margin - labelWidth - gap,
                          rowHeight);
    const int buttonsTop = margin + rowHeight + 2 * gap;
    cmd_Abbrechen->setGeometry(right - buttonWidth, buttonsTop, buttonWidth, rowHeight);
    cmd_OK->setGeometry(right - 2 * buttonWidth - gap, buttonsTop, buttonWidth, rowHeight);
}

void f_Editor_GotoLine::ParseGotoLine()
{
    lineText = cbo_Goto->currentText().toStdString();
    lineNumber = editortools::ParseGotoLine(lineText);
}

bool f_Editor_GotoLine::eventFilter(QObject *watched, QEvent *event)
{
    // Typed characters other than the digits are dropped; Backspace, the editing keys and
    // the shortcuts (a paste among them) pass.
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Backspace and Ctrl shortcuts yield control characters, which are not printable, and
        // arrow keys yield no text, so neither meets this test.
        if (text.size() == 1 && text.at(0).isPrint() && !(text.at(0) >= u'0' && text.at(0) <= u'9'))
            return true;
    }
    return EditorDialog::eventFilter(watched, event);
}

void f_Editor_GotoLine::cmd_OK_Click()
{
    namespace cmd = platform::cmaxcmd;
    editortools::WriteHistory(
        section, "Line",
        editortools::RebuildHistory(std::to_string(lineNumber), entries(*cbo_Goto), history));
    // The editor counts lines from 0 and the user from 1. A number past the end is cut to the last
    // line: 500 in a text of 120 lines becomes min(500, 120) - 1 = 119.
    if (platform::CmaxCtl *editor = Editor())
        editor->ExecuteCmd(cmd::GotoLine, std::min(lineNumber, editor->LineCount()) - 1);
    done(QDialog::Accepted);
}

void f_Editor_GotoLine::Show()
{
    f_DOC *document = m_Files::ActiveDocument();
    if (!document)
        return;
    auto *dialog = new f_Editor_GotoLine(*document, editortools::dialogOwner(*document));
    run(*dialog);
}
