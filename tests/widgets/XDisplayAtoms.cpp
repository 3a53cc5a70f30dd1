// Kept apart from the framework's headers: Xlib's macros clash with its names.
#include "XDisplayAtoms.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Windows (under wine too) has its own window manager: nothing to prepare.
void prepareXAtoms() {}
void releaseXAtoms() {}
bool isNativeWindowViewable(void* nativeHandle)
{
    // A handle exists from the moment the framework makes the window, shown or not: what a step waits for
    // is the window shown, it and every window above it (the X server's "viewable").
    return nativeHandle != nullptr && IsWindow((HWND)nativeHandle) && IsWindowVisible((HWND)nativeHandle);
}
int toleratedXErrorCount()
{
    return 0;
}
#else
#include "host/lib/XServerConnection.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace
{
Display* atomDisplay = nullptr;
XErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
std::atomic<int> tolerated{0};

/** Queries that only read a window's state: when the window has gone, they fail and nothing else. */
bool isWindowQuery(unsigned char request)
{
    switch (request)
    {
    case X_QueryTree:
    case X_GetWindowAttributes:
    case X_GetGeometry:
    case X_TranslateCoords:
    case X_GetProperty:
        return true;
    default:
        return false;
    }
}

int testErrorHandler(Display* display, XErrorEvent* event)
{
    if ((event->error_code == BadWindow || event->error_code == BadDrawable) &&
        isWindowQuery(event->request_code))
    {
        ++tolerated;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, event) : 0;
}
} // namespace

void prepareXAtoms()
{
    if (!handlerInstalled)
    {
        // Installed once for the program and never taken out: the framework's connection keeps using it
        // until the very end.
        previousHandler = XSetErrorHandler(testErrorHandler);
        handlerInstalled = true;
    }
    if (atomDisplay != nullptr)
        return;
    // An X server resets whenever its last client leaves (test programs sharing one come and go all the
    // time), forgets every atom, and drops the connections that come meanwhile. A program whose first try
    // fell into a reset would go on without the atoms, while the framework, which tries twice, could connect
    // a moment later to a server that has none of them and name atom 0 in its first window's properties
    // (BadAtom, and Xlib's default handler ends the program). So a dropped connection is tried again until it
    // opens; once it is open the server keeps its atoms. No server at all, and a server that refuses this
    // program (no authorisation), are said at once.
    const Glidra::HostLib::XServerConnection connection = Glidra::HostLib::openXServerConnection();
    if (!connection.refusal.empty())
        std::fprintf(stderr, "the X server of display %s refused the connection: %s\n",
                     std::getenv("DISPLAY"), connection.refusal.c_str());
    atomDisplay = connection.display;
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

bool isNativeWindowViewable(void* nativeHandle)
{
    if (atomDisplay == nullptr || nativeHandle == nullptr)
        return false;
    XWindowAttributes attributes{};
    // A window that went meanwhile fails the query (the handler lets that pass) and is not viewable.
    const Status ok = XGetWindowAttributes(atomDisplay, (Window)nativeHandle, &attributes);
    return ok != 0 && attributes.map_state == IsViewable;
}

int toleratedXErrorCount()
{
    return tolerated.load();
}
#endif
