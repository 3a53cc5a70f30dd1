#pragma once

/** Windows only: the system's own message boxes of this test program, found and answered from inside it.

    On Windows the framework shows a message box in a loop of its own on the message thread (started from
    the message loop, so the call that asked for the box has returned by then), and the box waits for a
    person. A watcher on a thread of its own finds the box (a visible top-level window of this process with
    the box's title) and its button, and answers it: in process with BM_CLICK (`clickInProcess`), which
    needs no X server, or in any other way the test chooses (tools/ci/windows.sh clicks through the X
    server for editor_message_box_answers). */

#if defined(_WIN32)

#include <juce_core/juce_core.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

namespace TestSupport::SystemBoxes
{
inline juce::String windowText(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, (int)std::size(text));
    return juce::String(text);
}

/** A visible top-level window of this process with the title; nullptr when there is none. */
inline HWND findBox(const juce::String& title)
{
    struct Search
    {
        juce::String title;
        HWND found = nullptr;
    } search{title};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) && windowText(window) == s.title)
            {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/** The box's visible button whose text (without its accelerator mark) is `label`, in any letter case. */
inline HWND findButton(HWND box, const juce::String& label)
{
    struct Search
    {
        juce::String label;
        HWND found = nullptr;
    } search{label};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL
        {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t className[64] = {};
            GetClassNameW(child, className, (int)std::size(className));
            if (juce::String(className).equalsIgnoreCase("Button") && IsWindowVisible(child) &&
                windowText(child).removeCharacters("&").equalsIgnoreCase(s.label))
            {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/** What the watcher does once the box and its button are there (on the watcher's thread); answers a
    problem, or an empty text when it answered the box. */
using Answer = std::function<juce::String(HWND box, HWND button)>;

/** Clicks the button as the box's own thread would see a click on it. */
inline Answer clickInProcess()
{
    return [](HWND, HWND button) -> juce::String
    {
        if (!PostMessageW(button, BM_CLICK, 0, 0))
            return "the click could not be posted to the box's button";
        return {};
    };
}

/** Watches for the box titled `title` on a thread of its own (the message thread is inside the box's own
    loop while it shows), hands it and its button `label` to `answer` once both are there, and notes when
    the box has gone. `problem` and the flags are read once `closed` holds. */
class BoxWatcher
{
public:
    BoxWatcher(juce::String boxTitle, juce::String buttonLabel, Answer answerWith)
        : title(std::move(boxTitle)), label(std::move(buttonLabel)), answer(std::move(answerWith)),
          thread([this] { run(); })
    {
    }
    ~BoxWatcher()
    {
        stop = true;
        thread.join();
    }

    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    std::atomic<bool> shown{false};
    std::atomic<bool> closed{false};
    juce::String problem;
    /** The box's text (its title aside), as the system shows it: every child window's text, one a line. */
    juce::String texts;

private:
    void run()
    {
        HWND box = nullptr;
        HWND button = nullptr;
        while (!stop && (box == nullptr || button == nullptr))
        {
            box = findBox(title);
            button = box != nullptr ? findButton(box, label) : nullptr;
            Sleep(20); // polling another thread's windows: nothing to wait on
        }
        if (stop)
            return;
        texts = childTexts(box);
        shown = true;
        problem = answer(box, button);
        while (!stop && IsWindow(box))
            Sleep(20);
        closed = true;
    }

    static juce::String childTexts(HWND box)
    {
        juce::StringArray lines;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM data) -> BOOL
            {
                if (const auto text = windowText(child); text.isNotEmpty())
                    reinterpret_cast<juce::StringArray*>(data)->add(text);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&lines));
        return lines.joinIntoString("\n");
    }

    const juce::String title, label;
    const Answer answer;
    std::atomic<bool> stop{false};
    std::thread thread;
};
} // namespace TestSupport::SystemBoxes

#endif
