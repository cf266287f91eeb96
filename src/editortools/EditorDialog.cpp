/*
 * Gives the editor dialogs their common frame and behaviour. A derived dialog builds its controls,
 * names its close button and focus combo with setMechanics, then paints and fits itself, and run()
 * shows it and disposes of it. The close button has to be known before the fitting, which uses it
 * without a test. Esc and the close box go through reject() to a click of that button, and the
 * click ends in done().
 */
#include "EditorDialog.h"

#include "core/UIText.h"
#include "core/m_App.h"
#include "core/m_Screen.h"
#include "core/m_UI.h"
#include "core/m_UI_Settings.h"
#include "document/f_DOC.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace editortools {

QWidget *dialogOwner(f_DOC &document)
{
    if (QWidget *main = m_Screen::MainForm())
        return main;
    return document.window();
}

EditorDialog::EditorDialog(f_DOC &doc, QWidget *owner, const char *objectName)
    : QDialog(owner), document(&doc)
{
    setObjectName(QString::fromLatin1(objectName));
    setModal(true);
    // A fixed dialog: a title and a close box, no help, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Starting from the application's font keeps its family and changes the size alone; child
    // widgets inherit the dialog's font.
    QFont uiFont = QApplication::font();
    uiFont.setPointSizeF(9.75);
    setFont(uiFont);
    // The document may close while the dialog is open (a message box, a timer): the
    // dialog then works on nothing.
    connect(&doc, &QObject::destroyed, this, [this] { document = nullptr; });
}

// Ask for the editor again after anything that may run events, rather than keeping the pointer,
// since the document can go in between.
platform::CmaxCtl *EditorDialog::Editor() const
{
    return document ? &document->Editor() : nullptr;
}

QComboBox *EditorDialog::makeCombo()
{
    auto *box = new QComboBox(this);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(10);
    return box;
}

void EditorDialog::setMechanics(QPushButton *close, QComboBox *focus)
{
    closeBtn = close;
    combo = focus;
    closeBtn->setProperty("Tag", QStringLiteral("jump"));
    // An auto-default button can take over Enter in a dialog when it has the focus, and Enter
    // belongs to the default button.
    closeBtn->setAutoDefault(false);
    // Calls done() directly: reject() clicks this very button, so calling it here would go round
    // in a circle.
    connect(closeBtn, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void EditorDialog::applyBackColor()
{
    const QColor back = m_UI::ToQColor(m_UI::UIBackColor);
    auto paint = [&](QWidget &widget) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, back);
        widget.setPalette(palette);
        // Without its own background fill a label or check box would not paint the Window colour
        // that was just set.
        widget.setAutoFillBackground(true);
    };
    paint(*this);
    // The search goes through all levels of children but finds those that exist now, so the
    // controls must be built before this runs.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(child) || qobject_cast<QGroupBox *>(child) ||
            qobject_cast<QCheckBox *>(child) || qobject_cast<QRadioButton *>(child))
            paint(*child);
    }
}

void EditorDialog::fitToCloseButton()
{
    m_Screen::FitDialogToControl(*this, *closeBtn);
    // The size is frozen after the fit; in the other order the fit could not change it.
    setFixedSize(size());
}

std::vector<std::string> EditorDialog::entries(const QComboBox &box)
{
    std::vector<std::string> list;
    for (int i = 0; i < box.count(); ++i)
        list.push_back(box.itemText(i).toStdString());
    return list;
}

// Typed text is cleared along with the list, so a caller that wants to keep it must save it first
// and set it again.
void EditorDialog::fill(QComboBox &box, const std::vector<std::string> &list)
{
    box.clear();
    for (const std::string &entry : list)
        box.addItem(QString::fromStdString(entry));
    // Filling selects the first entry; the loads choose what is selected themselves.
    box.setCurrentIndex(-1);
    box.setEditText(QString());
}

void EditorDialog::run(EditorDialog &dialog)
{
    // The dialog can be destroyed while its modal loop runs, for instance with its owner; the
    // guard then turns null. The dialog must come from new, and the caller must not delete it,
    // because it is handed to deleteLater here.
    QPointer<EditorDialog> guard(&dialog);
    if (showModal)
        showModal(dialog);
    else
        dialog.exec();
    if (guard)
        guard->deleteLater();
}

// Qt sends a resize before a dialog is first shown, which puts the focus on the combo at opening.
// The combo is null until setMechanics has run.
void EditorDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (combo)
        combo->setFocus();
}

bool EditorDialog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_Screen::dojump(*this);
    return QDialog::event(event);
}

// Accepting, rejecting and the close button all end here, so the shared jump flag is cleared
// whichever way the dialog closes.
void EditorDialog::done(int result)
{
    m_Screen::DialogJumped = false;
    QDialog::done(result);
}

// A disabled button ignores click(), so the dialog then stays open.
void EditorDialog::reject()
{
    // Esc and the close box act as the close or Cancel button.
    if (closeBtn)
        closeBtn->click();
    else
        QDialog::reject();
}

} // namespace editortools
