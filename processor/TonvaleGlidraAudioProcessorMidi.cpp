// MIDI control and learning of the footswitch and the pedal.

#include "processor/TonvaleGlidraAudioProcessor.h"

namespace
{
/** A controller message read straight from the buffer's bytes (no MidiMessage, so nothing is allocated
    even when the buffer also holds long SysEx messages). */
struct Controller
{
    int channel = 0; // 1..16
    int number = 0;
    int value = 0;
};

bool readController(const juce::MidiMessageMetadata& event, Controller& c) noexcept
{
    if (event.numBytes < 3 || event.data == nullptr)
        return false;
    const auto status = event.data[0];
    if ((status & 0xf0) != 0xb0)
        return false;
    c.channel = (status & 0x0f) + 1;
    c.number = event.data[1] & 0x7f;
    c.value = event.data[2] & 0x7f;
    return true;
}

// Controller numbers that matter for RPN/NRPN driving.
constexpr int nrpnLsb = 98;
constexpr int rpnLsb = 100;
constexpr int dataEntryLsb = 38;
} // namespace

void TonvaleGlidraAudioProcessor::requestMidiLearn(int slot)
{
    if (!juce::isPositiveAndBelow(slot, midiMappingSlots.size()))
        return;
    // The handler takes the request at the start of its next block and opens the window there, so the
    // window and the slot always change together on one thread.
    midiLearnActive = true;
    pendingLearnSlot = slot;
}

void TonvaleGlidraAudioProcessor::requestMidiClear(int slot)
{
    if (juce::isPositiveAndBelow(slot, midiMappingSlots.size()))
        midiMappings[(size_t)slot].store({false, 0, 128});
}

MidiMapping TonvaleGlidraAudioProcessor::getMidiMapping(int slot) const
{
    if (!juce::isPositiveAndBelow(slot, midiMappingSlots.size()))
        return {};
    return midiMappings[(size_t)slot].load();
}

void TonvaleGlidraAudioProcessor::handleMidi(const juce::MidiBuffer& midi, int numSamples)
{
    const juce::ScopedLock lock(midiLock);

    const int requested = pendingLearnSlot.exchange(-1);
    if (juce::isPositiveAndBelow(requested, midiMappingSlots.size()))
    {
        midiLearnSlot = requested;
        midiLearnElapsed = 0;
        midiLearnActive = true;
    }

    const int slot = midiLearnSlot;
    if (midiLearnElapsed < midiLearnWindow && juce::isPositiveAndBelow(slot, midiMappingSlots.size()))
        learnFromBlock(midi, numSamples, slot);
    else
        driveFromBlock(midi);
}

void TonvaleGlidraAudioProcessor::learnFromBlock(const juce::MidiBuffer& midi, int numSamples, int slot)
{
    auto& mapping = midiMappings[(size_t)slot];
    const int window = midiLearnWindow;
    int elapsed = midiLearnElapsed;

    // A complete RPN/NRPN wins over plain controllers in the same block.
    for (const auto event : midi)
    {
        Controller c;
        if (!readController(event, c))
            continue;
        juce::MidiRPNMessage rpn{};
        if (rpnDetector.parseControllerMessage(c.channel, c.number, c.value, rpn))
        {
            mapping.store({true, rpn.channel, rpn.parameterNumber});
            elapsed = window;
        }
    }

    // A slot bound to an RPN/NRPN learns only another one until it is cleared.
    if (!mapping.load().useRPNNRPN)
    {
        for (const auto event : midi)
        {
            Controller c;
            if (!readController(event, c))
                continue;
            mapping.store({false, c.channel, c.number});
            elapsed = window;
        }
    }

    const auto grown = (juce::int64)elapsed + (juce::int64)juce::jmax(0, numSamples);
    if (grown >= window)
    {
        midiLearnElapsed = window;
        midiLearnActive = false;
        midiLearnSlot = noLearnSlot;
    }
    else
    {
        midiLearnElapsed = (int)grown;
    }
}

void TonvaleGlidraAudioProcessor::driveFromBlock(const juce::MidiBuffer& midi)
{
    const int numSlots = juce::jmin(midiMappingSlots.size(), 2);
    MidiMapping mappings[2];
    for (int s = 0; s < numSlots; ++s)
        mappings[s] = midiMappings[(size_t)s].load();

    bool armed = false; // shared by both slots, for this block only
    for (const auto event : midi)
    {
        Controller c;
        if (!readController(event, c))
            continue;

        for (int s = 0; s < numSlots; ++s)
        {
            const auto& m = mappings[s];
            bool drives = false;
            if (m.useRPNNRPN)
            {
                if ((c.number == nrpnLsb || c.number == rpnLsb) && c.value == m.midiNumber)
                    armed = true;
                drives = armed && c.number == dataEntryLsb && c.channel == m.midiChannel;
            }
            else
            {
                drives = c.number == m.midiNumber && c.channel == m.midiChannel;
            }
            if (!drives)
                continue;

            const int parameterIndex = midiMappingSlots.getUnchecked(s)->parameterIndex;
            const auto* d = parameterDescriptors[parameterIndex];
            if (d == nullptr)
                continue;
            // The footswitch switches at the middle of the controller's range; the pedal follows it.
            const float value =
                d->maxIndex == 0 ? (c.value > 63 ? 1.0f : 0.0f) : (float)((double)c.value / 127.0);
            getParameters()[parameterIndex]->setValueNotifyingHost(value);
        }
    }
}
