#pragma once

#include <cstdint>

/// Shows the hourglass for the lifetime of one object: create it as a local of a long
/// procedure and call Show at once; whichever way the procedure returns, the destructor
/// puts back the pointer that was in effect before Show. Nested objects each restore their
/// own: the inner one the hourglass, the outer one the pointer from before.
///
/// The pointer is the application-wide one (0 the default pointer, 11 the hourglass).
/// An object released without Show sets the default pointer, as its remembered pointer is
/// still the default one.
class clsWaitCursor
{
public:
    clsWaitCursor();
    ~clsWaitCursor();
    clsWaitCursor(const clsWaitCursor &) = delete;
    clsWaitCursor &operator=(const clsWaitCursor &) = delete;

    void Show();

    /// The application-wide pointer value now in effect.
    static std::int16_t screenPointer();

private:
    std::int16_t savedPointer;
};
