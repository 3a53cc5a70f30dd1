#include "host/cli/CommandSupport.h"

#include "host/lib/InstanceHost.h"
#include "outside/BoundedFile.h"
#include "outside/Utf8Text.h"

#include <cmath>
#include <iostream>

namespace Glidra::HostCli
{
juce::File argumentFile(const std::string& path)
{
    juce::String text;
    if (!Utf8Text::toString(path, text))
        return {};
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

std::string pathProblem(const std::string& path)
{
    if (Utf8Text::isValid(path.data(), path.size()))
        return {};
    return "the path '" + path + "' is not UTF-8";
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes)
{
    juce::MemoryBlock block;
    if (!BoundedFile::load(argumentFile(path), (juce::int64)maxBytes, block))
        return false;
    const auto* data = static_cast<const uint8_t*>(block.getData());
    bytes.assign(data, data + block.getSize());
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return argumentFile(path).replaceWithData(bytes.data(), bytes.size());
}

bool parseNumber(const std::string& text, double& value)
{
    try
    {
        size_t used = 0;
        const double number = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(number))
            return false;
        value = number;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool parseWholeNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value)
{
    jassert(-kLargestExactWholeNumber <= lowest && lowest <= highest && highest <= kLargestExactWholeNumber);
    double number = 0.0;
    if (!parseNumber(text, number) || number < static_cast<double>(lowest) ||
        number > static_cast<double>(highest) || number != std::floor(number))
        return false;
    value = static_cast<int64_t>(number);
    return true;
}

bool parseWholeNumber(const std::string& text, int lowest, int highest, int& value)
{
    int64_t number = 0;
    if (!parseWholeNumber(text, int64_t{lowest}, int64_t{highest}, number))
        return false;
    value = static_cast<int>(number);
    return true;
}

bool restoreStateFile(HostLib::PluginInstance& instance, const std::string& path, const char* command)
{
    std::vector<uint8_t> bytes;
    std::vector<HostLib::SavedChunk> chunks;
    if (argumentFile(path).getSize() > (juce::int64)HostLib::maxStateFileBytes)
    {
        std::cerr << "glidra-host " << command << ": cannot read the state file '" << path
                  << "': it is larger than " << HostLib::maxStateFileBytes << " bytes\n";
        return false;
    }
    if (!readFile(path, bytes, HostLib::maxStateFileBytes) || !HostLib::deserialiseChunks(bytes, chunks))
    {
        std::cerr << "glidra-host " << command << ": cannot read the state file '" << path << "'\n";
        return false;
    }
    if (const AAX_Result result = instance.restoreChunks(chunks); result != 0)
        std::cerr << "glidra-host " << command << ": warning: the plug-in refused a chunk (" << result
                  << ")\n";
    return true;
}

bool saveStateFile(HostLib::PluginInstance& instance, const std::string& path, const char* command)
{
    std::vector<HostLib::SavedChunk> chunks;
    if (instance.saveChunks(chunks) != 0 || !writeFile(path, HostLib::serialiseChunks(chunks)))
    {
        std::cerr << "glidra-host " << command << ": cannot write the state file '" << path << "'\n";
        return false;
    }
    return true;
}
} // namespace Glidra::HostCli
