#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    One of the processor's twelve programs: two alternative parameter sets (channel A = 0, B = 1), which of
    them is active and which preset file each was last loaded from.

    The values and the active channel are written by the parameter listener on whatever thread changed a
    parameter (host automation, MIDI on the audio thread, the editor), so they are atomics. The preset paths
    are only touched on the message thread.
*/
struct ProgramSlot
{
    static constexpr int numChannels = 2;
    static constexpr int numValues = 9;

    /** The active channel as an index that is always safe to use (anything outside 0..1 counts as A). */
    int channelIndex() const noexcept
    {
        const int c = activeChannel.load(std::memory_order_relaxed);
        return (c == 1) ? 1 : 0;
    }

    std::atomic<int> activeChannel{0};
    juce::String presetPath[numChannels];
    std::atomic<float> values[numChannels][numValues]{};
};
