#pragma once

// Helpers for the pitch-shifter tests: a subclass that exposes the shifter's internal state, the owner's
// prepare and push sequence, and block-wise processing of whole signals.

#include "dsp/TimeVaryingPitchShifter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace glidra::test
{
/** Normalised choice value of an interval in semitones (-36, or -24..+24). */
inline float choiceForSemitones(int semitones)
{
    const int k = semitones == -36 ? 0 : semitones + 25;
    return (float)k / 49.0f;
}

/** The nine normalised shifter values, in shifter order. */
struct ShifterSettings
{
    float onBypass = 1.0f;
    float pedal = 0.0f;
    float pitchStart = 25.0f / 49.0f;
    float pitchEnd = 25.0f / 49.0f;
    float dryLevel = 0.0f;
    float wetLevel = 0.5f;
    float linkOn = 1.0f;
    float lowpassDryIn = 0.0f;
    float lowpassFreq = 1.0f;

    std::array<float, 9> values() const
    {
        return {onBypass, pedal, pitchStart, pitchEnd, dryLevel, wetLevel, linkOn, lowpassDryIn, lowpassFreq};
    }
    static ShifterSettings shiftedBy(int semitones)
    {
        ShifterSettings s;
        s.pitchStart = s.pitchEnd = choiceForSemitones(semitones);
        return s;
    }
};

/** Exposes the protected state of a shifter type (the real one or the reference copy). */
template <typename Shifter> struct Exposed : Shifter
{
    using Shifter::appliedLinkOn;
    using Shifter::currentRatio;
    using Shifter::dryGain;
    using Shifter::grainCounterL;
    using Shifter::grainCounterR;
    using Shifter::grainPosL;
    using Shifter::grainPosR;
    using Shifter::outputLowPass;
    using Shifter::ratioLowPass;
    using Shifter::readPosL;
    using Shifter::readPosR;
    using Shifter::ringL;
    using Shifter::ringMid;
    using Shifter::ringR;
    using Shifter::smoothedRatio;
    using Shifter::wetGain;
    using Shifter::writeIndex;

    /** Lag of a read position behind the writer, as the core computes it. */
    int lagOf(float readPos) const
    {
        const int n = this->getRingLength();
        float r = std::fmod(readPos, (float)n);
        const int ri = (int)std::floor(r);
        const int w = this->writeIndex % n;
        return ((w - ri) % n + n) % n;
    }
    int lagL() const { return lagOf(readPosL); }
    int lagR() const { return lagOf(readPosR); }
};

using ShifterProbe = Exposed<TimeVaryingPitchShifter>;

/** The owner's prepare and push: sample rate, block size, reset, nine values, sync. */
template <typename Shifter>
void prepareShifter(Shifter& shifter, float sampleRate, int blockSize, const ShifterSettings& settings)
{
    shifter.setSampleRate(sampleRate);
    shifter.setMaximumBlockSize(blockSize, true);
    shifter.reset();
    const auto values = settings.values();
    for (int i = 0; i < 9; ++i)
        shifter.setParameter(i, values[(size_t)i]);
    shifter.syncToParameters();
}

/** A parameter change as the owner makes it. */
template <typename Shifter> void changeParameter(Shifter& shifter, int index, float value)
{
    shifter.setParameter(index, value);
    shifter.parameterChanged(index);
}

/** Processes a mono signal in place in blocks of blockSize. */
template <typename Shifter>
void processMonoInBlocks(Shifter& shifter, std::vector<float>& signal, int blockSize)
{
    for (size_t start = 0; start < signal.size(); start += (size_t)blockSize)
    {
        const int n = (int)std::min((size_t)blockSize, signal.size() - start);
        shifter.processMono(signal.data() + start, n);
    }
}

/** Processes a stereo signal in place in blocks of blockSize. */
template <typename Shifter>
void processStereoInBlocks(Shifter& shifter, std::vector<float>& left, std::vector<float>& right,
                           int blockSize)
{
    for (size_t start = 0; start < left.size(); start += (size_t)blockSize)
    {
        const int n = (int)std::min((size_t)blockSize, left.size() - start);
        shifter.processStereo(left.data() + start, right.data() + start, n);
    }
}
} // namespace glidra::test
