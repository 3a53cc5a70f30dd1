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

/** Makes the folder and any missing parents. A folder that is there afterwards counts as made, whoever made
    it: two instances' editors saving at once each make the same folder, and the framework's making looks
    first and then fails on the folder (or parent) the other made in between. False for a folder that cannot
    be made (a file in its place, no permission). */
bool makeFolder(const juce::File& folder);
} // namespace Orvane::Tonvale
