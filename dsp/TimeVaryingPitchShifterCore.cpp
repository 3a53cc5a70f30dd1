// The per-sample engine of the pitch shifter: reading, splicing, the similarity search, the crossfade and the
// output mix, for mono, linked stereo and unlinked stereo.

#include "dsp/TimeVaryingPitchShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** Remainder in 0..n-1 for any i (general case, used off the per-sample path). */
inline int wrapIndex(int i, int n) noexcept
{
    const int m = i % n;
    return m < 0 ? m + n : m;
}

/** i mod n for i in -n..2n-1, without a division. */
inline int wrapNear(int i, int n) noexcept
{
    if (i < 0)
        return i + n;
    return i >= n ? i - n : i;
}

/** fmodf (x, n) for a read position x >= 0: exact, like fmodf, but without the library call in the usual
   range (the subtraction of n from an x below 2n is exact). */
inline float wrapPosition(float x, int n) noexcept
{
    const float fn = (float)n;
    if (x < fn)
        return x;
    if (x < 2.0f * fn)
        return x - fn;
    return std::fmod(x, fn);
}

/** dst[k] = ring[(start + k) mod n] for k < count, in at most a few contiguous runs. */
inline void copyRun(float* dst, const float* ring, int start, int count, int n) noexcept
{
    int index = wrapIndex(start, n);
    while (count > 0)
    {
        const int run = std::min(count, n - index);
        std::memcpy(dst, ring + index, sizeof(float) * (size_t)run);
        dst += run;
        count -= run;
        index = 0;
    }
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

    float R = wrapPosition(readPos, N);
    int Ri = (int)R; // R >= 0: truncation is the floor
    float frac = R - (float)Ri;
    const int dist = wrapNear(W - Ri, N);

    auto fillGrains = [&](int count)
    {
        for (int c = 0; c < numChannels; ++c)
            copyRun(grains[c], rings[c], Ri, count, N);
        grainPos = frac;
        grainCounter = 0;
    };

    if (r > 1.0f && dist <= cx.minDistance)
    {
        // Splice back: the reader caught up with the writer; jump back to after the stretch of old signal
        // that best matches the signal just before the read position.
        const int seg = cx.segmentUp;
        TimeVaryingPitchShifter::copyFromRing(cx.searchRef, searchRing, -seg, seg, N, Ri);
        const int L = N - dist - seg;
        TimeVaryingPitchShifter::copyFromRing(cx.searchRegion, searchRing, dist, L, N, Ri);
        fillGrains(seg);
        const int lag =
            TimeVaryingPitchShifter::findBestLag(cx.searchRef, cx.searchRegion, L, seg, cx.searchStep);
        Ri = wrapIndex(lag + dist + Ri + seg, N);
        R = (float)Ri + frac;
    }
    else if (r < 1.0f && dist >= cx.ringLengthMinusOne - cx.segmentDown)
    {
        // Splice forward: the reader fell too far behind; jump forward to the best-matching stretch. Falling
        // behind, the lag grows by at most one per sample and meets the limit exactly; a splice back that
        // found lag 0 leaves it one past, and read on from there the reader would run through the write
        // position (oldest sample to newest) without a crossfade.
        const int seg = cx.segmentDown;
        TimeVaryingPitchShifter::copyFromRing(cx.searchRef, searchRing, -seg, seg, N, Ri);
        const int L = cx.ringLengthMinusOne - cx.minDistance - seg;
        TimeVaryingPitchShifter::copyFromRing(cx.searchRegion, searchRing, 0, L, N, Ri);
        fillGrains(seg);
        const int lag =
            TimeVaryingPitchShifter::findBestLag(cx.searchRef, cx.searchRegion, L, seg, cx.searchStep);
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
        int a = wrapNear(W - cx.minDistance, N);
        int b = Ri;
        for (int j = 0; j < cx.segmentDown; j += cx.searchStep)
        {
            d += std::fabs(searchRing[a] - searchRing[b]);
            a -= cx.searchStep;
            b -= cx.searchStep;
            if (a < 0)
                a += N;
            if (b < 0)
                b += N;
        }
        if (d > 0.15f)
        {
            rate = 1.001f;
        }
        else
        {
            fillGrains(cx.segmentDown);
            Ri = wrapNear(W - cx.minDistance, N);
            R = (float)Ri + frac;
        }
    }

    const int next = Ri + 1 == N ? 0 : Ri + 1;
    for (int c = 0; c < numChannels; ++c)
        wet[c] = (1.0f - frac) * rings[c][Ri] + frac * rings[c][next];

    if (grainCounter < xfLen)
    {
        const int gi = (int)std::floor(grainPos);
        const float gf = grainPos - (float)gi;
        const int gNext = wrapNear(gi + 1, N);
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

/** Steps 2 and 3: the smoothed ratio and the crossfade length, shared by every core. */
struct RatioSmoother
{
    float a, oneMinusA, target;
    int crossfadeLength, segmentDown;
    float lastRatio = -1.0f;
    int lastCrossfade = 0;

    inline float step(float& smoothedRatio, float& currentRatio) noexcept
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

    /** min (segmentDown - 1, floor (crossfadeLength / r)), recomputed only when the ratio moved. */
    inline int crossfadeFor(float r) noexcept
    {
        if (r != lastRatio)
        {
            lastRatio = r;
            lastCrossfade = std::min(segmentDown - 1, (int)std::floor((float)crossfadeLength / r));
        }
        return lastCrossfade;
    }
};
} // namespace

//======================================================================================================================
void TimeVaryingPitchShifter::beginCoreBlock() noexcept
{
    // Level targets stored since the last block; a ramp towards them starts only when one was asked for.
    wetGain.setTargetGain(wetLevelGain.load(std::memory_order_relaxed));
    dryGain.setTargetGain(dryLevelGain.load(std::memory_order_relaxed));
    const uint32_t requests = take(filterRequests);
    if (requests != 0)
        applyFilterRequests(requests);
    outputLowPass.startRamp();
    ratioLowPass.startRamp();
}

void TimeVaryingPitchShifter::shiftMono(float* samples, int numSamples)
{
    const float target = targetRatio.load(std::memory_order_relaxed);
    const bool filterDry = lowpassDryIn.load(std::memory_order_relaxed);
    beginCoreBlock();
    if (numSamples <= 0)
        return;

    const CoreContext cx{ringLength,  ringLengthMinusOne, segmentUp, segmentDown,
                         minDistance, searchStep,         searchRef, searchRegion};
    RatioSmoother smoother{smoothingCoefficient[0], smoothingCoefficient[1], target, crossfadeLength,
                           segmentDown};
    const int N = ringLength;
    float* const rings[1] = {ringL};
    float* const grains[1] = {grainL};

    for (int i = 0; i < numSamples; ++i)
    {
        takeUpGainRequests();

        double x = (double)samples[i];
        double dry = x;
        inputHighPass.filterMono(x);
        inputLowPass.filterMono(x);

        const float r = smoother.step(smoothedRatio, currentRatio);
        const int xfLen = smoother.crossfadeFor(r);

        const int W = writeIndex >= N ? writeIndex - N : writeIndex; // writeIndex never passes N
        float wet[1];
        runReadPosition<1>(cx, ringL, rings, grains, readPosL, grainPosL, grainCounterL, W, r, xfLen, wet);

        ringL[W] = (float)x;
        writeIndex = W + 1;

        double w = (double)wet[0];
        ratioLowPass.filterMono(w);
        dryGain.applyMono(dry);
        wetGain.applyMono(w);
        double out;
        if (filterDry)
        {
            out = w + dry;
            outputLowPass.filterMono(out);
        }
        else
        {
            outputLowPass.filterMono(w);
            out = w + dry;
        }
        samples[i] = (float)out;
    }
}

void TimeVaryingPitchShifter::shiftStereo(float* left, float* right, int numSamples)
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
    RatioSmoother smoother{smoothingCoefficient[0], smoothingCoefficient[1], target, crossfadeLength,
                           segmentDown};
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
        inputHighPass.filterStereo(xL, xR);
        inputLowPass.filterStereo(xL, xR);

        const float r = smoother.step(smoothedRatio, currentRatio);
        const int xfLen = smoother.crossfadeFor(r);

        const int W = writeIndex >= N ? writeIndex - N : writeIndex;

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
        ratioLowPass.filterStereo(wL, wR);
        dryGain.applyStereo(dryL, dryR);
        wetGain.applyStereo(wL, wR);
        double outL, outR;
        if (filterDry)
        {
            outL = wL + dryL;
            outR = wR + dryR;
            outputLowPass.filterStereo(outL, outR);
        }
        else
        {
            outputLowPass.filterStereo(wL, wR);
            outL = wL + dryL;
            outR = wR + dryR;
        }
        left[i] = (float)outL;
        right[i] = (float)outR;
    }
}
