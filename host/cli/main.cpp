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
#include <iostream>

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
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::cerr << "glidra-host: unknown command '" << name << "'\n\n";
    printUsage(std::cerr);
    return 2;
}
