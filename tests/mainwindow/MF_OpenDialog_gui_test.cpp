// The open dialog with its sample-folder button, the open command's way to it, and the
// document area's Ctrl keys going through the documents' own key handling.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/MessageBox.h"
#include "platform/com/Unknown.h"
#include "platform/editor/CmaxCtl.h"
#include "vktcontract/VektraFake.h"

#include "SealedEnvironment.h"
#include "resources_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Fixture for the dialog cases. SetUp makes two different folders, samples and folder, so that a
// switch from one to the other can be seen, and loads a main window. The dialogs are shown without
// a modal loop and driven from the case itself.
class OpenDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        restest::useShippedSettings();
        m_App::LangStr[4] = "Sample files";
        samples = m_UI::DataFolder + "Samples/";
        std::filesystem::create_directories(samples);
        folder = testenv::folders().scratch + "/pick/";
        std::filesystem::create_directories(folder);
        // With this hook empty the open command asks mf::get() for its dialog; a function left in
        // it by an earlier case would be called instead.
        m_Files::OpenDialog = nullptr;
        // Must be set before a document is opened. fakes holds a reference of its own to the
        // control, so the fake can still be read when the document has let go of it. The function
        // captures this and so must be cleared before the fixture goes.
        f_DOC::controlFactory = [this] {
            fakes.push_back(com::makeObject<vektra::VektraFake>());
            return vektra::VektraClient(com::ComPtr<com::IDispatch>(fakes.back().get()));
        };
        window = restest::loadMainWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        restest::unloadMainWindow();
        f_DOC::controlFactory = nullptr;
        m_Files::OpenDialog = nullptr;
    }
    // Returns a shown dialog that the caller owns. It is deleted when the caller's scope ends,
    // which is before TearDown unloads the window it was made with. index counts the filter
    // entries from 1, as the all-files case shows with 1 and 2.
    std::unique_ptr<QFileDialog> dialog(const std::string &start, const std::string &buttonText,
                                        const std::string &filter = "NC (*.nc)|*.nc|",
                                        int index = 0)
    {
        std::unique_ptr<QFileDialog> made(MF::MakeOpenDialog(
            window, filter, static_cast<std::int16_t>(index), "Open", start, "", buttonText));
        made->show(); // not modal: the test drives it
        QCoreApplication::processEvents();
        return made;
    }
    // Makes paths comparable: links are resolved and a closing slash is dropped, so /x/pick/ and
    // /x/pick are equal. A folder that does not exist gives an empty string.
    static QString canonical(const QString &path) { return QDir(path).canonicalPath(); }
    // The names the dialog lists once it has read the folder.
    static QStringList listed(QFileDialog &shown)
    {
        auto *view = shown.findChild<QListView *>(QStringLiteral("listView"));
        auto *model = shown.findChild<QFileSystemModel *>();
        if (!view || !model)
            return {};
        QEventLoop loop;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a safety net, never the expectation
        // The folder is read in another thread and reported through the event loop. If rows are
        // there already the report may have gone by, and waiting for it would last the full 5
        // seconds.
        if (view->model()->rowCount(view->rootIndex()) == 0)
            loop.exec();
        QCoreApplication::processEvents();
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        return names;
    }
    f_DOC *open(const std::string &name)
    {
        const std::string path = testenv::folders().scratch + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before doOpen reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "G0 X1\r\n";
        m_Files::doOpen(path);
        QCoreApplication::processEvents();
        // Docs is read at DocCount itself and not one below it: the newest document has the count
        // as its index.
        return m_Files::Docs[m_Files::DocCount];
    }
    // Sends what Qt sends for a real key: the ShortcutOverride question, the press and the
    // release. They go straight to target, whether or not it has the focus.
    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        QCoreApplication::sendEvent(target, &override);
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(target, &up);
        // processEvents does not carry out deleteLater requests here, so a window closed by the
        // key could linger. They are run only after the release, as target may be part of that
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    MF *window = nullptr;
    std::string samples;
    std::string folder;
    std::vector<com::ComPtr<vektra::VektraFake>> fakes;
    platform::msgbox::Script boxes;
};

TEST_F(OpenDialog, theExtraButtonSwitchesToTheSampleFolder)
{
    auto shown = dialog(folder, "Sample files");
    EXPECT_EQ(canonical(shown->directory().absolutePath()),
              canonical(QString::fromStdString(folder)));
    auto *button = shown->findChild<QPushButton *>(QStringLiteral("cBrowser_Button100"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Sample files"));
    EXPECT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(canonical(shown->directory().absolutePath()),
              canonical(QString::fromStdString(samples)));
}

TEST_F(OpenDialog, noExtraButtonInTheSampleFolderOrWithoutACaption)
{
    struct Row
    {
        const char *name;
        std::string start;
        std::string caption;
    };
    std::string upper = samples;
    // toupper is undefined for a negative char, which a byte of a non-ASCII path can be; hence the
    // cast.
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Row rows[] = {
        {"the sample folder itself", samples, "Sample files"},
        {"with blanks around it", "  " + samples + " ", "Sample files"},
        {"in other letter case", upper, "Sample files"},
        {"no caption", folder, ""},
    };
    for (const Row &row : rows) {
        auto shown = dialog(row.start, row.caption);
        EXPECT_EQ(shown->findChild<QPushButton *>(QStringLiteral("cBrowser_Button100")), nullptr)
            << row.name;
    }
}

TEST_F(OpenDialog, cancelGivesNothingAndConfirmGivesTheFullPath)
{
    const std::string file = folder + "part.nc";
    std::ofstream(file) << "G0\n";
    auto shown = dialog(folder, "Sample files");
    shown->selectFile(QString::fromStdString(file));
    shown->reject();
    EXPECT_EQ(MF::OpenDialogResult(*shown), "");

    auto confirmed = dialog(folder, "Sample files");
    confirmed->selectFile(QString::fromStdString(file));
    // Called for its wait only, so that the name is confirmed in a dialog that has read its
    // folder.
    listed(*confirmed);
    auto *name = confirmed->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("part.nc"));
    // QFileDialog::accept is protected while QDialog::accept is public. The call through the base
    // is virtual, so it still runs the file dialog's own check of the name.
    static_cast<QDialog &>(*confirmed).accept();
    ASSERT_EQ(confirmed->result(), QDialog::Accepted)
        << confirmed->selectedFiles().join(',').toStdString();
    EXPECT_EQ(canonical(QString::fromStdString(MF::OpenDialogResult(*confirmed))),
              canonical(QString::fromStdString(file)));
}

TEST_F(OpenDialog, theAllFilesEntryListsFilesWithoutAnExtension)
{
    std::ofstream(folder + "part.nc") << "G0\n";
    std::ofstream(folder + "NOEXT") << "G0\n";
    const std::string filter = "NC (*.nc)|*.nc|All files (*.*)|*.*|";
    auto all = dialog(folder, "", filter, 2);
    // The pattern *.* has to become * for Qt, where it would demand a dot: it would match part.nc
    // but not NOEXT.
    EXPECT_EQ(all->nameFilters(),
              (QStringList{QStringLiteral("NC (*.nc)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(all->selectedNameFilter(), QStringLiteral("All files (*)"));
    QStringList names = listed(*all);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("NOEXT"), QStringLiteral("part.nc")}));

    auto nc = dialog(folder, "", filter, 1);
    EXPECT_EQ(listed(*nc), QStringList{QStringLiteral("part.nc")});
}

TEST_F(OpenDialog, theOpenCommandUsesTheMainWindowsDialogUnlessAScriptIsSet)
{
    ASSERT_EQ(&mf::get(), static_cast<mf::Services *>(window))
        << "the loaded main window serves the open dialog";
    // The main window's dialog is modal: a stand-in records what the open command asks of it.
    struct Recording : mf::Services
    {
        std::string title, caption, filter;
        int index = -1;
        std::optional<std::string> OpenDialog(const std::string &f, int i, const std::string &t,
                                              const std::string &, const std::string &,
                                              const std::string &b) override
        {
            filter = f;
            index = i;
            title = t;
            caption = b;
            // A present but empty string stands for a cancelled dialog. It differs from an empty
            // optional, which the end of this case expects when there is no window to show a
            // dialog.
            return std::string();
        }
    } recording;
    mf::install(&recording);
    m_Files::doOpenDialog();
    EXPECT_EQ(recording.title, "T106");
    EXPECT_EQ(recording.caption, "Sample files");
    EXPECT_EQ(recording.filter, m_Files::GetOpenFilter());
    EXPECT_EQ(recording.index, 9);

    int scripted = 0;
    recording.caption.clear();
    m_Files::OpenDialog = [&](const std::string &, const std::string &, const std::string &, int) {
        ++scripted;
        return std::string();
    };
    m_Files::doOpenDialog();
    EXPECT_EQ(scripted, 1);
    EXPECT_EQ(recording.caption, "");

    mf::install(window);
    delete MF::instance();
    EXPECT_FALSE(mf::get().OpenDialog("", 0, "", "", "", ""))
        << "no main window, no dialog of its own";
}

TEST_F(OpenDialog, theAreasCtrlKeysGoThroughTheDocumentsKeyHandling)
{
    // No document: the keys do nothing.
    press(window->mdi->viewport(), Qt::Key_Tab, Qt::ControlModifier);
    press(window->mdi->viewport(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(m_Files::DocCount, 0);

    f_DOC *a = open("a.nc");
    f_DOC *b = open("b.nc");
    f_DOC *c = open("c.nc");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(window->ActiveForm(), c);
    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        f_DOC *next;
    };
    // The tab strip's order, wrapping round; the area's own cycling would pick the last
    // active window instead.
    const Row rows[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, a},
        {"Ctrl+F6", Qt::Key_F6, Qt::ControlModifier, b},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, a},
        {"Ctrl+Shift+F6", Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, c},
    };
    // The rows build on one another, so their order matters. With the tabs a, b, c and c active,
    // one step on wraps to a, the next gives b, one back gives a, and one more back wraps to c.
    for (const Row &row : rows) {
        auto *focus = static_cast<f_DOC *>(window->ActiveForm());
        press(&focus->Editor(), row.key, row.modifiers);
        EXPECT_EQ(window->ActiveForm(), row.next) << row.name;
    }
    // The last row left c active, so the count falls from 3 to 2. press also runs the deferred
    // deletions, so c must not be used after this line.
    press(&c->Editor(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(m_Files::DocCount, 2);
    EXPECT_EQ(window->mdi->subWindowList().size(), 2);
}

} // namespace
