// Qt's own texts (standard buttons, the file dialog) follow the UI language the program
// starts in, and the open dialog's detail view shows every column whole at its first size,
// in both languages. On the X display, as the program shows them.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_UI.h"
#include "platform/Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

struct Language
{
    const char *name;
    const char *startupLanguage;
    const char *yes, *no, *cancel;
    const char *fileNameLabel;
};
const Language german{"German", "0", "&Ja", "&Nein", "Abbrechen", "Datei&name:"};
const Language english{"English", "1", "&Yes", "&No", "Cancel", "File &name:"};

class QtTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString german =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
        ASSERT_TRUE(QFileInfo::exists(german))
            << german.toStdString()
            << " is missing: Qt's translations (qt6-translations-l10n) are not installed; "
               "run scripts/install-deps.sh";
    }
    // A start in the language as the program makes it: the stored choice, the environment,
    // the UI texts.
    static void start(const Language &language)
    {
        platform::reg::setString(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN",
                                 "StartupLanguage", language.startupLanguage);
        m_App::InitEnvironment();
        ASSERT_TRUE(m_App::LoadLanguageFile());
    }
    static void expectQtTexts(const Language &language)
    {
        // The buttons as the program's message box makes them.
        QMessageBox box;
        box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.addButton(QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), language.yes);
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), language.no);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), language.cancel);

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), language.fileNameLabel) << language.name;
    }
    // The open dialog at its first size in the detail view: every column's heading whole
    // and every column inside the view, no scrolling needed.
    static void expectWholeColumns(const Language &language)
    {
        const std::string folder = testenv::folders().scratch + "/pick";
        std::filesystem::create_directories(folder);
        // A size in bytes with four digits and a type named by a long description.
        std::ofstream(folder + "/a_rather_long_program_name_of_a_part.nc")
            << std::string(1014, 'G');
        std::unique_ptr<QFileDialog> dialog(
            MF::MakeOpenDialog(nullptr, "NC (*.nc)|*.nc|", 1, "Open", folder, "", "Sample files"));
        auto *model = dialog->findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        bool loaded = false;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
        dialog->show();
        dialog->setViewMode(QFileDialog::Detail);
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        const QDeadlineTimer deadline(5000); // a safety net, never the expectation
        while (!loaded && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 1);
        ASSERT_TRUE(tree->isVisible());
        QHeaderView *header = tree->header();
        const int width = tree->viewport()->width();
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const std::string name =
                std::string(language.name) + " column " +
                header->model()->headerData(i, Qt::Horizontal).toString().toStdString();
            EXPECT_GE(header->sectionViewportPosition(i), 0) << name;
            EXPECT_LE(header->sectionViewportPosition(i) + header->sectionSize(i), width)
                << name << " ends outside the view " << width;
            EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i))
                << name << ": the heading is cut";
            // What a column shows; a long name may be cut, as it is everywhere.
            if (i > 0) {
                EXPECT_GE(header->sectionSize(i),
                          static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(i))
                    << name << ": its text is cut";
            }
        }
        EXPECT_FALSE(tree->horizontalScrollBar()->isVisible()) << language.name;
    }
};

TEST_F(QtTexts, aGermanStartGivesQtsGermanTextsAndEnglishGivesThemBack)
{
    start(german);
    ASSERT_EQ(m_App::AppEnv.LanguageIndex, 0);
    expectQtTexts(german);
    start(english);
    ASSERT_EQ(m_App::AppEnv.LanguageIndex, 1);
    expectQtTexts(english);
    start(german);
    expectQtTexts(german);
}

TEST_F(QtTexts, theOpenDialogShowsEveryColumnWholeInBothLanguages)
{
    for (const Language *language : {&german, &english}) {
        start(*language);
        expectWholeColumns(*language);
    }
}

} // namespace
