#pragma once

/**
    The plug-in's audio processor: one per plug-in instance, made by `createPluginFilter`.

    It owns the nine parameters and their descriptors, a table of twelve programs with two channels (A/B)
    each, the two MIDI mappings with the MIDI-learn state, the pitch shifter that is the whole signal chain,
    and the editor's display settings. The parameters always show the current program's active channel:
    every change, from the host, the editor or MIDI, is stored there by the parameter listener and handed on
    to the shifter under the shifter's own parameter index.

    Threads:
    - `processBlock` runs on the host's real-time thread, under the framework's callback lock. It allocates
      nothing and takes no lock of ours except `midiLock`, which only the MIDI handler takes (a parameter
      that MIDI drives is set through the framework's notifying set, which holds the framework's own
      listener lock while it informs the listeners).
    - Parameter changes arrive on any thread (host automation, the editor, MIDI inside `processBlock`).
    - Programs, state, presets, learn/clear requests and the editor's services run on the message thread.
    Every value that crosses between these threads (program table values, active channels, flags, learn
    state, mappings, display settings) is an atomic. Wholesale loads of the shifter's values happen only
    inside a load span (`WholesaleLoad`): processing stays suspended while a load on any thread is inside
    one, the framework's callback lock orders the suspension against the audio thread, and the pushes to
    the shifter take turns.
*/

#include "dsp/TimeVaryingPitchShifter.h"
#include "processor/MidiMapping.h"
#include "processor/ParameterDescriptor.h"
#include "processor/ProgramSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace XmlInput
{
class Vocabulary;
}

class TonvaleGlidraAudioProcessor : public juce::AudioProcessor,
                                    public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int numPrograms = 12;
    static constexpr int numChannelsPerProgram = ProgramSlot::numChannels;
    static constexpr int numParameters = ProgramSlot::numValues;

    /** Processor parameter index -> shifter parameter index: wet and dry swap places. */
    static constexpr std::array<int, numParameters> dspIndexMap{0, 1, 2, 3, 5, 4, 6, 7, 8};

    /** The product's reverse-domain identifier: written into every state and preset file and checked when a
        preset is loaded; the AAX description uses the same text as the effect identifier. */
    static constexpr const char* productIdentifier = "com.orvane.TonvaleGlidra";
    static constexpr const char* productName = "Tonvale Glidra";
    static constexpr const char* productVersion = "1.0.4";
    static constexpr const char* presetVersion = "1.2";
    /** Relative preset path that every channel starts with (relative to the user preset folder). */
    static constexpr const char* defaultPresetPath = "Glidra\\01. Up 1 Oct.tgmp";

    /** Result codes of `readPatchXml`. */
    enum ReadResult : int
    {
        notAPreset = 0,
        presetLoaded = 1,
        otherProductPreset = 2,
        newerPresetLoaded = 4,
        stateRead = 5
    };

    TonvaleGlidraAudioProcessor();
    ~TonvaleGlidraAudioProcessor() override;

    //==============================================================================================================
    // Framework overrides

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    /** A new editor on this processor, owned by the caller, made by the installed editor factory; nullptr
        while none is installed (the processor library alone, as in its own tests). Message thread. */
    juce::AudioProcessorEditor* createEditor() override;
    /** True: the product always has a window. */
    bool hasEditor() const override;

    /** Makes the product's editor for a processor. The editor lives in a library above this one, so the
        plug-in library installs it (`setEditorFactory`) rather than this library naming it. */
    using EditorFactory = juce::AudioProcessorEditor* (*)(TonvaleGlidraAudioProcessor&);
    /** Installs the editor factory for every processor; nullptr removes it. Any thread. */
    static void setEditorFactory(EditorFactory factory) noexcept;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    /** Selects program 0..11 (others are ignored): loads its active channel into the parameters with
        processing suspended, pushes them to the shifter when prepared and raises the three change flags, as
        one step (a WholesaleLoad). The message thread, or a host thread. */
    void setCurrentProgram(int index) override;
    /** File name, without extension, of the preset the program's active channel was loaded from; "" for an
        index outside 0..11. Message thread. */
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    /** Loads a whole state as one step: the program table, the mappings, the display settings and its
        program, selected into the parameters. False, with nothing changed, when the data is no state of this
        processor. Any thread but the audio thread. */
    bool loadStateInformation(const void* data, int sizeInBytes);
    void setCurrentProgramStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Parameter listener
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================================================
    // Services for the editor (message thread unless noted)

    /** Sets parameter index (0..8) through the framework, informing the host and the listener, as one step
        (a LoadExclusion); others ignored. Any thread but the audio thread. */
    void setParameterNotifyingHost(int index, float normalisedValue);
    /** The current program's active-channel value of parameter index (0..8), else 0. */
    float getProgramParameterValue(int index) const;
    /** Pushes every parameter to the shifter when prepared (after the editor's channel switch). */
    void refreshDspIfPrepared();
    /** Stores a parameter change in the program table and hands it to the shifter. Any thread. */
    void applyParameterChange(int index, float newValue);
    /** Hands all nine values to the shifter and makes them live. Only while no block runs (prepare, or inside
        a load span); two pushes take turns. */
    void pushParametersToDsp();

    /** Told when a change made through the processor's services is complete: see LoadExclusion. */
    class ChangesDoneListener
    {
    public:
        virtual ~ChangesDoneListener() = default;
        /** On the thread that made the change, with no lock of the processor's or the framework's held. */
        virtual void changesDone() = 0;
    };
    /** Sets the one listener told when changes are done (nullptr: none). Set it while nothing changes the
        processor (the plug-in sets it at initialisation and clears it before it goes). */
    void setChangesDoneListener(ChangesDoneListener* listener) noexcept { changesDoneListener = listener; }

    /** One change of the processor's state made as one step: a whole-state load (program change, state
        restore, preset read, the editor's channel switch and preset step) or a single parameter set through
        the processor. Such steps take turns, so that two loads at once end in the state of the one that
        finished last, never in values of one and the program of the other, and no single change lands in the
        middle of a load. The listeners the framework informs inside a step must not call out of the plug-in
        (a host that waits for another thread there would wait for this step); when the outermost step on a
        thread ends, with every lock released, the changes-done listener is told, so that it can send what it
        queued. Nests on one thread. Loading threads only, never the audio thread. */
    class LoadExclusion
    {
    public:
        explicit LoadExclusion(TonvaleGlidraAudioProcessor& owner);
        ~LoadExclusion();
        LoadExclusion(const LoadExclusion&) = delete;
        LoadExclusion& operator=(const LoadExclusion&) = delete;

    private:
        TonvaleGlidraAudioProcessor& processor;
    };

    /** A wholesale load's span (program change, state restore, preset read, the editor's channel switch):
        one step of LoadExclusion, with processing suspended from its start until the last span open ends, so
        that no block runs against a half-applied load or a shifter being reset. Loading threads only, never
        the audio thread (which only reads the framework's suspend flag); spans nest. */
    class WholesaleLoad
    {
    public:
        explicit WholesaleLoad(TonvaleGlidraAudioProcessor& owner);
        ~WholesaleLoad();
        WholesaleLoad(const WholesaleLoad&) = delete;
        WholesaleLoad& operator=(const WholesaleLoad&) = delete;

    private:
        const LoadExclusion exclusion;
        TonvaleGlidraAudioProcessor& processor;
    };

    /** Starts learning a MIDI source for mapping slot (0 footswitch, 1 pedal); taken up at the next block. */
    void requestMidiLearn(int slot);
    /** Makes mapping slot match nothing ({false, 0, 128}). */
    void requestMidiClear(int slot);
    /** The mapping of a slot, read whole; {false, 0, -1} for an unknown slot. Any thread. */
    MidiMapping getMidiMapping(int slot) const;
    int getNumMidiMappingSlots() const noexcept { return midiMappingSlots.size(); }
    const MidiMappingSlot* getMidiMappingSlot(int slot) const noexcept { return midiMappingSlots[slot]; }

    /** The current program's slot (an index outside the twelve is held within them). */
    ProgramSlot& currentProgramSlot() noexcept
    {
        return programs[(size_t)juce::jlimit(0, numPrograms - 1, currentProgram.load())];
    }
    const ProgramSlot& currentProgramSlot() const noexcept
    {
        return programs[(size_t)juce::jlimit(0, numPrograms - 1, currentProgram.load())];
    }
    /** The stored preset path of the current program's active channel. Message thread. */
    juce::String activePresetPath() const
    {
        const auto& program = currentProgramSlot();
        return program.presetPath[program.channelIndex()];
    }

    /** The user preset folder: documents / "Orvane" / "Presets" / "TonvaleGlidra". */
    static juce::File getUserPresetFolder();
    /** A stored preset path as a file: a full path unchanged, a relative one (with either separator)
        resolved against the user preset folder. */
    static juce::File resolvePresetPath(const juce::String& storedPath);

    //==============================================================================================================
    // State and preset XML (message thread)

    /** Whole state (all programs, mappings, display settings), or with presetForm a preset file's tree. */
    std::unique_ptr<juce::XmlElement> createPatchXml(bool presetForm) const;
    /** One program (both channels) and the mappings. */
    std::unique_ptr<juce::XmlElement> createCurrentProgramXml() const;
    /** Preset form: 0 not a preset, 2 another product's, 1 loaded, 4 loaded but newer.
        Whole-state form: 0 no tree, 5 otherwise. */
    int readPatchXml(const juce::XmlElement* xml, bool presetForm);
    /** True for a tree whose root is this processor's state and preset root. */
    static bool isStateTree(const juce::XmlElement* xml);
    /** Every name a state or preset holds, for reading one: a tree kept holds no other name. */
    static const XmlInput::Vocabulary* patchVocabulary();
    /** False when the root is not a state tree; otherwise loads the current program and the mappings. */
    bool readCurrentProgramXml(const juce::XmlElement* xml);
    /** True when the current program's active channel differs from the preset tree. */
    bool differsFromPresetXml(const juce::XmlElement* xml) const;

    /** Preset tree as file text: UTF-8 declaration, indented, 60-character lines, CR LF line ends. */
    static juce::String presetXmlToText(const juce::XmlElement& xml);
    /** Writes the current channel as a preset file; false when the file cannot be written. */
    bool writePresetFile(const juce::File& file) const;
    /** Reads a preset file into the current channel; the `readPatchXml` preset-form code, 0 when the file is
        missing or not XML. */
    int readPresetFile(const juce::File& file);

    //==============================================================================================================
    // Members, in the order the rest of the plug-in relies on. The editor reads and writes several directly.

    std::unique_ptr<juce::XmlElement> lastStateXml;
    int blockSize = 512;
    int maxBlockSize = 0;
    std::atomic<int> currentProgram{0};
    std::array<ProgramSlot, numPrograms> programs;
    juce::OwnedArray<ParameterDescriptor> parameterDescriptors;

    juce::AudioParameterBool* onBypass = nullptr;
    juce::AudioParameterFloat* pedalPos = nullptr;
    juce::AudioParameterChoice* pitchStart = nullptr;
    juce::AudioParameterChoice* pitchEnd = nullptr;
    juce::AudioParameterFloat* wetLevel = nullptr;
    juce::AudioParameterFloat* dryLevel = nullptr;
    juce::AudioParameterBool* linkOn = nullptr;
    juce::AudioParameterBool* lowpassDryIn = nullptr;
    juce::AudioParameterFloat* lowpassFreq = nullptr;

    juce::OwnedArray<MidiMappingSlot> midiMappingSlots;
    std::unique_ptr<AtomicMidiMapping[]> midiMappings;

    std::atomic<bool> prepared{false};
    std::atomic<bool> dspLive{false};
    TimeVaryingPitchShifter shifter;
    juce::CriticalSection midiLock;

    // Learn state. The window and slot are written only by the MIDI handler (and prepareToPlay, which never
    // overlaps a block), so the handler can never see an open window with a slot outside the mapping table.
    std::atomic<bool> midiLearnActive{false};
    std::atomic<int> midiLearnElapsed{0};
    std::atomic<int> midiLearnWindow{0};
    std::atomic<int> midiLearnSlot{noLearnSlot};
    juce::MidiRPNDetector rpnDetector;

    std::atomic<float> uiScale{1.0f};
    std::atomic<bool> settingsPanelVisible{false};
    std::atomic<bool> parameterChangedFlag{false};
    std::atomic<bool> programValuesChangedFlag{false};
    std::atomic<bool> programChangedFlag{false};
    juce::String presetFileExtension{"tgmp"};

    /** `midiLearnSlot` when no learn runs. */
    static constexpr int noLearnSlot = 128;

    /** The parameter object of index 0..8 (nullptr otherwise). */
    juce::RangedAudioParameter* getParameterObject(int index) const;

    /** True for the on/off parameters (onBypass, linkOn, lowpassDryIn). Any thread. */
    bool isSwitch(int index) const noexcept;
    /** The value parameter index takes inside the processor: a switch is exactly 0 or 1 (on from 0.5, as the
        framework reads it), every other parameter keeps the value. Any thread. */
    float switchValue(int index, float value) const noexcept;

private:
    /** Stereo in and out, both enabled. */
    static BusesProperties busesProperties();
    void initialiseProgramTable();
    /** Runs at the start of each processed block, before the audio: learn requests, learning, driving. */
    void handleMidi(const juce::MidiBuffer& midi, int numSamples);
    void learnFromBlock(const juce::MidiBuffer& midi, int numSamples, int slot);
    void driveFromBlock(const juce::MidiBuffer& midi);

    const ParameterDescriptor* findDescriptor(const juce::String& name) const;
    /** Normalised value of a Value element's text for a descriptor; always a finite value in 0..1. */
    static float readValueText(const ParameterDescriptor& d, const juce::String& text);
    juce::String valueText(const ParameterDescriptor& d, float value) const;
    void writeValueElement(juce::XmlElement& parent, const ParameterDescriptor& d, float value) const;
    void writeChannelValues(juce::XmlElement& channelElement, int program, int channel) const;
    /** Appends a program's two Channel elements (channel, presetPath, the nine values). */
    void writeChannelElements(juce::XmlElement& parent, int program) const;
    void writeMidiProperties(juce::XmlElement& root) const;
    void readMidiProperties(const juce::XmlElement& midiProperties);
    void readValueElements(const juce::XmlElement& channelElement, int program, int channel);
    void applyValueElementsToParameters(const juce::XmlElement& properties);
    void migrateProgramChannel(int program, int channel, const juce::String& versionText);
    /** Reads a whole-state tree into the table, mappings and display settings and makes its program current;
        the program to select, or -1 when the root is no state root (nothing read). */
    int readStateXml(const juce::XmlElement* xml);
    /** Reads a program's Channel children (at most two, in order) into the table; returns how many. */
    int readChannelElements(const juce::XmlElement& parent, int program, const juce::String& versionText);

    /** A learn request posted by the message thread, taken up by the MIDI handler; -1 when none. */
    std::atomic<int> pendingLearnSlot{-1};

    /** Held by a LoadExclusion for its whole step (and by a save, so that it writes one load's state);
        `loadDepth` counts the steps open on the thread holding it. */
    std::recursive_mutex loadLock;
    int loadDepth = 0;
    std::atomic<ChangesDoneListener*> changesDoneListener{nullptr};
    /** Load spans open at this moment, under `loadSpanLock` (loading threads only). The first to open
        suspends processing, the last to close resumes it. */
    std::mutex loadSpanLock;
    int openLoadSpans = 0;
    /** Taken by a push to the shifter for its reset-set-sync sequence (loading threads only). */
    std::mutex dspPushLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TonvaleGlidraAudioProcessor)
};

/** The framework's plug-in factory: a new processor, owned by the caller. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
