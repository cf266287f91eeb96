#include "clsWaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace {

constexpr std::int16_t defaultPointer = 0;
constexpr std::int16_t hourglassPointer = 11;

// The application-wide pointer is kept as one value, shown through at most one entry of
// Qt's override-cursor stack that belongs to this class; the default pointer is no entry.
std::int16_t current = defaultPointer;
bool overridePushed = false;

void setScreenPointer(std::int16_t pointer)
{
    current = pointer;
    const bool haveApp = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (!haveApp)
        return;
    if (pointer == defaultPointer) {
        if (overridePushed) {
            QApplication::restoreOverrideCursor();
            overridePushed = false;
        }
        return;
    }
    const QCursor cursor(pointer == hourglassPointer ? Qt::WaitCursor : Qt::ArrowCursor);
    if (overridePushed) {
        QApplication::changeOverrideCursor(cursor);
    } else {
        QApplication::setOverrideCursor(cursor);
        overridePushed = true;
    }
}

} // namespace

clsWaitCursor::clsWaitCursor() : savedPointer(defaultPointer) {}

clsWaitCursor::~clsWaitCursor()
{
    setScreenPointer(savedPointer);
}

void clsWaitCursor::Show()
{
    savedPointer = current;
    setScreenPointer(hourglassPointer);
}

std::int16_t clsWaitCursor::screenPointer()
{
    return current;
}
