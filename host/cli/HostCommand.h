#pragma once

/** The subcommands of glidra-host. Each subcommand lives in its own file and registers itself with
    GLIDRA_HOST_COMMAND; main.cpp looks the name up in the table. */

#include <functional>
#include <string>
#include <vector>

namespace Glidra::HostCli
{
struct Command
{
    std::string name;
    /** One line for the usage text: "<library> [--json] ...". */
    std::string usage;
    std::string summary;
    /** Runs with the arguments after the subcommand name; returns the process exit code. */
    std::function<int(const std::vector<std::string>& arguments)> run;
};

/** The table of subcommands, in name order. */
std::vector<Command>& commandTable();

/** Adds a subcommand at static-initialisation time. */
struct CommandRegistration
{
    explicit CommandRegistration(Command command);
};
} // namespace Glidra::HostCli

#define GLIDRA_HOST_COMMAND_CONCAT2(a, b) a##b
#define GLIDRA_HOST_COMMAND_CONCAT(a, b) GLIDRA_HOST_COMMAND_CONCAT2(a, b)
/** Registers a subcommand: GLIDRA_HOST_COMMAND({"render", "<library> ...", "renders audio", runRender}); */
#define GLIDRA_HOST_COMMAND(...)                                                                             \
    static const ::Glidra::HostCli::CommandRegistration GLIDRA_HOST_COMMAND_CONCAT(                          \
        glidraHostCommand_, __LINE__)(::Glidra::HostCli::Command __VA_ARGS__)
