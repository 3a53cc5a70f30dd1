// An X server that refuses the host's connection (no authorisation) is said at once, by the connection helper
// and by `glidra-host gui`, where a server that only drops connections while it resets is waited out. The
// test starts an X server of its own that requires a cookie, and connects with and without it.

#if defined(__linux__)

#include "support/SkipOrFail.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// After the test framework's headers: Xlib's macros (None, Bool) clash with names in them.
#include "host/lib/XServerConnection.h"

extern char** environ;

namespace
{
/** Sets an environment variable for the life of the object, then puts back what was there. */
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

/** Appends one authority record (the X authority file's big-endian, length-prefixed fields). */
void writeRecord(std::ofstream& out, uint16_t family, const std::string& address, const std::string& number,
                 const std::string& name, const std::string& data)
{
    const auto put16 = [&out](size_t value)
    {
        out.put((char)((value >> 8) & 0xff));
        out.put((char)(value & 0xff));
    };
    put16(family);
    for (const std::string* field : {&address, &number, &name, &data})
    {
        put16(field->size());
        out.write(field->data(), (std::streamsize)field->size());
    }
}

/** An X server of the test's own that admits only clients holding its cookie. */
class CookieServer
{
public:
    explicit CookieServer(std::string& problem)
    {
        authority = folder.getFile().getChildFile("server.auth").getFullPathName().toStdString();
        noAuthority = folder.getFile().getChildFile("empty.auth").getFullPathName().toStdString();
        if (!folder.getFile().createDirectory())
        {
            problem = "cannot make a folder for the server's authority file";
            return;
        }
        {
            // Any record makes the server ask for authorisation. The display number is known only once the
            // server runs, so the record is a wild one: any address, any display ("" number).
            std::ofstream out(authority, std::ios::binary);
            writeRecord(out, 0xffff, "", "", "MIT-MAGIC-COOKIE-1", std::string("glidra-test-cook", 16));
            std::ofstream empty(noAuthority, std::ios::binary);
            if (!out.good() || !empty.good())
            {
                problem = "cannot write the authority files";
                return;
            }
        }
        int fds[2];
        if (::pipe(fds) != 0)
        {
            problem = "no pipe for Xvfb to name its display on";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> arguments = {"Xvfb",    "-displayfd", fd,          "-auth",
                                              authority, "-nolisten",  "tcp",       "-noreset",
                                              "-screen", "0",          "640x480x24"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0)
        {
            pid = -1;
            ::close(fds[0]);
            problem = "Xvfb could not be started (tools/setup.sh installs it)";
            return;
        }
        // Xvfb writes its display number and a line end once it accepts clients; the pipe ends if it ends.
        // The limit only guards against a server that hangs.
        std::string named;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (named.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0)
                continue;
            char buffer[16];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            named.append(buffer, (size_t)n);
        }
        ::close(fds[0]);
        if (named.find('\n') == std::string::npos)
            problem = "Xvfb named no display";
        else
            display = ":" + std::to_string(std::atoi(named.c_str()));
    }

    ~CookieServer()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        folder.getFile().deleteRecursively();
    }

    std::string display;
    std::string authority;   ///< holds the server's cookie
    std::string noAuthority; ///< an empty authority file: the server refuses its holder

private:
    juce::TemporaryFile folder;
    pid_t pid = -1;
};

struct XServerRefusal : ::testing::Test
{
    void SetUp() override
    {
        std::string problem;
        server = std::make_unique<CookieServer>(problem);
        if (!problem.empty())
            GLIDRA_SKIP_OR_FAIL("no X server of the test's own: " + problem);
    }

    std::unique_ptr<CookieServer> server;
};

TEST_F(XServerRefusal, TheHelperConnectsWithTheCookieAndIsToldWhyWithout)
{
    const ScopedVariable display("DISPLAY", server->display);
    {
        const ScopedVariable authority("XAUTHORITY", server->authority);
        const auto connection = Glidra::HostLib::openXServerConnection();
        EXPECT_NE(connection.display, nullptr) << connection.refusal;
        EXPECT_EQ(connection.refusal, "");
        if (connection.display != nullptr)
            XCloseDisplay(connection.display);
    }
    {
        // With no authority the server answers with its reason, and is not asked again until the patience
        // runs out: the refusal comes back though the patience is far longer than any test may take.
        const ScopedVariable authority("XAUTHORITY", server->noAuthority);
        const auto connection = Glidra::HostLib::openXServerConnection(std::chrono::hours(24));
        EXPECT_EQ(connection.display, nullptr);
        EXPECT_NE(connection.refusal.find("uthoriz"), std::string::npos) << connection.refusal;
        EXPECT_EQ(connection.refusal.find('\n'), std::string::npos) << connection.refusal;
    }
}

TEST_F(XServerRefusal, TheGuiCommandSaysTheServerRefusedItAndEnds)
{
    const ScopedVariable display("DISPLAY", server->display);
    const ScopedVariable authority("XAUTHORITY", server->noAuthority);
    const juce::TemporaryFile errors;
    const std::string command = std::string("\"") + GLIDRA_HOST_TOOL + "\" gui \"" + GLIDRA_PLUGIN_LIBRARY +
                                "\" --seconds 0 >/dev/null 2>\"" +
                                errors.getFile().getFullPathName().toStdString() + "\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    juce::StringArray lines;
    lines.addLines(errors.getFile().loadFileAsString());
    // The reason is said once, in a line that names the display (a debug build of the framework also prints
    // its version); before, it was printed for each of some 1,400 tries over two minutes, then "no X
    // display".
    juce::StringArray reasons;
    for (const auto& line : lines)
        if (line.contains("uthoriz"))
            reasons.add(line);
    ASSERT_EQ(reasons.size(), 1) << lines.joinIntoString("\n");
    EXPECT_TRUE(reasons[0].startsWith("glidra-host gui: the X server of display " +
                                      juce::String(server->display) + " refused the connection: "))
        << reasons[0];
    EXPECT_FALSE(lines.joinIntoString("\n").contains("no X display")) << lines.joinIntoString("\n");
}
} // namespace

#endif
