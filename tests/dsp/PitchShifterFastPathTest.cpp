// The optimised per-sample cores must give the same samples, bit for bit, as the plain cores they replaced
// (run inside the same shifter by the reference subclass), for every mode, rate and sequence of parameter
// changes.

#include "ShifterTestSupport.h"
#include "dsp/reference/ReferencePitchShifter.h"
#include "support/SignalGenerators.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace glidra::test;

namespace
{
struct FastPathCase
{
    float rate;
    int channels; // 1 mono, 2 stereo
    float linkOn;
    int startSemitones;
    int endSemitones;
};

class ShifterFastPath : public ::testing::TestWithParam<FastPathCase>
{
};

struct Change
{
    int block;
    int index;
    float value;
};
} // namespace

TEST_P(ShifterFastPath, MatchesTheReferenceBitForBit)
{
    const auto c = GetParam();
    auto settings = ShifterSettings{};
    settings.pitchStart = choiceForSemitones(c.startSemitones);
    settings.pitchEnd = choiceForSemitones(c.endSemitones);
    settings.linkOn = c.linkOn;
    settings.dryLevel = 0.2f;
    settings.lowpassFreq = 0.8f;

    TimeVaryingPitchShifter fast;
    ReferencePitchShifter reference;
    prepareShifter(fast, c.rate, 512, settings);
    prepareShifter(reference, c.rate, 512, settings);

    // A pedal sweep with level, cutoff, routing, link and on/off changes between blocks of varying sizes.
    std::vector<Change> changes;
    for (int b = 0; b < 120; b += 2)
        changes.push_back({b, TimeVaryingPitchShifter::PedalPosition, (float)b / 120.0f});
    changes.push_back({15, TimeVaryingPitchShifter::WetLevel, 0.8f});
    changes.push_back({25, TimeVaryingPitchShifter::LowpassFreq, 0.1f});
    changes.push_back({33, TimeVaryingPitchShifter::LowpassDryIn, 1.0f});
    changes.push_back({40, TimeVaryingPitchShifter::OnBypass, 0.0f});
    changes.push_back({41, TimeVaryingPitchShifter::OnBypass, 1.0f});
    changes.push_back({55, TimeVaryingPitchShifter::LinkOn, 1.0f - c.linkOn});
    changes.push_back({70, TimeVaryingPitchShifter::DryLevel, 0.0f});
    changes.push_back({90, TimeVaryingPitchShifter::PitchEnd, choiceForSemitones(0)});
    changes.push_back({100, TimeVaryingPitchShifter::PitchStart, choiceForSemitones(0)});

    const int sizes[] = {512, 64, 1, 300, 1024, 7, 512};
    const auto toneL = harmonicTone(147.0, c.rate, 512 * 130);
    const auto noiseR = noise(512 * 130, 21u, 0.25);
    size_t pos = 0;
    for (int b = 0; b < 120; ++b)
    {
        for (const auto& ch : changes)
            if (ch.block == b)
            {
                changeParameter(fast, ch.index, ch.value);
                changeParameter(reference, ch.index, ch.value);
            }
        const int n = sizes[b % 7];
        std::vector<float> fl(toneL.begin() + (long)pos, toneL.begin() + (long)pos + n);
        std::vector<float> fr(noiseR.begin() + (long)pos, noiseR.begin() + (long)pos + n);
        auto rl = fl, rr = fr;
        if (c.channels == 1)
        {
            fast.processMono(fl.data(), n);
            reference.processMono(rl.data(), n);
        }
        else
        {
            fast.processStereo(fl.data(), fr.data(), n);
            reference.processStereo(rl.data(), rr.data(), n);
        }
        ASSERT_EQ(0, std::memcmp(fl.data(), rl.data(), sizeof(float) * (size_t)n)) << "block " << b;
        ASSERT_EQ(0, std::memcmp(fr.data(), rr.data(), sizeof(float) * (size_t)n)) << "block " << b;
        pos += (size_t)n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShifterFastPath,
    ::testing::Values(FastPathCase{48000.0f, 2, 1.0f, 0, 7}, FastPathCase{48000.0f, 2, 0.0f, -12, 12},
                      FastPathCase{44100.0f, 1, 1.0f, -36, 24}, FastPathCase{96000.0f, 2, 1.0f, 12, -12},
                      FastPathCase{192000.0f, 1, 1.0f, -24, 5}, FastPathCase{88200.0f, 2, 0.0f, -36, 7}));

TEST(ShifterFastPath, BestLagSearchMatchesTheReferenceOnManyInputs)
{
    for (int trial = 0; trial < 200; ++trial)
    {
        const int step = 3 * (1 + trial % 4);
        const int length = 40 + (trial * 37) % 400;
        const int regionLength = length + (trial * 101) % 1500;
        const auto region = noise(regionLength, 1000u + (uint32_t)trial, trial % 5 == 0 ? 0.0 : 0.5);
        auto reference = noise(length, 5000u + (uint32_t)trial, 0.5);
        if (trial % 3 == 0 && regionLength > length)
            std::copy(region.begin() + (trial % (regionLength - length)),
                      region.begin() + (trial % (regionLength - length)) + length, reference.begin());
        ASSERT_EQ(
            TimeVaryingPitchShifter::findBestLag(reference.data(), region.data(), regionLength, length, step),
            ReferencePitchShifter::plainFindBestLag(reference.data(), region.data(), regionLength, length,
                                                    step))
            << "trial " << trial;
    }
}
