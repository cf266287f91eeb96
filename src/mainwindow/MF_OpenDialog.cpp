#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/FileDialogFilters.h"
#include "core/m_UI.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

/// Trimmed of blanks and upper-cased, as two folder names are compared.
QString folderKey(const std::string &folder)
{
    return QString::fromStdString(folder).trimmed().toUpper();
}

// Widens the dialog once, when it is first shown, as far as the file list's pane is
// narrower than it needs (the layout has just given the pane its width): the extra width
// goes to the pane, the folder list beside it keeps its own. The user may make the dialog
// smaller again.
class WidenOnFirstShow : public QObject
{
public:
    WidenOnFirstShow(QFileDialog *dialog, QSplitter *splitter, QWidget *pane, int width)
        : QObject(dialog), dialog(dialog), splitter(splitter), pane(pane), width(width)
    {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != dialog || event->type() != QEvent::Show)
            return false;
        dialog->removeEventFilter(this);
        widen();
        deleteLater();
        return false;
    }

private:
    void widen()
    {
        QWidget *part = pane;
        while (part && part->parentWidget() != splitter)
            part = part->parentWidget();
        const int index = part ? splitter->indexOf(part) : -1;
        int more = width - pane->width();
        if (index < 0 || more <= 0)
            return;
        if (const QScreen *screen = dialog->screen())
            more = std::min(more,
                            screen->availableGeometry().width() - dialog->frameGeometry().width());
        if (more <= 0)
            return;
        QList<int> sizes = splitter->sizes();
        dialog->resize(dialog->width() + more, dialog->height());
        sizes[index] += more;
        splitter->setSizes(sizes);
    }

    QFileDialog *dialog;
    QSplitter *splitter;
    QWidget *pane;
    int width;
};

// The detail view shows every column whole at the dialog's first size: each column at
// least as wide as its heading (the German ones are longer than Qt's widths allow for),
// and the dialog wide enough for all of them beside a vertical scroll bar.
void fitDetailColumns(QFileDialog &dialog)
{
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *pane = dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!tree || !pane || !splitter)
        return;
    QHeaderView *header = tree->header();
    int columns = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const int width = std::max(header->sectionSize(i), header->sectionSizeHint(i));
        header->resizeSection(i, width);
        columns += width;
    }
    const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    const int frame = 2 * tree->frameWidth();
    new WidenOnFirstShow(&dialog, splitter, pane, columns + scrollBar + frame);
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
    fitDetailColumns(*dialog);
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
