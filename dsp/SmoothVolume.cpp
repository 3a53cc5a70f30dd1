/*
 * Spreads gain changes linearly over a ramp length chosen by sample rate, both in a per-sample
 * double-precision gain and in a float block gain. Starting a ramp works out a per-sample
 * increment from the gap between the current and the target gain. Each processed sample first
 * steps the ramp, then is multiplied by the gain. After a reset, the first ramp jumps straight to
 * the target. The block gain starts its own ramp at the next block, but only when its target
 * differs from the one it last took up.
 */
#include "dsp/SmoothVolume.h"

#include <cmath>

int smoothVolumeRampLengthFor(float sampleRate) noexcept
{
    // A rate of 48000 Hz falls in the second band and gets 2048 samples; 96000 Hz gets 4096.
    if (sampleRate < 34050.0f)
        return 1024;
    if (sampleRate < 68000.0f)
        return 2048;
    if (sampleRate < 136000.0f)
        return 4096;
    return 8192;
}

//======================================================================================================================
void SmoothVolume::setSampleRate(float newSampleRate)
{
    sampleRate = newSampleRate;
    rampLength = smoothVolumeRampLengthFor(newSampleRate);
    rampLengthDouble = (double)rampLength;
}

void SmoothVolume::reset()
{
    firstRampPending = true;
    rampCounter = 0;
    currentGain = 0.0;
    gainIncrement = 0.0;
}

void SmoothVolume::startRamp() noexcept
{
    if (firstRampPending)
    {
        currentGain = targetGain;
        firstRampPending = false;
    }
    rampCounter = 0;
    // For example, current 0, target 1 and length 2048 give an increment of 1/2048 per sample.
    gainIncrement = (1.0 / rampLengthDouble) * (targetGain - currentGain);
}

void SmoothVolume::jumpToTarget() noexcept
{
    currentGain = targetGain;
    gainIncrement = 0.0;
    // With the counter at the full length the step does nothing, so the gain holds until the next
    // ramp.
    rampCounter = rampLength;
}

void SmoothVolume::processStereoSample(double* left, double* right)
{
    applyStereo(*left, *right);
}

void SmoothVolume::processSample(double* sample)
{
    applyMono(*sample);
}

bool SmoothVolume::isStateFinite() const noexcept
{
    return std::isfinite(currentGain) && std::isfinite(gainIncrement);
}

//======================================================================================================================
SmoothVolumeFx::SmoothVolumeFx()
{
    SmoothVolumeFx::clear();
    SmoothVolumeFx::initialise();
}

void SmoothVolumeFx::setSampleRate(float newSampleRate)
{
    sampleRate = newSampleRate;
    rampLength = smoothVolumeRampLengthFor(newSampleRate);
}

void SmoothVolumeFx::reset()
{
    clear();
    initialise();
}

void SmoothVolumeFx::initialise()
{
    firstRampPending = true;
    rampCounter = 0;
    currentGain = 0.0f;
    gainIncrement = 0.0f;
}

void SmoothVolumeFx::update()
{
    if (firstRampPending)
    {
        currentGain = targetGain;
        firstRampPending = false;
    }
    rampCounter = 0;
    gainIncrement = (1.0f / (float)rampLength) * (targetGain - currentGain);
}

void SmoothVolumeFx::jumpToTarget()
{
    currentGain = targetGain;
    gainIncrement = 0.0f;
    // Lengths from the table reach at most 8192, which fits the 16-bit counter.
    rampCounter = (int16_t)rampLength;
    // Recording the target here stops the next block from starting a ramp to the value already
    // reached.
    appliedTarget = targetGain;
}

void SmoothVolumeFx::takeUpTarget()
{
    if (appliedTarget != targetGain)
    {
        update();
        appliedTarget = targetGain;
    }
}

void SmoothVolumeFx::processStereo(float* left, float* right, int numSamples)
{
    // The ramp is set up before the first sample, so the whole block follows it.
    takeUpTarget();
    for (int i = 0; i < numSamples; ++i)
    {
        step();
        left[i] *= currentGain;
        right[i] *= currentGain;
    }
}

void SmoothVolumeFx::processMono(float* samples, int numSamples)
{
    takeUpTarget();
    for (int i = 0; i < numSamples; ++i)
    {
        step();
        samples[i] *= currentGain;
    }
}
