#pragma once

/** The plug-in's whole audio chain: a time-domain pitch shifter driven by an expression pedal.

    The input is band-limited and written into circular buffers (rings); a read position moves through them at
   the pitch ratio and is read by linear interpolation. When the read position runs into the writer (shifting
   up) or falls too far behind (shifting down) it jumps by a stretch chosen by an average-magnitude-difference
   search, and a short crossfade from a copy of the old continuation (the grain) hides the jump. The ratio
   follows the pedal between a start and an end interval. The shifted (wet) signal is low-passed according to
   the ratio and scaled; a user low-pass acts on it alone (dry added after) or on wet plus dry; a footswitch
   fades the whole effect on and off against the untouched input.

    Calling order expected from the owner:
      1. construct;
      2. prepare: `setSampleRate`, then `setMaximumBlockSize`;
      3. push all values: `reset`, `setParameter` (0..8), `syncToParameters` - after every prepare and every
         wholesale change of values, with block processing held off;
      4. per block: `processStereo` or `processMono` (audio thread);
      5. per change: `setParameter` then `parameterChanged` (any thread, may overlap a block).

    Thread hand-over: parameter values are atomics. The audio thread takes them up at fixed points: the ratio
   (derived there from the pedal and both intervals, so that changes made on two threads at once cannot leave
   a ratio computed from older values), the link switch and the low-pass-on-dry switch once at the start of
   each block; a new filter cutoff at the start of the next block; a level change starts its gain ramp at the
   first sample processed after `parameterChanged`; an on/off fade starts at the start of the next block.
   Everything else (prepare, reset, sync) must not overlap a block.
*/

#include "dsp/BiquadFilter.h"
#include "dsp/DspBase.h"
#include "dsp/SmoothVolume.h"

#include <atomic>
#include <cstdint>

// The audio thread reads these atomics every block or sample; they must never fall back to a lock.
static_assert(std::atomic<float>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);

class TimeVaryingPitchShifter : public ModuleModel
{
public:
    /** The shifter's parameter indexes; every value is normalised to 0..1. */
    enum ParameterIndex : int
    {
        OnBypass = 0,
        PedalPosition = 1,
        PitchStart = 2,
        PitchEnd = 3,
        DryLevel = 4,
        WetLevel = 5,
        LinkOn = 6,
        LowpassDryIn = 7,
        LowpassFreq = 8,
        parameterCount = 9
    };

    /** `bypassState` values. */
    enum BypassState : int
    {
        bypassOff = 0,
        bypassFadingIn = 1,
        bypassOn = 2,
        bypassFadingOut = 3
    };

    /** The grain counter value that means no crossfade runs. */
    static constexpr int noCrossfade = 100000;

    TimeVaryingPitchShifter();
    ~TimeVaryingPitchShifter() override;

    //==================================================================================================================
    // Module operations

    /** Full preparation for a sample rate (Hz): sizes, filters, gains, buffers; then `clear` and `update`.
        Allocates. Not while a block runs. */
    void setSampleRate(float newSampleRate) override;
    /** Silences all signal state (rings, filter memories, positions); the gains keep their state. */
    void clear() override;
    /** Neutral filters and gains; the next filter update and gain ramp jump to their targets. */
    void initialise() override;
    /** Applies all settings with ramps and fades. Not while a block runs. */
    void update() override;
    /** Processes a stereo block in place (audio thread). */
    void processStereo(float* left, float* right, int numSamples) override;
    /** Processes a mono block in place (audio thread). */
    void processMono(float* samples, int numSamples) override;
    /** Stores and converts one parameter (value 0..1; values outside are clamped); applies nothing. Any
     * thread. */
    void setParameter(int index, float value) override;
    /** Makes the stored parameter audible. Any thread. */
    void parameterChanged(int index) override;
    /** 1, 0, 25/49, 25/49, 0, 0.5, 1, 0, 1 for indexes 0 to 8; 0 otherwise. */
    float getParameterDefault(int index) override;
    /** "OnBypass", "PedalPosition", ... for indexes 0 to 8; "" otherwise. */
    const char* getParameterName(int index) override;
    /** Stores the largest block size and sizes the scratch buffers for it. Not while a block runs. */
    void setMaximumBlockSize(int numSamples, bool reallocate) override;
    /** Sizes (when asked, or when they are too small) and zeroes the scratch buffers used during on/off
     * fades. */
    void allocateBlockBuffers(int numSamples, bool reallocate) override;
    /** Applies every stored value at once: no ramps, no fade. Not while a block runs. */
    void syncToParameters() override;

    //==================================================================================================================
    // Direct setters: plain values, without the normalised conversions. Any thread.

    /** Wet gain (linear, 1 is unity) as the wet target; audible after `parameterChanged (WetLevel)` or a
     * sync. */
    void setWetGain(float gain);
    /** Dry gain (linear) as the dry target. */
    void setDryGain(float gain);
    void setLinkOn(bool shouldLink);
    void setLowpassDryIn(bool shouldFilterDry);
    /** User low-pass cutoff in Hz; audible after `parameterChanged (LowpassFreq)` or a sync. */
    void setLowpassFrequency(float hz);

    //==================================================================================================================
    // Conversions

    /** Interval in semitones of a normalised interval choice: -36, then -24..+24 (0.5 gives 0). */
    static int semitonesForChoice(float value) noexcept;
    /** User low-pass cutoff in Hz for a normalised value: 100 Hz at 0 to 20000 Hz at 1. */
    static float lowpassFrequencyForValue(float value) noexcept;

    //==================================================================================================================
    // State, for the owner and for tests

    /** The ratio the pedal asks for, as derived at the start of the last block (or by the last sync). */
    float getTargetRatio() const noexcept { return targetRatio.load(std::memory_order_relaxed); }
    float getCurrentRatio() const noexcept { return currentRatio; }
    /** Delay of the wet signal at ratio 1, in samples. */
    int getMinDistance() const noexcept { return minDistance; }
    int getRingLength() const noexcept { return ringLength; }
    int getSearchLength() const noexcept { return searchLength; }
    int getSegmentUp() const noexcept { return segmentUp; }
    int getSegmentDown() const noexcept { return segmentDown; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    int getSearchStep() const noexcept { return searchStep; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getFadeStep() const noexcept { return fadeStep; }
    float getWetFade() const noexcept { return wetFade; }
    float getDryFade() const noexcept { return dryFade; }
    int getBypassState() const noexcept { return bypassState; }
    float getLowpassFrequencyHz() const noexcept
    {
        return lowpassFrequencyHz.load(std::memory_order_relaxed);
    }
    int getPitchStartSemitones() const noexcept
    {
        return pitchStartSemitones.load(std::memory_order_relaxed);
    }
    int getPitchEndSemitones() const noexcept { return pitchEndSemitones.load(std::memory_order_relaxed); }
    bool isOn() const noexcept { return onState.load(std::memory_order_relaxed); }
    /** Bytes of sample memory the object holds now (rings, grains, search and scratch buffers). */
    size_t getAllocatedBytes() const noexcept;

    //==================================================================================================================
    // Core helpers

    /** destination[i] = ring[(base + offset + i) mod ringLength] for i in 0..count-1; offset may be negative.
     */
    static void copyFromRing(float* destination, const float* ring, int offset, int count, int ringLength,
                             int base) noexcept;
    /** The lag in 0..regionLength-length-1 whose stretch of region best matches reference[0..length-1] by the
       sum of absolute differences (coarse pass every step-th lag and sample, then a full refinement around
       the winner); 0 when regionLength - length is 0 or less. */
    static int findBestLag(const float* reference, const float* region, int regionLength, int length,
                           int step) noexcept;

protected:
    /** The ratio the pedal asks for, from the pedal and the two intervals as they stand, and a new cutoff
        target for the ratio low-pass. Only where no block can run at the same time: the audio thread at the
        start of a block, or the owner's prepare and sync. */
    void updatePitchRatio();
    /** Starts an on/off fade when the switch differs from the state the fade last acted on. Audio thread or
        owner's prepare. */
    void updateBypassFade();

    /** Per-sample engines, whole block (audio thread). */
    void shiftMono(float* samples, int numSamples);
    void shiftStereo(float* left, float* right, int numSamples);

    /** The block steps around a core, in the order `processMono` and `processStereo` run them: `enterBlock`
        takes up a requested on/off fade, regrows the scratch buffers for an oversize block and saves the
        untouched input while a fade runs; it returns false when the block is to pass untouched (not prepared,
        a null channel, or off). `leaveBlock` mixes the on/off fade, clears after a completed fade out and
        runs the health check. Kept apart from the cores (plain, non-virtual calls) so that a test double can
        run other cores between them; one or two channels. Audio thread. */
    bool enterBlock(float* const* channels, int numChannels, int numSamples);
    void leaveBlock(float* const* channels, int numChannels, int numSamples) noexcept;
    /** Start of a core block: level targets, filter targets, then the glides. */
    void beginCoreBlock() noexcept;
    /** Gain ramps asked for since the last sample (audio thread, per sample, cheap when none). */
    inline void takeUpGainRequests() noexcept
    {
        if ((pendingRequests.load(std::memory_order_relaxed) & gainRequests) != 0)
            startRequestedGainRamps();
    }

    float* searchRef = nullptr;
    float* searchRegion = nullptr;
    float* ringL = nullptr;
    float* ringR = nullptr;
    float* ringMid = nullptr;
    float* grainL = nullptr;
    float* grainR = nullptr;
    float grainPosL = 0.0f;
    float grainPosR = 0.0f;
    std::atomic<int> pitchStartSemitones{0};
    std::atomic<int> pitchEndSemitones{0};
    std::atomic<float> pedalPosition{0.0f};
    std::atomic<float> targetRatio{1.0f};
    std::atomic<bool> linkOn{true};
    bool appliedLinkOn = false;
    BiquadFilter inputHighPass;
    BiquadFilter inputLowPass;
    BiquadFilterRT ratioLowPass;
    float smoothingCoefficient[2] = {0.0f, 1.0f};
    float smoothedRatio = 1e-20f;
    float currentRatio = 1.0f;
    int grainCounterL = noCrossfade;
    int grainCounterR = noCrossfade;
    int writeIndex = 0;
    float readPosL = 0.0f;
    float readPosR = 0.0f;
    int ringLength = 0;
    int searchLength = 0;
    int segmentUp = 0;
    int segmentDown = 0;
    int crossfadeLength = 0;
    int minDistance = 0;
    int ringLengthMinusOne = 0;
    int searchStep = 0;
    std::atomic<bool> onState{true};
    bool appliedOnState = false;
    SmoothVolume wetGain;
    SmoothVolume dryGain;
    std::atomic<float> dryLevelGain{0.0f};
    std::atomic<float> wetLevelGain{0.0f};
    BiquadFilterRT outputLowPass;
    std::atomic<bool> lowpassDryIn{false};
    std::atomic<float> lowpassFrequencyHz{20000.0f};
    float* dryScratchL = nullptr;
    float* dryScratchR = nullptr;
    int bypassState = bypassOff;
    // No value is defined before the first sync; these start as a completed "off" fade at the 44.1 kHz
    // length.
    int fadeLength = 198;
    float fadeStep = 1.0f / 198.0f;
    float wetFade = 0.0f;
    float dryFade = 1.0f;

private:
    /** Requests posted by parameter changes and taken up by the audio thread. */
    enum Request : uint32_t
    {
        requestWetRamp = 1u << 0,
        requestDryRamp = 1u << 1,
        requestRatioFilter = 1u << 2,
        requestOutputFilter = 1u << 3,
        requestFade = 1u << 4,
        requestRatio = 1u << 5
    };
    static constexpr uint32_t gainRequests = requestWetRamp | requestDryRamp;
    static constexpr uint32_t filterRequests = requestRatioFilter | requestOutputFilter;

    void post(uint32_t request) noexcept { pendingRequests.fetch_or(request, std::memory_order_release); }
    uint32_t take(uint32_t mask) noexcept
    {
        return pendingRequests.fetch_and(~mask, std::memory_order_acquire) & mask;
    }
    void startRequestedGainRamps() noexcept;
    /** New cutoff targets for the two ramped filters (owner's prepare or the start of a core block). */
    void applyFilterRequests(uint32_t requests) noexcept;
    /** Clears the signal state when bad input (NaN, Inf) has reached it, so clean input is finite again. */
    void recoverFromBadState() noexcept;
    /** Cutoff limited below the Nyquist frequency so no filter formula becomes unstable at low sample rates.
     */
    float limitCutoff(float hz) const noexcept;
    void freeSampleBuffers() noexcept;
    /** Ratio in use and smoother state for a ratio taken up without smoothing (clear, sync). */
    void setRatioAtOnce(float ratio) noexcept;
    void fadeBlock(float* const* channels, const float* const* untouched, int numChannels,
                   int numSamples) noexcept;

    std::atomic<uint32_t> pendingRequests{0};
    int scratchCapacity = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TimeVaryingPitchShifter)
};
