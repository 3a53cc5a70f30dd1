#include "adapter/GlidraStemFormats.h"

#include "aax/AAX_Properties.h"

namespace Glidra::StemFormats
{
namespace
{
/** The layouts in list order from position 1; position 0 is the disabled set. Each stands for the
    candidate stem format at the same index of kCandidates. */
std::array<juce::AudioChannelSet, 18> layoutList()
{
    using S = juce::AudioChannelSet;
    return {S::mono(),
            S::stereo(),
            S::createLCR(),
            S::createLCRS(),
            S::quadraphonic(),
            S::create5point0(),
            S::create5point1(),
            S::create6point0(),
            S::create6point1(),
            S::create7point0SDDS(),
            S::create7point1SDDS(),
            S::create7point0(),
            S::create7point1(),
            S::create7point0point2(),
            S::create7point1point2(),
            S::ambisonic(1),
            S::ambisonic(2),
            S::ambisonic(3)};
}

// Identifiers are a fixed base plus the input position in the second byte and the output position in
// the lowest: 'jcaa' for native processing, 'jyaa' for AudioSuite.
constexpr int32_t kNativeBase = 0x6A636161;
constexpr int32_t kAudioSuiteBase = 0x6A796161;
constexpr int kPositionStride = 256;
} // namespace

juce::AudioChannelSet toChannelSet(int32_t stemFormat)
{
    const auto layouts = layoutList();
    for (size_t i = 0; i < kCandidates.size(); ++i)
        if (kCandidates[i] == stemFormat)
            return layouts[i];
    return juce::AudioChannelSet::disabled();
}

int layoutPosition(const juce::AudioChannelSet& layout)
{
    const auto layouts = layoutList();
    for (size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i] == layout)
            return static_cast<int>(i) + 1;
    return 0;
}

int32_t nativePluginId(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    return kNativeBase + layoutPosition(input) * kPositionStride + layoutPosition(output);
}

int32_t audioSuitePluginId(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    return kAudioSuiteBase + layoutPosition(input) * kPositionStride + layoutPosition(output);
}
} // namespace Glidra::StemFormats
