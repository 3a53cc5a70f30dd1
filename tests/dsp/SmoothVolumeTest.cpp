/*
 * Tests the gain smoothers SmoothVolume and SmoothVolumeFx. The ramp length is chosen from a rate
 * table, and the gain ramps linearly from its current value to the target. A ramp begins only at
 * startRamp, or in the Fx type when a block sees a changed target. A fresh or reset smoother's
 * first ramp jumps straight to the target.
 */
#include "dsp/SmoothVolume.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct RateCase
{
    float rate;
    int expected;
};

class SmoothVolumeRampLength : public ::testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P(SmoothVolumeRampLength, FollowsTheRateTable)
{
    const auto c = GetParam();
    SmoothVolume gain;
    gain.setSampleRate(c.rate);
    EXPECT_EQ(gain.getRampLength(), c.expected);
    SmoothVolumeFx fx;
    fx.setSampleRate(c.rate);
    EXPECT_EQ(fx.getRampLength(), c.expected);
}

// Each pair of rates sits one hertz either side of a threshold, so the length doubles at exactly
// 34050, 68000 and 136000.
INSTANTIATE_TEST_SUITE_P(Rates, SmoothVolumeRampLength,
                         ::testing::Values(RateCase{22050.0f, 1024}, RateCase{34049.0f, 1024},
                                           RateCase{34050.0f, 2048}, RateCase{44100.0f, 2048},
                                           RateCase{67999.0f, 2048}, RateCase{68000.0f, 4096},
                                           RateCase{96000.0f, 4096}, RateCase{135999.0f, 4096},
                                           RateCase{136000.0f, 8192}, RateCase{192000.0f, 8192}));

TEST(SmoothVolume, FirstRampAfterResetJumpsToTheTarget)
{
    SmoothVolume gain;
    gain.setSampleRate(44100.0f);
    gain.reset();
    gain.setTargetGain(1.0f);
    // This is the first ramp since reset, so the gain becomes 1 at once and 0.25 passes through
    // unchanged.
    gain.startRamp();
    double x = 0.25;
    gain.processSample(&x);
    EXPECT_EQ(x, 0.25);
}

TEST(SmoothVolume, RampIsLinearOverRampLengthAndEndsExactly)
{
    SmoothVolume gain;
    gain.setSampleRate(44100.0f);
    gain.reset();
    gain.setTargetGain(0.0f);
    gain.startRamp(); // jumps to 0
    gain.setTargetGain(2.0f);
    gain.startRamp();
    // The ramp runs from 0 to 2 over 2048 samples, so sample k gets 2k/2048; for example, k = 1024
    // gives 1.0.
    for (int k = 1; k <= 2047; ++k)
    {
        double x = 1.0;
        gain.processSample(&x);
        ASSERT_NEAR(x, 2.0 * k / 2048.0, 1e-12) << "sample " << k;
    }
    // From sample 2048 on, the gain must be exactly 2, with no rounding error left over from the
    // steps.
    for (int k = 2048; k < 2100; ++k)
    {
        double x = 1.0;
        gain.processSample(&x);
        ASSERT_EQ(x, 2.0) << "sample " << k;
    }
}

TEST(SmoothVolume, SetTargetAloneChangesNothingAudible)
{
    SmoothVolume gain;
    gain.setSampleRate(48000.0f);
    gain.setTargetGain(0.5f);
    gain.startRamp();
    gain.setTargetGain(1.5f);
    double x = 1.0;
    gain.processSample(&x);
    // No reset was called, yet the fresh object's first ramp still jumped to 0.5. The target of
    // 1.5 stays unapplied without a startRamp.
    EXPECT_EQ(x, 0.5);
}

TEST(SmoothVolume, RestartingMidRampSpreadsTheRestOverAFullLength)
{
    SmoothVolume gain;
    gain.setSampleRate(44100.0f);
    gain.setTargetGain(0.0f);
    gain.startRamp();
    gain.setTargetGain(1.0f);
    gain.startRamp();
    for (int k = 0; k < 1024; ++k)
    {
        double x = 1.0;
        gain.processSample(&x);
    }
    const double midway = gain.getCurrentGain();
    EXPECT_NEAR(midway, 0.5, 1e-12);
    // The remaining 0.5 is spread over a new full ramp of 2048 samples, rather than finishing in
    // the remaining 1024.
    gain.startRamp(); // same target
    int samples = 0;
    double l = 1.0, r = -1.0;
    gain.processStereoSample(&l, &r);
    ++samples;
    EXPECT_NEAR(l, midway + (1.0 - midway) / 2048.0, 1e-12);
    EXPECT_EQ(r, -l); // one step serves both channels
    while (gain.isRamping())
    {
        double x = 1.0;
        gain.processSample(&x);
        ++samples;
    }
    // The stereo sample counts as the first of the 2048 steps.
    EXPECT_EQ(samples, 2048);
    EXPECT_EQ(gain.getCurrentGain(), 1.0);
}

TEST(SmoothVolume, JumpToTargetAndResetKeepTheTarget)
{
    SmoothVolume gain;
    gain.setSampleRate(96000.0f);
    gain.setTargetGain(0.75f);
    gain.jumpToTarget();
    EXPECT_EQ(gain.getCurrentGain(), 0.75);
    EXPECT_FALSE(gain.isRamping());
    gain.reset();
    EXPECT_EQ(gain.getCurrentGain(), 0.0);
    // reset clears only the current gain.
    EXPECT_EQ(gain.getTargetGain(), 0.75);
}

TEST(SmoothVolumeFx, StartsARampOnlyWhenTheTargetChanged)
{
    SmoothVolumeFx fx;
    fx.setSampleRate(44100.0f);
    fx.setTargetGain(1.0f);
    std::vector<float> block(64, 1.0f);
    fx.processMono(block.data(), 64); // first ramp jumps to 1
    EXPECT_EQ(block.front(), 1.0f);

    fx.setTargetGain(0.0f);
    for (int b = 0; b < 10; ++b)
    {
        std::vector<float> ones(64, 1.0f);
        fx.processMono(ones.data(), 64);
    }
    // 640 of 2048 steps done from one ramp; restarting each block would have left a different gain.
    EXPECT_NEAR(fx.getCurrentGain(), 1.0f - 640.0f / 2048.0f, 1e-4f);

    std::vector<float> l(2048, 1.0f), r(2048, 2.0f);
    // This block of 2048 samples outlasts the 1408 remaining steps, so both ends reach 0. The
    // right channel stays twice the left because both share one gain per sample.
    fx.processStereo(l.data(), r.data(), 2048);
    EXPECT_EQ(l.back(), 0.0f);
    EXPECT_EQ(r.back(), 0.0f);
    EXPECT_EQ(r[100], 2.0f * l[100]);
}

TEST(SmoothVolumeFx, JumpToTargetAvoidsARampAtTheNextBlock)
{
    SmoothVolumeFx fx;
    fx.setSampleRate(48000.0f);
    fx.setTargetGain(0.5f);
    fx.jumpToTarget();
    std::vector<float> block(16, 1.0f);
    // The first block sees the target it was given already reached, so there is no ramp and no
    // jump.
    fx.processMono(block.data(), 16);
    for (float v : block)
        EXPECT_EQ(v, 0.5f);
}
