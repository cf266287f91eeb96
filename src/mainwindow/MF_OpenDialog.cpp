#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/FileDialogFilters.h"
#include "core/m_UI.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>

namespace {

/// Trimmed of blanks and upper-cased, as two folder names are compared.
QString folderKey(const std::string &folder)
{
    return QString::fromStdString(folder).trimmed().toUpper();
}

} // namespace

QFileDialog *MF::MakeOpenDialog(QWidget *Owner, const std::string &Filter, std::int16_t FilterIndex,
                                const std::string &DialogTitle, const std::string &InitDir,
                                const std::string &FileName, std::string ButtonText)
{
    const std::string samples = m_UI::DataFolder + "Samples/";
    // The dialog already starts in the sample folder: a button to go there is no use.
    if (folderKey(InitDir) == folderKey(samples))
        ButtonText.clear();
    auto *dialog = new QFileDialog(Owner, QString::fromStdString(DialogTitle),
                                   QString::fromStdString(InitDir));
    dialog->setObjectName(QStringLiteral("cBrowser"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = m_Files::FileDialogFilters(Filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    // Index 0 leaves the first entry; 1 and up count the entries from 1.
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog->selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.empty())
        dialog->selectFile(QString::fromStdString(FileName));
    if (!ButtonText.empty()) {
        auto *button = new QPushButton(QString::fromStdString(ButtonText), dialog);
        button->setObjectName(QStringLiteral("cBrowser_Button100"));
        button->setAutoDefault(false);
        if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
            grid->addWidget(button, grid->rowCount(), 0, 1, 1, Qt::AlignLeft);
        else if (dialog->layout())
            dialog->layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, samples] {
            dialog->setDirectory(QString::fromStdString(samples));
        });
    }
    return dialog;
}

std::string MF::OpenDialogResult(const QFileDialog &dialog)
{
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

std::string MF::OpenDialogPlus(QWidget *Owner, const std::string &Filter, std::int16_t FilterIndex,
                               const std::string &DialogTitle, const std::string &InitDir,
                               const std::string &FileName, const std::string &ButtonText)
{
    std::string chosen;
    try {
        cBrowser =
            MakeOpenDialog(Owner, Filter, FilterIndex, DialogTitle, InitDir, FileName, ButtonText);
        if (cBrowser->exec() == QDialog::Accepted)
            chosen = OpenDialogResult(*cBrowser);
    } catch (const std::exception &error) {
        trap::Report(error, "MF.OpenDialogPlus", __LINE__);
    }
    delete cBrowser;
    cBrowser = nullptr;
    return chosen;
}
