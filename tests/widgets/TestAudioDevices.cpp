/*
 * Fake audio devices, their device type, a device manager and MIDI lists, all driven from tests. A
 * device type creates devices from its fixed info lists. With shared lists, one entry serves as
 * both output and input. A device must be opened, then started with a callback. After that, each
 * `process` call runs one block through the callback and reports the output peak. The counters on
 * the type (scans, devices created, control panels shown) and on the MIDI lists let tests see what
 * the code under test asked for.
 */
#include "TestAudioDevices.h"

namespace WidgetsTest
{
//==============================================================================
TestAudioIODevice::TestAudioIODevice(TestAudioIODeviceType& owner, const TestDeviceInfo* out,
                                     const TestDeviceInfo* in)
    : juce::AudioIODevice(out != nullptr ? out->name : in->name, owner.getTypeName()),
      outputName(out != nullptr ? out->name : juce::String()),
      inputName(in != nullptr ? in->name : juce::String()), type(owner),
      output(out != nullptr ? *out : TestDeviceInfo()), input(in != nullptr ? *in : TestDeviceInfo()),
      hasOutput(out != nullptr), hasInput(in != nullptr)
{
}

TestAudioIODevice::~TestAudioIODevice()
{
    // Closing stops any running callback, so a device destroyed while playing still tells its
    // callback it has stopped.
    close();
}

juce::StringArray TestAudioIODevice::getOutputChannelNames()
{
    return hasOutput ? output.outputChannels : juce::StringArray();
}

juce::StringArray TestAudioIODevice::getInputChannelNames()
{
    return hasInput ? input.inputChannels : juce::StringArray();
}

juce::Array<double> TestAudioIODevice::getAvailableSampleRates()
{
    // When the device has an output entry, that entry's rates, sizes and flags win; the input
    // entry is used only for input-only devices.
    return hasOutput ? output.sampleRates : input.sampleRates;
}

juce::Array<int> TestAudioIODevice::getAvailableBufferSizes()
{
    return hasOutput ? output.bufferSizes : input.bufferSizes;
}

int TestAudioIODevice::getDefaultBufferSize()
{
    return hasOutput ? output.defaultBufferSize : input.defaultBufferSize;
}

juce::String TestAudioIODevice::open(const juce::BigInteger& inputChannels,
                                     const juce::BigInteger& outputChannels, double rate, int size)
{
    // Reopening first stops and closes, so a callback started on the old configuration receives
    // `audioDeviceStopped`.
    close();
    // A configured open error fails the open and leaves the device closed, with the message also
    // available from `getLastError`.
    lastError = hasOutput ? output.openError : input.openError;
    if (lastError.isNotEmpty())
        return lastError;

    activeInputs = inputChannels;
    // Bits beyond the device's channel count are cleared; for example, with 2 channel names, a
    // request for bits 0–3 keeps only bits 0 and 1.
    activeInputs.setRange(getInputChannelNames().size(), 256, false);
    activeOutputs = outputChannels;
    activeOutputs.setRange(getOutputChannelNames().size(), 256, false);
    sampleRate = rate;
    bufferSize = size > 0 ? size : getDefaultBufferSize();
    // Sized here, so that driving a block allocates nothing.
    inputBuffer.setSize(juce::jmax(1, activeInputs.countNumberOfSetBits()), bufferSize);
    outputBuffer.setSize(juce::jmax(1, activeOutputs.countNumberOfSetBits()), bufferSize);
    opened = true;
    return {};
}

void TestAudioIODevice::close()
{
    stop();
    opened = false;
}

void TestAudioIODevice::start(juce::AudioIODeviceCallback* newCallback)
{
    // Ignored unless the device is open; `audioDeviceAboutToStart` runs before the callback is
    // stored, so `isPlaying` is still false during that call.
    if (!opened || newCallback == nullptr)
        return;
    newCallback->audioDeviceAboutToStart(this);
    callback = newCallback;
}

void TestAudioIODevice::stop()
{
    // The callback is cleared before `audioDeviceStopped` runs, so a stop or close made from
    // inside it finds nothing left to stop.
    if (auto* old = std::exchange(callback, nullptr))
        old->audioDeviceStopped();
}

double TestAudioIODevice::getCurrentSampleRate()
{
    const bool zero = hasOutput ? output.reportsZeroRate : input.reportsZeroRate;
    return zero ? 0.0 : sampleRate;
}

bool TestAudioIODevice::hasControlPanel() const
{
    return hasOutput ? output.hasControlPanel : input.hasControlPanel;
}

bool TestAudioIODevice::showControlPanel()
{
    // Only counts on the owning type; nothing is shown.
    ++type.controlPanelsShown;
    return true;
}

float TestAudioIODevice::process(float inputLevel)
{
    if (callback == nullptr)
        return 0.0f;

    const int numInputs = activeInputs.countNumberOfSetBits();
    const int numOutputs = activeOutputs.countNumberOfSetBits();
    // Active channels are packed; for example, active bits 0 and 3 become buffers 0 and 1 of a
    // two-channel call.
    for (int ch = 0; ch < numInputs; ++ch)
        juce::FloatVectorOperations::fill(inputBuffer.getWritePointer(ch), inputLevel, bufferSize);
    // Outputs start silent, so a callback that writes nothing yields a peak of 0.
    outputBuffer.clear();

    callback->audioDeviceIOCallbackWithContext(inputBuffer.getArrayOfReadPointers(), numInputs,
                                               outputBuffer.getArrayOfWritePointers(), numOutputs, bufferSize,
                                               {});

    float peak = 0.0f;
    for (int ch = 0; ch < numOutputs; ++ch)
        peak = juce::jmax(peak, outputBuffer.getMagnitude(ch, 0, bufferSize));
    return peak;
}

//==============================================================================
TestAudioIODeviceType::TestAudioIODeviceType(const juce::String& name, bool separateInputsAndOutputs,
                                             std::vector<TestDeviceInfo> outputDevices,
                                             std::vector<TestDeviceInfo> inputDevices)
    : juce::AudioIODeviceType(name), separate(separateInputsAndOutputs), outputs(std::move(outputDevices)),
      inputs(std::move(inputDevices))
{
}

juce::StringArray TestAudioIODeviceType::getDeviceNames(bool wantInputNames) const
{
    juce::StringArray names;
    // With shared lists, `inputList` returns the output list, so input and output names are the
    // same.
    for (const auto& d : wantInputNames ? inputList() : outputs)
        names.add(d.name);
    return names;
}

int TestAudioIODeviceType::getDefaultDeviceIndex(bool forInput) const
{
    return (forInput ? inputList() : outputs).empty() ? -1 : 0;
}

int TestAudioIODeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    auto* testDevice = dynamic_cast<TestAudioIODevice*>(device);
    if (testDevice == nullptr)
        return -1;
    // With shared lists, the device's output name is its only name, so it is used for input
    // lookups too.
    const auto& name = asInput && separate ? testDevice->inputName : testDevice->outputName;
    return getDeviceNames(asInput).indexOf(name);
}

const TestDeviceInfo* TestAudioIODeviceType::find(const std::vector<TestDeviceInfo>& list,
                                                  const juce::String& name)
{
    // The first entry with a matching name wins; the returned pointer points into the type's own
    // vector.
    for (const auto& d : list)
        if (d.name == name)
            return &d;
    return nullptr;
}

juce::AudioIODevice* TestAudioIODeviceType::createDevice(const juce::String& outputDeviceName,
                                                         const juce::String& inputDeviceName)
{
    const auto* out = find(outputs, outputDeviceName);
    // With shared lists the input is looked up by the output name, so one entry fills both roles.
    const auto* in = find(inputList(), separate ? inputDeviceName : outputDeviceName);
    if (out == nullptr && in == nullptr)
        return nullptr;
    // Counts only devices actually created; the caller takes ownership of the new device.
    ++devicesCreated;
    return new TestAudioIODevice(*this, out, in);
}

//==============================================================================
TestDeviceManager::TestDeviceManager(std::vector<std::unique_ptr<juce::AudioIODeviceType>> types)
    : pendingTypes(std::move(types))
{
}

void TestDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& list)
{
    for (auto& type : pendingTypes)
        list.add(type.release());
    // Ownership has moved to the manager's list; clearing stops a second call from adding released
    // null pointers.
    pendingTypes.clear();
}

TestAudioIODevice* TestDeviceManager::device() const
{
    // Null when no device is open or the open device is not a TestAudioIODevice.
    return dynamic_cast<TestAudioIODevice*>(getCurrentAudioDevice());
}

//==============================================================================
bool TestMidiDeviceLists::isInputEnabled(juce::AudioDeviceManager&, const juce::String& identifier)
{
    return enabledInputs.contains(identifier);
}

void TestMidiDeviceLists::setInputEnabled(juce::AudioDeviceManager& manager, const juce::String& identifier,
                                          bool enabled)
{
    // An unchanged state sends no change message.
    if (enabled == enabledInputs.contains(identifier))
        return;
    if (enabled)
        enabledInputs.add(identifier);
    else
        enabledInputs.removeString(identifier);
    // Asynchronous, like the input toggle it stands in for, whereas a default-output change below
    // is announced synchronously.
    manager.sendChangeMessage();
}

void TestMidiDeviceLists::setDefaultOutput(juce::AudioDeviceManager& manager, const juce::String& identifier)
{
    if (identifier == defaultOutput)
        return;
    defaultOutput = identifier;
    // Counts only real changes, since setting the same identifier returns early.
    ++defaultOutputChanges;
    manager.sendSynchronousChangeMessage();
}
} // namespace WidgetsTest
