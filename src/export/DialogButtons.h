#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace exportdialog {

/// The OK and Cancel buttons the export dialogs end with, named cmd_OK and cmd_Cancel:
/// OK is the default button, Enter never presses Cancel. Returns their row, right-aligned,
/// for the dialog's layout to take.
QHBoxLayout *okCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);

} // namespace exportdialog
