// Preparing the shifter, blocks before and during suspension, parameter hand-over, and sound end to end.

#include "processor/ProcessorTestSupport.h"
#include "support/SignalAnalysis.h"

#include <cmath>
#include <limits>

using glidra::test::makeProcessor;
using glidra::test::runBlock;

TEST(ProcessorAudioFlow, UnpreparedBlockLeavesTheInputUntouched)
{
    auto p = makeProcessor(false);
    *p->wetLevel = 1.0f; // changes before preparation are stored, not played
    auto buffer = runBlock(*p, glidra::test::midiWith({{1, 7, 100}}), 64, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(buffer.getSample(c, i), 0.5f);
    EXPECT_FALSE(p->dspLive);
    EXPECT_FLOAT_EQ(p->programs[0].values[0][4], 1.0f);
}

TEST(ProcessorAudioFlow, SuspendedStereoBlockComesOutSilentAndReadsNoMidi)
{
    auto p = makeProcessor(true);
    p->requestMidiLearn(1);
    p->suspendProcessing(true);
    auto buffer = runBlock(*p, glidra::test::midiWith({{1, 11, 20}}), 256, 0.7f);
    EXPECT_EQ(buffer.getMagnitude(0, 0, 256), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(1, 0, 256), 0.0f);
    EXPECT_EQ(p->getMidiMapping(1), (MidiMapping{false, 0, -1}));
    p->suspendProcessing(false);
}

TEST(ProcessorAudioFlow, HostAutomationReachesTheShifterUnderItsOwnIndex)
{
    auto p = makeProcessor(true);
    struct Case
    {
        int processorIndex;
        float value;
        int shifterIndex;
        int otherShifterIndex; // the one the value must not reach
    };
    const Case cases[] = {{4, 0.8f, 5, 4}, {5, 0.3f, 4, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.processorIndex);
        const float before = p->shifter.getParameter(c.otherShifterIndex);
        p->getParameters()[c.processorIndex]->setValueNotifyingHost(c.value);
        EXPECT_FLOAT_EQ(p->shifter.getParameter(c.shifterIndex), c.value);
        EXPECT_FLOAT_EQ(p->shifter.getParameter(c.otherShifterIndex), before);
    }
}

TEST(ProcessorAudioFlow, TableKeepsTheRawValueWhileTheShifterGetsTheParametersOwn)
{
    auto p = makeProcessor(true);
    p->pitchStart->setValueNotifyingHost(0.51f);
    EXPECT_FLOAT_EQ(p->programs[0].values[0][2], 0.51f);
    EXPECT_FLOAT_EQ(p->shifter.getParameter(2), 25.0f / 49.0f);

    // A float is snapped to its 0.00001 interval before it reaches the shifter.
    p->pedalPos->setValueNotifyingHost(0.123456f);
    EXPECT_FLOAT_EQ(p->programs[0].values[0][1], 0.123456f);
    EXPECT_NEAR(p->shifter.getParameter(1), 0.12346f, 1e-6f);
}

TEST(ProcessorAudioFlow, PrepareSetsTheLearnWindowAndKeepsTheLargestBlock)
{
    struct Case
    {
        double rate;
        int window;
    };
    for (const auto& c : {Case{44100.0, 132300}, Case{48000.0, 144000}, Case{96000.0, 288000}})
    {
        SCOPED_TRACE(c.rate);
        auto p = makeProcessor(false);
        p->requestMidiLearn(0); // preparing ends any learn, including one requested earlier
        p->prepareToPlay(c.rate, 1024);
        EXPECT_TRUE(p->prepared);
        EXPECT_TRUE(p->dspLive);
        EXPECT_FALSE(p->midiLearnActive);
        EXPECT_EQ(p->midiLearnWindow, c.window);
        EXPECT_EQ(p->midiLearnElapsed, c.window);
        EXPECT_EQ(p->shifter.getSampleRate(), (float)c.rate);
        EXPECT_EQ(p->shifter.getMaximumBlockSize(), 1024);

        runBlock(*p, glidra::test::midiWith({{1, 7, 100}}), 1024);
        EXPECT_EQ(p->getMidiMapping(0), (MidiMapping{false, 0, -1}));

        const auto bytesBefore = p->shifter.getAllocatedBytes();
        p->prepareToPlay(c.rate, 256);
        EXPECT_EQ(p->shifter.getAllocatedBytes(), bytesBefore) << "a smaller block must not reallocate";
        EXPECT_EQ(p->blockSize, 256);
        EXPECT_EQ(p->maxBlockSize, 1024);
        EXPECT_EQ(p->shifter.getMaximumBlockSize(), 256);
        // A larger block after a smaller one is still processed safely (the scratch memory was kept).
        runBlock(*p, {}, 1024, 0.1f);
    }
}

TEST(ProcessorAudioFlow, ARateWithNoWholeWindowUsesTheShiftersRateForTheLearnWindow)
{
    // A host's absurd rate must not make the three-second window an undefined conversion; the window then
    // follows the rate the shifter runs at, and learning still works within it.
    for (double rate : {std::numeric_limits<double>::quiet_NaN(), -48000.0, 1.0e300,
                        std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(rate);
        auto p = makeProcessor(false);
        p->prepareToPlay(rate, 256);
        const int expected = (int)((double)p->shifter.getSampleRate() * 3.0);
        EXPECT_GT(expected, 0);
        EXPECT_EQ(p->midiLearnWindow, expected);
        EXPECT_EQ(p->midiLearnElapsed, expected);

        p->requestMidiLearn(1);
        runBlock(*p, glidra::test::midiWith({{1, 11, 20}}), 256);
        EXPECT_EQ(p->getMidiMapping(1), (MidiMapping{false, 1, 11}));
    }
}

TEST(ProcessorAudioFlow, ABlockLargerThanAnnouncedIsProcessedWithoutOverrun)
{
    // One 4096-sample block after a 64-sample prepare sounds exactly like 64 blocks of 64: the processor
    // splits it at the announced size instead of overrunning (or regrowing) the shifter's buffers.
    constexpr int announced = 64, total = 4096;
    auto whole = makeProcessor(true, 44100.0, announced);
    auto pieces = makeProcessor(true, 44100.0, announced);
    juce::AudioBuffer<float> input(2, total);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            input.setSample(c, i, (float)std::sin(0.05 * i + c));
    for (auto* p : {whole.get(), pieces.get()})
    {
        *p->pedalPos = 0.7f;
        p->onBypass->setValueNotifyingHost(0.0f); // start an on/off fade, which uses the scratch buffers
    }

    juce::AudioBuffer<float> oneBlock(input);
    juce::MidiBuffer midi;
    whole->processBlock(oneBlock, midi);

    juce::AudioBuffer<float> expected(input);
    for (int start = 0; start < total; start += announced)
    {
        juce::AudioBuffer<float> view(expected.getArrayOfWritePointers(), 2, start, announced);
        pieces->processBlock(view, midi);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
        {
            ASSERT_TRUE(std::isfinite(oneBlock.getSample(c, i)));
            ASSERT_EQ(oneBlock.getSample(c, i), expected.getSample(c, i))
                << "channel " << c << " sample " << i;
        }
    EXPECT_EQ(whole->shifter.getMaximumBlockSize(), announced);
}

namespace
{
/** Runs a sine through the processor in 512-sample blocks and returns one channel of the output. */
std::vector<float> shiftSine(TonvaleGlidraAudioProcessor& p, int channels, double hz, double rate, int total)
{
    std::vector<float> output((size_t)total);
    juce::AudioBuffer<float> buffer(channels, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += 512)
    {
        const int n = std::min(512, total - start);
        buffer.setSize(channels, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            const auto x =
                (float)(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (start + i) / rate));
            for (int c = 0; c < channels; ++c)
                buffer.setSample(c, i, x);
        }
        p.processBlock(buffer, midi);
        std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + n, output.begin() + start);
    }
    return output;
}
} // namespace

TEST(ProcessorAudioFlow, PedalDownWithZeroToPlus12TurnsA220HzSineInto440Hz)
{
    constexpr double rate = 44100.0;
    for (int channels : {2, 1})
    {
        SCOPED_TRACE(channels == 2 ? "stereo" : "mono");
        auto p = std::make_unique<TonvaleGlidraAudioProcessor>();
        const auto set = channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        ASSERT_TRUE(p->setBusesLayout(layout));
        p->prepareToPlay(rate, 512);

        *p->pitchStart = 25; // "0"
        *p->pitchEnd = 37;   // "+12"
        *p->pedalPos = 1.0f;
        *p->wetLevel = 0.5f;
        *p->dryLevel = 0.0f;
        ASSERT_EQ(p->pitchStart->getCurrentChoiceName(), "0");
        ASSERT_EQ(p->pitchEnd->getCurrentChoiceName(), "+12");

        const auto out = shiftSine(*p, channels, 220.0, rate, 44100);
        // Skip the first quarter second: ratio smoothing, filter glides and the rings filling up.
        const std::vector<float> tail(out.begin() + 11025, out.end());
        const int n = (int)tail.size();
        const double hz = glidra::test::dominantFrequency(tail.data(), n, rate, 150.0, 800.0);
        EXPECT_NEAR(glidra::test::centsBetween(hz, 440.0), 0.0, 10.0) << hz << " Hz";

        // The original pitch is gone, not merely quieter than the shifted one.
        std::vector<double> windowed((size_t)n);
        for (int i = 0; i < n; ++i)
            windowed[(size_t)i] =
                (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / (n - 1))) * tail[(size_t)i];
        const double at440 = glidra::test::magnitudeAt(windowed.data(), n, rate, hz);
        const double at220 = glidra::test::magnitudeAt(windowed.data(), n, rate, 220.0);
        // A Hann-windowed sine of amplitude a peaks at a * n / 4; the input had a = 0.5 and wet 0.5 is unity
        // gain.
        EXPECT_GT(at440, 0.5 * (0.5 * n / 4.0));
        EXPECT_LT(at220, at440 * 0.05);
    }
}

TEST(ProcessorSwitches, ValuesBetweenTheTwoStepsAreTakenAsExactlyOffOrOn)
{
    // A host's linear automation or relative change gives a switch any value between 0 and 1; wherever it
    // enters, the parameter, the program table, the shifter and a reloaded state all read the same step.
    struct Case
    {
        float value;
        float expected;
    };
    const Case cases[] = {{0.3f, 0.0f}, {0.49999f, 0.0f}, {0.5f, 1.0f}, {0.7f, 1.0f}};
    for (const int index : {0, 6, 7})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(index) + " at " + juce::String(c.value));
            auto p = makeProcessor(true);
            // Start from the other step, so that every case is a change.
            p->getParameters()[index]->setValueNotifyingHost(1.0f - c.expected);
            p->getParameters()[index]->setValueNotifyingHost(c.value);
            EXPECT_EQ(glidra::test::parameterValue(*p, index), c.expected);
            EXPECT_EQ(p->getProgramParameterValue(index), c.expected);
            EXPECT_EQ(p->shifter.getParameter(TonvaleGlidraAudioProcessor::dspIndexMap[(size_t)index]),
                      c.expected);

            juce::MemoryBlock state;
            p->getStateInformation(state);
            auto reloaded = makeProcessor(true);
            reloaded->setStateInformation(state.getData(), (int)state.getSize());
            EXPECT_EQ(glidra::test::parameterValue(*reloaded, index), c.expected);
        }
}

TEST(ProcessorSwitches, AFootswitchAtAFractionSoundsTheSameAfterTheStateReloads)
{
    constexpr double rate = 48000.0;
    constexpr int block = 480;
    auto tone = [](juce::AudioBuffer<float>& buffer, int blockIndex)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample(c, i, 0.5f * (float)std::sin(0.05 * (blockIndex * block + i)));
    };
    // One second of a tone; the last block comes back.
    auto lastBlock = [&](TonvaleGlidraAudioProcessor& p)
    {
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < 100; ++b)
        {
            tone(buffer, b);
            p.processBlock(buffer, midi);
        }
        return buffer;
    };

    // At 0.5 the framework reads the switch as on: the shifter must too, before and after a reload.
    {
        auto p = makeProcessor(true, rate, block);
        p->onBypass->setValueNotifyingHost(0.0f);
        p->onBypass->setValueNotifyingHost(0.5f);
        EXPECT_TRUE(p->onBypass->get());
        EXPECT_TRUE(p->shifter.isOn());
        juce::MemoryBlock state;
        p->getStateInformation(state);
        auto reloaded = makeProcessor(true, rate, block);
        reloaded->setStateInformation(state.getData(), (int)state.getSize());
        EXPECT_TRUE(reloaded->shifter.isOn());
    }

    // At 0.3 the effect is off; its saved state must not turn it on again.
    auto p = makeProcessor(true, rate, block);
    *p->pitchEnd = 37;
    *p->pedalPos = 1.0f; // an octave up, so that "on" cannot sound like the input
    p->onBypass->setValueNotifyingHost(0.3f);
    EXPECT_FALSE(p->shifter.isOn());
    const auto played = lastBlock(*p);

    juce::MemoryBlock state;
    p->getStateInformation(state);
    auto reloaded = makeProcessor(true, rate, block);
    reloaded->setStateInformation(state.getData(), (int)state.getSize());
    EXPECT_FALSE(reloaded->shifter.isOn());
    const auto replayed = lastBlock(*reloaded);

    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            largest = std::max(largest, std::abs(played.getSample(c, i) - replayed.getSample(c, i)));
    EXPECT_LT(largest, 1e-4f) << "the reloaded state plays what was heard";
}
