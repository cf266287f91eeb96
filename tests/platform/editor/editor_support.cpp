/*
 * Shows an editor, feeds it settings and key presses, and reads back the styles it holds, by way
 * of Qt events and Scintilla messages. Style lookups share one conversion from line and column to
 * a position; one asks for styling first, the other reads what is already there.
 */
#include "editor_support.h"

#include "core/m_App.h"

#include "SealedEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Base = QsciScintillaBase;

namespace editortest {

std::unique_ptr<platform::CmaxCtl> shownEditor(int width, int height)
{
    auto editor = std::make_unique<platform::CmaxCtl>();
    editor->resize(width, height);
    editor->show();
    QApplication::processEvents();
    return editor;
}

void useSettings(const std::string &content)
{
    // There is a current test only while one runs, so this has to be called from within a test.
    const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder = fs::path(testenv::folders().scratch) / info->test_suite_name() / info->name();
    fs::create_directories(folder);
    m_App::AppEnv.IniFile = (folder / "QUARN.INI").string();
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the caller goes on.
    std::ofstream(m_App::AppEnv.IniFile, std::ios::binary | std::ios::trunc) << content;
}

void type(QWidget &widget, int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers before it returns, so the events can live on the stack.
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}

// The column is added to a byte position, so it counts bytes, not characters.
static long positionOf(const platform::CmaxCtl &editor, int line, int column)
{
    return editor.SendScintilla(Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) +
           column;
}

int styleAt(platform::CmaxCtl &editor, int line, int column)
{
    const long pos = positionOf(editor, line, column);
    // The end of the range is exclusive; pos + 1 takes in the byte asked for.
    editor.SendScintilla(Base::SCI_COLOURISE, 0, pos + 1);
    return static_cast<int>(
        editor.SendScintilla(Base::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

int heldStyleAt(const platform::CmaxCtl &editor, int line, int column)
{
    return static_cast<int>(editor.SendScintilla(
        Base::SCI_GETSTYLEAT, static_cast<unsigned long>(positionOf(editor, line, column))));
}

void paint(platform::CmaxCtl &editor)
{
    editor.viewport()->repaint();
    QApplication::processEvents();
}

} // namespace editortest
