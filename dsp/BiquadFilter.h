#pragma once

/** Second-order IIR filters in double precision, direct form I, one or two channels.

    `BiquadFilter` computes the Audio EQ Cookbook coefficients for seven response types. `BiquadFilterRT`
   glides to newly computed coefficients over `rampLength` samples so that a cutoff can move while audio runs
   without zipper noise: `update` computes a target, `startRamp` (called by the owner at block start on the
   audio thread) starts the glide. The glide moves the settings, not the coefficients: the frequency on a
   logarithmic scale, Q and gain in a straight line, with the coefficients recomputed every
   `glideSegmentLength` samples and interpolated in between. A straight line between two coefficient sets
   passes through strongly resonant filters (a low-pass falling from 20 kHz to 100 Hz peaks near 2 kHz late in
   its glide), and a jump lets the new filter integrate the old output history; either can raise the output by
   20 dB or more. Every filter on the settings' path is a filter of the same type and shape, and the direct
   form follows such a path without raising the level. At rest the filter is the plain cookbook filter.

    Setters never recompute coefficients; `update` must follow. Not thread-safe on its own: the owner confines
    changes to one thread at a time.
*/

#include "dsp/DspBase.h"

class BiquadFilter : public ModuleBase
{
public:
    /** Response types; any other value gives a pass-through filter. */
    enum Type
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2, ///< constant 0 dB peak gain
        notch = 3,
        peaking = 4,
        lowShelf = 5,
        highShelf = 6
    };

    /** The gain range of the peaking and shelving types, in dB. */
    static constexpr float maxGainDb = 20.0f;

    BiquadFilter();
    ~BiquadFilter() override = default;

    /** Zeroes the signal state of both channels. */
    void clear() override;
    /** Coefficients to pass-through. */
    void initialise() override;
    /** Computes the coefficients from the settings. */
    void update() override;
    /** Filters one sample pair in place: left with channel 0 state, right with channel 1. */
    virtual void processStereoSample(double* left, double* right);
    /** Filters one sample in place with channel 0 state. */
    virtual void processSample(double* sample);

    void setType(int newType) { type = newType; }
    void setFrequency(float hz) { frequency = hz; }
    void setQ(float newQ) { q = newQ; }
    /** Gain in dB, clamped to -20..+20. */
    void setGainDb(float db);
    /** Type, frequency in Hz, Q and gain in dB (clamped to -20..+20). */
    void setAll(int newType, float hz, float newQ, float db);

    int getType() const { return type; }
    float getFrequency() const { return frequency; }
    float getQ() const { return q; }
    float getGainDb() const { return gainDb; }

    /** The coefficients computed by the last `update` (already divided by a0), in the order b0, b1, b2, a1,
     * a2. */
    void getCoefficients(double (&out)[5]) const;

    /** Channel state for the owner's health check: true when all of it is finite. */
    bool isStateFinite() const noexcept;

    /** Non-virtual per-sample kernels for owners that know the concrete type (same arithmetic). */
    inline void filterMono(double& x) noexcept { filterChannel(s0, x, b0, b1, b2, a1, a2); }
    inline void filterStereo(double& l, double& r) noexcept
    {
        filterChannel(s0, l, b0, b1, b2, a1, a2);
        filterChannel(s1, r, b0, b1, b2, a1, a2);
    }

protected:
    struct ChannelState
    {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    };

    static inline void filterChannel(ChannelState& s, double& x, double c0, double c1, double c2, double d1,
                                     double d2) noexcept
    {
        const double y = c0 * x + c1 * s.x1 + c2 * s.x2 - d1 * s.y1 - d2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        x = y;
    }

    /** Cookbook coefficients for the current settings into b0..a2. */
    void computeCoefficients();
    /** Cookbook coefficients for the given settings (b0, b1, b2, a1, a2, divided by a0). */
    static void coefficientsFor(int type, double hz, double q, double gainDb, double rate,
                                double (&out)[5]) noexcept;

    int type = lowPass;
    float frequency = 1000.0f;
    float q = 0.707f;
    float gainDb = 0.0f;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    ChannelState s0; ///< mono or left
    ChannelState s1; ///< right
};

/** A biquad whose settings glide to each new target over `rampLength` samples. The inherited b0..a2 hold
   the target; `currentCoefficients` are the ones used for filtering. A glide whose response type changes, or
   whose start has no settings (a freeze inside such a glide), moves the coefficients in a straight line. */
class BiquadFilterRT : public BiquadFilter
{
public:
    /** Glide length after construction, in samples. */
    static constexpr int defaultRampLength = 2205;
    /** Samples between two coefficient computations during a glide. Lengths of 8, 16 and 32 keep a moving
        low-pass alike within about 0.1 dB of its larger steady output (steps of every size and a step every
        block, through the shifter). A computation costs several times a sample's filtering: one every sample
        makes the shifter 3.6 times slower while a cutoff moves, one every 16 about 15 % slower. */
    static constexpr int glideSegmentLength = 16;

    BiquadFilterRT();
    ~BiquadFilterRT() override = default;

    /** Pass-through for current, start and target coefficients; no glide; the next `update` jumps. */
    void initialise() override;
    /** Freezes a running glide where it stands and computes a new target; the first one after `initialise` is
        taken at once. */
    void update() override;
    void processStereoSample(double* left, double* right) override;
    void processSample(double* sample) override;

    /** Stores the sample rate and sets the glide length to round(sampleRate * ms / 1000) samples. */
    void setSampleRateAndRampTime(float newSampleRate, float milliseconds);
    /** Starts gliding to a pending target; nothing when none is pending. Audio thread, at block start. */
    void startRamp();

    int getRampLength() const { return rampLength; }
    bool isRamping() const { return rampCounter < rampLength; }
    bool isTargetPending() const { return targetPending; }
    /** The coefficients used for filtering now, in the order b0, b1, b2, a1, a2. */
    void getCurrentCoefficients(double (&out)[5]) const;

    /** Non-virtual per-sample kernels (same arithmetic as the virtual operations). */
    inline void filterMono(double& x) noexcept
    {
        glideStep();
        filterChannel(s0, x, currentCoefficients[0], currentCoefficients[1], currentCoefficients[2],
                      currentCoefficients[3], currentCoefficients[4]);
    }
    inline void filterStereo(double& l, double& r) noexcept
    {
        glideStep();
        filterChannel(s0, l, currentCoefficients[0], currentCoefficients[1], currentCoefficients[2],
                      currentCoefficients[3], currentCoefficients[4]);
        filterChannel(s1, r, currentCoefficients[0], currentCoefficients[1], currentCoefficients[2],
                      currentCoefficients[3], currentCoefficients[4]);
    }

private:
    inline void glideStep() noexcept
    {
        if (rampCounter < rampLength)
        {
            ++rampCounter;
            if (rampCounter >= rampLength)
            {
                setCurrentToTarget();
            }
            else
            {
                if (rampCounter > segmentEnd)
                    beginSegment();
                // Recomputed from the segment's start each step so the glide accumulates no rounding error.
                const double k = (double)(rampCounter - segmentStart);
                for (int i = 0; i < 5; ++i)
                    currentCoefficients[i] = startCoefficients[i] + k * coefficientIncrements[i];
            }
        }
    }
    void setCurrentToTarget() noexcept;
    /** Computes the coefficients at the next segment's end and the increments that lead there. */
    void beginSegment() noexcept;

    /** Settings of one filter: what a glide starts from and goes to. */
    struct Settings
    {
        int type = lowPass;
        double hz = 1000.0, q = 0.707, gainDb = 0.0;
    };
    /** Whether a glide between the two can follow the settings' path. */
    static bool canGlideBetween(const Settings& from, const Settings& to) noexcept;
    /** The settings a fraction t (0..1) of the way along a glide. */
    Settings settingsAt(double t) const noexcept;

    double currentCoefficients[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    double startCoefficients[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    double coefficientIncrements[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    int rampCounter = 0;
    bool firstUpdatePending = true;
    int rampLength = defaultRampLength;
    bool targetPending = false;
    double inverseRampLength = 1.0 / defaultRampLength;

    Settings targetSettings;  ///< the settings b0..a2 were computed from by the last `update`
    Settings currentSettings; ///< the settings `currentCoefficients` stand for, when `currentSettingsKnown`
    bool currentSettingsKnown = false;
    Settings glideFrom, glideTo;       ///< the running (or last) glide's ends
    bool glideFollowsSettings = false; ///< false: the coefficients move in a straight line, in one segment
    bool glideIsStill = false;         ///< the glide started on its target: zero increments
    bool glideStarted = false;         ///< a glide has started since the last `update`
    int segmentStart = 0;              ///< glide sample the running segment starts from
    int segmentEnd = 0;                ///< glide sample the running segment ends on
};
