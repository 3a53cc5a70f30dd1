// Measures the editor as a host sees it, on one display (run under xvfb-run -a; the Windows build under wine
// with an X display, or on Windows):
//
//   editor_bench --size 650 --seconds 3 [--rounds 5] [--menu-alpha A]
//
// For a first editor (images not yet decoded) and a second editor of another instance while the first is
// open: the time from createEditor to the first frame painted in a real window, and the resident memory each
// adds. Then the CPU share (of one core) of the process with one open editor, idle and with the pedal
// automated by a host thread at 100 changes a second, beside the same process with no window and with an
// empty window of the framework's for comparison. Then, with the editor's options menu open and nothing
// changing, how often the menu's window and the editor's are painted and the CPU share (--menu-alpha below 1
// draws the menu translucent, which makes its window a transparent one). Prints one line per figure.

#include "editor/TonvaleGlidraAudioProcessorEditor.h"

#include "support/TemporaryUserFolders.h"

#if JUCE_WINDOWS
#include "adapter/GlidraNativeView.h"

#include <windows.h>
#include <psapi.h>
#else
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#if !JUCE_WINDOWS
// Xlib's macros clash with the framework's names further down.
#undef None
#undef Status
#undef Bool
#endif

namespace juce
{
// The framework's own dispatch step: waits for the next event instead of polling.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

/** The open editors: on Windows each has a GUI object whose wake-up hands on its own windows' repaints. */
std::vector<TonvaleGlidraAudioProcessorEditor*> openEditors;

#if JUCE_WINDOWS
/** The host's periodic wake-up of each editor's GUI object (100 times a second), which on Windows hands the
    pending repaints of that editor's windows on as the plug-in does in a host (see adapter/GlidraNativeView). */
struct HostWakeUp : juce::Timer
{
    HostWakeUp() { startTimer(10); }
    void timerCallback() override
    {
        for (auto* editor : openEditors)
            Glidra::Adapter::NativeView::dispatchPendingEvents(editor->getOwnDesktopWindows());
    }
};
#endif

/** Runs the message loop as a host's event loop does, sleeping until something happens, for `seconds`. */
void runMessageLoop(double seconds)
{
    // A slow timer of its own makes sure the loop wakes up to notice the end.
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    wake.startTimerHz(10);
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

struct Options
{
    int size = 650;
    double seconds = 3.0;
    int rounds = 5;
    /** Below 1: the options menu is drawn with this opacity, so that its window is a transparent one. */
    float menuAlpha = 1.0f;
};

double best(std::vector<double> values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/** Resident memory of the process in bytes (on Windows its working set). */
double residentBytes()
{
#if JUCE_WINDOWS
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return 0.0;
    return (double)counters.WorkingSetSize;
#else
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double)resident * (double)sysconf(_SC_PAGESIZE);
#endif
}

double cpuSeconds()
{
#if JUCE_WINDOWS
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    const auto seconds = [](const FILETIME& t)
    { return (double)(((unsigned long long)t.dwHighDateTime << 32) | t.dwLowDateTime) * 1e-7; };
    return seconds(kernel) + seconds(user);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

/** A transparent child laid over the whole editor: it is painted last in a frame, so its first paint marks
    the editor's first complete frame on screen. */
struct FrameProbe : juce::Component
{
    FrameProbe() { setInterceptsMouseClicks(false, false); }
    void paint(juce::Graphics&) override
    {
        if (!painted)
            paintedAt = Clock::now();
        painted = true;
        ++paints;
    }
    bool painted = false;
    int paints = 0;
    Clock::time_point paintedAt;
};

/** One plug-in instance with its editor in a window of its own. */
struct OpenEditor
{
    TonvaleGlidraAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    FrameProbe probe;
    double openMilliseconds = 0.0;
    double constructMilliseconds = 0.0;
    double addedBytes = 0.0;

    bool open(int size)
    {
        processor.uiScale = (float)size / 650.0f;
        const double before = residentBytes();
        const auto started = Clock::now();
        editor.reset(processor.createEditorIfNeeded());
        if (editor == nullptr)
            return false;
        constructMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessorEditor*>(editor.get()))
            openEditors.push_back(glidra);
        editor->addAndMakeVisible(probe);
        probe.setBounds(editor->getLocalBounds());
        // Opaque, as the plug-in puts it into a host's window (a window that is not would be composited).
        editor->setOpaque(true);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        const auto deadline = started + std::chrono::seconds(10);
        while (!probe.painted && Clock::now() < deadline)
            juce::dispatchNextMessageOnSystemQueue(false);
        if (!probe.painted)
            return false;
        openMilliseconds = std::chrono::duration<double, std::milli>(probe.paintedAt - started).count();
        addedBytes = residentBytes() - before;
        return true;
    }

    void close()
    {
        if (editor == nullptr)
            return;
        openEditors.erase(std::remove(openEditors.begin(), openEditors.end(), editor.get()), openEditors.end());
        processor.editorBeingDeleted(editor.get());
        editor->removeChildComponent(&probe);
        editor.reset();
    }

    ~OpenEditor() { close(); }
};

/** CPU share of one core while the message loop runs for `seconds` (and `during` runs on another thread). */
double cpuShare(double seconds, const std::function<void(std::atomic<bool>&)>& during = {})
{
    std::atomic<bool> stop{false};
    std::thread worker;
    const double cpuBefore = cpuSeconds();
    const auto started = Clock::now();
    if (during)
        worker = std::thread([&] { during(stop); });
    runMessageLoop(seconds);
    stop = true;
    if (worker.joinable())
        worker.join();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    return (cpuSeconds() - cpuBefore) / wall;
}

/** The editor's options menu, opened as a click on its button does, with a probe laid over its window. */
struct OpenMenu
{
    juce::Component::SafePointer<juce::Component> window;
    std::shared_ptr<FrameProbe> probe;
};

OpenMenu openOptionsMenu(OpenEditor& open, float alpha)
{
    OpenMenu menu;
    auto* editor = dynamic_cast<TonvaleGlidraAudioProcessorEditor*>(open.editor.get());
    if (editor == nullptr || editor->topPanel_ == nullptr)
        return menu;
    if (alpha < 1.0f)
    {
        auto& lookAndFeel = editor->topPanel_->getMenu().menuLookAndFeel;
        lookAndFeel.setColour(juce::PopupMenu::backgroundColourId,
                              lookAndFeel.findColour(juce::PopupMenu::backgroundColourId).withAlpha(alpha));
    }
    // The framework closes the menu of an application whose windows have no focus: the editor's window
    // takes it first, as a click on the menu's button would give it.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    editor->toFront(true);
    while ((editor->getPeer() == nullptr || !editor->getPeer()->isFocused()) && Clock::now() < deadline)
        juce::dispatchNextMessageOnSystemQueue(false);
    editor->topPanel_->getMenu().showPresetMenu();
    while (menu.window == nullptr && Clock::now() < deadline)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c != nullptr && c->getName() == "menu" && c->isShowing())
                menu.window = c;
        if (menu.window == nullptr)
            juce::dispatchNextMessageOnSystemQueue(false);
    }
    if (menu.window == nullptr)
        return menu;
    // The probe is the window's last child, over everything: it is painted whenever any part of the window is.
    // The window owns its children by pointer only; the probe leaves it before it goes.
    auto* window = menu.window.getComponent();
    menu.probe = std::shared_ptr<FrameProbe>(new FrameProbe,
                                             [safe = menu.window](FrameProbe* p)
                                             {
                                                 if (safe != nullptr)
                                                     safe->removeChildComponent(p);
                                                 delete p;
                                             });
    window->addAndMakeVisible(*menu.probe);
    menu.probe->setBounds(window->getLocalBounds());
    return menu;
}

double decodedImageBytes()
{
    // Width x height x 4 bytes of every film strip and the face (the pitch and level strips are shared).
    const double pixels =
        1300.0 * 1300.0 + 122.0 * 896.0 + 452.0 * 34914.0 + 64.0 * 2900.0 + 4.0 * 24.0 * 64.0 + 88.0 * 8888.0;
    return pixels * 4.0;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--size") == 0)
            options.size = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            options.seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            options.rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--menu-alpha") == 0)
            options.menuAlpha = juce::jlimit(0.1f, 1.0f, (float)std::atof(argv[i + 1]));
    }

#if !JUCE_WINDOWS
    // A bare X server lacks atoms the framework only looks up: make them first, on a connection kept open.
    Display* atoms = XOpenDisplay(nullptr);
    if (atoms == nullptr)
    {
        std::fprintf(stderr, "editor_bench: needs an X display (xvfb-run -a)\n");
        return 2;
    }
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
          "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom(atoms, name, 0);
    XSync(atoms, 0);
#endif

    // The editor keeps a settings file in the documents folder: throw-away folders keep the real one clean.
    const TestSupport::TemporaryUserFolders folders;
    TonvaleGlidraAudioProcessor::setEditorFactory(&Orvane::Tonvale::createGlidraEditor);

    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
#if JUCE_WINDOWS
        const HostWakeUp wakeUp;
#endif
        const double baselineCpu = cpuShare(options.seconds);
        // The framework's own floor: an empty window of the same size (on Linux every window of the framework
        // runs a timer at the display's refresh rate, painting or not).
        double emptyWindowCpu = 0.0;
        {
            juce::Component empty;
            empty.setSize(options.size, options.size);
            empty.setOpaque(true);
            empty.addToDesktop(juce::ComponentPeer::windowIsTemporary);
            empty.setVisible(true);
            runMessageLoop(0.5);
            emptyWindowCpu = cpuShare(options.seconds);
        }

        // Cold and warm opens, several rounds (the decoded images are let go between rounds, so every first
        // open decodes them again); a busy machine only ever makes a round slower, so the best round counts
        // and the median is shown beside it.
        std::vector<double> coldMs, coldConstructMs, coldMb, warmMs, warmMb;
        std::unique_ptr<OpenEditor> first;
        for (int round = 0; round < options.rounds && status == 0; ++round)
        {
            first = std::make_unique<OpenEditor>();
            auto second = std::make_unique<OpenEditor>();
            if (!first->open(options.size) || !second->open(options.size))
            {
                std::fprintf(stderr, "editor_bench: an editor never painted\n");
                status = 1;
                break;
            }
            coldMs.push_back(first->openMilliseconds);
            coldConstructMs.push_back(first->constructMilliseconds);
            coldMb.push_back(first->addedBytes / 1048576.0);
            warmMs.push_back(second->openMilliseconds);
            warmMb.push_back(second->addedBytes / 1048576.0);
            second.reset();
            if (round + 1 < options.rounds)
            {
                first.reset();
                juce::ImageCache::releaseUnusedImages();
                runMessageLoop(0.2);
            }
        }
        if (status == 0)
        {
            std::printf("size=%d rounds=%d decoded_images_mb=%.1f\n", options.size, options.rounds,
                        decodedImageBytes() / 1048576.0);
            std::printf("first_editor open_ms best=%.1f median=%.1f constructed_ms best=%.1f added_mb=%.1f\n",
                        best(coldMs), median(coldMs), best(coldConstructMs), median(coldMb));
            std::printf("second_editor open_ms best=%.1f median=%.1f added_mb=%.1f\n", best(warmMs),
                        median(warmMs), median(warmMb));

            // Let the closing settle (the window's removal, the framework's repaint timer winding down).
            runMessageLoop(1.0);

            const int paintsBefore = first->probe.paints;
            const double idle = cpuShare(options.seconds);
            const int idlePaints = first->probe.paints - paintsBefore;
            const double automated = cpuShare(
                options.seconds,
                [&](std::atomic<bool>& stop)
                {
                    // The host's automation thread: a pedal sweep, 100 values a second.
                    for (int step = 0; !stop; ++step)
                    {
                        first->processor.pedalPos->setValueNotifyingHost((float)(step % 100) / 99.0f);
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                });
            std::printf(
                "cpu_percent no_window=%.2f empty_window=%.2f idle_editor=%.2f automated_editor=%.2f\n",
                baselineCpu * 100.0, emptyWindowCpu * 100.0, idle * 100.0, automated * 100.0);
            std::printf("frames_painted idle=%d automated=%d\n", idlePaints,
                        first->probe.paints - paintsBefore - idlePaints);

            // The idle editor with its options menu open: how often the menu's window and the editor's are
            // painted while nothing changes, and what that costs.
            const auto menu = openOptionsMenu(*first, options.menuAlpha);
            if (menu.window == nullptr)
            {
                std::fprintf(stderr, "editor_bench: the options menu did not open\n");
                status = 1;
            }
            else
            {
                runMessageLoop(1.0); // its opening frames
                const int menuBefore = menu.probe->paints;
                const int editorBefore = first->probe.paints;
                const auto started = Clock::now();
                const double menuOpenCpu = cpuShare(options.seconds);
                const double wall = std::chrono::duration<double>(Clock::now() - started).count();
                const bool stillOpen = menu.window != nullptr && menu.window->isShowing();
                std::printf("menu_open paints_per_second menu=%.1f editor=%.1f cpu_percent=%.2f%s\n",
                            (menu.probe->paints - menuBefore) / wall, (first->probe.paints - editorBefore) / wall,
                            menuOpenCpu * 100.0, stillOpen ? "" : " (the menu closed meanwhile)");
                std::printf("menu_window %s, painted %d times since it opened; windows of the process: %d\n",
                            menu.window != nullptr && menu.window->isOpaque() ? "opaque" : "transparent",
                            menu.probe->paints, juce::ComponentPeer::getNumPeers());
                juce::PopupMenu::dismissAllActiveMenus();
                runMessageLoop(0.5);
            }
        }
        first.reset();
    }
#if !JUCE_WINDOWS
    XCloseDisplay(atoms);
#endif
    return status;
}
