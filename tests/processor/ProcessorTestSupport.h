#pragma once

// Small helpers shared by the processor tests: MIDI buffers, running blocks, reading parameter values.

#include "processor/TonvaleGlidraAudioProcessor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace glidra::test
{
struct Cc
{
    int channel; // 1..16
    int number;
    int value;
};

/** Controller messages at sample positions 0, 1, 2, ... in the given order. */
template <typename Controllers> juce::MidiBuffer midiWith(const Controllers& controllers)
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& c : controllers)
        midi.addEvent(juce::MidiMessage::controllerEvent(c.channel, c.number, c.value), position++);
    return midi;
}

inline juce::MidiBuffer midiWith(std::initializer_list<Cc> controllers)
{
    return midiWith<std::initializer_list<Cc>>(controllers);
}

/** A processor, optionally prepared at 44.1 kHz with 512-sample blocks, stereo. */
inline std::unique_ptr<TonvaleGlidraAudioProcessor> makeProcessor(bool prepare, double rate = 44100.0,
                                                                  int block = 512)
{
    auto p = std::make_unique<TonvaleGlidraAudioProcessor>();
    if (prepare)
        p->prepareToPlay(rate, block);
    return p;
}

/** Runs one block of silence (or of the given value) with the MIDI buffer; returns the buffer. */
inline juce::AudioBuffer<float> runBlock(TonvaleGlidraAudioProcessor& p, juce::MidiBuffer midi = {},
                                         int numSamples = 512, float fill = 0.0f, int channels = 2)
{
    juce::AudioBuffer<float> buffer(channels, numSamples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), fill, numSamples);
    p.processBlock(buffer, midi);
    return buffer;
}

inline float parameterValue(const TonvaleGlidraAudioProcessor& p, int index)
{
    return p.getParameters()[index]->getValue();
}

/** The normalised defaults of the nine parameters, in parameter order. */
inline constexpr float defaultValues[9] = {1.0f, 0.0f, 25.0f / 49.0f, 37.0f / 49.0f, 0.5f,
                                           0.0f, 1.0f, 0.0f,          1.0f};
} // namespace glidra::test
