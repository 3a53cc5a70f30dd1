#pragma once

// Shared by the processor's fuzz targets: a prepared processor per input, and the invariants that must hold
// after any input (the program table in bounds and normalised, a finite scale, processing resumed).

#include "processor/TonvaleGlidraAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace glidra::fuzz
{
inline std::unique_ptr<TonvaleGlidraAudioProcessor> makePreparedProcessor()
{
    auto p = std::make_unique<TonvaleGlidraAudioProcessor>();
    p->prepareToPlay(44100.0, 64);
    return p;
}

/** Wraps raw bytes as the framework's host block around XML text, so the fuzzer reaches the XML readers
    without having to discover the block's magic number and length first. */
inline juce::MemoryBlock asHostBlock(const uint8_t* data, size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356); // the framework's XML block tag
    out.writeInt((int)size + 1);
    out.write(data, size);
    out.writeByte(0);
    return block;
}

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void checkInvariants(TonvaleGlidraAudioProcessor& p)
{
    if (!juce::isPositiveAndBelow(p.getCurrentProgram(), 12))
        fail("current program");
    if (p.isSuspended())
        fail("processing left suspended");
    if (!std::isfinite(p.uiScale.load()))
        fail("scale");
    for (const auto& program : p.programs)
    {
        if (program.activeChannel != 0 && program.activeChannel != 1)
            fail("active channel");
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 9; ++i)
            {
                const float v = program.values[c][i];
                if (!(v >= 0.0f && v <= 1.0f))
                    fail("stored value");
            }
    }
    // Whatever was read must write again, and process audio.
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}
} // namespace glidra::fuzz
