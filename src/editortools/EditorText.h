#pragma once

#include "NcTransform.h"

#include <functional>
#include <string_view>

namespace platform {
class CmaxCtl;
}

namespace editortools {

/// Puts a new whole text into the editor as one change (one undo step), drawn once: the
/// text replaces everything selected by select all, then the selection and the caret go
/// back to where they were (lines and columns, clamped into the new text), the highlighted
/// line is restored and the text counts as modified. LF, CR LF or CR all end lines. A
/// read-only editor is left as it is.
void ReplaceWholeText(platform::CmaxCtl &editor, std::string_view utf8);

/// Puts new text in place of the whole lines first to last (from 0) as one change, drawn
/// once: the selection as it was (anchor and caret) is selected again, the highlighted line
/// is restored and the text counts as modified. A read-only editor is left as it is.
void ReplaceWholeLines(platform::CmaxCtl &editor, std::int32_t first, std::int32_t last,
                       std::string_view utf8);

/// How long the rules alone took in the last transformation (seconds), for the benchmarks.
struct TransformClock
{
    double engine = 0;
};

/// Runs a transformation of the lines over the editor's whole text and puts the result
/// back with ReplaceWholeText as one undo step. An empty text is left alone: false,
/// nothing done.
bool TransformWholeText(platform::CmaxCtl &editor,
                        const std::function<std::string(std::string_view)> &rules,
                        TransformClock *clock = nullptr);

/// The transformations as the dialogs' buttons run them once the controls are read.
/// Scaling returns false with nothing to scale (no active row, or an empty text).
bool ApplyScale(platform::CmaxCtl &editor, const std::vector<ScaleRow> &rows,
                TransformClock *clock = nullptr);
bool ApplyRemoveBlanks(platform::CmaxCtl &editor, TransformClock *clock = nullptr);
bool ApplyInsertBlanks(platform::CmaxCtl &editor, std::string_view letterList,
                       TransformClock *clock = nullptr);
bool ApplyRemoveEmptyLines(platform::CmaxCtl &editor, TransformClock *clock = nullptr);
/// Renumbers from options.Start: the whole text, or with selectionOnly the lines the
/// selection touches (whole lines). False for an empty text.
bool ApplyRenumber(platform::CmaxCtl &editor, RenumberOptions &options, bool selectionOnly,
                   TransformClock *clock = nullptr);

} // namespace editortools
