#pragma once

#include "EditorDialog.h"
#include "EditorHistory.h"

#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

/// The find-and-replace dialog: finds the next match, replaces the current one, or
/// replaces all matches in the whole text or in the selection, and stays open after each
/// action. It shares the search history and the three search options of the section
/// "Search" with the find dialog and keeps its own history of ten replacement texts.
class f_Editor_SearchReplace : public editortools::EditorDialog
{
    Q_OBJECT
public:
    /// Loads the dialog for the document (Form_Load).
    f_Editor_SearchReplace(f_DOC &document, QWidget *owner);

    /// Opens the dialog over the active document; nothing without one.
    static void Show();

    QLabel *lbl_SuchText = nullptr;
    QComboBox *cbo_SuchText = nullptr;
    QLabel *lbl_ErsatzText = nullptr;
    QComboBox *cbo_ErsatzText = nullptr;
    std::array<QCheckBox *, 3> chk_Optionen{};
    QGroupBox *fra_SuchBereich = nullptr;
    std::array<QRadioButton *, 2> opt_SuchBereich{};
    std::array<QPushButton *, 4> cmd_Aktion{};

    const std::string &SearchText() const { return searchText; }
    const std::string &ReplaceText() const { return replaceText; }
    /// 0 find next, 1 replace, 2 replace all, 3 close.
    void cmd_Aktion_Click(int index);

private:
    void Form_Load();
    void layOut();

    std::string searchText;
    std::string replaceText;
    editortools::History searchHistory;
    editortools::History replaceHistory;
};
