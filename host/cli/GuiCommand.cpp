// glidra-host gui: opens the plug-in's editor in a real window, as a host does: makes one stereo instance,
// opens a GUI object over a view container around the host's own window (X11, or Win32 on Windows, where the
// host's loop also pumps the thread's window messages), sizes the window to the view,
// wakes the GUI object up a hundred times a second and reports, one line each, what the plug-in tells the
// host meanwhile (parameter touch, set and release; view sizes). At the end it can write a snapshot of the
// window and the instance's state, closes the view and checks that every host object was given back.

#include "host/cli/CommandSupport.h"
#include "host/cli/HostCommand.h"
#include "aax/AAX_CString.h"
#include "host/lib/LoadedPlugin.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <thread>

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

/** Prints the plug-in's automation requests since the last call, one line each, with parameter names. */
void printRequests(InstanceHostObject& host, const std::map<std::string, std::string>& names)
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
            std::printf("touch %s\n", name.c_str());
            break;
        case AutomationRequest::Kind::setValue:
            std::printf("set %s %.6f\n", name.c_str(), r.value);
            break;
        case AutomationRequest::Kind::release:
            std::printf("release %s\n", name.c_str());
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
    InstanceConfig config;
    PluginInstance instance(*procs, config);
    if (const AAX_Result result = instance.create(); result != 0)
    {
        std::cerr << "glidra-host gui: the instance failed to initialise (" << result << ")\n";
        return 1;
    }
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
    instance.host().clearRequests();

    if (const AAX_Result result = instance.openGUI(true); result != 0)
    {
        std::cerr << "glidra-host gui: the GUI object failed to open (" << result << ")\n";
        return 1;
    }
    HostView& view = *instance.view();
    HostWindow* window = view.window();
    if (window == nullptr)
    {
#if defined(_WIN32)
        std::cerr
            << "glidra-host gui: cannot open a window (under wine: no X display; run under xvfb-run -a)\n";
#else
        std::cerr << "glidra-host gui: no X display to open a window on (run under xvfb-run -a)\n";
#endif
        return 2;
    }
    AAX_IACFEffectGUI& gui = *instance.gui();
    AAX_Point viewSize;
    gui.GetViewSize(&viewSize);
    window->setTitle("Tonvale Glidra");
    window->resize((int)viewSize.horz, (int)viewSize.vert);
    window->show();

    size_t sizesPrinted = 0;
    const auto printSizes = [&]
    {
        for (; sizesPrinted < view.sizeRequests().size(); ++sizesPrinted)
        {
            const auto& [w, h] = view.sizeRequests()[sizesPrinted];
            std::printf("view-size %dx%d\n", w, h);
        }
        std::fflush(stdout);
    };

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    bool mapped = false;
    bool closeRequested = false;
    bool resizeSent = false;
    const auto opened = Clock::now();
    Clock::time_point mappedAt{};
    const auto runFor =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    while (!closeRequested && stopRequested == 0)
    {
        gui.TimerWakeup();
        for (const auto& event : window->pollEvents())
        {
            if (event.kind == HostWindow::Event::Kind::mapped && !mapped)
            {
                mapped = true;
                mappedAt = Clock::now();
                std::printf("window=0x%llx\n", (unsigned long long)window->id());
            }
            else if (event.kind == HostWindow::Event::Kind::resized)
                std::printf("host-view %dx%d\n", event.width, event.height);
            else if (event.kind == HostWindow::Event::Kind::closeRequested)
                closeRequested = true;
        }
        printSizes();
        printRequests(instance.host(), names);

        if (!mapped && Clock::now() - opened > kMapTimeout)
        {
            std::cerr << "glidra-host gui: the window was never shown\n";
            break;
        }
        if (mapped && options.size > 0 && !resizeSent)
        {
            // The host's own resize request: its window changes size and the plug-in follows.
            resizeSent = true;
            std::printf("host-resize %dx%d\n", options.size, options.size);
            window->resize(options.size, options.size);
        }
        if (mapped && Clock::now() - mappedAt >= runFor)
            break;
        std::this_thread::sleep_for(kWakeInterval);
    }

    int status = mapped ? 0 : 1;
    if (!options.snapshot.empty())
    {
        const auto pixels = window->capture();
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
    instance.closeGUI();
    printRequests(instance.host(), names);

    if (!options.stateOut.empty() && !Glidra::HostCli::saveStateFile(instance, options.stateOut, "gui"))
        status = 2;
    instance.destroy();
    const acfUInt32 hostReferences = instance.host().refCount();
    const acfUInt32 viewReferences = instance.viewReferencesKept();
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
     "[--state-out FILE]",
     "opens the plug-in's editor in a window of the host's (X11; Win32 on Windows) as a host "
     "does and prints the host events it receives (--size: the host resizes its window to N x N "
     "once shown)",
     runGui});
