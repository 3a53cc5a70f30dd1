#include "processor/TonvaleGlidraAudioProcessor.h"
#include "outside/NumberText.h"

#include <cmath>
#include <limits>

namespace
{
/** The interval list: "-36", then "-24" to "+24"; index 25 is "0". */
juce::StringArray intervalChoices()
{
    juce::StringArray choices{"-36"};
    for (int semitones = -24; semitones <= 24; ++semitones)
        choices.add(semitones > 0 ? "+" + juce::String(semitones) : juce::String(semitones));
    return choices;
}

/** Identifiers are "TGPS_" and six digits, the parameter index times 100. */
juce::ParameterID parameterId(int index)
{
    return {"TGPS_" + juce::String(index * 100).paddedLeft('0', 6), 1};
}

juce::NormalisableRange<float> unitRange()
{
    // Steps of 0.00001, the resolution of the five-decimal values in state and preset files.
    return {0.0f, 1.0f, 0.00001f, 1.0f, false};
}

// Text a host or a user gives a parameter is read with the safe reader; the framework's own readings
// (String::getFloatValue, getIntValue) are undefined for an overlong exponent or a number beyond the int
// range. The texts shown stay the framework's.

/** Decimals a float parameter's text shows: its values step by 0.00001. */
constexpr int floatTextDecimals = 5;

juce::AudioParameterFloatAttributes floatAttributes()
{
    // Written as the framework writes them, but with a decimal point whatever locale the host has set.
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction(
            [](float value, int maximumLength)
            {
                const auto text = NumberText::writeDouble((double)value, floatTextDecimals);
                return maximumLength > 0 ? text.substring(0, maximumLength) : text;
            })
        .withValueFromStringFunction([](const juce::String& text) { return NumberText::readFloat(text); });
}

juce::AudioParameterBoolAttributes boolAttributes()
{
    // The framework's words, then the whole number the text starts with: on unless it is 0, so "0.9" (read as
    // 0) is off and "1.5" on. (This is the framework's own reading, which hosts already see.)
    return juce::AudioParameterBoolAttributes().withValueFromStringFunction(
        [](const juce::String& text)
        {
            static const juce::StringArray onWords{"on", "yes", "true"};
            static const juce::StringArray offWords{"off", "no", "false"};
            const auto lower = text.toLowerCase();
            if (onWords.contains(lower))
                return true;
            if (offWords.contains(lower))
                return false;
            return NumberText::readInt(text) != 0;
        });
}
} // namespace

juce::AudioProcessor::BusesProperties TonvaleGlidraAudioProcessor::busesProperties()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

TonvaleGlidraAudioProcessor::TonvaleGlidraAudioProcessor() : juce::AudioProcessor(busesProperties())
{
    const auto intervals = intervalChoices();

    auto add = [this](auto* parameter, auto*& typedPointer)
    {
        typedPointer = parameter;
        const int index = getParameters().size();
        addParameter(parameter);
        parameterDescriptors.add(
            new ParameterDescriptor(ParameterDescriptor::fromParameter(*parameter, index)));
        parameter->addListener(this);
    };

    add(new juce::AudioParameterBool(parameterId(0), "onBypass", true, boolAttributes()), onBypass);
    add(new juce::AudioParameterFloat(parameterId(1), "pedalPos", unitRange(), 0.0f, floatAttributes()),
        pedalPos);
    add(new juce::AudioParameterChoice(parameterId(2), "pitchStart", intervals, 25), pitchStart);
    add(new juce::AudioParameterChoice(parameterId(3), "pitchEnd", intervals, 37), pitchEnd);
    add(new juce::AudioParameterFloat(parameterId(4), "wetLevel", unitRange(), 0.5f, floatAttributes()),
        wetLevel);
    add(new juce::AudioParameterFloat(parameterId(5), "dryLevel", unitRange(), 0.0f, floatAttributes()),
        dryLevel);
    add(new juce::AudioParameterBool(parameterId(6), "linkOn", true, boolAttributes()), linkOn);
    add(new juce::AudioParameterBool(parameterId(7), "lowpassDryIn", false, boolAttributes()), lowpassDryIn);
    add(new juce::AudioParameterFloat(parameterId(8), "lowpassFreq", unitRange(), 1.0f, floatAttributes()),
        lowpassFreq);

    for (int slot = 0; slot < 2; ++slot)
    {
        auto* d = parameterDescriptors[slot];
        midiMappingSlots.add(new MidiMappingSlot{slot, d != nullptr ? d->name : juce::String()});
    }
    midiMappings = std::make_unique<AtomicMidiMapping[]>((size_t)midiMappingSlots.size());

    parameterChangedFlag = false;
    programValuesChangedFlag = false;
    programChangedFlag = false;
    dspLive = false;
    blockSize = 512;
    maxBlockSize = 0;

    initialiseProgramTable();
    prepared = false;
}

TonvaleGlidraAudioProcessor::~TonvaleGlidraAudioProcessor()
{
    for (auto* parameter : getParameters())
        parameter->removeListener(this);
    midiMappings.reset();
    lastStateXml.reset();
}

juce::RangedAudioParameter* TonvaleGlidraAudioProcessor::getParameterObject(int index) const
{
    if (!juce::isPositiveAndBelow(index, parameterDescriptors.size()))
        return nullptr;
    return dynamic_cast<juce::RangedAudioParameter*>(getParameters()[index]);
}

void TonvaleGlidraAudioProcessor::initialiseProgramTable()
{
    currentProgram = 0;
    for (auto& program : programs)
    {
        program.activeChannel = 0;
        for (int channel = 0; channel < numChannelsPerProgram; ++channel)
        {
            program.presetPath[channel] = defaultPresetPath;
            for (int i = 0; i < parameterDescriptors.size() && i < numParameters; ++i)
            {
                const auto* d = parameterDescriptors[i];
                const float normalised = d->normalise(d->defaultValue);
                program.values[channel][i] = normalised;
                getParameters()[i]->setValue(normalised);
            }
        }
    }
    for (int slot = 0; slot < midiMappingSlots.size(); ++slot)
        midiMappings[(size_t)slot].store({false, 0, -1});
}

//======================================================================================================================
// Framework overrides

const juce::String TonvaleGlidraAudioProcessor::getName() const
{
    return productName;
}

void TonvaleGlidraAudioProcessor::releaseResources() {}

double TonvaleGlidraAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool TonvaleGlidraAudioProcessor::acceptsMidi() const
{
    return true;
}

bool TonvaleGlidraAudioProcessor::producesMidi() const
{
    return false;
}

bool TonvaleGlidraAudioProcessor::isMidiEffect() const
{
    return false;
}

namespace
{
std::atomic<TonvaleGlidraAudioProcessor::EditorFactory> editorFactory{nullptr};
}

void TonvaleGlidraAudioProcessor::setEditorFactory(EditorFactory factory) noexcept
{
    editorFactory.store(factory);
}

juce::AudioProcessorEditor* TonvaleGlidraAudioProcessor::createEditor()
{
    const auto factory = editorFactory.load();
    return factory != nullptr ? factory(*this) : nullptr;
}

bool TonvaleGlidraAudioProcessor::hasEditor() const
{
    return true;
}

int TonvaleGlidraAudioProcessor::getNumPrograms()
{
    return numPrograms;
}

int TonvaleGlidraAudioProcessor::getCurrentProgram()
{
    return currentProgram;
}

void TonvaleGlidraAudioProcessor::changeProgramName(int, const juce::String&) {}

bool TonvaleGlidraAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

juce::File TonvaleGlidraAudioProcessor::getUserPresetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Orvane")
        .getChildFile("Presets")
        .getChildFile("TonvaleGlidra");
}

juce::File TonvaleGlidraAudioProcessor::resolvePresetPath(const juce::String& storedPath)
{
    // A full path names the file as it stands: on Linux a backslash is an ordinary character of a file
    // name, so turning it into a separator would name another file (and Save would make a folder for it).
    if (juce::File::isAbsolutePath(storedPath))
        return juce::File(storedPath);
    // Relative paths (the program defaults) were written on Windows with backslashes: either separator
    // resolves on every platform.
    const auto separator = juce::File::getSeparatorChar();
    const auto path = storedPath.replaceCharacter('\\', separator).replaceCharacter('/', separator);
    return getUserPresetFolder().getChildFile(path);
}

const juce::String TonvaleGlidraAudioProcessor::getProgramName(int index)
{
    if (!juce::isPositiveAndBelow(index, numPrograms))
        return {};
    const auto& program = programs[(size_t)index];
    return resolvePresetPath(program.presetPath[program.channelIndex()]).getFileNameWithoutExtension();
}

//======================================================================================================================
// Programs and the editor's services

void TonvaleGlidraAudioProcessor::setCurrentProgram(int index)
{
    if (static_cast<unsigned>(index) > static_cast<unsigned>(numPrograms - 1))
        return;

    // Processing stops before the index changes: a block that is still running (with its MIDI-driven
    // changes) finishes into the program it began with.
    const WholesaleLoad load(*this);

    // The values to load are taken before the switch: a host change that arrives while they load lands in
    // the new program's table, and must not replace the value that the load then reads back from there.
    const auto& program = programs[(size_t)index];
    const int channel = program.channelIndex();
    const int count = juce::jmin(parameterDescriptors.size(), numParameters);
    std::array<float, numParameters> values{};
    for (int i = 0; i < count; ++i)
        values[(size_t)i] = program.values[channel][i];

    currentProgram = index;
    for (int i = 0; i < count; ++i)
        getParameters()[i]->setValueNotifyingHost(values[(size_t)i]);

    if (prepared)
        pushParametersToDsp();

    programValuesChangedFlag = true;
    programChangedFlag = true;
    parameterChangedFlag = true;
}

void TonvaleGlidraAudioProcessor::setParameterNotifyingHost(int index, float normalisedValue)
{
    if (!juce::isPositiveAndBelow(index, parameterDescriptors.size()))
        return;
    const LoadExclusion exclusion(*this);
    getParameters()[index]->setValueNotifyingHost(normalisedValue);
}

float TonvaleGlidraAudioProcessor::getProgramParameterValue(int index) const
{
    if (!juce::isPositiveAndBelow(index, juce::jmin(parameterDescriptors.size(), numParameters)))
        return 0.0f;
    const auto& program = programs[(size_t)juce::jlimit(0, numPrograms - 1, currentProgram.load())];
    return program.values[program.channelIndex()][index];
}

void TonvaleGlidraAudioProcessor::refreshDspIfPrepared()
{
    if (prepared)
        pushParametersToDsp();
}

//======================================================================================================================
// Audio and parameter flow

void TonvaleGlidraAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    blockSize = samplesPerBlock;
    bool grew = false;
    if (maxBlockSize < samplesPerBlock)
    {
        maxBlockSize = samplesPerBlock;
        grew = true;
    }
    shifter.setSampleRate((float)sampleRate);
    shifter.setMaximumBlockSize(blockSize, grew);
    pushParametersToDsp();

    // A learn request made before this point is dropped: preparing ends any learn.
    pendingLearnSlot = -1;
    midiLearnActive = false;
    prepared = true;
    // Three seconds of samples. A rate whose window cannot be an int (NaN, infinite, negative, absurdly
    // large) would make the conversion undefined: such a rate counts as the rate the shifter settled on.
    const double seconds = 3.0;
    const double samples = sampleRate * seconds;
    const int window = (samples >= 0.0 && samples <= (double)std::numeric_limits<int>::max())
                           ? (int)samples
                           : (int)((double)shifter.getSampleRate() * seconds);
    midiLearnWindow = window;
    midiLearnElapsed = window;
}

void TonvaleGlidraAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();
    const int inputs = getTotalNumInputChannels();
    const int outputs = juce::jmin(getTotalNumOutputChannels(), bufferChannels);

    for (int channel = inputs; channel < outputs; ++channel)
        buffer.clear(channel, 0, numSamples);

    if (!prepared)
        return;

    if (isSuspended())
    {
        for (int channel = 0; channel < outputs; ++channel)
            buffer.clear(channel, 0, numSamples);
        return;
    }

    handleMidi(midi, numSamples);

    // The shifter is sized for the block size of the last prepare and would have to grow (allocate) for a
    // longer block: a host that sends more than it announced gets the block processed in pieces.
    const int chunk = juce::jmax(1, blockSize);
    if (inputs == 1 && bufferChannels >= 1)
    {
        auto* samples = buffer.getWritePointer(0);
        for (int start = 0; start < numSamples; start += chunk)
            shifter.processMono(samples + start, juce::jmin(chunk, numSamples - start));
    }
    else if (inputs == 2 && bufferChannels >= 2)
    {
        auto* left = buffer.getWritePointer(0);
        auto* right = buffer.getWritePointer(1);
        for (int start = 0; start < numSamples; start += chunk)
            shifter.processStereo(left + start, right + start, juce::jmin(chunk, numSamples - start));
    }
}

void TonvaleGlidraAudioProcessor::parameterValueChanged(int parameterIndex, float newValue)
{
    if (!juce::isPositiveAndBelow(parameterIndex, parameterDescriptors.size()))
        return;
    applyParameterChange(parameterIndex, newValue);
    parameterChangedFlag = true;
}

void TonvaleGlidraAudioProcessor::parameterGestureChanged(int, bool) {}

void TonvaleGlidraAudioProcessor::applyParameterChange(int index, float newValue)
{
    if (!juce::isPositiveAndBelow(index, juce::jmin(parameterDescriptors.size(), numParameters)))
        return;

    // A host may send anything; the table only ever holds normalised values, and a switch only 0 or 1.
    const float stored =
        switchValue(index, std::isfinite(newValue) ? juce::jlimit(0.0f, 1.0f, newValue) : 0.0f);
    auto* parameter = getParameters()[index];
    // The framework keeps a switch's value as it was set (a host's linear automation gives 0.3), reads it as
    // on from 0.5 and would hand the fraction to the shifter and the host; the parameter holds the switch's
    // own value instead, through the plain set that informs nobody again.
    if (isSwitch(index) && parameter->getValue() != stored)
        parameter->setValue(stored);
    auto& program = programs[(size_t)juce::jlimit(0, numPrograms - 1, currentProgram.load())];
    program.values[program.channelIndex()][index] = stored;
    programValuesChangedFlag = true;

    const int dspIndex = dspIndexMap[(size_t)index];
    shifter.setParameter(dspIndex, switchValue(index, parameter->getValue()));
    if (dspLive)
        shifter.parameterChanged(dspIndex);
}

bool TonvaleGlidraAudioProcessor::isSwitch(int index) const noexcept
{
    const auto* d = parameterDescriptors[index];
    return d != nullptr && d->maxIndex == 0 && !d->isChoice;
}

float TonvaleGlidraAudioProcessor::switchValue(int index, float value) const noexcept
{
    if (!isSwitch(index))
        return value;
    return value >= 0.5f ? 1.0f : 0.0f;
}

TonvaleGlidraAudioProcessor::LoadExclusion::LoadExclusion(TonvaleGlidraAudioProcessor& owner)
    : processor(owner)
{
    processor.loadLock.lock();
    ++processor.loadDepth;
}

TonvaleGlidraAudioProcessor::LoadExclusion::~LoadExclusion()
{
    const bool outermost = --processor.loadDepth == 0;
    processor.loadLock.unlock();
    // Told with the exclusion released: what the listener sends may bring a host's call that makes a step.
    if (outermost)
        if (auto* listener = processor.changesDoneListener.load())
            listener->changesDone();
}

TonvaleGlidraAudioProcessor::WholesaleLoad::WholesaleLoad(TonvaleGlidraAudioProcessor& owner)
    : exclusion(owner), processor(owner)
{
    // The framework's suspend flag is a flag, not a count: a load that ended first would let blocks through
    // while another still resets the shifter. The count of open spans decides; suspending takes the callback
    // lock, so a block under way finishes first.
    const std::scoped_lock lock(processor.loadSpanLock);
    if (processor.openLoadSpans++ == 0)
        processor.suspendProcessing(true);
    processor.dspLive = false;
}

TonvaleGlidraAudioProcessor::WholesaleLoad::~WholesaleLoad()
{
    const std::scoped_lock lock(processor.loadSpanLock);
    if (--processor.openLoadSpans == 0)
        processor.suspendProcessing(false);
}

void TonvaleGlidraAudioProcessor::pushParametersToDsp()
{
    // Two loads' pushes at once would reset and sync the shifter over each other.
    const std::scoped_lock lock(dspPushLock);
    shifter.reset();
    for (int i = 0; i < parameterDescriptors.size() && i < numParameters; ++i)
        shifter.setParameter(dspIndexMap[(size_t)i], switchValue(i, getParameters()[i]->getValue()));
    shifter.syncToParameters();
    dspLive = true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TonvaleGlidraAudioProcessor();
}
