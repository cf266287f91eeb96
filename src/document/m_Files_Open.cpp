#include "m_Files_Open.h"

#include "f_DOC.h"
#include "m_RecentFiles.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/UIText.h"
#include "core/clsWaitCursor.h"
#include "core/m_App.h"
#include "core/m_App_Languages.h"
#include "core/m_CCR_Common.h"
#include "core/m_Files.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"
#include "interpret/GrafikMachen.h"
#include "platform/AtomicFile.h"
#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

#include <sys/stat.h>

namespace m_Files {

namespace {

/// Files asked for while an open runs, opened in their turn.
std::deque<std::string> &waitingOpens()
{
    static std::deque<std::string> paths;
    return paths;
}

struct OpenTurn
{
    OpenTurn() { ++OpenDepth; }
    ~OpenTurn() { --OpenDepth; }
    OpenTurn(const OpenTurn &) = delete;
    OpenTurn &operator=(const OpenTurn &) = delete;
};

void showLimitMessage()
{
    using namespace m_CCR_Common;
    MsgBoxW(m_App::LangStr[99] + " 20 " + m_App::LangStr[100], vbInformation | vbOKOnly,
            m_App::LangStr[101]);
}

// A document whose load failed is not kept: its slot and tab are free again. It gets its
// tag first, since a window without one is the template document, which a close keeps.
void discard(f_DOC &doc, std::int32_t serial)
{
    doc.SetTag(std::to_string(serial));
    doc.Discard();
}

void setCaption(f_DOC &doc, const std::string &caption)
{
    doc.setWindowTitle(QString::fromStdString(caption));
    if (auto *sub = qobject_cast<QMdiSubWindow *>(doc.parentWidget()))
        sub->setWindowTitle(QString::fromStdString(caption));
}

void focusDocument(f_DOC &doc)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(doc.parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    doc.Editor().setFocus();
}

/// The text of the file as the editor shows it: DXF with its NUL bytes made blanks,
/// HPGL one command per line, everything else as it is. No copy is written beside the
/// file (installed samples may be read-only).
// The title of the message that a file could not be opened.
constexpr std::size_t cannotOpenTitle = 2940;
// "The file is too large for the memory" and the question before a large file is loaded.
constexpr std::size_t tooLargeText = 2941;
constexpr std::size_t largeFileText = 2942;
constexpr std::size_t longLineText = 2943;
constexpr std::size_t largeFileTitle = 2944;

/// The length of the longest line of the bytes (LF ends a line).
std::size_t longestLine(std::string_view bytes)
{
    std::size_t longest = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const void *lf = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
        const std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - bytes.data())
               : bytes.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

/// Asks whether a file beyond the limits of the settings is to be loaded: the editor holds
/// several bytes of memory for every byte of text and lays out a very long line as a
/// whole, which can take minutes. A limit of 0 or less never asks.
bool largeFileAccepted(const std::string &path, std::uint64_t size, const std::string &reason)
{
    using namespace m_CCR_Common;
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f MB",
                  static_cast<double>(size) / (1024.0 * 1024.0));
    return MsgBoxW(path + "\r\n" + megabytes + "\r\n\r\n" + reason,
                   vbQuestion | vbYesNo | vbDefaultButton2,
                   m_App::LangStr[largeFileTitle]) == vbYes;
}

bool sizeAccepted(const std::string &path)
{
    struct stat st
    {
    };
    const std::int32_t limit = m_Registry::INIGetLong("Window", "LargeFileMB", 64);
    if (limit <= 0 || ::stat(path.c_str(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_size) <= static_cast<std::uint64_t>(limit) * 1024 * 1024)
        return true;
    return largeFileAccepted(path, static_cast<std::uint64_t>(st.st_size),
                             m_App::LangStr[largeFileText]);
}

bool linesAccepted(const std::string &path, std::string_view bytes)
{
    const std::int32_t limit = m_Registry::INIGetLong("Window", "LongLineChars", 100000);
    if (limit <= 0 || bytes.size() <= static_cast<std::size_t>(limit) ||
        longestLine(bytes) <= static_cast<std::size_t>(limit))
        return true;
    return largeFileAccepted(path, bytes.size(), m_App::LangStr[longLineText]);
}

// The box that shows the progress of a long open: its title and its three stages.
constexpr int progressTitle = 2945;
constexpr int loadingStage = OpenLoadingStageText;
constexpr int readingStage = OpenReadingStageText;
constexpr int drawingStage = OpenDrawingStageText;
constexpr int cancelButton = 2;

/// The user cancelled the open in its progress box.
struct OpenCancelled
{
};

/// The progress of a long open in a box over the main window, modal to it, with Cancel.
/// The editor's load fills the first tenth of the bar, the reading of the program the
/// next eight, the drawing of its toolpath (which tells no progress) the last. The box
/// shows itself once the open has taken half a second; a cancel ends the open at its
/// next step, or when the drawing is done.
class OpenProgress final : public interpret::ProgressSink
{
public:
    explicit OpenProgress(const std::string &path) : file(QString::fromStdString(path))
    {
        box = std::make_unique<QProgressDialog>(m_Screen::MainForm());
        box->setWindowModality(box->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
        box->setWindowTitle(m_App::UIText(progressTitle));
        box->setCancelButtonText(m_App::UIText(cancelButton));
        box->setAutoReset(false);
        box->setAutoClose(false);
        box->setRange(0, steps);
        box->setMinimumDuration(500);
        stage(loadingStage);
        box->setValue(0);
    }
    OpenProgress(const OpenProgress &) = delete;
    OpenProgress &operator=(const OpenProgress &) = delete;

    bool cancelled() const { return box->wasCanceled(); }

    /// One piece of the editor's load is in; false once the user cancelled.
    bool loaded(std::size_t done, std::size_t total)
    {
        step(static_cast<int>(loadSteps * static_cast<double>(done) /
                              static_cast<double>(std::max<std::size_t>(total, 1))));
        return !cancelled();
    }

    void Init(std::int32_t total) override
    {
        lines = std::max(total, 1);
        stage(readingStage);
        step(loadSteps);
    }
    void Show(std::int32_t value) override
    {
        const double part = static_cast<double>(std::clamp(value, 0, lines)) / lines;
        step(loadSteps + static_cast<int>((drawSteps - loadSteps) * part));
        // The reading has no way out of its own: it ends here, and the open discards the
        // document it was made for.
        if (cancelled())
            throw OpenCancelled{};
    }

    /// The reading ends (and once more when the drawing has ended).
    void Reset() override
    {
        if (drawing)
            return;
        drawing = true;
        stage(drawingStage);
        step(drawSteps);
    }

private:
    static constexpr int steps = 1000;
    static constexpr int loadSteps = 100;
    static constexpr int drawSteps = 900;

    void stage(int text) { box->setLabelText(m_App::UIText(text) + QStringLiteral("\n") + file); }
    void step(int value)
    {
        box->setValue(value);
        if (OpenProgressStep)
            OpenProgressStep(*box);
        QCoreApplication::processEvents();
    }

    QString file;
    std::unique_ptr<QProgressDialog> box;
    std::int32_t lines = 1;
    bool drawing = false;
};

enum class Load { Done, Failed, Declined, Cancelled };

/// Loads the file's text into the document; a file of OpenProgressBytes or more gets the
/// progress box (once the questions are answered) and goes in in pieces. Failed with the
/// error text when it could not be read; Declined when the user chose not to load a large
/// file; Cancelled when the user cancelled the load.
Load loadText(f_DOC &doc, const std::string &path, const std::string &extension,
              std::unique_ptr<OpenProgress> &progress, std::string &error)
{
    if (!sizeAccepted(path))
        return Load::Declined;
    std::string bytes;
    if (!platform::file::readAll(path, bytes)) {
        error = m_App::GetErrorText(m_CCR_Common::FileExistsW(path) ? 75 : 53);
        return Load::Failed;
    }
    if (!linesAccepted(path, bytes))
        return Load::Declined;
    std::function<bool(std::size_t, std::size_t)> between;
    if (bytes.size() >= OpenProgressBytes) {
        progress = std::make_unique<OpenProgress>(path);
        // The editor is drawn once the open is done: a very long line takes long to lay
        // out, and the box must stay answerable while the program is read.
        doc.Editor().SetRedraw(false);
        between = [box = progress.get()](std::size_t done, std::size_t total) {
            return box->loaded(done, total);
        };
    }
    bool complete = true;
    if (extension == "dxf") {
        doc.Editor().setEnabled(false);
        complete = doc.LoadText(AsciiText(std::move(bytes)), between);
        doc.Editor().setEnabled(true);
    } else if (m_Strings::IsHPGLExtension(extension)) {
        const std::string lines = SplitHPGLCommands(bytes);
        bytes = std::string();
        complete = doc.LoadText(lines, between);
    } else {
        complete = doc.LoadText(bytes, between);
    }
    return complete ? Load::Done : Load::Cancelled;
}

/// Creates the window of a new document in slot k and puts it into the main window.
f_DOC *makeDocument(int slot)
{
    auto *doc = new f_DOC;
    Docs[static_cast<std::size_t>(slot)] = doc;
    QMdiArea *area = m_Screen::DocumentArea();
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(doc);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        doc->AttachTo(*sub);
    } else {
        doc->setAttribute(Qt::WA_DeleteOnClose);
    }
    return doc;
}

void showDocument(f_DOC &doc)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(doc.parentWidget())) {
        // The only document fills the main window; further ones open in normal state
        // (their load set that) at most of the area's size.
        if (DocCount <= 1) {
            sub->showMaximized();
        } else {
            if (QMdiArea *area = sub->mdiArea())
                sub->resize(area->viewport()->size() * 3 / 4);
            sub->show();
        }
    } else {
        doc.resize(doc.sizeHint());
        doc.show();
    }
    doc.update();
    // A new document is where the user types next.
    doc.activateWindow();
    doc.setFocus();
}

/// The document just made is the active one, and the status and the tab say so: its
/// window's own activation ran before it had a tab and a text.
void activate(f_DOC &doc)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(doc.parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    doc.Activated();
}

/// The first layout happens in the window's resize; a window that is not on screen yet
/// (the main window still hidden) is laid out here, so nothing waits for it.
void makeReady(f_DOC &doc)
{
    if (!doc.Ready())
        doc.Init_ArangeWindow(static_cast<float>(doc.MySplitX), static_cast<float>(doc.MySplitY));
    doc.SetReady(true);
}

void openNow(const std::string &path)
{
    using namespace m_CCR_Common;
    long line = __LINE__;
    OpenTurn turn;
    QPointer<f_DOC> opening; // the window this open made, while it is not complete
    std::int32_t openingSerial = 0;
    std::unique_ptr<OpenProgress> progress; // the box of a long open
    try {
        const std::string extension = ExtensionOf(path);
        line = __LINE__;
        if (!IsKnownExtension(extension)) {
            const std::string upper = QString::fromStdString(extension).toUpper().toStdString();
            const int answer =
                MsgBoxW(m_App::LangStr[754] + "\r\n\r\n" + upper + "\r\n\r\n" + m_App::LangStr[755],
                        vbQuestion | vbYesNo, m_App::LangStr[753]);
            // Yes offers the file-association page; the opening goes on once it closed.
            if (answer == vbYes) {
                m_Registry::INIPut("Window", "LastOption", "8");
                mf::get().ShowSettings();
            }
        }
        line = __LINE__;
        if (DocCount >= MaxDocs) {
            showLimitMessage();
            return;
        }
        line = __LINE__;
        for (int k = 1; k <= MaxDocs; ++k) {
            QPointer<f_DOC> open = Docs[static_cast<std::size_t>(k)];
            if (!open || open->Doc_FileFullName() != path)
                continue;
            const int answer =
                MsgBoxW(path + "\n\n" + m_App::LangStr[255] + "\r\n" + m_App::LangStr[256],
                        vbQuestion | vbYesNo, m_App::LangStr[257]);
            if (!open)
                return;
            if (answer == vbYes) {
                if (!FileExists(open->Doc_FileFullName()))
                    return;
                clsWaitCursor wait;
                if (!open->Editor().OpenFile(open->Doc_FileFullName())) {
                    trap::Report(m_App::GetErrorText(75), "m_Files.doOpen", __LINE__);
                    return;
                }
                open->Editor().SetReadOnly(IsReadOnlyFile(open->Doc_FileFullName()));
                StoreFileTime(open->Doc_FileFullName(), open->FNum());
                focusDocument(*open);
                open->SetChanged(false);
                m_Screen::SternchenWeg(open->FNum());
                open->GrafikMachen("doOpen");
            } else {
                StoreFileTime(open->Doc_FileFullName(), open->FNum());
                focusDocument(*open);
            }
            return;
        }
        line = __LINE__;
        if (!FileExists(path))
            return;
        // The slot and the serial number are this open's own from here on.
        const int slot = FreeSlot();
        if (slot == 0) {
            showLimitMessage();
            return;
        }
        ++DocCount;
        const std::int32_t serial = ++DocSerial;
        QPointer<f_DOC> doc = makeDocument(slot);
        opening = doc;
        openingSerial = serial;
        doc->Form_Load();
        line = __LINE__;
        showDocument(*doc);
        QCoreApplication::processEvents();
        if (!doc)
            return;
        makeReady(*doc);
        mf::get().DocumentTab_Add(serial, m_Screen::ReiterTitle(path));
        doc->setProperty("Tag", serial);
        QCoreApplication::processEvents();
        if (!doc)
            return;
        line = __LINE__;
        clsWaitCursor wait;
        std::string error;
        if (const Load loaded = loadText(*doc, path, extension, progress, error);
            loaded != Load::Done) {
            // A document that could not be loaded is not kept: its slot is free again. A
            // cancelled one goes without a word: the user asked for it.
            if (loaded == Load::Failed)
                MsgBoxW(error + "\r\n" + path, vbExclamation, m_App::LangStr[cannotOpenTitle]);
            if (doc)
                discard(*doc, serial);
            return;
        }
        if (!doc)
            return;
        line = __LINE__;
        doc->Editor().SetReadOnly(IsReadOnlyFile(path));
        doc->Cmax_SelChange(&doc->Editor());
        line = __LINE__;
        doc->SetFNum(slot);
        doc->Editor().SetLanguage(m_App::SetSyntax(path));
        doc->SetTag(std::to_string(serial));
        setCaption(*doc, m_Screen::FensterTitle(path));
        StoreFileTime(path, slot);
        line = __LINE__;
        if (progress) {
            interpret::GrafikMachen(*doc, "m_Files.doOpen", *progress);
            // A cancel that came while the view was filled (no step of the reading
            // followed): the editor of the discarded window is never drawn.
            if (progress->cancelled())
                throw OpenCancelled{};
            if (doc)
                doc->Editor().SetRedraw(true);
        } else {
            doc->GrafikMachen("m_Files.doOpen");
        }
        progress.reset();
        m_RecentFiles::Recent_Store("Recent", path, 0);
        if (!doc)
            return;
        activate(*doc);
        mf::get().Init_UpdateUI("m_Files.doOpen");
        mf::get().RDisp("doPen");
    } catch (const OpenCancelled &) {
        if (opening)
            discard(*opening, openingSerial);
    } catch (const std::bad_alloc &) {
        // Out of memory is a failed load, not a fault of the program: the half-made window
        // goes, every other document stays as it was.
        if (opening)
            discard(*opening, openingSerial);
        MsgBoxW(m_App::LangStr[tooLargeText] + "\r\n" + path, vbExclamation,
                m_App::LangStr[cannotOpenTitle]);
    } catch (const std::exception &error) {
        trap::Report(error, "m_Files.doOpen", line);
    }
}

} // namespace

int FreeSlot()
{
    for (int k = 1; k <= MaxDocs; ++k) {
        if (!Docs[static_cast<std::size_t>(k)])
            return k;
    }
    return 0;
}

void doOpen(const std::string &path)
{
    RecordedOpens.push_back({"doOpen", {path}});
    if (OpenDepth > 0) {
        waitingOpens().push_back(path);
        return;
    }
    openNow(path);
    while (!waitingOpens().empty() && OpenDepth == 0) {
        const std::string next = waitingOpens().front();
        waitingOpens().pop_front();
        openNow(next);
    }
}

void doNew()
{
    try {
        if (DocCount >= MaxDocs) {
            showLimitMessage();
            return;
        }
        m_App::NewChild();
        mf::get().Init_UpdateUI("doNew2");
    } catch (const std::exception &error) {
        trap::Report(error, "mod_App.doNew", __LINE__);
    }
}

namespace {

// One line per command line opened, for whoever watches the program from outside (the
// tests of the hand-over); silent unless QT_LOGGING_RULES has "quarn.open.info=true".
Q_LOGGING_CATEGORY(openLog, "quarn.open", QtWarningMsg)

} // namespace

void LoadByCommand(const std::vector<std::string> &arguments)
{
    QString log = QStringLiteral("LoadByCommand");
    for (const std::string &path : arguments)
        log += QLatin1Char('\t') + QString::fromStdString(path);
    qCInfo(openLog).noquote() << log;
    RecordedOpens.push_back({"LoadByCommand", arguments});
    try {
        std::vector<std::string> paths;
        for (const std::string &argument : arguments) {
            std::string path = m_VBExtensions::RTrimSpaces(argument);
            if (!path.empty())
                paths.push_back(std::move(path));
        }
        if (paths.empty()) {
            if (m_Strings::Val(m_Registry::INIGet("window", "NoStartUpNewDoc")) == 0)
                doNew();
            return;
        }
        // The files beyond the limit are not opened; the user is told so once.
        const bool tooMany = paths.size() > static_cast<std::size_t>(MaxDocs);
        if (tooMany)
            paths.resize(MaxDocs);
        for (const std::string &path : paths) {
            doOpen(path);
            QCoreApplication::processEvents();
        }
        if (tooMany)
            showLimitMessage();
    } catch (const std::exception &error) {
        trap::Report(error, "m_Files.LoadByCommand", __LINE__);
    }
}

} // namespace m_Files

namespace m_App {

void NewChild()
{
    using namespace m_Files;
    long line = __LINE__;
    try {
        const int slot = FreeSlot();
        if (slot == 0)
            return;
        ++DocCount;
        const std::int32_t serial = ++DocSerial;
        QPointer<f_DOC> doc = makeDocument(slot);
        line = __LINE__;
        doc->SetFNum(slot);
        const std::string name = LangStr[93] + " " + std::to_string(serial);
        doc->SetDoc_FileFullName(name);
        doc->SetTag(std::to_string(serial));
        doc->Form_Load();
        setCaption(*doc, name);
        line = __LINE__;
        showDocument(*doc);
        makeReady(*doc);
        doc->GrafikMachen("mod_App.NewChild");
        if (!doc)
            return;
        line = __LINE__;
        mf::get().DocumentTab_Add(serial, m_Screen::ReiterTitle(name));
        activate(*doc);
    } catch (const std::exception &error) {
        trap::Report(error, "mod_App.NewChild", line);
    }
}

} // namespace m_App
