#pragma once

/** What the GUI object needs of the platform's window system beyond the framework's components: the size of
    the host's native view (so that a host that resizes its window resizes the editor), and, where the host
    has no message loop the framework can ride on, a way to deliver the plug-in's pending window events,
    timers and messages from the host's idle call.

    On Linux the framework's events arrive on file descriptors that only the plug-in polls, so the host's
    periodic wake-up of the GUI object must dispatch them. On Windows the host's own message loop delivers
    them, but the framework's repaints wait for a display-refresh signal that some systems never give (wine):
    the wake-up hands on the pending repaints of the editor's own windows instead (where the signal works,
    little is pending by then). Host's main thread only.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Glidra::Adapter::NativeView
{
struct Size
{
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

/** The current size of a native view (an X11 window id or a window handle); nullopt when it cannot be read.
 */
std::optional<Size> sizeOf(void* nativeView);

/** Delivers the plug-in's pending events and messages without waiting (Linux: the framework's event loop
    serves the whole process, and `windows` is not used), or hands on the repaints pending for `windows`
    (Windows: an editor's own desktop windows; a window with nothing pending is left alone). Returns how many
    rounds (Linux) or windows (Windows) it handed on. */
int dispatchPendingEvents(const juce::Array<juce::Component*>& windows);
} // namespace Glidra::Adapter::NativeView
