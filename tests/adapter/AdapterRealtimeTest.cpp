// The algorithm callback must not allocate: every operator new made on the thread that runs it is counted,
// with dense host MIDI, MIDI-driven parameter changes (posted to the stand-in host from inside the callback,
// which the host answers after the block, never inside it) and the master bypass switched on and off. The
// instance is made in this process from the adapter library itself, so that its allocations go through the
// counting operator new.

#include "adapter/GlidraCallbacks.h"
#include "adapter/GlidraEffectParameters.h"
#include "host/lib/InstanceHost.h"
#include "processor/TonvaleGlidraAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace AllocationCounter = Glidra::Test::AllocationCounter;

/** Allocations made inside the algorithm callback, which the stand-in host runs on the calling thread. */
int callbackAllocations = 0;

void countingProcess(void* const instancesBegin[], const void* instancesEnd)
{
    callbackAllocations += AllocationCounter::allocationsIn(
        [&] { Glidra::Adapter::AlgorithmProcessFunction(instancesBegin, instancesEnd); });
}

Glidra::Host::MidiPacket controller(uint32_t time, uint8_t number, uint8_t value)
{
    Glidra::Host::MidiPacket packet{};
    packet.timestamp = time;
    packet.length = 3;
    packet.data[0] = 0xB0;
    packet.data[1] = number;
    packet.data[2] = value;
    return packet;
}

TEST(AdapterRealtime, TheAlgorithmCallbackAllocatesNothing)
{
    // Counting works at all: an allocation on this thread is seen (a direct call, which no compiler elides).
    ASSERT_EQ(AllocationCounter::allocationsIn([] { ::operator delete(::operator new(1)); }), 1);

    const Glidra::HostLib::InstanceProcs procs{Glidra::Adapter::CreateEffectParameters,
                                               Glidra::Adapter::CreateEffectGUI, countingProcess};
    Glidra::HostLib::PluginInstance instance(procs, {});
    ASSERT_EQ(instance.create(), 0);
    auto* effect = dynamic_cast<Glidra::Adapter::GlidraEffectParameters*>(instance.effect());
    ASSERT_NE(effect, nullptr);
    auto* processor = dynamic_cast<TonvaleGlidraAudioProcessor*>(effect->getProcessor());
    ASSERT_NE(processor, nullptr);
    processor->midiMappings[1].store({false, 1, 11}); // the pedal follows controller 11 on channel 1

    constexpr int block = 1024;
    std::vector<float> left(block, 0.25f), right(block, -0.25f), outLeft(block), outRight(block);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};

    // Dense MIDI beyond the capacity of a call, the pedal moving down on every fourth event (far more
    // changes than a block keeps one by one) until it is fully down within the capacity.
    constexpr int kDense = 20000;
    constexpr int kPedalMoves = 2000;
    std::vector<Glidra::Host::MidiPacket> dense;
    for (int i = 0; i < kDense; ++i)
    {
        const auto time = static_cast<uint32_t>(i * block / kDense);
        const int move = i / 4;
        dense.push_back(i % 4 == 0 && move < kPedalMoves
                            ? controller(time, 11, static_cast<uint8_t>(move * 127 / (kPedalMoves - 1)))
                            : controller(time, 20, static_cast<uint8_t>(i % 128)));
    }

    instance.process(in, out, block); // the first call of an instance may set things up
    callbackAllocations = 0;
    instance.process(in, out, block, dense);
    instance.setParameter("MasterBypassID", 1.0);
    instance.process(in, out, block, {controller(5, 11, 64)});
    instance.setParameter("MasterBypassID", 0.0);
    instance.process(in, out, block, dense);
    EXPECT_EQ(callbackAllocations, 0);

    EXPECT_EQ(effect->droppedMidiEvents(), 2u * (20000u - Glidra::Adapter::GlidraMidiInput::kMaxEvents));
    // The changes the MIDI made reached the host: those made in a block (the pedal moving down, halfway while
    // bypassed, down again) were answered once that block was done and before the next began, in order, the
    // last of each dense block with the pedal fully down.
    EXPECT_DOUBLE_EQ(instance.getParameter("TGPS_000100"), 1.0);
    const auto answers = instance.host().answeredRequests();
    std::vector<int64_t> blocks;
    for (size_t i = 0; i < answers.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(answers[i].parameterId, "TGPS_000100");
        EXPECT_FALSE(answers[i].answeredInsideBlock);
        EXPECT_EQ(answers[i].blocksBegunAtAnswer, answers[i].postedInBlock);
        if (i > 0)
        {
            EXPECT_GT(answers[i].sequence, answers[i - 1].sequence);
            if (answers[i].postedInBlock == answers[i - 1].postedInBlock)
            {
                EXPECT_GE(answers[i].value, answers[i - 1].value) << "in the order the pedal moved";
            }
        }
        if (blocks.empty() || blocks.back() != answers[i].postedInBlock)
            blocks.push_back(answers[i].postedInBlock);
        const bool lastOfItsBlock = i + 1 == answers.size() || answers[i + 1].postedInBlock != answers[i].postedInBlock;
        if (lastOfItsBlock && answers[i].postedInBlock != 3)
        {
            EXPECT_DOUBLE_EQ(answers[i].value, 1.0);
        }
    }
    EXPECT_EQ(blocks, (std::vector<int64_t>{2, 3, 4}));
}
} // namespace
