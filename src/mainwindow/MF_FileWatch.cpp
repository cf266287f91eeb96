// The watch over the files of the open documents: a file changed by another program is
// offered for reload, a vanished one for closing its document.
#include "MF.h"

#include "core/ErrorTrap.h"
#include "core/ProgramOptions.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Files.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/AtomicFile.h"
#include "platform/editor/CmaxCtl.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The file's last-write time in the halves the documents store (0 and 0 for a file that
// cannot be read and written), read with stat as the store reads it.
std::pair<std::int32_t, std::int32_t> FileTimeHalves(const std::string &path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(path.c_str(), R_OK | W_OK) != 0)
        return {0, 0};
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.st_mtim.tv_sec) + 11644473600ULL) * 10000000ULL +
        static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100U;
    std::uint32_t low = static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu);
    if (low == 0)
        low = 1;
    return {static_cast<std::int32_t>(ticks >> 32), static_cast<std::int32_t>(low)};
}

// The text as opening shows it: DXF with its NUL bytes made blanks, HPGL one command per
// line, everything else as it is.
void ReloadText(f_DOC &document, const std::string &path)
{
    std::string bytes;
    if (!platform::file::readAll(path, bytes))
        throw m_VBExtensions::RuntimeError(75, m_App::GetErrorText(75));
    const std::string extension = m_Files::ExtensionOf(path);
    if (extension == "dxf")
        document.LoadText(m_Files::AsciiText(std::move(bytes)));
    else if (m_Strings::IsHPGLExtension(extension))
        document.LoadText(m_Files::SplitHPGLCommands(bytes));
    else
        document.LoadText(bytes);
}

void bringToFront(f_DOC &document)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(document.parentWidget()))
        sub->mdiArea()->setActiveSubWindow(sub);
    document.setFocus();
}

} // namespace

void MF::startFileWatch()
{
    tmr_FileCheck = new QTimer(this);
    tmr_FileCheck->setObjectName(QStringLiteral("tmr_FileCheck"));
    tmr_FileCheck->setInterval(5000);
    connect(tmr_FileCheck, &QTimer::timeout, this, &MF::DoFileCheck);
    tmr_FileCheck->start();
}

void MF::DoFileCheck()
{
    constexpr const char *where = "MF.DoFileCheck";
    if (m_App::AppEnv.Unloading || !mf::ProgramOptions.RecognizeFileChange ||
        m_Files::DocCount == 0)
        return;
    // Off while it asks, so one change is never asked about twice.
    tmr_FileCheck->stop();
    for (int slot = 1; slot <= m_Files::MaxDocs; ++slot) {
        f_DOC *document = m_Files::Docs[std::size_t(slot)].data();
        if (!document || m_Strings::Val(document->Tag()) <= 0 || document->Doc_TimeHigh() == 0)
            continue;
        const std::string path = document->Doc_FileFullName();
        const auto [high, low] = FileTimeHalves(path);
        const bool changed = high != document->Doc_TimeHigh() || low != document->Doc_TimeLow();
        if (!m_Files::FileExists(path)) {
            int answer = m_CCR_Common::vbYes;
            trap::Step(where, [&] {
                bringToFront(*document);
                answer = m_CCR_Common::MsgBoxW(path + "\r\n" + m_App::LangStr[110] + "\r\n\r\n" +
                                                   m_App::LangStr[111],
                                               m_CCR_Common::vbYesNo, m_App::LangStr[112]);
            });
            trap::Step(where, [&] {
                if (answer == m_CCR_Common::vbYes) {
                    m_Files::StoreFileTime(path, slot); // no file: no longer watched
                } else if (auto *sub = qobject_cast<QMdiSubWindow *>(document->parentWidget())) {
                    sub->close();
                } else {
                    document->close();
                }
            });
            break;
        }
        if (!changed)
            continue;
        int answer = m_CCR_Common::vbNo;
        trap::Step(where, [&] {
            bringToFront(*document);
            QCoreApplication::processEvents();
            answer = m_CCR_Common::MsgBoxW(
                path + "\r\n" + m_App::LangStr[113] + "\r\n\r\n" + m_App::LangStr[114],
                m_CCR_Common::vbYesNo | m_CCR_Common::vbQuestion, m_App::LangStr[115]);
        });
        // The document may have gone while the question was open.
        if (!m_Files::Docs[std::size_t(slot)])
            continue;
        if (answer == m_CCR_Common::vbYes) {
            trap::Step(where, [&] { ReloadText(*document, path); });
            trap::Step(where,
                       [&] { document->Editor().SetReadOnly(m_Files::IsReadOnlyFile(path)); });
            trap::Step(where, [&] { document->SetChanged(false); });
            trap::Step(where, [&] { m_Screen::SternchenWeg(slot); });
            trap::Step(where, [&] { RDisp("tmr_FileCheck"); });
            trap::Step(where, [&] { document->GrafikMachen("MF.DoFileCheck"); });
        }
        trap::Step(where, [&] { m_Files::StoreFileTime(path, slot); });
    }
    tmr_FileCheck->start();
}
