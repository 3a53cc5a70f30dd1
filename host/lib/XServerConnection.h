#pragma once

/** Opening a connection to the X server that DISPLAY names, as the stand-in host's window and the test
    programs' atom helper do before the plug-in's toolkit connects.

    An X server resets whenever its last client leaves: it forgets every atom and drops the connections that
    come meanwhile, which is worth waiting out. A server that answers and refuses (no authorisation, a wrong
    cookie) says why and will say the same again, so it is not asked again. The X library gives both the same
    face (no display, errno EAGAIN) and writes the server's reason straight to standard error; this header
    hears that reason by sending standard error to a file of its own for the length of the call.

    Header only, so that the test programs need no part of the host's library. Linux only. */

#if defined(__linux__)

#include <X11/Xlib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace Glidra::HostLib
{
struct XServerConnection
{
    /** The connection (the caller's to close), or null. */
    Display* display = nullptr;
    /** Why the server refused the connection, in its own words; empty when it did not refuse. */
    std::string refusal;
};

namespace XServerDetail
{
/** XOpenDisplay with what the X library writes to standard error meanwhile kept in `said` rather than
    printed. Where standard error cannot be sent elsewhere, the library prints as usual and `said` stays
    empty (the connection then counts as dropped, as before this could be told). */
inline Display* openHearing(std::string& said, int& error)
{
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int heard = saved >= 0 ? ::memfd_create("glidra-x-connection", MFD_CLOEXEC) : -1;
    const bool redirected = heard >= 0 && ::dup2(heard, STDERR_FILENO) >= 0;
    errno = 0;
    Display* display = XOpenDisplay(nullptr);
    error = errno;
    if (redirected)
    {
        ::dup2(saved, STDERR_FILENO);
        char buffer[512];
        off_t at = 0;
        for (ssize_t n; (n = ::pread(heard, buffer, sizeof buffer, at)) > 0; at += n)
            said.append(buffer, (size_t)n);
    }
    if (heard >= 0)
        ::close(heard);
    if (saved >= 0)
        ::close(saved);
    return display;
}

/** Puts what was heard on standard error after all, where it is no reason kept for the caller. */
inline void pass(const std::string& said)
{
    for (size_t written = 0; written < said.size();)
    {
        const ssize_t n = ::write(STDERR_FILENO, said.data() + written, said.size() - written);
        if (n <= 0 && errno != EINTR)
            return;
        written += n > 0 ? (size_t)n : 0;
    }
}

/** The reason as one line: the server's text without its line ends and padding. */
inline std::string oneLine(const std::string& said)
{
    std::string line;
    for (const char c : said)
    {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ' || c == '\0';
        if (!space)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
} // namespace XServerDetail

/** Connects to DISPLAY. A server that drops the connection without a word (resetting) or says it has no
    room for another client is tried again until it takes it; `patience` only guards against one that never
    does. No server at all (nothing listening, no socket) and a server that refuses are said at once. Without
    DISPLAY, gives nothing. */
inline XServerConnection openXServerConnection(std::chrono::milliseconds patience = std::chrono::seconds(120))
{
    XServerConnection connection;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return connection;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;)
    {
        std::string said;
        int error = 0;
        connection.display = XServerDetail::openHearing(said, error);
        if (connection.display != nullptr || error == ECONNREFUSED || error == ENOENT)
        {
            XServerDetail::pass(said);
            return connection;
        }
        const std::string reason = XServerDetail::oneLine(said);
        const bool full = reason.find("Maximum number of clients") != std::string::npos;
        if (!reason.empty() && !full)
        {
            connection.refusal = reason;
            return connection;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            XServerDetail::pass(said);
            return connection;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
} // namespace Glidra::HostLib

#endif
