#pragma once

#include <string>

/// The road every export takes: the export menu's routing by the active document's
/// dialect, the one save dialog that proposes the target, and the offer to open what was
/// written.
namespace exporter {

/// The six items of the export menu: 0 G-code, 1 Heidenhain plain text, 2 ISEL NCP,
/// 3 HPGL, 4 DXF R12, 5 ASCII table. An HPGL document takes items 0 to 2 to the drawing
/// conversion; every other document takes item 0 to the G-code dialog and items 1 and 2
/// straight to the save dialog and the writer. Item 3 opens the HPGL dialog on every
/// document. Errors are reported as "MF.mnu_export_Click".
void mnu_export_Click(int Index);

/// The save dialog of an export of the active document: it opens in the document's folder
/// and proposes the document's file name without folder and extension; an untitled
/// document's name names no folder, so the dialog opens in its own. The chosen path, or ""
/// when the user cancelled.
std::string ExportSaveDialog(const std::string &filter);

/// After a written file: asks whether to open it (No is the default) and opens it as a new
/// document on Yes.
void OfferOpen(const std::string &path);

} // namespace exporter
