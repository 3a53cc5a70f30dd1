/*
 * Checks how the shifter sizes its ring, segments, crossfade, search and fade from the sample
 * rate, and its parameter names, defaults and clamping. It also checks the mappings from
 * normalised values to intervals, ratios and cutoffs, the state that syncToParameters leaves, and
 * the direct setters. Most tests go through prepareShifter, so they see the state that the owner's
 * prepare-and-push sequence leaves behind.
 */
#include "ShifterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace glidra::test;

namespace
{
struct SizeCase
{
    float rate;
    // The expected sizes in samples for one sample rate, as read back from the prepared shifter.
    int ringLength, segment, crossfade, minDistance, searchStep, fadeLength;
};

class ShifterSizes : public ::testing::TestWithParam<SizeCase>
{
};
} // namespace

TEST_P(ShifterSizes, FollowTheSampleRate)
{
    const auto c = GetParam();
    TimeVaryingPitchShifter shifter;
    prepareShifter(shifter, c.rate, 512, ShifterSettings{});
    // The segments for both directions and the search length are all expected to equal the one
    // table value.
    EXPECT_EQ(shifter.getRingLength(), c.ringLength);
    EXPECT_EQ(shifter.getSegmentUp(), c.segment);
    EXPECT_EQ(shifter.getSegmentDown(), c.segment);
    EXPECT_EQ(shifter.getSearchLength(), c.segment);
    EXPECT_EQ(shifter.getCrossfadeLength(), c.crossfade);
    EXPECT_EQ(shifter.getMinDistance(), c.minDistance);
    EXPECT_EQ(shifter.getSearchStep(), c.searchStep);

    // The fade length is set when a fade starts.
    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 0.0f);
    std::vector<float> block(16, 0.0f);
    shifter.processMono(block.data(), 16);
    EXPECT_EQ(shifter.getFadeLength(), c.fadeLength);
    // The step is the fade length's reciprocal, e.g. 1/215 ≈ 0.00465 at 48 kHz.
    EXPECT_FLOAT_EQ(shifter.getFadeStep(), 1.0f / (float)c.fadeLength);
}

// In the table the ring is rate/30 plus one and the segment rate/150, e.g. 1601 and 320 at 48 kHz.
// The crossfade is rate/1000 cut to a whole number, e.g. 44 at 44.1 kHz, and the search step
// doubles from 3 to 6 to 12 as the rate doubles.
INSTANTIATE_TEST_SUITE_P(HostRates, ShifterSizes,
                         ::testing::Values(SizeCase{44100.0f, 1471, 294, 44, 50, 3, 198},
                                           SizeCase{48000.0f, 1601, 320, 48, 54, 3, 215},
                                           SizeCase{88200.0f, 2941, 588, 88, 100, 6, 396},
                                           SizeCase{96000.0f, 3201, 640, 96, 108, 6, 431},
                                           SizeCase{176400.0f, 5881, 1176, 176, 200, 12, 793},
                                           SizeCase{192000.0f, 6401, 1280, 192, 216, 12, 863}),
                         [](const auto& info) { return std::to_string((int)info.param.rate); });

TEST(ShifterSetup, NamesAndDefaults)
{
    TimeVaryingPitchShifter shifter;
    const char* names[] = {"OnBypass", "PedalPosition", "PitchStart",   "PitchEnd",   "DryLevel",
                           "WetLevel", "LinkOn",        "LowpassDryIn", "LowpassFreq"};
    // 0.5102041 is 25/49, the choice value for 0 semitones.
    const float defaults[] = {1.0f, 0.0f, 0.5102041f, 0.5102041f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(shifter.getNumParameters(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_STREQ(shifter.getParameterName(i), names[i]);
        EXPECT_FLOAT_EQ(shifter.getParameterDefault(i), defaults[i]);
        EXPECT_FLOAT_EQ(shifter.getParameter(i), defaults[i]); // the constructor stored the defaults
    }
    // Indexes outside 0..8 give a default of 0 and an empty name.
    EXPECT_EQ(shifter.getParameterDefault(9), 0.0f);
    EXPECT_EQ(shifter.getParameterDefault(-1), 0.0f);
    EXPECT_STREQ(shifter.getParameterName(-1), "");
    EXPECT_STREQ(shifter.getParameterName(9), "");
    EXPECT_EQ(shifter.getTargetRatio(), 1.0f);
    EXPECT_EQ(shifter.getBypassState(), TimeVaryingPitchShifter::bypassOff);
}

TEST(ShifterSetup, OutOfRangeIndexesAndValuesAreHandled)
{
    TimeVaryingPitchShifter shifter;
    // Out-of-range indexes must be ignored by both the setter and the change notice, leaving every
    // stored value at its default.
    shifter.setParameter(9, 0.3f);
    shifter.setParameter(-1, 0.3f);
    shifter.parameterChanged(9);
    shifter.parameterChanged(-5);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(shifter.getParameter(i), shifter.getParameterDefault(i));

    struct Case
    {
        float in, stored;
    };
    // Values are clamped to 0..1; NaN is stored as 0 and the infinities go to their nearest end.
    for (auto c : {Case{-0.5f, 0.0f}, Case{1.5f, 1.0f}, Case{NAN, 0.0f}, Case{INFINITY, 1.0f},
                   Case{-INFINITY, 0.0f}, Case{0.25f, 0.25f}})
    {
        shifter.setParameter(TimeVaryingPitchShifter::PedalPosition, c.in);
        EXPECT_EQ(shifter.getParameter(TimeVaryingPitchShifter::PedalPosition), c.stored) << c.in;
    }
}

TEST(ShifterSetup, IntervalChoiceMapping)
{
    struct Case
    {
        float value;
        int semitones;
    };
    // A value v maps through v·49 steps: 0 and 0.01 (0.49 steps) give -36; k/49 for k ≥ 1 gives
    // k-25, e.g. 32 gives 7. 0.5 (24.5 steps) lands on 0. Values outside 0..1 give 0, not the
    // nearest end.
    for (auto c :
         {Case{0.0f, -36}, Case{0.01f, -36}, Case{1.0f / 49.0f, -24}, Case{0.5f, 0}, Case{25.0f / 49.0f, 0},
          Case{32.0f / 49.0f, 7}, Case{48.0f / 49.0f, 23}, Case{1.0f, 24}, Case{1.2f, 0}, Case{-0.2f, 0}})
        EXPECT_EQ(TimeVaryingPitchShifter::semitonesForChoice(c.value), c.semitones) << c.value;

    // Round trip through the helper's mapping for both the -36 choice and the regular steps.
    for (int s : {-36, -24, -12, -1, 0, 5, 12, 24})
        EXPECT_EQ(TimeVaryingPitchShifter::semitonesForChoice(choiceForSemitones(s)), s);
}

// With -36 and +24 the pedal spans 60 semitones, i.e. -36 + 60·p. So pedal 0 gives 2^-3 = 0.125, 1
// gives 2^2 = 4, 0.5 gives -6 semitones = 0.7071, and 0.6 gives 0 semitones = 1.
TEST(ShifterSetup, RatioFollowsThePedalLinearlyInSemitones)
{
    struct Case
    {
        float pedal;
        float ratio;
    };
    TimeVaryingPitchShifter shifter;
    auto settings = ShifterSettings{};
    settings.pitchStart = 0.0f; // -36
    settings.pitchEnd = 1.0f;   // +24
    prepareShifter(shifter, 48000.0f, 256, settings);
    EXPECT_EQ(shifter.getPitchStartSemitones(), -36);
    EXPECT_EQ(shifter.getPitchEndSemitones(), 24);
    std::vector<float> block(64, 0.0f);
    for (auto c : {Case{0.0f, 0.125f}, Case{1.0f, 4.0f}, Case{0.5f, 0.70710677f}, Case{0.6f, 1.0f}})
    {
        changeParameter(shifter, TimeVaryingPitchShifter::PedalPosition, c.pedal);
        shifter.processMono(block.data(), (int)block.size()); // the ratio is taken up at the block's start
        EXPECT_NEAR(shifter.getTargetRatio(), c.ratio, 1e-6f) << "pedal " << c.pedal;
    }
}

TEST(ShifterSetup, LowpassCutoffMapping)
{
    struct Case
    {
        float value, hz, tolerance;
    };
    // From 100 Hz at 0 to 20 kHz at 1; 0.5 gives 2090 Hz, not the geometric midpoint of about 1414
    // Hz.
    for (auto c : {Case{0.0f, 100.0f, 1e-3f}, Case{0.25f, 597.5f, 1e-2f}, Case{0.5f, 2090.0f, 1e-2f},
                   Case{0.75f, 6567.5f, 0.5f}, Case{1.0f, 20000.0f, 1e-2f}})
    {
        TimeVaryingPitchShifter shifter;
        shifter.setParameter(TimeVaryingPitchShifter::LowpassFreq, c.value);
        EXPECT_NEAR(shifter.getLowpassFrequencyHz(), c.hz, c.tolerance) << c.value;
    }
}

TEST(ShifterSetup, RatioLowPassCutoffFollowsTheRatio)
{
    struct Case
    {
        int semitones;
        float hz;
    };
    // At 44.1 kHz the table is 24255 Hz (0.55 · rate) times the ratio, capped at 17000. E.g. -12
    // gives 0.5 · 24255 = 12127.5, and -6 gives about 17151, which is capped.
    for (auto c :
         {Case{-36, 3031.9f}, Case{-12, 12127.5f}, Case{-6, 17000.0f}, Case{0, 17000.0f}, Case{12, 17000.0f}})
    {
        ShifterProbe shifter;
        prepareShifter(shifter, 44100.0f, 256, ShifterSettings::shiftedBy(c.semitones));
        EXPECT_NEAR(shifter.ratioLowPass.getFrequency(), c.hz, 0.1f) << c.semitones;
    }
}

TEST(ShifterSetup, SyncAppliesEverythingAtOnce)
{
    ShifterProbe shifter;
    auto settings = ShifterSettings::shiftedBy(-12);
    settings.dryLevel = 0.25f;
    settings.wetLevel = 0.75f;
    settings.lowpassFreq = 0.5f;
    prepareShifter(shifter, 48000.0f, 256, settings);
    // After sync the shifter starts fully on, with no fade in progress, and at the -12 ratio of
    // 0.5.
    EXPECT_EQ(shifter.getBypassState(), TimeVaryingPitchShifter::bypassOn);
    EXPECT_EQ(shifter.getWetFade(), 1.0f);
    EXPECT_EQ(shifter.getDryFade(), 0.0f);
    EXPECT_EQ(shifter.getCurrentRatio(), 0.5f);
    // The wet and dry gains are twice the normalised levels (0.75 and 0.25), applied at once
    // rather than ramped.
    EXPECT_EQ(shifter.wetGain.getCurrentGain(), 1.5);
    EXPECT_EQ(shifter.dryGain.getCurrentGain(), 0.5);
    EXPECT_FALSE(shifter.outputLowPass.isRamping());
    EXPECT_NEAR(shifter.outputLowPass.getFrequency(), 2090.0f, 0.01f);
    // 1601 - 54 puts the read position minDistance samples behind the writer at 48 kHz: ((0 -
    // 1547) % 1601 + 1601) % 1601 = 54.
    EXPECT_EQ(shifter.readPosL, (float)(1601 - 54));
    EXPECT_EQ(shifter.writeIndex, 0);
}

TEST(ShifterSetup, LowAndInvalidSampleRatesGiveUsableSizes)
{
    // Zero, negative and NaN rates must all lead to a rate of at least 8 kHz and sizes the core
    // can use.
    for (float rate : {8000.0f, 22050.0f, 0.0f, -44100.0f, NAN})
    {
        TimeVaryingPitchShifter shifter;
        prepareShifter(shifter, rate, 128, ShifterSettings::shiftedBy(12));
        EXPECT_GE(shifter.getSampleRate(), 8000.0f) << rate;
        // The ring must hold the minimum distance plus two segments.
        EXPECT_GT(shifter.getRingLength(), shifter.getMinDistance() + 2 * shifter.getSegmentUp()) << rate;
        EXPECT_GE(shifter.getCrossfadeLength(), 2) << rate;
    }
}

TEST(ShifterSetup, DirectSettersTakePlainValues)
{
    ShifterProbe shifter;
    prepareShifter(shifter, 48000.0f, 128, ShifterSettings{});
    // Unlike the normalised wet level, which is doubled as shown above, this gain is taken as
    // given.
    shifter.setWetGain(0.8f); // linear, not doubled
    shifter.setDryGain(0.3f);
    shifter.setLowpassFrequency(1234.0f);
    shifter.setLinkOn(false);
    shifter.setLowpassDryIn(true);
    EXPECT_EQ(shifter.getLowpassFrequencyHz(), 1234.0f);

    // Direct setters take effect on the next sync; reset makes the gains jump to their targets.
    shifter.reset(); // the owner's push: the gains' first ramp then jumps
    shifter.syncToParameters();
    EXPECT_EQ(shifter.wetGain.getCurrentGain(), (double)0.8f);
    EXPECT_EQ(shifter.dryGain.getCurrentGain(), (double)0.3f);
    EXPECT_EQ(shifter.outputLowPass.getFrequency(), 1234.0f);
    EXPECT_FALSE(shifter.appliedLinkOn);

    // Unusable values fall back instead of reaching the filters and gains.
    shifter.setWetGain(NAN);
    shifter.setLowpassFrequency(-5.0f);
    shifter.reset();
    shifter.syncToParameters();
    // A NaN gain becomes 0 and a negative cutoff becomes 20 kHz.
    EXPECT_EQ(shifter.wetGain.getCurrentGain(), 0.0);
    EXPECT_EQ(shifter.outputLowPass.getFrequency(), 20000.0f);
}
