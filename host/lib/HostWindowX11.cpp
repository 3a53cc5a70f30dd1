// The host window on X11 (Linux). HostWindowWindows.cpp is the Win32 one, HostWindow.cpp the one for
// neither; each compiles to nothing elsewhere.
#if defined(__linux__)

#include "host/lib/HostWindow.h"
#include "host/lib/XServerConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

namespace Glidra::HostLib
{
struct HostWindow::Native
{
    Display* display = nullptr;
    Window window = 0;
    Atom deleteWindow = 0;
    Atom protocols = 0;
    int lastWidth = 0;
    int lastHeight = 0;

    ~Native()
    {
        if (display == nullptr)
            return;
        if (window != 0)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

namespace
{
bool hasDisplayName()
{
    const char* displayName = std::getenv("DISPLAY");
    return displayName != nullptr && *displayName != '\0';
}
} // namespace

std::string HostWindow::prepareDisplay()
{
    // Opened once and kept for the life of the process: once this connection is open, the server keeps the
    // atoms (a server resets, forgetting them, when its last client leaves).
    static const XServerConnection atomConnection = []
    {
        XServerConnection connection = openXServerConnection();
        if (Display* d = connection.display; d != nullptr)
        {
            // A bare X server has none of these until a window manager makes them; a toolkit that only
            // looks them up (as the plug-in's does) would fail on them.
            for (const char* atom :
                 {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                XInternAtom(d, atom, False);
            XSync(d, False);
        }
        return connection;
    }();
    return atomConnection.refusal;
}

std::unique_ptr<HostWindow> HostWindow::open(int width, int height)
{
    // A server that refused the host once refuses this connection too.
    if (!hasDisplayName() || !prepareDisplay().empty())
        return nullptr;
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(nullptr);
    if (native->display == nullptr)
        return nullptr;
    Display* d = native->display;
    native->protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    native->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);

    const int screen = DefaultScreen(d);
    native->window = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                         BlackPixel(d, screen), BlackPixel(d, screen));
    XSelectInput(d, native->window, StructureNotifyMask);
    XSetWMProtocols(d, native->window, &native->deleteWindow, 1);
    native->lastWidth = width;
    native->lastHeight = height;
    // A round trip, not just a flush: the plug-in creates its child window on a connection of its own, and
    // the server orders requests only within one connection.
    XSync(d, False);
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(native)));
}

void* HostWindow::nativeHandle() const noexcept
{
    return reinterpret_cast<void*>(native_->window);
}

uintptr_t HostWindow::id() const noexcept
{
    return native_->window;
}

void HostWindow::setTitle(const char* title)
{
    XStoreName(native_->display, native_->window, title);
    XFlush(native_->display);
}

void HostWindow::show()
{
    XMapRaised(native_->display, native_->window);
    XFlush(native_->display);
}

void HostWindow::resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    XResizeWindow(native_->display, native_->window, (unsigned)width, (unsigned)height);
    // A window manager may answer later; until then the request is what the plug-in sees.
    XSync(native_->display, False);
}

std::vector<HostWindow::Event> HostWindow::pollEvents()
{
    std::vector<Event> events;
    Display* d = native_->display;
    while (XPending(d) > 0)
    {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify && e.xmap.window == native_->window)
            events.push_back({Event::Kind::mapped});
        else if (e.type == ConfigureNotify && e.xconfigure.window == native_->window &&
                 (e.xconfigure.width != native_->lastWidth || e.xconfigure.height != native_->lastHeight))
        {
            native_->lastWidth = e.xconfigure.width;
            native_->lastHeight = e.xconfigure.height;
            events.push_back({Event::Kind::resized, e.xconfigure.width, e.xconfigure.height});
        }
        else if (e.type == ClientMessage && e.xclient.message_type == native_->protocols &&
                 (Atom)e.xclient.data.l[0] == native_->deleteWindow)
            events.push_back({Event::Kind::closeRequested});
    }
    return events;
}

HostWindow::Pixels HostWindow::capture()
{
    Pixels pixels;
    Display* d = native_->display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, native_->window, &attributes) == 0 || attributes.map_state != IsViewable)
        return pixels;
    // Ignore the server's complaint if the window vanished meanwhile: the capture just comes back empty.
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(d, native_->window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    XSync(d, False);
    XSetErrorHandler(previous);
    if (image == nullptr)
        return pixels;
    pixels.width = image->width;
    pixels.height = image->height;
    pixels.argb.resize((size_t)pixels.width * (size_t)pixels.height);
    const auto shift = [](unsigned long mask)
    {
        int s = 0;
        while (mask != 0 && (mask & 1u) == 0)
        {
            mask >>= 1;
            ++s;
        }
        return s;
    };
    const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            const uint32_t r = (uint32_t)((p & image->red_mask) >> rs) & 0xffu;
            const uint32_t g = (uint32_t)((p & image->green_mask) >> gs) & 0xffu;
            const uint32_t b = (uint32_t)((p & image->blue_mask) >> bs) & 0xffu;
            pixels.argb[(size_t)y * (size_t)pixels.width + (size_t)x] =
                0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    XDestroyImage(image);
    return pixels;
}

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}
HostWindow::~HostWindow() = default;
} // namespace Glidra::HostLib

#endif
