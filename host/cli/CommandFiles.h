#pragma once

/** Files named on glidra-host's command line: relative to the working directory, UTF-8 on every platform. */

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Glidra::HostCli
{
/** The file a command-line argument names: an absolute path as it is, a relative one from the working
    directory (the framework's file object takes absolute paths only). */
juce::File argumentFile(const std::string& path);

/** Reads a whole file; false when it cannot be read. */
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

/** Replaces a file with the bytes; false when it cannot be written completely. */
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace Glidra::HostCli
