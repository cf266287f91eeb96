// Printing the whole text through the printer dialog.
#include "CmaxCtl.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {

bool CmaxCtl::PrintContents()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);
    bool print = false;
    // A ChoosePrinter callback, when set, replaces the dialog and its return value decides whether
    // to go on. It gets the printer itself, so its choices reach the print run below, as the
    // dialog's do.
    if (ChoosePrinter) {
        print = ChoosePrinter(printer);
    } else {
        QPrintDialog dialog(&printer, window());
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        print = dialog.exec() == QDialog::Accepted;
    }
    if (!print)
        return false;
    return PrintContents(printer);
}

} // namespace platform
