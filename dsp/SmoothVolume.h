#pragma once

/** Gains whose changes are spread linearly over a fixed number of samples chosen by the sample rate, so that
   level changes never click.

    `SmoothVolume` works per sample in double precision; the pitch shifter owns two (wet and dry). A ramp ends
    exactly on its target: the last step sets the target instead of adding the increment. After `reset` the
   first `startRamp` jumps straight to the target.

    `SmoothVolumeFx` is a block-processing twin in single precision within the effect-module framework: it
   starts a ramp by itself at the next block when its target has changed. This program compiles it but never
   creates one.

    Neither class is thread-safe on its own; the owner confines changes to one thread at a time.
*/

#include "dsp/DspBase.h"

#include <cstdint>

/** Ramp length in samples for a sample rate: 1024 below 34050 Hz, 2048 below 68000 Hz, 4096 below 136000 Hz,
    8192 from there on (about 46 ms at 44.1 kHz). */
int smoothVolumeRampLengthFor(float sampleRate) noexcept;

/** One ramp step, shared by both gains (double precision and an int counter, or single precision and a 16-bit
    counter): while the ramp runs, count and add the increment; the last step lands exactly on the target. */
template <typename Counter, typename Gain>
inline void smoothVolumeRampStep(Counter& counter, int length, Gain& current, Gain increment,
                                 Gain target) noexcept
{
    if (counter < length)
    {
        ++counter;
        current += increment;
        if (counter == length)
            current = target;
    }
}

class SmoothVolume : public CommonBase
{
public:
    SmoothVolume() = default;
    ~SmoothVolume() override = default;

    /** Stores the rate and chooses the ramp length. */
    void setSampleRate(float newSampleRate) override;
    /** The next `startRamp` jumps; gain 0; the target stays. */
    void reset() override;
    /** One ramp step, then both samples multiplied by the gain. */
    void processStereoSample(double* left, double* right) override;
    /** One ramp step, then the sample multiplied by the gain. */
    void processSample(double* sample) override;

    /** Stores the target gain; changes nothing audible until `startRamp`. */
    void setTargetGain(float gain) { targetGain = (double)gain; }
    /** Starts a full-length ramp from the present gain to the target (jumps when the first ramp is pending).
     */
    void startRamp() noexcept;
    /** Gain to target at once, no ramp. */
    void jumpToTarget() noexcept;
    /** The same as `reset`. */
    void initialise() { reset(); }
    /** A gain holds no signal state: nothing. */
    void clear() {}

    double getCurrentGain() const { return currentGain; }
    double getTargetGain() const { return targetGain; }
    int getRampLength() const { return rampLength; }
    bool isRamping() const { return rampCounter < rampLength; }

    /** Non-virtual kernels with the same arithmetic, for owners that know the type. */
    inline void step() noexcept
    {
        smoothVolumeRampStep(rampCounter, rampLength, currentGain, gainIncrement, targetGain);
    }
    inline void applyMono(double& x) noexcept
    {
        step();
        x *= currentGain;
    }
    inline void applyStereo(double& l, double& r) noexcept
    {
        step();
        l *= currentGain;
        r *= currentGain;
    }

    /** True when the present gain is a finite number (the owner's health check). */
    bool isStateFinite() const noexcept;

private:
    double currentGain = 0.0;
    double targetGain = 0.0;
    double gainIncrement = 0.0;
    int rampCounter = 0;
    bool firstRampPending = true;
    int rampLength = 2048;
    double rampLengthDouble = 2048.0;
};

class SmoothVolumeFx : public FxModuleBase
{
public:
    SmoothVolumeFx();
    ~SmoothVolumeFx() override = default;

    /** Stores the rate and chooses the ramp length (same table as `SmoothVolume`). */
    void setSampleRate(float newSampleRate) override;
    void reset() override;
    /** Nothing: a gain holds no signal state. */
    void clear() override {}
    /** The next ramp start jumps; gain 0; the target stays. */
    void initialise() override;
    /** Starts a ramp towards the target (jumps when the first ramp is pending). */
    void update() override;
    /** In place; starts a ramp first when the target changed since the last one. */
    virtual void processStereo(float* left, float* right, int numSamples);
    virtual void processMono(float* samples, int numSamples);

    void setTargetGain(float gain) { targetGain = gain; }
    float getTargetGain() const { return targetGain; }
    void jumpToTarget();

    float getCurrentGain() const { return currentGain; }
    int getRampLength() const { return rampLength; }

private:
    void takeUpTarget();
    inline void step() noexcept
    {
        smoothVolumeRampStep(rampCounter, rampLength, currentGain, gainIncrement, targetGain);
    }

    float currentGain = 0.0f;
    float targetGain = 0.0f;
    /** The target the last ramp was started for. */
    float appliedTarget = -1.0f;
    float gainIncrement = 0.0f;
    int16_t rampCounter = 0;
    bool firstRampPending = true;
    int rampLength = 2048;
};
