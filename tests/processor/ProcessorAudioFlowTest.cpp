// Preparing the shifter, blocks before and during suspension, parameter hand-over, and sound end to end.

#include "processor/ProcessorTestSupport.h"
#include "support/SignalAnalysis.h"
#include "support/SignalGenerators.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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

//======================================================================================================================
// The user low-pass while its cutoff moves. A host's automation lane with a step, or a preset-like jump sent
// as automation, moves LowpassFreq between two blocks; whatever the step and however often it comes, the
// output must never rise more than 1 dB above the larger of the two steady outputs (before and after the
// move).
namespace
{
constexpr double lowpassRate = 44100.0;
constexpr float lowpassTonePeak = 0.3f; // wet level 2 makes it 0.6 at the output while the low-pass is open

/** A stereo processor at 44.1 kHz: no shift, wet level 2 (normalised 1), no dry, low-pass at `cutoff`. */
std::unique_ptr<TonvaleGlidraAudioProcessor> makeLowpassProcessor(float cutoff)
{
    auto p = std::make_unique<TonvaleGlidraAudioProcessor>();
    *p->pitchStart = 25; // "0"
    *p->pitchEnd = 25;
    *p->pedalPos = 0.0f;
    *p->wetLevel = 1.0f;
    *p->dryLevel = 0.0f;
    *p->lowpassDryIn = false;
    *p->lowpassFreq = cutoff;
    p->prepareToPlay(lowpassRate, 512); // the push after prepare takes every value without a glide
    return p;
}

/** Feeds a sine to a processor block by block, keeping the phase across blocks; returns the block's largest
    output magnitude over both channels. */
struct ToneFeeder
{
    double hz;
    long long position = 0;

    double run(TonvaleGlidraAudioProcessor& p, int numSamples)
    {
        juce::AudioBuffer<float> buffer(2, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const double phase =
                2.0 * juce::MathConstants<double>::pi * hz * (double)(position + i) / lowpassRate;
            const auto x = (float)(lowpassTonePeak * std::sin(phase));
            buffer.setSample(0, i, x);
            buffer.setSample(1, i, x);
        }
        position += numSamples;
        juce::MidiBuffer midi;
        p.processBlock(buffer, midi);
        double peak = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                peak = std::max(peak, (double)std::abs(buffer.getSample(c, i)));
        return peak;
    }

    /** The largest output over `numSamples`, run in 512-sample blocks. */
    double runFor(TonvaleGlidraAudioProcessor& p, int numSamples)
    {
        double peak = 0.0;
        for (int done = 0; done < numSamples; done += 512)
            peak = std::max(peak, run(p, std::min(512, numSamples - done)));
        return peak;
    }
};

/** The steady output of a tone through the low-pass held at `cutoff`, measured the same way. */
double steadyPeak(double hz, float cutoff)
{
    auto p = makeLowpassProcessor(cutoff);
    ToneFeeder tone{hz};
    tone.runFor(*p, 22050);       // the rings filling up and the filters settling
    return tone.runFor(*p, 8820); // 0.2 s
}

double boundFor(double hz, float from, float to)
{
    return std::max(steadyPeak(hz, from), steadyPeak(hz, to)) * std::pow(10.0, 1.0 / 20.0);
}

enum class Disturbance
{
    none,       ///< one step between two blocks
    afterPush,  ///< one step 300 samples after the prepare's push, inside the glide of no steps that follows
                ///< it
    everyBlock, ///< from and to alternate at every block for a second
    linkToggle, ///< one step, then 200 samples later the link switch clears the shifter mid-glide
    fadeOutIn   ///< one step together with the footswitch off; after the fade-out's clear, on again
};

struct LowpassMoveCase
{
    const char* label;
    double hz;
    float from, to; // normalised LowpassFreq: 1 is 20 kHz, 0.5 is 2090 Hz, 0 is 100 Hz
    Disturbance disturbance;
};

void PrintTo(const LowpassMoveCase& c, std::ostream* os)
{
    *os << c.label;
}

class LowpassMove : public ::testing::TestWithParam<LowpassMoveCase>
{
};
} // namespace

TEST_P(LowpassMove, NeverRaisesTheOutputMoreThanOneDecibelAboveTheSteadyLevels)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.label);
    const double bound = boundFor(c.hz, c.from, c.to);

    auto p = makeLowpassProcessor(c.from);
    ToneFeeder tone{c.hz};
    tone.runFor(*p, c.disturbance == Disturbance::afterPush ? 300 : 22050);

    double peak = 0.0;
    switch (c.disturbance)
    {
    case Disturbance::none:
    case Disturbance::afterPush:
        *p->lowpassFreq = c.to;
        break;
    case Disturbance::everyBlock:
        for (int block = 0; block < 86; ++block) // 86 blocks of 512 samples: a second at 44.1 kHz
        {
            *p->lowpassFreq = block % 2 == 0 ? c.to : c.from;
            peak = std::max(peak, tone.run(*p, 512));
        }
        break;
    case Disturbance::linkToggle:
        *p->lowpassFreq = c.to;
        peak = std::max(peak, tone.run(*p, 200)); // the glide takes 441 samples
        *p->linkOn = false;                       // the stereo core clears everything at its next block
        break;
    case Disturbance::fadeOutIn:
        *p->lowpassFreq = c.to;
        *p->onBypass = false;
        peak = std::max(peak, tone.run(*p, 256)); // the 198-sample fade ends inside it and clears the shifter
        *p->onBypass = true;                      // the wet signal returns into the half-glided filter
        break;
    }
    peak = std::max(peak, tone.runFor(*p, 22050));
    EXPECT_LE(peak, bound) << "peak " << peak << ", bound " << bound << " ("
                           << glidra::test::toDecibels(peak / bound * std::pow(10.0, 1.0 / 20.0))
                           << " dB over the steady level)";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LowpassMove,
    ::testing::Values(
        LowpassMoveCase{"1 kHz, 20 kHz to 100 Hz", 1000.0, 1.0f, 0.0f, Disturbance::none},
        LowpassMoveCase{"2 kHz, 20 kHz to 100 Hz", 2000.0, 1.0f, 0.0f, Disturbance::none},
        LowpassMoveCase{"5 kHz, 20 kHz to 100 Hz", 5000.0, 1.0f, 0.0f, Disturbance::none},
        LowpassMoveCase{"1 kHz, 100 Hz to 20 kHz", 1000.0, 0.0f, 1.0f, Disturbance::none},
        LowpassMoveCase{"2 kHz, 100 Hz to 20 kHz", 2000.0, 0.0f, 1.0f, Disturbance::none},
        LowpassMoveCase{"5 kHz, 100 Hz to 20 kHz", 5000.0, 0.0f, 1.0f, Disturbance::none},
        LowpassMoveCase{"2 kHz, 20 kHz to 2090 Hz", 2000.0, 1.0f, 0.5f, Disturbance::none},
        LowpassMoveCase{"5 kHz, 20 kHz to 2090 Hz", 5000.0, 1.0f, 0.5f, Disturbance::none},
        LowpassMoveCase{"1 kHz, 2090 Hz to 100 Hz", 1000.0, 0.5f, 0.0f, Disturbance::none},
        LowpassMoveCase{"2 kHz, 2090 Hz to 100 Hz", 2000.0, 0.5f, 0.0f, Disturbance::none},
        LowpassMoveCase{"5 kHz, 20 kHz to 100 Hz after the push", 5000.0, 1.0f, 0.0f, Disturbance::afterPush},
        LowpassMoveCase{"1 kHz, a step every block", 1000.0, 1.0f, 0.0f, Disturbance::everyBlock},
        LowpassMoveCase{"2 kHz, a step every block", 2000.0, 1.0f, 0.0f, Disturbance::everyBlock},
        LowpassMoveCase{"5 kHz, a step every block", 5000.0, 1.0f, 0.0f, Disturbance::everyBlock},
        LowpassMoveCase{"2 kHz, half steps every block", 2000.0, 1.0f, 0.5f, Disturbance::everyBlock},
        LowpassMoveCase{"2 kHz, a link clear mid-glide", 2000.0, 1.0f, 0.0f, Disturbance::linkToggle},
        LowpassMoveCase{"5 kHz, a link clear mid-glide", 5000.0, 1.0f, 0.0f, Disturbance::linkToggle},
        LowpassMoveCase{"2 kHz, a fade-out clear mid-glide", 2000.0, 1.0f, 0.0f, Disturbance::fadeOutIn},
        LowpassMoveCase{"1 kHz, a fade-out clear mid-glide", 1000.0, 1.0f, 0.0f, Disturbance::fadeOutIn}),
    [](const auto& info) { return std::to_string(info.index); });

namespace
{
struct RestingRender
{
    const char* label;
    int pitchEnd;   // choice index; the pedal stands at the end interval
    float cutoff;   // normalised LowpassFreq
    bool filterDry; // LowpassDryIn
    bool link;
    uint64_t hash; // of the render made before the cutoff glide changed
};

/** 64-bit FNV-1a over the bit patterns of both channels, sample by sample. */
uint64_t renderHash(const RestingRender& r)
{
    auto p = std::make_unique<TonvaleGlidraAudioProcessor>();
    *p->pitchStart = 25;
    *p->pitchEnd = r.pitchEnd;
    *p->pedalPos = 1.0f;
    *p->wetLevel = 0.6f;
    *p->dryLevel = 0.3f;
    *p->lowpassDryIn = r.filterDry;
    *p->linkOn = r.link;
    *p->lowpassFreq = r.cutoff;
    p->prepareToPlay(44100.0, 512);

    const auto left = glidra::test::harmonicTone(196.0, 44100.0, 88200);
    const auto right = glidra::test::noise(88200, 99u, 0.4);
    uint64_t hash = 14695981039346656037ull;
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < 88200; start += 512)
    {
        const int n = std::min(512, 88200 - start);
        buffer.setSize(2, n, false, false, true);
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample(0, i, left[(size_t)(start + i)]);
            buffer.setSample(1, i, right[(size_t)(start + i)]);
        }
        p->processBlock(buffer, midi);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const float v = buffer.getSample(c, i);
                uint32_t bits = 0;
                std::memcpy(&bits, &v, sizeof bits);
                for (int b = 0; b < 4; ++b)
                {
                    hash ^= (bits >> (8 * b)) & 0xffu;
                    hash *= 1099511628211ull;
                }
            }
    }
    return hash;
}
} // namespace

TEST(ProcessorAudioFlow, WithNoCutoffMovingTheOutputIsBitIdenticalToTheEarlierRender)
{
    // Both ramped low-passes stand still here (the pedal and the cutoff do not move), so a change to how a
    // cutoff glides must leave every sample as it was.
    for (const auto& r :
         {RestingRender{"+7, 2090 Hz on the wet, linked", 32, 0.5f, false, true, 0xd724954a190ace7full},
          RestingRender{"-36, 597.5 Hz on both, unlinked", 0, 0.25f, true, false, 0x4bd349d81a7247d4ull}})
    {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(renderHash(r), r.hash) << std::hex << "0x" << renderHash(r);
    }
}
