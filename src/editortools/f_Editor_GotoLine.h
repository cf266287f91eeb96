#pragma once

#include "EditorDialog.h"
#include "EditorHistory.h"

#include <cstdint>
#include <string>

class QLabel;

/// The go-to-line dialog: moves the caret of the active document to the start of a line
/// given by its number and closes. Its history of ten line numbers lives in the section
/// "Goto". The box takes digits and Backspace only; a paste may bring any text, of which
/// ParseGotoLine reads the number.
class f_Editor_GotoLine : public editortools::EditorDialog
{
    Q_OBJECT
public:
    /// Loads the dialog for the document (Form_Load).
    f_Editor_GotoLine(f_DOC &document, QWidget *owner);

    /// Opens the dialog over the active document; nothing without one.
    static void Show();

    QLabel *lbl_Goto = nullptr;
    QComboBox *cbo_Goto = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Abbrechen = nullptr;

    std::int32_t LineNumber() const { return lineNumber; }
    void cmd_OK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void layOut();
    void ParseGotoLine();

    std::string lineText;
    std::int32_t lineNumber = 1;
    editortools::History history;
};
