#pragma once

#include "ReportWriter.h"
#include "Runtime.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QSizeGrip;
class QTabWidget;
class f_DOC;

namespace platform {
class HtmlView;
}

namespace report {

/// What the analysis window does with the document it reports on: take the picture of its
/// view, measure it, and give the report's source over the measured result.
struct AnalysisInputs
{
    std::function<void()> Shot = [] {};
    std::function<RuntimeResult()> Runtime = [] { return RuntimeResult(); };
    std::function<AnalysisSource(const RuntimeResult &)> Source;
};

/// The inputs over an open document: Shot, Runtime_SingleTools and DocumentSource.
AnalysisInputs DocumentInputs(f_DOC &doc);

/// The analysis window: it writes the document's report beside the document (the
/// comments of an existing report carried over) and shows it; the user prints it, or
/// opens the comment panel with seven named tabs and stores names and texts (the names
/// also into "Analysis"/"Tab1..7"). The report is shown as a display copy; the file stays
/// as it was written. Printing goes through the print dialog in this process.
class f_Analysis : public QDialog
{
    Q_OBJECT
public:
    f_Analysis(AnalysisInputs inputs, QWidget *owner);

    /// When set, it takes the place of the print dialog: it sets the printer up and
    /// returns whether to print.
    static inline std::function<bool(QPrinter &printer)> ChoosePrinter;

    // Window state.
    std::string DocPath;
    std::string ReportPath;
    bool FillingTabs = false;
    bool CommentsRestored = false;
    bool IsUntitled = false;
    std::string KeptPicture;
    int PanelMode = 0;

    // Controls; the comment boxes are 1-based (element 0 stays null).
    platform::HtmlView *Browser = nullptr;
    QFrame *pic_Error = nullptr;
    QLabel *lbl_ErrorHaupt = nullptr;
    QLabel *lbl_Error = nullptr;
    QTabWidget *tbs_Kommentare = nullptr;
    std::array<QLineEdit *, 8> txt_Name{};
    std::array<QPlainTextEdit *, 8> txt_Text{};
    QPushButton *cmd_Drucken = nullptr;
    QPushButton *cmd_ZusatzInfoEinblenden = nullptr;
    QPushButton *cmd_Schliessen = nullptr;
    std::array<QPushButton *, 2> cmd_Zusatz{};
    QSizeGrip *lbl_Grip = nullptr;

    void cmd_Drucken_Click();
    void cmd_ZusatzInfoEinblenden_Click();
    /// 0 stores the comments, 1 closes the panel, any other index does nothing.
    void cmd_Zusatz_Click(int index);
    /// Tab index (1-based) chosen by a click: shows it and stores "Analysis"/"Last".
    void tbs_Kommentare_TabClick(int index);
    /// Shows tab index's boxes; 999 shows none.
    void ShowComment(int index);
    /// Prints the shown report on the printer.
    void PrintReport(QPrinter &printer);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    void done(int result) override;

private:
    void Form_Load();
    void Init_Captions();
    void Init_Colors();
    void Form_Resize();
    void txt_Name_Change(int index);
    std::vector<ReportComment> comments() const;
    bool writeReport(bool withComments);
    void showReport();
    void showError();

    AnalysisInputs inputs;
    AnalysisSource source;
};

/// Opens the window modally over the owner for the document.
void ShowAnalysis(f_DOC &doc, QWidget *owner);

} // namespace report
