#pragma once

/** A bare X server without a window manager lacks atoms that the framework only looks up (and dies on
    when missing). This creates them on a connection of its own, held open until `releaseXAtoms`.
    Does nothing without a display.

    It also installs the test program's X error handler. A test program is no stand-alone application, so
    the framework leaves Xlib's default handler in place, which ends the process on any error. On a busy
    server shared with other test programs a window can vanish between a query and its use (the focus
    query walks up the tree from whichever window holds the focus, possibly another program's that is
    closing); such a query simply fails. Every other error still goes to the handler that was there before. */
void prepareXAtoms();
void releaseXAtoms();

/** True when the native window (a peer's handle) is mapped and viewable on the X server; on Windows, when
    the window and the windows above it are visible (`IsWindowVisible`). */
bool isNativeWindowViewable(void* nativeHandle);

/** The number of X errors that the handler let pass as a vanished window so far. */
int toleratedXErrorCount();
