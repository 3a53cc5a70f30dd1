// Asks the window manager to close a window, as a task bar or a window list does (the window manager then
// sends the window's owner its close request). Kept apart from the real-window tests: Xlib's macros clash
// with the framework's and the test framework's names.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace GlidraTest
{
bool askWindowManagerToClose(const std::string& display, const std::string& window)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
        return false;
    const Window root = DefaultRootWindow(connection);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window)std::strtoul(window.c_str(), nullptr, 0);
    event.xclient.message_type = XInternAtom(connection, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or task bar: a person's request
    const bool sent =
        XSendEvent(connection, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XSync(connection, False);
    XCloseDisplay(connection);
    return sent;
}
} // namespace GlidraTest
