#pragma once

#include "core/UIText.h"

#include <QDialog>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QPushButton;

class f_DOC;

namespace platform {
class CmaxCtl;
}

namespace editortools {

/// What the find, find-and-replace and go-to-line dialogs share: the system UI font at
/// 9.75 pt, captions from the UI texts, the UI back colour on the form, its labels, frames,
/// check boxes and option buttons, the size fitted around the close or Cancel button, the
/// focus on the dialog's combo box, the pointer jump when it is activated and the jump
/// cleared when it closes. Enter presses the default button, Esc and the window's close
/// box press the close or Cancel button. Each dialog is modal, owned by the main window,
/// and works on the editor of the document that was active when it opened.
class EditorDialog : public QDialog
{
    Q_OBJECT
public:
    /// Runs a loaded dialog modally; unset, exec(). Tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(EditorDialog &dialog)> showModal;

    /// The editor the dialog works on; null once its document has gone.
    platform::CmaxCtl *Editor() const;

    /// The close or Cancel button (tagged "jump") and the combo that takes the focus.
    QPushButton *closeButton() const { return closeBtn; }
    QComboBox *focusCombo() const { return combo; }

protected:
    EditorDialog(f_DOC &document, QWidget *owner, const char *objectName);

    /// An editable combo box that never inserts on its own.
    QComboBox *makeCombo();
    /// Sets the close or Cancel button and the combo box that gets the focus.
    void setMechanics(QPushButton *close, QComboBox *focus);
    /// Paints the form and every label, frame, check box and option button with the UI
    /// back colour; sizes the dialog around the close button.
    void applyBackColor();
    void fitToCloseButton();
    /// The combo's list entries in list order.
    static std::vector<std::string> entries(const QComboBox &combo);
    static void fill(QComboBox &combo, const std::vector<std::string> &entries);

    /// Shows the dialog modally over the main window (or the showModal hook).
    static void run(EditorDialog &dialog);

    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

public:
    void done(int result) override;
    void reject() override;

private:
    f_DOC *document = nullptr;
    QPushButton *closeBtn = nullptr;
    QComboBox *combo = nullptr;
};

/// The owner of the editor dialogs: the main window, else the document's window.
QWidget *dialogOwner(f_DOC &document);

} // namespace editortools
