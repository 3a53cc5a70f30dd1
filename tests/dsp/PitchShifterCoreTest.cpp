#include "ShifterTestSupport.h"
#include "support/SignalAnalysis.h"
#include "support/SignalGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace glidra::test;

//======================================================================================================================
// Ratio 1: the wet signal is the band-limited input delayed by minDistance samples, through the output stage.

namespace
{
struct DelayCase
{
    float rate;
    int blockSize;
    bool lowpassDryIn;
};

class ShifterUnison : public ::testing::TestWithParam<DelayCase>
{
};

/** The output stage at ratio 1, built from separate filters with the shifter's settings. */
std::vector<float> expectedUnisonOutput(const std::vector<float>& in, float rate, int delay, double wetGain,
                                        double dryGain, bool lowpassDryIn)
{
    BiquadFilter highPass, lowPass;
    highPass.setSampleRate(rate);
    highPass.setAll(BiquadFilter::highPass, 10.0f, 0.707f, 0.0f);
    highPass.update();
    lowPass.setSampleRate(rate);
    lowPass.setAll(BiquadFilter::lowPass, 17000.0f, 0.707f, 0.0f);
    lowPass.update();
    BiquadFilter ratioLowPass, outputLowPass;
    ratioLowPass.setSampleRate(rate);
    ratioLowPass.setAll(BiquadFilter::lowPass, (float)std::min(17000.0, rate * 0.5 * (double)1.1f), 0.707f,
                        0.0f);
    ratioLowPass.update();
    outputLowPass.setSampleRate(rate);
    outputLowPass.setAll(BiquadFilter::lowPass, 20000.0f, 0.707f, 0.0f);
    outputLowPass.update();

    std::vector<float> ring(in.size() + (size_t)delay, 0.0f);
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        double x = in[i];
        double dry = x;
        highPass.processSample(&x);
        lowPass.processSample(&x);
        ring[i + (size_t)delay] = (float)x;
        double wet = ring[i];
        ratioLowPass.processSample(&wet);
        dry *= dryGain;
        wet *= wetGain;
        double o;
        if (lowpassDryIn)
        {
            o = wet + dry;
            outputLowPass.processSample(&o);
        }
        else
        {
            outputLowPass.processSample(&wet);
            o = wet + dry;
        }
        out[i] = (float)o;
    }
    return out;
}
} // namespace

TEST_P(ShifterUnison, IsTheBandLimitedInputDelayedByMinDistance)
{
    const auto c = GetParam();
    TimeVaryingPitchShifter shifter;
    auto settings = ShifterSettings{};
    settings.dryLevel = 0.25f; // gain 0.5
    settings.wetLevel = 0.5f;  // unity
    settings.lowpassDryIn = c.lowpassDryIn ? 1.0f : 0.0f;
    prepareShifter(shifter, c.rate, c.blockSize, settings);

    const auto in = harmonicTone(330.0, c.rate, 6000);
    auto out = in;
    processMonoInBlocks(shifter, out, c.blockSize);
    const auto expected =
        expectedUnisonOutput(in, c.rate, shifter.getMinDistance(), 1.0, 0.5, c.lowpassDryIn);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], expected[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, ShifterUnison,
                         ::testing::Values(DelayCase{44100.0f, 512, false}, DelayCase{48000.0f, 64, false},
                                           DelayCase{48000.0f, 1, true}, DelayCase{96000.0f, 333, false},
                                           DelayCase{192000.0f, 2048, true}),
                         [](const auto& info)
                         {
                             return std::to_string((int)info.param.rate) + "_" +
                                    std::to_string(info.param.blockSize) +
                                    (info.param.lowpassDryIn ? "_dryIn" : "");
                         });

TEST(ShifterUnison, ImpulseComesOutMinDistanceLate)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        TimeVaryingPitchShifter shifter;
        prepareShifter(shifter, rate, 256, ShifterSettings{});
        std::vector<float> signal(256, 0.0f);
        signal[10] = 1.0f;
        shifter.processMono(signal.data(), 256);
        int peak = 0;
        for (int i = 0; i < 256; ++i)
            if (std::fabs(signal[(size_t)i]) > std::fabs(signal[(size_t)peak]))
                peak = i;
        // The filters smear the impulse by a sample or two around the delayed position.
        EXPECT_NEAR(peak, 10 + shifter.getMinDistance(), 2) << rate;
        for (int i = 0; i < 10 + shifter.getMinDistance() - 2; ++i)
            EXPECT_EQ(signal[(size_t)i], 0.0f) << "nothing before the delay, sample " << i;
    }
}

TEST(ShifterUnison, RatiosWithinATenThousandthOfOneAreUnison)
{
    // Pedal 0.001 between 0 and +1 semitone asks for a ratio of about 1.0000578.
    auto nearly = ShifterSettings{};
    nearly.pitchEnd = choiceForSemitones(1);
    nearly.pedal = 0.001f;
    TimeVaryingPitchShifter a, b;
    prepareShifter(a, 48000.0f, 512, nearly);
    prepareShifter(b, 48000.0f, 512, ShifterSettings{});
    EXPECT_GT(a.getTargetRatio(), 1.0f);
    EXPECT_LT(a.getTargetRatio(), 1.0001f);
    auto x = noise(8192);
    auto y = x;
    processMonoInBlocks(a, x, 512);
    processMonoInBlocks(b, y, 512);
    EXPECT_EQ(x, y);
}

//======================================================================================================================
// Splices, observed sample by sample.

namespace
{
struct SpliceEvent
{
    int sample;
    int lagBefore;
    int lagAfter;
};

/** Runs a mono signal one sample at a time and records every splice (grain counter restarting at 0). */
std::vector<SpliceEvent> recordSplices(ShifterProbe& shifter, const std::vector<float>& in,
                                       std::vector<int>* crossfadeLengths = nullptr,
                                       float* maxGrainPosition = nullptr)
{
    std::vector<SpliceEvent> events;
    int runLength = -1;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const int before = shifter.lagL();
        const int counterBefore = shifter.grainCounterL;
        float x = in[i];
        shifter.processMono(&x, 1);
        const bool spliced = shifter.grainCounterL == 1 && counterBefore != 0;
        if (spliced)
        {
            if (crossfadeLengths != nullptr && runLength >= 0)
                crossfadeLengths->push_back(runLength);
            events.push_back({(int)i, before, shifter.lagL()});
        }
        if (shifter.grainCounterL != TimeVaryingPitchShifter::noCrossfade)
            runLength = shifter.grainCounterL;
        if (maxGrainPosition != nullptr)
            *maxGrainPosition = std::max(*maxGrainPosition, shifter.grainPosL);
    }
    return events;
}
} // namespace

TEST(ShifterSplice, ShiftingUpJumpsBackWhenTheReaderReachesMinDistance)
{
    ShifterProbe shifter;
    prepareShifter(shifter, 44100.0f, 512, ShifterSettings::shiftedBy(12));
    const auto in = harmonicTone(196.0, 44100.0, 44100);
    const auto events = recordSplices(shifter, in);
    ASSERT_GT(events.size(), 20u);
    for (const auto& e : events)
    {
        SCOPED_TRACE("splice at sample " + std::to_string(e.sample));
        EXPECT_LE(e.lagBefore, shifter.getMinDistance());
        // The reader moved back in time: it now lags by more than the old lag plus a segment (less the one
        // sample that the write position advanced and the ratio-2 step).
        EXPECT_GT(e.lagAfter + 2, e.lagBefore + shifter.getSegmentUp());
    }
    // Between splices the lag only shrinks: the reader gains one sample per sample at ratio 2.
    for (size_t k = 1; k < events.size(); ++k)
    {
        const int samplesBetween = events[k].sample - events[k - 1].sample;
        EXPECT_NEAR(events[k - 1].lagAfter - events[k].lagBefore, samplesBetween, 2.0);
    }
}

TEST(ShifterSplice, ShiftingDownJumpsForwardAtTheFixedLimit)
{
    ShifterProbe shifter;
    prepareShifter(shifter, 48000.0f, 512, ShifterSettings::shiftedBy(-12));
    const auto in = harmonicTone(330.0, 48000.0, 48000);
    const auto events = recordSplices(shifter, in);
    ASSERT_GT(events.size(), 10u);
    const int trigger = shifter.getRingLength() - 1 - shifter.getSegmentDown();
    for (const auto& e : events)
    {
        SCOPED_TRACE("splice at sample " + std::to_string(e.sample));
        EXPECT_EQ(e.lagBefore, trigger);
        EXPECT_LT(e.lagAfter, e.lagBefore - shifter.getSegmentDown() + 2);
        EXPECT_GT(e.lagAfter, shifter.getMinDistance());
    }
}

TEST(ShifterSplice, ALagPastTheForwardTriggerSplicesForwardAtOnce)
{
    // The forward trigger is a limit: a reader at or past it (one past is where a splice back that found lag
    // 0 leaves it) splices forward at the next sample shifted down, with a crossfade, instead of growing on
    // to the end of the ring and wrapping from the oldest sample to the newest.
    const auto in = noise(4000, 12u);
    for (int past : {1, 2, 100})
    {
        SCOPED_TRACE("lag past the trigger by " + std::to_string(past));
        ShifterProbe shifter;
        prepareShifter(shifter, 44100.0f, 512, ShifterSettings::shiftedBy(-12));
        auto warm = noise(3000, 11u);
        processMonoInBlocks(shifter, warm, 512);

        const int n = shifter.getRingLength();
        const int trigger = n - 1 - shifter.getSegmentDown();
        const int w = shifter.writeIndex % n;
        shifter.readPosL = (float)(((w - (trigger + past)) % n + n) % n);
        shifter.grainCounterL = TimeVaryingPitchShifter::noCrossfade;
        ASSERT_EQ(shifter.lagL(), trigger + past);

        float x = in[0];
        shifter.processMono(&x, 1);
        EXPECT_EQ(shifter.grainCounterL, 1) << "a crossfade started at the first sample";
        // Forward by a segment and the lag found, ending at least minDistance behind the writer.
        EXPECT_LT(shifter.lagL(), trigger + past - shifter.getSegmentDown() + 2);

        int smallestLag = n;
        for (size_t i = 1; i < in.size(); ++i)
        {
            x = in[i];
            shifter.processMono(&x, 1);
            smallestLag = std::min(smallestLag, shifter.lagL());
        }
        EXPECT_GT(smallestLag, shifter.getMinDistance())
            << "the reader never wrapped round to the newest sample";
    }
}

TEST(ShifterSplice, AFallingRatioAfterASpliceBackToLagZeroSplicesForwardWithACrossfade)
{
    // A splice back that finds lag 0 leaves the reader one sample past the forward trigger. A tone whose
    // period is the distance from the reference to the oldest stretch (ring length - minDistance - segment,
    // 1127 samples at 44.1 kHz) makes lag 0 the only match; the pedal rises from unison to reach that splice,
    // then falls below unison at once. The reader must splice forward from there, not read on through the
    // write position: no step in the output larger than in the running that follows.
    const float rate = 44100.0f;
    auto settings = ShifterSettings{};
    settings.pitchStart = choiceForSemitones(-12);
    settings.pitchEnd = choiceForSemitones(12);
    settings.pedal = 0.5f; // 0 semitones
    ShifterProbe shifter;
    prepareShifter(shifter, rate, 512, settings);
    const int n = shifter.getRingLength();
    const int trigger = n - 1 - shifter.getSegmentDown();
    const int period = n - shifter.getMinDistance() - shifter.getSegmentUp();
    ASSERT_EQ(period, 1127);
    auto in = harmonicTone((double)rate / period, rate, 80000, 16);

    std::vector<float> out(in);
    size_t at = 20000;
    for (size_t start = 0; start < at; start += 500)
        shifter.processMono(out.data() + start, 500);
    ASSERT_EQ(shifter.lagL(), shifter.getMinDistance());

    // Pedal up: +0.24 semitones. The first sample shifted up splices back.
    changeParameter(shifter, TimeVaryingPitchShifter::PedalPosition, 0.51f);
    int lagAfterSplice = -1;
    for (; at < 22000 && lagAfterSplice < 0; ++at)
    {
        const int counterBefore = shifter.grainCounterL;
        shifter.processMono(&out[at], 1);
        if (shifter.grainCounterL == 1 && counterBefore != 0)
            lagAfterSplice = shifter.lagL();
    }
    ASSERT_EQ(lagAfterSplice, trigger + 1) << "the splice back found lag 0";

    // Pedal down at once: -6 semitones.
    changeParameter(shifter, TimeVaryingPitchShifter::PedalPosition, 0.25f);
    const size_t dropped = at;
    int smallestLag = n, splicesForward = 0;
    for (; at < dropped + 4000; ++at)
    {
        const int lag = shifter.lagL();
        const int counterBefore = shifter.grainCounterL;
        shifter.processMono(&out[at], 1);
        if (shifter.grainCounterL == 1 && counterBefore != 0)
        {
            ++splicesForward;
            EXPECT_GE(lag, trigger);
        }
        smallestLag = std::min(smallestLag, shifter.lagL());
    }
    EXPECT_GT(smallestLag, shifter.getMinDistance()) << "the reader never passed the write position";
    EXPECT_GE(splicesForward, 1);

    // Running on at the lower ratio, splicing forward at the trigger as usual.
    for (; at < out.size(); ++at)
        shifter.processMono(&out[at], 1);
    auto largestStep = [&](size_t from, size_t to)
    {
        double largest = 0.0;
        for (size_t i = from + 1; i < to; ++i)
            largest = std::max(largest, (double)std::abs(out[i] - out[i - 1]));
        return largest;
    };
    const double running = largestStep(dropped + 4000, out.size());
    const double afterDrop = largestStep(dropped, dropped + 4000);
    EXPECT_LE(afterDrop, 1.1 * running)
        << "largest step after the drop " << afterDrop << ", running " << running;
}

namespace
{
struct CrossfadeCase
{
    float rate;
    int semitones;
    int expectedLength;
};

class ShifterCrossfade : public ::testing::TestWithParam<CrossfadeCase>
{
};
} // namespace

TEST_P(ShifterCrossfade, LastsCrossfadeLengthOverRatioCappedBySegment)
{
    const auto c = GetParam();
    ShifterProbe shifter;
    prepareShifter(shifter, c.rate, 512, ShifterSettings::shiftedBy(c.semitones));
    std::vector<int> lengths;
    float maxGrainPosition = 0.0f;
    const auto in = harmonicTone(220.0, c.rate, (int)c.rate * 2);
    recordSplices(shifter, in, &lengths, &maxGrainPosition);
    ASSERT_FALSE(lengths.empty());
    for (int length : lengths)
        EXPECT_EQ(length, c.expectedLength);
    // The crossfade reads the grain only near its start, far inside the grain buffer.
    EXPECT_LE(maxGrainPosition, (float)shifter.getCrossfadeLength() + 2.0f);
}

INSTANTIATE_TEST_SUITE_P(RatesAndRatios, ShifterCrossfade,
                         ::testing::Values(CrossfadeCase{44100.0f, 12, 22},     // floor(44 / 2)
                                           CrossfadeCase{44100.0f, -36, 293},   // capped at segmentDown - 1
                                           CrossfadeCase{48000.0f, 7, 32},      // floor(48 / 1.498)
                                           CrossfadeCase{48000.0f, 24, 12},     // floor(48 / 4)
                                           CrossfadeCase{96000.0f, -12, 192})); // floor(96 / 0.5)

TEST(ShifterSplice, ResettlesAtMinDistanceAtUnison)
{
    struct Case
    {
        const char* label;
        int startLagOffset; // from minDistance
        bool silent;
        int minSamples;
        int maxSamples;
    };
    // Creeping at 0.1 % moves the lag by one sample per 1000; creeping back, the first sample of lag is
    // gained at once (the position drops below the grid point).
    for (auto c : {Case{"behind, busy signal: creeps forward at 1.001", 3, false, 2900, 3100},
                   Case{"ahead, busy signal: creeps back at 0.999", -2, false, 900, 1100},
                   Case{"behind, silence: jumps at once", 40, true, 1, 1}})
    {
        SCOPED_TRACE(c.label);
        ShifterProbe shifter;
        prepareShifter(shifter, 48000.0f, 512, ShifterSettings{});
        const auto warm = noise(4000, 99u);
        auto warmOut = c.silent ? std::vector<float>(4000, 0.0f) : warm;
        processMonoInBlocks(shifter, warmOut, 512);
        ASSERT_EQ(shifter.lagL(), shifter.getMinDistance());
        shifter.readPosL -= (float)c.startLagOffset;

        const auto in = c.silent ? std::vector<float>(6000, 0.0f) : noise(6000, 5u);
        int settledAt = -1;
        for (int i = 0; i < (int)in.size(); ++i)
        {
            float x = in[(size_t)i];
            shifter.processMono(&x, 1);
            if (settledAt < 0 && shifter.lagL() == shifter.getMinDistance())
                settledAt = i + 1;
        }
        ASSERT_GT(settledAt, 0);
        EXPECT_LE(settledAt, c.maxSamples);
        EXPECT_GE(settledAt, c.minSamples);
        EXPECT_EQ(shifter.lagL(), shifter.getMinDistance());
        EXPECT_EQ(shifter.readPosL, std::floor(shifter.readPosL)) << "back on the sample grid";
    }
}

//======================================================================================================================
// The search helpers.

TEST(ShifterSearch, CopyFromRingWrapsBothWays)
{
    const std::vector<float> ring{0, 1, 2, 3, 4, 5, 6};
    std::vector<float> out(5);
    TimeVaryingPitchShifter::copyFromRing(out.data(), ring.data(), -3, 5, 7, 1);
    EXPECT_EQ(out, (std::vector<float>{5, 6, 0, 1, 2}));
    TimeVaryingPitchShifter::copyFromRing(out.data(), ring.data(), 4, 5, 7, 5);
    EXPECT_EQ(out, (std::vector<float>{2, 3, 4, 5, 6}));
}

TEST(ShifterSearch, FindsAPlantedStretchOnAndOffTheCoarseGrid)
{
    const int length = 60, regionLength = 400, step = 3;
    // Smooth noise (one-pole low-passed), like the band-limited signal the shifter searches: neighbouring
    // lags are alike, so the decimated coarse pass lands next to the planted stretch and the refinement finds
    // it exactly.
    auto region = noise(regionLength, 31u);
    float state = 0.0f;
    for (auto& v : region)
        v = state = 0.8f * state + 0.2f * v;
    for (int planted : {0, 3, 150, 151, 152, 338, 339})
    {
        std::vector<float> reference(region.begin() + planted, region.begin() + planted + length);
        EXPECT_EQ(
            TimeVaryingPitchShifter::findBestLag(reference.data(), region.data(), regionLength, length, step),
            planted);
    }
}

TEST(ShifterSearch, SilenceTakesTheLastLagExaminedAndShortRegionsGiveZero)
{
    std::vector<float> zeros(400, 0.0f);
    // Coarse lags 0, 3 ... 339 (below 340); every tie goes to the later lag, then the refinement window
    // 337..339.
    EXPECT_EQ(TimeVaryingPitchShifter::findBestLag(zeros.data(), zeros.data(), 400, 60, 3), 339);
    EXPECT_EQ(TimeVaryingPitchShifter::findBestLag(zeros.data(), zeros.data(), 401, 60, 3), 340);
    EXPECT_EQ(TimeVaryingPitchShifter::findBestLag(zeros.data(), zeros.data(), 60, 60, 3), 0);
    EXPECT_EQ(TimeVaryingPitchShifter::findBestLag(zeros.data(), zeros.data(), 10, 60, 3), 0);
}

//======================================================================================================================
// Stereo: linked and unlinked.

namespace
{
struct StereoRun
{
    std::vector<float> left, right;
    std::set<int> splicesL, splicesR;
};

StereoRun runStereo(bool linked, const std::vector<float>& inL, const std::vector<float>& inR, int semitones)
{
    ShifterProbe shifter;
    auto settings = ShifterSettings::shiftedBy(semitones);
    settings.linkOn = linked ? 1.0f : 0.0f;
    prepareShifter(shifter, 48000.0f, 64, settings);
    StereoRun run{inL, inR, {}, {}};
    for (size_t i = 0; i < inL.size(); ++i)
    {
        const int cl = shifter.grainCounterL, cr = shifter.grainCounterR;
        shifter.processStereo(&run.left[i], &run.right[i], 1);
        if (shifter.grainCounterL == 1 && cl != 0)
            run.splicesL.insert((int)i);
        if (shifter.grainCounterR == 1 && cr != 0)
            run.splicesR.insert((int)i);
    }
    return run;
}

std::vector<float> runMono(const std::vector<float>& in, int semitones)
{
    TimeVaryingPitchShifter shifter;
    prepareShifter(shifter, 48000.0f, 64, ShifterSettings::shiftedBy(semitones));
    auto out = in;
    processMonoInBlocks(shifter, out, 64);
    return out;
}
} // namespace

TEST(ShifterStereo, UnlinkedChannelsSpliceIndependentlyLikeTwoMonoShifters)
{
    const auto inL = harmonicTone(220.0, 48000.0, 24000);
    const auto inR = noise(24000, 77u, 0.3);
    const auto run = runStereo(false, inL, inR, 7);
    EXPECT_FALSE(run.splicesL.empty());
    EXPECT_FALSE(run.splicesR.empty());
    EXPECT_NE(run.splicesL, run.splicesR);
    EXPECT_EQ(run.left, runMono(inL, 7));
    EXPECT_EQ(run.right, runMono(inR, 7));
}

TEST(ShifterStereo, LinkedChannelsSpliceTogetherOnTheMidSignal)
{
    const auto inL = harmonicTone(220.0, 48000.0, 24000);
    const auto inR = noise(24000, 77u, 0.3);
    const auto run = runStereo(true, inL, inR, 7);
    EXPECT_FALSE(run.splicesL.empty());
    EXPECT_TRUE(run.splicesR.empty()); // one read position serves both channels
    EXPECT_NE(run.left,
              runMono(inL, 7)); // the splice points come from the mid signal, not from the left alone

    // Identical channels: the mid signal equals each channel, so each output is the mono output.
    const auto same = runStereo(true, inL, inL, -5);
    const auto mono = runMono(inL, -5);
    EXPECT_EQ(same.left, mono);
    EXPECT_EQ(same.right, mono);
}

TEST(ShifterStereo, SwitchingLinkClearsAtTheNextStereoBlockOnly)
{
    ShifterProbe shifter;
    prepareShifter(shifter, 48000.0f, 256, ShifterSettings::shiftedBy(5));
    auto l = harmonicTone(220.0, 48000.0, 256);
    auto r = l;
    shifter.processStereo(l.data(), r.data(), 256);
    EXPECT_EQ(shifter.writeIndex, 256);

    changeParameter(shifter, TimeVaryingPitchShifter::LinkOn, 0.0f);
    auto m = harmonicTone(220.0, 48000.0, 100);
    shifter.processMono(m.data(), 100); // mono ignores the link
    EXPECT_EQ(shifter.writeIndex, 356);
    EXPECT_TRUE(shifter.appliedLinkOn);

    shifter.processStereo(l.data(), r.data(), 0); // even an empty stereo block takes the change
    EXPECT_FALSE(shifter.appliedLinkOn);
    EXPECT_EQ(shifter.writeIndex, 0);
    for (int i = 0; i < shifter.getRingLength(); ++i)
        ASSERT_EQ(shifter.ringL[i], 0.0f);
}
