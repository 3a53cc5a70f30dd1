#pragma once

/** The stem formats the description offers the host, the channel layouts they stand for, and the
    rule that turns a main-bus configuration into the host's plug-in identifiers. */

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace Glidra::StemFormats
{
/** The formats tried for each side, in this order (layout index << 16 | channel count). */
inline constexpr std::array<int32_t, 18> kCandidates{
    0x00000001, 0x00010002, 0x00020003, 0x00030004, 0x00040004, 0x00050005,
    0x00060006, 0x00070006, 0x00080007, 0x00090007, 0x000A0008, 0x000B0007,
    0x000C0008, 0x00140009, 0x000D000A, 0x000E0004, 0x00120009, 0x00130010};

/** The channel layout a stem format stands for; the disabled set for "no stem" and unknown formats. */
juce::AudioChannelSet toChannelSet(int32_t stemFormat);

/** Position of a layout in the list of 19 (0 no channels, 1 mono, 2 stereo, 3 to 18 the larger ones);
    a layout that is not in the list counts as 0. */
int layoutPosition(const juce::AudioChannelSet& layout);

/** The native-processing plug-in identifier of a main input/output configuration. */
int32_t nativePluginId(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);
/** The AudioSuite (offline) plug-in identifier of a main input/output configuration. */
int32_t audioSuitePluginId(const juce::AudioChannelSet& input, const juce::AudioChannelSet& output);

/** Packs a four-character code with the first character in the most significant byte. */
constexpr int32_t fourCharCode(const char (&code)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}
} // namespace Glidra::StemFormats
