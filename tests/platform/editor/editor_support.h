#pragma once

#include "platform/editor/CmaxCtl.h"

#include <QKeyEvent>

#include <memory>
#include <string>

/// Helpers of the editor tests: a shown editor of a fixed size and a settings file of the
/// test's own.
namespace editortest {

/// A top-level editor, shown (on the offscreen platform) so that it lays out and paints.
std::unique_ptr<platform::CmaxCtl> shownEditor(int width = 640, int height = 400);

/// Makes the test's own empty QUARN.INI (in the scratch folder, named after the test) the
/// settings file and writes the given content (LF line ends are fine).
void useSettings(const std::string &content);

/// Presses and releases a key on the widget, as typing does.
void type(QWidget &widget, int key, const QString &text,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier);

/// The style number the editor holds at a line and column (styling what is needed first).
int styleAt(platform::CmaxCtl &editor, int line, int column);

/// The style held now, without asking for any styling.
int heldStyleAt(const platform::CmaxCtl &editor, int line, int column);

/// Paints the editor once, as the screen would.
void paint(platform::CmaxCtl &editor);

} // namespace editortest
