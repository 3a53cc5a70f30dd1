/*
 * Tests the bypass switch and block handling of TimeVaryingPitchShifter, using ShifterProbe to
 * read internal state such as writeIndex, readPosL, ringL and the gain and filter objects. With
 * the switch off, input passes unchanged and the rings stay still. Switching on or off is a linear
 * crossfade whose length scales with the sample rate, and a reversal mid-fade continues from the
 * current weight. Zero-length blocks only start pending ramps, and gain ramps begin at the
 * following sample. Output must not depend on how the input is split into blocks, even for blocks
 * larger than the prepared size.
 */
#include "ShifterTestSupport.h"
#include "support/SignalAnalysis.h"
#include "support/SignalGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace glidra::test;

TEST(ShifterBypass, OffPassesTheInputExactlyWhateverTheSettings)
{
    struct Case
    {
        float dry, wet, lowpass, dryIn;
    };
    // Three mixes of dry, wet, lowpass and dry-in settings, each run in mono and in stereo, and
    // every one must return the input bit for bit.
    for (auto c : {Case{0.0f, 0.0f, 0.0f, 1.0f}, Case{1.0f, 1.0f, 0.3f, 0.0f}, Case{0.5f, 0.2f, 1.0f, 1.0f}})
    {
        for (bool stereo : {false, true})
        {
            ShifterProbe shifter;
            auto settings = ShifterSettings::shiftedBy(7);
            // Off while a 7-semitone shift is configured, so any processing would visibly change
            // the signal.
            settings.onBypass = 0.0f;
            settings.dryLevel = c.dry;
            settings.wetLevel = c.wet;
            settings.lowpassFreq = c.lowpass;
            settings.lowpassDryIn = c.dryIn;
            prepareShifter(shifter, 48000.0f, 512, settings);
            const auto in = noise(2048, 3u, 0.9);
            // In mono only l is processed, so the check on r only passes if r is never written.
            auto l = in, r = in;
            if (stereo)
                processStereoInBlocks(shifter, l, r, 512);
            else
                processMonoInBlocks(shifter, l, 512);
            EXPECT_EQ(l, in);
            EXPECT_EQ(r, in);
            EXPECT_EQ(shifter.writeIndex, 0) << "the rings do not advance while off";
        }
    }
}

namespace
{
// A sample rate in Hz and the fade length in samples the shifter should report for it.
struct FadeCase
{
    float rate;
    int fadeLength;
};

class ShifterFade : public ::testing::TestWithParam<FadeCase>
{
};
} // namespace

TEST_P(ShifterFade, OnAndOffAreLinearCrossfadesOfFadeLength)
{
    const auto c = GetParam();
    ShifterProbe shifter;
    auto settings = ShifterSettings{};
    settings.onBypass = 0.0f;
    settings.wetLevel = 0.0f; // the processed signal is silence, so the output shows the dry weight directly
    prepareShifter(shifter, c.rate, 64, settings);

    // Fade in: the untouched input fades out linearly.
    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 1.0f);
    // A constant 0.5 input with wet level 0 makes each output equal 0.5 times the dry weight; for
    // example, at sample 100 of a 215-sample fade the expected value is 0.5 × (1 − 100/215) ≈
    // 0.267.
    std::vector<float> block(1024, 0.5f);
    shifter.processMono(block.data(), 1024);
    EXPECT_EQ(shifter.getFadeLength(), c.fadeLength);
    for (int i = 0; i < c.fadeLength; ++i)
        ASSERT_NEAR(block[(size_t)i], 0.5f * (1.0f - (float)i / (float)c.fadeLength), 1e-5f) << i;
    // The two samples right after the fade length are left unchecked as slack at the ramp's end;
    // from there on the output must be exactly zero.
    for (int i = c.fadeLength + 2; i < 1024; ++i)
        ASSERT_EQ(block[(size_t)i], 0.0f) << i;
    EXPECT_EQ(shifter.getBypassState(), TimeVaryingPitchShifter::bypassOn);

    // Fade out: the input comes back linearly, then passes untouched and the rings are silent.
    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 0.0f);
    std::vector<float> back(1024, 0.5f);
    shifter.processMono(back.data(), 1024);
    for (int i = 0; i < c.fadeLength; ++i)
        ASSERT_NEAR(back[(size_t)i], 0.5f * (float)i / (float)c.fadeLength, 1e-5f) << i;
    for (int i = c.fadeLength + 2; i < 1024; ++i)
        ASSERT_EQ(back[(size_t)i], 0.5f) << i;
    EXPECT_EQ(shifter.getBypassState(), TimeVaryingPitchShifter::bypassOff);
    // After the fade-out the left ring must hold only zeros.
    for (int i = 0; i < shifter.getRingLength(); ++i)
        ASSERT_EQ(shifter.ringL[i], 0.0f);
}

// The lengths track the rate at about 4.5 ms: 198 samples at 44.1 kHz, 215 at 48 kHz, 431 at 96
// kHz and 863 at 192 kHz.
INSTANTIATE_TEST_SUITE_P(Rates, ShifterFade,
                         ::testing::Values(FadeCase{44100.0f, 198}, FadeCase{48000.0f, 215},
                                           FadeCase{96000.0f, 431}, FadeCase{192000.0f, 863}));

TEST(ShifterBypass, ReversalMidFadeTurnsBackFromWhereItStands)
{
    ShifterProbe shifter;
    auto settings = ShifterSettings{};
    settings.onBypass = 0.0f;
    settings.wetLevel = 0.0f;
    prepareShifter(shifter, 48000.0f, 512, settings);

    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 1.0f);
    std::vector<float> l(80, 0.5f), r(80, -0.5f);
    shifter.processStereo(l.data(), r.data(), 80);
    // Reversed 80 samples into the 215-sample fade, so the dry weight should be 1 − 80/215 ≈
    // 0.628.
    const float dryAtTurn = shifter.getDryFade();
    EXPECT_NEAR(dryAtTurn, 1.0f - 80.0f / 215.0f, 1e-5f);

    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 0.0f);
    std::vector<float> l2(400, 0.5f), r2(400, -0.5f);
    shifter.processStereo(l2.data(), r2.data(), 400);
    EXPECT_NEAR(l2[0], 0.5f * dryAtTurn, 1e-6f) << "no step at the turn";
    // The first sample after the turn sits one fade step, 0.5/215 ≈ 0.0023, below the last sample
    // of the previous block.
    EXPECT_NEAR(l.back() - l2[0], 0.5f / 215.0f, 1e-5f); // one more step down, then back up
    // The right input is −0.5, so shared weights give an exact mirror of the left.
    EXPECT_EQ(r2[0], -l2[0]) << "both channels share the weights";
    int reachedFull = -1;
    for (int i = 0; i < 400; ++i)
        if (reachedFull < 0 && l2[(size_t)i] == 0.5f)
            reachedFull = i;
    // Climbing back from about 0.628 at 1/215 per sample takes about 80 samples, allowed within 2.
    EXPECT_NEAR(reachedFull, 80, 2) << "the way back is as long as the way in";
    EXPECT_EQ(shifter.getBypassState(), TimeVaryingPitchShifter::bypassOff);
}

TEST(ShifterBypass, SwitchingOnAfterAFadeOutStartsFromSilenceMinDistanceLate)
{
    ShifterProbe shifter;
    prepareShifter(shifter, 44100.0f, 512, ShifterSettings{});
    auto tone = harmonicTone(440.0, 44100.0, 2048);
    processMonoInBlocks(shifter, tone, 512);
    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 0.0f);
    std::vector<float> pass(512, 0.25f);
    // 512 samples finish the fade-out, since the fade at 44.1 kHz is 198 samples long.
    shifter.processMono(pass.data(), 512);
    ASSERT_EQ(shifter.getBypassState(), TimeVaryingPitchShifter::bypassOff);

    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 1.0f);
    std::vector<float> on(512, 0.0f);
    on[0] = 1.0f; // an impulse right at the switch
    shifter.processMono(on.data(), 512);
    // Dry level 0: the impulse itself is faded out by the dry weight (1 at the first sample), the wet copy
    // only appears minDistance samples later.
    EXPECT_EQ(on[0], 1.0f);
    // Samples 1 to 47 must be silent, and some output above 0.01 must appear in the eight samples
    // starting at 48.
    for (int i = 1; i < 48; ++i)
        ASSERT_EQ(on[(size_t)i], 0.0f) << i;
    EXPECT_GT(maxAbs(on.data() + 48, 8), 0.01);
}

TEST(ShifterBypass, ZeroLengthBlocksChangeNothingButStartPendingRamps)
{
    ShifterProbe shifter;
    prepareShifter(shifter, 48000.0f, 256, ShifterSettings{});
    auto warm = noise(300);
    processMonoInBlocks(shifter, warm, 256);
    // Snapshots the write index and left read position taken before the empty calls.
    const int write = shifter.writeIndex;
    const float read = shifter.readPosL;

    changeParameter(shifter, TimeVaryingPitchShifter::LowpassFreq, 0.2f);
    changeParameter(shifter, TimeVaryingPitchShifter::PedalPosition, 0.3f); // with start = end, same ratio
    float dummy = 0.25f;
    shifter.processMono(&dummy, 0);
    shifter.processMono(nullptr, 0);
    // A zero count, a null buffer with zero count and a negative count must each leave the sample,
    // write index and read position untouched.
    shifter.processMono(&dummy, -7);
    EXPECT_EQ(dummy, 0.25f);
    EXPECT_EQ(shifter.writeIndex, write);
    EXPECT_EQ(shifter.readPosL, read);
    EXPECT_TRUE(shifter.outputLowPass.isRamping()) << "the new cutoff target started to glide";
    // The filter already reports the frequency mapped from 0.2 even though it is still ramping.
    EXPECT_NEAR(shifter.outputLowPass.getFrequency(), TimeVaryingPitchShifter::lowpassFrequencyForValue(0.2f),
                1e-3f);
}

TEST(ShifterBypass, GainRampStartsAtTheSampleAfterTheChange)
{
    ShifterProbe shifter;
    auto settings = ShifterSettings{};
    settings.dryLevel = 0.0f;
    prepareShifter(shifter, 48000.0f, 512, settings);
    std::vector<float> ones(100, 1.0f);
    shifter.processMono(ones.data(), 100);
    // Dry level 0 gives a dry gain of exactly 0 after 100 samples.
    EXPECT_EQ(shifter.dryGain.getCurrentGain(), 0.0);

    changeParameter(shifter, TimeVaryingPitchShifter::DryLevel, 0.5f); // target gain 1
    EXPECT_EQ(shifter.dryGain.getCurrentGain(), 0.0) << "nothing moves until a sample is processed";
    float x = 1.0f;
    shifter.processMono(&x, 1);
    // One sample moves the gain by 1/2048, so the ramp from 0 to 1 spans 2048 samples, and the
    // remaining 2047 land exactly on 1.
    EXPECT_NEAR(shifter.dryGain.getCurrentGain(), 1.0 / 2048.0, 1e-12);
    std::vector<float> rest(2047, 1.0f);
    shifter.processMono(rest.data(), 2047);
    EXPECT_EQ(shifter.dryGain.getCurrentGain(), 1.0);
}

namespace
{
class ShifterBlockSizes : public ::testing::TestWithParam<int>
{
};
} // namespace

// One shifter takes all 12000 samples in a single call, the other is prepared for 256 and fed in
// chunks of the test's size. The outputs must match bit for bit, and the reported maximum block
// size must grow to at least the chunk size, capped at 12000.
TEST_P(ShifterBlockSizes, OutputDoesNotDependOnBlockSizeAndOversizeBlocksAreProcessedInFull)
{
    const int blockSize = GetParam();
    const auto inL = harmonicTone(180.0, 48000.0, 12000);
    const auto inR = noise(12000, 4u, 0.2);
    auto settings = ShifterSettings::shiftedBy(7);
    settings.dryLevel = 0.3f;
    settings.lowpassFreq = 0.6f;

    TimeVaryingPitchShifter whole, blocked;
    prepareShifter(whole, 48000.0f, 12000, settings);
    prepareShifter(blocked, 48000.0f, 256, settings); // blocks above 256 are oversize
    auto wl = inL, wr = inR, bl = inL, br = inR;
    whole.processStereo(wl.data(), wr.data(), 12000);
    processStereoInBlocks(blocked, bl, br, blockSize);
    EXPECT_EQ(wl, bl);
    EXPECT_EQ(wr, br);
    EXPECT_GE(blocked.getMaximumBlockSize(), std::min(blockSize, 12000));

    TimeVaryingPitchShifter wholeMono, blockedMono;
    prepareShifter(wholeMono, 48000.0f, 12000, settings);
    prepareShifter(blockedMono, 48000.0f, 256, settings);
    auto wm = inL, bm = inL;
    wholeMono.processMono(wm.data(), 12000);
    processMonoInBlocks(blockedMono, bm, blockSize);
    EXPECT_EQ(wm, bm);
}

// Covers single samples, an odd size, exactly the prepared 256, and 511 and 4096, which exceed it.
INSTANTIATE_TEST_SUITE_P(Sizes, ShifterBlockSizes, ::testing::Values(1, 17, 256, 511, 4096));
