/*
 * Drives the shifter with non-finite, denormal, full-scale and huge input, extreme parameter
 * values, unprepared and odd calls, low sample rates, and parameter changes from a second thread.
 * Every test checks that the output stays finite and bounded. The bad-input test warms up with a
 * tone, sends three bad blocks to one or both channels, then processes six clean blocks: they must
 * be finite from the second, bounded from the third, and still audible in the last two.
 */
#include "ShifterTestSupport.h"
#include "support/SignalAnalysis.h"
#include "support/SignalGenerators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace glidra::test;

namespace
{
enum class Bad
{
    nan,
    posInf,
    negInf,
    mixed,
    denormal,
    fullScaleSquare,
    huge
};

// Returns n samples of the chosen kind. For mixed, the noise gets a NaN at n/2 and +inf at n-1,
// e.g. 256 and 511 for n = 512. The 3e38 of huge is close to the float maximum (about 3.4e38), so
// any gain above about 1.13 overflows it to infinity.
std::vector<float> badBlock(Bad kind, int n)
{
    switch (kind)
    {
    case Bad::nan:
        return std::vector<float>((size_t)n, std::numeric_limits<float>::quiet_NaN());
    case Bad::posInf:
        return std::vector<float>((size_t)n, std::numeric_limits<float>::infinity());
    case Bad::negInf:
        return std::vector<float>((size_t)n, -std::numeric_limits<float>::infinity());
    case Bad::mixed:
    {
        auto v = noise(n, 8u);
        v[(size_t)n / 2] = std::numeric_limits<float>::quiet_NaN();
        v[(size_t)n - 1] = std::numeric_limits<float>::infinity();
        return v;
    }
    case Bad::denormal:
        return denormals(n);
    case Bad::fullScaleSquare:
        return square(97.0, 48000.0, n, 1.0);
    case Bad::huge:
        return std::vector<float>((size_t)n, 3.0e38f);
    }
    // Reached only for a value outside the enumerators; gives an empty block.
    return {};
}

/** Which input channels get the bad blocks (stereo only); the other one goes on with the tone. */
enum class Side
{
    both,
    leftOnly,
    rightOnly
};

struct BadCase
{
    Bad kind;
    int semitones;
    bool stereo;
    bool linked;
    // The default lets the cases that don't care about channels leave the side out.
    Side side = Side::both;
};

class ShifterBadInput : public ::testing::TestWithParam<BadCase>
{
};

std::string badName(Bad b)
{
    // Indexed by enumerator value, so the order must stay in step with Bad.
    const char* names[] = {"nan", "posInf", "negInf", "mixed", "denormal", "square", "huge"};
    return names[(int)b];
}

std::string sideName(Side s)
{
    // The empty first name leaves the names of both-channel cases without a suffix.
    const char* names[] = {"", "_leftOnly", "_rightOnly"};
    return names[(int)s];
}
} // namespace

TEST_P(ShifterBadInput, RecoversWithinTwoBlocksOfCleanInput)
{
    const auto c = GetParam();
    constexpr int block = 512;
    ShifterProbe shifter;
    auto settings = ShifterSettings::shiftedBy(c.semitones);
    // A nonzero dry level and a lowered cutoff mean the bad samples reach the output through the
    // dry mix and the output filter as well as the wet path.
    settings.dryLevel = 0.5f;
    settings.linkOn = c.linked ? 1.0f : 0.0f;
    settings.lowpassFreq = 0.4f;
    prepareShifter(shifter, 48000.0f, block, settings);

    // The warm-up is always stereo, even for mono cases: 3000 samples, so five full blocks and one
    // of 440, which fills the ring before the faults.
    auto warm = harmonicTone(220.0, 48000.0, 3000);
    auto warmR = warm;
    processStereoInBlocks(shifter, warm, warmR, block);

    for (int b = 0; b < 3; ++b)
    {
        // A channel spared the bad blocks goes on with the tone: a fault in the other must not hide in it.
        const auto tone = harmonicTone(220.0, 48000.0, block);
        // With rightOnly the left keeps the tone, and with leftOnly the right does; in mono, r is
        // built but never processed.
        auto l = c.side == Side::rightOnly ? tone : badBlock(c.kind, block);
        auto r = c.side == Side::leftOnly ? tone : badBlock(c.kind, block);
        if (c.stereo)
            shifter.processStereo(l.data(), r.data(), block);
        else
            shifter.processMono(l.data(), block);
        // Only these two kinds are finite input, so only they are held to finite, bounded output
        // while the bad blocks are still arriving.
        if (c.kind == Bad::denormal || c.kind == Bad::fullScaleSquare)
        {
            EXPECT_TRUE(allFinite(l.data(), block));
            EXPECT_LT(maxAbs(l.data(), block), 10.0);
        }
    }

    auto clean = harmonicTone(220.0, 48000.0, block * 6);
    auto cleanR = clean;
    if (c.stereo)
        processStereoInBlocks(shifter, clean, cleanR, block);
    else
        processMonoInBlocks(shifter, clean, block);
    // The first clean block may still carry the last bad one; from the second on everything is finite and
    // sane.
    EXPECT_TRUE(allFinite(clean.data() + block, block * 5));
    // In mono cases cleanR is never processed, so this check only bites in stereo.
    EXPECT_TRUE(allFinite(cleanR.data() + block, block * 5));
    // From the third clean block on, the peak must be below 4, which allows some ringing from the
    // filters but no blow-up.
    EXPECT_LT(maxAbs(clean.data() + 2 * block, block * 4), 4.0);
    EXPECT_GT(rms(clean.data() + 4 * block, block * 2), 0.01) << "and it still makes sound";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ShifterBadInput,
    ::testing::Values(BadCase{Bad::nan, 7, false, true}, BadCase{Bad::nan, -12, true, true},
                      BadCase{Bad::posInf, 12, true, false}, BadCase{Bad::negInf, -36, false, true},
                      BadCase{Bad::mixed, 0, true, true}, BadCase{Bad::mixed, 24, true, false},
                      BadCase{Bad::denormal, 7, true, true}, BadCase{Bad::fullScaleSquare, 24, true, false},
                      BadCase{Bad::fullScaleSquare, -36, false, true}, BadCase{Bad::huge, 5, true, true},
                      // One channel alone: each channel's state is checked and cleared, not only the left.
                      BadCase{Bad::nan, 7, true, true, Side::rightOnly},
                      BadCase{Bad::posInf, -12, true, false, Side::rightOnly},
                      BadCase{Bad::nan, 12, true, false, Side::leftOnly}),
    [](const auto& info)
    {
        const auto& p = info.param;
        // Semitones are offset by 36 so that names never contain a minus sign, e.g. -36 becomes 0
        // and 7 becomes 43.
        return badName(p.kind) + "_" + std::to_string(p.semitones + 36) +
               (p.stereo ? (p.linked ? "_linked" : "_unlinked") : "_mono") + sideName(p.side);
    });

// Each value is written to all nine parameters before each of 12 blocks. The target ratio must
// still stay between 0.125 and 4, which is 2^-3 and 2^2, i.e. -36 to +24 semitones.
TEST(ShifterRobustness, ExtremeParameterValuesNeverBreakProcessing)
{
    const float values[] = {-1.0f, 0.0f, 1.0f, 2.0f, 1e9f, -1e9f, NAN, INFINITY, -INFINITY};
    for (float v : values)
    {
        SCOPED_TRACE(v);
        ShifterProbe shifter;
        prepareShifter(shifter, 44100.0f, 256, ShifterSettings::shiftedBy(24));
        auto sig = harmonicTone(300.0, 44100.0, 256 * 12);
        auto sigR = sig;
        for (int b = 0; b < 12; ++b)
        {
            for (int i = 0; i < 9; ++i)
                changeParameter(shifter, (b + i) % 9, v);
            shifter.processStereo(sig.data() + b * 256, sigR.data() + b * 256, 256);
        }
        EXPECT_TRUE(allFinite(sig.data(), (int)sig.size()));
        EXPECT_GE(shifter.getTargetRatio(), 0.125f);
        EXPECT_LE(shifter.getTargetRatio(), 4.0f);
    }
}

TEST(ShifterRobustness, UnpreparedAndOddCallsAreHarmless)
{
    // Before setSampleRate the process calls must leave the buffer untouched.
    TimeVaryingPitchShifter unprepared;
    std::vector<float> block(64, 0.3f);
    unprepared.processMono(block.data(), 64);
    unprepared.processStereo(block.data(), block.data(), 64);
    for (float v : block)
        EXPECT_EQ(v, 0.3f) << "nothing to process with before the sample rate is known";

    TimeVaryingPitchShifter shifter;
    prepareShifter(shifter, 48000.0f, 32, ShifterSettings::shiftedBy(-7));
    // Null channel pointers and sizes above the prepared 32 must not crash.
    shifter.processMono(nullptr, 64);
    shifter.processStereo(block.data(), nullptr, 64);
    // Passing false asks for no reallocation, so the 8192-sample block below runs against buffers
    // sized earlier.
    shifter.allocateBlockBuffers(4096, false); // larger than allocated, without asking to reallocate
    shifter.setMaximumBlockSize(8192, false);
    changeParameter(shifter, TimeVaryingPitchShifter::OnBypass, 0.0f); // a fade uses the scratch buffers
    std::vector<float> big(8192, 0.1f), bigR(8192, 0.1f);
    shifter.processStereo(big.data(), bigR.data(), 8192);
    EXPECT_TRUE(allFinite(big.data(), 8192));
    // Two 8192-float buffers come to 65536 bytes.
    EXPECT_GE(shifter.getAllocatedBytes(), sizeof(float) * 8192 * 2);
}

TEST(ShifterRobustness, LowSampleRatesKeepTheFiltersStable)
{
    for (float rate : {8000.0f, 16000.0f, 22050.0f, 32000.0f})
    {
        SCOPED_TRACE(rate);
        TimeVaryingPitchShifter shifter;
        auto settings = ShifterSettings::shiftedBy(12);
        settings.lowpassDryIn = 1.0f;
        settings.dryLevel = 0.5f;
        prepareShifter(shifter, rate, 256, settings);
        auto sig = square(150.0, rate, (int)rate * 2, 1.0);
        processMonoInBlocks(shifter, sig, 256);
        EXPECT_TRUE(allFinite(sig.data(), (int)sig.size()));
        // Only the second second is checked for its peak, after the filters have settled.
        EXPECT_LT(maxAbs(sig.data() + (int)rate, (int)rate), 8.0);
    }
}

TEST(ShifterRobustness, ParameterChangesFromAnotherThreadWhileBlocksRun)
{
    TimeVaryingPitchShifter shifter;
    prepareShifter(shifter, 48000.0f, 128, ShifterSettings::shiftedBy(7));
    std::atomic<bool> stop{false};
    std::thread changer(
        [&]
        {
            int k = 0;
            while (!stop.load())
            {
                const int index = k % 9;
                changeParameter(shifter, index, (float)((k * 37) % 101) / 100.0f);
                ++k;
            }
        });
    auto sig = harmonicTone(220.0, 48000.0, 128 * 400);
    auto sigR = noise(128 * 400, 2u, 0.3);
    for (int b = 0; b < 400; ++b)
    {
        // Every third block runs the mono path, so both cores overlap with the changes.
        if (b % 3 == 0)
            shifter.processMono(sig.data() + b * 128, 128);
        else
            shifter.processStereo(sig.data() + b * 128, sigR.data() + b * 128, 128);
    }
    // The thread is stopped and joined before the checks, so it no longer touches the shifter.
    stop.store(true);
    changer.join();
    EXPECT_TRUE(allFinite(sig.data(), (int)sig.size()));
    EXPECT_LT(maxAbs(sig.data(), (int)sig.size()), 8.0);
}
