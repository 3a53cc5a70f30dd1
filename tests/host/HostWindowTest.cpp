// The stand-in host's own window on this platform (X11, or Win32 under wine): shown, resized by the host and
// by the system, closed with the close button, and read back for snapshots. Without a display the window
// cannot be made and the tests skip (fail, with GLIDRA_TESTS_NO_SKIP=1).
#include "host/lib/HostWindow.h"
#include "support/SkipOrFail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__linux__)
#include <X11/Xlib.h>
#endif

namespace
{
using Glidra::HostLib::HostWindow;
using Kind = HostWindow::Event::Kind;
using namespace std::chrono_literals;

/** A guard against a window system that never answers, not a timing the tests rely on: a busy machine may
    take many seconds to show a window. */
constexpr auto kDeadline = 120s;

/** Pumps the window's events until one matches, keeping every event seen in `seen`. */
bool waitForEvent(HostWindow& window, const std::function<bool(const HostWindow::Event&)>& matches,
                  std::vector<HostWindow::Event>* seen = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end)
    {
        bool found = false;
        for (const auto& event : window.pollEvents())
        {
            if (seen != nullptr)
                seen->push_back(event);
            found = found || matches(event);
        }
        if (found)
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

/** Presses the window's close button as the window system does (the system command, or the window
    manager's delete message). */
void pressCloseButton(const HostWindow& window)
{
#if defined(_WIN32)
    PostMessageW(static_cast<HWND>(window.nativeHandle()), WM_SYSCOMMAND, SC_CLOSE, 0);
#elif defined(__linux__)
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = reinterpret_cast<Window>(window.nativeHandle());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
#else
    (void)window;
#endif
}

class HostWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = HostWindow::open(320, 240);
        if (window == nullptr)
            GLIDRA_SKIP_OR_FAIL("no display to open a window on (run under xvfb-run -a)");
        window->setTitle("Glidra host window test");
        window->show();
        ASSERT_TRUE(waitForEvent(*window, [](const auto& e) { return e.kind == Kind::mapped; }))
            << "the window was never shown";
    }

    std::unique_ptr<HostWindow> window;
};

TEST_F(HostWindowTest, AShownWindowHasAHandleAndReadsBackItsViewAreaAtItsSize)
{
    EXPECT_NE(window->nativeHandle(), nullptr);
    EXPECT_NE(window->id(), 0u);
    // The background is black until a plug-in covers it; the read-back comes once the system has drawn it.
    HostWindow::Pixels pixels;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    const auto allBlack = [&]
    {
        return !pixels.argb.empty() && std::all_of(pixels.argb.begin(), pixels.argb.end(),
                                                   [](uint32_t p) { return p == 0xff000000u; });
    };
    while (std::chrono::steady_clock::now() < end && !allBlack())
    {
        window->pollEvents();
        pixels = window->capture();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(pixels.width, 320);
    EXPECT_EQ(pixels.height, 240);
    EXPECT_EQ(pixels.argb.size(), 320u * 240u);
    EXPECT_TRUE(allBlack());
}

TEST_F(HostWindowTest, AHostResizeIsReportedWithTheNewViewSizeAndASizeOfNothingIsIgnored)
{
    window->resize(0, 100);
    window->resize(100, -1);
    window->resize(500, 410);
    std::vector<HostWindow::Event> seen;
    ASSERT_TRUE(waitForEvent(
        *window, [](const auto& e) { return e.kind == Kind::resized && e.width == 500 && e.height == 410; },
        &seen));
    for (const auto& event : seen)
    {
        if (event.kind != Kind::resized)
            continue;
        EXPECT_TRUE(event.width == 500 && event.height == 410)
            << "only the valid request took effect, not " << event.width << "x" << event.height;
    }

    // The read-back follows the view area's new size.
    HostWindow::Pixels pixels;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end && pixels.width != 500)
    {
        window->pollEvents();
        pixels = window->capture();
    }
    EXPECT_EQ(pixels.width, 500);
    EXPECT_EQ(pixels.height, 410);
}

TEST_F(HostWindowTest, TheCloseButtonIsReportedAndLeavesTheWindowToTheHost)
{
    pressCloseButton(*window);
    ASSERT_TRUE(waitForEvent(*window, [](const auto& e) { return e.kind == Kind::closeRequested; }));
    // The host closes the plug-in's view first: until then the window is still there to be read.
    window->pollEvents();
    EXPECT_FALSE(window->capture().argb.empty());
}
} // namespace
