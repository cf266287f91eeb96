/*
 * Offers three clean-ups of the active document's text: removing blanks, inserting blanks before
 * listed letters, and removing empty lines. Each one starts from its button or from a double-click
 * on its picture, and both ways lead to the same click method. That method stops when there is no
 * editor or no text, then stores the letter list, then hands the editor to the matching
 * editortools function. None of them ends the dialog, so several can be run in a row.
 */
#include "f_Editor_RemoveSpaces.h"

#include "EditorText.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/clsWaitCursor.h"
#include "core/m_Registry.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char *section = "Menu";
constexpr const char *axesKey = "Axes";

// Cuts blanks at both ends and keeps those in between, so "  X Y " becomes "X Y". Only the space
// character counts; a tab stays. Text made of blanks alone gives an empty string, and that case
// must return early because there is no first position to cut from.
std::string trimmedBlanks(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

f_Editor_RemoveSpaces::f_Editor_RemoveSpaces(f_DOC &document, QWidget *owner)
    : EditorDialog(document, owner, "f_Editor_RemoveSpaces")
{
    // The loop variable is a reference to the pointer, so the new frames land in the array. They
    // must exist before the widgets below, which take them as parents.
    for (QGroupBox *&frame : fra_Container)
        frame = new QGroupBox(this);
    // The frame index does not follow the order on screen: frame 2 (remove blanks) is at the top,
    // frame 0 (insert blanks) in the middle and frame 1 (empty lines) at the bottom. Texts,
    // children and layOut must keep to the same mapping.
    pic_1 = new QLabel(fra_Container[2]);
    pic_2 = new QLabel(fra_Container[0]);
    pic_3 = new QLabel(fra_Container[1]);
    lbl_Hinweis = new QLabel(fra_Container[0]);
    lbl_Hinweis->setWordWrap(true);
    txt_Achsbezeichner = new QLineEdit(fra_Container[0]);
    cmd_Leerzeichen[0] = new QPushButton(fra_Container[2]);
    cmd_Leerzeichen[1] = new QPushButton(fra_Container[0]);
    cmd_Leerzeilen_Entfernen = new QPushButton(fra_Container[1]);
    cmd_Abbrechen = new QPushButton(this);
    for (QLabel *picture : {pic_1, pic_2, pic_3}) {
        picture->setFrameShape(QFrame::NoFrame);
        picture->installEventFilter(this);
    }
    // An auto-default button becomes the default one when it gets the focus. Switching that off
    // keeps Enter on the Close button, set as default below, so that Enter does not change the
    // text.
    for (QPushButton *button : {cmd_Leerzeichen[0], cmd_Leerzeichen[1], cmd_Leerzeilen_Entfernen})
        button->setAutoDefault(false);
    setMechanics(cmd_Abbrechen, nullptr);
    cmd_Abbrechen->setDefault(true);
    connect(cmd_Leerzeichen[0], &QPushButton::clicked, this, [this] { cmd_Leerzeichen_Click(0); });
    connect(cmd_Leerzeichen[1], &QPushButton::clicked, this, [this] { cmd_Leerzeichen_Click(1); });
    connect(cmd_Leerzeilen_Entfernen, &QPushButton::clicked, this,
            [this] { cmd_Leerzeilen_Entfernen_Click(); });
    Form_Load();
}

void f_Editor_RemoveSpaces::Form_Load()
{
    setWindowTitle(m_App::UIText(593));
    fra_Container[2]->setTitle(m_App::UIText(594));
    cmd_Leerzeichen[0]->setText(m_App::UIText(595));
    fra_Container[0]->setTitle(m_App::UIText(596));
    lbl_Hinweis->setText(m_App::UIText(597));
    cmd_Leerzeichen[1]->setText(m_App::UIText(598));
    fra_Container[1]->setTitle(m_App::UIText(599));
    cmd_Leerzeilen_Entfernen->setText(m_App::UIText(595));
    cmd_Abbrechen->setText(m_App::UIText(3));
    // The pictures and captions have to be in place before layOut, which measures them, and
    // fitToCloseButton comes after layOut has positioned the Close button.
    mf::get().ShowBundlePicture("EMPTY_SPACE_REMOVE", *pic_1);
    mf::get().ShowBundlePicture("EMPTY_SPACE_ADD", *pic_2);
    mf::get().ShowBundlePicture("EMPTY_SPACE_LINES", *pic_3);
    OptionenLaden();
    cmd_Abbrechen->setFocus();
    layOut();
    fitToCloseButton();
    applyBackColor();
}

// Places the three frames from top to bottom, with y as the running top edge in the dialog.
// Positions inside a frame are relative to that frame, so they start again at top.
void f_Editor_RemoveSpaces::layOut()
{
    constexpr int margin = 8;
    constexpr int gap = 6;
    constexpr int top = 22; // below the frame's caption
    int buttonWidth = 90;
    int rowHeight = txt_Achsbezeichner->sizeHint().height();
    for (QPushButton *b :
         {cmd_Leerzeichen[0], cmd_Leerzeichen[1], cmd_Leerzeilen_Entfernen, cmd_Abbrechen}) {
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        rowHeight = std::max(rowHeight, b->sizeHint().height());
    }
    // A label without a picture counts as 0, because the empty widget still has a width of its own
    // that would reserve room for nothing.
    int pictureWidth = 0;
    for (QLabel *picture : {pic_1, pic_2, pic_3})
        pictureWidth = std::max(pictureWidth, picture->pixmap().isNull() ? 0 : picture->width());
    // Picture and button must fit side by side, but the frame is never narrower than 360. A 200
    // pixel picture with a 90 pixel button needs 200+6+90+16 = 312, so 360 holds; a 300 pixel
    // picture gives 412.
    const int inner = std::max(360, pictureWidth + gap + buttonWidth + 2 * margin);
    const int frameWidth = inner;
    auto pictureHeight = [](QLabel *p) { return p->pixmap().isNull() ? 0 : p->height(); };

    int y = margin;
    // Removing blanks: the picture on the left, the button on the right.
    {
        const int h = std::max(pictureHeight(pic_1), rowHeight);
        pic_1->move(margin, top);
        cmd_Leerzeichen[0]->setGeometry(frameWidth - margin - buttonWidth, top, buttonWidth,
                                        rowHeight);
        fra_Container[2]->setGeometry(margin, y, frameWidth, top + h + margin);
        y += fra_Container[2]->height() + gap;
    }
    // Inserting blanks: picture, the explanation, the list and its button.
    {
        int fy = top;
        pic_2->move(margin, fy);
        // The gap is added only when there is a picture, so a missing one leaves no hole above the
        // explanation.
        fy += pictureHeight(pic_2) + (pictureHeight(pic_2) ? gap : 0);
        const int textWidth = frameWidth - 2 * margin;
        // The explanation wraps, so its height depends on the width and must be asked for after
        // textWidth is known.
        lbl_Hinweis->setGeometry(margin, fy, textWidth, lbl_Hinweis->heightForWidth(textWidth));
        fy += lbl_Hinweis->height() + gap;
        txt_Achsbezeichner->setGeometry(margin, fy, textWidth - buttonWidth - gap, rowHeight);
        cmd_Leerzeichen[1]->setGeometry(frameWidth - margin - buttonWidth, fy, buttonWidth,
                                        rowHeight);
        fy += rowHeight + margin;
        fra_Container[0]->setGeometry(margin, y, frameWidth, fy);
        y += fra_Container[0]->height() + gap;
    }
    // Removing empty lines.
    {
        const int h = std::max(pictureHeight(pic_3), rowHeight);
        pic_3->move(margin, top);
        cmd_Leerzeilen_Entfernen->setGeometry(frameWidth - margin - buttonWidth, top, buttonWidth,
                                              rowHeight);
        fra_Container[1]->setGeometry(margin, y, frameWidth, top + h + margin);
        y += fra_Container[1]->height() + 2 * gap;
    }
    cmd_Abbrechen->setGeometry(margin + frameWidth - buttonWidth, y, buttonWidth, rowHeight);
}

// The stored list passes through NormaliseLetterList before it is shown, so the box may differ
// from the stored text. The next clean-up writes the box content back.
void f_Editor_RemoveSpaces::OptionenLaden()
{
    trap::Step("f_Editor_RemoveSpaces.OptionenLaden", __LINE__, [this] {
        txt_Achsbezeichner->setText(QString::fromStdString(
            editortools::NormaliseLetterList(m_Registry::INIGet(section, axesKey))));
    });
}

void f_Editor_RemoveSpaces::OptionenSpeichern()
{
    trap::Step("f_Editor_RemoveSpaces.OptionenSpeichern", __LINE__, [this] {
        m_Registry::INIWrite(section, axesKey,
                             trimmedBlanks(txt_Achsbezeichner->text().toStdString()));
    });
}

// The checks come before the save, so with an empty document the typed letters are not stored.
// Otherwise the list is stored for both indexes, even though only inserting uses it, and storing
// it first keeps it even if the clean-up then fails.
void f_Editor_RemoveSpaces::cmd_Leerzeichen_Click(int index)
{
    clsWaitCursor wait;
    wait.Show();
    platform::CmaxCtl *editor = Editor();
    if (!editor || editor->TextLength() == 0)
        return;
    OptionenSpeichern();
    // Names the running clean-up for the trap, so the two branches can be told apart there.
    const char *where = index == 0 ? "f_Editor_RemoveSpaces.Leerzeichen_Weg"
                                   : "f_Editor_RemoveSpaces.Leerzeichen_Hinzu";
    trap::Step(where, __LINE__, [&] {
        if (index == 0)
            editortools::ApplyRemoveBlanks(*editor);
        else
            editortools::ApplyInsertBlanks(*editor,
                                           trimmedBlanks(txt_Achsbezeichner->text().toStdString()));
    });
}

// Follows the same order as cmd_Leerzeichen_Click: check for text, store the letter list, then
// change the text. The list has no part in removing empty lines; it is stored here so that an edit
// in the box is kept whichever button is used.
void f_Editor_RemoveSpaces::cmd_Leerzeilen_Entfernen_Click()
{
    clsWaitCursor wait;
    wait.Show();
    platform::CmaxCtl *editor = Editor();
    if (!editor || editor->TextLength() == 0)
        return;
    OptionenSpeichern();
    // No message of its own: a failing step is skipped.
    trap::Quietly([&] { editortools::ApplyRemoveEmptyLines(*editor); });
}

// Labels have no click signal, so the double-click is caught here for the three pictures the
// constructor registered. The clean-up runs to its end inside the filter before the event is
// reported as handled.
bool f_Editor_RemoveSpaces::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == pic_1)
            cmd_Leerzeichen_Click(0);
        else if (watched == pic_2)
            cmd_Leerzeichen_Click(1);
        else if (watched == pic_3)
            cmd_Leerzeilen_Entfernen_Click();
        // Returning true stops a used double-click from reaching the label; other events go on to
        // the base class.
        if (watched == pic_1 || watched == pic_2 || watched == pic_3)
            return true;
    }
    return EditorDialog::eventFilter(watched, event);
}

void f_Editor_RemoveSpaces::Show()
{
    f_DOC *document = m_Files::ActiveDocument();
    if (!document)
        return;
    auto *dialog = new f_Editor_RemoveSpaces(*document, editortools::dialogOwner(*document));
    run(*dialog);
}
