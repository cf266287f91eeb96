/*
 * Writes documents to disk and asks the user wherever a name or a decision is needed. doSave and
 * doSaveAs take a slot number and both rely on WriteDocument, which converts the text, checks
 * permissions and replaces the file; only after it succeeds do they clear the changed mark and
 * store the new file time. doSave hands over to doSaveAs when no file time is stored or the folder
 * is read-only, and doSaveAs starts again when the user wants another place. doSaveAs and
 * doSaveAll hold documents through QPointer, because a window can close while a dialog or event
 * processing runs.
 */
#include "m_Files_Open.h"

#include "f_DOC.h"
#include "m_RecentFiles.h"

#include "core/Dialects.h"
#include "core/ErrorTrap.h"
#include "core/FileDialogFilters.h"
#include "core/MainWindowServices.h"
#include "core/clsWaitCursor.h"
#include "core/m_App.h"
#include "core/m_App_Languages.h"
#include "core/m_CCR_Common.h"
#include "core/m_Cmax.h"
#include "core/m_File_SpecialFolder.h"
#include "core/m_Files.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cerrno>
#include <unistd.h>

namespace m_Files {

namespace {

// "The folder ... is read-only": the question that offers Save As instead.
constexpr std::size_t readOnlyFolderText = 2950;

// Null for a slot outside 1 to 20, so that a bad number never indexes the table, and also for a
// slot whose document is gone, since QPointer clears itself.
f_DOC *documentIn(int slot)
{
    return slot >= 1 && slot <= MaxDocs ? Docs[static_cast<std::size_t>(slot)].data() : nullptr;
}

} // namespace

std::string ShowSaveDialog(const std::string &title, const std::string &folder,
                           const std::string &fileName, const std::string &filter)
{
    if (SaveDialog)
        return SaveDialog(title, folder, fileName, filter);
    // Folder and name become one start path: "/nc" and "part" give "/nc/part", "/nc/" gives the
    // same without a second slash, and an empty folder leaves the bare name.
    QString start = QString::fromStdString(folder);
    if (!fileName.empty())
        start = start.isEmpty() ? QString::fromStdString(fileName)
                                : start + (start.endsWith(QLatin1Char('/')) ? "" : "/") +
                                      QString::fromStdString(fileName);
    return QFileDialog::getSaveFileName(
               m_Screen::MainForm(), QString::fromStdString(title), start,
               m_Files::FileDialogFilters(filter).join(QStringLiteral(";;")))
        .toStdString();
}

namespace {

// The tab is found by the window's Tag, which is unique in a run, and not by the slot, which a
// later document can take again.
void selectTab(const f_DOC &doc, const std::string &caption)
{
    const int own = doc.property("Tag").toInt();
    mf::get().DocumentTab_Select(own);
    mf::get().DocumentTab_SetText(own, caption);
}

} // namespace

// Only the dialect whose name equals the language adds an entry, so an unknown language gets just
// the general one.
std::string SaveFilter(std::string_view language)
{
    std::string filter;
    for (const std::size_t index : dialects::FileOrder) {
        const dialects::Dialect &d = dialects::All[index];
        if (language != d.name)
            continue;
        // The first listed extension alone makes the pattern: "nc tap" ends in " (*.nc)|*.nc|".
        const QStringList words = QString::fromStdString(m_Registry::INIGet(d.name, "Extensions"))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A dialect without extensions offers its text files.
        const std::string first =
            words.isEmpty() ? std::string("txt") : words.first().toStdString();
        filter += m_App::LangStr[static_cast<std::size_t>(d.fileText)] + " (*." + first + ")|*." +
                  first + "|";
    }
    return filter + m_App::LangStr[200] + " " + m_App::LangStr[207];
}

// An empty result tells doSaveAs to propose the document's own name. The cut to 16 characters
// comes before the forbidden ones are dropped, so the name can end up shorter: "A/B" gives "AB".
std::string GetDefaultFileName(platform::CmaxCtl &editor)
{
    if (editor.GetSel(true).IsEmpty())
        return {};
    const QString word = QString::fromStdString(m_Cmax::GetDefaultWord(editor)).left(16);
    QString name;
    for (QChar c : word) {
        if (!QStringLiteral("/\\:*?\"<>|%=").contains(c))
            name += c;
    }
    return name.toStdString();
}

// The checks run from the conversion to the folder test, and each refusal returns before anything
// is written.
bool WriteDocument(f_DOC &document, const std::string &path, bool *saveElsewhere)
{
    using namespace m_CCR_Common;
    clsWaitCursor wait;
    bool lossless = true;
    const std::string bytes = platform::cp1252::fromUtf8(document.Editor().Text(), &lossless);
    // Cancel is the default button, so pressing Enter does not accept the loss of characters.
    if (!lossless && MsgBoxW(m_App::LangStr[1792], vbExclamation | vbOKCancel | vbDefaultButton2,
                             m_App::LangStr[1791]) != vbOK)
        return false;
    // A file the user may not write is refused, never replaced by a new one.
    if (FileExists(path) && ::access(path.c_str(), W_OK) != 0) {
        MsgBoxW(m_App::GetErrorText(75) + "\r\n" + path, vbExclamation, m_App::LangStr[1791]);
        return false;
    }
    // The new content is written beside the file and renamed over it, never into the file
    // itself: in a folder the user may not write, saving there is impossible, so the user
    // is told so and offered another place.
    const std::string target = platform::file::resolveLinks(path);
    // The folder that counts is the one holding the link's target. A bare name such as "part.nc"
    // has no folder part and is tested against the current directory.
    const std::string folder =
        target.find('/') == std::string::npos ? std::string("./") : m_Strings::FolderOfPath(target);
    // errno is valid only straight after the failed access call. Just a denied permission or a
    // read-only file system leads to the question; another cause, such as a missing folder, goes
    // on to the write, whose own reason is then shown.
    if (::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) {
        const int answer = MsgBoxW(folder + "\r\n" + m_App::LangStr[readOnlyFolderText],
                                   vbExclamation | vbYesNo, m_App::LangStr[1791]);
        // The flag is set on this path alone, so callers must start it at false.
        if (saveElsewhere)
            *saveElsewhere = answer == vbYes;
        return false;
    }
    const platform::file::WriteResult written = platform::file::writeAtomically(path, bytes);
    if (!written) {
        MsgBoxW(m_App::GetErrorText(75) + "\r\n" + path + "\r\n" + written.reason, vbExclamation,
                m_App::LangStr[1791]);
        return false;
    }
    return true;
}

bool doSave(int slot)
{
    bool saved = false;
    try {
        f_DOC *doc = documentIn(slot);
        if (!doc)
            return false;
        const std::string path = doc->Doc_FileFullName();
        // A low half of 0 means StoreFileTime found no file or one the user may not write, so a
        // name is asked for instead of writing to the old path.
        if (doc->Doc_TimeLow() == 0) {
            saved = doSaveAs(slot);
        } else if (bool elsewhere = false; WriteDocument(*doc, path, &elsewhere)) {
            doc->SetChanged(false);
            m_Screen::SternchenWeg(slot);
            StoreFileTime(path, slot);
            saved = true;
        } else if (elsewhere) {
            saved = doSaveAs(slot);
        }
    } catch (const std::exception &error) {
        trap::Report(error, "m_Files.doSave", __LINE__);
    }
    // Reached after a failed or cancelled save too; only an empty slot returns earlier.
    mf::get().Init_UpdateUI("doSave");
    return saved;
}

bool doSaveAs(int slot)
{
    // Moved forward before the larger steps, so that the report of an exception tells how far the
    // save had come.
    long line = __LINE__;
    try {
        QPointer<f_DOC> doc = documentIn(slot);
        if (!doc)
            return false;
        // Entry 0 is the newest recent file. It serves as the starting point only while that file
        // still exists.
        std::string start = m_Registry::INIGet("Recent", "0");
        if (!FileExists(start))
            start = m_File_SpecialFolder::GetSpecialFolder(5) + "/";
        const std::string proposal = GetDefaultFileName(doc->Editor());
        const std::string current = doc->Doc_FileFullName();
        std::string fileName;
        std::string folder;
        // A selection in the editor wins as the name, then the document's own name; with neither,
        // only a folder is proposed.
        if (!proposal.empty()) {
            fileName = proposal;
            folder = m_Strings::FolderOfPath(current.empty() ? start : current);
        } else if (!current.empty()) {
            fileName = GetBaseName(current);
            folder = m_Strings::FolderOfPath(current);
        } else {
            folder = m_Strings::FolderOfPath(start);
        }
        // An untitled name is no folder: the dialog then opens in its own default.
        if (folder.find('/') == std::string::npos)
            folder.clear();
        // GetBaseName keeps the folder, so "/nc/part.nc" arrives here as "/nc/part" and is cut to
        // "part".
        if (fileName.find('/') != std::string::npos)
            fileName = fileName.substr(fileName.find_last_of('/') + 1);
        line = __LINE__;
        const std::string chosen = ShowSaveDialog(m_App::LangStr[213], folder, fileName,
                                                  SaveFilter(doc->Editor().Language()));
        // The window may have been closed while the dialog was up, which leaves doc null.
        if (chosen.empty() || !doc)
            return false;
        line = __LINE__;
        // A Yes to saving elsewhere runs the whole method again with a new dialog, until a write
        // succeeds or the user gives up.
        if (bool elsewhere = false; !WriteDocument(*doc, chosen, &elsewhere))
            return elsewhere && doc ? doSaveAs(slot) : false;
        doc->Editor().SetReadOnly(false);
        // Pending events can close the window. The file is already written by then, so the result
        // is true although the remaining steps are skipped.
        QCoreApplication::processEvents();
        if (!doc)
            return true;
        // Stored only after the write, so a failed save adds no recent entry.
        m_RecentFiles::Recent_Store("Recent", chosen, 0);
        // This also gives the document its new name, which later calls of doSave use as their
        // path.
        StoreFileTime(chosen, slot);
        line = __LINE__;
        const std::string caption = m_Screen::FensterTitle(chosen);
        doc->setWindowTitle(QString::fromStdString(caption));
        if (auto *sub = qobject_cast<QMdiSubWindow *>(doc->parentWidget()))
            sub->setWindowTitle(QString::fromStdString(caption));
        // The language is set again from the new path, since the extension may have changed.
        doc->Editor().SetLanguage(m_App::SetSyntax(chosen));
        doc->SetChanged(false);
        doc->GrafikMachen("mod_App.doSaveAs");
        mf::get().RDisp("mod_App.doSaveAs");
        if (doc)
            selectTab(*doc, m_Screen::ReiterTitle(chosen));
        return true;
    } catch (const std::exception &error) {
        trap::Report(error, "mod_App.doSaveAs", line);
    }
    return false;
}

void doSaveAll()
{
    // The documents are collected before the first save, because dialogs may close windows and so
    // change the list being walked. A closed one turns null here and is skipped.
    std::vector<QPointer<f_DOC>> open;
    if (m_Screen::MainForm()) {
        if (QMdiArea *area = m_Screen::DocumentArea()) {
            for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
                if (auto *doc = qobject_cast<f_DOC *>(sub->widget()))
                    open.push_back(doc);
            }
        }
    } else {
        // Without a main window the table itself gives the order; the unused slot 0 is null and
        // falls out.
        for (const QPointer<f_DOC> &doc : Docs) {
            if (doc)
                open.push_back(doc);
        }
    }
    for (const QPointer<f_DOC> &doc : open) {
        try {
            if (!doc || doc->FNum() == 0)
                continue;
            // The document is made active before its save, so a question that comes up concerns
            // the one in front.
            if (auto *sub = qobject_cast<QMdiSubWindow *>(doc->parentWidget())) {
                if (QMdiArea *area = sub->mdiArea())
                    area->setActiveSubWindow(sub);
            }
            doc->setFocus();
            // The result is ignored, so a cancelled save does not stop the rest.
            doSave(doc->FNum());
        } catch (const std::exception &) {
            // Saving all goes on with the next document whatever one of them did.
        }
    }
}

bool AskOverwrite()
{
    using namespace m_CCR_Common;
    return MsgBoxW(m_App::LangStr[854], vbQuestion | vbYesNo | vbDefaultButton2,
                   m_App::LangStr[855]) == vbYes;
}

} // namespace m_Files
