// glidra-host describe: loads the plug-in, registers it as a host does when it scans a library, and
// prints what the plug-in described, the traces and assertions it sent, and any host object it leaked.

#include "host/cli/HostCommand.h"
#include "host/lib/DescribeRun.h"
#include "host/lib/PluginLibrary.h"

#include <iostream>
#include <stdexcept>

namespace
{
// Reads the arguments in one pass, then loads the library, runs the description and prints it.
// Usage and loading errors return 2, a description run that reports a failure returns 1, and a
// clean run returns 0.
int runDescribeCommand(const std::vector<std::string>& arguments)
{
    using namespace Glidra::HostLib;
    std::string libraryPath;
    bool json = false;
    bool withCalls = false;
    HostOptions options;
    // Options may come in any order. The first argument not starting with '-' is the library; any
    // later one is refused as unexpected.
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--json")
            json = true;
        else if (argument == "--calls")
            withCalls = true;
        else if (argument == "--no-stem-feature")
            options.stemFeature.mode = StemFeatureOptions::Mode::off;
        else if (argument == "--stem-formats" && i + 1 < arguments.size())
        {
            // Each of --no-stem-feature and --stem-formats sets the stem mode, so the last one
            // given wins. A --stem-formats with no value after it falls through to the
            // unexpected-argument branch.
            try
            {
                options.stemFeature.mode = StemFeatureOptions::Mode::limited;
                options.stemFeature.formats = HostOptions::parseStemFormats(arguments[++i]);
            }
            catch (const std::invalid_argument& error)
            {
                // A list that parseStemFormats rejects arrives here as invalid_argument and ends
                // the command as a usage error.
                std::cerr << "glidra-host describe: " << error.what() << "\n";
                return 2;
            }
        }
        else if (argument == "--no-description-host")
            options.offerDescriptionHost = false;
        else if (!argument.empty() && argument[0] != '-' && libraryPath.empty())
            libraryPath = argument;
        else
        {
            std::cerr << "glidra-host describe: unexpected argument '" << argument << "'\n";
            return 2;
        }
    }
    if (libraryPath.empty())
    {
        std::cerr << "glidra-host describe: no library given\n";
        return 2;
    }

    // The library is loaded before any describe run, so a load failure reports the library's own
    // error text instead of a description.
    PluginLibrary library;
    if (!library.load(libraryPath))
    {
        std::cerr << "glidra-host describe: " << library.error() << "\n";
        return 2;
    }
    const DescribeResult result = runDescribe(library, options);
    if (json)
        printDescribeJson(std::cout, result, library, withCalls);
    else
        printDescribeText(std::cout, result, library, withCalls);
    return result.ok() ? 0 : 1;
}
} // namespace

GLIDRA_HOST_COMMAND(
    {"describe",
     "<library> [--json] [--calls] [--no-stem-feature | --stem-formats LIST] [--no-description-host]",
     "registers the plug-in and prints its description (LIST: mono,stereo,0x000C0008,...)",
     runDescribeCommand});
