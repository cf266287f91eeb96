#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QWidget;

/// The file's own properties box, for a desktop whose file manager does not show one: the
/// full path, the size, the dates the file system keeps, owner, group and rights, in the
/// UI language. OK and Esc close it. It does not wait: it is shown and deletes itself when
/// closed, as a file manager's properties window would leave the program free.
class f_FileProps : public QDialog
{
public:
    /// The box of the file, filled now; owner is the main window.
    f_FileProps(const std::string &path, QWidget *owner);

    /// Makes the box of the file and shows it.
    static f_FileProps *showFor(const std::string &path, QWidget *owner);

    /// The rights of a file mode as "rwxr-xr-x", with s, S, t and T for the set-user,
    /// set-group and sticky bits.
    static QString RightsText(unsigned mode);

    // The values, named by what they show (the labels are the row headings).
    QLabel *lbl_Path = nullptr;
    QLabel *lbl_Size = nullptr;
    QLabel *lbl_Modified = nullptr;
    QLabel *lbl_Accessed = nullptr;
    QLabel *lbl_Changed = nullptr;
    QLabel *lbl_Created = nullptr; ///< none when the file system keeps no creation date
    QLabel *lbl_Owner = nullptr;
    QLabel *lbl_Group = nullptr;
    QLabel *lbl_Rights = nullptr;
    QLabel *lbl_ReadOnly = nullptr; ///< none unless the file is read-only for this user
};
