// glidra-host gui: opens the plug-in's editor in a real window, as a host does: makes one stereo instance,
// opens a GUI object over a view container around the host's own window (X11, or Win32 on Windows, where the
// host's loop also pumps the thread's window messages), sizes the window to the view,
// wakes the GUI object up a hundred times a second and reports, one line each, what the plug-in tells the
// host meanwhile (parameter touch, set and release; view sizes). At the end it can write a snapshot of the
// window and the instance's state, closes the view and checks that every host object was given back.
// With --editors N it does so for N instances in one session, each editor opened once the one before is
// shown; closing one of several windows closes that editor only.

#include "host/cli/CommandSupport.h"
#include "host/cli/HostCommand.h"
#include "aax/AAX_CString.h"
#include "host/lib/LoadedPlugin.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Glidra::HostLib;
using Glidra::HostCli::argumentFile;
using Glidra::HostCli::parseNumber;
using Glidra::HostCli::parseWholeNumber;
using Clock = std::chrono::steady_clock;

/** How often the host wakes the GUI object up, and how long it waits for its window to appear: a guard
    against a window that never comes (no window manager answering, a server that hangs), not an estimate of
    how long the window takes, which on a busy machine can be many seconds. */
constexpr auto kWakeInterval = std::chrono::milliseconds(10);
constexpr auto kMapTimeout = std::chrono::seconds(120);
constexpr int32_t kStereo = 0x00010002;
/** Instances with an open editor one session may have (--editors). */
constexpr int kMostEditors = 8;

/** Set by SIGINT or SIGTERM: the window closes as if its close button had been pressed. */
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

struct GuiOptions
{
    std::string library;
    int size = 0; ///< 0: the editor's own size
    int editors = 1;
    double seconds = 10.0;
    std::string snapshot;
    std::string stateIn;
    std::string stateOut;
};

std::string parseArguments(const std::vector<std::string>& arguments, GuiOptions& options)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        double number = 0.0;
        if (argument == "--size" && hasValue)
        {
            if (!parseWholeNumber(arguments[++i], 1, 10000, options.size))
                return "bad --size '" + arguments[i] + "' (pixels, 1 to 10000)";
        }
        else if (argument == "--seconds" && hasValue)
        {
            if (!parseNumber(arguments[++i], number) || number < 0.0 || number > 86400.0)
                return "bad --seconds '" + arguments[i] + "' (0 to 86400)";
            options.seconds = number;
        }
        else if (argument == "--editors" && hasValue)
        {
            if (!parseWholeNumber(arguments[++i], 1, kMostEditors, options.editors))
                return "bad --editors '" + arguments[i] + "' (1 to " + std::to_string(kMostEditors) + ")";
        }
        else if (argument == "--snapshot" && hasValue)
            options.snapshot = arguments[++i];
        else if (argument == "--state-in" && hasValue)
            options.stateIn = arguments[++i];
        else if (argument == "--state-out" && hasValue)
            options.stateOut = arguments[++i];
        else if (!argument.empty() && argument[0] == '-')
            return "unknown option '" + argument + "'";
        else
            positional.push_back(argument);
    }
    if (positional.size() != 1)
        return "expected one library path";
    options.library = positional[0];
    for (const auto* path : {&options.snapshot, &options.stateIn, &options.stateOut})
        if (std::string problem = Glidra::HostCli::pathProblem(*path); !problem.empty())
            return problem;
    return {};
}

bool writePng(const HostWindow::Pixels& pixels, const std::string& path)
{
    if (pixels.argb.empty())
        return false;
    juce::Image image(juce::Image::ARGB, pixels.width, pixels.height, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                data.setPixelColour(x, y,
                                    juce::Colour(pixels.argb[(size_t)y * (size_t)pixels.width + (size_t)x]));
    }
    juce::File file = argumentFile(path);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out) && (out.flush(), out.getStatus().wasOk());
}

/** Prints the plug-in's automation requests since the last call, one line each, with parameter names, each
    after `prefix` (which names the editor when there are several). */
void printRequests(InstanceHostObject& host, const std::map<std::string, std::string>& names,
                   const std::string& prefix = {})
{
    const auto requests = host.requests();
    host.clearRequests();
    for (const auto& r : requests)
    {
        const auto found = names.find(r.parameterId);
        const std::string name = found != names.end() ? found->second : r.parameterId;
        switch (r.kind)
        {
        case AutomationRequest::Kind::touch:
            std::printf("%stouch %s\n", prefix.c_str(), name.c_str());
            break;
        case AutomationRequest::Kind::setValue:
            std::printf("%sset %s %.6f\n", prefix.c_str(), name.c_str(), r.value);
            break;
        case AutomationRequest::Kind::release:
            std::printf("%srelease %s\n", prefix.c_str(), name.c_str());
            break;
        case AutomationRequest::Kind::currentValue:
            break;
        }
    }
    std::fflush(stdout);
}

int runGui(const std::vector<std::string>& arguments)
{
    GuiOptions options;
    if (const std::string error = parseArguments(arguments, options); !error.empty())
    {
        std::cerr << "glidra-host gui: " << error << "\n";
        return 2;
    }

    // A display whose server refuses this program (no authorisation) will refuse it again: said at once,
    // before anything is loaded.
    if (const std::string refusal = HostWindow::prepareDisplay(); !refusal.empty())
    {
        const char* display = std::getenv("DISPLAY");
        std::cerr << "glidra-host gui: the X server of display " << (display != nullptr ? display : "")
                  << " refused the connection: " << refusal
                  << " (is XAUTHORITY set to the server's authority file?)\n";
        return 2;
    }

    LoadedPlugin plugin;
    if (!plugin.open(options.library))
    {
        std::cerr << "glidra-host gui: " << options.library << ": " << plugin.error() << "\n";
        return 2;
    }
    const auto procs = plugin.procsFor(kStereo);
    if (!procs)
    {
        std::cerr << "glidra-host gui: the plug-in offers no stereo component\n";
        return 1;
    }
    // The editors of one session, in the order they are opened: the first is the one the options (state,
    // snapshot, host resize) are about.
    struct Editor
    {
        std::unique_ptr<PluginInstance> instance;
        HostWindow* window = nullptr;
        std::string prefix; ///< before its printed lines: empty for the first
        Clock::time_point openedAt{};
        Clock::time_point mappedAt{};
        bool mapped = false;
        bool closed = false;
        size_t sizesPrinted = 0;
    };
    std::vector<Editor> editors((size_t)options.editors);
    for (size_t i = 0; i < editors.size(); ++i)
    {
        editors[i].instance = std::make_unique<PluginInstance>(*procs, InstanceConfig{});
        if (i > 0)
            editors[i].prefix = "editor " + std::to_string(i + 1) + ": ";
        if (const AAX_Result result = editors[i].instance->create(); result != 0)
        {
            std::cerr << "glidra-host gui: the instance failed to initialise (" << result << ")\n";
            return 1;
        }
    }
    PluginInstance& instance = *editors.front().instance;
    AAX_IACFEffectParameters& effect = *instance.effect();
    std::map<std::string, std::string> names;
    for (const auto& id : parameterIds(effect))
    {
        AAX_CString name;
        effect.GetParameterName(id.c_str(), &name);
        names[id] = name.StdString();
    }

    if (!options.stateIn.empty())
    {
        if (!Glidra::HostCli::restoreStateFile(instance, options.stateIn, "gui"))
            return 2;
    }
    for (auto& editor : editors)
        editor.instance->host().clearRequests();

    /** Opens an editor's GUI object and shows its window at the view's size; the exit status on failure. */
    const auto openEditor = [](Editor& editor) -> int
    {
        editor.openedAt = Clock::now();
        if (const AAX_Result result = editor.instance->openGUI(true); result != 0)
        {
            std::cerr << "glidra-host gui: the GUI object failed to open (" << result << ")\n";
            return 1;
        }
        editor.window = editor.instance->view()->window();
        if (editor.window == nullptr)
        {
#if defined(_WIN32)
            std::cerr
                << "glidra-host gui: cannot open a window (under wine: no X display; run under xvfb-run "
                   "-a)\n";
#else
            std::cerr << "glidra-host gui: no X display to open a window on (run under xvfb-run -a)\n";
#endif
            return 2;
        }
        AAX_Point viewSize;
        editor.instance->gui()->GetViewSize(&viewSize);
        editor.window->setTitle("Tonvale Glidra");
        editor.window->resize((int)viewSize.horz, (int)viewSize.vert);
        editor.window->show();
        return 0;
    };
    if (const int failed = openEditor(editors.front()); failed != 0)
        return failed;

    const auto printSizes = [](Editor& editor)
    {
        const auto& requests = editor.instance->view()->sizeRequests();
        for (; editor.sizesPrinted < requests.size(); ++editor.sizesPrinted)
        {
            const auto& [w, h] = requests[editor.sizesPrinted];
            std::printf("%sview-size %dx%d\n", editor.prefix.c_str(), w, h);
        }
        std::fflush(stdout);
    };

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    bool closeRequested = false;
    bool resizeSent = false;
    bool neverShown = false;
    size_t opened = 1;
    const auto runFor =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    while (!closeRequested && !neverShown && stopRequested == 0)
    {
        size_t open = 0;
        for (size_t i = 0; i < opened; ++i)
            open += editors[i].closed ? 0 : 1;
        for (size_t i = 0; i < opened; ++i)
        {
            Editor& editor = editors[i];
            if (editor.closed)
                continue;
            editor.instance->gui()->TimerWakeup();
            for (const auto& event : editor.window->pollEvents())
            {
                if (event.kind == HostWindow::Event::Kind::mapped && !editor.mapped)
                {
                    editor.mapped = true;
                    editor.mappedAt = Clock::now();
                    std::printf("window=0x%llx\n", (unsigned long long)editor.window->id());
                }
                else if (event.kind == HostWindow::Event::Kind::resized)
                    std::printf("%shost-view %dx%d\n", editor.prefix.c_str(), event.width, event.height);
                else if (event.kind == HostWindow::Event::Kind::closeRequested)
                {
                    // The last open window ends the session as its close button always did; one of several
                    // closes its editor only.
                    if (open == 1)
                        closeRequested = true;
                    else if (!editor.closed)
                    {
                        const auto id = (unsigned long long)editor.window->id();
                        editor.closed = true;
                        --open;
                        editor.instance->closeGUI();
                        std::printf("closed 0x%llx\n", id);
                    }
                }
            }
            if (editor.closed)
                continue;
            printSizes(editor);
            printRequests(editor.instance->host(), names, editor.prefix);
            if (!editor.mapped && Clock::now() - editor.openedAt > kMapTimeout)
            {
                std::cerr << "glidra-host gui: the window was never shown\n";
                neverShown = true;
                break;
            }
        }
        std::fflush(stdout);
        Editor& first = editors.front();
        // The next editor opens once the one before it is shown, as a person opens one after another.
        if (!neverShown && opened < editors.size() && editors[opened - 1].mapped)
        {
            if (const int failed = openEditor(editors[opened]); failed != 0)
            {
                for (auto& editor : editors)
                    editor.instance->closeGUI();
                return failed;
            }
            ++opened;
        }
        if (first.mapped && !first.closed && options.size > 0 && !resizeSent)
        {
            // The host's own resize request: its window changes size and the plug-in follows.
            resizeSent = true;
            std::printf("host-resize %dx%d\n", options.size, options.size);
            first.window->resize(options.size, options.size);
        }
        // The time runs from the moment the last window is shown.
        if (opened == editors.size() && editors.back().mapped &&
            Clock::now() - editors.back().mappedAt >= runFor)
            break;
        std::this_thread::sleep_for(kWakeInterval);
    }

    int status = editors.front().mapped && !neverShown ? 0 : 1;
    if (!options.snapshot.empty())
    {
        const auto pixels = editors.front().closed ? HostWindow::Pixels{} : editors.front().window->capture();
        if (writePng(pixels, options.snapshot))
            std::printf("snapshot %s %dx%d\n", options.snapshot.c_str(), pixels.width, pixels.height);
        else
        {
            std::cerr << "glidra-host gui: cannot write the snapshot '" << options.snapshot << "'\n";
            status = 2;
        }
    }

    // The view counts as any host object: every reference the plug-in took on it must be back once the
    // window is closed.
    for (auto& editor : editors)
    {
        editor.instance->closeGUI();
        printRequests(editor.instance->host(), names, editor.prefix);
    }

    if (!options.stateOut.empty() && !Glidra::HostCli::saveStateFile(instance, options.stateOut, "gui"))
        status = 2;
    acfUInt32 hostReferences = 0;
    acfUInt32 viewReferences = 0;
    for (auto& editor : editors)
    {
        editor.instance->destroy();
        hostReferences += editor.instance->host().refCount();
        viewReferences += editor.instance->viewReferencesKept();
    }
    const int32_t liveObjects = plugin.liveObjects();
    if (hostReferences != 0 || viewReferences != 0 || liveObjects != 0)
    {
        std::printf("leaks: host object references %u, view references %u, plug-in objects %d\n",
                    hostReferences, viewReferences, liveObjects);
        status = 1;
    }
    else
        std::printf("closed cleanly\n");
    std::fflush(stdout);
    return status;
}
} // namespace

GLIDRA_HOST_COMMAND(
    {"gui",
     "<library> [--size N] [--seconds T] [--snapshot FILE.png] [--state-in FILE] "
     "[--state-out FILE] [--editors N]",
     "opens the plug-in's editor in a window of the host's (X11; Win32 on Windows) as a host "
     "does and prints the host events it receives (--size: the host resizes its window to N x N "
     "once shown; --editors: N instances, each with its editor in a window of its own, opened "
     "one after the other; the options are about the first)",
     runGui});
