#include "support/ChildOutput.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#endif

namespace TestSupport
{
#if defined(_WIN32)
ChildRun runChild(const juce::String& commandLine, bool withErrors)
{
    ChildRun run;
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return run;
    // Only the write end goes to the child: a child holding the read end too would keep the pipe open.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = withErrors ? writeEnd : nullptr;
    PROCESS_INFORMATION process{};
    std::wstring command(commandLine.toWideCharPointer()); // CreateProcessW may write into it
    run.started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &startup, &process) != 0;
    const DWORD startError = run.started ? 0 : GetLastError();
    // This process's copy of the write end is closed, so the pipe ends once the child's copies are closed.
    CloseHandle(writeEnd);
    if (!run.started)
    {
        run.output = "the program could not be started (system error " + std::to_string(startError) + ")";
        CloseHandle(readEnd);
        return run;
    }
    char buffer[4096];
    DWORD read = 0;
    // ReadFile waits for data; it fails (ERROR_BROKEN_PIPE) only when every write end is closed.
    while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        run.output.append(buffer, read);
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code))
        run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

ChildRun runChild(const juce::StringArray& arguments, bool withErrors)
{
    // Quoted as the system's command-line parser reads it back: an argument with a space or a quote goes in
    // quotes, its quotes escaped.
    juce::String commandLine;
    for (auto argument : arguments)
    {
        if (argument.isEmpty() || argument.containsAnyOf("\" \t"))
            argument = argument.replace("\"", "\\\"").quoted();
        commandLine << argument << ' ';
    }
    return runChild(commandLine.trimEnd(), withErrors);
}
#else
namespace
{
template <typename Command> ChildRun runWithFramework(const Command& command, bool withErrors)
{
    // On POSIX systems the framework reads the pipe until its end.
    ChildRun run;
    juce::ChildProcess process;
    run.started = process.start(command, juce::ChildProcess::wantStdOut |
                                             (withErrors ? juce::ChildProcess::wantStdErr : 0));
    if (!run.started)
        return run;
    run.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish(-1);
    run.exitCode = static_cast<int>(process.getExitCode());
    return run;
}
} // namespace

ChildRun runChild(const juce::String& commandLine, bool withErrors)
{
    return runWithFramework(commandLine, withErrors);
}

ChildRun runChild(const juce::StringArray& arguments, bool withErrors)
{
    return runWithFramework(arguments, withErrors);
}
#endif
} // namespace TestSupport
