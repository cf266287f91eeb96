#pragma once

#include "EditorDialog.h"
#include "NcTransform.h"

#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

/// The renumber dialog: rewrites the block numbers at the start of the lines of the
/// active document's text, or of the lines the selection touches, in one undo step. Its
/// options live in the section of the editor's NC dialect ("dina" ...), else in "Text".
class f_Editor_Renumber : public editortools::EditorDialog
{
    Q_OBJECT
public:
    f_Editor_Renumber(f_DOC &document, QWidget *owner);

    /// Opens the dialog over the active document; nothing without one.
    static void Show();

    /// The settings section of an editor language.
    static std::string SectionOf(const std::string &language);

    QGroupBox *fra_Numerierung = nullptr;
    QGroupBox *fra_Format = nullptr;
    QGroupBox *fra_Ausnahmen = nullptr;
    QLabel *lbl_StartWert = nullptr;
    QLineEdit *txt_StartWert = nullptr;
    QLabel *lbl_SchrittWeite = nullptr;
    QSpinBox *spn_SchrittWeite = nullptr;
    QLabel *lbl_VoranStellen = nullptr;
    QLineEdit *txt_VoranSTellen = nullptr;
    QLabel *lbl_StellenAnzahl = nullptr;
    QSpinBox *spn_StellenAnzahl = nullptr;
    QCheckBox *chk_LeadingZeros = nullptr;
    QCheckBox *chk_TrailingSpace = nullptr;
    QLabel *lbl_Auslassen = nullptr;
    QLineEdit *txt_Auslassen = nullptr;
    QCheckBox *chk_LeereZeilenAuslassen = nullptr;
    QCheckBox *chk_ZeilenOhneNummer = nullptr;
    QCheckBox *chk_NurMarkierung = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Abbrechen = nullptr;

    void cmd_OK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void layOut();
    void OptionenLaden();
    void OptionenSpeichern();
    void proposeStart();

    std::string section;
    editortools::RenumberOptions options;
};
