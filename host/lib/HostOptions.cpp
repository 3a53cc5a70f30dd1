/*
 * Reads HostOptions' maps, falling back to normal answers and no forced result, and turns answers
 * into imposed result codes. It also parses comma-separated stem-format lists and holds the fixed
 * list of formats the host knows.
 */
#include "host/lib/HostOptions.h"

#include <sstream>
#include <stdexcept>

namespace Glidra::HostLib
{
Answer HostOptions::queryAnswer(const acfIID& iid) const
{
    const auto found = queryAnswers.find(iid);
    // An identifier with no entry in the map gets the normal answer.
    return found != queryAnswers.end() ? found->second : Answer::normal;
}

Answer HostOptions::creationAnswer(const acfIID& iid) const
{
    const auto found = creationAnswers.find(iid);
    return found != creationAnswers.end() ? found->second : Answer::normal;
}

std::optional<acfResult> imposedResult(Answer answer)
{
    switch (answer)
    {
    case Answer::refuse:
        return ACF::kNoInterface;
    case Answer::succeedWithNull:
        return ACF::kOK;
    case Answer::normal:
        // Normal imposes nothing, so the object answers for itself.
        break;
    }
    return std::nullopt;
}

std::optional<int32_t> HostOptions::forcedResult(const std::string& kind, const std::string& method) const
{
    // The key joins kind and method with a dot: kind "Collection" and method "AddEffect" look up
    // "Collection.AddEffect".
    const auto found = forcedResults.find(kind + "." + method);
    if (found == forcedResults.end())
        return std::nullopt;
    return found->second;
}

std::vector<int32_t> HostOptions::parseStemFormats(const std::string& list)
{
    std::vector<int32_t> formats;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        // Empty items, as in "mono,,stereo" or after a trailing comma, are skipped.
        if (item.empty())
            continue;
        // The two names give the same values as the first two entries of knownStemFormats.
        if (item == "mono")
            formats.push_back(0x00000001);
        else if (item == "stereo")
            formats.push_back(0x00010002);
        else
        {
            // Digits only from the start: the library's reader would also take a sign and wrap "-1" round
            // to the largest value of its type.
            if (item[0] < '0' || item[0] > '9')
                throw std::invalid_argument("not a stem format: " + item);
            size_t used = 0;
            unsigned long long value = 0;
            try
            {
                // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. Its own
                // exceptions (no digits, out of range) become invalid_argument.
                value = std::stoull(item, &used, 0);
            }
            catch (const std::exception&)
            {
                throw std::invalid_argument("not a stem format: " + item);
            }
            // Trailing characters, as in "12abc", or a value wider than 32 bits reject the item.
            if (used != item.size() || value > 0xFFFFFFFFull)
                throw std::invalid_argument("not a stem format: " + item);
            // Going through uint32_t keeps the bit pattern, so 0xFFFFFFFF is stored as -1.
            formats.push_back(static_cast<int32_t>(static_cast<uint32_t>(value)));
        }
    }
    return formats;
}

const std::vector<int32_t>& knownStemFormats()
{
    // A function-local static, built on the first call and shared by all later ones.
    static const std::vector<int32_t> formats{0x00000001, 0x00010002, 0x00020003, 0x00030004, 0x00040004,
                                              0x00050005, 0x00060006, 0x00070006, 0x00080007, 0x00090007,
                                              0x000A0008, 0x000B0007, 0x000C0008, 0x00140009, 0x000D000A,
                                              0x000E0004, 0x00120009, 0x00130010};
    return formats;
}
} // namespace Glidra::HostLib
