#pragma once

#include "EditorDialog.h"
#include "EditorHistory.h"

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

/// The find dialog: searches the active document forwards or backwards, or marks every
/// match, and stays open after each search. Its history of ten search texts and its
/// options live in the section "Search".
class f_Editor_Find : public editortools::EditorDialog
{
    Q_OBJECT
public:
    /// Loads the dialog for the document (Form_Load).
    f_Editor_Find(f_DOC &document, QWidget *owner);

    /// Opens the dialog over the active document; nothing without one.
    static void Show();

    QLabel *lbl_SuchText = nullptr;
    QComboBox *cmb_SuchText = nullptr;
    std::array<QCheckBox *, 3> chk_Optionen{};
    QGroupBox *fra_Richtung = nullptr;
    std::array<QRadioButton *, 2> opt_Richtung{};
    std::array<QPushButton *, 3> cmd_Aktionen{};

    /// The search text: what the combo shows or what was chosen from its list.
    const std::string &SearchText() const { return searchText; }
    /// 0 find, 1 mark all, 2 close.
    void cmd_Aktionen_Click(int index);

private:
    void Form_Load();
    void layOut();

    std::string searchText;
    editortools::History history;
};
