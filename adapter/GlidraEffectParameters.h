#pragma once

/** The plug-in's effect-parameters object: one per instance, made by the host through the
    effect-parameters creation callback.

    It creates the product's processor through createPluginFilter, prepares it from the host's sample
    rate and stem formats at initialisation, publishes one host parameter per processor parameter plus
    "Master Bypass", and carries parameter changes both ways: host updates reach the processor's
    parameters, and changes made inside the plug-in (editor, MIDI, programs) go to the host as touch,
    set-value request and release, never echoed back. The processor's state travels in the chunk 'juce'
    after the controls-state chunk. Audio runs through processBlock from the algorithm callback, which
    finds this object through the private-data field 5 that ResetFieldData fills.

    No lock is held while the host is called. A change reaches this object inside the framework's listener
    call (which holds the parameter's listener lock), often inside a whole-state load of the processor's: what
    the host is to hear of it is queued there, and sent, in order, once the change is done: at the end of the
    host's call that caused it, when the processor reports its step done (a change from the editor), or, for a
    change MIDI made during a block, by the audio thread itself once it has let go of the callback lock.

    Threads: host calls on the host's main or automation threads; processBlock on its real-time thread
    under a try-lock of the processor's callback lock (a blocked lock gives a silent block instead of a
    wait).
*/

#include "adapter/GlidraFramework.h"
#include "adapter/GlidraHostConventions.h"
#include "adapter/GlidraMidiInput.h"
#include "adapter/GlidraPlayHead.h"
#include "aax/AAX_CEffectParameters.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Glidra::Adapter
{
class GlidraEffectParameters : public AAX_CEffectParameters,
                               private juce::AudioProcessorListener,
                               private TonvaleGlidraAudioProcessor::ChangesDoneListener
{
public:
    GlidraEffectParameters();
    ~GlidraEffectParameters() override;

    /** Identifier of the processor-state chunk. */
    static constexpr AAX_CTypeID kProcessorChunkID = AAX_FourCharCode("juce");
    /** Number of steps reported at most: a float with a 0.00001 interval would otherwise report 100001. */
    static constexpr int kMaxHostSteps = 2048;

    /** The processor, or null before initialisation made one (host threads and tests). */
    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

    /** Runs one call of the algorithm callback on this instance. Real-time thread. */
    void process(const Host::AlgorithmContext& context) noexcept;

    /** MIDI events dropped because a call brought more than GlidraMidiInput::kMaxEvents. Any thread. */
    uint64_t droppedMidiEvents() const noexcept { return midi.droppedEvents(); }

    // Overrides of the base's host-visible slots.
    acfResult Uninitialize() override;
    acfResult GetParameterValueFromString(AAX_CParamIDPtr id, double* value,
                                          const AAX_IString& text) override;
    acfResult GetParameterStringFromValue(AAX_CParamIDPtr id, double value, AAX_IString* text,
                                          int32_t maxLength) override;
    acfResult SetParameterNormalizedValue(AAX_CParamIDPtr id, double value) override;
    acfResult UpdateParameterNormalizedValue(AAX_CParamIDPtr id, double value, int32_t source) override;
    acfResult ResetFieldData(uint32_t fieldIndex, void* data, uint32_t size) override;
    acfResult GetNumberOfChunks(int32_t* count) override;
    acfResult GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) override;
    acfResult GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) override;
    acfResult GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) override;
    acfResult SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
    AAX_Result EffectInit() override;

private:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int parameterIndex) override;
    /** The processor's step is done: sends what it queued for the host. */
    void changesDone() override;

    /** What the host is to hear of one processor-side change, in the order made. */
    enum class ChangeKind : uint8_t
    {
        touch,
        value,
        release,
    };
    /** Queues a processor-side change for the host: on the audio thread among the block's own (sent by
        process), elsewhere in the host-call queue. Any thread. */
    void queueChange(ChangeKind kind, int parameterIndex, float value);
    /** Tells the host of one processor-side change. Any thread, with no lock held. */
    void sendChange(ChangeKind kind, int parameterIndex, float value);
    /** Tells the host, in order, of the changes the block's MIDI made. The audio thread, after the callback
        lock is released. */
    void sendBlockChanges() noexcept;

    /** Host identifier of a processor parameter ("TGPS_000000"...), or null outside the range. */
    const char* identifierOf(int parameterIndex) const noexcept;
    /** Index of the processor parameter with this identifier, or -1 (also for the master bypass). */
    int indexOf(AAX_CParamIDPtr id) const;
    /** The parameter whose texts a host parameter shows: the processor's own, or for the master bypass a
        switch of the same kind; null for an unknown identifier. */
    const juce::RangedAudioParameter* textParameterOf(AAX_CParamIDPtr id) const;
    /** Sets the processor's main layout from the host's stem formats; false if it refuses them. */
    bool applyStemFormats();
    /** The processor's state as the processor chunk carries it. Host threads, under the chunk lock. */
    AAX_CChunkSnapshots::Snapshot processorStateSnapshot();
    /** Runs the processor over the call's `length` samples under a try-lock of the callback lock (silence,
        or the input when bypassed, when it is taken). Real-time thread. */
    void processLocked(float* const* outputs, int channels, int length, bool bypassed) noexcept;
    /** Processes `length` samples of `channels` (already offset to `start`) with the call's MIDI of that
        piece. Real-time thread, under the callback lock. */
    void processPiece(float* const* channels, int start, int length, int callLength) noexcept;

    const Framework::Use framework;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<GlidraPlayHead> playHead;
    std::vector<std::string> parameterIds;
    bool listening = false;
    int numChannels = 0;
    /** The processor's state as each thread's size query of its chunk made it, for its get (under the chunk
        lock). */
    AAX_CChunkSnapshots processorChunkSnapshots;
    GlidraMidiInput midi;
    /** The threads applying a host update to a processor parameter at this moment, by their platform numbers
        (0: a free entry), so that the listener call each update causes on its own thread is not sent back to
        the host. Not a thread_local: this library is unloaded by hosts (see
       AAX::Platform::GetCurrentThreadId). More updates at once than entries only let an echo of the value
       just set through. */
    std::array<std::atomic<uint32_t>, 8> hostUpdateThreads{};
    /** The thread running process at this moment (its platform number; 0: none), so that the changes the
        block's MIDI makes are kept for the audio thread to send, without a lock or an allocation. */
    std::atomic<uint32_t> audioThread{0};
    struct BlockChange
    {
        ChangeKind kind;
        int parameterIndex;
        float value;
    };
    /** Changes one block keeps before a parameter's later values replace its last one in place (a block of
        dense controller moves: the host still hears each parameter's last value, in order). */
    static constexpr size_t kMaxBlockChanges = 256;
    /** Places at the end that only releases and a parameter's first value take. */
    static constexpr size_t kReservedBlockChanges = 64;
    std::array<BlockChange, kMaxBlockChanges> blockChanges{};
    size_t numBlockChanges = 0;
    /** Touches of the block left out for want of room, by parameter index: their releases are left out too. */
    std::array<uint16_t, 64> droppedTouches{};
    /** Where the processor runs while the master bypass passes the input on: one piece per channel. */
    juce::AudioBuffer<float> bypassScratch;
    /** The master bypass's texts: those of an on/off switch. */
    const juce::AudioParameterBool bypassTexts{juce::ParameterID{kAAX_MasterBypassID, 1}, "Master Bypass",
                                               false};
};
} // namespace Glidra::Adapter
