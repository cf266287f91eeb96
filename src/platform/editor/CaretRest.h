#pragma once

class QsciScintillaBase;

namespace platform::editor {

/// How long the caret blinks after the last key press, click or focus, as desktops keep it
/// (10 s); the tests shorten it.
inline int CaretRestMs = 10000;

/// Lets the editor's caret stop blinking (it stays shown) once the editor has had no key
/// press, click or focus for restMs, and blink again at the next one. Each blink repaints
/// the editor, and in a window that holds an OpenGL view every repaint recomposes the
/// whole window: an editor left alone would keep the program busy for nothing.
void RestCaretWhenIdle(QsciScintillaBase &editor, int restMs = CaretRestMs);

} // namespace platform::editor
