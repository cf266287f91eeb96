/*
 * Checks the start-up and shell helpers by their return values, the errors they raise and the
 * windows they leave behind: which targets may be opened, how a file's address is encoded, how the
 * system is named and dated, and how icons and help behave. The file tests write into the scratch
 * folder of the test environment. The help tests share global state, m_App::AppEnv and the stored
 * StartupLanguage, so each sets both before it shows help, and closes the window at its end.
 */
#include "mainwindow/m_IconHelper.h"

#include "core/m_App.h"
#include "core/m_HTMLHelp.h"
#include "core/m_Registry.h"
#include "core/m_VBExtensions.h"
#include "core/m_WindowsVersion.h"

#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string scratchFile(const char *name,
                        fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
{
    const fs::path path = fs::path(testenv::folders().scratch) / name;
    // The unnamed stream is destroyed at the end of this statement, so the text is written before
    // the permissions change. Replacing the permissions then sets exactly the given bits, whatever
    // the umask left.
    std::ofstream(path) << "G0 X0\n";
    fs::permissions(path, perms, fs::perm_options::replace);
    return path.string();
}

} // namespace

TEST(ShellOpen, onlyWebAddressesAndPlainLocalDocumentsAreOpened)
{
    const std::string document = scratchFile("report.htm");
    const std::string program = scratchFile("tool.sh", fs::perms::owner_all);
    struct Case
    {
        const char *name;
        std::string target;
        bool opened;
    } cases[] = {
        {"the web address of the about box", "https://www.kervo.example/quarn/", true},
        {"plain http", "http://example.org/a?b=c", true},
        {"mail", "mailto:support@kervo.example", true},
        {"letter case of the scheme", "HTTPS://example.org/", true},
        {"a local document", document, true},
        {"a program", program, false},
        {"a missing file", testenv::folders().scratch + "/none.htm", false},
        {"a file address", "file:///etc/passwd", false},
        {"a script address", "javascript:alert(1)", false},
        {"a web address without a host", "https:///path", false},
        {"a relative path", "report.htm", false},
        {"a folder", testenv::folders().scratch, false},
        {"nothing", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_App::ShellOpenAllowed(c.target), c.opened) << c.name;
}

TEST(ShowProps, theFileManagerIsGivenAFullyEncodedAddress)
{
    // Slashes stay as separators, while the blank, comma, quotes and percent sign become %20, %2C,
    // %22, %27 and %25. Encoding the percent sign too keeps a name that literally contains %20
    // apart from one with a blank.
    EXPECT_EQ(m_App::PropertiesUri("/home/u/a b,c\"d'%.nc"),
              "file:///home/u/a%20b%2Cc%22d%27%25.nc");
    EXPECT_EQ(m_App::PropertiesUri("/t/\xC3\xA4.nc"), "file:///t/%C3%A4.nc");
}

TEST(ShowProps, failuresRaiseThePlatformErrorWithItsSource)
{
    try {
        m_App::ShowProps(testenv::folders().scratch + "/missing.nc", nullptr);
        FAIL() << "a missing file raises";
    } catch (const m_VBExtensions::RuntimeError &error) {
        EXPECT_EQ(error.number(), 2);
        EXPECT_EQ(error.source(), "ShowProps");
    }
    // No session bus to reach a file manager on.
    const std::string file = scratchFile("part.nc");
    // The address names a socket that does not exist, and the last argument replaces a value
    // already set; a real session bus could otherwise answer. The file itself exists this time, so
    // the error is 1155 and not 2.
    setenv("DBUS_SESSION_BUS_ADDRESS",
           ("unix:path=" + testenv::folders().scratch + "/no-bus").c_str(), 1);
    try {
        m_App::ShowProps(file, nullptr);
        FAIL() << "no file manager answered";
    } catch (const m_VBExtensions::RuntimeError &error) {
        EXPECT_EQ(error.number(), 1155);
        EXPECT_EQ(error.source(), "ShowProps");
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(WindowsVersion, theSystemNameLosesTheMakerAndGainsItsWordSize)
{
    // The maker's name is matched with its letter case, blanks at both ends are dropped and the
    // word size is appended last, so an empty name still yields " x64" with its leading blank.
    struct Case
    {
        std::string product;
        bool win64;
        const char *name;
    } cases[] = {
        {"Microsoft Windows 7 Professional", true, "Windows 7 Professional x64"},
        {"Debian GNU/Linux 12 (bookworm)", false, "Debian GNU/Linux 12 (bookworm) x86"},
        {"  spaced  ", true, "spaced x64"},
        {"microsoft stays", false, "microsoft stays x86"},
        {"", true, " x64"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_WindowsVersion::WindowsName(c.product, c.win64), c.name) << c.product;
    const std::string own = m_WindowsVersion::GetWindowsName();
    // The suffix is four characters long with its blank. size() is unsigned, so the subtraction
    // relies on the suffix being present.
    EXPECT_EQ(own.substr(own.size() - 4), m_WindowsVersion::IsWin64() ? " x64" : " x86");
}

TEST(WindowsVersion, aMissingInstallDateIsTheFirstDayOf1970)
{
    const QLocale locale = QLocale::system();
    EXPECT_EQ(m_WindowsVersion::InstallDate(std::nullopt),
              locale.toString(QDate(1970, 1, 1), QLocale::ShortFormat).toStdString());
    // 365 x 86400 seconds lead to 1 January 1971, as 1970 has 365 days, and 86399 more reach
    // 23:59:59 UTC. East of Greenwich the local clock already shows 2 January then, so the
    // expected date needs counting in UTC.
    EXPECT_EQ(m_WindowsVersion::InstallDate(86400u * 365 + 86399u),
              locale.toString(QDate(1971, 1, 1), QLocale::ShortFormat).toStdString())
        << "the last second of a day stays on that day";
}

TEST(IconHelper, theProgramIconGoesToTheWindowAndTheProgram)
{
    QWidget window;
    // With true the icon also becomes the application's, which the second half of the test needs
    // as its fallback.
    m_IconHelper::SetWindowIcons(window, "AAA", true);
    ASSERT_FALSE(window.windowIcon().isNull()) << "the program holds its icon";
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_GE(window.windowIcon().availableSizes().size(), 2) << "several sizes";

    QWidget dialog;
    m_IconHelper::SetWindowIcons(dialog, "NO_SUCH_ICON", false);
    // A widget without an icon of its own returns the application's, and equal cache keys show
    // that it is the same icon and not one that merely looks alike.
    EXPECT_TRUE(dialog.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey())
        << "an unknown name leaves the window with the program's icon";
}

TEST(HTMLHelp, helpFollowsTheLanguageChosenNowAndClosesWithTheProgram)
{
    platform::msgbox::Script boxes;
    m_App::AppEnv = {};
    m_App::AppEnv.RegKey = "Software\\KERVO\\QUARN";
    m_App::LangStr[1004] = "The help page cannot be found:";
    // Only the base name of the help file counts: DEU picks the folder under help, and
    // /opt/quarn/bin is dropped.
    EXPECT_EQ(m_HTMLHelp::HelpTopicPath("/opt/quarn/bin/DEU.CHM"),
              platform::folders::shareFolder() + "help/DEU/index.htm");

    m_App::AppEnv.HelpFile = "/bin/ENG.CHM";
    m_HTMLHelp::HTMLHelp_CloseAll();
    EXPECT_EQ(m_HTMLHelp::HelpWindow(), nullptr) << "closing without help opens none";

    // The stored language is German (0): the help follows it, not the file set before.
    platform::reg::setString(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN",
                             "StartupLanguage", "0");
    m_HTMLHelp::HTMLHelp_Show();
    QTextBrowser *help = m_HTMLHelp::HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const std::string shown = help->toPlainText().toStdString();
    EXPECT_NE(m_App::AppEnv.HelpFile.find("DEU.CHM"), std::string::npos) << m_App::AppEnv.HelpFile;
    EXPECT_NE(shown.find("QUARN-Hilfe"), std::string::npos) << "the German page: " << shown;
    EXPECT_NE(shown.find("Strg+G"), std::string::npos) << shown;

    // English, chosen now, shows the English page in the same window.
    platform::reg::setString(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN",
                             "StartupLanguage", "1");
    m_HTMLHelp::HTMLHelp_Show();
    // The pointer taken at the first call must still be valid: showing help again changes the page
    // in the existing window.
    ASSERT_EQ(m_HTMLHelp::HelpWindow(), help);
    EXPECT_NE(help->toPlainText().toStdString().find("QUARN help"), std::string::npos)
        << help->toPlainText().toStdString();

    m_HTMLHelp::HTMLHelp_CloseAll();
    // A deferred deletion normally waits for the event loop, so it is carried out here by hand.
    // After this line the pointer help must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_HTMLHelp::HelpWindow(), nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

// A shown help window left alone draws nothing and runs no timer: it costs no time while
// the user reads.
TEST(HTMLHelp, aShownHelpWindowIsQuietWhileIdle)
{
    platform::msgbox::Script boxes;
    m_App::AppEnv = {};
    m_App::AppEnv.RegKey = "Software\\KERVO\\QUARN";
    m_App::AppEnv.HelpFile = "/bin/ENG.CHM";
    platform::reg::setString(platform::reg::Root::CurrentUser, "Software\\KERVO\\QUARN",
                             "StartupLanguage", "1");
    m_HTMLHelp::HTMLHelp_Show();
    QTextBrowser *help = m_HTMLHelp::HelpWindow();
    ASSERT_NE(help, nullptr);
    m_VBExtensions::delay(0.3f); // shown and drawn once

    struct Counter : QObject
    {
        QWidget *window = nullptr;
        int paints = 0;
        int timers = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            // A text browser draws in its viewport, a child widget, so events of the children
            // count as well as those of the window.
            if (widget && (widget == window || window->isAncestorOf(widget))) {
                paints += event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest;
                timers += event->type() == QEvent::Timer;
            }
            // False passes the event on; true would swallow it and so change what is measured.
            return false;
        }
    } counter;
    counter.window = help;
    // Installed only after the first drawing, as the paints of showing the window would be counted
    // too. On the application object the filter sees the events of every widget.
    qApp->installEventFilter(&counter);
    m_VBExtensions::delay(1.5f);
    qApp->removeEventFilter(&counter);

    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(counter.timers, 0);
    m_HTMLHelp::HTMLHelp_CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.shown().empty());
}
