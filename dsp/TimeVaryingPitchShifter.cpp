#include "dsp/TimeVaryingPitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr const char* parameterNames[TimeVaryingPitchShifter::parameterCount] = {
    "OnBypass", "PedalPosition", "PitchStart",   "PitchEnd",   "DryLevel",
    "WetLevel", "LinkOn",        "LowpassDryIn", "LowpassFreq"};

/** Remainder in 0..n-1, also for negative i. */
inline int wrapIndex(int i, int n) noexcept
{
    const int m = i % n;
    return m < 0 ? m + n : m;
}

/** Normalised parameter values are held within 0..1 (NaN gives 0): values outside would drive the ratio
   beyond the range the grain and search buffers are sized for. */
inline float clampNormalised(float value) noexcept
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

/** Sizes and filters are meaningful from 8 kHz to 768 kHz; other rates (zero, negative, NaN) are brought into
    that range rather than producing empty or negative buffer sizes. */
inline float clampSampleRate(float rate) noexcept
{
    if (!(rate >= 8000.0f))
        return 8000.0f;
    return rate > 768000.0f ? 768000.0f : rate;
}

constexpr float filterQ = 0.707f;
constexpr float inputHighPassHz = 10.0f;   // removes DC and rumble before the rings
constexpr float inputLowPassHz = 17000.0f; // band-limits what the read position may resample
constexpr float rampMilliseconds = 10.0f;  // glide time of the two ramped low-passes
} // namespace

//======================================================================================================================
TimeVaryingPitchShifter::TimeVaryingPitchShifter()
{
    name = "TimeVaryingPitchShifter";
    numParameters = TimeVaryingPitchShifter::parameterCount;
    parameterValues = new float[(size_t)numParameters];
    for (int i = 0; i < numParameters; ++i)
        TimeVaryingPitchShifter::setParameter(i, TimeVaryingPitchShifter::getParameterDefault(i));

    TimeVaryingPitchShifter::clear();
    TimeVaryingPitchShifter::initialise();
}

TimeVaryingPitchShifter::~TimeVaryingPitchShifter()
{
    delete[] parameterValues;
    parameterValues = nullptr;
    delete[] dryScratchL;
    delete[] dryScratchR;
    freeSampleBuffers();
}

void TimeVaryingPitchShifter::freeSampleBuffers() noexcept
{
    for (float** buffer : {&searchRef, &searchRegion, &ringL, &ringR, &ringMid, &grainL, &grainR})
    {
        delete[] * buffer;
        *buffer = nullptr;
    }
}

size_t TimeVaryingPitchShifter::getAllocatedBytes() const noexcept
{
    size_t floats = 0;
    if (ringL != nullptr)
        floats += (size_t)searchLength * 3 + (size_t)ringLength * 4;
    floats += (size_t)scratchCapacity * 2;
    return floats * sizeof(float) + (size_t)numParameters * sizeof(float);
}

//======================================================================================================================
float TimeVaryingPitchShifter::getParameterDefault(int index)
{
    static constexpr float defaults[parameterCount] = {1.0f, 0.0f, 25.0f / 49.0f, 25.0f / 49.0f, 0.0f,
                                                       0.5f, 1.0f, 0.0f,          1.0f};
    return (unsigned)index < (unsigned)parameterCount ? defaults[index] : 0.0f;
}

const char* TimeVaryingPitchShifter::getParameterName(int index)
{
    return (unsigned)index < (unsigned)parameterCount ? parameterNames[index] : "";
}

int TimeVaryingPitchShifter::semitonesForChoice(float value) noexcept
{
    const int k = (int)std::roundf(value * 49.0f);
    if (k == 0)
        return -36;
    if (k >= 1 && k <= 49)
        return k - 25;
    return 0;
}

float TimeVaryingPitchShifter::lowpassFrequencyForValue(float value) noexcept
{
    // Exponential sweep: 100 Hz at 0, 2090 Hz at 0.5, 20000 Hz at 1.
    return (std::pow(81.0f, value) - 1.0f) * 0.0125f * 19900.0f + 100.0f;
}

void TimeVaryingPitchShifter::setParameter(int index, float value)
{
    if ((unsigned)index >= (unsigned)TimeVaryingPitchShifter::parameterCount)
        return;

    value = clampNormalised(value);
    std::atomic_ref<float>(parameterValues[index]).store(value, std::memory_order_relaxed);

    switch (index)
    {
    case OnBypass:
        onState.store(value > 0.5f);
        break;
    case PedalPosition:
        pedalPosition.store(value);
        break;
    case PitchStart:
        pitchStartSemitones.store(semitonesForChoice(value));
        break;
    case PitchEnd:
        pitchEndSemitones.store(semitonesForChoice(value));
        break;
    case DryLevel:
        // The gain's own target follows at the next block (or at the ramp start, whichever comes first).
        dryLevelGain.store(2.0f * value);
        break;
    case WetLevel:
        wetLevelGain.store(2.0f * value);
        break;
    case LinkOn:
        linkOn.store(value > 0.5f);
        break;
    case LowpassDryIn:
        lowpassDryIn.store(value > 0.5f);
        break;
    case LowpassFreq:
        lowpassFrequencyHz.store(lowpassFrequencyForValue(value));
        break;
    default:
        break;
    }
}

void TimeVaryingPitchShifter::parameterChanged(int index)
{
    switch (index)
    {
    case OnBypass:
        post(requestFade);
        break;
    case PedalPosition:
    case PitchStart:
    case PitchEnd:
        // The ratio depends on all three. Derived here, on the changing thread, a computation that read an
        // older value could be stored after a newer one made on another thread (a learnt pedal moving inside
        // the audio callback while the host sets an interval) and stay in force; the audio thread derives it
        // at the start of the next block from the values as they stand then.
        post(requestRatio);
        break;
    case DryLevel:
        post(requestDryRamp);
        break;
    case WetLevel:
        post(requestWetRamp);
        break;
    case LowpassFreq:
        post(requestOutputFilter);
        break;
    default:
        break;
    }
}

void TimeVaryingPitchShifter::setWetGain(float gain)
{
    wetLevelGain.store(std::isfinite(gain) ? gain : 0.0f);
}

void TimeVaryingPitchShifter::setDryGain(float gain)
{
    dryLevelGain.store(std::isfinite(gain) ? gain : 0.0f);
}

void TimeVaryingPitchShifter::setLinkOn(bool shouldLink)
{
    linkOn.store(shouldLink);
}

void TimeVaryingPitchShifter::setLowpassDryIn(bool shouldFilterDry)
{
    lowpassDryIn.store(shouldFilterDry);
}

void TimeVaryingPitchShifter::setLowpassFrequency(float hz)
{
    lowpassFrequencyHz.store(std::isfinite(hz) && hz > 0.0f ? hz : 20000.0f);
}

void TimeVaryingPitchShifter::updatePitchRatio()
{
    const float pedal = pedalPosition.load();
    const float semitones =
        (float)pitchStartSemitones.load() * (1.0f - pedal) + (float)pitchEndSemitones.load() * pedal;
    targetRatio.store(std::pow(2.0f, semitones / 12.0f));
    post(requestRatioFilter);
}

void TimeVaryingPitchShifter::updateBypassFade()
{
    const bool on = onState.load();
    if (appliedOnState == on)
        return;

    fadeLength = (int)(sampleRate * 0.0045f); // 4.5 ms, truncated: 215 samples at 48 kHz
    if (fadeLength < 1)
        fadeLength = 1;
    fadeStep = 1.0f / (float)fadeLength;
    bypassState = on ? bypassFadingIn : bypassFadingOut;
    appliedOnState = on;
}

float TimeVaryingPitchShifter::limitCutoff(float hz) const noexcept
{
    // At rates below about 40 kHz the fixed cutoffs would reach or pass the Nyquist frequency, where the
    // low-pass formula has poles on or outside the unit circle. Host rates from 44.1 kHz up never reach this
    // limit.
    const float limit = sampleRate * 0.499f;
    return hz < limit ? hz : limit;
}

void TimeVaryingPitchShifter::applyFilterRequests(uint32_t requests) noexcept
{
    if ((requests & requestRatioFilter) != 0)
    {
        // Follows the ratio so that shifting down does not fold the top of the band into audible aliases.
        const float factor = targetRatio.load() * 1.1f;
        const double hz = std::min(17000.0, (double)sampleRate * 0.5 * (double)factor);
        ratioLowPass.setFrequency(limitCutoff((float)hz));
        ratioLowPass.update();
    }
    if ((requests & requestOutputFilter) != 0)
    {
        outputLowPass.setFrequency(limitCutoff(lowpassFrequencyHz.load()));
        outputLowPass.update();
    }
}

void TimeVaryingPitchShifter::startRequestedGainRamps() noexcept
{
    const uint32_t requests = take(gainRequests);
    if ((requests & requestWetRamp) != 0)
    {
        wetGain.setTargetGain(wetLevelGain.load());
        wetGain.startRamp();
    }
    if ((requests & requestDryRamp) != 0)
    {
        dryGain.setTargetGain(dryLevelGain.load());
        dryGain.startRamp();
    }
}

//======================================================================================================================
void TimeVaryingPitchShifter::setSampleRate(float newSampleRate)
{
    jassert(newSampleRate >= 8000.0f && newSampleRate <= 768000.0f);
    const float rate = clampSampleRate(newSampleRate);

    sampleRate = rate;
    smoothingCoefficient[0] = std::exp(-6.2831855f / (rate * 0.01f));
    smoothingCoefficient[1] = 1.0f - smoothingCoefficient[0];

    wetGain.setSampleRate(rate);
    dryGain.setSampleRate(rate);

    inputHighPass.setSampleRate(rate);
    inputHighPass.setType(BiquadFilter::highPass);
    inputHighPass.setFrequency(limitCutoff(inputHighPassHz));
    inputHighPass.setQ(filterQ);

    inputLowPass.setSampleRate(rate);
    inputLowPass.setType(BiquadFilter::lowPass);
    inputLowPass.setFrequency(limitCutoff(inputLowPassHz));
    inputLowPass.setQ(filterQ);

    for (BiquadFilterRT* filter : {&ratioLowPass, &outputLowPass})
    {
        filter->setSampleRateAndRampTime(rate, rampMilliseconds);
        filter->setType(BiquadFilter::lowPass);
        filter->setQ(filterQ);
    }

    // Sizes: a ring of 1/30 s, splice segments of a fifth of it, crossfades of 15 % of a segment.
    ringLengthMinusOne = (int)std::roundf(rate / 30.0f);
    ringLength = ringLengthMinusOne + 1;
    segmentUp = segmentDown = (int)std::round((double)ringLengthMinusOne * 0.2);
    crossfadeLength = (int)std::round((double)segmentDown * 0.15);
    searchLength = std::max(segmentUp, segmentDown);

    // The latency and search decimation scale with the rate family (44.1 or 48 kHz) so they stay constant in
    // time.
    const bool family48 = ((int)std::roundf(rate)) % 24000 == 0;
    const int baseDistance = family48 ? 54 : (int)std::round(49.6125);
    const float baseRate = family48 ? 48000.0f : 44100.0f;
    const int multiple = rate < 68100.0f ? 1 : (int)std::roundf(rate / baseRate);
    searchStep = 3 * multiple;
    minDistance = baseDistance * multiple;

    grainCounterL = grainCounterR = noCrossfade;

    freeSampleBuffers();
    searchRef = new float[(size_t)searchLength];
    grainL = new float[(size_t)searchLength];
    grainR = new float[(size_t)searchLength];
    searchRegion = new float[(size_t)ringLength];
    ringL = new float[(size_t)ringLength];
    ringR = new float[(size_t)ringLength];
    ringMid = new float[(size_t)ringLength];

    clear();
    update();
}

void TimeVaryingPitchShifter::clear()
{
    for (float* buffer : {ringL, ringR, ringMid, searchRegion})
        if (buffer != nullptr)
            std::fill(buffer, buffer + ringLength, 0.0f);
    for (float* buffer : {grainL, grainR, searchRef})
        if (buffer != nullptr)
            std::fill(buffer, buffer + searchLength, 0.0f);

    setRatioAtOnce(targetRatio.load());
    inputHighPass.clear();
    inputLowPass.clear();
    ratioLowPass.clear();
    grainPosL = grainPosR = 0.0f;
    grainCounterL = grainCounterR = noCrossfade;
    writeIndex = 0;
    readPosL = readPosR = (float)(ringLength - minDistance);
    outputLowPass.clear();
}

void TimeVaryingPitchShifter::initialise()
{
    inputHighPass.initialise();
    inputLowPass.initialise();
    ratioLowPass.initialise();
    wetGain.initialise();
    dryGain.initialise();
    outputLowPass.initialise();
}

void TimeVaryingPitchShifter::update()
{
    updateBypassFade();
    take(requestFade);

    wetGain.setTargetGain(wetLevelGain.load());
    dryGain.setTargetGain(dryLevelGain.load());
    take(gainRequests);
    wetGain.startRamp();
    dryGain.startRamp();

    inputHighPass.update();
    inputLowPass.update();

    // Taken before the values are read: a change posted meanwhile stays pending for the next block.
    take(filterRequests | requestRatio);
    updatePitchRatio();
    take(requestRatioFilter);
    applyFilterRequests(requestRatioFilter | requestOutputFilter);
}

void TimeVaryingPitchShifter::syncToParameters()
{
    clear();

    const bool on = onState.load();
    appliedOnState = on;
    wetFade = on ? 1.0f : 0.0f;
    dryFade = on ? 0.0f : 1.0f;
    bypassState = on ? bypassOn : bypassOff;

    wetGain.setTargetGain(wetLevelGain.load());
    dryGain.setTargetGain(dryLevelGain.load());
    outputLowPass.setFrequency(limitCutoff(lowpassFrequencyHz.load()));

    update();

    appliedLinkOn = linkOn.load();
    setRatioAtOnce(targetRatio.load());
}

void TimeVaryingPitchShifter::setRatioAtOnce(float ratio) noexcept
{
    currentRatio = ratio;
    smoothedRatio = ratio + 1e-20f;
    // Near unison the running smoother lands on exactly 1; a ratio taken up at once must land there as well,
    // or a ratio such as 1.00005 would splice back at the very first sample and then drift instead of holding
    // unison.
    if (0.9999f < smoothedRatio && smoothedRatio < 1.0001f)
    {
        currentRatio = 1.0f;
        smoothedRatio = 1.0f + 1e-20f;
    }
}

void TimeVaryingPitchShifter::setMaximumBlockSize(int numSamples, bool reallocate)
{
    maximumBlockSize = std::max(0, numSamples);
    allocateBlockBuffers(maximumBlockSize, reallocate);
}

void TimeVaryingPitchShifter::allocateBlockBuffers(int numSamples, bool reallocate)
{
    numSamples = std::max(0, numSamples);
    // A buffer smaller than asked for is regrown even without reallocate: zeroing or filling past its end
    // would write outside it.
    if (reallocate || numSamples > scratchCapacity)
    {
        delete[] dryScratchL;
        delete[] dryScratchR;
        dryScratchL = new float[(size_t)std::max(1, numSamples)];
        dryScratchR = new float[(size_t)std::max(1, numSamples)];
        scratchCapacity = std::max(1, numSamples);
    }
    std::fill(dryScratchL, dryScratchL + numSamples, 0.0f);
    std::fill(dryScratchR, dryScratchR + numSamples, 0.0f);
}

//======================================================================================================================
void TimeVaryingPitchShifter::recoverFromBadState() noexcept
{
    const bool healthy = inputHighPass.isStateFinite() && inputLowPass.isStateFinite() &&
                         ratioLowPass.isStateFinite() && outputLowPass.isStateFinite() &&
                         std::isfinite(readPosL + readPosR + grainPosL + grainPosR + smoothedRatio) &&
                         wetGain.isStateFinite() && dryGain.isStateFinite();
    if (!healthy)
        clear(); // NaN or infinity reached the signal memory: start again from silence
}

void TimeVaryingPitchShifter::fadeBlock(float* const* channels, const float* const* untouched,
                                        int numChannels, int numSamples) noexcept
{
    const bool fadingIn = bypassState == bypassFadingIn;
    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = wetFade * channels[c][i] + dryFade * untouched[c][i];

        if (fadingIn)
        {
            if (wetFade < 1.0f)
            {
                wetFade += fadeStep;
                dryFade -= fadeStep;
            }
            else
            {
                wetFade = 1.0f;
                dryFade = 0.0f;
                bypassState = bypassOn;
            }
        }
        else
        {
            if (dryFade < 1.0f)
            {
                dryFade += fadeStep;
                wetFade -= fadeStep;
            }
            else
            {
                dryFade = 1.0f;
                wetFade = 0.0f;
                bypassState = bypassOff;
            }
        }
    }
}

bool TimeVaryingPitchShifter::enterBlock(float* const* channels, int numChannels, int numSamples)
{
    if (ringL == nullptr)
        return false; // not prepared: leave the block alone
    for (int c = 0; c < numChannels; ++c)
        if (channels[c] == nullptr && numSamples > 0)
            return false; // no buffer

    // The on/off path is chosen per block, so a fade asked for during a block is audible from the next block
    // in any case. Taking the request up here, on the audio thread, also keeps a reversal from being
    // overwritten by a fade that completes later in the running block.
    // A ratio asked for since the last block is derived here as well, before the core reads it.
    const uint32_t requests = take(requestFade | requestRatio);
    if ((requests & requestRatio) != 0)
        updatePitchRatio();
    if ((requests & requestFade) != 0)
        updateBypassFade();
    // A host sent more than it announced: regrow, off the usual path.
    if (numSamples > maximumBlockSize)
        setMaximumBlockSize(numSamples, true);

    if (bypassState == bypassOff)
        return false; // off: the block passes untouched

    if (bypassState != bypassOn && numSamples > 0)
    {
        float* const scratch[2] = {dryScratchL, dryScratchR};
        for (int c = 0; c < numChannels; ++c)
            std::memcpy(scratch[c], channels[c], sizeof(float) * (size_t)numSamples);
    }
    return true;
}

void TimeVaryingPitchShifter::leaveBlock(float* const* channels, int numChannels, int numSamples) noexcept
{
    if (bypassState != bypassOn)
    {
        const float* const untouched[2] = {dryScratchL, dryScratchR};
        fadeBlock(channels, untouched, numChannels, std::max(0, numSamples));
        if (bypassState == bypassOff)
            clear();
    }
    recoverFromBadState();
}

void TimeVaryingPitchShifter::processMono(float* samples, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    float* const channels[1] = {samples};
    if (!enterBlock(channels, 1, numSamples))
        return;
    shiftMono(samples, numSamples);
    leaveBlock(channels, 1, numSamples);
}

void TimeVaryingPitchShifter::processStereo(float* left, float* right, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    float* const channels[2] = {left, right};
    if (!enterBlock(channels, 2, numSamples))
        return;
    shiftStereo(left, right, numSamples);
    leaveBlock(channels, 2, numSamples);
}

//======================================================================================================================
void TimeVaryingPitchShifter::copyFromRing(float* destination, const float* ring, int offset, int count,
                                           int ringLength, int base) noexcept
{
    if (count <= 0 || ringLength <= 0)
        return;
    // Contiguous runs between the wrap points instead of a remainder per sample.
    int index = wrapIndex(base + offset, ringLength);
    while (count > 0)
    {
        const int run = std::min(count, ringLength - index);
        std::memcpy(destination, ring + index, sizeof(float) * (size_t)run);
        destination += run;
        count -= run;
        index = 0;
    }
}

namespace
{
/** Sum over j = 0, step, 2 step ... < length of |region[lag + j] - reference[j]|, in that order. */
inline float decimatedDifference(const float* reference, const float* region, int lag, int length,
                                 int step) noexcept
{
    float sum = 0.0f;
    for (int j = 0; j < length; j += step)
        sum += std::fabs(region[lag + j] - reference[j]);
    return sum;
}

/** Scratch sizes for the vectorised search; the shifter's searches stay far below them (about 540 coarse lags
   at most). Larger calls take the plain loops, which give the same result. */
constexpr int maxDecimated = 2048;

#if defined(__SSE2__)
/** Four sums at once, lanes = four neighbouring lags; each lane adds its terms in the same order as the plain
   loop, so every sum is bit-identical to it. out[k] = sum over q < terms of |a[k + q] - b[q]|. */
inline void differenceSums4(const float* a, const float* b, int terms, float* out) noexcept
{
    const __m128 signMask = _mm_set1_ps(-0.0f);
    __m128 acc = _mm_setzero_ps();
    for (int q = 0; q < terms; ++q)
        acc = _mm_add_ps(acc, _mm_andnot_ps(signMask, _mm_sub_ps(_mm_loadu_ps(a + q), _mm_set1_ps(b[q]))));
    _mm_storeu_ps(out, acc);
}
#endif
} // namespace

int TimeVaryingPitchShifter::findBestLag(const float* reference, const float* region, int regionLength,
                                         int length, int step) noexcept
{
    const int lags = regionLength - length;
    if (lags <= 0 || length <= 0)
        return 0;
    step = std::max(1, step);

    float best = std::numeric_limits<float>::infinity();
    int result = 0;

    // Coarse pass over every step-th lag with every step-th sample; equal sums go to the later lag. Both lag
    // and j are multiples of step, so the pass only touches every step-th region sample: it runs on decimated
    // copies as one contiguous correlation, four lags at a time.
    const int coarseLags = (lags + step - 1) / step;
    const int terms = (length + step - 1) / step;
#if defined(__SSE2__)
    if (coarseLags + terms + 4 <= maxDecimated)
    {
        alignas(16) float decimatedRegion[maxDecimated];
        alignas(16) float decimatedReference[maxDecimated];
        alignas(16) float sums[maxDecimated];
        const int used =
            coarseLags + terms - 1; // highest region index read: (used - 1) * step < regionLength
        for (int m = 0; m < used; ++m)
            decimatedRegion[m] = region[m * step];
        for (int m = used; m < used + 4; ++m)
            decimatedRegion[m] = 0.0f; // lanes past the last lag read padding and are ignored
        for (int q = 0; q < terms; ++q)
            decimatedReference[q] = reference[q * step];
        for (int p = 0; p < coarseLags; p += 4)
            differenceSums4(decimatedRegion + p, decimatedReference, terms, sums + p);
        for (int p = 0; p < coarseLags; ++p)
            if (sums[p] <= best)
            {
                best = sums[p];
                result = p * step;
            }
    }
    else
#endif
    {
        for (int lag = 0; lag < lags; lag += step)
        {
            const float sum = decimatedDifference(reference, region, lag, length, step);
            if (sum <= best)
            {
                best = sum;
                result = lag;
            }
        }
    }

    if (step >= 2)
    {
        // Refinement around the coarse winner with full sums. The full sums are compared among themselves
        // (best restarts), not with the coarse decimated sum, which has about step times fewer terms and
        // would almost always win: this way the lowest full sum in the window is the result.
        const int first = std::max(0, result - step + 1);
        const int end = std::min(result + step, lags);
        best = std::numeric_limits<float>::infinity();
        float sums[4];
        int lag = first;
#if defined(__SSE2__)
        for (; lag + 4 <= end; lag += 4)
        {
            differenceSums4(region + lag, reference, length, sums);
            for (int k = 0; k < 4; ++k)
                if (sums[k] <= best)
                {
                    best = sums[k];
                    result = lag + k;
                }
        }
#endif
        for (; lag < end; ++lag)
        {
            const float sum = decimatedDifference(reference, region, lag, length, 1);
            if (sum <= best)
            {
                best = sum;
                result = lag;
            }
        }
        (void)sums;
    }

    return result;
}
