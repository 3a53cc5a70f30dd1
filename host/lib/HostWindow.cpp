// The host window where there is neither X11 nor Win32: no window, so `glidra-host gui` says it cannot open
// one and the view containers the host offers are of type 0.
#if !defined(__linux__) && !defined(_WIN32)

#include "host/lib/HostWindow.h"

namespace Glidra::HostLib
{
struct HostWindow::Native
{
};

std::string HostWindow::prepareDisplay()
{
    return {};
}

std::unique_ptr<HostWindow> HostWindow::open(int, int)
{
    return nullptr;
}
void* HostWindow::nativeHandle() const noexcept
{
    return nullptr;
}
uintptr_t HostWindow::id() const noexcept
{
    return 0;
}
void HostWindow::setTitle(const char*) {}
void HostWindow::show() {}
void HostWindow::resize(int, int) {}
std::vector<HostWindow::Event> HostWindow::pollEvents()
{
    return {};
}
HostWindow::Pixels HostWindow::capture()
{
    return {};
}

HostWindow::HostWindow(std::unique_ptr<Native> native) : native_(std::move(native)) {}
HostWindow::~HostWindow() = default;
} // namespace Glidra::HostLib

#endif
