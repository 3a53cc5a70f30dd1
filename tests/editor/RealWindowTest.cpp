// The editor in a real window, used as a person uses it: the stand-in host opens it through the GUI object
// on an X server of the test's own, with a window manager (openbox) for focus and menus, and xdotool sends
// real pointer events through XTest. What the host receives (its printed events, the saved state) shows
// what the clicks did.
#include "editor/ApplicationInfo.h"
#include "host/lib/InstanceHost.h"
#include "support/FactorySetsCopied.h"
#include "support/MakeFolder.h"
#include "support/RecordingXdgOpen.h"
#include "support/SkipOrFail.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace GlidraTest
{
/** Asks the window manager on `display` to close `window` (a task bar's request; WindowManagerClose.cpp);
    whether the request was sent. */
bool askWindowManagerToClose(const std::string& display, const std::string& window);
} // namespace GlidraTest

namespace
{
using namespace std::chrono_literals;

/** How long a step waits for the state it needs (a line of the host's, a window, a click's effect) before it
    counts as hung. A guard against a hang, never an estimate of how long a step takes: a machine at a load of
    20 to 60 may take many seconds for what an idle one does at once, and every wait ends as soon as its
    state comes. */
constexpr std::chrono::milliseconds hangGuard = 60s;

/** How long the host is given to name its window: longer than its own guard for the window to be shown
    (120 s), so that a host that gives up says why before the test stops waiting. */
constexpr std::chrono::milliseconds hostWindowGuard = 180s;

/** Polls `condition` until it holds; false only when `limit` passes first. No step relies on a time, only on
    the state it waits for. */
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = hangGuard)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

/** Where a window is on the screen, as the X server has it now. */
struct Placement
{
    bool viewable = false;
    int x = 0, y = 0, width = 0, height = 0;
};

/** A child process of the test's own, with its standard output as lines. Killed (by its id) if still running
    when the object goes. */
class Child
{
public:
    /** Standard error goes to `errorFile`, or nowhere when it is empty. */
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          bool captureOutput, const std::string& errorFile = {})
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry(*e);
            if (env.count(entry.substr(0, entry.find('='))) == 0)
                environment.push_back(entry);
        }
        for (const auto& [key, value] : env)
            environment.push_back(key + "=" + value);
        std::vector<char*> envp, args;
        for (auto& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argvCopy = argv;
        for (auto& a : argvCopy)
            args.push_back(a.data());
        args.push_back(nullptr);

        int fds[2] = {-1, -1};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (captureOutput && ::pipe(fds) == 0)
        {
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        }
        else
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                         errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (fds[1] >= 0)
            ::close(fds[1]);
        out = fds[0];
    }

    ~Child()
    {
        if (pid > 0 && !exited)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }

    bool started() const noexcept { return pid > 0; }
    /** Whether the process is still running (reaps it when it has ended). */
    bool running()
    {
        if (pid <= 0 || exited)
            return false;
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            exited = true;
        return !exited;
    }
    pid_t id() const noexcept { return pid; }

    /** Waits for a line that starts with `prefix`; the whole line, or nullopt after the timeout. */
    std::optional<std::string> waitForLine(const std::string& prefix, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            for (; scanned < lines.size(); ++scanned)
                if (lines[scanned].rfind(prefix, 0) == 0)
                    return lines[scanned++];
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms || !readSome(left))
                return std::nullopt;
        }
    }

    /** Every line read so far. */
    const std::vector<std::string>& output() const noexcept { return lines; }
    /** Starts reading again from the first line. */
    void rewind() noexcept { scanned = 0; }

    /** Asks the child to stop (SIGTERM) and waits for it; its exit code (128 + the signal that ended it), or
        -1 when it did not end in time. */
    int stop(std::chrono::milliseconds timeout = hangGuard)
    {
        if (pid <= 0)
            return -1;
        ::kill(pid, SIGTERM);
        return wait(timeout);
    }

    int wait(std::chrono::milliseconds timeout = hangGuard)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline)
        {
            while (out >= 0 && readSome(0ms))
            {
            }
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                while (out >= 0 && readSome(0ms))
                {
                }
                // A last line without its line end still counts.
                if (!pending.empty())
                    lines.push_back(std::exchange(pending, {}));
                // Ended by a signal: 128 + the signal, as a shell says it.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    bool readSome(std::chrono::milliseconds timeout)
    {
        pollfd p{out, POLLIN, 0};
        if (out < 0 || ::poll(&p, 1, (int)timeout.count()) <= 0)
            return false;
        char buffer[4096];
        const auto n = ::read(out, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending.append(buffer, (size_t)n);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
        {
            lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid = -1;
    int out = -1;
    bool exited = false;
    std::string pending;
    std::vector<std::string> lines;
    size_t scanned = 0;
};

bool onPath(const char* program)
{
    Child which({"sh", "-c", std::string("command -v ") + program}, {}, false);
    return which.started() && which.wait() == 0;
}

/** An X server and a window manager of this test program's own. */
class Desktop
{
public:
    /** The program's desktop, started on the first call; nullptr when it cannot be, and then `problem` says
        why (the same for every test). */
    static Desktop* get(std::string& problem)
    {
        static std::string why;
        static std::unique_ptr<Desktop> desktop = []
        {
            auto d = std::unique_ptr<Desktop>(new Desktop(why));
            return d->display.empty() ? nullptr : std::move(d);
        }();
        problem = why;
        return desktop.get();
    }

    const std::string& name() const noexcept { return display; }

    /** Runs xdotool with the arguments on this display; true when it succeeded. */
    bool xdotool(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Child tool(argv, {{"DISPLAY", display}}, false);
        return tool.started() && tool.wait() == 0;
    }

    /** xdotool's answer (first line), e.g. for `search`. */
    std::string xdotoolOutput(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Child tool(argv, {{"DISPLAY", display}}, true);
        tool.wait();
        return tool.output().empty() ? std::string() : tool.output().front();
    }

    /** The framework's open popup menu window (a preset list is one too), or empty. */
    std::string menuWindow() const { return xdotoolOutput({"search", "--onlyvisible", "--name", "^menu$"}); }

    /** Every open popup menu window (a menu and its open sub-menus). */
    std::vector<std::string> menuWindows() const
    {
        Child search({"xdotool", "search", "--onlyvisible", "--name", "^menu$"}, {{"DISPLAY", display}},
                     true);
        search.wait();
        return search.output();
    }

    /** Waits up to `limit` for a menu window to show; its id, or empty. */
    std::string waitForMenuWindow(std::chrono::milliseconds limit) const
    {
        std::string menu;
        eventually([&] { return !(menu = menuWindow()).empty(); }, limit);
        return menu;
    }

    /** The window's map state and absolute place (xwininfo), or nullopt when it is gone. */
    std::optional<Placement> placement(const std::string& window) const
    {
        Child info({"xwininfo", "-id", window}, {{"DISPLAY", display}}, true);
        if (info.wait() != 0)
            return std::nullopt;
        Placement p;
        bool known = false;
        for (const auto& line : info.output())
        {
            const auto value = [&line](const char* key, int& out)
            {
                const auto at = line.find(key);
                if (at != std::string::npos)
                    out = std::atoi(line.c_str() + at + std::strlen(key));
                return at != std::string::npos;
            };
            known = value("Absolute upper-left X:", p.x) || known;
            value("Absolute upper-left Y:", p.y);
            value("  Width:", p.width);
            value("  Height:", p.height);
            if (line.find("Map State: IsViewable") != std::string::npos)
                p.viewable = true;
        }
        return known ? std::optional<Placement>(p) : std::nullopt;
    }

    /** Whether the keyboard focus is in the window `frame` or anywhere below it. */
    bool hasFocus(const std::string& frame) const
    {
        // xdotool names the focused window in decimal; nothing (or no number) when it cannot tell.
        const auto focused = xdotoolOutput({"getwindowfocus"});
        char* end = nullptr;
        const unsigned long id = std::strtoul(focused.c_str(), &end, 10);
        if (focused.empty() || end == focused.c_str() || id == 0)
            return false;
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", id);
        if (frame == hex)
            return true;
        Child tree({"xwininfo", "-id", frame, "-tree"}, {{"DISPLAY", display}}, true);
        tree.wait();
        for (const auto& line : tree.output())
            if (line.find(std::string(hex) + " ") != std::string::npos)
                return true;
        return false;
    }

    /** Waits until openbox manages the screen, so that no window of a test opens before it; starts it
        again if it ended. Whether it does, and if not, what openbox said. */
    bool windowManagerReady(std::string& problem)
    {
        for (int start = 0; start < 3; ++start)
        {
            if (windowManager == nullptr || !windowManager->running())
                windowManager =
                    std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"},
                                            std::map<std::string, std::string>{{"DISPLAY", display}}, false,
                                            wmLog.getFullPathName().toStdString());
            if (eventually([this] { return managed() || !windowManager->running(); }, 120s) && managed())
                return true;
        }
        problem = "openbox " + std::string(windowManager->running() ? "runs" : "ended") +
                  "; it said: " + wmLog.loadFileAsString().toStdString();
        return false;
    }

    /** A window's width and height in pixels ({0, 0} when xdotool cannot tell). */
    std::pair<int, int> windowSize(const std::string& window) const
    {
        Child geometry({"xdotool", "getwindowgeometry", "--shell", window}, {{"DISPLAY", display}}, true);
        geometry.wait();
        int w = 0, h = 0;
        for (const auto& line : geometry.output())
        {
            if (line.rfind("WIDTH=", 0) == 0)
                w = std::atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0)
                h = std::atoi(line.c_str() + 7);
        }
        return {w, h};
    }

private:
    bool managed() const
    {
        Child probe({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, {{"DISPLAY", display}}, true);
        probe.wait();
        return !probe.output().empty() && probe.output().front().find("window id") != std::string::npos;
    }

    explicit Desktop(std::string& problem)
    {
        std::string missing;
        for (const char* tool :
             {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "xwd", "convert", "import"})
            if (!onPath(tool))
                missing += (missing.empty() ? "" : ", ") + std::string(tool);
        if (!missing.empty())
        {
            problem = "needs " + missing + " on PATH (tools/setup.sh installs them)";
            return;
        }
        // The server names its free display number on the given descriptor once it is ready.
        int fds[2];
        if (::pipe(fds) != 0)
        {
            problem = "no pipe for Xvfb to name its display on: " + std::string(std::strerror(errno));
            return;
        }
        // -noreset: a server that resets when its last client leaves drops whoever connects meanwhile (a
        // probe ending as openbox or the host starts).
        server = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "1600x1400x24", "-nolisten", "tcp", "-noreset"},
            std::map<std::string, std::string>{}, false, serverLog.getFullPathName().toStdString());
        ::close(fds[1]);
        // Xvfb writes the number and a line end once it accepts clients, and the pipe ends when Xvfb does:
        // wait for either. The limit only guards against a server that hangs without ending.
        std::string named;
        bool pipeEnded = false;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (server->started() && !pipeEnded && named.find('\n') == std::string::npos)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left <= 0ms || (::poll(&p, 1, (int)left.count()) < 0 && errno != EINTR))
                break;
            if ((p.revents & (POLLIN | POLLHUP)) == 0)
                continue;
            char buffer[16];
            const auto n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                named.append(buffer, (size_t)n);
            pipeEnded = n == 0 || (n < 0 && errno != EINTR);
        }
        ::close(fds[0]);
        if (named.find('\n') != std::string::npos)
        {
            // openbox starts on it later, and names itself on the root window once it manages the screen
            // (windowManagerReady).
            display = std::string(":").append(std::to_string(std::atoi(named.c_str())));
            return;
        }
        if (!server->started())
            problem = "Xvfb could not be started";
        else if (pipeEnded)
            problem =
                "Xvfb ended without naming a display (exit status " + std::to_string(server->wait()) + ")";
        else
            problem = "Xvfb named no display in 120 s";
        problem += "; it said: " + serverLog.loadFileAsString().toStdString();
    }

    std::string display;
    juce::TemporaryFile serverLogHolder{".log"};
    juce::File serverLog = serverLogHolder.getFile();
    juce::TemporaryFile wmLogHolder{".log"};
    juce::File wmLog = wmLogHolder.getFile();
    std::unique_ptr<Child> server;
    std::unique_ptr<Child> windowManager;
};

/** The stand-in host with the plug-in's editor open, HOME in a folder of its own. */
struct RealWindow : ::testing::Test
{
    void SetUp() override
    {
        std::string problem;
        desktop = Desktop::get(problem);
        if (desktop == nullptr)
            GLIDRA_SKIP_OR_FAIL("no X server and window manager of the test's own: " + problem);
        ASSERT_TRUE(desktop->windowManagerReady(problem))
            << "no window manager on the test's X server: " << problem;
        juce::String error;
        home = TestSupport::makeFreshFolder(juce::File::getSpecialLocation(juce::File::tempDirectory),
                                            "glidra-home-", error);
        ASSERT_NE(home, juce::File()) << error;
        // The host's editor finds its documents folder in HOME; it leaves the machine's factory presets
        // alone.
        ASSERT_TRUE(TestSupport::markFactorySetsCopied(home.getChildFile("Documents")));
        stateFile = home.getChildFile("state.bin");
        hostErrors = home.getChildFile("host-errors.txt");
    }

    void TearDown() override
    {
        if (HasFailure() && host != nullptr)
            for (const auto& line : host->output())
                std::printf("host: %s\n", line.c_str());
        home.deleteRecursively();
    }

    /** Opens the editor; the host window's id, or "" when it never showed. */
    std::string open(const std::vector<std::string>& extra = {})
    {
        // The test closes the window itself (SIGTERM, as the close button); the host's own time limit is only
        // there should the test die first.
        std::vector<std::string> argv{GLIDRA_HOST_TOOL,
                                      "gui",
                                      GLIDRA_PLUGIN_LIBRARY,
                                      "--seconds",
                                      "3600",
                                      "--state-out",
                                      stateFile.getFullPathName().toStdString()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        host = std::make_unique<Child>(
            argv,
            std::map<std::string, std::string>{{"DISPLAY", desktop->name()},
                                               {"HOME", home.getFullPathName().toStdString()}},
            true, hostErrors.getFullPathName().toStdString());
        const auto line = host->waitForLine("window=", hostWindowGuard);
        if (!line)
        {
            const int code = host->wait();
            ADD_FAILURE() << "the host named no window; it ended with " << code
                          << " and said: " << hostErrors.loadFileAsString();
            return {};
        }
        window = line->substr(7);
        // Ready for a person once it is shown where the window manager placed it (openbox places a window
        // before it maps it), its face is drawn (a screenshot, xwd read by ImageMagick, is no longer
        // black) and it has the keyboard focus.
        if (!eventually([this] { return desktop->placement(window).value_or(Placement{}).viewable; }))
        {
            ADD_FAILURE() << "the window was never mapped";
            return {};
        }
        if (!eventually([this] { return meanBrightness() >= 0.05; }))
        {
            ADD_FAILURE() << "the window's face was never drawn";
            return {};
        }
        if (!focus())
        {
            ADD_FAILURE() << "the window never got the keyboard focus";
            return {};
        }
        return window;
    }

    /** Gives the plug-in's window the keyboard focus, as a person does when the window manager has not: a
        click on the face where no control is. Whether it has the focus in the end. */
    bool focus()
    {
        if (eventually([this] { return desktop->hasFocus(window); }, 5s))
            return true;
        return click(60 * size / 650, 200 * size / 650) &&
               eventually([this] { return desktop->hasFocus(window); });
    }

    /** Mean brightness (0..1) of the host window as a screenshot shows it; 0 when it cannot be taken. */
    double meanBrightness() const { return meanBrightnessOf(window); }

    /** Mean brightness (0..1) of a window as a screenshot shows it; 0 when it cannot be taken. */
    double meanBrightnessOf(const std::string& shown) const
    {
        Child shot(
            {"sh", "-c",
             "xwd -silent -id " + shown + " | convert xwd:- -colorspace Gray -format '%[fx:mean]' info:"},
            {{"DISPLAY", desktop->name()}}, true);
        shot.wait();
        return shot.output().empty() ? 0.0 : std::atof(shot.output().front().c_str());
    }

    /** Point (x, y) in the editor at 650 px: the design-space point halved. */
    bool click(int x, int y, int button = 1)
    {
        return desktop->xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y),
                                 "click", std::to_string(button)});
    }

    /** Closes the window and reads the saved processor state. */
    std::unique_ptr<juce::XmlElement> closeAndReadState()
    {
        EXPECT_EQ(host->stop(), 0);
        EXPECT_TRUE(host->waitForLine("closed cleanly", hangGuard).has_value())
            << "no leak, no failure at the end";
        juce::MemoryBlock bytes;
        if (!stateFile.loadFileAsData(bytes))
            return nullptr;
        std::vector<Glidra::HostLib::SavedChunk> chunks;
        const auto* data = static_cast<const uint8_t*>(bytes.getData());
        if (!Glidra::HostLib::deserialiseChunks(std::vector<uint8_t>(data, data + bytes.getSize()), chunks))
            return nullptr;
        for (const auto& chunk : chunks)
            if (chunk.id == AAX_FourCharCode("juce"))
                return juce::AudioProcessor::getXmlFromBinary(chunk.data.data(), (int)chunk.data.size());
        return nullptr;
    }

    Desktop* desktop = nullptr;
    juce::File home;
    juce::File stateFile;
    juce::File hostErrors;
    std::unique_ptr<Child> host;
    std::string window;
    /** The editor's width in pixels, as far as the test has made it. */
    int size = 650;
};

/** Moves the pointer onto (x, y) of a menu window and lets it rest there, as a person does, so the menu
    highlights the row (and opens a sub-menu). The rest only makes a first click likely to count: what the
    click did is checked, and a click the settling menu dropped is repeated (menuSettles). */
bool restOn(const Desktop& desktop, const std::string& menu, int x, int y)
{
    const bool moved =
        desktop.xdotool({"mousemove", "--window", menu, std::to_string(x - 10), std::to_string(y - 2)}) &&
        desktop.xdotool({"mousemove", "--window", menu, std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(600ms);
    return moved;
}

/** Why the framework's popup menu can let a person's action on it go: it acts on a button's release only once
    it is 250 ms old, and it sees the pointer and the buttons through a poll of its own, 20 times a second,
   which a busy machine runs late; a click before then or between two polls, or a rest before the menu took
   the pointer's moves, does nothing. A person then does it again. */
constexpr const char* menuSettles =
    "the menu acts on the pointer only through its own 20 Hz poll and on a release only from 250 ms after it "
    "opened: a click or rest it did not see while it settled is made again";

/** A person's action (a click, the pointer coming to rest on a row and a click) that is to bring about
    `reached`, waited for after each try. A click on a window that is shown and holds the focus is taken: an
    action that visibly did nothing (`unchanged`: the screen is still as it was before it) is the control's
    fault and fails at once, unless `retryCause` names the framework's known reason for missing it (a menu
    still settling, menuSettles); then it is made again, up to four times, each retry printed with that
   reason. An action that changed something else ends it as a failure, since what the test checks would no
   longer follow from it. `what` names the state in the messages. */
::testing::AssertionResult actUntil(const char* what, const std::function<bool()>& act,
                                    const std::function<bool()>& reached,
                                    const std::function<bool()>& unchanged, const char* retryCause = nullptr,
                                    std::chrono::milliseconds wait = hangGuard)
{
    const int attempts = retryCause != nullptr ? 4 : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        if (!act())
            return ::testing::AssertionFailure()
                   << "xdotool could not act (try " << attempt << ") for " << what;
        // Looked at once more after the wait: the state may have come just as the wait ended.
        if (eventually(reached, wait) || reached())
        {
            if (attempt > 1)
                std::printf("actUntil: %s: reached at try %d\n", what, attempt);
            return ::testing::AssertionSuccess();
        }
        if (!unchanged())
            return ::testing::AssertionFailure()
                   << "try " << attempt << " changed something else, and not to what was wanted: " << what;
        if (retryCause == nullptr)
            return ::testing::AssertionFailure()
                   << "the action visibly did nothing (the window was shown and held the focus), and no "
                      "cause "
                      "of the framework's excuses that: the control ignored it; wanted: "
                   << what;
        if (attempt < attempts)
            std::printf("actUntil: %s: try %d did nothing; again, since %s\n", what, attempt, retryCause);
    }
    return ::testing::AssertionFailure() << attempts << " tries visibly did nothing; wanted: " << what;
}

/** Gives the plug-in's window the focus, then clicks (x, y) with `button`, which must show a menu window (a
    menu, the preset list); its id, or "" with the reason added as a failure. */
std::string openMenu(RealWindow& w, int x, int y, int button = 1)
{
    if (!w.focus())
    {
        ADD_FAILURE() << "the window never got the keyboard focus";
        return {};
    }
    std::string menu;
    const auto opened = actUntil(
        "a menu window", [&] { return w.click(x, y, button); },
        [&] { return !(menu = w.desktop->menuWindow()).empty(); },
        [&] { return w.desktop->menuWindow().empty() && w.desktop->hasFocus(w.window); });
    EXPECT_TRUE(opened);
    return opened ? menu : std::string();
}

/** Chooses the row at (x, y) of the open menu window `menu`, as a person does: the pointer rests on it and
    clicks. Choosing closes the menu; a click that left it open went unseen while it settled, and is
    repeated. */
::testing::AssertionResult chooseRow(RealWindow& w, const std::string& menu, int x, int y)
{
    return actUntil(
        "the menu closing on the chosen row",
        [&] {
            return restOn(*w.desktop, menu, x, y) && w.desktop->xdotool({"click", "1"});
        },
        [&] { return w.desktop->menuWindow().empty(); }, [&] { return w.desktop->menuWindow() == menu; },
        menuSettles);
}

// Centres of the controls in a 650-pixel window (their design-space bounds halved).
constexpr int footSwitchX = 477, footSwitchY = 558;
constexpr int pedalX = 245, pedalY = 326;

TEST_F(RealWindow, AClickOnTheFootSwitchTurnsTheEffectOffAndTheHostSeesTouchSetRelease)
{
    ASSERT_FALSE(open().empty());
    host->rewind();
    EXPECT_TRUE(host->waitForLine("view-size 650x650", hangGuard).has_value())
        << "a first instance opens at 650";
    ASSERT_TRUE(click(footSwitchX, footSwitchY));
    EXPECT_TRUE(host->waitForLine("touch onBypass", hangGuard).has_value());
    EXPECT_TRUE(host->waitForLine("set onBypass 0.000000", hangGuard).has_value());
    EXPECT_TRUE(host->waitForLine("release onBypass", hangGuard).has_value());

    ASSERT_TRUE(click(footSwitchX, footSwitchY));
    EXPECT_TRUE(host->waitForLine("set onBypass 1.000000", hangGuard).has_value())
        << "a second click turns it on again";
    closeAndReadState();
}

TEST_F(RealWindow, DraggingThePedalUpMovesPedalPos)
{
    ASSERT_FALSE(open().empty());
    ASSERT_TRUE(desktop->xdotool({"mousemove", "--window", window, std::to_string(pedalX),
                                  std::to_string(pedalY + 60), "mousedown", "1"}));
    // The pointer's moves reach the window in order, however fast they come.
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(desktop->xdotool({"mousemove", "--window", window, std::to_string(pedalX),
                                      std::to_string(pedalY + 60 - 20 * step)}));
    ASSERT_TRUE(desktop->xdotool({"mouseup", "1"}));
    EXPECT_TRUE(host->waitForLine("touch pedalPos", hangGuard).has_value());
    EXPECT_TRUE(host->waitForLine("release pedalPos", hangGuard).has_value()) << "the drag ended";

    // The last value the host was sent is well above 0.
    auto state = closeAndReadState();
    double last = 0.0;
    for (const auto& line : host->output())
        if (line.rfind("set pedalPos ", 0) == 0)
            last = std::atof(line.c_str() + 13);
    EXPECT_GT(last, 0.3);
    ASSERT_NE(state, nullptr);
}

TEST_F(RealWindow, ARightClickOnTheFootSwitchOffersTheMidiLearnMenuWhoseClearItemClearsTheMapping)
{
    ASSERT_FALSE(open().empty());
    // A menu stays open only while the plug-in's window has the focus.
    const auto menu = openMenu(*this, footSwitchX, footSwitchY, 3);
    ASSERT_FALSE(menu.empty()) << "no menu window appeared";
    // The menu holds "Learn", a separator and "Clear Controllers": the last row is the bottom of the window.
    // A click that closed the menu is judged by the mapping it left.
    const auto [w, h] = desktop->windowSize(menu);
    ASSERT_GT(h, 24);
    EXPECT_TRUE(chooseRow(*this, menu, w / 2, h - 12));

    auto state = closeAndReadState();
    ASSERT_NE(state, nullptr);
    const auto* midi = state->getChildByName("MidiProperties");
    ASSERT_NE(midi, nullptr);
    const auto* footSwitch = midi->getChildByAttribute("property", "onBypass");
    ASSERT_NE(footSwitch, nullptr);
    EXPECT_EQ(footSwitch->getIntAttribute("midiNumber"), 128) << "Clear Controllers: matches no controller";
    EXPECT_EQ(midi->getChildByAttribute("property", "pedalPos")->getIntAttribute("midiNumber"), -1)
        << "the pedal's mapping is untouched";
}

TEST_F(RealWindow, HostResizeRequestsReachTheEditorWithinItsLimits)
{
    struct Case
    {
        int requested;
        int taken;
    };
    for (const Case c : {Case{1000, 1000}, Case{2000, 1300}, Case{300, 460}})
    {
        SCOPED_TRACE(c.requested);
        ASSERT_FALSE(open({"--size", std::to_string(c.requested)}).empty());
        const auto expected = "view-size " + std::to_string(c.taken) + "x" + std::to_string(c.taken);
        EXPECT_TRUE(host->waitForLine(expected, hangGuard).has_value());
        auto state = closeAndReadState();
        ASSERT_NE(state, nullptr);
        // The editor's scale went into the saved state: the next window opens at this size.
        const auto* scale = state->getChildByAttribute("id", "SCALE");
        ASSERT_NE(scale, nullptr);
        EXPECT_NEAR(scale->getDoubleAttribute("value"), c.taken / 650.0, 1e-3);
    }
}

TEST_F(RealWindow, DraggingTheCornerResizerTellsTheHostTheNewSize)
{
    ASSERT_FALSE(open().empty());
    // The corner resizer's 18-pixel square sits at the bottom right.
    ASSERT_TRUE(desktop->xdotool({"mousemove", "--window", window, "642", "642", "mousedown", "1"}));
    for (int step = 1; step <= 5; ++step)
        ASSERT_TRUE(desktop->xdotool({"mousemove", "--window", window, std::to_string(642 + 40 * step),
                                      std::to_string(642 + 40 * step)}));
    ASSERT_TRUE(desktop->xdotool({"mouseup", "1"}));
    EXPECT_TRUE(host->waitForLine("view-size 8", hangGuard).has_value())
        << "the host hears the size the editor took";
    closeAndReadState();
}

//==============================================================================
// The top bar: the preset browser and the A/B page.

/** A preset file of this product in the window's user preset folder, with the pedal at a value. */
void writeUserPreset(const juce::File& home, const juce::String& name, float pedal)
{
    const auto file =
        home.getChildFile("Documents/Orvane/Presets/TonvaleGlidra").getChildFile(name + ".tgmp");
    file.getParentDirectory().createDirectory();
    juce::XmlElement root("orvanePatch");
    root.setAttribute("version", "1.0");
    root.createNewChildElement("DeviceName")->addTextElement("Tonvale Glidra");
    auto* properties = root.createNewChildElement("Properties");
    properties->setAttribute("deviceProductID", "com.orvane.TonvaleGlidra");
    properties->setAttribute("deviceVersion", "1.0.4");
    properties->setAttribute("presetVersion", "1.2");
    auto* value = properties->createNewChildElement("Value");
    value->setAttribute("property", "pedalPos");
    value->setAttribute("type", "number");
    value->addTextElement(juce::String(pedal, 5));
    ASSERT_TRUE(root.writeTo(file));
}

/** Centres of the top bar's controls in a 650-pixel window. */
constexpr int presetBoxX = 250, topBarY = 15;
constexpr int channelAX = 538, channelBX = 580;

/** The value of the last "set <name> v" line the host printed since `from`, or -1. */
double lastSet(const std::vector<std::string>& lines, const std::string& name, size_t from = 0)
{
    double value = -1.0;
    const auto prefix = "set " + name + " ";
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            value = std::atof(lines[i].c_str() + prefix.size());
    return value;
}

TEST_F(RealWindow, ChoosingAPresetFromTheBrowserLoadsItAndTheChannelsSwitch)
{
    writeUserPreset(home, "Alpha", 0.25f);
    writeUserPreset(home, "Bravo", 0.75f);
    ASSERT_FALSE(open().empty());

    // Channel B, then Bravo from the list: row 2 of a two-row list. The window takes the clicks in order.
    ASSERT_TRUE(click(channelBX, topBarY));
    const auto list = openMenu(*this, presetBoxX, topBarY);
    ASSERT_FALSE(list.empty()) << "the preset list did not open";
    const auto [w, h] = desktop->windowSize(list);
    ASSERT_GT(h, 20);
    ASSERT_TRUE(chooseRow(*this, list, w / 2, h * 3 / 4));
    EXPECT_TRUE(host->waitForLine("set pedalPos 0.750000", hangGuard).has_value())
        << "the host hears Bravo's pedal";

    // A, then B again: each click applies that channel's values (A still has the default pedal 0). The
    // lines of one click all come before those of the next.
    ASSERT_TRUE(focus());
    const size_t markA = host->output().size();
    ASSERT_TRUE(click(channelAX, topBarY));
    EXPECT_TRUE(host->waitForLine("set pedalPos 0.000000", hangGuard).has_value()) << "channel A";
    const size_t markB = host->output().size();
    ASSERT_TRUE(click(channelBX, topBarY));
    EXPECT_TRUE(host->waitForLine("set pedalPos 0.750000", hangGuard).has_value()) << "channel B";

    auto state = closeAndReadState();
    EXPECT_DOUBLE_EQ(lastSet(std::vector<std::string>(host->output().begin(), host->output().begin() + markB),
                             "pedalPos", markA),
                     0.0);
    EXPECT_DOUBLE_EQ(lastSet(host->output(), "pedalPos", markB), 0.75);
    ASSERT_NE(state, nullptr);
    const auto* program = state->getChildByName("Properties")->getChildByAttribute("preset", "0");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getIntAttribute("activeChannel"), 1);
    const auto* channelB = program->getChildByAttribute("channel", "1");
    ASSERT_NE(channelB, nullptr);
    EXPECT_TRUE(channelB->getStringAttribute("presetPath").endsWith("/Bravo.tgmp"));
}

//==============================================================================
// The About box.

/** The logo and the options button at the top bar's left end, in a 650-pixel window. */
constexpr int logoX = 15, optionsX = 115;

/** A top-level window of the screen: its id and its bounds. */
struct ScreenWindow
{
    std::string id;
    int width = 0, height = 0, x = 0, y = 0;
};

/** The About box's window, if one is shown: the top-level window of its size for an editor of
    `editorSize` pixels (460 x 350 at the editor's scale, and a one-pixel border), mapped, with its place
    on the screen as it is now. A window of that size that is not mapped yet is not shown: the window
    manager may still hold it at +0+0 before it places and maps it, and a click there is not on the box. */
std::optional<ScreenWindow> aboutBox(const Desktop& desktop, int editorSize)
{
    const double scale = editorSize / 650.0;
    const int width = (int)(460 * scale) + 2, height = (int)(350 * scale) + 2;
    Child list({"xwininfo", "-root", "-children"}, {{"DISPLAY", desktop.name()}}, true);
    list.wait();
    static const std::regex line(R"(^\s+(0x[0-9a-f]+) .*\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s)");
    for (const auto& text : list.output())
    {
        std::smatch m;
        if (!std::regex_search(text, m, line) || std::stoi(m[2]) != width || std::stoi(m[3]) != height)
            continue;
        if (const auto place = desktop.placement(m[1]); place && place->viewable)
            return ScreenWindow{m[1], width, height, place->x, place->y};
    }
    return std::nullopt;
}

/** Waits for the box to be shown (or, with `shown` false, to be gone). */
bool waitForAboutBox(const Desktop& desktop, int editorSize, bool shown)
{
    return eventually([&] { return aboutBox(desktop, editorSize).has_value() == shown; });
}

/** A picture of one window, taken from the screen. */
juce::Image capture(const Desktop& desktop, const std::string& window, const juce::File& file)
{
    Child grab({"import", "-window", window, file.getFullPathName().toStdString()},
               {{"DISPLAY", desktop.name()}}, false);
    grab.wait();
    return juce::ImageFileFormat::loadFrom(file);
}

/** The accent colour of the box's frame. */
const juce::Colour accent(0xffed562b);

/** Whether the box shows drawn: the accent frame (4 pixels wide, 10 inside the content at scale 1, which
    sits inside a one-pixel border), black outside it, at the box's scale. */
bool aboutBoxDrawn(const Desktop& desktop, const ScreenWindow& box, const juce::File& file)
{
    const double scale = (box.width - 2) / 460.0;
    const auto picture = capture(desktop, box.id, file);
    return picture.isValid() && picture.getPixelAt(1 + (int)(12 * scale), box.height / 2) == accent &&
           picture.getPixelAt(1 + (int)(5 * scale), box.height / 2) == juce::Colour(0xff000000);
}

/** Gives the plug-in's window of `editorSize` pixels the focus and clicks the top bar's logo, which must show
    the box (mapped, maybe not yet drawn or focused). */
std::optional<ScreenWindow> showAboutBox(RealWindow& w, int editorSize)
{
    if (!w.focus())
    {
        ADD_FAILURE() << "the window never got the keyboard focus";
        return std::nullopt;
    }
    std::optional<ScreenWindow> box;
    const auto shown = actUntil(
        "the About box", [&] { return w.click(logoX * editorSize / 650, topBarY * editorSize / 650); },
        [&] { return (box = aboutBox(*w.desktop, editorSize)).has_value(); },
        [&]
        {
            return !aboutBox(*w.desktop, editorSize).has_value() && w.desktop->menuWindow().empty() &&
                   w.desktop->hasFocus(w.window);
        });
    EXPECT_TRUE(shown);
    return shown ? box : std::nullopt;
}

/** Opens the About box with the logo (showAboutBox) and waits for it to be drawn and to have the focus. A
    box that shows and then goes, or never gets the focus, is a failure. */
std::optional<ScreenWindow> openAboutBox(RealWindow& w, int editorSize)
{
    auto box = showAboutBox(w, editorSize);
    if (!box)
        return std::nullopt;
    const auto file = w.home.getChildFile("about-check.png");
    const bool ready = eventually(
        [&]
        {
            box = aboutBox(*w.desktop, editorSize);
            return box && w.desktop->hasFocus(box->id) && aboutBoxDrawn(*w.desktop, *box, file);
        });
    return ready ? box : std::nullopt;
}

TEST_F(RealWindow, TheLogoOpensTheAboutBoxWhoseLogoLinksHomeAndAClickOutsideOrEscapeClosesIt)
{
    TestSupport::RecordingXdgOpen xdgOpen;
    ASSERT_FALSE(open().empty());
    const auto opened = openAboutBox(*this, 650);
    ASSERT_TRUE(opened.has_value()) << "the logo did not open the box (drawn, with the focus)";
    const auto box = *opened;
    EXPECT_TRUE(aboutBoxDrawn(*desktop, box, home.getChildFile("about.png")));

    // The animated logo in the box links to the maker's home page; the box stays (no browser took the focus).
    ASSERT_TRUE(desktop->xdotool(
        {"mousemove", std::to_string(box.x + 1 + 114), std::to_string(box.y + 1 + 99), "click", "1"}));
    EXPECT_EQ(xdgOpen.waitForCalls(1, (int)hangGuard.count()),
              juce::StringArray{Orvane::Tonvale::AppInfo::homePageUrl});
    const auto after = aboutBox(*desktop, 650);
    ASSERT_TRUE(after.has_value()) << "the click on the logo closed the box";
    EXPECT_TRUE(desktop->hasFocus(after->id)) << "the box kept the focus";

    // A click on the editor outside the box ends it (the click reaches a window the box blocks, and takes
    // the focus from it).
    ASSERT_TRUE(click(20, 400));
    EXPECT_TRUE(waitForAboutBox(*desktop, 650, false)) << "a click outside left the box open";

    ASSERT_TRUE(openAboutBox(*this, 650).has_value());
    ASSERT_TRUE(desktop->xdotool({"key", "Escape"}));
    EXPECT_TRUE(waitForAboutBox(*desktop, 650, false)) << "Escape left the box open";
    closeAndReadState();
}

TEST_F(RealWindow, ALogoClickAsSoonAsTheAboutBoxShowsOpensThePageAndLeavesTheBoxOpen)
{
    // A person who clicks the box's logo the moment the box appears, before it is drawn or has the focus,
    // gets the page and keeps the box: repeated, since the moment differs from one opening to the next.
    TestSupport::RecordingXdgOpen xdgOpen;
    ASSERT_FALSE(open().empty());
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        const auto box = showAboutBox(*this, 650);
        ASSERT_TRUE(box.has_value()) << "the logo did not open the box";
        ASSERT_TRUE(desktop->xdotool(
            {"mousemove", std::to_string(box->x + 1 + 114), std::to_string(box->y + 1 + 99), "click", "1"}));
        EXPECT_EQ(xdgOpen.waitForCalls(round, (int)hangGuard.count()).size(), round) << "the page opened";
        const auto after = aboutBox(*desktop, 650);
        ASSERT_TRUE(after.has_value()) << "the box closed";
        EXPECT_TRUE(eventually([&] { return desktop->hasFocus(after->id); })) << "the box has the focus";
        ASSERT_TRUE(desktop->xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitForAboutBox(*desktop, 650, false)) << "Escape left the box open";
    }
    for (const auto& call : xdgOpen.calls())
        EXPECT_EQ(call, Orvane::Tonvale::AppInfo::homePageUrl);
    closeAndReadState();
}

TEST_F(RealWindow, ResizingTheWindowClosesTheAboutBoxAndClosingTheWindowTakesItAlong)
{
    ASSERT_FALSE(open().empty());
    ASSERT_TRUE(openAboutBox(*this, 650).has_value());

    // With the box open, a click on the options button takes the focus from the box, which closes: a click
    // that left the box open and opened nothing fails. Nothing else is clicked until it has closed: only that
    // click can have closed it. The menu opens with the same click when the window manager moved the focus
    // before it handed the click on; when the box saw the click first, it ended on it and the button never
    // got it, so the button is clicked again, now with no box in the way.
    const auto before = host->output().size();
    ASSERT_TRUE(actUntil(
        "the About box closing", [&] { return click(optionsX, topBarY); },
        [&] { return !aboutBox(*desktop, 650).has_value(); },
        [&] { return aboutBox(*desktop, 650).has_value() && desktop->menuWindow().empty(); }))
        << "the click on the options button left the box open";
    auto menu = desktop->waitForMenuWindow(hangGuard);
    if (menu.empty())
        menu = openMenu(*this, optionsX, topBarY);
    ASSERT_FALSE(menu.empty()) << "the options menu did not open";

    // "User Interface Size" (the menu's last row, above a closing separator) shows the sizes when the
    // pointer rests on it (a rest that showed nothing while the menu settled is made again); "Resize to
    // Large" (the third row of the sizes) makes the window 919. A click that left both menus open and the
    // size as it was went unseen while the menus settled, and is repeated.
    std::string sizes;
    ASSERT_TRUE(actUntil(
        "the sizes sub-menu", [&] { return restOn(*desktop, menu, 60, 135); },
        [&]
        {
            for (const auto& id : desktop->menuWindows())
                if (id != menu)
                    sizes = id;
            return !sizes.empty();
        },
        [&] { return desktop->menuWindows() == std::vector<std::string>{menu}; }, menuSettles));
    const auto menusShown = [&]
    {
        const auto ids = desktop->menuWindows();
        return std::find(ids.begin(), ids.end(), menu) != ids.end() &&
               std::find(ids.begin(), ids.end(), sizes) != ids.end();
    };
    EXPECT_TRUE(actUntil(
        "Resize to Large",
        [&] {
            return restOn(*desktop, sizes, 60, 47) && desktop->xdotool({"click", "1"});
        },
        [&] { return host->waitForLine("view-size 919x919", 100ms).has_value(); },
        [&]
        {
            const auto& lines = host->output();
            return menusShown() && std::none_of(lines.begin() + (long)before, lines.end(),
                                                [](const auto& l) { return l.rfind("view-size ", 0) == 0; });
        },
        menuSettles));
    EXPECT_FALSE(aboutBox(*desktop, 650).has_value());
    EXPECT_FALSE(aboutBox(*desktop, 919).has_value());

    // Open at 919 the box is drawn at that scale; the host's own resize of its window (to a size the window
    // has not had yet) closes it.
    size = 919;
    ASSERT_TRUE(focus());
    ASSERT_TRUE(openAboutBox(*this, 919).has_value()) << "no box of the 919-pixel window's scale";
    ASSERT_TRUE(desktop->xdotool({"windowsize", window, "700", "700"}));
    EXPECT_TRUE(host->waitForLine("view-size 700x700", hangGuard).has_value());
    EXPECT_TRUE(waitForAboutBox(*desktop, 919, false)) << "the resize left the box open";

    // Left open, the box goes with the editor when the host closes the window: a clean close, nothing left.
    size = 700;
    ASSERT_TRUE(focus());
    ASSERT_TRUE(openAboutBox(*this, 700).has_value());
    closeAndReadState();
}

//==============================================================================
// Two instances' editors in one host.

/** The colours of a window as a screenshot shows them (xwd read by ImageMagick's histogram): pixels per
    colour (0xRRGGBB), the most frequent first; empty when no screenshot could be taken. */
std::vector<std::pair<long, uint32_t>> windowColours(const Desktop& desktop, const std::string& shown)
{
    Child shot({"sh", "-c", "xwd -silent -id " + shown + " | convert xwd:- -format %c histogram:info:-"},
               {{"DISPLAY", desktop.name()}}, true);
    shot.wait(60s);
    std::vector<std::pair<long, uint32_t>> colours;
    for (const auto& line : shot.output())
    {
        // "   1234: ( 23, 23, 23) #171717 srgb(23,23,23)"
        const auto hash = line.find('#');
        if (hash == std::string::npos || line.size() < hash + 7)
            continue;
        colours.emplace_back(std::atol(line.c_str()),
                             (uint32_t)std::strtoul(line.substr(hash + 1, 6).c_str(), nullptr, 16));
    }
    std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return colours;
}

TEST_F(RealWindow, ClosingTheEditorOpenedLastLeavesTheOtherEditorsMenusInTheProductsLook)
{
    ASSERT_FALSE(open({"--editors", "2"}).empty());
    const auto named = host->waitForLine("window=", 60s);
    ASSERT_TRUE(named.has_value()) << "the second editor's window never showed";
    const std::string second = named->substr(7);
    ASSERT_NE(second, window);
    ASSERT_TRUE(eventually([&] { return desktop->placement(second).value_or(Placement{}).viewable; }, 60s))
        << "the second window was never mapped";
    ASSERT_TRUE(eventually([&] { return meanBrightnessOf(second) >= 0.05; }, 60s))
        << "the second window's face was never drawn";

    // A person closes the second window from the task bar: the window manager asks the host to close it, and
    // the host closes that editor only.
    ASSERT_TRUE(GlidraTest::askWindowManagerToClose(desktop->name(), second));
    ASSERT_TRUE(host->waitForLine("closed " + second, 60s).has_value()) << "the second editor never closed";
    ASSERT_TRUE(eventually([&] { return !desktop->placement(second).has_value(); }, 60s));

    // The first editor's MIDI-learn menu, opened by a right click on the foot switch, is drawn as the
    // product draws it: near-black (0x171717) with grey text, never the framework's blue-grey (0x323e44).
    const auto menu = openMenu(*this, footSwitchX, footSwitchY, 3);
    ASSERT_FALSE(menu.empty()) << "the MIDI-learn menu did not open";
    const auto colours = windowColours(*desktop, menu);
    ASSERT_FALSE(colours.empty()) << "no screenshot of the menu";
    char dominant[16];
    std::snprintf(dominant, sizeof dominant, "0x%06x", colours.front().second);
    EXPECT_EQ(colours.front().second, 0x171717u) << "the menu's background is " << dominant;
    const auto shows = [&colours](uint32_t colour)
    {
        return std::any_of(colours.begin(), colours.end(),
                           [colour](const auto& c) { return c.second == colour; });
    };
    EXPECT_TRUE(shows(0xa5a4a4)) << "no text in the product's grey";
    EXPECT_FALSE(shows(0x323e44)) << "the framework's menu background";
    closeAndReadState();
}

//==============================================================================
// Sizes through the saved state, and a host resize with a menu open.

TEST_F(RealWindow, TheWindowReopensFromItsSavedStateAtTheSizeItClosedAt)
{
    // 919 is a menu size whose scale (919 / 650 in single precision) lands just below 919 again.
    ASSERT_FALSE(open({"--size", "919"}).empty());
    ASSERT_TRUE(host->waitForLine("view-size 919x919", hangGuard).has_value());
    ASSERT_NE(closeAndReadState(), nullptr);
    const auto saved = home.getChildFile("state-919.bin");
    ASSERT_TRUE(stateFile.copyFileTo(saved));

    // Opened and closed twice more from the state it left: the size never creeps.
    for (int reopening = 1; reopening <= 2; ++reopening)
    {
        SCOPED_TRACE(reopening);
        ASSERT_FALSE(open({"--state-in", saved.getFullPathName().toStdString()}).empty());
        host->rewind();
        const auto first = host->waitForLine("view-size ", hangGuard);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, "view-size 919x919") << "the view opens at the size it closed at";
        EXPECT_EQ(desktop->windowSize(window), std::make_pair(919, 919));
        ASSERT_NE(closeAndReadState(), nullptr);
        ASSERT_TRUE(saved.deleteFile() && stateFile.copyFileTo(saved));
    }
}

TEST_F(RealWindow, AHostResizeEndsTheEditorsOpenMenuPresetListAndMidiLearnMenu)
{
    writeUserPreset(home, "Alpha", 0.25f);
    ASSERT_FALSE(open().empty());
    const auto at = [this](int x) { return x * size / 650; };
    struct Case
    {
        const char* what;
        int x, y, button;
    };
    const Case cases[] = {{"options menu", optionsX, topBarY, 1},
                          {"preset list", presetBoxX, topBarY, 1},
                          {"MIDI-learn menu", footSwitchX, footSwitchY, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A menu stays open only while the plug-in's window has the focus.
        ASSERT_FALSE(openMenu(*this, at(c.x), at(c.y), c.button).empty()) << "the menu did not open";

        size += 50;
        const auto sizeText = std::to_string(size);
        ASSERT_TRUE(desktop->xdotool({"windowsize", window, sizeText, sizeText}));
        ASSERT_TRUE(host->waitForLine("view-size " + sizeText + "x" + sizeText, hangGuard).has_value());
        EXPECT_TRUE(eventually([&] { return desktop->menuWindow().empty(); }))
            << "the resize left the menu open";
    }
    auto state = closeAndReadState();
    ASSERT_NE(state, nullptr);
    const auto* midi = state->getChildByName("MidiProperties");
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(midi->getChildByAttribute("property", "onBypass")->getIntAttribute("midiNumber"), -1)
        << "the ended menus chose nothing";
}

TEST_F(RealWindow, ABadPresetFileChosenInTheBrowserAnswersAtOnceAndTheBrowserGoesOnWorking)
{
    // Fifteen bytes on which the framework's own XML parser never returned, as a preset file listed before a
    // good one.
    const auto folder = home.getChildFile("Documents/Orvane/Presets/TonvaleGlidra");
    writeUserPreset(home, "Bravo", 0.75f);
    ASSERT_TRUE(folder.getChildFile("Alpha.tgmp").replaceWithText("<->&<!--<;<?\?>?"));
    ASSERT_FALSE(open().empty());

    // Opens the preset list and chooses the row at `fraction` of its height, as the browser test does; true
    // once the list has closed.
    const auto choose = [this](double fraction)
    {
        const auto list = openMenu(*this, presetBoxX, topBarY);
        if (list.empty())
            return ::testing::AssertionFailure() << "the preset list did not open";
        const auto [w, h] = desktop->windowSize(list);
        return chooseRow(*this, list, w / 2, (int)(h * fraction));
    };

    // The bad file: refused as no preset, the values stay; the message thread answers, so the list closes
    // and opens again.
    const size_t mark = host->output().size();
    ASSERT_TRUE(choose(0.25)) << "the preset list did not close on the bad file";
    // Then the good one loads: the editor and the browser still work.
    ASSERT_TRUE(choose(0.75)) << "the preset list did not work after the bad file";
    EXPECT_TRUE(host->waitForLine("set pedalPos 0.750000", hangGuard).has_value()) << "Bravo loads";
    const auto lines = host->output();
    for (size_t i = mark; i < lines.size(); ++i)
    {
        if (lines[i].rfind("set pedalPos ", 0) == 0)
        {
            EXPECT_EQ(lines[i], "set pedalPos 0.750000") << "only Bravo set the pedal";
        }
    }

    auto state = closeAndReadState();
    ASSERT_NE(state, nullptr);
}
} // namespace
