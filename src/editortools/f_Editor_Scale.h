#pragma once

#include "EditorDialog.h"
#include "NcTransform.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

/// The scale dialog: multiplies the numbers after up to seven address letters of the
/// active document's text by a factor per letter, in one undo step. The rows and the
/// uniform switch live in the section "NCScale". With nothing to scale it says so and
/// stays open; a scaling closes it.
class f_Editor_Scale : public editortools::EditorDialog
{
    Q_OBJECT
public:
    f_Editor_Scale(f_DOC &document, QWidget *owner);

    /// Opens the dialog over the active document; nothing without one.
    static void Show();

    std::array<QLabel *, 4> lbl_Hinweis{}; ///< 1 explanation, 2 letter and 3 factor headings
    std::array<QLineEdit *, editortools::ScaleRowCount> txt_Achse{};
    std::array<QLineEdit *, editortools::ScaleRowCount> txt_Faktor{};
    QCheckBox *chk_uniform = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Abbrechen = nullptr;

    void cmd_OK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void layOut();
    void chk_uniform_Click();
};
