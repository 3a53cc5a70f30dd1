// glidra-host: the stand-in AAX host on the command line.
//
// Adding a subcommand: create host/cli/<Name>Command.cpp (every .cpp in this folder is part of the
// tool), write a function `int run(const std::vector<std::string>& arguments)` that returns the exit
// code, and register it at file scope:
//
//     #include "host/cli/HostCommand.h"
//     GLIDRA_HOST_COMMAND({"render", "<library> [options]", "renders audio through the plug-in", runRender});
//
// Nothing in this file needs to change; `glidra-host` with no arguments lists every registered
// subcommand. Exit codes: 0 success, 1 the plug-in failed a check, 2 bad usage or unloadable library.

#include "host/cli/HostCommand.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace Glidra::HostCli
{
std::vector<Command>& commandTable()
{
    static std::vector<Command> table;
    return table;
}

CommandRegistration::CommandRegistration(Command command)
{
    auto& table = commandTable();
    table.push_back(std::move(command));
    std::sort(table.begin(), table.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
}
} // namespace Glidra::HostCli

namespace
{
void printUsage(std::ostream& out)
{
    out << "usage: glidra-host <command> [arguments]\n\ncommands:\n";
    for (const auto& command : Glidra::HostCli::commandTable())
        out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
}
/** The framework detaches its threads: one that was told to stop may still be leaving when the command
    returns. Ending the process under it is harmless, but a leak checker that stops every thread at exit
    trips over a half-gone one, so give them a moment (bounded) to finish. */
void waitForFinishingThreads()
{
#if defined(__linux__)
    std::error_code error;
    for (int i = 0; i < 100; ++i)
    {
        const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task", error),
                                           std::filesystem::directory_iterator());
        if (error || threads <= 1)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
#endif
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")
    {
        printUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const auto& command : Glidra::HostCli::commandTable())
    {
        if (command.name == name)
        {
            const int code = command.run(std::vector<std::string>(argv + 2, argv + argc));
            waitForFinishingThreads();
            return code;
        }
    }
    std::cerr << "glidra-host: unknown command '" << name << "'\n\n";
    printUsage(std::cerr);
    return 2;
}
