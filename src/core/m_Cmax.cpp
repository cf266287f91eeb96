/*
 * Carries editor settings from the settings file into CmaxCtl controls and serves two editor
 * commands. Two tables drive the set-up: one names a setter for each behaviour key, the other a
 * class number for each colour or font style. ApplyEditorSettings walks them in order, then sets
 * the font and the long-line limit, and a bad table value leaves it by exception. ToggleWhiteSpace
 * changes the shared program option and brings the file and the open editors into line with it.
 * GetDefaultWord only borrows the selection and reports its errors instead of passing them on.
 */
#include "m_Cmax.h"

#include "core/ErrorTrap.h"
#include "core/MainWindowServices.h"
#include "core/ProgramOptions.h"
#include "core/m_Registry.h"
#include "core/m_Strings.h"
#include "core/m_VBExtensions.h"

#include "platform/editor/CmaxCtl.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace m_Cmax {

namespace {

using platform::CmaxCtl;

constexpr const char *Section = "Editor";

// Only Int16 changes how a value is read: the read function then checks its range. Which setter
// runs depends on the pointer that is filled in, not on the kind.
enum class Kind { Boolean, Int16, Int32 };

// A row fills at most one of the three setter pointers; the other two stay null through their
// defaults, and a row with none is read without effect. A new key needs the pointer that matches
// its setter's signature.
struct BehaviourKey
{
    const char *key;
    std::int32_t def;
    Kind kind;
    void (CmaxCtl::*flag)(bool) = nullptr;          ///< a Boolean key
    bool (CmaxCtl::*number)(int) = nullptr;         ///< a number the editor may refuse
    void (CmaxCtl::*value)(std::int32_t) = nullptr; ///< a number it takes as it is
};

// In the order in which they are read and applied. The editor shows no split bars: their
// keys are read and go nowhere.
const BehaviourKey behaviourKeys[] = {
    {"NormalizeCase", -1, Kind::Boolean, &CmaxCtl::SetNormalizeCase},
    {"AutoIndent", 2, Kind::Int16, nullptr, &CmaxCtl::SetAutoIndentMode},
    {"TabWidth", 2, Kind::Int16, nullptr, &CmaxCtl::SetTabWidth},
    {"ExpandTab", -1, Kind::Boolean, &CmaxCtl::SetExpandTabs},
    {"RepPresCase", 0, Kind::Boolean, &CmaxCtl::SetReplacePreserveCase},
    {"LineNumb", -1, Kind::Boolean, &CmaxCtl::SetLineNumbering},
    {"LineNumbStyle", 10, Kind::Int16, nullptr, &CmaxCtl::SetLineNumberStyle},
    {"LineNumbStart", 1, Kind::Int16, nullptr, nullptr, &CmaxCtl::SetLineNumberStart},
    {"LeftMargin", -1, Kind::Boolean, &CmaxCtl::SetLeftMargin},
    {"LineToolTips", 0, Kind::Boolean, &CmaxCtl::SetLineToolTips},
    {"EnDragNDrop", -1, Kind::Boolean, &CmaxCtl::SetDragDrop},
    {"EnColSel", -1, Kind::Boolean, &CmaxCtl::SetColumnSelection},
    {"HSplitter", -1, Kind::Boolean},
    {"VSplitter", -1, Kind::Boolean},
    {"SmoothScroll", 0, Kind::Boolean, &CmaxCtl::SetSmoothScroll},
    {"UndoLimit", -1, Kind::Int32, nullptr, nullptr, &CmaxCtl::SetUndoLimit},
    {"SelBounds", 0, Kind::Boolean, &CmaxCtl::SetSelBounds},
    {"HScrollVisible", -1, Kind::Boolean, &CmaxCtl::SetHScrollVisible},
    {"VScrollVisible", -1, Kind::Boolean, &CmaxCtl::SetVScrollVisible},
    {"ShowWhiteSpace", 0, Kind::Boolean, &CmaxCtl::SetDisplayWhitespace},
    {"Highlight", -1, Kind::Boolean, &CmaxCtl::SetHighlight},
};

// The class number belongs to one of two separate numberings, chosen by fontStyle: 2 is a colour
// slot in "ColForeBook" but a font-style slot in "FntStyleKeyw".
struct ClassKey
{
    const char *key;
    int cls;
    std::int32_t def;
    bool fontStyle; ///< FntStyle key (SetClassFontStyle), else a colour (SetClassColor)
};

// Row by row, each row ColBack, ColFore, FntStyle where the key exists; ColWindow last.
const ClassKey classKeys[] = {
    {"ColBackBook", 3, -1, false},
    {"ColForeBook", 2, -1, false},
    {"ColBackComment", 15, -1, false},
    {"ColForeComment", 14, 32768, false},
    {"FntStyleComment", 5, 2, true},
    {"ColForeHorzDivLine", 28, -1, false},
    {"ColForeVertDivLine", 29, -1, false},
    {"ColBackHighlLine", 30, 65535, false},
    {"ColBackKeyw", 9, -1, false},
    {"ColForeKeyw", 8, 16711680, false},
    {"FntStyleKeyw", 2, 1, true},
    {"ColBackLeftMargin", 1, 16777215, false},
    {"ColBackLineNumb", 27, 16777215, false},
    {"ColForeLineNumb", 26, 0, false},
    {"FntStyleLineNumb", 11, 0, true},
    {"ColBackNumb", 7, -1, false},
    {"ColForeNumb", 6, 0, false},
    {"FntStyleNumb", 1, 0, true},
    {"ColBackOperator", 11, -1, false},
    {"ColForeOperator", 10, 255, false},
    {"FntStyleOperator", 3, 0, true},
    {"ColBackScopeK", 13, -1, false},
    {"ColForeScopeK", 12, 16711680, false},
    {"FntStyleScopeK", 4, 0, true},
    {"ColBackString", 17, -1, false},
    {"ColForeString", 16, 8388736, false},
    {"FntStyleString", 6, 0, true},
    {"ColBackTagElName", 23, -1, false},
    {"ColForeTagElName", 22, 128, false},
    {"FntStyleTagElName", 9, 1, true},
    {"ColBackTagEnt", 21, -1, false},
    {"ColForeTagEnt", 20, 255, false},
    {"FntStyleTagEnt", 8, 0, true},
    {"ColBackTagAttName", 25, -1, false},
    {"ColForeTagAttName", 24, 16711680, false},
    {"FntStyleTagAttName", 10, 0, true},
    {"ColBackTagText", 19, -1, false},
    {"ColForeTagText", 18, 0, false},
    {"FntStyleTagText", 7, 1, true},
    {"ColBackText", 5, -1, false},
    {"ColForeText", 4, 0, false},
    {"FntStyleText", 0, 0, true},
    {"ColWindow", 0, -1, false},
};

// Both table loops end here when a setter returns false, so a refused number, colour or font style
// raises the same error.
[[noreturn]] void refused()
{
    throw m_VBExtensions::RuntimeError(380, "Invalid property value");
}

std::int32_t read(const BehaviourKey &k)
{
    // The range is tested before any setter sees the value: a "TabWidth" of 40000 raises Overflow
    // here and never reaches SetTabWidth.
    const std::int32_t value = m_Registry::INIGetLong(Section, k.key, k.def);
    if (k.kind == Kind::Int16 && (value < -32768 || value > 32767))
        throw m_VBExtensions::RuntimeError(6, "Overflow");
    return value;
}

// The walk begins with the widget itself and climbs through its parents, so an editor nested at
// any depth is found; a null widget gives false.
bool insideDocumentWindow(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String("f_DOC"))
            return true;
    return false;
}

} // namespace

void ApplyEditorSettings(CmaxCtl &editor)
{
    for (const BehaviourKey &k : behaviourKeys) {
        const std::int32_t value = read(k);
        // Any non-zero number switches a flag on, so -1 and 1 mean the same. A number the editor
        // accepts falls through to the last test, which does nothing because such a row has no
        // value setter; a row with both pointers would call both.
        if (k.flag)
            (editor.*k.flag)(value != 0);
        else if (k.number && !(editor.*k.number)(value))
            refused();
        else if (k.value)
            (editor.*k.value)(value);
    }
    for (const ClassKey &k : classKeys) {
        const std::int32_t value = m_Registry::INIGetLong(Section, k.key, k.def);
        const bool accepted = k.fontStyle ? editor.SetClassFontStyle(k.cls, value)
                                          : editor.SetClassColor(k.cls, value);
        // Nothing is rolled back: the behaviour keys and the classes set before the refused one
        // stay in force, while the font and the long-line limit are not reached.
        if (!accepted)
            refused();
    }
    // Unlike the table values, the font does not go through refused: an empty name gets a
    // substitute, and a size out of range moves to the nearest limit, so 30 becomes 26.
    std::string name = m_Registry::INIGet(Section, "FontName");
    if (name.empty())
        name = "Consolas";
    editor.SetFontName(name);
    editor.SetFontSize(
        std::clamp(m_Strings::Val(m_Registry::INIGet(Section, "FontSize")), 4.0, 26.0));
    // A line beyond the long-line limit of the open question is shown uncoloured.
    editor.SetPlainLineLength(
        std::max(0, m_Registry::INIGetLong("Window", "LongLineChars", 100000)));
}

void ToggleWhiteSpace()
{
    // The option is flipped first, and its new value is then used for both the file and the
    // editors, so the three cannot differ. The stored "-1" is non-zero and switches white space on
    // when ApplyEditorSettings reads the key again.
    mf::ProgramOptions.ShowWhiteSpace = !mf::ProgramOptions.ShowWhiteSpace;
    const bool show = mf::ProgramOptions.ShowWhiteSpace;
    m_Registry::INIPut(Section, "ShowWhiteSpace", show ? "-1" : "0");
    // The list holds every widget of the application, so the cast picks out the editors and the
    // parent walk leaves out those in other windows.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *editor = qobject_cast<CmaxCtl *>(w); editor && insideDocumentWindow(editor))
            editor->SetDisplayWhitespace(show);
    // The refresh comes last, once the option and the editors have their new state.
    mf::get().RDisp("Editor_White");
}

std::string GetDefaultWord(CmaxCtl &editor)
{
    std::string word;
    try {
        const platform::CmaxRange selection = editor.GetSel(true);
        // A bare caret also counts as one line; its empty text leads to the word at the caret
        // below.
        if (selection.StartLineNo == selection.EndLineNo) {
            word = editor.SelText();
        } else {
            editor.ExecuteCmd(platform::cmaxcmd::DropSelection);
            platform::CmaxRange firstLine;
            firstLine.StartLineNo = firstLine.EndLineNo = selection.StartLineNo;
            firstLine.StartColNo = selection.StartColNo;
            firstLine.EndColNo = 9999;
            editor.SetSel(firstLine, true);
            word = editor.SelText();
            editor.SetSel(selection, true);
        }
        // This also covers a selection that starts at the end of its first line, where the rest is
        // empty. The full selection is already back by then.
        if (word.empty())
            word = editor.CurrentWord();
    } catch (const std::exception &error) {
        // After an error the caller still gets a string: whatever had been read so far, or "".
        trap::Report(error, "m_Cmax.GetDefaultWord", __LINE__);
    }
    return word;
}

} // namespace m_Cmax
