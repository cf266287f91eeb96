#include "m_HTMLHelp.h"
#include "UIText.h"

#include "m_App.h"
#include "m_Screen.h"
#include "m_UI.h"

#include "platform/Folders.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace m_HTMLHelp {

namespace {

QPointer<QTextBrowser> window;

QTextBrowser *makeWindow()
{
    auto *browser = new QTextBrowser(m_Screen::MainForm());
    browser->setObjectName(QStringLiteral("HTMLHelp"));
    browser->setWindowFlag(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(m_App::UIText(1005));
    browser->resize(800, 600);
    // Pages of the book open in the window; addresses outside it go to the desktop, web
    // addresses only.
    browser->setOpenLinks(false);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl &url) {
        if (url.isLocalFile() || url.isRelative())
            browser->setSource(browser->source().resolved(url));
        else
            m_App::ShellOpen(url.toString().toStdString(), browser);
    });
    return browser;
}

} // namespace

std::string HelpTopicPath(const std::string &helpFile, const std::string &topic)
{
    const std::string code =
        QFileInfo(QString::fromStdString(helpFile)).completeBaseName().toStdString();
    return platform::folders::shareFolder() + "help/" + code + "/" + topic;
}

void HTMLHelp_Show()
{
    try {
        m_UI::UI_Language_Get();
    } catch (const std::exception &) {
        // The help opens with the language chosen before.
    }
    try {
        if (!window)
            window = makeWindow();
        const QString page = QString::fromStdString(HelpTopicPath(m_App::AppEnv.HelpFile));
        if (QFileInfo(page).isFile()) {
            window->setSource(QUrl::fromLocalFile(page));
        } else {
            window->clear();
            window->setPlainText(m_App::UIText(1004) + QStringLiteral("\n\n") + page);
        }
        window->show();
        window->raise();
        window->activateWindow();
    } catch (const std::exception &) {
        // As the system's help viewer, a failed help shows nothing more.
    }
}

void HTMLHelp_CloseAll()
{
    try {
        if (!m_App::AppEnv.HelpFile.empty() && window)
            window->close();
    } catch (const std::exception &) {
        // Nothing to report at shutdown.
    }
}

QTextBrowser *HelpWindow()
{
    return window.data();
}

} // namespace m_HTMLHelp
