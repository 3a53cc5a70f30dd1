// Kept apart from the framework's headers: Xlib's macros clash with its names.
#include "XDisplayAtoms.h"

#if defined(_WIN32)
// Windows (under wine too) has its own window manager: nothing to prepare.
void prepareXAtoms() {}
void releaseXAtoms() {}
#else
#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
Display* atomDisplay = nullptr;
}

void prepareXAtoms()
{
    if (atomDisplay != nullptr)
        return;
    atomDisplay = XOpenDisplay(nullptr);
    if (atomDisplay == nullptr)
        return;

    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom(atomDisplay, name, False);
    XSync(atomDisplay, False);
}

void releaseXAtoms()
{
    if (atomDisplay != nullptr)
        XCloseDisplay(atomDisplay);
    atomDisplay = nullptr;
}
#endif
