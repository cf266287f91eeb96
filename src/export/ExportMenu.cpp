/*
 * Routes a click in the export menu by item and by the active document's language. Some items open
 * a dialog of their own; the others ask for a target, run the export and offer to open the result
 * once it is written. What the user picked is stored in the settings before the conversion dialogs
 * run, since they are started with the main window as their sole argument.
 */
#include "ExportMenu.h"

#include "ExportDrawing.h"
#include "ExportNC.h"
#include "f_ExportASCII.h"
#include "f_Export_FromHPGL.h"
#include "f_Export_GCode.h"
#include "f_Export_HPGL.h"

#include "core/ErrorTrap.h"
#include "core/m_App.h"
#include "core/m_CCR_Common.h"
#include "core/m_Files.h"
#include "core/m_Registry.h"
#include "core/m_Screen.h"
#include "core/m_Strings.h"
#include "core/m_UI.h"
#include "document/f_DOC.h"
#include "document/m_Files_Open.h"
#include "platform/editor/CmaxCtl.h"

#include <QPointer>

namespace exporter {

namespace {

constexpr const char *where = "MF.mnu_export_Click";

/// Item 1 or 2 on a document that is no drawing: the target straight from the save dialog.
void exportDirect(f_DOC &doc, const std::string &style, int description, const std::string &dialect)
{
    // The save dialog lets other events run, and the document may be closed meanwhile. The guard
    // then turns null, where a plain reference would dangle.
    QPointer<f_DOC> guard(&doc);
    const std::string filter =
        m_Files::GetDialectFilter(style, m_App::LangStr[static_cast<std::size_t>(description)]);
    const std::string path = ExportSaveDialog(filter);
    if (path.empty() || !guard)
        return;
    // The target path also names the program.
    if (ExportGCodeAllgemein(*guard, path, style, dialect, path))
        OfferOpen(path);
}

} // namespace

std::string ExportSaveDialog(const std::string &filter)
{
    // The most recent file lends its folder when there is no active document or its name is empty;
    // if that file is gone, the samples folder takes its place.
    std::string fallback = m_Registry::INIGet("Recent", "0");
    if (!m_Files::FileExists(fallback))
        fallback = m_UI::DataFolder + "Samples/";
    f_DOC *doc = m_Files::ActiveDocument();
    const std::string name = doc ? doc->Doc_FileFullName() : std::string();
    std::string fileName;
    std::string folder;
    if (!name.empty()) {
        fileName = m_Files::GetFileName(m_Files::GetBaseName(name));
        folder = m_Strings::FolderOfPath(name);
    } else {
        folder = m_Strings::FolderOfPath(fallback);
    }
    // An untitled document's name names no folder: the dialog then opens in its own.
    if (folder.find('/') == std::string::npos)
        folder.clear();
    // An empty folder or file name is passed on as it is, so the dialog can open without a
    // proposal.
    return m_Files::ShowSaveDialog(m_App::LangStr[491], folder, fileName, filter);
}

void OfferOpen(const std::string &path)
{
    // The answer decides about opening the new file; nothing is overwritten at this point.
    if (m_Files::AskOverwrite())
        m_Files::doOpen(path);
}

void mnu_export_Click(int Index)
{
    long line = __LINE__;
    try {
        f_DOC *doc = m_Files::ActiveDocument();
        if (!doc)
            return;
        const std::string dialect = doc->Editor().Language();
        const bool drawing = dialect == "hpgl";
        line = __LINE__;
        switch (Index) {
        case 0:
            // Must come before the dialog runs, because the call below does not say which target
            // was chosen.
            m_Registry::INIPut("Export", "Mode", "gcode");
            if (drawing) {
                f_Export_FromHPGL::run(m_Screen::MainForm());
                break;
            }
            // The source language is stored for the G-code dialog alone; a drawing has left the
            // case by now.
            m_Registry::INIPut("Export", "ModeFrom", dialect);
            line = __LINE__;
            f_Export_GCode::run(m_Screen::MainForm());
            break;
        case 1:
        case 2: {
            // Both items share one path; the index picks the style name and the text of the file
            // filter.
            const bool heidenhain = Index == 1;
            if (drawing) {
                m_Registry::INIPut("Export", "Mode", heidenhain ? "heidenhain" : "iselncp");
                line = __LINE__;
                f_Export_FromHPGL::run(m_Screen::MainForm());
                break;
            }
            line = __LINE__;
            exportDirect(*doc, heidenhain ? "heidenhain" : "iselncp", heidenhain ? 749 : 748,
                         dialect);
            break;
        }
        case 3:
            line = __LINE__;
            f_Export_HPGL::run(m_Screen::MainForm());
            break;
        case 4: {
            // As in exportDirect, the document is reached through the guard once the dialog has
            // closed, not through doc.
            QPointer<f_DOC> guard(doc);
            const std::string path =
                ExportSaveDialog(m_Files::GetDialectFilter("dxf", m_App::LangStr[562]));
            line = __LINE__;
            // The order matters: a cancelled dialog or a closed document stops the chain before
            // the guard is dereferenced.
            if (!path.empty() && guard && ExportDXF(*guard, path))
                OfferOpen(path);
            break;
        }
        case 5:
            // Its parent is the main window: a parentless dialog may open behind it.
            line = __LINE__;
            f_ExportASCII::run(m_Screen::MainForm());
            break;
        default:
            // The menu has no other item.
            break;
        }
    } catch (const std::exception &error) {
        trap::Report(error, where, line);
    }
}

} // namespace exporter
