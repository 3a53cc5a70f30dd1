#include "adapter/GlidraEffectParameters.h"

#include "aax/AAX_CParameter.h"
#include "aax/AAX_Platform.h"
#include "adapter/GlidraInstanceRegistry.h"
#include "adapter/GlidraStemFormats.h"
#include "outside/InputLimits.h"
#include "outside/NumberText.h"
#include "outside/Utf8Text.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace Glidra::Adapter
{
namespace
{
/** Marks the calling thread as applying a host update among `threads` for its lifetime. */
class HostUpdateScope
{
public:
    explicit HostUpdateScope(std::array<std::atomic<uint32_t>, 8>& threads) noexcept
    {
        const uint32_t self = AAX::Platform::GetCurrentThreadId();
        for (auto& entry : threads)
        {
            uint32_t free = 0;
            if (entry.compare_exchange_strong(free, self))
            {
                claimed = &entry;
                break;
            }
        }
    }
    ~HostUpdateScope()
    {
        if (claimed != nullptr)
            claimed->store(0);
    }
    HostUpdateScope(const HostUpdateScope&) = delete;
    HostUpdateScope& operator=(const HostUpdateScope&) = delete;

private:
    std::atomic<uint32_t>* claimed = nullptr;
};

/** Whether `value` indexes a table of `bound` entries. */
template <typename Number> bool isIndexBelow(int value, Number bound) noexcept
{
    return value >= 0 && static_cast<size_t>(value) < static_cast<size_t>(bound);
}

bool isApplyingHostUpdate(const std::array<std::atomic<uint32_t>, 8>& threads) noexcept
{
    // Most listener calls (a learnt pedal moving on the audio thread among them) come while no host update is
    // being applied: they need not ask which thread they are on.
    const auto busy = [](const auto& entry) { return entry.load() != 0; };
    if (std::none_of(threads.begin(), threads.end(), busy))
        return false;
    const uint32_t self = AAX::Platform::GetCurrentThreadId();
    return std::any_of(threads.begin(), threads.end(),
                       [self](const auto& entry) { return entry.load() == self; });
}

/** The host's value for "no stem", preset before asking for a stem format. */
constexpr int32_t kNoStem = static_cast<int32_t>(0xFF9C0000u);
/** Normalised threshold above which the bypass packet's value means "bypassed". */
constexpr float kBypassThreshold = 0.5f;
/** Orientation flags the host expects for a parameter whose display runs the other way. */
constexpr int32_t kInvertedOrientation = 19;
/** Longest parameter name and its shortened form. */
constexpr int kMaxNameLength = 31;
constexpr int kShortNameLength = 4;
/** The most channels a stem format of this plug-in has (stereo). */
constexpr int kMaxChannels = 2;
/** Longest text a parameter gives when the host sets no maximum. */
constexpr int kLongestText = 255;

/** The value the processor takes a switch to hold: exactly off or on, on from the middle. */
float switchStep(float value) noexcept
{
    return value >= 0.5f ? 1.0f : 0.0f;
}

/** The normalised value a processor parameter holds once it is set to `value`: a switch exactly off or on
    (on from the middle), a choice or a float on its nearest step, within 0..1. */
float valueTakenBy(const juce::AudioProcessorParameter& parameter, double value)
{
    const auto normalised = static_cast<float>(std::clamp(value, 0.0, 1.0));
    if (parameter.isBoolean())
        return switchStep(normalised);
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(&parameter))
        return ranged->convertTo0to1(ranged->convertFrom0to1(normalised));
    return normalised;
}

/** Whether typed text starts with a number (after blanks), as every numeric reading requires. */
bool startsWithNumber(const juce::String& text)
{
    auto p = text.trimStart().getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    return juce::CharacterFunctions::isDigit(*p);
}

/** The normalised value of typed text through the parameter's own reading, or false when the text names
    no value of it (the framework's readings fall back to the first choice or to 0 for any text). */
bool valueOfText(const juce::RangedAudioParameter& parameter, const juce::String& typed, float& value)
{
    const juce::String text = typed.trim();
    if (text.isEmpty())
        return false;
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
    {
        int index = choice->choices.indexOf(text);
        // A choice may also be typed as its number: "12" for "+12".
        if (index < 0 && startsWithNumber(text) && text.containsOnly("+-0123456789"))
            for (int i = 0; i < choice->choices.size() && index < 0; ++i)
                if (startsWithNumber(choice->choices[i]) &&
                    NumberText::readInt(choice->choices[i]) == NumberText::readInt(text))
                    index = i;
        if (index < 0)
            return false;
        value = choice->convertTo0to1(static_cast<float>(index));
        return true;
    }
    if (parameter.isBoolean())
    {
        static const juce::StringArray words{"on", "off", "yes", "no", "true", "false"};
        if (!words.contains(text, true) && !startsWithNumber(text))
            return false;
    }
    else if (!startsWithNumber(text))
    {
        return false;
    }
    value = parameter.getValueForText(text);
    return std::isfinite(value);
}

using FloatParameter = AAX_CParameter<float>;
const AAX_CLinearTaperDelegate<float, 0> kUnitTaper(0.0f, 1.0f);
const AAX_CNumberDisplayDelegate<float, 3, 0> kThreeDecimals;

FloatParameter* makeHostParameter(const char* id, const juce::String& name, float defaultValue,
                                  bool automatable, int steps, int32_t type, int32_t orientation)
{
    auto* parameter = new FloatParameter(id, AAX_CString(name.substring(0, kMaxNameLength).toRawUTF8()),
                                         defaultValue, kUnitTaper, kThreeDecimals, automatable);
    parameter->AddShortenedName(AAX_CString(name.substring(0, kShortNameLength).toRawUTF8()));
    parameter->SetNumberOfSteps(static_cast<uint32_t>(steps));
    parameter->SetType(type);
    parameter->SetOrientation(orientation);
    return parameter;
}
} // namespace

GlidraEffectParameters::GlidraEffectParameters() : processor(createPluginFilter())
{
    InstanceRegistry::add(*this);
}

GlidraEffectParameters::~GlidraEffectParameters()
{
    InstanceRegistry::remove(*this);
    if (auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessor*>(processor.get()))
        glidra->setChangesDoneListener(nullptr);
    if (listening && processor != nullptr)
        processor->removeListener(this);
    listening = false;
    processor.reset();
}

const char* GlidraEffectParameters::identifierOf(int parameterIndex) const noexcept
{
    if (parameterIndex < 0 || parameterIndex >= static_cast<int>(parameterIds.size()))
        return nullptr;
    return parameterIds[static_cast<size_t>(parameterIndex)].c_str();
}

int GlidraEffectParameters::indexOf(AAX_CParamIDPtr id) const
{
    if (id == nullptr)
        return -1;
    for (size_t i = 0; i < parameterIds.size(); ++i)
        if (parameterIds[i] == id)
            return static_cast<int>(i);
    return -1;
}

bool GlidraEffectParameters::applyStemFormats()
{
    int32_t inputFormat = kNoStem;
    int32_t outputFormat = kNoStem;
    if (mController != nullptr)
    {
        mController->GetInputStemFormat(&inputFormat);
        mController->GetOutputStemFormat(&outputFormat);
    }
    auto layout = processor->getBusesLayout();
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;
    layout.inputBuses.getReference(0) = StemFormats::toChannelSet(inputFormat);
    layout.outputBuses.getReference(0) = StemFormats::toChannelSet(outputFormat);
    if (!processor->setBusesLayout(layout))
        return false;
    numChannels = processor->getMainBusNumOutputChannels();
    return numChannels > 0;
}

AAX_Result GlidraEffectParameters::EffectInit()
{
    if (processor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    float sampleRate = 44100.0f;
    if (mController != nullptr)
        mController->GetSampleRate(&sampleRate);
    if (!(sampleRate > 0.0f))
        return AAX_ERROR_INVALID_ARGUMENT;
    if (!applyStemFormats())
        return AAX_ERROR_UNIMPLEMENTED;

    AAX_CBoolean audioSuite = 0;
    if (mController != nullptr && mController->GetIsAudioSuite(&audioSuite) == AAX_SUCCESS)
        processor->setNonRealtime(audioSuite > 0);
    playHead = std::make_unique<GlidraPlayHead>(mTransport.get(), sampleRate);
    processor->setPlayHead(playHead.get());
    processor->setRateAndBufferSizeDetails(sampleRate, Host::kMaxBufferLength);
    processor->prepareToPlay(sampleRate, Host::kMaxBufferLength);
    bypassScratch.setSize(kMaxChannels, Host::kMaxBufferLength);
    if (mController != nullptr)
        mController->SetSignalLatency(processor->getLatencySamples());

    parameterIds.clear();
    const auto& parameters = processor->getParameters();
    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto* parameter = parameters[index];
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*>(parameter);
        parameterIds.push_back(withId != nullptr ? withId->paramID.toStdString() : std::to_string(index));

        const bool discrete = parameter->isDiscrete() || parameter->isBoolean();
        auto* hostParameter = makeHostParameter(
            parameterIds.back().c_str(), parameter->getName(kMaxNameLength), parameter->getDefaultValue(),
            parameter->isAutomatable(), std::min(parameter->getNumSteps(), kMaxHostSteps),
            discrete ? AAX_eParameterType_Discrete : AAX_eParameterType_Continuous,
            parameter->isOrientationInverted() ? kInvertedOrientation : 0);
        if (!mParameterManager.AddParameter(hostParameter))
            delete hostParameter;
    }

    // The processor names no bypass parameter of its own, so the host gets one here; its value reaches
    // the algorithm callback as the packet of field 3.
    auto* bypass = makeHostParameter(kAAX_MasterBypassID, "Master Bypass", 0.0f, true, 2,
                                     AAX_eParameterType_Discrete, 0);
    if (!mParameterManager.AddParameter(bypass))
        delete bypass;
    mPacketDispatcher.RegisterPacket(kAAX_MasterBypassID, static_cast<int32_t>(Host::kFieldBypassPort));

    processor->addListener(this);
    if (auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessor*>(processor.get()))
        glidra->setChangesDoneListener(this);
    listening = true;
    return AAX_SUCCESS;
}

acfResult GlidraEffectParameters::Uninitialize()
{
    if (auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessor*>(processor.get()))
        glidra->setChangesDoneListener(nullptr);
    if (listening && processor != nullptr)
        processor->removeListener(this);
    listening = false;
    if (processor != nullptr)
    {
        processor->releaseResources();
        processor->setPlayHead(nullptr); // the transport it reads goes with the base's proxies
    }
    playHead.reset();
    parameterIds.clear();
    return AAX_CEffectParameters::Uninitialize();
}

acfResult GlidraEffectParameters::SetParameterNormalizedValue(AAX_CParamIDPtr id, double value)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (!std::isfinite(value))
        return AAX_ERROR_INVALID_ARGUMENT;
    parameter->SetValueWithFloat(static_cast<float>(value));
    return AAX_SUCCESS;
}

acfResult GlidraEffectParameters::UpdateParameterNormalizedValue(AAX_CParamIDPtr id, double value,
                                                                 int32_t source)
{
    const int index = indexOf(id);
    auto* parameter = index >= 0 && processor != nullptr ? processor->getParameters()[index] : nullptr;
    // The host parameter keeps the value the processor takes, not the one the host sent: a value between a
    // choice's or a switch's steps, or finer than a float's interval, is stored as the step the processor
    // snaps it to. Otherwise the controls chunk would save a value the processor state does not hold, and a
    // restored save would move the host's values and never compare equal.
    if (parameter != nullptr && std::isfinite(value))
        value = valueTakenBy(*parameter, value);
    const acfResult result = AAX_CEffectParameters::UpdateParameterNormalizedValue(id, value, source);
    if (result != AAX_SUCCESS)
        return result;
    AAX_IParameter* hostParameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr || hostParameter == nullptr)
        return result;

    // The value the host parameter now holds (its taper keeps it within 0..1). Set through the processor,
    // so that it never lands in the middle of a whole-state load.
    const auto stored = static_cast<float>(hostParameter->GetNormalizedValue());
    if (parameter->getValue() != stored)
    {
        const HostUpdateScope applying{hostUpdateThreads};
        if (auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessor*>(processor.get()))
            glidra->setParameterNotifyingHost(index, stored);
        else
            parameter->setValueNotifyingHost(stored);
    }
    return result;
}

void GlidraEffectParameters::audioProcessorParameterChanged(juce::AudioProcessor*, int parameterIndex,
                                                            float newValue)
{
    if (isApplyingHostUpdate(hostUpdateThreads) || identifierOf(parameterIndex) == nullptr)
        return;
    // The host learns a switch's own step, not the fraction it was set with.
    const auto* parameter = processor != nullptr ? processor->getParameters()[parameterIndex] : nullptr;
    queueChange(ChangeKind::value, parameterIndex,
                parameter != nullptr && parameter->isBoolean() ? switchStep(newValue) : newValue);
}

void GlidraEffectParameters::queueChange(ChangeKind kind, int parameterIndex, float value)
{
    // Inside the listener call the framework holds the parameter's listener lock, and often the processor
    // its load exclusion: a host that hands the call to another thread and waits would wait for that thread,
    // which may need either. So nothing goes to the host from here.
    const uint32_t audio = audioThread.load(std::memory_order_relaxed);
    if (audio == 0 || audio != AAX::Platform::GetCurrentThreadId())
    {
        mHostCalls.Add([this, kind, parameterIndex, value] { sendChange(kind, parameterIndex, value); });
        return;
    }
    // The audio thread keeps the block's changes in place, without a lock or an allocation. A block that
    // makes more than there is room for moves a parameter's last kept value on instead: the host then hears
    // the same parameters in the same order, with their newest values. The last places are kept for the
    // releases of the touches kept, and for a parameter's first value; a touch that finds no room is left
    // out together with its release.
    const bool roomForAny = numBlockChanges < kMaxBlockChanges - kReservedBlockChanges;
    const bool dropsOwnRelease = kind == ChangeKind::release &&
                                 isIndexBelow(parameterIndex, droppedTouches.size()) &&
                                 droppedTouches[static_cast<size_t>(parameterIndex)] > 0;
    if (dropsOwnRelease)
    {
        --droppedTouches[static_cast<size_t>(parameterIndex)];
        return;
    }
    if (kind == ChangeKind::value && !roomForAny)
        for (size_t i = numBlockChanges; i-- > 0;)
            if (blockChanges[i].kind == ChangeKind::value && blockChanges[i].parameterIndex == parameterIndex)
            {
                blockChanges[i].value = value;
                return;
            }
    if (kind == ChangeKind::touch && !roomForAny)
    {
        if (isIndexBelow(parameterIndex, droppedTouches.size()))
            ++droppedTouches[static_cast<size_t>(parameterIndex)];
        return;
    }
    if (numBlockChanges < kMaxBlockChanges)
        blockChanges[numBlockChanges++] = {kind, parameterIndex, value};
}

void GlidraEffectParameters::sendChange(ChangeKind kind, int parameterIndex, float value)
{
    const char* id = identifierOf(parameterIndex);
    if (id == nullptr)
        return;
    switch (kind)
    {
    case ChangeKind::touch:
        TouchParameter(id);
        break;
    case ChangeKind::value:
        SetParameterNormalizedValue(id, value);
        break;
    case ChangeKind::release:
        ReleaseParameter(id);
        break;
    }
}

void GlidraEffectParameters::sendBlockChanges() noexcept
{
    for (size_t i = 0; i < numBlockChanges; ++i)
        sendChange(blockChanges[i].kind, blockChanges[i].parameterIndex, blockChanges[i].value);
    numBlockChanges = 0;
    droppedTouches.fill(0);
}

void GlidraEffectParameters::changesDone()
{
    // A host update causes nothing to send (its echo is not sent back), and other threads send what they
    // queued themselves: the host's answer must not make the calls of loads that are queued behind posts
    // the host has not answered yet, or a host that handles a post made on its own answering thread at once
    // would hear a later load's requests before an earlier one's.
    if (!isApplyingHostUpdate(hostUpdateThreads))
        mHostCalls.Send();
}

const juce::RangedAudioParameter* GlidraEffectParameters::textParameterOf(AAX_CParamIDPtr id) const
{
    if (id != nullptr && std::strcmp(id, kAAX_MasterBypassID) == 0)
        return &bypassTexts;
    const int index = indexOf(id);
    if (index < 0 || processor == nullptr)
        return nullptr;
    return dynamic_cast<const juce::RangedAudioParameter*>(processor->getParameters()[index]);
}

acfResult GlidraEffectParameters::GetParameterStringFromValue(AAX_CParamIDPtr id, double value,
                                                              AAX_IString* text, int32_t maxLength)
{
    const auto* parameter = textParameterOf(id);
    if (parameter == nullptr || mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (text == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    if (std::isnan(value))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    const int length = maxLength > 0 ? std::min<int>(maxLength, kLongestText) : kLongestText;
    const auto normalised = static_cast<float>(std::clamp(value, 0.0, 1.0));
    *text = AAX_CString(parameter->getText(normalised, length).substring(0, length).toRawUTF8());
    return AAX_SUCCESS;
}

acfResult GlidraEffectParameters::GetParameterValueFromString(AAX_CParamIDPtr id, double* value,
                                                              const AAX_IString& text)
{
    const auto* parameter = textParameterOf(id);
    if (parameter == nullptr)
        return AAX_CEffectParameters::GetParameterValueFromString(id, value, text);
    if (mParameterManager.GetParameterByID(id) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The host's bytes become the framework's string only when they are UTF-8: text typed in a host that
    // uses another encoding is no value, as any other text that reads as none.
    juce::String typed;
    float normalised = 0.0f;
    if (!Utf8Text::toString(text.Get(), typed) || !valueOfText(*parameter, typed, normalised))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    if (value == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *value = normalised;
    return AAX_SUCCESS;
}

void GlidraEffectParameters::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    if (processor == nullptr)
        return;
    if (details.latencyChanged && mController != nullptr)
        mController->SetSignalLatency(processor->getLatencySamples());
    if (details.parameterInfoChanged)
    {
        // Names follow the processor's when it reports that they changed.
        const auto& parameters = processor->getParameters();
        for (int index = 0; index < parameters.size(); ++index)
        {
            AAX_IParameter* hostParameter = mParameterManager.GetParameterByID(identifierOf(index));
            const juce::String name = parameters[index]->getName(kMaxNameLength);
            if (hostParameter != nullptr && name != hostParameter->Name().Get())
                hostParameter->SetName(AAX_CString(name.toRawUTF8()));
        }
    }
}

void GlidraEffectParameters::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*,
                                                                       int parameterIndex)
{
    if (identifierOf(parameterIndex) != nullptr)
        queueChange(ChangeKind::touch, parameterIndex, 0.0f);
}

void GlidraEffectParameters::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*,
                                                                     int parameterIndex)
{
    if (identifierOf(parameterIndex) != nullptr)
        queueChange(ChangeKind::release, parameterIndex, 0.0f);
}

acfResult GlidraEffectParameters::ResetFieldData(uint32_t fieldIndex, void* data, uint32_t size)
{
    if (fieldIndex == Host::kFieldPrivateData && data != nullptr && size >= sizeof(GlidraEffectParameters*))
    {
        std::memset(data, 0, size);
        GlidraEffectParameters* self = this;
        std::memcpy(data, &self, sizeof self);
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::ResetFieldData(fieldIndex, data, size);
}

// ---------------------------------------------------------------------------------------------------
// The processor's state chunk, after the controls-state chunk

acfResult GlidraEffectParameters::GetNumberOfChunks(int32_t* count)
{
    const acfResult result = AAX_CEffectParameters::GetNumberOfChunks(count);
    if (result == AAX_SUCCESS)
        ++*count;
    return result;
}

acfResult GlidraEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId)
{
    int32_t baseCount = 0;
    AAX_CEffectParameters::GetNumberOfChunks(&baseCount);
    if (index == baseCount && chunkId != nullptr)
    {
        *chunkId = kProcessorChunkID;
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkIDFromIndex(index, chunkId);
}

acfResult GlidraEffectParameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size)
{
    if (chunkId != kProcessorChunkID)
        return AAX_CEffectParameters::GetChunkSize(chunkId, size);
    if (size == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    if (processor == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const std::scoped_lock lock(mChunkLock);
    AAX_CChunkSnapshots::Snapshot snapshot = processorStateSnapshot();
    *size = static_cast<uint32_t>(snapshot.data.size());
    processorChunkSnapshots.Keep(std::move(snapshot));
    return AAX_SUCCESS;
}

acfResult GlidraEffectParameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk)
{
    if (chunkId != kProcessorChunkID)
        return AAX_CEffectParameters::GetChunk(chunkId, chunk);
    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    if (processor == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const std::scoped_lock lock(mChunkLock);
    // The record was allocated for the size a query reported, maybe another thread's, and the state may
    // have grown since: what is written is the state that query made, or what the size field has room for.
    return processorChunkSnapshots.Fill(
        chunk, [this] { return std::optional<AAX_CChunkSnapshots::Snapshot>(processorStateSnapshot()); });
}

AAX_CChunkSnapshots::Snapshot GlidraEffectParameters::processorStateSnapshot()
{
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    AAX_CChunkSnapshots::Snapshot snapshot;
    const auto* bytes = static_cast<const uint8_t*>(state.getData());
    snapshot.data.assign(bytes, bytes + state.getSize());
    return snapshot;
}

acfResult GlidraEffectParameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    if (chunkId != kProcessorChunkID)
        return AAX_CEffectParameters::SetChunk(chunkId, chunk);
    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    if (chunk->fSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    if (processor == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Empty, or larger than any state the product writes: refused before a byte of it is read.
    if (chunk->fSize == 0 || chunk->fSize > InputLimits::maxStateBytes)
        return AAX_ERROR_MALFORMED_CHUNK;
    auto* glidra = dynamic_cast<TonvaleGlidraAudioProcessor*>(processor.get());
    if (glidra == nullptr)
    {
        processor->setStateInformation(AAX_ChunkData(chunk), chunk->fSize);
        mHostCalls.Send();
        return AAX_SUCCESS;
    }
    // The whole state, its program included, is applied as one step of the processor's, which another load
    // (a second restore, a program change, the user's preset step) comes before or after, never between;
    // the host hears of it once the step is done, with no lock held.
    const bool loaded = glidra->loadStateInformation(AAX_ChunkData(chunk), chunk->fSize);
    mHostCalls.Send();
    // Data that is no state of this processor leaves its values as they were; the host hears that the
    // setting did not load, so that it can tell the user.
    return loaded ? AAX_SUCCESS : AAX_ERROR_MALFORMED_CHUNK;
}

// ---------------------------------------------------------------------------------------------------
// Audio

void GlidraEffectParameters::process(const Host::AlgorithmContext& context) noexcept
{
    const int length = context.bufferLength != nullptr ? *context.bufferLength : 0;
    const int channels = std::min(numChannels, kMaxChannels);
    if (length <= 0 || context.outputChannels == nullptr || processor == nullptr || channels <= 0)
        return;

    float* const* outputs = context.outputChannels;
    for (int channel = 0; channel < channels; ++channel)
    {
        const float* input = context.inputChannels != nullptr ? context.inputChannels[channel] : nullptr;
        if (input == nullptr)
            std::fill(outputs[channel], outputs[channel] + length, 0.0f);
        else if (input != outputs[channel])
            std::memcpy(outputs[channel], input, sizeof(float) * static_cast<size_t>(length));
    }

    float bypass = 0.0f;
    if (context.bypassPacket != nullptr)
        std::memcpy(&bypass, context.bypassPacket, sizeof bypass);
    // Master bypass passes the input on unchanged, but the processor keeps running on a copy whose output
    // is discarded: its delay lines and filters follow the present, so switching back resumes from now
    // rather than replaying what was heard before, and MIDI learn and control keep working.
    const bool bypassed = bypass >= kBypassThreshold;

    midi.fill(context.midiNode, length);

    audioThread.store(AAX::Platform::GetCurrentThreadId(), std::memory_order_relaxed);
    processLocked(outputs, channels, length, bypassed);
    // What the block's MIDI changed reaches the host now, in order, with the callback lock and every
    // parameter's listener lock released.
    sendBlockChanges();
    audioThread.store(0, std::memory_order_relaxed);
}

void GlidraEffectParameters::processLocked(float* const* outputs, int channels, int length,
                                           bool bypassed) noexcept
{
    // Never wait for the message thread: while it holds the lock (loading a program or state) the block
    // comes out silent, as a suspended processor's would (or, bypassed, as the input).
    const juce::ScopedTryLock lock(processor->getCallbackLock());
    if (!lock.isLocked())
    {
        if (!bypassed)
            for (int channel = 0; channel < channels; ++channel)
                std::fill(outputs[channel], outputs[channel] + length, 0.0f);
        return;
    }
    for (int start = 0; start < length; start += Host::kMaxBufferLength)
    {
        const int count = std::min(Host::kMaxBufferLength, length - start);
        float* piece[kMaxChannels] = {};
        for (int channel = 0; channel < channels; ++channel)
        {
            piece[channel] = outputs[channel] + start;
            if (bypassed)
            {
                float* copy = bypassScratch.getWritePointer(channel);
                std::memcpy(copy, piece[channel], sizeof(float) * static_cast<size_t>(count));
                piece[channel] = copy;
            }
        }
        processPiece(piece, start, count, length);
    }
}

void GlidraEffectParameters::processPiece(float* const* channels, int start, int length,
                                          int callLength) noexcept
{
    juce::AudioBuffer<float> buffer(channels, std::min(numChannels, kMaxChannels), length);
    if (start == 0 && length == callLength)
    {
        processor->processBlock(buffer, midi.events());
        return;
    }
    midi.slice(start, length);
    processor->processBlock(buffer, midi.piece());
}
} // namespace Glidra::Adapter
