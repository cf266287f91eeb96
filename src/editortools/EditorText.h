#pragma once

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

} // namespace editortools
