/*
 * Searches the active document from a dialog that starts with the stored options and history and
 * the editor's default word. The constructor builds and connects the widgets before it runs the
 * load steps, so text set during the load can already reach searchText. A click on find or mark
 * all first stores the history and options, then passes text and modes to the editor, and runs the
 * command last. The close button leaves before any of this.
 */
#include "f_Editor_Find.h"

#include "core/ErrorTrap.h"
#include "core/m_Cmax.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <exception>

namespace {

constexpr const char *section = "Search";

// Each statement of the load goes on after a failure, which is reported with its line.
template <typename Body> void loadStep(long line, Body &&body)
{
    // Only exceptions derived from std::exception are caught; anything else leaves the
    // constructor. A failure skips the rest of its own step, while later steps still run.
    try {
        body();
    } catch (const std::exception &error) {
        trap::ReportIn(error, "f_Editor_Find.Form_Load", line);
    }
}

// Any non-zero number counts as set, so both the "1" written for the check boxes and the "-1"
// written for the direction read back as true.
bool flag(const char *key)
{
    return m_Strings::Val(m_Registry::INIGet(section, key)) != 0;
}

} // namespace

f_Editor_Find::f_Editor_Find(f_DOC &document, QWidget *owner)
    : EditorDialog(document, owner, "f_Editor_Find")
{
    lbl_SuchText = new QLabel(this);
    cmb_SuchText = makeCombo();
    for (auto &box : chk_Optionen)
        box = new QCheckBox(this);
    fra_Richtung = new QGroupBox(this);
    // With the group box as common parent the two radio buttons exclude each other, so testing
    // opt_Richtung[0] alone is enough to know the direction.
    for (auto &option : opt_Richtung)
        option = new QRadioButton(fra_Richtung);
    for (std::size_t i = 0; i < cmd_Aktionen.size(); ++i) {
        cmd_Aktionen[i] = new QPushButton(this);
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(cmd_Aktionen[i], &QPushButton::clicked, this,
                [this, i] { cmd_Aktionen_Click(static_cast<int>(i)); });
    }
    // Enter triggers find. Mark all gives up auto-default, so it does not take over that role when
    // it gets the focus.
    cmd_Aktionen[0]->setDefault(true);
    cmd_Aktionen[1]->setAutoDefault(false);
    setMechanics(cmd_Aktionen[2], cmb_SuchText);
    connect(cmb_SuchText, &QComboBox::editTextChanged, this,
            [this](const QString &text) { searchText = text.toStdString(); });
    Form_Load();
}

void f_Editor_Find::Form_Load()
{
    loadStep(__LINE__, [&] {
        setWindowTitle(m_App::UIText(10));
        lbl_SuchText->setText(m_App::UIText(11));
        chk_Optionen[0]->setText(m_App::UIText(12));
        chk_Optionen[1]->setText(m_App::UIText(13));
        chk_Optionen[2]->setText(m_App::UIText(14));
        fra_Richtung->setTitle(m_App::UIText(15));
        opt_Richtung[0]->setText(m_App::UIText(16));
        opt_Richtung[1]->setText(m_App::UIText(17));
        cmd_Aktionen[0]->setText(m_App::UIText(18));
        cmd_Aktionen[1]->setText(m_App::UIText(19));
        cmd_Aktionen[2]->setText(m_App::UIText(3));
        // The layout measures size hints, so it has to follow the texts set above.
        layOut();
        applyBackColor();
        fitToCloseButton();
    });
    loadStep(__LINE__, [&] { chk_Optionen[0]->setChecked(flag("WholeWordOnly")); });
    loadStep(__LINE__, [&] { chk_Optionen[1]->setChecked(flag("MatchCase")); });
    loadStep(__LINE__, [&] { chk_Optionen[2]->setChecked(flag("RegularExp")); });
    // Without a stored direction the dialog searches backwards.
    loadStep(__LINE__, [&] { opt_Richtung[flag("Direction") ? 1 : 0]->setChecked(true); });
    loadStep(__LINE__, [&] {
        history = editortools::ReadHistory(section, "Text");
        fill(*cmb_SuchText, editortools::Listed(history));
    });
    // A default word from the editor takes precedence over the newest list entry; without an
    // editor the word is empty and the list decides.
    loadStep(__LINE__, [&] {
        platform::CmaxCtl *editor = Editor();
        const std::string word = editor ? m_Cmax::GetDefaultWord(*editor) : std::string();
        if (!word.empty())
            cmb_SuchText->setEditText(QString::fromStdString(word));
        else if (cmb_SuchText->count() > 0)
            cmb_SuchText->setCurrentIndex(0);
    });
}

// Places the widgets by hand from their size hints, so longer texts widen the columns. Button and
// combo heights set one common row height.
void f_Editor_Find::layOut()
{
    constexpr int margin = 8;
    constexpr int gap = 6;
    int rowHeight = cmb_SuchText->sizeHint().height();
    int buttonWidth = 100;
    for (QPushButton *b : cmd_Aktionen) {
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    }
    int checkWidth = 0;
    for (QCheckBox *c : chk_Optionen)
        checkWidth = std::max(checkWidth, c->sizeHint().width());
    const int labelWidth = lbl_SuchText->sizeHint().width();
    int optionWidth =
        fra_Richtung->fontMetrics().horizontalAdvance(fra_Richtung->title()) + 2 * gap;
    for (QRadioButton *o : opt_Richtung)
        optionWidth = std::max(optionWidth, o->sizeHint().width() + 2 * gap);
    const int left = margin;
    const int row = rowHeight + gap;
    const int frameLeft = left + checkWidth + 2 * gap;
    // The right edge leaves the combo at least 220 pixels and the frame room for its widest option
    // or title, whichever reaches further.
    const int contentRight = std::max(left + labelWidth + gap + 220, frameLeft + optionWidth);
    const int buttonsLeft = contentRight + 2 * gap;

    lbl_SuchText->setGeometry(left, margin, labelWidth, rowHeight);
    cmb_SuchText->setGeometry(left + labelWidth + gap, margin,
                              contentRight - left - labelWidth - gap, rowHeight);
    for (std::size_t i = 0; i < chk_Optionen.size(); ++i)
        chk_Optionen[i]->setGeometry(left, margin + static_cast<int>(i + 1) * row, checkWidth,
                                     rowHeight);
    // The frame spans the three check box rows. With a row height of 24, row is 30: the frame
    // starts at 38 and is 84 high, ending at 122, exactly where the third check box (98 + 24)
    // ends.
    fra_Richtung->setGeometry(frameLeft, margin + row, contentRight - frameLeft, 3 * row - gap);
    const int top = fra_Richtung->fontMetrics().height() + gap / 2;
    for (std::size_t i = 0; i < opt_Richtung.size(); ++i)
        opt_Richtung[i]->setGeometry(gap, top + static_cast<int>(i) * row, optionWidth - gap,
                                     rowHeight);
    cmd_Aktionen[0]->setGeometry(buttonsLeft, margin, buttonWidth, rowHeight);
    cmd_Aktionen[1]->setGeometry(buttonsLeft, margin + row, buttonWidth, rowHeight);
    // Skips one row, which sets the close button apart and lines it up with the third check box.
    cmd_Aktionen[2]->setGeometry(buttonsLeft, margin + 3 * row, buttonWidth, rowHeight);
}

void f_Editor_Find::cmd_Aktionen_Click(int index)
{
    namespace cmd = platform::cmaxcmd;
    // Closing comes before the editor check, so it works without an editor, and option changes
    // made since the last search are not stored.
    if (index == 2) {
        done(QDialog::Rejected);
        return;
    }
    platform::CmaxCtl *editor = Editor();
    if (!editor)
        return;
    // The history is rebuilt from the search text, the combo's entries and the history read at
    // load, and is written before the search whether or not a match is found.
    editortools::WriteHistory(
        section, "Text", editortools::RebuildHistory(searchText, entries(*cmb_SuchText), history));
    m_Registry::INIPut(section, "WholeWordOnly", chk_Optionen[0]->isChecked() ? "1" : "0");
    m_Registry::INIPut(section, "MatchCase", chk_Optionen[1]->isChecked() ? "1" : "0");
    m_Registry::INIPut(section, "RegularExp", chk_Optionen[2]->isChecked() ? "1" : "0");
    // Index 0 is backwards and stored as "0"; forwards is stored as "-1", which flag turns into
    // index 1 on the next load.
    m_Registry::INIPut(section, "Direction", opt_Richtung[0]->isChecked() ? "0" : "-1");
    editor->SetFindText(searchText);
    // Each mode is sent explicitly as on or off, so a mode left on in the editor by an earlier
    // search cannot affect this one. All three must precede the search command.
    editor->ExecuteCmd(chk_Optionen[0]->isChecked() ? cmd::WholeWordOn : cmd::WholeWordOff);
    editor->ExecuteCmd(chk_Optionen[1]->isChecked() ? cmd::MatchCaseOn : cmd::MatchCaseOff);
    editor->ExecuteCmd(chk_Optionen[2]->isChecked() ? cmd::RegExpOn : cmd::RegExpOff);
    // Mark all ignores the direction, although the choice has been stored above.
    if (index == 1)
        editor->ExecuteCmd(cmd::MarkAll);
    else
        editor->ExecuteCmd(opt_Richtung[0]->isChecked() ? cmd::FindPrevious : cmd::FindNext);
}

void f_Editor_Find::Show()
{
    f_DOC *document = m_Files::ActiveDocument();
    if (!document)
        return;
    auto *dialog = new f_Editor_Find(*document, editortools::dialogOwner(*document));
    run(*dialog);
}
