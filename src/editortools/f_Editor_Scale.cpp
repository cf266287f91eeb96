/*
 * Scales the values behind chosen address letters by factors the user enters in rows of letter and
 * factor. Form_Load fills the rows from the settings, or with defaults when no letters are stored,
 * and eventFilter restricts what can be typed into them. On OK the rows are stored as typed,
 * turned into ScaleRow values and applied to the editor. The dialog closes only if ApplyScale
 * reports success; otherwise a message appears and the rows stay open for correction.
 */
#include "f_Editor_Scale.h"

#include "EditorText.h"

#include "core/ErrorTrap.h"
#include "core/clsWaitCursor.h"
#include "core/m_CCR_Common.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char *section = "NCScale";
constexpr int nothingToScaleText = 2972;
constexpr int nothingToScaleTitle = 2973;

// Builds the numbered setting name of a row, counted from 0: "Axis" and 3 give "Axis3".
std::string key(const char *name, int row)
{
    return name + std::to_string(row);
}

} // namespace

f_Editor_Scale::f_Editor_Scale(f_DOC &document, QWidget *owner)
    : EditorDialog(document, owner, "f_Editor_Scale")
{
    // Starts at 1, so element 0 is not created here. The texts and the layout use 1 to 3 only; a
    // loop over the whole array would have to skip the first element.
    for (std::size_t i = 1; i < lbl_Hinweis.size(); ++i)
        lbl_Hinweis[i] = new QLabel(this);
    lbl_Hinweis[1]->setWordWrap(true);
    for (int i = 0; i < editortools::ScaleRowCount; ++i) {
        txt_Achse[i] = new QLineEdit(this);
        txt_Faktor[i] = new QLineEdit(this);
        txt_Achse[i]->installEventFilter(this);
        txt_Faktor[i]->installEventFilter(this);
    }
    chk_uniform = new QCheckBox(this);
    cmd_OK = new QPushButton(this);
    cmd_Abbrechen = new QPushButton(this);
    // Without this, OK would become the default button on getting the focus, and Enter would start
    // the scaling after all.
    cmd_OK->setAutoDefault(false);
    setMechanics(cmd_Abbrechen, nullptr);
    // Enter presses Close: a scaling is never started by a stray Enter.
    cmd_Abbrechen->setDefault(true);
    connect(cmd_OK, &QPushButton::clicked, this, [this] { cmd_OK_Click(); });
    connect(chk_uniform, &QCheckBox::toggled, this, [this] { chk_uniform_Click(); });
    Form_Load();
}

void f_Editor_Scale::Form_Load()
{
    cmd_Abbrechen->setFocus();
    setWindowTitle(m_App::UIText(2304));
    lbl_Hinweis[1]->setText(m_App::UIText(610));
    lbl_Hinweis[2]->setText(m_App::UIText(611));
    lbl_Hinweis[3]->setText(m_App::UIText(612));
    chk_uniform->setText(m_App::UIText(613));
    cmd_OK->setText(m_App::UIText(1));
    cmd_Abbrechen->setText(m_App::UIText(3));
    layOut();
    fitToCloseButton();
    applyBackColor();

    std::array<std::string, editortools::ScaleRowCount> axes, factors;
    std::string joined;
    for (int i = 0; i < editortools::ScaleRowCount; ++i) {
        axes[i] = m_Registry::INIGet(section, key("Axis", i));
        factors[i] = m_Registry::INIGet(section, key("Factor", i));
        // Stored factors may carry a decimal comma, since saving keeps the text as typed. The box
        // shows "1,5" as "1.5".
        std::replace(factors[i].begin(), factors[i].end(), ',', '.');
        joined += axes[i];
    }
    // If every letter is empty or blank, the defaults replace all rows, stored factors included.
    // One stored letter is enough to keep the rows as they are, with their gaps.
    if (joined.find_first_not_of(' ') == std::string::npos) {
        axes = {"X", "Y", "Z", "I", "J", "", ""};
        factors.fill("1");
    }
    for (int i = 0; i < editortools::ScaleRowCount; ++i) {
        txt_Achse[i]->setText(QString::fromStdString(axes[i]));
        txt_Faktor[i]->setText(QString::fromStdString(factors[i]));
    }
    chk_uniform->setChecked(m_Registry::INIGet(section, "Uniform") == "-1");
    // toggled fires only when the state changes, so loading an unticked value into a fresh check
    // box sends no signal. The direct call sets the factor boxes in both cases.
    chk_uniform_Click();
}

void f_Editor_Scale::layOut()
{
    constexpr int margin = 8;
    constexpr int gap = 6;
    const int rowHeight = std::max(txt_Achse[0]->sizeHint().height(), cmd_OK->sizeHint().height());
    int buttonWidth = 90;
    for (QPushButton *b : {cmd_OK, cmd_Abbrechen})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    const int width = std::max(300, 2 * buttonWidth + gap);
    const int letterWidth = 70;
    const int right = margin + width;
    int y = margin;
    // The note wraps, so its height is asked for at the final width, and everything below moves
    // down with it.
    lbl_Hinweis[1]->setGeometry(margin, y, width, lbl_Hinweis[1]->heightForWidth(width));
    y += lbl_Hinweis[1]->height() + 2 * gap;
    lbl_Hinweis[2]->setGeometry(margin, y, letterWidth, rowHeight);
    lbl_Hinweis[3]->setGeometry(margin + letterWidth + gap, y, width - letterWidth - gap,
                                rowHeight);
    y += rowHeight;
    for (int i = 0; i < editortools::ScaleRowCount; ++i) {
        txt_Achse[i]->setGeometry(margin, y, letterWidth, rowHeight);
        txt_Faktor[i]->setGeometry(margin + letterWidth + gap, y, width - letterWidth - gap,
                                   rowHeight);
        // Rows sit 2 pixels apart: with a height of 25 each one starts 27 below the last.
        y += rowHeight + 2;
    }
    y += gap;
    chk_uniform->setGeometry(margin, y, width, rowHeight);
    y += rowHeight + 2 * gap;
    cmd_Abbrechen->setGeometry(right - buttonWidth, y, buttonWidth, rowHeight);
    cmd_OK->setGeometry(right - 2 * buttonWidth - gap, y, buttonWidth, rowHeight);
}

// Starts at row 1, so the first factor can still be edited while a uniform factor is chosen. The
// other boxes are only disabled; their texts stay and are stored with the rest.
void f_Editor_Scale::chk_uniform_Click()
{
    for (int i = 1; i < editortools::ScaleRowCount; ++i)
        txt_Faktor[i]->setEnabled(!chk_uniform->isChecked());
}

bool f_Editor_Scale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (box && text.size() == 1 && text.at(0).isPrint()) {
            // One filter serves both columns; membership in txt_Achse decides between the letter
            // rule and the number rule.
            const bool letters =
                std::find(txt_Achse.begin(), txt_Achse.end(), box) != txt_Achse.end();
            const int typed = text.at(0).unicode();
            int keyAscii = typed;
            if (letters)
                m_Strings::KeyFilterLetters(keyAscii);
            else
                m_Strings::KeyFilterNumber(keyAscii);
            // The key filters answer through keyAscii: 0 rejects the character, a changed code
            // replaces it, and an unchanged code lets the key event go on as usual.
            if (keyAscii == 0)
                return true;
            if (keyAscii != typed) {
                // insert puts the replacement at the cursor and overwrites a selection, as typing
                // would. The original event must then be swallowed, or both characters would
                // appear.
                box->insert(QString(QChar(keyAscii)));
                return true;
            }
        }
    }
    return EditorDialog::eventFilter(watched, event);
}

void f_Editor_Scale::cmd_OK_Click()
{
    trap::Step("f_Editor_Scale.cmd_OK_Click", __LINE__, [this] {
        clsWaitCursor wait;
        wait.Show();
        std::array<std::string, editortools::ScaleRowCount> axes, factors;
        {
            // The inner block ends the batch before the scaling begins, so the entries are stored
            // even if nothing can be scaled. axes and factors are declared outside it because the
            // rows are built from them afterwards.
            m_Registry::INIBatch batch;
            for (int i = 0; i < editortools::ScaleRowCount; ++i) {
                axes[i] = txt_Achse[i]->text().toStdString();
                factors[i] = txt_Faktor[i]->text().toStdString();
                m_Registry::INIWrite(section, key("Axis", i), axes[i]);
                m_Registry::INIWrite(section, key("Factor", i), factors[i]);
            }
            m_Registry::INIWrite(section, "Uniform", chk_uniform->isChecked() ? "-1" : "0");
        }
        const std::vector<editortools::ScaleRow> rows =
            editortools::ScaleRowsFromTexts(axes, factors, chk_uniform->isChecked());
        platform::CmaxCtl *editor = Editor();
        // A missing editor and a scaling that changes nothing lead to the same message. The return
        // leaves the lambda before done(), which is what keeps the dialog open.
        if (!editor || !editortools::ApplyScale(*editor, rows)) {
            // The rows stay for the user to correct.
            m_CCR_Common::MsgBoxW(m_App::UIText(nothingToScaleText).toStdString(),
                                  m_CCR_Common::vbInformation,
                                  m_App::UIText(nothingToScaleTitle).toStdString());
            return;
        }
        done(QDialog::Accepted);
    });
}

// Does nothing without an active document. Otherwise that document supplies both the editor to
// work on and the owner window.
void f_Editor_Scale::Show()
{
    f_DOC *document = m_Files::ActiveDocument();
    if (!document)
        return;
    auto *dialog = new f_Editor_Scale(*document, editortools::dialogOwner(*document));
    run(*dialog);
}
