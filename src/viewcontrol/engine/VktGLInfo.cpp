#include "VktGLInfo.h"

// Kept apart: the X headers define macros (KeyPress, Bool, Status) that clash with the
// rest of the control.
#include <GL/glx.h>

namespace vkt {

int pixelFormatIndex()
{
    Display *display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    int id = 0;
    if (!display || !context || glXQueryContext(display, context, GLX_FBCONFIG_ID, &id) != Success)
        return 0;
    return id;
}

} // namespace vkt
