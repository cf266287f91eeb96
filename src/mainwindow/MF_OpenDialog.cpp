#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/FileDialogFilters.h"
#include "core/m_UI.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

/// Trimmed of blanks and upper-cased, as two folder names are compared.
QString folderKey(const std::string &folder)
{
    return QString::fromStdString(folder).trimmed().toUpper();
}

// Keeps the detail view's columns whole: each column at least as wide as its heading (the
// German ones are wider than Qt's own widths allow for) and, once a folder is listed, the
// size, type and date columns as wide as what they show; the name column keeps its width.
// The dialog's first size makes room for every column beside a vertical scroll bar: the
// extra width goes to the file list, the folder list beside it keeps its own. Once the
// dialog is shown and its first folder listed, the size is the user's.
class ColumnFit : public QObject
{
public:
    ColumnFit(QFileDialog *dialog, QSplitter *splitter, QStackedWidget *pane, QTreeView *tree)
        : QObject(dialog), dialog(dialog), splitter(splitter), pane(pane), tree(tree)
    {
        QHeaderView *header = tree->header();
        for (int i = 0; i < header->count(); ++i)
            widenColumn(i, header->sectionSizeHint(i));
        dialog->installEventFilter(this);
        if (auto *model = qobject_cast<QFileSystemModel *>(tree->model()))
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
                // The rows of the listing are in once the model's queued updates have run.
                QTimer::singleShot(0, this, [this] { listed(); });
            });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == dialog && event->type() == QEvent::Show) {
            dialog->removeEventFilter(this);
            shown = true;
            // Before the dialog centres itself on its owner.
            widenDialog(false);
            if (loaded)
                firstSize = false;
        }
        return false;
    }

private:
    void listed()
    {
        for (int i = 1; i < tree->header()->count(); ++i)
            widenColumn(i, static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(i));
        loaded = true;
        if (shown) {
            widenDialog(true);
            firstSize = false;
        }
    }
    void widenColumn(int i, int width)
    {
        QHeaderView *header = tree->header();
        if (!header->isSectionHidden(i) && header->sectionSize(i) < width)
            header->resizeSection(i, width);
    }
    void widenDialog(bool placed)
    {
        if (!firstSize)
            return;
        QHeaderView *header = tree->header();
        int width = 2 * tree->frameWidth() +
                    tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
        for (int i = 0; i < header->count(); ++i) {
            if (!header->isSectionHidden(i))
                width += header->sectionSize(i);
        }
        QWidget *part = pane;
        while (part && part->parentWidget() != splitter)
            part = part->parentWidget();
        const int index = part ? splitter->indexOf(part) : -1;
        int more = width - pane->width();
        if (const QScreen *screen = dialog->screen())
            more = std::min(more,
                            screen->availableGeometry().width() - dialog->frameGeometry().width());
        if (index < 0 || more <= 0)
            return;
        QList<int> sizes = splitter->sizes();
        // Placed on the screen already, it grows to both sides and stays where it was.
        if (placed)
            dialog->move(dialog->x() - more / 2, dialog->y());
        dialog->resize(dialog->width() + more, dialog->height());
        sizes[index] += more;
        splitter->setSizes(sizes);
    }

    QFileDialog *dialog;
    QSplitter *splitter;
    QStackedWidget *pane;
    QTreeView *tree;
    bool shown = false;
    bool loaded = false;
    bool firstSize = true;
};

void fitDetailColumns(QFileDialog &dialog)
{
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *pane = dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (tree && pane && splitter)
        new ColumnFit(&dialog, splitter, pane, tree);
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
