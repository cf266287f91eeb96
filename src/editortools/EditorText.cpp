/*
 * Runs text rules over the editor's contents and puts the result back without losing the user's
 * place. The Apply functions choose a rule; the text is taken out, transformed as a plain string,
 * and then replaced in a single call. Two guard objects bracket the work: the undo step surrounds
 * transformation and replacement, and the drawing lock surrounds the replacement alone. Selection
 * and highlighted line are read before the text changes and set again afterwards.
 */
#include "EditorText.h"

#include "platform/editor/CmaxCtl.h"

#include <chrono>

namespace editortools {

namespace {

// Drawing is switched on again however the replacement ends.
class RedrawOff
{
public:
    explicit RedrawOff(platform::CmaxCtl &e) : editor(e) { editor.SetRedraw(false); }
    ~RedrawOff() { editor.SetRedraw(true); }
    // A copy would switch drawing on early when it is destroyed, so copying is ruled out.
    RedrawOff(const RedrawOff &) = delete;
    RedrawOff &operator=(const RedrawOff &) = delete;

private:
    platform::CmaxCtl &editor;
};

// One undo step however the transformation ends.
class UndoStep
{
public:
    // Begin and end have to stay paired even when a rule throws; the destructor sees to that. The
    // editor must outlive the guard.
    explicit UndoStep(platform::CmaxCtl &e) : editor(e)
    {
        editor.ExecuteCmd(platform::cmaxcmd::BeginUndoStep);
    }
    ~UndoStep() { editor.ExecuteCmd(platform::cmaxcmd::EndUndoStep); }
    UndoStep(const UndoStep &) = delete;
    UndoStep &operator=(const UndoStep &) = delete;

private:
    platform::CmaxCtl &editor;
};

std::string runRules(std::string_view text,
                     const std::function<std::string(std::string_view)> &rules,
                     TransformClock *clock)
{
    // Just the rules are timed; fetching the text and putting it back are left out. Without a
    // clock the result is the same.
    const auto start = std::chrono::steady_clock::now();
    std::string result = rules(text);
    if (clock)
        clock->engine =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

void ReplaceWholeText(platform::CmaxCtl &editor, std::string_view utf8)
{
    namespace cmd = platform::cmaxcmd;
    // A read-only text refuses the replacement: nothing of it changes.
    if (editor.ReadOnly())
        return;
    RedrawOff redraw(editor);
    // Both are read before select all, which would otherwise overwrite the selection to be
    // restored.
    const std::int32_t highlighted = editor.HighlightedLine();
    const platform::CmaxRange selection = editor.GetSel(true);
    editor.ExecuteCmd(cmd::SelectAll);
    editor.ReplaceSel(utf8);
    editor.ExecuteCmd(cmd::DropSelection);
    editor.SetSel(selection, true);
    // The caret ends at the start of the old selection, whichever end it was at before.
    editor.SetCaretPos(selection.StartLineNo, selection.StartColNo);
    editor.SetHighlightedLine(highlighted);
    editor.SetModified(true);
}

void ReplaceWholeLines(platform::CmaxCtl &editor, std::int32_t first, std::int32_t last,
                       std::string_view utf8)
{
    namespace cmd = platform::cmaxcmd;
    if (editor.ReadOnly())
        return;
    RedrawOff redraw(editor);
    const std::int32_t highlighted = editor.HighlightedLine();
    // Read without ordering the ends, unlike in ReplaceWholeText, so that a selection made
    // backwards keeps its direction.
    const platform::CmaxRange selection = editor.GetSel(false);
    editor.ExecuteCmd(cmd::DropSelection);
    // The line break after the last line is not in the range, so the new text must not end with
    // one of its own.
    editor.SetSel(platform::CmaxRange{first, 0, last, 9999, false}, true);
    editor.ReplaceSel(utf8);
    editor.ExecuteCmd(cmd::DropSelection);
    editor.SetSel(selection, true);
    editor.SetHighlightedLine(highlighted);
    editor.SetModified(true);
}

bool TransformWholeText(platform::CmaxCtl &editor,
                        const std::function<std::string(std::string_view)> &rules,
                        TransformClock *clock)
{
    // Tested before the undo step opens, so an empty text leaves no step behind.
    if (editor.TextLength() == 0)
        return false;
    UndoStep step(editor);
    // The result is complete before the editor is touched, so a rule that throws leaves the text
    // unchanged.
    const std::string result = runRules(editor.Text(), rules, clock);
    ReplaceWholeText(editor, result);
    // True says that the rules ran, not that the text changed.
    return true;
}

bool ApplyScale(platform::CmaxCtl &editor, const std::vector<ScaleRow> &rows, TransformClock *clock)
{
    // A row with factor 1 counts as active here, although the scaling then leaves its numbers
    // alone.
    if (!AnyActive(rows))
        return false;
    return TransformWholeText(
        editor, [&](std::string_view text) { return ScaleText(text, rows); }, clock);
}

bool ApplyRemoveBlanks(platform::CmaxCtl &editor, TransformClock *clock)
{
    return TransformWholeText(editor, RemoveBlanksText, clock);
}

bool ApplyInsertBlanks(platform::CmaxCtl &editor, std::string_view letterList,
                       TransformClock *clock)
{
    return TransformWholeText(
        editor, [&](std::string_view text) { return InsertBlanksText(text, letterList); }, clock);
}

bool ApplyRemoveEmptyLines(platform::CmaxCtl &editor, TransformClock *clock)
{
    return TransformWholeText(editor, RemoveEmptyLinesText, clock);
}

bool ApplyRenumber(platform::CmaxCtl &editor, RenumberOptions &options, bool selectionOnly,
                   TransformClock *clock)
{
    // Each run starts again from Start. The options are the caller's own, so afterwards Current
    // holds the number that would come next.
    options.Current = options.Start;
    auto rules = [&](std::string_view text) { return RenumberLinesText(text, options); };
    if (!selectionOnly)
        return TransformWholeText(editor, rules, clock);
    if (editor.TextLength() == 0)
        return false;
    UndoStep step(editor);
    const platform::CmaxRange range = editor.GetSel(true);
    std::string lines;
    // The last line is included even if the selection ends at its column 0.
    for (std::int32_t line = range.StartLineNo; line <= range.EndLineNo; ++line) {
        if (line > range.StartLineNo)
            lines.push_back('\n');
        lines += editor.GetLine(line);
    }
    // The rule gives one line for each line it gets, so the text fits the replaced range exactly.
    ReplaceWholeLines(editor, range.StartLineNo, range.EndLineNo, runRules(lines, rules, clock));
    return true;
}

} // namespace editortools
