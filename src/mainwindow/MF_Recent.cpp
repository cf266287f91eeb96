// The recent-file entries of the File menu.
#include "MF.h"

#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Files.h"
#include "core/m_Registry.h"
#include "document/m_Files_Open.h"
#include "document/m_RecentFiles.h"

#include <QAction>
#include <QMenu>

// Keeps the recent-file entries of the File menu in step with the "Recent" settings and acts on a
// click. A rebuild deletes the old entries, recognised by the object name prefix "mnu_rec(", and
// inserts new ones before Exit; each entry's click handler carries its own path to mnu_rec_Click.
// That path is tested on disk first, so a file gone since the menu was built leads to a question
// instead of an open.
void MF::Recent_MenueUpdate()
{
    auto *file = findChild<QMenu *>(QStringLiteral("H_mnu_File"));
    QAction *exit = menuItem("mnu_exit");
    if (!file || !exit)
        return;
    // actions() returns a list of its own, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction *old : file->actions()) {
        if (old->objectName().startsWith(QStringLiteral("mnu_rec(")))
            delete old;
    }
    // The entries of "Recent", newest first, between the last bar and Exit.
    int n = 0;
    for (int key = 0; key <= 9; ++key) {
        const std::string path = m_Registry::INIGetDefault("Recent", std::to_string(key), "");
        if (path.empty())
            continue;
        QString caption = QString::fromStdString(path);
        // A "&" of the path is shown as it is, not as a mnemonic.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *entry = new QAction(caption, this);
        // Numbered by n, not by key: with keys 0 and 3 filled the entries are mnu_rec(0) and
        // mnu_rec(1).
        entry->setObjectName(QStringLiteral("mnu_rec(%1)").arg(n++));
        entry->setData(QString::fromStdString(path));
        connect(entry, &QAction::triggered, this, [this, path] { mnu_rec_Click(path); });
        file->insertAction(exit, entry);
    }
}

void MF::mnu_rec_Click(const std::string &path)
{
    if (m_Files::FileExists(path)) {
        m_Files::doOpen(path);
        return;
    }
    const int answer = m_CCR_Common::MsgBoxW(m_App::LangStr[2053],
                                             m_CCR_Common::vbYesNo | m_CCR_Common::vbCritical,
                                             m_App::LangStr[2052]);
    if (answer == m_CCR_Common::vbYes)
        m_RecentFiles::Recent_Store("Recent", path, 1);
}
