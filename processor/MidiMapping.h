#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

/** A learnable parameter: which parameter a MIDI mapping drives and the key it is saved under. */
struct MidiMappingSlot
{
    int parameterIndex = 0;
    juce::String name;
};

/**
    A learnt MIDI source: a plain controller (channel 1..16, controller 0..127) or an RPN/NRPN (channel and
    14-bit parameter number). {false, 0, -1} after construction and {false, 0, 128} after a clear: neither
    matches any message.
*/
struct MidiMapping
{
    bool useRPNNRPN = false;
    int midiChannel = 0;
    int midiNumber = -1;

    bool operator==(const MidiMapping&) const = default;
};

/**
    One MidiMapping held in a single 64-bit atomic, so that the MIDI handler on the audio thread, the editor's
    clear request and the state readers on the message thread always see a whole mapping, never a mix of two.
    The channel keeps 31 bits (values outside +-2^30 cannot come from MIDI and are clamped); the number keeps
    all 32 bits.
*/
class AtomicMidiMapping
{
public:
    AtomicMidiMapping() noexcept : bits(pack({})) {}

    MidiMapping load() const noexcept { return unpack(bits.load(std::memory_order_acquire)); }
    void store(const MidiMapping& m) noexcept { bits.store(pack(m), std::memory_order_release); }

    static constexpr int channelLimit = 1 << 30;

private:
    static std::uint64_t pack(const MidiMapping& m) noexcept
    {
        const auto channel = juce::jlimit(-channelLimit, channelLimit - 1, m.midiChannel);
        return (m.useRPNNRPN ? (std::uint64_t{1} << 63) : 0u) |
               ((std::uint64_t)((std::uint32_t)channel & 0x7fffffffu) << 32) |
               (std::uint64_t)(std::uint32_t)m.midiNumber;
    }

    static MidiMapping unpack(std::uint64_t b) noexcept
    {
        MidiMapping m;
        m.useRPNNRPN = (b >> 63) != 0;
        auto channel = (std::uint32_t)((b >> 32) & 0x7fffffffu);
        if ((channel & 0x40000000u) != 0) // sign-extend the 31-bit field
            channel |= 0x80000000u;
        m.midiChannel = (int)channel;
        m.midiNumber = (int)(std::uint32_t)(b & 0xffffffffu);
        return m;
    }

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
    std::atomic<std::uint64_t> bits;
};
