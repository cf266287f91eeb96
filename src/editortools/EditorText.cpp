#include "EditorText.h"

#include "platform/editor/CmaxCtl.h"

namespace editortools {

namespace {

// Drawing is switched on again however the replacement ends.
class RedrawOff
{
public:
    explicit RedrawOff(platform::CmaxCtl &e) : editor(e) { editor.SetRedraw(false); }
    ~RedrawOff() { editor.SetRedraw(true); }
    RedrawOff(const RedrawOff &) = delete;
    RedrawOff &operator=(const RedrawOff &) = delete;

private:
    platform::CmaxCtl &editor;
};

} // namespace

void ReplaceWholeText(platform::CmaxCtl &editor, std::string_view utf8)
{
    namespace cmd = platform::cmaxcmd;
    // A read-only text refuses the replacement: nothing of it changes.
    if (editor.ReadOnly())
        return;
    RedrawOff redraw(editor);
    const std::int32_t highlighted = editor.HighlightedLine();
    const platform::CmaxRange selection = editor.GetSel(true);
    editor.ExecuteCmd(cmd::SelectAll);
    editor.ReplaceSel(utf8);
    editor.ExecuteCmd(cmd::DropSelection);
    editor.SetSel(selection, true);
    editor.SetCaretPos(selection.StartLineNo, selection.StartColNo);
    editor.SetHighlightedLine(highlighted);
    editor.SetModified(true);
}

} // namespace editortools
