#pragma once

/** Runs a program and collects what it writes, for tests that check a tool's output (the stand-in host's
    command-line tool). The output is read to the end of the pipe: until every process that holds its write
    end (the program, and anything it started and left running) has closed it, which the program's own exit
    does. On Windows the framework's reader stops at the first moment the pipe is empty once the program has
    ended, so what the program wrote just before it ended can be lost between that look and that check (seen
    on a busy machine under wine): this reader does not stop there. */

#include <juce_core/juce_core.h>

#include <string>

namespace TestSupport
{
struct ChildRun
{
    bool started = false;
    int exitCode = -1;
    std::string output; ///< standard output, and standard error when asked for; why, when it did not start
};

/** Runs `commandLine` (the program's path first, arguments quoted as the system's command line parses them),
    with its standard output, and its standard error when `withErrors`, read through one pipe to the end; then
    waits for the program to end, with no deadline (its output has ended, so it is ending). */
ChildRun runChild(const juce::String& commandLine, bool withErrors);

/** The same for a program and its arguments, each quoted as needed. */
ChildRun runChild(const juce::StringArray& arguments, bool withErrors);
} // namespace TestSupport
