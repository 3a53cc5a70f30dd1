#include "host/cli/CommandSupport.h"

#include "host/lib/InstanceHost.h"
#include "outside/BoundedFile.h"
#include "outside/Utf8Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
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

namespace
{
/** A decimal number as a text holds it: the sign, the digits without leading zeros, and the power of ten
    they are multiplied by. */
struct Decimal
{
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
};

/** Reads the whole text as a decimal number: blanks, a sign, digits with at most one point (at least one
    digit), an exponent; false for anything else, hexadecimal ("0x10") included. The exponent saturates far
    beyond any double. */
bool readDecimal(const std::string& text, Decimal& decimal)
{
    constexpr int64_t saturation = 1'000'000'000;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        decimal.negative = text[i++] == '-';
    size_t mantissaDigits = 0;
    bool point = false;
    for (; i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !point)); ++i)
    {
        if (text[i] == '.')
        {
            point = true;
            continue;
        }
        ++mantissaDigits;
        if (!decimal.digits.empty() || text[i] != '0')
            decimal.digits += text[i];
        if (point)
            decimal.exponent = std::max(decimal.exponent - 1, -saturation);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';
        if (i == text.size() || !isDigit(text[i]))
            return false;
        int64_t exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), saturation);
        decimal.exponent += negative ? -exponent : exponent;
    }
    return i == text.size();
}
} // namespace

bool parseNumber(const std::string& text, double& value)
{
    Decimal decimal;
    if (!readDecimal(text, decimal))
        return false;
    // strtod gives the nearest double, a subnormal or 0 for a number too small for one (where stod throws
    // on the range error it reports), and infinity past the largest, which is refused.
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool parseWholeNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value)
{
    jassert(-kLargestExactWholeNumber <= lowest && lowest <= highest && highest <= kLargestExactWholeNumber);
    // Read exactly, never through a double: 2^53 + 1 is no double and would be taken as 2^53.
    Decimal decimal;
    if (!readDecimal(text, decimal))
        return false;
    while (!decimal.digits.empty() && decimal.digits.back() == '0')
    {
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    if (decimal.digits.empty())
        decimal.exponent = 0; // zero, whatever its exponent
    // Not whole, or more than 18 digits, far beyond every bound (which are within 2^53, 16 digits).
    if (decimal.exponent < 0 || static_cast<int64_t>(decimal.digits.size()) + decimal.exponent > 18)
        return false;
    int64_t number = 0;
    for (const char digit : decimal.digits)
        number = number * 10 + (digit - '0');
    for (int64_t i = 0; i < decimal.exponent; ++i)
        number *= 10;
    if (decimal.negative)
        number = -number;
    if (number < lowest || number > highest)
        return false;
    value = number;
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
