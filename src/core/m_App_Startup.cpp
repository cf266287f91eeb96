#include "m_App.h"
#include "m_Screen.h"

#include "m_CCR_Common.h"
#include "m_UI.h"

#include "platform/Folders.h"
#include "platform/InstanceLink.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <optional>

namespace m_App {

namespace {

// The UI texts of the three ways a second start can fail to reach the running program.
int failureText(platform::InstanceLink::Failure failure)
{
    switch (failure) {
    case platform::InstanceLink::Failure::NoAnswer:
        return 1001;
    case platform::InstanceLink::Failure::Version:
        return 1003;
    default:
        return 1002;
    }
}

void reportHandOverFailure(const platform::InstanceLink::Claim &claim)
{
    InitEnvironment();
    try {
        if (!LoadLanguageFile())
            return; // it said so itself
    } catch (const std::exception &) {
        // Texts past the table's end do not matter for this one message.
    }
    std::string text = LangStr[static_cast<std::size_t>(failureText(claim.failure))];
    if (!claim.reason.empty())
        text += "\r\n\r\n" + claim.reason;
    m_CCR_Common::MsgBoxW(text, m_CCR_Common::vbExclamation, {});
}

template <typename Step> void loadIgnoringErrors(Step &&step)
{
    try {
        step();
    } catch (const std::exception &) {
        // The next window loads all the same.
    }
}

} // namespace

namespace {

std::optional<std::vector<std::string>> &commandLine()
{
    static std::optional<std::vector<std::string>> arguments;
    return arguments;
}

// An argument made absolute on its bytes: Qt's own arguments are decoded text, in which a
// file name that is not valid UTF-8 would lose its bytes and could never be opened.
std::string absoluteBytes(const std::string &argument)
{
    std::filesystem::path path(argument);
    if (path.is_relative()) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (!error)
            path = here / path;
    }
    return path.lexically_normal().string();
}

} // namespace

void SetCommandLine(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    commandLine() = std::move(arguments);
}

std::vector<std::string> AbsoluteArguments()
{
    std::vector<std::string> arguments;
    if (commandLine()) {
        for (const std::string &argument : *commandLine()) {
            if (!argument.empty())
                arguments.push_back(absoluteBytes(argument));
        }
        return arguments;
    }
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (!all[i].isEmpty())
            arguments.push_back(QFileInfo(all[i]).absoluteFilePath().toStdString());
    }
    return arguments;
}

void InitEnvironment()
{
    const std::string dataFolder = platform::folders::dataFolder();
    platform::folders::seedDataFolder(platform::folders::dataTemplateFolder(), dataFolder);
    // The news pages came later than the first data folders.
    platform::folders::seedDataSubfolder(platform::folders::dataTemplateFolder(), dataFolder,
                                         "HTM");
    AppEnv.IniFile = dataFolder + "QUARN.INI";
    AppEnv.RegKey = "Software\\KERVO\\QUARN";
    m_UI::UI_Language_Get();
}

int Main(const StartupWindows &windows)
{
    platform::InstanceLink::Claim claim = platform::InstanceLink::claim(
        AbsoluteArguments(), std::chrono::milliseconds(HandOverPatienceMs));
    if (claim.outcome == platform::InstanceLink::Outcome::HandedOver)
        return 0;
    if (claim.outcome == platform::InstanceLink::Outcome::Failed) {
        reportHandOverFailure(claim);
        return 1;
    }
    // The program ends through UnloadAll only: the start picture closes before the main
    // window shows, which must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    loadIgnoringErrors([&] { windows.loadLink(std::move(claim.link)); });
    loadIgnoringErrors([&] { windows.loadSplashHelp(); });
    loadIgnoringErrors([&] { windows.loadSplash(); });
    return QApplication::exec();
}

void HeadLine(std::string_view caller)
{
    if (QWidget *mf = m_Screen::MainForm())
        mf->setWindowTitle(QString::fromStdString(LangStr[1000] + "  "));
}

} // namespace m_App
