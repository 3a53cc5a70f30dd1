// processBlock must not allocate: every operator new made while a block is being processed on this thread is
// counted.

#include "processor/ProcessorTestSupport.h"
#include "support/AllocationCounter.h"

#include <functional>

namespace
{
/** Processes one block with allocation counting on; returns the number of allocations it made. */
int allocationsIn(TonvaleGlidraAudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    return Glidra::Test::AllocationCounter::allocationsIn([&] { p.processBlock(buffer, midi); });
}
} // namespace

TEST(ProcessorRealtime, ProcessingBlocksAllocatesNothing)
{
    auto p = glidra::test::makeProcessor(true, 48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);

    auto fill = [&](float value)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, 256);
    };

    // Counting works at all: an allocation on this thread is seen (a direct call, which no compiler elides).
    ASSERT_EQ(Glidra::Test::AllocationCounter::allocationsIn([] { ::operator delete(::operator new(1)); }),
              1);

    struct Step
    {
        const char* what;
        std::function<void()> before; // runs uncounted, as the message or host thread would
        std::vector<glidra::test::Cc> controllers;
        bool addSysEx;
    };
    const Step steps[] = {
        {"plain block", [] {}, {}, false},
        {"learn request taken up", [&] { p->requestMidiLearn(1); }, {}, false},
        {"learning a controller", [] {}, {{1, 11, 5}}, false},
        {"driving the pedal", [] {}, {{1, 11, 100}, {1, 11, 3}}, false},
        {"learning an NRPN", [&] { p->requestMidiLearn(0); }, {{2, 99, 0}, {2, 98, 5}, {2, 6, 9}}, false},
        {"driving the footswitch by NRPN", [&] { *p->onBypass = false; }, {{2, 98, 5}, {2, 38, 127}}, false},
        {"long SysEx and controllers", [] {}, {{1, 11, 1}}, true},
        {"after host automation", [&] { p->wetLevel->setValueNotifyingHost(0.9f); }, {}, false},
        {"after a program change", [&] { p->setCurrentProgram(3); }, {}, false},
        {"switching off (fade)", [&] { p->onBypass->setValueNotifyingHost(0.0f); }, {}, false},
        {"while suspended", [&] { p->suspendProcessing(true); }, {{1, 11, 50}}, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.before();
        midi.clear();
        int position = 0;
        for (const auto& c : step.controllers)
            midi.addEvent(juce::MidiMessage::controllerEvent(c.channel, c.number, c.value), position++);
        if (step.addSysEx)
        {
            std::vector<juce::uint8> sysex(600, 0x11);
            midi.addEvent(juce::MidiMessage::createSysExMessage(sysex.data(), (int)sysex.size()), position++);
        }
        fill(0.25f);
        EXPECT_EQ(allocationsIn(*p, buffer, midi), 0);
        if (juce::String(step.what) == "driving the footswitch by NRPN")
        {
            EXPECT_TRUE(p->onBypass->get());
        }
    }
    p->suspendProcessing(false);

    // A block longer than the last prepare announced (after an earlier, larger prepare), during a fade.
    p->prepareToPlay(48000.0, 128);
    *p->onBypass = true;
    juce::AudioBuffer<float> longBuffer(2, 1000);
    longBuffer.clear();
    midi.clear();
    EXPECT_EQ(allocationsIn(*p, longBuffer, midi), 0);
    EXPECT_EQ(p->shifter.getMaximumBlockSize(), 128);

    // The steps did what they say, so the blocks above really ran those paths.
    EXPECT_EQ(p->getMidiMapping(1), (MidiMapping{false, 1, 11}));
    EXPECT_EQ(p->getMidiMapping(0), (MidiMapping{true, 2, 5}));
}
