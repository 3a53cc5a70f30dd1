#pragma once

// Shared by the processor's fuzz targets: one prepared processor per process, put back into its fresh state
// before every input, and the invariants that must hold after any input (the program table in bounds and
// normalised, a finite scale, processing resumed).
//
// Making and preparing a processor (its parameters, the shifter's buffers, the framework's set-up) and
// writing or reading a whole state cost far more than reading most inputs, so each of these happens once per
// process or only when an input changed something. Everything a reader can change is copied back from a
// snapshot of the freshly prepared processor (program table, mappings, display settings, current program)
// and program 0 is selected again, which loads the parameters and resets the shifter: each input starts from
// the same processor as it would in a new process.

#include "outside/InputLimits.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace glidra::fuzz
{
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

/** What the state readers can change, as a freshly prepared processor holds it. */
struct FreshState
{
    struct Program
    {
        int activeChannel = 0;
        juce::String presetPath[ProgramSlot::numChannels];
        float values[ProgramSlot::numChannels][ProgramSlot::numValues]{};
    };
    std::array<Program, TonvaleGlidraAudioProcessor::numPrograms> programs;
    std::array<MidiMapping, 2> mappings;
    float uiScale = 1.0f;
    bool settingsPanelVisible = false;

    explicit FreshState(const TonvaleGlidraAudioProcessor& p)
    {
        for (size_t i = 0; i < programs.size(); ++i)
        {
            programs[i].activeChannel = p.programs[i].activeChannel;
            for (int c = 0; c < ProgramSlot::numChannels; ++c)
            {
                programs[i].presetPath[c] = p.programs[i].presetPath[c];
                for (int v = 0; v < ProgramSlot::numValues; ++v)
                    programs[i].values[c][v] = p.programs[i].values[c][v];
            }
        }
        for (int slot = 0; slot < (int)mappings.size(); ++slot)
            mappings[(size_t)slot] = p.getMidiMapping(slot);
        uiScale = p.uiScale;
        settingsPanelVisible = p.settingsPanelVisible;
    }

    /** True when the processor holds exactly this state (whichever program is current: writing it differs
        only in that number). */
    bool isHeldBy(const TonvaleGlidraAudioProcessor& p) const
    {
        if (p.uiScale != uiScale || p.settingsPanelVisible != settingsPanelVisible)
            return false;
        for (int slot = 0; slot < (int)mappings.size(); ++slot)
            if (!(p.getMidiMapping(slot) == mappings[(size_t)slot]))
                return false;
        for (size_t i = 0; i < programs.size(); ++i)
        {
            if (p.programs[i].activeChannel != programs[i].activeChannel)
                return false;
            for (int c = 0; c < ProgramSlot::numChannels; ++c)
            {
                if (p.programs[i].presetPath[c] != programs[i].presetPath[c])
                    return false;
                for (int v = 0; v < ProgramSlot::numValues; ++v)
                    if (p.programs[i].values[c][v] != programs[i].values[c][v])
                        return false;
            }
        }
        return true;
    }

    /** Puts it back into the processor, then selects program 0 (parameters loaded, shifter reset). */
    void restore(TonvaleGlidraAudioProcessor& p) const
    {
        for (size_t i = 0; i < programs.size(); ++i)
        {
            p.programs[i].activeChannel = programs[i].activeChannel;
            for (int c = 0; c < ProgramSlot::numChannels; ++c)
            {
                p.programs[i].presetPath[c] = programs[i].presetPath[c];
                for (int v = 0; v < ProgramSlot::numValues; ++v)
                    p.programs[i].values[c][v] = programs[i].values[c][v];
            }
        }
        for (int slot = 0; slot < (int)mappings.size(); ++slot)
            p.midiMappings[(size_t)slot].store(mappings[(size_t)slot]);
        p.uiScale = uiScale;
        p.settingsPanelVisible = settingsPanelVisible;
        p.lastStateXml.reset();
        p.setCurrentProgram(0);
        p.parameterChangedFlag = false;
        p.programValuesChangedFlag = false;
        p.programChangedFlag = false;
    }
};

/** The process's processor and the state it was prepared with. */
struct Shared
{
    Shared() : processor(makePrepared()), fresh(*processor) {}
    static TonvaleGlidraAudioProcessor* makePrepared()
    {
        auto* made = new TonvaleGlidraAudioProcessor();
        made->prepareToPlay(44100.0, 64);
        return made;
    }
    // Never destroyed: the fuzzer ends the process from anywhere, without running static destructors.
    TonvaleGlidraAudioProcessor* processor;
    FreshState fresh;
};

inline Shared& shared()
{
    static Shared* const instance = new Shared();
    return *instance;
}

/** The process's processor, in the state of a freshly prepared one. */
inline TonvaleGlidraAudioProcessor& freshProcessor()
{
    auto& s = shared();
    s.fresh.restore(*s.processor);
    return *s.processor;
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

/** A state block past the size bound is refused unread: the processor is exactly as fresh as before. */
inline void checkBlockPastTheBoundChangedNothing(const TonvaleGlidraAudioProcessor& p, size_t blockSize)
{
    if (blockSize > (size_t)InputLimits::maxStateBytes &&
        (p.lastStateXml != nullptr || !shared().fresh.isHeldBy(p)))
        fail("a state block past the size bound was read");
}

/** With GLIDRA_FUZZ_EXPECT_READ set (tools/ci/fuzz.sh runs its large seeds once so before it fuzzes), an
    input that is refused fails: those seeds are made to be read whole at the bounds, so that their time is
    the time of a whole reading. */
inline void checkReadWhenExpected(bool read)
{
    static const bool expected = std::getenv("GLIDRA_FUZZ_EXPECT_READ") != nullptr;
    if (expected && !read)
        fail("a seed made to be read whole was refused");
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
    // Whatever was read must write again (an input that changed nothing leaves the fresh state, whose
    // writing is not worth repeating for every input), and process audio.
    // What is written must also read again: never past the size bound.
    if (!shared().fresh.isHeldBy(p))
    {
        juce::MemoryBlock saved;
        p.getStateInformation(saved);
        if (saved.getSize() > (size_t)InputLimits::maxStateBytes)
            fail("a state read was written past the size bound");
    }
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}
} // namespace glidra::fuzz
