// The framework's X11 declarations are wanted here only: they bring Xlib's macros with them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "adapter/GlidraNativeView.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <utility>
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
#if JUCE_WINDOWS
namespace
{
/** Notes that the framework was asked to repaint part of a window drawn with transparency. The framework
    keeps what is pending in a list of the window's own, which nothing outside it can read; every repaint of
    the window's components passes through its top-level component, and a top-level component's cached image
    is told of each one before the window is (a desktop window is painted straight from its component, so the
    image is never asked to paint in place of it; should the component ever be painted inside another, it
    paints as the component itself would). */
class PendingRepaintMark : public juce::CachedComponentImage
{
public:
    explicit PendingRepaintMark(juce::Component& c) : owner(c) {}

    void paint(juce::Graphics& g) override { owner.paintEntireComponent(g, false); }
    bool invalidateAll() override
    {
        pending = true;
        return true; // the repaint goes on to the window as before
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        pending = true;
        return true;
    }
    void releaseResources() override {}

    /** Whether a repaint was asked for since the last call. */
    bool take() { return std::exchange(pending, false); }

private:
    juce::Component& owner;
    bool pending = false;
};

/** Whether a transparent window has a repaint pending (and forgets it, as it is about to be handed on). A
    window whose component holds a cached image of another kind cannot be told: it counts as pending. */
bool takePendingRepaint(juce::Component& window, HWND hwnd)
{
    // An area Windows itself asks to be painted (shown, uncovered) is pending too.
    const bool systemAsks = GetUpdateRect(hwnd, nullptr, FALSE) != 0;
    auto* image = window.getCachedComponentImage();
    if (image == nullptr)
    {
        // From now on the mark tells; what was asked before it was there is handed on now.
        auto* mark = new PendingRepaintMark(window);
        window.setCachedComponentImage(mark);
        mark->take();
        return true;
    }
    if (auto* mark = dynamic_cast<PendingRepaintMark*>(image))
        return mark->take() || systemAsks;
    return true;
}

juce::Array<juce::Component::SafePointer<juce::Component>> toSafePointers(
    const juce::Array<juce::Component*>& windows)
{
    juce::Array<juce::Component::SafePointer<juce::Component>> safe;
    for (auto* window : windows)
        safe.add(window);
    return safe;
}
} // namespace
#endif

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

int dispatchPendingEvents(const juce::Array<juce::Component*>& windows)
{
#if JUCE_LINUX
    juce::ignoreUnused(windows);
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
    // never repaint after its first frame. So the host's idle call hands them on, for the editor's own
    // windows only (another instance's GUI object serves its own), and only where something is pending: the
    // framework's hand-on paints an opaque window only when it has something to paint, but repaints a window
    // drawn with transparency (a layered window) whole on every call, pending or not. (Where the refresh
    // signal works and has handed a transparent window's repaint on already, the window is painted once more
    // here: once per change, not once per call.)
    int handedOn = 0;
    for (auto& window : toSafePointers(windows))
    {
        // A paint may close another of the windows (a menu): each is looked at through a safe pointer.
        if (window == nullptr || !window->isOnDesktop() || !window->isVisible())
            continue;
        auto* peer = window->getPeer();
        if (peer == nullptr)
            continue;
        if (!window->isOpaque() && !takePendingRepaint(*window, (HWND)peer->getNativeHandle()))
            continue;
        peer->performAnyPendingRepaintsNow();
        ++handedOn;
    }
    return handedOn;
#else
    return 0;
#endif
}
} // namespace Glidra::Adapter::NativeView
