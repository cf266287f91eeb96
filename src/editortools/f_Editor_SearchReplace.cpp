/*
 * Builds the widgets, fills them from stored settings and turns a button press into editor
 * commands. Both combo boxes copy their text into searchText and replaceText through
 * editTextChanged, and the actions read those strings, not the boxes. The connections must
 * therefore exist before Form_Load puts in the first texts. An action first stores histories and
 * options, then hands texts and options to the editor and runs its command last.
 */
#include "f_Editor_SearchReplace.h"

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

namespace {

constexpr const char *section = "Search";

// Any stored number other than zero counts as set, so both the "1" and the "-1" that
// cmd_Aktion_Click writes read back as true.
bool flag(const char *key)
{
    return m_Strings::Val(m_Registry::INIGet(section, key)) != 0;
}

} // namespace

f_Editor_SearchReplace::f_Editor_SearchReplace(f_DOC &document, QWidget *owner)
    : EditorDialog(document, owner, "f_Editor_SearchReplace")
{
    lbl_SuchText = new QLabel(this);
    cbo_SuchText = makeCombo();
    lbl_ErsatzText = new QLabel(this);
    cbo_ErsatzText = makeCombo();
    for (auto &box : chk_Optionen)
        box = new QCheckBox(this);
    fra_SuchBereich = new QGroupBox(this);
    for (auto &option : opt_SuchBereich)
        option = new QRadioButton(fra_SuchBereich);
    for (std::size_t i = 0; i < cmd_Aktion.size(); ++i) {
        cmd_Aktion[i] = new QPushButton(this);
        // With auto-default off, a button that has the focus does not take over as default, so
        // Enter keeps going to button 0, find next.
        cmd_Aktion[i]->setAutoDefault(false);
        // The index is captured by value because i is gone when the click arrives; each button
        // reports its own 0 to 3.
        connect(cmd_Aktion[i], &QPushButton::clicked, this,
                [this, i] { cmd_Aktion_Click(static_cast<int>(i)); });
    }
    cmd_Aktion[0]->setDefault(true);
    setMechanics(cmd_Aktion[3], cbo_SuchText);
    // Connected before Form_Load so that the texts it puts into the boxes already reach the two
    // strings.
    connect(cbo_SuchText, &QComboBox::editTextChanged, this,
            [this](const QString &text) { searchText = text.toStdString(); });
    connect(cbo_ErsatzText, &QComboBox::editTextChanged, this,
            [this](const QString &text) { replaceText = text.toStdString(); });
    Form_Load();
}

// No trap of its own: a failure reaches the dispatcher that opened the dialog.
void f_Editor_SearchReplace::Form_Load()
{
    setWindowTitle(m_App::UIText(234));
    lbl_SuchText->setText(m_App::UIText(11));
    lbl_ErsatzText->setText(m_App::UIText(235));
    chk_Optionen[0]->setText(m_App::UIText(12));
    chk_Optionen[1]->setText(m_App::UIText(13));
    chk_Optionen[2]->setText(m_App::UIText(14));
    fra_SuchBereich->setTitle(m_App::UIText(236));
    opt_SuchBereich[0]->setText(m_App::UIText(237));
    opt_SuchBereich[1]->setText(m_App::UIText(238));
    cmd_Aktion[0]->setText(m_App::UIText(239));
    cmd_Aktion[1]->setText(m_App::UIText(240));
    cmd_Aktion[2]->setText(m_App::UIText(241));
    cmd_Aktion[3]->setText(m_App::UIText(3));
    // layOut measures size hints, so the captions above have to be set first; a caption changed
    // later would not widen its column.
    layOut();
    fitToCloseButton();
    applyBackColor();

    chk_Optionen[0]->setChecked(flag("WholeWordOnly"));
    chk_Optionen[1]->setChecked(flag("MatchCase"));
    chk_Optionen[2]->setChecked(flag("RegularExp"));
    // Checking one of the two in either case leaves the pair with a choice: set means the
    // selection, otherwise the whole text.
    opt_SuchBereich[flag("ReplaceInSelection") ? 0 : 1]->setChecked(true);

    // The history is kept as read, apart from the list shown in the box, because cmd_Aktion_Click
    // needs both to rebuild it.
    replaceHistory = editortools::ReadHistory(section, "RText");
    fill(*cbo_ErsatzText, editortools::Listed(replaceHistory));
    if (cbo_ErsatzText->count() > 0)
        cbo_ErsatzText->setCurrentIndex(0);

    searchHistory = editortools::ReadHistory(section, "Text");
    fill(*cbo_SuchText, editortools::Listed(searchHistory));
    // A word offered by the editor wins over the first stored search text. Without an editor or a
    // word the first entry is used, and with an empty list the box is left as it is.
    platform::CmaxCtl *editor = Editor();
    const std::string word = editor ? m_Cmax::GetDefaultWord(*editor) : std::string();
    if (!word.empty())
        cbo_SuchText->setEditText(QString::fromStdString(word));
    else if (cbo_SuchText->count() > 0)
        cbo_SuchText->setCurrentIndex(0);
}

// Three columns: labels and check boxes, then combo boxes and frame, then buttons. With labels 90
// wide, check boxes 150 and options 130, the combos start at 8 + 90 + 6 = 104, the frame at 8 +
// 150 + 12 = 170, the content ends at max(324, 300) = 324 and the buttons start at 336.
void f_Editor_SearchReplace::layOut()
{
    constexpr int margin = 8;
    constexpr int gap = 6;
    int rowHeight = cbo_SuchText->sizeHint().height();
    int buttonWidth = 100;
    for (QPushButton *b : cmd_Aktion) {
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    }
    int checkWidth = 0;
    for (QCheckBox *c : chk_Optionen)
        checkWidth = std::max(checkWidth, c->sizeHint().width());
    const int labelWidth =
        std::max(lbl_SuchText->sizeHint().width(), lbl_ErsatzText->sizeHint().width());
    int optionWidth =
        fra_SuchBereich->fontMetrics().horizontalAdvance(fra_SuchBereich->title()) + 2 * gap;
    for (QRadioButton *o : opt_SuchBereich)
        optionWidth = std::max(optionWidth, o->sizeHint().width() + 2 * gap);
    const int left = margin;
    const int row = rowHeight + gap;
    const int frameLeft = left + checkWidth + 2 * gap;
    const int contentRight = std::max(left + labelWidth + gap + 220, frameLeft + optionWidth);
    const int comboLeft = left + labelWidth + gap;
    const int buttonsLeft = contentRight + 2 * gap;

    lbl_SuchText->setGeometry(left, margin, labelWidth, rowHeight);
    cbo_SuchText->setGeometry(comboLeft, margin, contentRight - comboLeft, rowHeight);
    lbl_ErsatzText->setGeometry(left, margin + row, labelWidth, rowHeight);
    cbo_ErsatzText->setGeometry(comboLeft, margin + row, contentRight - comboLeft, rowHeight);
    // Rows 0 and 1 hold the two texts, so the check boxes take rows 2 to 4.
    for (std::size_t i = 0; i < chk_Optionen.size(); ++i)
        chk_Optionen[i]->setGeometry(left, margin + static_cast<int>(i + 2) * row, checkWidth,
                                     rowHeight);
    // Three rows less one gap end level with the last check box: with a row height of 24 that is 3
    // * 30 - 6 = 84.
    fra_SuchBereich->setGeometry(frameLeft, margin + 2 * row, contentRight - frameLeft,
                                 3 * row - gap);
    // The options are children of the frame, so their positions count from its corner and start
    // below its title.
    const int top = fra_SuchBereich->fontMetrics().height() + gap / 2;
    for (std::size_t i = 0; i < opt_SuchBereich.size(); ++i)
        opt_SuchBereich[i]->setGeometry(gap, top + static_cast<int>(i) * row, optionWidth - gap,
                                        rowHeight);
    for (int i = 0; i < 3; ++i)
        cmd_Aktion[static_cast<std::size_t>(i)]->setGeometry(buttonsLeft, margin + i * row,
                                                             buttonWidth, rowHeight);
    // Row 3 stays free, which sets the close button apart and level with the last check box.
    cmd_Aktion[3]->setGeometry(buttonsLeft, margin + 4 * row, buttonWidth, rowHeight);
}

void f_Editor_SearchReplace::cmd_Aktion_Click(int index)
{
    namespace cmd = platform::cmaxcmd;
    // Closing leaves before anything is stored, so options changed without a following action are
    // dropped.
    if (index == 3) {
        done(QDialog::Rejected);
        return;
    }
    platform::CmaxCtl *editor = Editor();
    if (!editor)
        return;
    // Nothing here updates searchHistory or replaceHistory, so a later press rebuilds from the
    // same histories that Form_Load read.
    const editortools::History searchSlots =
        editortools::RebuildHistory(searchText, entries(*cbo_SuchText), searchHistory);
    const editortools::History replaceSlots =
        editortools::RebuildHistory(replaceText, entries(*cbo_ErsatzText), replaceHistory);
    editortools::WriteHistory(section, "Text", searchSlots);
    editortools::WriteHistory(section, "RText", replaceSlots);
    const bool inSelection = opt_SuchBereich[0]->isChecked();
    m_Registry::INIPut(section, "WholeWordOnly", chk_Optionen[0]->isChecked() ? "1" : "0");
    m_Registry::INIPut(section, "MatchCase", chk_Optionen[1]->isChecked() ? "1" : "0");
    m_Registry::INIPut(section, "RegularExp", chk_Optionen[2]->isChecked() ? "1" : "0");
    m_Registry::INIPut(section, "ReplaceInSelection", inSelection ? "-1" : "0");
    editor->SetFindText(searchText);
    editor->SetReplText(replaceText);
    // Each option is sent as on or off, so that one cleared here does not stay active in the
    // editor from an earlier action. The commands below take no arguments and depend on this
    // state.
    editor->ExecuteCmd(chk_Optionen[0]->isChecked() ? cmd::WholeWordOn : cmd::WholeWordOff);
    editor->ExecuteCmd(chk_Optionen[1]->isChecked() ? cmd::MatchCaseOn : cmd::MatchCaseOff);
    editor->ExecuteCmd(chk_Optionen[2]->isChecked() ? cmd::RegExpOn : cmd::RegExpOff);
    switch (index) {
    case 0:
        editor->ExecuteCmd(cmd::FindNext);
        break;
    case 1:
        editor->ExecuteCmd(cmd::ReplaceNext);
        break;
    // Index 2 ends up here, since 3 has already returned.
    default:
        editor->ExecuteCmd(inSelection ? cmd::ReplaceAllSelection : cmd::ReplaceAllText);
        break;
    }
}

void f_Editor_SearchReplace::Show()
{
    f_DOC *document = m_Files::ActiveDocument();
    if (!document)
        return;
    auto *dialog = new f_Editor_SearchReplace(*document, editortools::dialogOwner(*document));
    run(*dialog);
}
