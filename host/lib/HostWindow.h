#pragma once

/** The stand-in host's own top-level window for a plug-in view: an X11 window on a display connection of
    the host's, which the plug-in's editor is embedded into as a child window.

    It creates the atoms that a bare X server without a window manager lacks (toolkits that only look them
    up would fail on them), reports mapping, resizing and the window manager's close request, resizes
    itself when asked, and reads back its pixels (the embedded editor's included) for snapshots.
    Only where X11 is available; elsewhere `open` gives nothing. Main thread only.
*/

#include <cstdint>
#include <memory>
#include <vector>

namespace Glidra::HostLib
{
class HostWindow
{
public:
    /** Makes sure the display has the window-manager atoms a toolkit may only look up, on a connection the
        process keeps open (a display without clients forgets its atoms). Does nothing without a display;
        safe to call again. Call it before the plug-in's toolkit first connects. */
    static void prepareDisplay();
    /** A new, unmapped window of the given size; nullptr without a display. */
    static std::unique_ptr<HostWindow> open(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    /** The native window id (an X11 Window). */
    unsigned long id() const noexcept;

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
    /** The events that arrived since the last call, without waiting. */
    std::vector<Event> pollEvents();

    /** The window's pixels as 0xAARRGGBB rows (opaque); empty when it cannot be read (not mapped). */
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
