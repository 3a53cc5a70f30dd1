#pragma once

/** The preset file extension (without a dot), for the processor's and the editor's units only. */

#include <juce_core/juce_core.h>

namespace Orvane
{
inline const juce::String presetFileExtension{"tgmp"};
} // namespace Orvane
