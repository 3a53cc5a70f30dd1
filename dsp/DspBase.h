#pragma once

/** The module framework every signal-processing class of the product is written against.

    A module has a sample rate, a name and a life cycle: `clear` silences signal memory, `initialise` puts
    settings-derived state (coefficients, ramps) into a neutral state, `update` recomputes that state from the
    settings, and `reset` is `clear` followed by `initialise`. Effect modules (`FxBase`) add numbered
   parameters normalised to 0..1 and in-place block processing; `setParameter` only stores a value and
   `parameterChanged` makes it audible.

    `ModuleModel` is the base of the product's effect modules; it also carries an action broadcaster that no
   module of this program uses. `CommonBase` is a smaller per-sample interface used by the gain smoother.
*/

#include <juce_events/juce_events.h>

#include <atomic>

/** Root of the module tree: a sample rate and a name. */
class DspBase
{
public:
    DspBase() = default;
    virtual ~DspBase() = default;

    /** Stores the sample rate in Hz. Call while no audio runs. */
    virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }
    /** The stored sample rate in Hz (44100 until set). */
    virtual float getSampleRate() { return sampleRate; }
    /** The module name, or "" when none is set. */
    virtual const char* getName() { return name != nullptr ? name : ""; }
    /** `clear`, then `initialise`. */
    virtual void reset()
    {
        clear();
        initialise();
    }
    /** Silences signal memory without touching settings. */
    virtual void clear() {}
    /** The same as `clear`. */
    virtual void flush() { clear(); }
    /** Puts settings-derived state into a neutral state. */
    virtual void initialise() {}
    /** Recomputes derived state from the settings. */
    virtual void update() {}

protected:
    float sampleRate = 44100.0f;
    /** Constant text owned by nobody; may be absent. */
    const char* name = nullptr;

    JUCE_DECLARE_NON_COPYABLE(DspBase)
};

/** Names its modules "FxModuleBase"; adds nothing else. */
class FxModuleBase : public DspBase
{
public:
    FxModuleBase() { name = "FxModuleBase"; }
    ~FxModuleBase() override = default;
};

/** An effect module: normalised parameters and in-place block processing. */
class FxBase : public FxModuleBase
{
public:
    FxBase() = default;
    /** Frees nothing: a module that allocates the parameter array frees it itself. */
    ~FxBase() override = default;

    /** Processes a stereo block in place. */
    virtual void processStereo(float* left, float* right, int numSamples) = 0;
    /** Processes a mono block in place. */
    virtual void processMono(float* samples, int numSamples) = 0;
    /** Stores a parameter value (normalised 0..1); makes nothing audible yet. */
    virtual void setParameter(int index, float value) = 0;
    /** Makes the stored value of a parameter audible. */
    virtual void parameterChanged(int index) = 0;
    virtual float getParameterDefault(int index) = 0;
    /** The stored value, or 0 when the module has no parameter array. The index is not range-tested. */
    virtual float getParameter(int index)
    {
        // Values may be stored from another thread while this reads them; each is one atomic float.
        return parameterValues != nullptr
                   ? std::atomic_ref<float>(parameterValues[index]).load(std::memory_order_relaxed)
                   : 0.0f;
    }
    virtual float* getParameterValues() { return parameterValues; }
    virtual const char* getParameterName(int index) = 0;
    virtual int getNumParameters() { return numParameters; }
    virtual void setMaximumBlockSize(int numSamples, bool reallocate) = 0;
    virtual int getMaximumBlockSize() { return maximumBlockSize; }
    virtual void allocateBlockBuffers(int numSamples, bool reallocate) = 0;
    virtual void setAuxValue(float value) { auxValue = value; }
    virtual float getAuxValue() { return auxValue; }
    /** Makes every stored parameter value effective at once. */
    virtual void syncToParameters() = 0;

protected:
    /** Allocated and freed by the concrete module. */
    float* parameterValues = nullptr;
    int numParameters = 0;
    int maximumBlockSize = 0;
    /** A general-purpose value (120 at first, a tempo by the maker's convention); unused by this program. */
    float auxValue = 120.0f;
};

/** Base of the product's effect modules: channel counts, two integer properties and an active flag. */
class ModuleModel : public FxBase, public juce::ActionBroadcaster
{
public:
    ModuleModel() { name = "ModuleModel"; }
    ~ModuleModel() override = default;

    void processStereo(float*, float*, int) override {}
    void processMono(float*, int) override {}

    virtual void setNumChannels(int numChannels) { channelCount = numChannels; }
    virtual int getNumChannels() { return channelCount; }
    virtual void setNumOutputChannels(int numChannels) { outputChannelCount = numChannels; }
    virtual int getNumOutputChannels() { return outputChannelCount; }
    virtual bool getOptionFlag() { return false; }
    virtual void setIntProperty(int value) { intProperty = value; }
    virtual int getIntProperty() { return intProperty; }
    virtual void setSecondIntProperty(int value) { secondIntProperty = value; }
    virtual int getSecondIntProperty() { return secondIntProperty; }
    virtual bool isActive() { return active; }
    virtual void activate() { active = true; }
    virtual void deactivate() { active = false; }
    /** One channel: `processMono` on channel0, then channel0 copied into channel1. Two channels:
        `processStereo`. Any other count: nothing. */
    virtual void process(float* channel0, float* channel1, int numSamples);

protected:
    bool active = false;
    int intProperty = 0;
    int secondIntProperty = 0;
    int channelCount = 1;
    int outputChannelCount = 1;
};

/** A module base that adds nothing; the filters derive from it. */
class ModuleBase : public DspBase
{
public:
    ModuleBase() = default;
    ~ModuleBase() override = default;
};

/** A small per-sample interface in double precision. */
class CommonBase
{
public:
    CommonBase() = default;
    virtual ~CommonBase() = default;

    virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }
    virtual void reset() {}
    /** Processes one sample pair in place. */
    virtual void processStereoSample(double* left, double* right) = 0;
    /** Processes one sample in place. */
    virtual void processSample(double* sample) = 0;

protected:
    float sampleRate = 44100.0f;

    JUCE_DECLARE_NON_COPYABLE(CommonBase)
};
