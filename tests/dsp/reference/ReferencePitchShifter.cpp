#include "dsp/reference/ReferencePitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr const char* parameterNames[ReferencePitchShifter::parameterCount] = {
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
ReferencePitchShifter::ReferencePitchShifter()
{
    name = "ReferencePitchShifter";
    numParameters = ReferencePitchShifter::parameterCount;
    parameterValues = new float[(size_t)numParameters];
    for (int i = 0; i < numParameters; ++i)
        ReferencePitchShifter::setParameter(i, ReferencePitchShifter::getParameterDefault(i));

    ReferencePitchShifter::clear();
    ReferencePitchShifter::initialise();
}

ReferencePitchShifter::~ReferencePitchShifter()
{
    delete[] parameterValues;
    parameterValues = nullptr;
    delete[] dryScratchL;
    delete[] dryScratchR;
    freeSampleBuffers();
}

void ReferencePitchShifter::freeSampleBuffers() noexcept
{
    for (float** buffer : {&searchRef, &searchRegion, &ringL, &ringR, &ringMid, &grainL, &grainR})
    {
        delete[] * buffer;
        *buffer = nullptr;
    }
}

size_t ReferencePitchShifter::getAllocatedBytes() const noexcept
{
    size_t floats = 0;
    if (ringL != nullptr)
        floats += (size_t)searchLength * 3 + (size_t)ringLength * 4;
    floats += (size_t)scratchCapacity * 2;
    return floats * sizeof(float) + (size_t)numParameters * sizeof(float);
}

//======================================================================================================================
float ReferencePitchShifter::getParameterDefault(int index)
{
    static constexpr float defaults[parameterCount] = {1.0f, 0.0f, 25.0f / 49.0f, 25.0f / 49.0f, 0.0f,
                                                       0.5f, 1.0f, 0.0f,          1.0f};
    return (unsigned)index < (unsigned)parameterCount ? defaults[index] : 0.0f;
}

const char* ReferencePitchShifter::getParameterName(int index)
{
    return (unsigned)index < (unsigned)parameterCount ? parameterNames[index] : "";
}

int ReferencePitchShifter::semitonesForChoice(float value) noexcept
{
    const int k = (int)std::roundf(value * 49.0f);
    if (k == 0)
        return -36;
    if (k >= 1 && k <= 49)
        return k - 25;
    return 0;
}

float ReferencePitchShifter::lowpassFrequencyForValue(float value) noexcept
{
    // Exponential sweep: 100 Hz at 0, 2090 Hz at 0.5, 20000 Hz at 1.
    return (std::pow(81.0f, value) - 1.0f) * 0.0125f * 19900.0f + 100.0f;
}

void ReferencePitchShifter::setParameter(int index, float value)
{
    if ((unsigned)index >= (unsigned)ReferencePitchShifter::parameterCount)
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

void ReferencePitchShifter::parameterChanged(int index)
{
    switch (index)
    {
    case OnBypass:
        post(requestFade);
        break;
    case PedalPosition:
    case PitchStart:
    case PitchEnd:
        updatePitchRatio();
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

void ReferencePitchShifter::setWetGain(float gain)
{
    wetLevelGain.store(std::isfinite(gain) ? gain : 0.0f);
}

void ReferencePitchShifter::setDryGain(float gain)
{
    dryLevelGain.store(std::isfinite(gain) ? gain : 0.0f);
}

void ReferencePitchShifter::setLinkOn(bool shouldLink)
{
    linkOn.store(shouldLink);
}

void ReferencePitchShifter::setLowpassDryIn(bool shouldFilterDry)
{
    lowpassDryIn.store(shouldFilterDry);
}

void ReferencePitchShifter::setLowpassFrequency(float hz)
{
    lowpassFrequencyHz.store(std::isfinite(hz) && hz > 0.0f ? hz : 20000.0f);
}

void ReferencePitchShifter::updatePitchRatio()
{
    const float pedal = pedalPosition.load();
    const float semitones =
        (float)pitchStartSemitones.load() * (1.0f - pedal) + (float)pitchEndSemitones.load() * pedal;
    targetRatio.store(std::pow(2.0f, semitones / 12.0f));
    post(requestRatioFilter);
}

void ReferencePitchShifter::updateBypassFade()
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

float ReferencePitchShifter::limitCutoff(float hz) const noexcept
{
    // At rates below about 40 kHz the fixed cutoffs would reach or pass the Nyquist frequency, where the
    // low-pass formula has poles on or outside the unit circle. Host rates from 44.1 kHz up never reach this
    // limit.
    const float limit = sampleRate * 0.499f;
    return hz < limit ? hz : limit;
}

void ReferencePitchShifter::applyFilterRequests(uint32_t requests) noexcept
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

void ReferencePitchShifter::startRequestedGainRamps() noexcept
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
void ReferencePitchShifter::setSampleRate(float newSampleRate)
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

void ReferencePitchShifter::clear()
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

void ReferencePitchShifter::initialise()
{
    inputHighPass.initialise();
    inputLowPass.initialise();
    ratioLowPass.initialise();
    wetGain.initialise();
    dryGain.initialise();
    outputLowPass.initialise();
}

void ReferencePitchShifter::update()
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

    take(filterRequests);
    updatePitchRatio();
    take(requestRatioFilter);
    applyFilterRequests(requestRatioFilter | requestOutputFilter);
}

void ReferencePitchShifter::syncToParameters()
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

void ReferencePitchShifter::setRatioAtOnce(float ratio) noexcept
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

void ReferencePitchShifter::setMaximumBlockSize(int numSamples, bool reallocate)
{
    maximumBlockSize = std::max(0, numSamples);
    allocateBlockBuffers(maximumBlockSize, reallocate);
}

void ReferencePitchShifter::allocateBlockBuffers(int numSamples, bool reallocate)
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
void ReferencePitchShifter::recoverFromBadState() noexcept
{
    const bool healthy = inputHighPass.isStateFinite() && inputLowPass.isStateFinite() &&
                         ratioLowPass.isStateFinite() && outputLowPass.isStateFinite() &&
                         std::isfinite(readPosL + readPosR + grainPosL + grainPosR + smoothedRatio) &&
                         wetGain.isStateFinite() && dryGain.isStateFinite();
    if (!healthy)
        clear(); // NaN or infinity reached the signal memory: start again from silence
}

void ReferencePitchShifter::fadeBlock(float* const* channels, const float* const* untouched, int numChannels,
                                      int numSamples) noexcept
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

void ReferencePitchShifter::processMono(float* samples, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    if (ringL == nullptr || (samples == nullptr && numSamples > 0))
        return; // not prepared, or no buffer: leave the block alone

    if (take(requestFade) != 0)
        updateBypassFade();
    if (numSamples > maximumBlockSize)
        setMaximumBlockSize(numSamples,
                            true); // a host sent more than it announced: regrow, off the usual path

    switch (bypassState)
    {
    case bypassOn:
        shiftMono(samples, numSamples);
        break;
    case bypassFadingIn:
    case bypassFadingOut:
    {
        const int n = std::max(0, numSamples);
        if (n > 0)
            std::memcpy(dryScratchL, samples, sizeof(float) * (size_t)n);
        shiftMono(samples, numSamples);
        float* channels[1] = {samples};
        const float* untouched[1] = {dryScratchL};
        fadeBlock(channels, untouched, 1, n);
        if (bypassState == bypassOff)
            clear();
        break;
    }
    default:
        return; // off: the block passes untouched
    }

    recoverFromBadState();
}

void ReferencePitchShifter::processStereo(float* left, float* right, int numSamples)
{
    juce::ScopedNoDenormals noDenormals;
    if (ringL == nullptr || ((left == nullptr || right == nullptr) && numSamples > 0))
        return;

    if (take(requestFade) != 0)
        updateBypassFade();
    if (numSamples > maximumBlockSize)
        setMaximumBlockSize(numSamples, true);

    switch (bypassState)
    {
    case bypassOn:
        shiftStereo(left, right, numSamples);
        break;
    case bypassFadingIn:
    case bypassFadingOut:
    {
        const int n = std::max(0, numSamples);
        if (n > 0)
        {
            std::memcpy(dryScratchL, left, sizeof(float) * (size_t)n);
            std::memcpy(dryScratchR, right, sizeof(float) * (size_t)n);
        }
        shiftStereo(left, right, numSamples);
        float* channels[2] = {left, right};
        const float* untouched[2] = {dryScratchL, dryScratchR};
        fadeBlock(channels, untouched, 2, n);
        if (bypassState == bypassOff)
            clear();
        break;
    }
    default:
        return;
    }

    recoverFromBadState();
}

//======================================================================================================================
void ReferencePitchShifter::copyFromRing(float* destination, const float* ring, int offset, int count,
                                         int ringLength, int base) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i] = ring[wrapIndex(base + offset + i, ringLength)];
}

int ReferencePitchShifter::findBestLag(const float* reference, const float* region, int regionLength,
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
        // Refinement around the coarse winner with full sums. The full sums are compared among themselves
        // (best restarts), not with the coarse decimated sum, which has about step times fewer terms and
        // would almost always win: this way the lowest full sum in the window is the result.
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
