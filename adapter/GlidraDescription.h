#pragma once

/** The effect description: what the host learns about Tonvale Glidra when it registers the library.

    GetEffectDescriptions is the description callback that ACFRegisterPlugin runs. It builds a
    temporary processor through createPluginFilter(), reads its name and bus layouts, and registers
    through the description proxies: the effect identifier, names, category, manufacturer, packages
    and version, the two creation callbacks, and one component per stem-format pair that both the host
    and the processor accept, each with its context fields, MIDI node, property map and processing
    callback (GlidraHostConventions.h). */

#include "aax/AAX_Errors.h"

#include <cstdint>
#include <memory>

class AAX_ICollection;
class AAX_IEffectDescriptor;
class AAX_IFeatureInfo;

namespace juce
{
class AudioProcessor;
}

namespace Glidra::Description
{
/** The identity the description registers. */
inline constexpr const char* kManufacturerName = "Orvane";
inline constexpr const char* kPackageNameShort = "Glidra";
inline constexpr const char* kPackageNameLong = "Tonvale Glidra";
/** 1.0.4 as major * 65536 + minor * 256 + revision. */
inline constexpr uint32_t kPackageVersion = 0x00010004;
/** The host's pitch-shift category. */
inline constexpr uint32_t kCategoryPitchShift = 4;
inline constexpr const char kManufacturerCode[5] = "OVN_";
inline constexpr const char kProductCode[5] = "OGld";

/** The temporary processor the description reads, made through createPluginFilter() with the
    framework told that it runs inside an AAX wrapper. */
std::unique_ptr<juce::AudioProcessor> makeTemporaryProcessor();

/** Whether the host supports a stem format: from the stem-format feature when the host offers it
    with per-format answers (support level 4, value 2 = supported), else from the format's layout
    index (12 or less). "No stem" is always supported. */
bool hostSupportsStemFormat(AAX_IFeatureInfo* stemFeature, int32_t stemFormat);

/** Registers names, category, creation callbacks and the accepted components of `processor` into
    `effect`. */
void describeEffect(AAX_IEffectDescriptor& effect, AAX_IFeatureInfo* stemFeature,
                    juce::AudioProcessor& processor);
} // namespace Glidra::Description

/** The description callback: fills the collection; 0, or -20004 when the collection gives no effect
    descriptor. Host's main thread, inside ACFRegisterPlugin. */
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);
