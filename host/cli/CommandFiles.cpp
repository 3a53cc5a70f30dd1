/*
 * Maps command-line paths to files, reads a whole file into bytes and replaces a file with bytes;
 * each returns false on failure.
 */
#include "host/cli/CommandFiles.h"

namespace Glidra::HostCli
{
juce::File argumentFile(const std::string& path)
{
    // The argument is taken as UTF-8; getChildFile keeps an absolute path and joins a relative one
    // to the working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    juce::MemoryBlock block;
    const auto file = argumentFile(path);
    // A missing path or a directory fails here before any read is tried.
    if (!file.existsAsFile() || !file.loadFileAsData(block))
        return false;
    const auto* data = static_cast<const uint8_t*>(block.getData());
    bytes.assign(data, data + block.getSize());
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return argumentFile(path).replaceWithData(bytes.data(), bytes.size());
}
} // namespace Glidra::HostCli
