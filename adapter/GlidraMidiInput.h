#pragma once

/** The host's MIDI for one call of the algorithm callback, as the processor's MIDI buffers.

    The host hands its packets over in time order (GlidraHostConventions.h), so each event is appended at
    the end of the buffer: building a block costs time in proportion to its events. Both buffers get their
    storage once, for kMaxEvents events; the events of a call beyond that are dropped (and counted) rather
    than grow a buffer on the real-time thread. A packet that comes earlier than the one before it (a host
    breaking the order) is delivered at the earlier packet's time, so the buffer stays in time order.

    The appending writes the framework's MidiBuffer storage directly (a 32-bit sample position, a 16-bit
    size, the bytes), because the framework's own add looks for the insertion point from the start for
    every event and grows its storage as it likes. The tests read the buffers back through the framework's
    iterator, so a change of that layout cannot pass unnoticed.

    Threads: fill and slice on the real-time thread; the counters may be read from any thread. */

#include "adapter/GlidraHostConventions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace Glidra::Adapter
{
class GlidraMidiInput
{
public:
    /** Events one call can carry: two for every sample of the longest piece the processor is given, far
        beyond any MIDI stream, at about 74 kB for each of the two buffers. */
    static constexpr int kMaxEvents = 2 * Host::kMaxBufferLength;

    GlidraMidiInput();

    /** Replaces the call's events by the node's packets with a timestamp below `length` and a length of 1
        to 3 bytes (others are not MIDI this plug-in can be given). Real-time thread. */
    void fill(const Host::MidiNode* node, int length) noexcept;
    /** The call's events in [start, start + count), moved to start at 0, into piece(). Real-time thread. */
    void slice(int start, int count) noexcept;

    juce::MidiBuffer& events() noexcept { return all; }
    juce::MidiBuffer& piece() noexcept { return part; }
    int numEvents() const noexcept { return numAll; }

    /** Events dropped because a call brought more than kMaxEvents, since construction. */
    uint64_t droppedEvents() const noexcept { return dropped.load(std::memory_order_relaxed); }

private:
    /** Appends one event at the end of `buffer`; false when the buffer is full. */
    static bool append(juce::MidiBuffer& buffer, int& count, const uint8_t* bytes, int numBytes,
                       int samplePosition) noexcept;

    juce::MidiBuffer all;
    juce::MidiBuffer part;
    int numAll = 0;
    std::atomic<uint64_t> dropped{0};

    JUCE_DECLARE_NON_COPYABLE(GlidraMidiInput)
};
} // namespace Glidra::Adapter
