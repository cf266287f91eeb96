/*
 * Serves the user's file commands: it asks for a file and passes the choice to doOpen, shows the
 * active document's folder in the desktop, copies its path, or shows its properties. The filter
 * text and the index of the entry chosen in it are built separately, but both walk
 * dialects::FileOrder, and the right entry is preselected only as long as they do. The commands on
 * an existing document take it from ActiveDocument and do nothing when there is none. The dialog
 * itself comes from the first of three sources that answers.
 */
#include "m_Files_Open.h"

#include "f_DOC.h"
#include "f_FileProps.h"

#include "core/Dialects.h"
#include "core/ErrorTrap.h"
#include "core/FileDialogFilters.h"
#include "core/MainWindowServices.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Files.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "core/m_VBExtensions.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>

namespace m_Files {

namespace {

// The entry holds its words separated by blanks; an empty entry gives an empty list, for which the
// callers fall back to txt.
QStringList extensionsOf(const std::string &section)
{
    return QString::fromStdString(m_Registry::INIGet(section, "Extensions"))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Tries the OpenDialog hook, then the main window's service, then Qt's own dialog. An empty result
// means that nothing was chosen, whichever of them was asked.
std::string showOpenDialog(const std::string &title, const std::string &folder,
                           const std::string &filter, int index)
{
    if (OpenDialog)
        return OpenDialog(title, folder, filter, index);
    // A returned string is final even when it is empty, so a user who cancels there is not asked
    // again by the Qt dialog below. Only an empty optional leads on to it.
    if (std::optional<std::string> chosen =
            mf::get().OpenDialog(filter, index, title, folder, std::string(), m_App::LangStr[4]))
        return *chosen;
    QFileDialog dialog(m_Screen::MainForm(), QString::fromStdString(title),
                       QString::fromStdString(folder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = FileDialogFilters(filter);
    dialog.setNameFilters(filters);
    // Index 0 leaves the dialog's own first entry; 1 to 9 count the entries from 1.
    if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

// Builds pairs of text and patterns separated by bars: the extensions "nc tap" give "text
// (*.nc;*.tap)|*.nc;*.tap|". The general entries come last, so that the dialects keep the
// positions OpenFilterIndex counts.
std::string GetOpenFilter()
{
    std::string filter;
    for (const std::size_t index : dialects::FileOrder) {
        const dialects::Dialect &d = dialects::All[index];
        QStringList patterns;
        for (const QString &word : extensionsOf(std::string(d.name)))
            patterns << QStringLiteral("*.") + word;
        // A dialect without extensions still gets its entry; leaving it out would shift every
        // later one against OpenFilterIndex.
        const std::string list =
            patterns.isEmpty() ? "*.txt" : patterns.join(QLatin1Char(';')).toStdString();
        filter +=
            m_App::LangStr[static_cast<std::size_t>(d.fileText)] + " (" + list + ")|" + list + "|";
    }
    return filter + m_App::LangStr[199] + " " + m_App::LangStr[206] + m_App::LangStr[200] + " " +
           m_App::LangStr[207];
}

// Offers just the first extension of the section: "nc tap" gives "description (*.nc)|*.nc|" and
// then the general entry.
std::string GetDialectFilter(const std::string &section, const std::string &description)
{
    const QStringList words = extensionsOf(section);
    const std::string first = words.isEmpty() ? std::string("txt") : words.first().toStdString();
    return description + " (*." + first + ")|*." + first + "|" + m_App::LangStr[200] + " " +
           m_App::LangStr[207];
}

// Gives the position in FileOrder plus one, since the dialog counts from 1: the third dialect
// there gives 3. An unknown language gives 0.
int OpenFilterIndex(std::string_view language)
{
    for (std::size_t i = 0; i < dialects::FileOrder.size(); ++i) {
        if (language == dialects::All[dialects::FileOrder[i]].name)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// "/a/b.nc" gives "b.nc", a path without a slash comes back whole, and one that ends in a slash
// gives an empty name. The result is cut at 999 bytes.
std::string GetFileName(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.substr(0, 999));
}

// The latest recent file decides where the dialog starts. While it exists, the active document's
// folder goes before its own; once it is gone, the samples folder is used whatever document is
// active.
void doOpenDialog()
{
    std::string start = m_Registry::INIGet("Recent", "0");
    const std::string samples = m_UI::DataFolder + "Samples/";
    const bool useSamples = !FileExists(start);
    if (useSamples)
        start = samples;
    f_DOC *active = DocCount > 0 ? m_Files::ActiveDocument() : nullptr;
    const std::string current = active ? active->Doc_FileFullName() : std::string();
    std::string folder = m_Strings::FolderOfPath(current.empty() ? start : current);
    if (useSamples)
        folder = samples;
    // An untitled document's name names no folder: the dialog then opens in its own.
    if (folder.find('/') == std::string::npos)
        folder.clear();
    const int index =
        DocCount == 0 ? 9 : OpenFilterIndex(active ? active->Editor().Language() : "");
    const std::string chosen = showOpenDialog(m_App::LangStr[106], folder, GetOpenFilter(), index);
    if (chosen.empty())
        return;
    // When another open is still running, doOpen only queues the path and returns, so the file
    // need not be loaded after this call.
    doOpen(chosen);
    mf::get().RDisp("File_DoOpen");
}

void OpenFolder()
{
    try {
        f_DOC *active = m_Files::ActiveDocument();
        if (!active)
            return;
        const std::string path = active->Doc_FileFullName();
        // For an untitled document this is the program's current directory, which exists, so the
        // test below also looks for a slash before it reports a lost folder.
        const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
        if (!FileExists(path)) {
            // A saved file whose folder has gone is told so: saving first would not help.
            if (path.find('/') != std::string::npos && !QFileInfo(folder).isDir())
                m_CCR_Common::MsgBoxW(m_App::LangStr[2977] + "\r\n" + folder.toStdString(),
                                      m_CCR_Common::vbCritical, m_App::LangStr[95]);
            else
                m_CCR_Common::MsgBoxW(m_App::LangStr[94], m_CCR_Common::vbCritical,
                                      m_App::LangStr[95]);
            return;
        }
        // The file manager shows the file selected; without one the desktop's program for
        // folders shows the folder.
        if (m_App::ShowItems(path))
            return;
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            m_CCR_Common::MsgBoxW(m_App::LangStr[2978], m_CCR_Common::vbExclamation,
                                  m_App::LangStr[95]);
    } catch (const std::exception &error) {
        trap::Report(error, "m_Files.OpenFolder", __LINE__);
    }
}

// Copies the name as the document holds it, without asking whether the file exists; an untitled
// document gives its title.
void CopyPathToClipboard()
{
    if (f_DOC *active = m_Files::ActiveDocument()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(active->Doc_FileFullName()));
    }
}

void mnuProperties_Click()
{
    try {
        f_DOC *active = m_Files::ActiveDocument();
        if (!active)
            return;
        const std::string path = active->Doc_FileFullName();
        // An untitled document stops here too, as its title is no existing file.
        if (!FileExists(path)) {
            m_CCR_Common::MsgBoxW(m_App::LangStr[501], m_CCR_Common::vbInformation,
                                  m_App::LangStr[502]);
            return;
        }
        // This inner block sorts the failures of the file manager by number. Number 2 gets the
        // same message as the check above, for a file that vanished in between; other numbers but
        // 1155 are thrown on.
        try {
            m_App::ShowProps(path, m_Screen::MainForm());
        } catch (const m_VBExtensions::RuntimeError &error) {
            // No file manager answered: the program's own box shows the properties.
            if (error.number() == 1155)
                f_FileProps::showFor(path, m_Screen::MainForm());
            else if (error.number() == 2)
                m_CCR_Common::MsgBoxW(m_App::LangStr[501], m_CCR_Common::vbInformation,
                                      m_App::LangStr[502]);
            else
                throw;
        }
    } catch (const std::exception &error) {
        trap::Report(error, "MF.mnuProperties_Click", __LINE__);
    }
}

} // namespace m_Files
