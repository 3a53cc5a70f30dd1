// The host window on Windows: a top-level Win32 window whose client area is the plug-in's view. The host
// pumps the thread's message queue in pollEvents, so the plug-in's own windows, timers and messages (which
// live on the same thread) are served by the same loop, as in a real host. HostWindowX11.cpp is the X11 one.
#if defined(_WIN32)

#include "host/lib/HostWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace Glidra::HostLib
{
namespace
{
constexpr const wchar_t* kClassName = L"GlidraStandInHostWindow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

std::wstring widen(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

/** The outer size of a window whose client area is width x height. */
SIZE outerSize(int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    return {r.right - r.left, r.bottom - r.top};
}
} // namespace

struct HostWindow::Native
{
    HWND window = nullptr;
    int lastWidth = 0;
    int lastHeight = 0;
    bool shown = false;
    /** Filled by the window procedure while messages are dispatched, handed out by pollEvents. */
    std::vector<Event> events;

    ~Native()
    {
        if (window != nullptr)
        {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Native*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self == nullptr)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        switch (message)
        {
        case WM_CLOSE:
            // The close button: reported, and the host decides (it closes the plug-in's view first).
            self->events.push_back({Event::Kind::closeRequested});
            return 0;
        case WM_SHOWWINDOW:
            if (wParam != 0 && !self->shown)
            {
                self->shown = true;
                self->events.push_back({Event::Kind::mapped});
            }
            break;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
            {
                const int width = LOWORD(lParam), height = HIWORD(lParam);
                if (width != self->lastWidth || height != self->lastHeight)
                {
                    self->lastWidth = width;
                    self->lastHeight = height;
                    self->events.push_back({Event::Kind::resized, width, height});
                }
            }
            break;
        case WM_ERASEBKGND:
            // Black like the X11 window's background; the plug-in's child window covers it.
            {
                RECT r;
                GetClientRect(hwnd, &r);
                FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
            return 1;
        default:
            break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

std::string HostWindow::prepareDisplay()
{
    return {};
}

std::unique_ptr<HostWindow> HostWindow::open(int width, int height)
{
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Native::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered || width <= 0 || height <= 0)
        return nullptr;

    auto native = std::make_unique<Native>();
    const SIZE outer = outerSize(width, height);
    // At the desktop's top-left corner, so that the largest view fits as far as the desktop allows.
    native->window = CreateWindowExW(kExStyle, kClassName, L"", kStyle, 0, 0, outer.cx, outer.cy, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    if (native->window == nullptr)
        return nullptr;
    SetWindowLongPtrW(native->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native.get()));
    RECT client{};
    GetClientRect(native->window, &client);
    native->lastWidth = client.right - client.left;
    native->lastHeight = client.bottom - client.top;
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(native)));
}

void* HostWindow::nativeHandle() const noexcept
{
    return native_->window;
}

uintptr_t HostWindow::id() const noexcept
{
    // Wine's X11 driver keeps the X window it made for a top-level window in this property; on Windows
    // (or with another driver) there is none, and the window handle is the id.
    if (const HANDLE x11 = GetPropA(native_->window, "__wine_x11_whole_window"); x11 != nullptr)
        return reinterpret_cast<uintptr_t>(x11);
    return reinterpret_cast<uintptr_t>(native_->window);
}

void HostWindow::setTitle(const char* title)
{
    SetWindowTextW(native_->window, widen(title != nullptr ? title : "").c_str());
}

void HostWindow::show()
{
    ShowWindow(native_->window, SW_SHOWNORMAL);
    SetForegroundWindow(native_->window);
    UpdateWindow(native_->window);
}

void HostWindow::resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const SIZE outer = outerSize(width, height);
    // WM_SIZE arrives during the call: the new client size is among the next pollEvents.
    SetWindowPos(native_->window, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<HostWindow::Event> HostWindow::pollEvents()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            // Not ours to end the loop with: put it back for whoever asked for it.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::vector<Event> events;
    events.swap(native_->events);
    return events;
}

HostWindow::Pixels HostWindow::capture()
{
    Pixels pixels;
    HWND hwnd = native_->window;
    RECT client{};
    if (!IsWindowVisible(hwnd) || !GetClientRect(hwnd, &client))
        return pixels;
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return pixels;

    HDC windowDC = GetDC(hwnd);
    if (windowDC == nullptr)
        return pixels;
    HDC memoryDC = CreateCompatibleDC(windowDC);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (memoryDC != nullptr && bitmap != nullptr && bits != nullptr)
    {
        HGDIOBJ previous = SelectObject(memoryDC, bitmap);
        // What is on screen in the client area, the plug-in's child window included.
        copied = BitBlt(memoryDC, 0, 0, width, height, windowDC, 0, 0, SRCCOPY | CAPTUREBLT) != 0;
        GdiFlush();
        if (copied)
        {
            pixels.width = width;
            pixels.height = height;
            pixels.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
            const auto* source = static_cast<const uint32_t*>(bits);
            for (size_t i = 0; i < pixels.argb.size(); ++i)
                pixels.argb[i] = 0xff000000u | (source[i] & 0x00ffffffu);
        }
        SelectObject(memoryDC, previous);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    if (memoryDC != nullptr)
        DeleteDC(memoryDC);
    ReleaseDC(hwnd, windowDC);
    return pixels;
}

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}
HostWindow::~HostWindow() = default;
} // namespace Glidra::HostLib

#endif
