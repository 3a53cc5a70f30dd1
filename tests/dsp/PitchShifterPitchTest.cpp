/*
 * Checks that a 220 Hz sine, shifted by a fixed interval, comes out at the shifted fundamental
 * within 5 cents and keeps its level. Each case prepares a fresh shifter with start and end on the
 * same interval, processes three seconds in 512-sample blocks, and measures only the steady middle
 * two seconds. Stereo cases feed the same sine to both channels and require the two outputs to be
 * identical.
 */
#include "ShifterTestSupport.h"
#include "support/SignalAnalysis.h"
#include "support/SignalGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace glidra::test;

namespace
{
struct PitchCase
{
    int semitones;
    float rate;
    bool stereo;
};

class ShifterPitch : public ::testing::TestWithParam<PitchCase>
{
};
} // namespace

TEST_P(ShifterPitch, SineComesOutAtTheShiftedFundamental)
{
    const auto c = GetParam();
    // Three seconds of samples, e.g. 144000 at 48 kHz.
    const int length = (int)c.rate * 3;
    TimeVaryingPitchShifter shifter;
    prepareShifter(shifter, c.rate, 512, ShifterSettings::shiftedBy(c.semitones));

    // out is processed in place; right starts as a copy so stereo cases see identical channels.
    auto out = sine(220.0, c.rate, length, 0.5);
    auto right = out;
    if (c.stereo)
        processStereoInBlocks(shifter, out, right, 512);
    else
        processMonoInBlocks(shifter, out, 512);

    // E.g. +7 gives 220 · 2^(7/12) ≈ 329.6 Hz and -36 gives 27.5 Hz.
    const double expected = 220.0 * std::pow(2.0, c.semitones / 12.0);
    // The steady part: from half a second in, two seconds long.
    const size_t start = (size_t)(c.rate / 2), count = (size_t)c.rate * 2;
    // The search band of ±3% is about ±51 cents, wide enough to find a mistuned peak yet narrow
    // enough to skip the input's 220 Hz.
    const double measured = dominantFrequency(out, start, count, c.rate, expected * 0.97, expected * 1.03);
    EXPECT_NEAR(centsBetween(measured, expected), 0.0, 5.0) << "measured " << measured << " Hz";
    EXPECT_GT(rms(out, start, count), 0.1) << "the shifted tone carries the level of the input";
    if (c.stereo)
    {
        // Exact vector equality: identical input on both channels must never drift apart in stereo
        // processing.
        EXPECT_EQ(out, right);
    }
}

INSTANTIATE_TEST_SUITE_P(Intervals, ShifterPitch,
                         ::testing::Values(PitchCase{7, 48000.0f, false}, PitchCase{12, 48000.0f, false},
                                           PitchCase{-12, 48000.0f, false}, PitchCase{-36, 48000.0f, false},
                                           PitchCase{7, 44100.0f, true}, PitchCase{12, 96000.0f, true},
                                           PitchCase{-12, 44100.0f, true}, PitchCase{-36, 96000.0f, false}),
                         [](const auto& info)
                         {
                             const auto& p = info.param;
                             // Gives names such as "up7_48000_mono" or "down12_44100_stereo",
                             // using only characters that test names allow.
                             return (p.semitones < 0 ? "down" : "up") +
                                    std::to_string(std::abs(p.semitones)) + "_" +
                                    std::to_string((int)p.rate) + (p.stereo ? "_stereo" : "_mono");
                         });
