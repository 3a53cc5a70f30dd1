// The framework's X11 declarations are wanted here only: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "adapter/GlidraNativeView.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

#if JUCE_LINUX
namespace juce
{
// The framework's own dispatch step on Linux (its public modal loop would sleep when nothing is pending).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);

// The framework's hook that runs the callback registered for a file descriptor (its X connection's reader).
struct LinuxEventLoopInternal
{
    static void invokeEventLoopCallbackForFd(int);
};
} // namespace juce
#endif

namespace Glidra::Adapter::NativeView
{
std::optional<Size> sizeOf(void* nativeView)
{
    if (nativeView == nullptr)
        return std::nullopt;
#if JUCE_LINUX
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (juce::X11Symbols::getInstance()->xGetGeometry(display, (::Window)(juce::pointer_sized_uint)nativeView,
                                                      &root, &x, &y, &width, &height, &border, &depth) == 0)
        return std::nullopt;
    return Size{(int)width, (int)height};
#elif JUCE_WINDOWS
    RECT r{};
    if (!GetClientRect((HWND)nativeView, &r))
        return std::nullopt;
    return Size{(int)(r.right - r.left), (int)(r.bottom - r.top)};
#else
    return std::nullopt;
#endif
}

int dispatchPendingEvents()
{
#if JUCE_LINUX
    // A round trip on the framework's X connection (a geometry query, a sync) reads any events waiting on the
    // socket into Xlib's own queue, where polling the socket no longer sees them: a click would then wait for
    // the next X event to arrive. Hand such queued events to the framework's reader first.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        if (auto* display = windowSystem->getDisplay())
        {
            auto* x11 = juce::X11Symbols::getInstance();
            if (x11->xEventsQueued(display, QueuedAlready) > 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
        }
    }

    // A bounded number of rounds: a message that posts another message must not hold the host's idle call.
    constexpr int maxRounds = 16;
    int rounds = 0;
    while (rounds < maxRounds && juce::dispatchNextMessageOnSystemQueue(true))
        ++rounds;
    return rounds;
#elif JUCE_WINDOWS
    // The host's message loop delivers the plug-in's messages, but not its repaints: the framework collects
    // them per window and hands them to Windows only on a display-refresh signal from a thread of its own,
    // and where that signal never comes (no refresh-capable display adapter, as under wine) a window would
    // never repaint after its first frame. Handing them on from the host's idle call keeps every window of
    // the plug-in current there; where the signal works, the lists are mostly empty by then. A window drawn
    // with transparency (a menu's) is repainted whole each time it is asked, pending repaints or not: those
    // are asked at a quarter of the rate, enough for a menu's highlight to follow the pointer.
    static unsigned int calls = 0;
    const bool transparentToo = (++calls % 4) == 0;
    int rounds = 0;
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        // A paint may close a window of the plug-in (a menu): the count is read again each round.
        if (i >= juce::ComponentPeer::getNumPeers())
            continue;
        auto* peer = juce::ComponentPeer::getPeer(i);
        if (peer == nullptr)
            continue;
        const auto exStyle = GetWindowLongPtrW((HWND)peer->getNativeHandle(), GWL_EXSTYLE);
        if ((exStyle & WS_EX_LAYERED) != 0 && !transparentToo)
            continue;
        peer->performAnyPendingRepaintsNow();
        ++rounds;
    }
    return rounds;
#else
    return 0;
#endif
}
} // namespace Glidra::Adapter::NativeView
