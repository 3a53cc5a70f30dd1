// The plain per-sample cores of the pitch shifter as first written: an integer remainder for every ring
// index, virtual per-sample filter and gain calls, an element-wise ring copy and a scalar best-lag search.

#include "dsp/reference/ReferencePitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
inline int wrapIndex(int i, int n) noexcept
{
    const int m = i % n;
    return m < 0 ? m + n : m;
}

/** What one read position needs from the shifter. */
struct CoreContext
{
    int ringLength;
    int ringLengthMinusOne;
    int segmentUp;
    int segmentDown;
    int minDistance;
    int searchStep;
    float* searchRef;
    float* searchRegion;
};

/** Steps 4 to 7 of one read position for one sample: position, splice decision, read, crossfade; then stores
   the advanced read position. searchRing feeds the splice search and the ratio-1 similarity test; rings[c]
   and grains[c] are read and filled at the same indexes for each output channel c. */
template <int numChannels>
inline void runReadPosition(const CoreContext& cx, const float* searchRing,
                            float* const (&rings)[numChannels], float* const (&grains)[numChannels],
                            float& readPos, float& grainPos, int& grainCounter, int W, float r, int xfLen,
                            float (&wet)[numChannels]) noexcept
{
    const int N = cx.ringLength;
    float rate = r;

    float R = std::fmod(readPos, (float)N);
    int Ri = (int)std::floor(R);
    float frac = R - (float)Ri;
    const int dist = wrapIndex(W - Ri, N);

    auto fillGrains = [&](int count)
    {
        for (int c = 0; c < numChannels; ++c)
            for (int k = 0; k < count; ++k)
                grains[c][k] = rings[c][wrapIndex(Ri + k, N)];
        grainPos = frac;
        grainCounter = 0;
    };

    if (r > 1.0f && dist <= cx.minDistance)
    {
        // Splice back: the reader caught up with the writer; jump back to after the stretch of old signal
        // that best matches the signal just before the read position.
        const int seg = cx.segmentUp;
        ReferencePitchShifter::plainCopyFromRing(cx.searchRef, searchRing, -seg, seg, N, Ri);
        const int L = N - dist - seg;
        ReferencePitchShifter::plainCopyFromRing(cx.searchRegion, searchRing, dist, L, N, Ri);
        fillGrains(seg);
        const int lag =
            ReferencePitchShifter::plainFindBestLag(cx.searchRef, cx.searchRegion, L, seg, cx.searchStep);
        Ri = wrapIndex(lag + dist + Ri + seg, N);
        R = (float)Ri + frac;
    }
    else if (r < 1.0f && dist >= cx.ringLengthMinusOne - cx.segmentDown)
    {
        // Splice forward: the reader fell too far behind; jump forward to the best-matching stretch.
        const int seg = cx.segmentDown;
        ReferencePitchShifter::plainCopyFromRing(cx.searchRef, searchRing, -seg, seg, N, Ri);
        const int L = cx.ringLengthMinusOne - cx.minDistance - seg;
        ReferencePitchShifter::plainCopyFromRing(cx.searchRegion, searchRing, 0, L, N, Ri);
        fillGrains(seg);
        const int lag =
            ReferencePitchShifter::plainFindBestLag(cx.searchRef, cx.searchRegion, L, seg, cx.searchStep);
        Ri = wrapIndex(lag + Ri + seg, N);
        R = (float)Ri + frac;
    }
    else if (r == 1.0f && dist == cx.minDistance)
    {
        // At the resting lag: bring the read position onto the sample grid. The fraction is given up 0.001
        // per sample, and the sample is read where the position is stored, so the read never jumps; below
        // 0.001 of the grid it snaps.
        if (frac >= 0.001f)
        {
            frac = frac - 0.001f;
            if (frac < 0.001f)
                frac = 0.0f;
            R = (float)Ri + frac;
        }
    }
    else if (r == 1.0f && dist < cx.minDistance)
    {
        rate = 0.999f; // creep back to the resting lag
    }
    else if (r == 1.0f && dist > cx.minDistance)
    {
        // Behind the resting lag: jump there when the signal at both places is alike, else creep forward.
        float d = 0.0f;
        for (int j = 0; j < cx.segmentDown; j += cx.searchStep)
            d += std::fabs(searchRing[wrapIndex(W - cx.minDistance - j, N)] -
                           searchRing[wrapIndex(Ri - j, N)]);
        if (d > 0.15f)
        {
            rate = 1.001f;
        }
        else
        {
            fillGrains(cx.segmentDown);
            Ri = wrapIndex(W - cx.minDistance, N);
            R = (float)Ri + frac;
        }
    }

    const int next = wrapIndex(Ri + 1, N);
    for (int c = 0; c < numChannels; ++c)
        wet[c] = (1.0f - frac) * rings[c][Ri] + frac * rings[c][next];

    if (grainCounter < xfLen)
    {
        const int gi = (int)std::floor(grainPos);
        const float gf = grainPos - (float)gi;
        const int gNext = wrapIndex(gi + 1, N);
        // A crossfade of one sample would divide 0 by 0; it goes straight to the new position instead.
        const float t = xfLen > 1 ? (float)grainCounter / (float)(xfLen - 1) : 1.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const float g = (1.0f - gf) * grains[c][gi] + gf * grains[c][gNext];
            wet[c] = g * (1.0f - t) + t * wet[c];
        }
        grainPos += rate;
        ++grainCounter;
    }

    readPos = R + rate;
}

/** The one-pole ratio smoother and the ratio in use: steps of just over 0.001, exactly 1 near unison. */
inline float stepRatio(float& smoothedRatio, float& currentRatio, float target, float a,
                       float oneMinusA) noexcept
{
    smoothedRatio = smoothedRatio * a + (target + 1e-20f) * oneMinusA;
    if (currentRatio != smoothedRatio)
    {
        if (std::fabs(currentRatio - smoothedRatio) > 0.001f)
            currentRatio = smoothedRatio;
        if (0.9999f < smoothedRatio && smoothedRatio < 1.0001f)
        {
            currentRatio = 1.0f;
            smoothedRatio = 1.0f + 1e-20f;
        }
    }
    return currentRatio;
}
} // namespace

void ReferencePitchShifter::plainCopyFromRing(float* destination, const float* ring, int offset, int count,
                                              int ringLength, int base) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = ring[wrapIndex(base + offset + i, ringLength)];
}

int ReferencePitchShifter::plainFindBestLag(const float* reference, const float* region, int regionLength,
                                            int length, int step) noexcept
{
    const int lags = regionLength - length;
    if (lags <= 0)
        return 0;

    float best = std::numeric_limits<float>::infinity();
    int result = 0;

    // Coarse pass over every step-th lag with every step-th sample; equal sums go to the later lag.
    for (int lag = 0; lag < lags; lag += step)
    {
        float sum = 0.0f;
        for (int j = 0; j < length; j += step)
            sum += std::fabs(region[lag + j] - reference[j]);
        if (sum <= best)
        {
            best = sum;
            result = lag;
        }
    }

    if (step >= 2)
    {
        // Refinement around the coarse winner: full sums, compared among themselves.
        const int first = std::max(0, result - step + 1);
        const int end = std::min(result + step, lags);
        best = std::numeric_limits<float>::infinity();
        for (int lag = first; lag < end; ++lag)
        {
            float sum = 0.0f;
            for (int j = 0; j < length; ++j)
                sum += std::fabs(region[lag + j] - reference[j]);
            if (sum <= best)
            {
                best = sum;
                result = lag;
            }
        }
    }

    return result;
}

//======================================================================================================================
void ReferencePitchShifter::processMono(float* samples, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    float* const channels[1] = {samples};
    if (!enterBlock(channels, 1, numSamples))
        return;
    plainShiftMono(samples, numSamples);
    leaveBlock(channels, 1, numSamples);
}

void ReferencePitchShifter::processStereo(float* left, float* right, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    float* const channels[2] = {left, right};
    if (!enterBlock(channels, 2, numSamples))
        return;
    plainShiftStereo(left, right, numSamples);
    leaveBlock(channels, 2, numSamples);
}

void ReferencePitchShifter::plainShiftMono(float* samples, int numSamples)
{
    const float target = targetRatio.load(std::memory_order_relaxed);
    const bool filterDry = lowpassDryIn.load(std::memory_order_relaxed);
    beginCoreBlock();
    if (numSamples <= 0)
        return;

    const CoreContext cx{ringLength,  ringLengthMinusOne, segmentUp, segmentDown,
                         minDistance, searchStep,         searchRef, searchRegion};
    const float a = smoothingCoefficient[0];
    const float oneMinusA = smoothingCoefficient[1];
    const int N = ringLength;
    float* const rings[1] = {ringL};
    float* const grains[1] = {grainL};

    for (int i = 0; i < numSamples; ++i)
    {
        takeUpGainRequests();

        double x = (double)samples[i];
        double dry = x;
        inputHighPass.processSample(&x);
        inputLowPass.processSample(&x);

        const float r = stepRatio(smoothedRatio, currentRatio, target, a, oneMinusA);
        const int xfLen = std::min(segmentDown - 1, (int)std::floor((float)crossfadeLength / r));

        const int W = writeIndex % N;
        writeIndex = W;

        float wet[1];
        runReadPosition<1>(cx, ringL, rings, grains, readPosL, grainPosL, grainCounterL, W, r, xfLen, wet);

        ringL[W] = (float)x;
        writeIndex = W + 1;

        double w = (double)wet[0];
        ratioLowPass.processSample(&w);
        dryGain.processSample(&dry);
        wetGain.processSample(&w);
        double out;
        if (filterDry)
        {
            out = w + dry;
            outputLowPass.processSample(&out);
        }
        else
        {
            outputLowPass.processSample(&w);
            out = w + dry;
        }
        samples[i] = (float)out;
    }
}

void ReferencePitchShifter::plainShiftStereo(float* left, float* right, int numSamples)
{
    const float target = targetRatio.load(std::memory_order_relaxed);
    const bool filterDry = lowpassDryIn.load(std::memory_order_relaxed);
    beginCoreBlock();

    const bool link = linkOn.load(std::memory_order_relaxed);
    if (appliedLinkOn != link)
    {
        appliedLinkOn = link;
        clear(); // the rings of the two modes do not carry over
    }
    if (numSamples <= 0)
        return;

    const CoreContext cx{ringLength,  ringLengthMinusOne, segmentUp, segmentDown,
                         minDistance, searchStep,         searchRef, searchRegion};
    const float a = smoothingCoefficient[0];
    const float oneMinusA = smoothingCoefficient[1];
    const int N = ringLength;
    float* const bothRings[2] = {ringL, ringR};
    float* const bothGrains[2] = {grainL, grainR};
    float* const leftRing[1] = {ringL};
    float* const leftGrain[1] = {grainL};
    float* const rightRing[1] = {ringR};
    float* const rightGrain[1] = {grainR};

    for (int i = 0; i < numSamples; ++i)
    {
        takeUpGainRequests();

        double xL = (double)left[i];
        double xR = (double)right[i];
        double dryL = xL;
        double dryR = xR;
        inputHighPass.processStereoSample(&xL, &xR);
        inputLowPass.processStereoSample(&xL, &xR);

        const float r = stepRatio(smoothedRatio, currentRatio, target, a, oneMinusA);
        const int xfLen = std::min(segmentDown - 1, (int)std::floor((float)crossfadeLength / r));

        const int W = writeIndex % N;
        writeIndex = W;

        float wetL, wetR;
        if (link)
        {
            float wet[2];
            runReadPosition<2>(cx, ringMid, bothRings, bothGrains, readPosL, grainPosL, grainCounterL, W, r,
                               xfLen, wet);
            wetL = wet[0];
            wetR = wet[1];
            ringL[W] = (float)xL;
            ringR[W] = (float)xR;
            ringMid[W] = (float)(xL + xR) * 0.5f;
        }
        else
        {
            float wl[1], wr[1];
            runReadPosition<1>(cx, ringL, leftRing, leftGrain, readPosL, grainPosL, grainCounterL, W, r,
                               xfLen, wl);
            runReadPosition<1>(cx, ringR, rightRing, rightGrain, readPosR, grainPosR, grainCounterR, W, r,
                               xfLen, wr);
            wetL = wl[0];
            wetR = wr[0];
            ringL[W] = (float)xL;
            ringR[W] = (float)xR;
        }
        writeIndex = W + 1;

        double wL = (double)wetL;
        double wR = (double)wetR;
        ratioLowPass.processStereoSample(&wL, &wR);
        dryGain.processStereoSample(&dryL, &dryR);
        wetGain.processStereoSample(&wL, &wR);
        double outL, outR;
        if (filterDry)
        {
            outL = wL + dryL;
            outR = wR + dryR;
            outputLowPass.processStereoSample(&outL, &outR);
        }
        else
        {
            outputLowPass.processStereoSample(&wL, &wR);
            outL = wL + dryL;
            outR = wR + dryR;
        }
        left[i] = (float)outL;
        right[i] = (float)outR;
    }
}
