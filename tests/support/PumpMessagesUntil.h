#pragma once

/** Waiting for a state instead of for a time, for tests that run the framework's message loop. A busy
    machine delivers posted messages, timer ticks and window-system events late, so a step waits until what
    it needs holds (a message delivered, a window mapped and focused, a menu window shown); the deadline
    is only a guard against a test that would otherwise hang, never the reason a step goes on.

    `showWithKeyboardFocus` needs `isNativeWindowViewable` (tests/widgets/XDisplayAtoms.cpp) linked in. */

#include "widgets/XDisplayAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

#if !defined(_WIN32)
#include <cerrno>
#include <sys/wait.h>
#endif

namespace TestSupport
{
/** The guard for a step that a loaded machine may take long over; reaching it is a failure. */
inline constexpr int stepDeadlineMs = 30000;

/** Runs the message loop until `done` holds; false if the deadline passed first. */
inline bool pumpMessagesUntil(const std::function<bool()>& done, int deadlineMs = stepDeadlineMs)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounterHiRes() + deadlineMs;
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return done();
        messageManager->runDispatchLoopUntil(2);
    }
    return true;
}

/** Delivers every message posted so far (and, in turn, those their handlers post), by posting a marker
    and running the loop until it arrives: the queue is first in, first out. `rounds` markers are sent one
    after the other, for handlers that post again. */
inline bool deliverPostedMessages(int rounds = 2)
{
    for (int i = 0; i < rounds; ++i)
    {
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        if (!juce::MessageManager::callAsync([delivered] { *delivered = true; }))
            return false;
        if (!pumpMessagesUntil([delivered] { return delivered->load(); }))
            return false;
    }
    return true;
}

/** Runs the message loop until `ticks()` has grown by `count` (a timer's callbacks, counted by the test). */
inline bool pumpUntilTicked(const std::function<int()>& ticks, int count)
{
    const int start = ticks();
    return pumpMessagesUntil([&] { return ticks() - start >= count; });
}

/** Puts the component on the desktop (if it is not there yet), shows it, and waits until its window is
    mapped and holds the keyboard focus. Another test program's window on the same server may take the
    focus meanwhile: asking for it again is what a person does (clicking the window again). */
inline bool showWithKeyboardFocus(juce::Component& c, int styleFlags = 0)
{
    if (!c.isOnDesktop())
        c.addToDesktop(styleFlags);
    c.setVisible(true);
    if (!pumpMessagesUntil(
            [&]
            {
                auto* peer = c.getPeer();
                return peer != nullptr && isNativeWindowViewable(peer->getNativeHandle());
            }))
        return false;
    auto lastAsk = juce::Time::getMillisecondCounterHiRes() - 1000.0;
    return pumpMessagesUntil(
        [&]
        {
            auto* peer = c.getPeer();
            if (peer == nullptr)
                return false;
            if (peer->isFocused() && c.hasKeyboardFocus(true))
                return true;
            if (juce::Time::getMillisecondCounterHiRes() - lastAsk > 250.0)
            {
                lastAsk = juce::Time::getMillisecondCounterHiRes();
                c.toFront(true);
                c.grabKeyboardFocus();
            }
            return false;
        });
}

/** Puts the component on the desktop and waits until its window is mapped (no focus asked for). */
inline bool showOnDesktop(juce::Component& c, int styleFlags = 0)
{
    if (!c.isOnDesktop())
        c.addToDesktop(styleFlags);
    c.setVisible(true);
    return pumpMessagesUntil(
        [&]
        {
            auto* peer = c.getPeer();
            return peer != nullptr && isNativeWindowViewable(peer->getNativeHandle());
        });
}

/** The framework's popup menu window now showing, if any (its windows are named "menu"). */
inline juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

/** Waits until a popup menu window exists and is showing; nullptr if none came before the deadline. */
inline juce::Component* openMenuWindow()
{
    juce::Component* found = nullptr;
    pumpMessagesUntil([&] { return (found = findMenuWindow()) != nullptr; });
    return found;
}

/** Waits until every child process of this program has ended (the framework starts `xdg-open` through
    a shell of its own and never waits for it), and reaps them. True when none is left. */
inline bool waitForChildProcesses(int deadlineMs = stepDeadlineMs)
{
#if defined(_WIN32)
    juce::ignoreUnused(deadlineMs);
    return true;
#else
    const auto end = juce::Time::getMillisecondCounterHiRes() + deadlineMs;
    for (;;)
    {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid < 0 && errno == ECHILD)
            return true; // no child left
        if (pid > 0)
            continue; // one ended: look for more at once
        if (pid < 0 && errno != EINTR)
            return false;
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep(2); // polling a process state, not waiting a fixed time
    }
#endif
}
} // namespace TestSupport
