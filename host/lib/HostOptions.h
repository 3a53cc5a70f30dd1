#pragma once

/** HostOptions: how the stand-in host behaves towards the plug-in. The defaults make a well-behaved
    host that offers every interface version and a stem-format feature for every format it knows;
    the other settings make it refuse, fail or misbehave on purpose so that the plug-in's handling of
    such hosts can be exercised. */

#include "aax/ACFTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
/** How a host object answers a query or a creation. */
enum class Answer
{
    normal,         ///< 0 and the object (or a refusal when it has no such interface)
    refuse,         ///< ACF "no interface" (0x80000004) and a null pointer
    succeedWithNull ///< 0 and a null pointer: a broken host
};

struct StemFeatureOptions
{
    enum class Mode
    {
        allKnown, ///< level 4; the map answers 2 for every stem format the host knows
        limited,  ///< level 4; the map answers 2 only for `formats`
        off       ///< the description host does not know the feature
    };
    Mode mode = Mode::allKnown;
    std::vector<int32_t> formats;
};

struct HostOptions
{
    /** Answers to QueryInterface by interface identifier, on any host object. */
    std::map<acfIID, Answer> queryAnswers;
    /** Answers to CreateInstance by requested interface identifier. */
    std::map<acfIID, Answer> creationAnswers;
    /** Results forced onto host methods by "Kind.Method" (e.g. "Collection.AddEffect"): the call is
        recorded and answered with the code without doing anything. */
    std::map<std::string, int32_t> forcedResults;
    StemFeatureOptions stemFeature;
    /** Whether the host object answers the description-host interface at all. */
    bool offerDescriptionHost = true;

    Answer queryAnswer(const acfIID& iid) const;
    Answer creationAnswer(const acfIID& iid) const;
    std::optional<int32_t> forcedResult(const std::string& kind, const std::string& method) const;

    /** Parses a comma-separated list of stem formats ("0x00010002,mono,stereo"). Throws
        std::invalid_argument on a bad item. */
    static std::vector<int32_t> parseStemFormats(const std::string& list);
};

/** The result an answer other than `normal` imposes on a query or a creation (the out-pointer stays
    null); none for `normal`, where the object itself answers. */
std::optional<acfResult> imposedResult(Answer answer);

/** The stem formats this host knows (layout index << 16 | channel count). */
const std::vector<int32_t>& knownStemFormats();
} // namespace Glidra::HostLib
