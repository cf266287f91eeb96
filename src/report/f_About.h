#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace report {

/// The facts the about box lists, as they are when it opens.
struct AboutFacts
{
    std::string Version;       ///< "major.minor.revision"
    std::string WindowsName;   ///< the system's name
    std::string InstallDate;   ///< the system's installation date text
    std::string OpenGLInfo;    ///< the view's OpenGL information, lines ended by LF
    std::string ProgramFolder; ///< the folder of the program
    std::string RegKey;        ///< the program's key under HKEY_CURRENT_USER
    std::string IniFile;       ///< the settings file
};

/// The facts of the running program.
AboutFacts CurrentAboutFacts();

/// The info text, lines ended by CR LF: the version line, the system line and the OpenGL
/// line (its line feeds as " | "), with every ":" of those removed and the separator "%"
/// written ":" only then, so no label or value there yields a colon of its own; then the
/// program folder, registry key and settings file lines, whose paths keep their colons.
/// text(n) is UI text n.
std::string buildAboutText(const std::function<std::string(int)> &text, const AboutFacts &facts);

/// The rights line of a year.
std::string RightsLine(int year);

/// The about box: the rights line, the web link and the info text, which can be selected
/// and copied but not changed. Ctrl+A selects it all and Ctrl+C copies, with Ctrl alone
/// held; every other key is discarded.
class f_About : public QDialog
{
    Q_OBJECT
public:
    explicit f_About(QWidget *owner, const AboutFacts &facts = CurrentAboutFacts());

    QLabel *lbl_Rights = nullptr;
    QLabel *lbl_Web = nullptr;
    QPlainTextEdit *txt = nullptr;
    QPushButton *cmd_ClipBoard = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    /// The selection, or all of the text when nothing is selected, onto the clipboard.
    void cmd_ClipBoard_Click();
    void lbl_Web_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    void done(int result) override;

private:
    void Init_Captions(const AboutFacts &facts);
    void Init_Colors();
    /// The key rule; true when the key is used up.
    bool Form_KeyDown(QKeyEvent &key);
};

} // namespace report
