#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

/// The table export dialog: cell separator, cell wrapping, decimal separator and the header
/// row of the ElementTable. OK stores the four keys of section TabExport before it asks for
/// the target, so they persist even when the save dialog is cancelled; the written table is
/// not offered for opening.
///
/// The dialog is made once and kept: after a cancelled save dialog it stays hidden and
/// loaded, and the next table command shows it again with the selections it had, without
/// reading the settings again. OK with a chosen file, and Cancel, unload it.
class f_ExportASCII : public QDialog
{
    Q_OBJECT
public:
    explicit f_ExportASCII(QWidget *owner = nullptr);

    /// Shows the kept dialog, or loads a new one, modally over owner.
    static void run(QWidget *owner);
    /// The kept dialog, or null when none is loaded.
    static f_ExportASCII *loaded();
    /// Runs the dialog in place of exec(); tests put a hook here that drives the dialog
    /// and returns, so that no test waits for a user.
    static inline std::function<void(f_ExportASCII &dialog)> showModal;

    QComboBox *cbo_Delimiter = nullptr;
    QComboBox *cbo_Cellformat = nullptr;
    QComboBox *cbo_Decimalseparator = nullptr;
    QCheckBox *chk_Title = nullptr;
    QLabel *lbl_Delimiter = nullptr;
    QLabel *lbl_Cellformat = nullptr;
    QLabel *lbl_Decimalseparator = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    void Form_Load();
    void Init_Captions();
    void Init_Colors();
    void Init_Settings();
    void cmd_OK_Click();
    void cmd_Cancel_Click();

    /// The list entry a stored value selects: 0 for 0 or less, last for more than last,
    /// otherwise the value rounded, a half to the even neighbour.
    static int entryOf(double value, int last);

    void reject() override;

private:
    /// Set by OK with a chosen file and by Cancel: the dialog goes when its run ends.
    bool unload = false;
};
