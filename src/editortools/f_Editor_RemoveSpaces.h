#pragma once

#include "EditorDialog.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;

/// The spaces dialog: removes the blanks outside comments, inserts a blank before each
/// listed address letter outside comments, or removes the empty lines of the active
/// document's text, each in one undo step. It stays open between the clean-ups; only its
/// Close button closes it. The letter list lives in "Menu" under "Axes".
class f_Editor_RemoveSpaces : public editortools::EditorDialog
{
    Q_OBJECT
public:
    f_Editor_RemoveSpaces(f_DOC &document, QWidget *owner);

    /// Opens the dialog over the active document; nothing without one.
    static void Show();

    std::array<QGroupBox *, 3> fra_Container{};
    QLabel *pic_1 = nullptr;
    QLabel *pic_2 = nullptr;
    QLabel *pic_3 = nullptr;
    QLabel *lbl_Hinweis = nullptr;
    QLineEdit *txt_Achsbezeichner = nullptr;
    std::array<QPushButton *, 2> cmd_Leerzeichen{};
    QPushButton *cmd_Leerzeilen_Entfernen = nullptr;
    QPushButton *cmd_Abbrechen = nullptr;

    /// 0 removes blanks, 1 inserts them.
    void cmd_Leerzeichen_Click(int index);
    void cmd_Leerzeilen_Entfernen_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void layOut();
    void OptionenLaden();
    void OptionenSpeichern();
};
