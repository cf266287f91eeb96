#pragma once

#include <string>

class QMimeData;

namespace vkt {

struct VktControlState;

/// Drop effects as the drag events report them.
enum DropEffect : int { kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4 };

/// The effect a drag over the view shows for `data` with the keys held (Shift 1, Ctrl 2):
/// none for data that is neither text nor a list of local files, else link with Ctrl and
/// Shift, copy with Ctrl, move otherwise. Raises OnVKTDragOver with the effect and the
/// NC X and Y under client pixel (x, y).
int dragOver(VktControlState &s, const QMimeData *data, int keys, int x, int y);

/// A drop at client pixel (x, y): asks for the drag-over effect once more and, when the
/// source allows it (`allowed`, DropEffect flags), raises OnVKTDragDrop for the text and
/// then for the files (their full paths joined by "*"). The dropped data is only read,
/// never moved or deleted: the drop always counts as not performed.
void drop(VktControlState &s, const QMimeData *data, int allowed, int keys, int x, int y);

/// The local files of `data` joined by "*", empty when there are none.
std::string fileList(const QMimeData *data);

} // namespace vkt
