/*
 * Collects the options for renumbering the blocks of the active document, remembers them per NC
 * dialect and applies them. Form_Load picks the settings section from the editor's language, loads
 * the options from it and then proposes a start number from the text before the selection. On OK,
 * OptionenSpeichern copies the widgets into the options member and writes them to the section, and
 * ApplyRenumber works from that member. Loading has to come before the proposal, which reads the
 * prefix and step boxes.
 */
#include "f_Editor_Renumber.h"

#include "EditorText.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/clsWaitCursor.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cctype>

namespace {

// Flags are stored as "-1" for on and "0" for off. A missing or different value, "1" included,
// reads as off, so this must stay in step with flag().
bool on(const std::string &stored)
{
    return stored == "-1";
}

std::string flag(const QCheckBox &box)
{
    return box.isChecked() ? "-1" : "0";
}

} // namespace

// Compares without regard to case and returns the lower-case name, so "DINA" and "dina" share the
// section "dina". Any language not in the list, the empty string included, falls back to "Text". A
// dialect added to the list reads its own section from then on and no longer sees the options kept
// under "Text".
std::string f_Editor_Renumber::SectionOf(const std::string &language)
{
    std::string lower = language;
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char *dialect : {"dina", "dinb", "dinc", "heidenhain", "iselncp"}) {
        if (lower == dialect)
            return lower;
    }
    return "Text";
}

f_Editor_Renumber::f_Editor_Renumber(f_DOC &document, QWidget *owner)
    : EditorDialog(document, owner, "f_Editor_Renumber")
{
    fra_Numerierung = new QGroupBox(this);
    fra_Format = new QGroupBox(this);
    fra_Ausnahmen = new QGroupBox(this);
    lbl_StartWert = new QLabel(fra_Numerierung);
    txt_StartWert = new QLineEdit(fra_Numerierung);
    txt_StartWert->installEventFilter(this);
    lbl_SchrittWeite = new QLabel(fra_Numerierung);
    spn_SchrittWeite = new QSpinBox(fra_Numerierung);
    // The range also guards loading: a spin box pulls a value outside its limits to the nearest
    // one.
    spn_SchrittWeite->setRange(1, editortools::MaxStepValue);
    lbl_VoranStellen = new QLabel(fra_Format);
    txt_VoranSTellen = new QLineEdit(fra_Format);
    // The prefix box is limited to the same length to which OptionenLaden cuts the stored text.
    txt_VoranSTellen->setMaxLength(static_cast<int>(editortools::MaxBoxChars));
    lbl_StellenAnzahl = new QLabel(fra_Format);
    spn_StellenAnzahl = new QSpinBox(fra_Format);
    spn_StellenAnzahl->setRange(1, editortools::MaxDigits);
    chk_LeadingZeros = new QCheckBox(fra_Format);
    chk_TrailingSpace = new QCheckBox(fra_Format);
    lbl_Auslassen = new QLabel(fra_Ausnahmen);
    txt_Auslassen = new QLineEdit(fra_Ausnahmen);
    txt_Auslassen->setMaxLength(static_cast<int>(editortools::MaxBoxChars));
    chk_LeereZeilenAuslassen = new QCheckBox(fra_Ausnahmen);
    chk_ZeilenOhneNummer = new QCheckBox(fra_Ausnahmen);
    chk_NurMarkierung = new QCheckBox(fra_Ausnahmen);
    cmd_OK = new QPushButton(this);
    cmd_Abbrechen = new QPushButton(this);
    setMechanics(cmd_Abbrechen, nullptr);
    cmd_OK->setProperty("Tag", QStringLiteral("jump"));
    cmd_OK->setDefault(true);
    setTabOrder(cmd_OK, txt_StartWert);
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    Form_Load();
}

// Runs in stages with separate traps: texts and layout, then the options, then the start proposal.
// Their order matters, because section must be set before OptionenLaden reads from it, and
// proposeStart replaces the start value that OptionenLaden has just put in the box.
void f_Editor_Renumber::Form_Load()
{
    trap::Step("f_Editor_Renumber.Form_Load", __LINE__, [this] {
        mf::get().SetDialogIcon(*this, "FRM_NEUESATZNUMMERN", "editor_renumber");
        setWindowTitle(m_App::UIText(503));
        fra_Numerierung->setTitle(m_App::UIText(1563));
        fra_Format->setTitle(m_App::UIText(1564));
        fra_Ausnahmen->setTitle(m_App::UIText(1565));
        lbl_StartWert->setText(m_App::UIText(506));
        lbl_SchrittWeite->setText(m_App::UIText(507));
        lbl_VoranStellen->setText(m_App::UIText(508));
        lbl_StellenAnzahl->setText(m_App::UIText(514));
        chk_LeadingZeros->setText(m_App::UIText(515));
        chk_TrailingSpace->setText(m_App::UIText(505));
        lbl_Auslassen->setText(m_App::UIText(511));
        chk_LeereZeilenAuslassen->setText(m_App::UIText(510));
        chk_ZeilenOhneNummer->setText(m_App::UIText(513));
        chk_NurMarkierung->setText(m_App::UIText(512));
        cmd_OK->setText(m_App::UIText(1));
        cmd_Abbrechen->setText(m_App::UIText(2));
        layOut();
        fitToCloseButton();
        applyBackColor();
    });
    platform::CmaxCtl *editor = Editor();
    // Without an editor the language is empty, which selects the section "Text".
    section = SectionOf(editor ? editor->Language() : std::string());
    trap::Step("f_Editor_Renumber.Form_Load", __LINE__, [this] { OptionenLaden(); });
    // Only the enabled state follows the selection. The tick keeps its stored value, so a dialog
    // opened without a selection does not lose the user's choice when the options are saved.
    chk_NurMarkierung->setEnabled(editor && !editor->SelText().empty());
    trap::Step("f_Editor_Renumber.VorherigeNummer", __LINE__, [this] { proposeStart(); });
    cmd_OK->setFocus();
}

void f_Editor_Renumber::layOut()
{
    constexpr int margin = 8;
    constexpr int gap = 6;
    constexpr int top = 22; // below the frame's caption
    int rowHeight = txt_StartWert->sizeHint().height();
    int buttonWidth = 90;
    for (QPushButton *b : {cmd_OK, cmd_Abbrechen}) {
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    }
    int labelWidth = 0;
    for (QLabel *l :
         {lbl_StartWert, lbl_SchrittWeite, lbl_VoranStellen, lbl_StellenAnzahl, lbl_Auslassen})
        labelWidth = std::max(labelWidth, l->sizeHint().width());
    constexpr int boxWidth = 110;
    int checkWidth = 0;
    for (QCheckBox *c : {chk_LeadingZeros, chk_TrailingSpace, chk_LeereZeilenAuslassen,
                         chk_ZeilenOhneNummer, chk_NurMarkierung})
        checkWidth = std::max(checkWidth, c->sizeHint().width());
    // The widest of three needs wins: label plus box, longest check box, button pair. With labels
    // of 80, check boxes of 200 and buttons of 90 that is max(212, 216, 186) = 216.
    const int frameWidth = std::max(
        {2 * margin + labelWidth + gap + boxWidth, 2 * margin + checkWidth, 2 * buttonWidth + gap});

    // Both helpers use coordinates inside a frame, so the same offsets from top serve all three
    // frames; y places only the frames themselves.
    auto row = [&](QLabel *label, QWidget *box, int y) {
        label->setGeometry(margin, y, labelWidth, rowHeight);
        box->setGeometry(margin + labelWidth + gap, y, boxWidth, rowHeight);
    };
    auto check = [&](QCheckBox *box, int y) {
        box->setGeometry(margin, y, frameWidth - 2 * margin, rowHeight);
    };
    const int step = rowHeight + 4;
    int y = margin;
    row(lbl_StartWert, txt_StartWert, top);
    row(lbl_SchrittWeite, spn_SchrittWeite, top + step);
    // The height covers the caption, two rows and the lower margin. With rows of 25 the step is
    // 29, which gives 22 + 58 + 8 = 88. A row added to a frame needs its factor raised here.
    fra_Numerierung->setGeometry(margin, y, frameWidth, top + 2 * step + margin);
    y += fra_Numerierung->height() + gap;

    row(lbl_VoranStellen, txt_VoranSTellen, top);
    row(lbl_StellenAnzahl, spn_StellenAnzahl, top + step);
    check(chk_LeadingZeros, top + 2 * step);
    check(chk_TrailingSpace, top + 3 * step);
    fra_Format->setGeometry(margin, y, frameWidth, top + 4 * step + margin);
    y += fra_Format->height() + gap;

    row(lbl_Auslassen, txt_Auslassen, top);
    check(chk_LeereZeilenAuslassen, top + step);
    check(chk_ZeilenOhneNummer, top + 2 * step);
    check(chk_NurMarkierung, top + 3 * step);
    fra_Ausnahmen->setGeometry(margin, y, frameWidth, top + 4 * step + margin);
    y += fra_Ausnahmen->height() + 2 * gap;

    const int right = margin + frameWidth;
    cmd_Abbrechen->setGeometry(right - buttonWidth, y, buttonWidth, rowHeight);
    cmd_OK->setGeometry(right - 2 * buttonWidth - gap, y, buttonWidth, rowHeight);
}

// Fills the widgets only; the options member stays untouched until OptionenSpeichern. Numbers and
// texts pass through the Read and FirstChars helpers, since the stored strings may be missing or
// edited by hand.
void f_Editor_Renumber::OptionenLaden()
{
    using namespace editortools;
    auto get = [this](const char *key) { return m_Registry::INIGet(section, key); };
    spn_StellenAnzahl->setValue(ReadDigits(get("ReNumDigits")));
    chk_LeadingZeros->setChecked(on(get("ReNumLeadingZeros")));
    txt_VoranSTellen->setText(QString::fromStdString(FirstChars(get("ReNumLeader"), MaxBoxChars)));
    chk_TrailingSpace->setChecked(on(get("ReNumTrailingSpace")));
    chk_ZeilenOhneNummer->setChecked(on(get("ReNumIgnoreUnNumbered")));
    txt_Auslassen->setText(QString::fromStdString(FirstChars(get("ReNumDropLines"), MaxBoxChars)));
    chk_LeereZeilenAuslassen->setChecked(on(get("ReNumDropEmpty")));
    txt_StartWert->setText(QString::fromStdString(ReadStartText(get("ReNumStart"))));
    spn_SchrittWeite->setValue(ReadStep(get("ReNumStep")));
    chk_NurMarkierung->setChecked(on(get("ReNumSelectionOnly")));
}

// Takes the widgets into options first and writes the settings afterwards, so the numbers stored
// are the ones the renumbering uses. The keys must match those in OptionenLaden.
void f_Editor_Renumber::OptionenSpeichern()
{
    // Starts from a fresh object so that nothing from an earlier run is carried over.
    options = editortools::RenumberOptions{};
    options.Digits = static_cast<std::int16_t>(spn_StellenAnzahl->value());
    options.LeadingZeros = chk_LeadingZeros->isChecked();
    options.Leader = txt_VoranSTellen->text().toStdString();
    options.TrailingSpace = chk_TrailingSpace->isChecked();
    options.IgnoreUnNumbered = chk_ZeilenOhneNummer->isChecked();
    options.DropLines = txt_Auslassen->text().toStdString();
    options.DropEmpty = chk_LeereZeilenAuslassen->isChecked();
    options.Start = editortools::StartValue(txt_StartWert->text().toStdString());
    options.Step = spn_SchrittWeite->value();
    options.SelectionOnly = chk_NurMarkierung->isChecked();
    // The running number begins at the start value, so this line must follow the one that sets
    // Start.
    options.Current = options.Start;

    // Lives until the end of the method and so spans all the writes below.
    m_Registry::INIBatch batch;
    auto put = [this](const char *key, const std::string &value) {
        m_Registry::INIWrite(section, key, value);
    };
    put("ReNumDigits", std::to_string(options.Digits));
    put("ReNumLeadingZeros", flag(*chk_LeadingZeros));
    put("ReNumLeader", options.Leader);
    put("ReNumTrailingSpace", flag(*chk_TrailingSpace));
    put("ReNumIgnoreUnNumbered", flag(*chk_ZeilenOhneNummer));
    put("ReNumDropLines", options.DropLines);
    put("ReNumDropEmpty", flag(*chk_LeereZeilenAuslassen));
    // Stores the parsed number and not the text of the box.
    put("ReNumStart", std::to_string(options.Start));
    put("ReNumStep", std::to_string(options.Step));
    put("ReNumSelectionOnly", flag(*chk_NurMarkierung));
}

// Continues the numbering found before the selection. With a previous number of 120 and a step of
// 10 the box shows 130. A negative result means that no number was found, and the stored start
// value stays.
void f_Editor_Renumber::proposeStart()
{
    platform::CmaxCtl *editor = Editor();
    if (!editor)
        return;
    // The search gets a function that fetches single lines, so the whole text need not be copied.
    // It also needs the prefix, as block numbers are written behind it.
    const std::int64_t previous = editortools::VorherigeNummer(
        [editor](std::int32_t line) { return editor->GetLine(line); },
        editor->GetSel(true).StartLineNo, txt_VoranSTellen->text().toStdString());
    if (previous >= 0)
        txt_StartWert->setText(QString::number(previous + spn_SchrittWeite->value()));
}

bool f_Editor_Renumber::eventFilter(QObject *watched, QEvent *event)
{
    // The start box takes digits and Backspace; the editing keys and shortcuts pass.
    if (watched == txt_StartWert && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // A typed minus sign is printable and not a digit, so it is dropped too. A paste is not
        // checked here; StartValue turns whatever the box holds into a number.
        if (text.size() == 1 && text.at(0).isPrint() && !(text.at(0) >= u'0' && text.at(0) <= u'9'))
            return true;
    }
    return EditorDialog::eventFilter(watched, event);
}

// The options are stored even when there is no text to renumber, and the dialog then closes as
// accepted all the same.
void f_Editor_Renumber::cmd_OK_Click()
{
    clsWaitCursor wait;
    wait.Show();
    hide();
    OptionenSpeichern();
    platform::CmaxCtl *editor = Editor();
    if (editor && editor->TextLength() > 0) {
        // The check box can be ticked while disabled, because loading sets the tick without
        // looking at the selection. Testing isEnabled makes such a dialog renumber the whole text,
        // while the stored choice stays as it was.
        const bool selectionOnly = chk_NurMarkierung->isEnabled() && options.SelectionOnly;
        trap::Step("f_Editor_Renumber.UmNummerieren", __LINE__,
                   [&] { editortools::ApplyRenumber(*editor, options, selectionOnly); });
    }
    done(QDialog::Accepted);
}

void f_Editor_Renumber::Show()
{
    f_DOC *document = m_Files::ActiveDocument();
    if (!document)
        return;
    auto *dialog = new f_Editor_Renumber(*document, editortools::dialogOwner(*document));
    run(*dialog);
}
