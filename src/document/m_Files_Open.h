#pragma once

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class f_DOC;
class QProgressDialog;

namespace platform {
class CmaxCtl;
}

/// The table of open documents and the operations that make, open and save them.
///
/// Slot k (1 to 20) of Docs holds the open document whose FNum is k; slot 0 is never
/// used. DocCount counts the open documents, DocSerial every document made in this run
/// (it becomes each window's Tag and never goes down). A new document takes the lowest
/// free slot. Opens are serialised: while OpenDepth is above 0, hand-overs wait.
namespace m_Files {

inline constexpr int MaxDocs = 20;
inline std::array<QPointer<f_DOC>, MaxDocs + 1> Docs;
inline std::int32_t DocCount = 0;
inline std::int32_t DocSerial = 0;
inline int OpenDepth = 0;

/// The document window of the main window's active sub-window, else of its current one;
/// null when there is none.
f_DOC *ActiveDocument();

/// The command lines and single opens asked for in this run, oldest first: the name of
/// the call ("LoadByCommand" or "doOpen") and its paths, as the program's log shows them.
struct RecordedOpen
{
    std::string call;
    std::vector<std::string> paths;
    bool operator==(const RecordedOpen &) const = default;
};
inline std::vector<RecordedOpen> RecordedOpens;

/// Opens the file as a new document (or offers to reload it when it is open already). A
/// file of OpenProgressBytes or more shows the progress of its open in a box with Cancel;
/// a cancelled open leaves nothing behind: no window, no tab, no recent entry.
void doOpen(const std::string &path);
inline std::uint64_t OpenProgressBytes = 4 * 1024 * 1024;
/// Called at every step of that box with the box (tests cancel it there); unset, nothing.
inline std::function<void(QProgressDialog &box)> OpenProgressStep;
/// The UI texts that begin the box's label in its three stages, in their order.
inline constexpr int OpenLoadingStageText = 2946;
inline constexpr int OpenReadingStageText = 2947;
inline constexpr int OpenDrawingStageText = 2948;
/// A new, empty document, unless 20 are open.
void doNew();
/// Opens each argument as a document path; an empty list (or one of blanks only) makes a
/// new empty document unless "window"/"NoStartUpNewDoc" is a number other than 0. Each
/// call writes one line at level info to the log category "quarn.open", which is off
/// unless switched on (QT_LOGGING_RULES="quarn.open.info=true"): "LoadByCommand", then
/// each path after a TAB.
void LoadByCommand(const std::vector<std::string> &arguments);

/// The lowest free slot, 0 when all are taken.
int FreeSlot();

/// The extension of the file name (the text after its last "."), lower-cased; "" when
/// the name has none. A "." in a folder name never counts.
std::string ExtensionOf(std::string_view path);
/// True when a dialect lists the extension (letter case ignored); "" is always known.
bool IsKnownExtension(std::string_view extension);
/// The path up to its file name's last "." (kept unless dropPoint); unchanged without one.
std::string StripExtension(std::string_view path, bool dropPoint);
/// The path without its extension and without the point.
std::string GetBaseName(std::string_view path);
/// True for a file the user may not write.
bool IsReadOnlyFile(std::string_view path);
/// Sets the document's file name and stores the file's last-write time (read with stat),
/// 0 in both halves for a missing file or one the user may not write.
void StoreFileTime(const std::string &path, int slot);
/// One HPGL command per line: every ";" is followed by CR LF, without doubling a line
/// break that was there already.
std::string SplitHPGLCommands(std::string_view text);
/// The bytes with every NUL made a blank.
std::string AsciiText(std::string bytes);

/// Saves document k under its own name, or asks for one; true when it was written.
bool doSave(int slot);
/// Asks for a name and saves document k under it; true when it was written.
bool doSaveAs(int slot);
/// Saves every open document in turn.
void doSaveAll();
/// Writes the editor's text as cp1252 bytes, replacing the file only once the new
/// content is complete. A character cp1252 cannot hold is asked about first; false (and
/// the error shown) when nothing was written. In a folder the user may not write the file
/// cannot be replaced: the user is asked whether to save elsewhere, and saveElsewhere
/// tells the answer.
bool WriteDocument(f_DOC &document, const std::string &path, bool *saveElsewhere = nullptr);
/// A proposed file name from the editor's selection: at most 16 characters, without
/// / \ : * ? " < > | % =.
std::string GetDefaultFileName(platform::CmaxCtl &editor);
/// The save dialog's filter for an editor language.
std::string SaveFilter(std::string_view language);
/// The open command: the open dialog in the folder of the active document or of the
/// newest recent file (the samples folder when that is gone), then doOpen.
void doOpenDialog();
/// All seven dialects, then the two general entries ("description|patterns|...").
std::string GetOpenFilter();
/// One dialect (its first extension) and the general entry.
std::string GetDialectFilter(const std::string &section, const std::string &description);
/// The open dialog's entry for an editor language: 1 to 7 for the dialects, else 0.
int OpenFilterIndex(std::string_view language);
/// The text after the last "/", at most 999 characters.
std::string GetFileName(std::string_view path);
/// The active document's file shown selected by the file manager; where none answers, its
/// folder opened with the desktop's program for folders. A missing file, a folder that has
/// gone and a desktop without a program for folders are each reported in a message.
void OpenFolder();
/// The active document's path on the clipboard.
void CopyPathToClipboard();
/// The active document's properties: the file manager's box, or where none answers the
/// program's own (f_FileProps). A file that is not there is reported.
void mnuProperties_Click();

/// The open dialog: given the title, folder, filter and filter index, the chosen path or
/// "" for cancel. Tests put a script here; unset, the main window's dialog is shown
/// (mf::Services::OpenDialog), and without a main window a plain file dialog.
inline std::function<std::string(const std::string &title, const std::string &folder,
                                 const std::string &filter, int filterIndex)>
    OpenDialog;

/// The save dialog (the SaveDialog script when one is set): given the title, start folder
/// ("" for the dialog's own), proposed file name and filter, the chosen path or "" for
/// cancel. The dialog confirms replacing an existing file.
std::string ShowSaveDialog(const std::string &title, const std::string &folder,
                           const std::string &fileName, const std::string &filter);

/// The exporters' question whether to open the written file; No is the default.
bool AskOverwrite();

/// The save dialog: given the title, start folder, file name and filter (entries
/// "description|pattern|"), the chosen path or "" for cancel. Tests put a script here.
inline std::function<std::string(const std::string &title, const std::string &folder,
                                 const std::string &fileName, const std::string &filter)>
    SaveDialog;

} // namespace m_Files

namespace m_App {
/// Makes a new empty document window, enters it into the table and adds its tab.
void NewChild();
} // namespace m_App
