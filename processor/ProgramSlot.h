#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

/**
    A preset path that two threads may reach at once: a host thread restoring a state (or selecting a program
    through one) writes it while the editor's timer on the message thread reads it. Each read is a copy taken
    under the path's own lock and each write swaps the text in under it, so neither ever meets a text that the
    other is freeing. The lock is held only for the copy or the swap, and never on the audio thread, which
    does not touch preset paths.
*/
class PresetPath
{
public:
    PresetPath() = default;
    PresetPath(const PresetPath&) = delete;

    /** A copy of the path. Any thread but the audio thread. */
    juce::String get() const
    {
        const std::scoped_lock lock(mutex);
        return path;
    }
    operator juce::String() const { return get(); }

    /** Replaces the path. Any thread but the audio thread. */
    PresetPath& operator=(const juce::String& newPath)
    {
        juce::String replaced(newPath);
        {
            const std::scoped_lock lock(mutex);
            path.swapWith(replaced);
        }
        return *this; // the old text goes with `replaced`, outside the lock
    }
    PresetPath& operator=(const PresetPath& other) { return *this = other.get(); }

    friend bool operator==(const PresetPath& a, const juce::String& b) { return a.get() == b; }
    friend bool operator==(const PresetPath& a, const char* b) { return a.get() == b; }
    friend bool operator==(const PresetPath& a, const PresetPath& b) { return a.get() == b.get(); }

private:
    mutable std::mutex mutex;
    juce::String path;
};

/**
    One of the processor's twelve programs: two alternative parameter sets (channel A = 0, B = 1), which of
    them is active and which preset file each was last loaded from.

    The values and the active channel are written by the parameter listener on whatever thread changed a
    parameter (host automation, MIDI on the audio thread, the editor), so they are atomics. The preset paths
    are written on the message thread and by a host thread restoring a state, and read by the editor's timer:
    each is a PresetPath, which copies under a lock of its own.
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
    PresetPath presetPath[numChannels];
    std::atomic<float> values[numChannels][numValues]{};
};
