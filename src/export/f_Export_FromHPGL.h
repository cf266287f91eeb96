#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/// The drawing conversion dialog: one grid row per visible layer (pen) of the active HPGL
/// document with its six machining values (clearance height, retract height, cut depth,
/// plunge feed, feed, spindle speed), edited in place; for G-code the style. OK stores the
/// values as "GCodeOut" + layer row in the section "Export", asks for the target and
/// converts the drawing in the dialect of "Export"/"Mode"; Cancel stores nothing.
class f_Export_FromHPGL : public QDialog
{
    Q_OBJECT
public:
    explicit f_Export_FromHPGL(QWidget *owner = nullptr);

    /// Loads the dialog and runs it modally over owner; it is gone when this returns.
    static void run(QWidget *owner);
    /// Runs a loaded dialog in place of exec(); tests put a hook here that drives the
    /// dialog and returns, so that no test waits for a user.
    static inline std::function<void(f_Export_FromHPGL &dialog)> showModal;

    /// The values a layer shows when its stored entry has not one part per value column.
    static const std::vector<std::string> &DefaultValues();
    /// The column headers of a header text ("|" between parts, each part's first character
    /// its alignment: "<" left, "^" centre, ">" right): the headers and alignments.
    /// A text of fewer than three or more than eleven parts gives the built-in eight.
    struct Column
    {
        QString header;
        Qt::Alignment alignment;
    };
    static std::vector<Column> Columns(const std::string &headerText);

    QLabel *lbl_Info = nullptr;
    QFrame *GCodeStilContainer = nullptr;
    QLabel *lbl_Style = nullptr;
    QComboBox *GCodeStilCombo = nullptr;
    QTableWidget *Grid = nullptr;
    QLineEdit *txt_GridEdit = nullptr;
    QPushButton *cmd_OK = nullptr;
    QPushButton *cmd_Cancel = nullptr;

    void Form_Load();
    void cmd_OK_Click();
    void cmd_Cancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Init_Colors();
    void Init_Captions();
    void Init_Grid();
    void FitColumns(const std::vector<Column> &columns, int layerCount);
    /// Opens the editor on the current value cell: with text alone, or with the cell's text
    /// when keepText is true.
    void StartEdit(const QString &text, bool keepText);
    /// The editor's text into the current cell; the editor hides.
    void TakeEdit();
    bool GridKey(QKeyEvent &key);
    bool EditKey(QKeyEvent &key);
    void MoveRow(int step);

    int valueColumns = 0;
    int editRow = -1, editColumn = -1;
};
