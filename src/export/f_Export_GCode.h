#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// The G-code export dialog: the style (dina, dinb, dinc) and its four templates, the
/// program name, the program header, the tool change and the spindle start. OK stores the
/// templates in the style's section (each between double quotes, its lines joined by the
/// setting separator), asks for the target, writes the active document as a program of
/// that style and offers to open it. Cancel stores nothing.
///
/// txt_Options(3) is the one-line program name, (2) the header, (0) the tool change and
/// (1) the spindle template; a Return inside a template box is a new line, elsewhere
/// Return presses OK.
class f_Export_GCode : public QDialog
{
    Q_OBJECT
public:
    explicit f_Export_GCode(QWidget *owner = nullptr);

    /// Loads the dialog and runs it modally over owner; it is gone when this returns.
    static void run(QWidget *owner);
    /// Runs a loaded dialog in place of exec(); tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(f_Export_GCode &dialog)> showModal;

    QComboBox *cbo_Style = nullptr;
    QLabel *lbl_Style = nullptr;
    QLineEdit *txt_ProgramCaption = nullptr;       ///< txt_Options(3)
    std::array<QPlainTextEdit *, 3> txt_Options{}; ///< (0) tool change, (1) spindle, (2) header
    std::array<QLabel *, 5> lbl_Options{};         ///< (0), (1), (2), (3), (99)
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    /// The style's section: "dina", "dinb" or "dinc" for entries 0 to 2.
    std::string Section() const;

    void Form_Load();
    void Init_Colors();
    void Init_Captions();
    /// Loads the four templates of the chosen style; edits made for another are dropped.
    void cbo_Style_Click();
    void cmd_OK_Click();
    void cmd_Cancel_Click();
    /// The work of OK.
    void MakeIt();

private:
    /// A box's text with CR LF line breaks.
    static std::string boxText(const QPlainTextEdit &box);
    static void setBoxText(QPlainTextEdit &box, const std::string &text);
};
