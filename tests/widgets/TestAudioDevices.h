#pragma once

/** Audio devices for the device panel and selector tests: a device type of our own whose devices have
    the names, channels, rates, buffer sizes, control panel and open error a test asks for, and whose
    audio callback the test drives block by block; a device manager that offers only such types; and
    MIDI device lists the test sets. The machine needs no sound card or MIDI device. */

#include "widgets/AudioDeviceSelectorComponent.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

namespace WidgetsTest
{
/** One device as its type lists it. */
struct TestDeviceInfo
{
    juce::String name;
    juce::StringArray inputChannels;
    juce::StringArray outputChannels;
    juce::Array<double> sampleRates{44100.0, 48000.0};
    juce::Array<int> bufferSizes{128, 256, 512};
    int defaultBufferSize = 256;
    bool reportsZeroRate = false; ///< the current sample rate reads 0
    bool hasControlPanel = false;
    juce::String openError; ///< returned by open() when not empty
};

class TestAudioIODeviceType;

/** A device made of an output and an input entry (either may be absent). */
class TestAudioIODevice : public juce::AudioIODevice
{
public:
    TestAudioIODevice(TestAudioIODeviceType& type, const TestDeviceInfo* output, const TestDeviceInfo* input);
    ~TestAudioIODevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback*) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    bool hasControlPanel() const override;
    bool showControlPanel() override;

    /** Runs one block of the current buffer size through the started callback, every active input
        channel holding `inputLevel`; returns the largest magnitude written to any active output. */
    float process(float inputLevel);

    const juce::String outputName, inputName;

private:
    TestAudioIODeviceType& type;
    TestDeviceInfo output, input;
    bool hasOutput, hasInput;
    bool opened = false;
    juce::String lastError;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 0.0;
    int bufferSize = 0;
    juce::AudioBuffer<float> inputBuffer, outputBuffer;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** A device type with fixed device lists; with shared inputs and outputs one list serves both. */
class TestAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    TestAudioIODeviceType(const juce::String& name, bool separateInputsAndOutputs,
                          std::vector<TestDeviceInfo> outputDevices,
                          std::vector<TestDeviceInfo> inputDevices = {});

    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice*, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return separate; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    int scans = 0;
    int devicesCreated = 0;
    int controlPanelsShown = 0;

private:
    const std::vector<TestDeviceInfo>& inputList() const { return separate ? inputs : outputs; }
    static const TestDeviceInfo* find(const std::vector<TestDeviceInfo>&, const juce::String& name);

    bool separate;
    std::vector<TestDeviceInfo> outputs, inputs;
};

/** A device manager whose only device types are the ones given. */
class TestDeviceManager : public juce::AudioDeviceManager
{
public:
    explicit TestDeviceManager(std::vector<std::unique_ptr<juce::AudioIODeviceType>> types);
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>&) override;

    /** The open device, or nullptr. */
    TestAudioIODevice* device() const;

private:
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> pendingTypes;
};

/** MIDI lists that the test sets; changes are announced by the manager, as the framework does. */
class TestMidiDeviceLists : public Orvane::MidiDeviceLists
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return inputs; }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return outputs; }
    bool isInputEnabled(juce::AudioDeviceManager&, const juce::String& identifier) override;
    void setInputEnabled(juce::AudioDeviceManager&, const juce::String& identifier, bool enabled) override;
    juce::String getDefaultOutput(juce::AudioDeviceManager&) override { return defaultOutput; }
    void setDefaultOutput(juce::AudioDeviceManager&, const juce::String& identifier) override;

    juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    juce::StringArray enabledInputs;
    juce::String defaultOutput;
    int defaultOutputChanges = 0;
};
} // namespace WidgetsTest
