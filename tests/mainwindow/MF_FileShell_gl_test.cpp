// File > Properties and Show in folder on the X display (the desktop hand-off needs the X
// platform's services): the file manager is asked first; where none answers, the program's
// own properties box and the desktop's program for folders; real failures in plain words.
// A folder of stand-in programs first on PATH records what reaches them: dbus-send stands
// for the file manager (answering or not), xdg-open for the desktop's default handler.

#include "mainwindow/MF.h"

#include "core/m_App.h"
#include "document/f_DOC.h"
#include "document/f_FileProps.h"
#include "platform/MessageBox.h"

#include "SealedEnvironment.h"
#include "mainwindow_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QThread>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileShell : public restest::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        programs = testenv::folders().scratch + "/programs";
        fs::create_directories(programs);
        oldPath = std::getenv("PATH");
        oldBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS")
                                                         : std::string();
        // No session bus: the real dbus-send cannot reach a file manager.
        setenv("DBUS_SESSION_BUS_ADDRESS",
               ("unix:path=" + testenv::folders().scratch + "/no-bus").c_str(), 1);
        setenv("PATH", (programs + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        if (oldBus.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", oldBus.c_str(), 1);
        MainWindowTest::TearDown();
    }
    // A stand-in program that writes its arguments, one a line, to record and exits with
    // the status.
    std::string standIn(const std::string &name, int status)
    {
        const std::string record = programs + "/" + name + ".args";
        const std::string path = programs + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << record
                            << ".part'\nmv '" << record << ".part' '" << record << "'\nexit "
                            << status << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return record;
    }
    // The record of a stand-in started without waiting for it: empty when it never ran.
    static std::string awaited(const std::string &record, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        while (!fs::exists(record) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        std::ifstream in(record);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    f_FileProps *propertiesBox() const { return window->findChild<f_FileProps *>(); }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::string programs;
    std::string oldPath;
    std::string oldBus;
    platform::msgbox::Script boxes;
};

// The desktop's handler is looked for once it is first needed, and then kept: the case
// without one comes first in this program.
TEST_F(FileShell, showInFolderWithoutAnyProgramForFoldersSaysSo)
{
    ASSERT_NE(open("part.nc", "G0 X1\r\n"), nullptr);
    // Only the stand-ins' folder to look in: no file manager answers, no xdg-open.
    standIn("dbus-send", 1);
    setenv("PATH", programs.c_str(), 1);
    window->Mnu_Distribute("openfolder");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "T2978");
    EXPECT_EQ(boxes.shown()[0].title, "T95");
}

TEST_F(FileShell, showInFolderAsksTheFileManagerFirstElseOpensTheFolder)
{
    const std::string folder = testenv::folders().scratch + "/a b,c";
    fs::create_directories(folder);
    writeAndOpen(folder + "/part.nc", "G0 X1\r\n");
    const std::string opened = standIn("xdg-open", 0);

    // No session bus: the folder goes to the desktop's program for it.
    window->Mnu_Distribute("openfolder");
    EXPECT_EQ(awaited(opened),
              QUrl::fromLocalFile(QString::fromStdString(folder)).toEncoded().toStdString() + "\n");
    EXPECT_TRUE(boxes.shown().empty());

    // A file manager that answers is asked to show the file selected, and nothing else runs.
    fs::remove(opened);
    const std::string asked = standIn("dbus-send", 0);
    window->Mnu_Distribute("openfolder");
    const std::string call = awaited(asked);
    EXPECT_NE(call.find("org.freedesktop.FileManager1.ShowItems\n"), std::string::npos) << call;
    EXPECT_NE(call.find("array:string:" + m_App::PropertiesUri(folder + "/part.nc")),
              std::string::npos)
        << call;
    EXPECT_EQ(awaited(opened, 300), "") << "the folder was opened as well";

    // An error reply counts as no answer.
    fs::remove(asked);
    standIn("dbus-send", 1);
    window->Mnu_Distribute("openfolder");
    EXPECT_NE(awaited(opened), "");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileShell, showInFolderNamesAMissingFileAndAFolderThatHasGone)
{
    const std::string folder = testenv::folders().scratch + "/gone";
    fs::create_directories(folder);
    writeAndOpen(folder + "/a.nc", "G0\r\n");
    const std::string opened = standIn("xdg-open", 0);
    struct Case
    {
        const char *name;
        void (*remove)(const std::string &folder);
        std::string text;
    } cases[] = {
        {"the file", [](const std::string &f) { fs::remove(f + "/a.nc"); }, "T94"},
        {"its folder", [](const std::string &f) { fs::remove_all(f); }, "T2977\r\n" + folder},
    };
    for (const Case &c : cases) {
        boxes.clear();
        c.remove(folder);
        window->Mnu_Distribute("openfolder");
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].text, c.text) << c.name;
        EXPECT_EQ(boxes.shown()[0].title, "T95") << c.name;
        EXPECT_EQ(boxes.shown()[0].flags, 16) << c.name;
    }
    EXPECT_EQ(awaited(opened, 300), "") << "nothing to open";
}

TEST_F(FileShell, propertiesWithoutAFileManagerShowTheProgramsOwnBox)
{
    m_App::AppEnv.LanguageIndex = 1;
    m_App::AppEnv.LanguageFile = testenv::buildDir() + "/share/quarn/data/Lang/ENG.TXC";
    ASSERT_TRUE(m_App::LoadLanguageFile());
    const std::string path = testenv::folders().scratch + "/part.nc";
    writeAndOpen(path, std::string(1234, 'G'));
    fs::permissions(path, fs::perms(0640), fs::perm_options::replace);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime modified(QDate(2024, 3, 5), QTime(14, 7, 9));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    window->Mnu_Distribute("prop");
    f_FileProps *box = propertiesBox();
    ASSERT_NE(box, nullptr) << "no error box naming a procedure: " << boxes.shown().size();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal()) << "the program stays free, as with a file manager's box";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("part.nc - Properties"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QFileInfo info(QString::fromStdString(path));
    struct Row
    {
        QLabel *value;
        QString text;
    } rows[] = {
        {box->lbl_Path, QString::fromStdString(path)},
        {box->lbl_Size, QStringLiteral("1,234 bytes (1.2 kB)")},
        {box->lbl_Modified, english.toString(modified, QLocale::LongFormat)},
        {box->lbl_Rights, QStringLiteral("rw-r-----  (640)")},
        {box->lbl_Owner, info.owner()},
        {box->lbl_Group, info.group()},
    };
    for (const Row &row : rows) {
        ASSERT_NE(row.value, nullptr) << row.text.toStdString();
        EXPECT_EQ(row.value->text(), row.text);
        EXPECT_TRUE(row.value->isVisible()) << row.text.toStdString();
    }
    EXPECT_TRUE(box->lbl_Path->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_NE(box->lbl_Accessed, nullptr);
    EXPECT_NE(box->lbl_Changed, nullptr);
    EXPECT_EQ(box->lbl_ReadOnly, nullptr) << "its owner may change it";

    // OK closes it, and so does Esc.
    box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    settle();
    EXPECT_EQ(propertiesBox(), nullptr);
    window->Mnu_Distribute("prop");
    ASSERT_NE(propertiesBox(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(propertiesBox(), &escape);
    settle();
    EXPECT_EQ(propertiesBox(), nullptr);
}

TEST_F(FileShell, propertiesGoToAFileManagerThatAnswersAndAnErrorReplyFallsBack)
{
    const std::string path = testenv::folders().scratch + "/part.nc";
    writeAndOpen(path, "G0\r\n");
    struct Case
    {
        int status;
        bool ownBox;
    } cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        const std::string asked = standIn("dbus-send", c.status);
        window->Mnu_Distribute("prop");
        const std::string call = awaited(asked);
        EXPECT_NE(call.find("org.freedesktop.FileManager1.ShowItemProperties\n"), std::string::npos)
            << call;
        EXPECT_NE(call.find("array:string:" + m_App::PropertiesUri(path)), std::string::npos);
        EXPECT_EQ(propertiesBox() != nullptr, c.ownBox) << "status " << c.status;
        EXPECT_TRUE(boxes.shown().empty());
        fs::remove(asked);
    }
}

TEST_F(FileShell, propertiesOfAFileThatHasGoneSaySo)
{
    const std::string path = testenv::folders().scratch + "/part.nc";
    writeAndOpen(path, "G0\r\n");
    fs::remove(path);
    window->Mnu_Distribute("prop");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "T501");
    EXPECT_EQ(boxes.shown()[0].title, "T502");
    EXPECT_EQ(propertiesBox(), nullptr);
}

} // namespace
