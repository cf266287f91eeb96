/*
 * Keeps the caret blinking while the editor is in use and steady once it is not: an event filter
 * restarts a single-shot timer at each input, and the timeout sets the blink period to 0.
 */
#include "CaretRest.h"

#include <Qsci/qsciscintillabase.h>

#include <QEvent>
#include <QTimer>

namespace platform::editor {

namespace {

class CaretRest : public QObject
{
public:
    CaretRest(QsciScintillaBase &editor, int restMs) : QObject(&editor), editor(editor)
    {
        // Must be read before the timeout first sets the period to 0, or there would be nothing to
        // restore.
        blinkMs = int(editor.SendScintilla(QsciScintillaBase::SCI_GETCARETPERIOD));
        rest.setSingleShot(true);
        rest.setInterval(restMs);
        connect(&rest, &QTimer::timeout, this,
                [this] { this->editor.SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, 0); });
        editor.installEventFilter(this);
        editor.viewport()->installEventFilter(this);
        rest.start();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::FocusIn:
            // An expired timer means the caret is steady; a blinkMs of 0 means it never blinked.
            if (!rest.isActive() && blinkMs > 0)
                editor.SendScintilla(QsciScintillaBase::SCI_SETCARETPERIOD, blinkMs);
            rest.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QsciScintillaBase &editor;
    QTimer rest;
    int blinkMs = 0;
};

} // namespace

void RestCaretWhenIdle(QsciScintillaBase &editor, int restMs)
{
    // The editor is the QObject parent and deletes it.
    new CaretRest(editor, restMs);
}

} // namespace platform::editor
