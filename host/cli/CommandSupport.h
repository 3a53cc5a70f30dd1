#pragma once

/** What glidra-host's subcommands share: files named on the command line (relative to the working directory,
    UTF-8 on every platform), numbers in arguments, and the instance-state files of --state-in/--state-out. */

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
class PluginInstance;
}

namespace Glidra::HostCli
{
/** The file a command-line argument names: an absolute path as it is, a relative one from the working
    directory (the framework's file object takes absolute paths only). A path that is not UTF-8 names no
    file (the empty one, which can be neither read nor written): commands refuse it first (pathProblem). */
juce::File argumentFile(const std::string& path);

/** Empty when a path argument can name a file, else why not, for the command's usage error: the bytes are
    not UTF-8 (Utf8Text), which the framework's file object cannot hold. */
std::string pathProblem(const std::string& path);

/** Reads a whole file of at most maxBytes (a larger one is not read); false when it cannot be read. */
bool readFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes);

/** Replaces a file with the bytes; false when it cannot be written completely. */
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

/** The whole text as a finite decimal number, read as the nearest double (0 for one too small for any,
    "1e-400"); false for anything else ("12abc", "", "x", "0x10", "nan", "inf", "1e999"). */
bool parseNumber(const std::string& text, double& value);

/** Whole numbers that parseWholeNumber's bounds may name: every whole number up to this size is a double. */
constexpr int64_t kLargestExactWholeNumber = int64_t{1} << 53;

/** The whole text as a whole decimal number from `lowest` to `highest` (within +-kLargestExactWholeNumber);
    false for anything else ("1.5", "1e10" above the bound, "0x10"). The text is read exactly, so a number
    is never taken as a neighbour it rounds to (2^53 + 1 is refused, not read as 2^53), and the number read
    is checked against the bounds before it is converted. */
bool parseWholeNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value);
/** The same for an int option. */
bool parseWholeNumber(const std::string& text, int lowest, int highest, int& value);

/** Restores the instance from a state file written by --state-out. False (told on standard error, prefixed
    with the command's name) when the file cannot be read or is larger than HostLib::maxStateFileBytes (then
   it is not read at all); a chunk the plug-in refuses is only a warning. */
bool restoreStateFile(HostLib::PluginInstance& instance, const std::string& path, const char* command);

/** Writes the instance's chunks into a state file; false (told on standard error) when that fails. */
bool saveStateFile(HostLib::PluginInstance& instance, const std::string& path, const char* command);
} // namespace Glidra::HostCli
