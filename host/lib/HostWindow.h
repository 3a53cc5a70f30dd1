#pragma once

/** The stand-in host's own top-level window for a plug-in view, which the plug-in's editor is embedded into
    as a child window. It reports showing, resizing and the close button, resizes itself when asked, and
    reads back its pixels (the embedded editor's included) for snapshots. One part per platform:

    - HostWindowX11.cpp: an X11 window on a display connection of the host's. It also creates the atoms
      that a bare X server without a window manager lacks (toolkits that only look them up would fail).
    - HostWindowWindows.cpp: a Win32 top-level window whose client area is the view; pollEvents pumps the
      calling thread's message queue, which is also how the plug-in's own window messages get delivered.
    - HostWindow.cpp: neither; `open` gives nothing.

    Main thread only (on Windows: the thread that opened the window, whose messages it pumps).
*/

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
class HostWindow
{
public:
    /** Makes sure the display has the window-manager atoms a toolkit may only look up, on a connection the
        process keeps open (a display without clients forgets its atoms). Does nothing without a display;
        safe to call again. Call it before the plug-in's toolkit first connects. Returns why the display's
        server refused the host's connection, in the server's words (then no window opens); empty when it
        did not refuse. */
    static std::string prepareDisplay();
    /** A new, unmapped window whose view area has the given size; nullptr without a display. */
    static std::unique_ptr<HostWindow> open(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    /** The window as a view container hands it to a plug-in: the X11 Window id, or the HWND. */
    void* nativeHandle() const noexcept;
    /** The id to tell people and tools (xdotool, xwd): the X11 window id; on Windows, the X window id
        that wine made for the window where it can be read, else the HWND. */
    uintptr_t id() const noexcept;

    void setTitle(const char* title);
    /** Maps the window; `Event::mapped` follows once the server has shown it. */
    void show();
    void resize(int width, int height);

    struct Event
    {
        enum class Kind
        {
            mapped,
            resized,
            closeRequested,
        };
        Kind kind;
        int width = 0;
        int height = 0;
    };
    /** The events that arrived since the last call, without waiting (on Windows it first dispatches every
        message waiting for this thread, the plug-in's included). */
    std::vector<Event> pollEvents();

    /** The view area's pixels as 0xAARRGGBB rows (opaque); empty when it cannot be read (not shown). */
    struct Pixels
    {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> argb;
    };
    Pixels capture();

private:
    struct Native;
    explicit HostWindow(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};
} // namespace Glidra::HostLib
