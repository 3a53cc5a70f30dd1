// A program for the output reader's test: started with "parent", it starts a copy of itself that shares its
// standard output, writes "early" and ends at once; the copy waits until its parent has ended and a while
// more, then writes "late" and ends. A reader that stops when the program it started has ended loses "late";
// one that reads the pipe to its end (until the copy closes it) gets both lines.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace
{
/** Long enough after the parent's end that a reader which stops there has stopped. */
constexpr auto lateWriteDelay = std::chrono::milliseconds(1000);

void writeLine(const char* line)
{
    std::fputs(line, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "parent") == 0)
    {
#if defined(_WIN32)
        wchar_t self[MAX_PATH];
        if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
            return 3;
        std::wstring command =
            L"\"" + std::wstring(self) + L"\" late " + std::to_wstring(GetCurrentProcessId());
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &process))
            return 3;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
#else
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0)
            return 3;
        if (child == 0)
        {
            while (getppid() == parent) // polls for the parent's end, which changes this process's parent
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(lateWriteDelay);
            writeLine("late");
            return 0;
        }
#endif
        writeLine("early");
        return 0;
    }
#if defined(_WIN32)
    if (argc >= 3 && std::strcmp(argv[1], "late") == 0)
    {
        if (HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(argv[2]))))
        {
            WaitForSingleObject(parent, INFINITE);
            CloseHandle(parent);
        }
        std::this_thread::sleep_for(lateWriteDelay);
        writeLine("late");
        return 0;
    }
#endif
    std::fputs("usage: child_output_writer parent\n", stderr);
    return 2;
}
