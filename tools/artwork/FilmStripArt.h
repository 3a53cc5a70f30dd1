#pragma once

/** Drawing of the editor's film strips: the pedal face, the foot switch, the expression pedal, the pitch and
    level knobs, the four pitch step buttons and the About box's animated logo. Every picture is drawn with
    vector graphics only (no text, no randomness), so that rendering twice gives the same pixels.
*/

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace GlidraArtwork
{
/** One film strip: its file name, the size of one frame and the number of frames stacked vertically. */
struct StripSpec
{
    const char* fileName;
    int frameWidth;
    int frameHeight;
    int numFrames;
};

/** The strips the editor embeds, with the sizes it expects. */
const std::vector<StripSpec>& allStrips();

/** Renders the strip of the given spec (width frameWidth, height frameHeight x numFrames). */
juce::Image renderStrip(const StripSpec& spec);
} // namespace GlidraArtwork
