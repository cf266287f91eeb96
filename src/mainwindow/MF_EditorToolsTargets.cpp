// The editor tools as the commands' targets: the white-space switch, the find,
// find-and-replace and go-to-line dialogs and the scale, spaces and renumber dialogs, each
// modal over the main window on the active document's editor.
#include "MF.h"

#include "core/m_Cmax.h"
#include "editortools/f_Editor_Find.h"
#include "editortools/f_Editor_GotoLine.h"
#include "editortools/f_Editor_RemoveSpaces.h"
#include "editortools/f_Editor_Renumber.h"
#include "editortools/f_Editor_Scale.h"
#include "editortools/f_Editor_SearchReplace.h"
#include "mainwindow/CommandTargets.h"

void MF::registerEditorToolsTargets()
{
    mf::CommandTargets &targets = mf::commandTargets();
    targets.ToggleWhiteSpace = [] { m_Cmax::ToggleWhiteSpace(); };
    targets.EditorFind = [] { f_Editor_Find::Show(); };
    targets.EditorSearchReplace = [] { f_Editor_SearchReplace::Show(); };
    targets.EditorGotoLine = [] { f_Editor_GotoLine::Show(); };
    targets.EditorScale = [] { f_Editor_Scale::Show(); };
    targets.EditorRemoveSpaces = [] { f_Editor_RemoveSpaces::Show(); };
    targets.EditorRenumber = [] { f_Editor_Renumber::Show(); };
}
