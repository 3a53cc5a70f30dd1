#pragma once

#include <juce_core/juce_core.h>

/** Writing files the user owns (presets, the settings file) so that a failed write never costs the old file.
 */
namespace Orvane::Tonvale
{
/** Writes text (UTF-8) to a temporary file beside the target, checks that every byte arrived, and renames
    it over the target. False, with the target untouched and no temporary file left, when any step fails:
    the framework's own writer does not notice a write cut short by a full disk. Message thread. */
bool replaceFileSafely(const juce::File& target, const juce::String& text);
} // namespace Orvane::Tonvale
