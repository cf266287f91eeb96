#pragma once

#include <string>

namespace platform {
class CmaxCtl;
}

/// The set-up of editor controls from the section "Editor" of the settings file, the
/// white-space switch of all documents, and the proposal of a search text.
namespace m_Cmax {

/// Gives the editor the behaviour keys, then the colours and font styles of its text
/// classes, then the font of the section "Editor", in that order, each with its default
/// for a missing or empty value. The font size is clamped to 4 to 26 (a missing one gives
/// 4); a font name left empty gives "Consolas". No error trap: a value the editor refuses
/// or a 16-bit key beyond 16 bits raises m_VBExtensions::RuntimeError (380 and 6) to the
/// caller, and the keys after it are not applied.
void ApplyEditorSettings(platform::CmaxCtl &editor);

/// Switches mf::ProgramOptions.ShowWhiteSpace, stores it as "Editor"/"ShowWhiteSpace"
/// ("-1" or "0"), shows or hides white space in the editor of every document window (every
/// editor inside a window named "f_DOC", the hidden template included) and refreshes the
/// command states ("Editor_White").
void ToggleWhiteSpace();

/// The search text the find dialogs open with: the selected text when the selection lies
/// within one line, the rest of the selection's first line when it spans lines (the
/// selection is restored), else the word at the caret.
std::string GetDefaultWord(platform::CmaxCtl &editor);

} // namespace m_Cmax
