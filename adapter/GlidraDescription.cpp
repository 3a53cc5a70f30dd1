/*
 * Builds the host's description of the effect from a temporary processor. describeEffect registers
 * names, category and the two creation callbacks. It then tries every input/output stem-format
 * pair and adds one component for each pair that both the host and the processor accept, with
 * context fields, MIDI node, property map and native processing callback. GetEffectDescriptions
 * keeps the framework in use for the whole call, reads the host's stem-format feature once, and
 * registers the collection-level identity after the effect is described.
 */
#include "adapter/GlidraDescription.h"

#include "adapter/GlidraCallbacks.h"
#include "adapter/GlidraFramework.h"
#include "adapter/GlidraHostConventions.h"
#include "adapter/GlidraStemFormats.h"
#include "aax/AAX_ICollection.h"
#include "aax/AAX_IComponentDescriptor.h"
#include "aax/AAX_IDescriptionHost.h"
#include "aax/AAX_IEffectDescriptor.h"
#include "aax/AAX_IFeatureInfo.h"
#include "aax/AAX_IPropertyMap.h"
#include "aax/AAX_Properties.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Glidra::Description
{
std::unique_ptr<juce::AudioProcessor> makeTemporaryProcessor()
{
    // The wrapper type is switched only around createPluginFilter(), so that the constructor sees
    // an AAX wrapper; the previous value is put back before returning.
    const auto previous = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_AAX;
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
    return processor;
}

namespace
{

/** Whether the processor accepts the pair as its main input and output layout. */
bool processorAccepts(juce::AudioProcessor& processor, int32_t inputFormat, int32_t outputFormat)
{
    // A copy of the current layout: only bus 0 on each side is replaced, any further buses keep
    // their present sets, and the processor's own layout stays untouched because this is only a
    // query.
    auto layout = processor.getBusesLayout();
    if (!layout.inputBuses.isEmpty())
        layout.inputBuses.getReference(0) = StemFormats::toChannelSet(inputFormat);
    if (!layout.outputBuses.isEmpty())
        layout.outputBuses.getReference(0) = StemFormats::toChannelSet(outputFormat);
    return processor.checkBusesLayoutSupported(layout);
}

void describeComponent(AAX_IComponentDescriptor& component, const juce::String& name, int32_t inputFormat,
                       int32_t outputFormat)
{
    using namespace Glidra::Host;
    // Each field goes to its own index from GlidraHostConventions.h; the host's context structure
    // is laid out by these indices.
    component.AddAudioIn(kFieldAudioIn);
    component.AddAudioOut(kFieldAudioOut);
    component.AddAudioBufferLength(kFieldBufferLength);
    component.AddDataInPort(kFieldBypassPort, kBypassPacketSize, kBypassPortBufferKind);
    component.AddMIDINode(kFieldMidiNode, kMidiNodeKind, name.toRawUTF8(), kMidiChannelMask);
    component.AddPrivateData(kFieldPrivateData, kPrivateDataSize, 0);
    component.AddPrivateData(kFieldPrivateDataSmall, kPrivateDataSmallSize, 0);
    // Fields 7 and 8 would carry meters and a side-chain input; this processor has neither, so they
    // are plain per-instance data.
    component.AddPrivateData(kFieldPrivateDataMeters, kPrivateDataSize, 0);
    component.AddPrivateData(kFieldPrivateDataSideChain, kPrivateDataSize, 0);

    // The map may be null; the processing callback is then registered with no properties.
    AAX_IPropertyMap* properties = component.NewPropertyMap();
    if (properties != nullptr)
    {
        const auto input = StemFormats::toChannelSet(inputFormat);
        const auto output = StemFormats::toChannelSet(outputFormat);
        properties->AddProperty(AAX_eProperty_ManufacturerID, StemFormats::fourCharCode(kManufacturerCode));
        properties->AddProperty(AAX_eProperty_ProductID, StemFormats::fourCharCode(kProductCode));
        properties->AddProperty(AAX_eProperty_HostFlag60, 1);
        properties->AddProperty(AAX_eProperty_InputStemFormat, inputFormat);
        properties->AddProperty(AAX_eProperty_OutputStemFormat, outputFormat);
        // Both plug-in identifiers are derived from the channel-set pair, so each component
        // carries identifiers that follow its own formats.
        properties->AddProperty(AAX_eProperty_PlugInID_Native, StemFormats::nativePluginId(input, output));
        properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                                StemFormats::audioSuitePluginId(input, output));
        properties->AddProperty(AAX_eProperty_HostFlag304, 1);
    }
    // Receives the identifier of the registered processing callback; nothing here reads it
    // afterwards.
    uint32_t procId = 0;
    component.AddProcessProc_Native(&Glidra::Adapter::AlgorithmProcessFunction, properties, nullptr, nullptr,
                                    &procId);
}
} // namespace

bool hostSupportsStemFormat(AAX_IFeatureInfo* stemFeature, int32_t stemFormat)
{
    // "No stem" stands for a side without buses and needs no host support.
    if (stemFormat == AAX::StemFormat::kNone)
        return true;
    int32_t level = AAX_eSupportLevel_None;
    if (stemFeature != nullptr && stemFeature->SupportLevel(&level) == AAX_SUCCESS &&
        level == AAX_eSupportLevel_ByProperty)
    {
        // Owned here and deleted on return; each call acquires a fresh map.
        std::unique_ptr<AAX_IPropertyMap> map(stemFeature->AcquireProperties());
        int32_t value = 0;
        return map != nullptr && map->GetProperty(stemFormat, &value) && value == AAX_eStemFormatSupported;
    }
    // Without per-format answers, every host knows the layouts up to index 12.
    constexpr uint32_t kHighestCommonLayoutIndex = 12;
    // For example, a format with layout index 13 is refused when the host gives no per-format
    // answers, and one with index 12 is accepted.
    return AAX::StemFormat::LayoutIndex(stemFormat) <= kHighestCommonLayoutIndex;
}

void describeEffect(AAX_IEffectDescriptor& effect, AAX_IFeatureInfo* stemFeature,
                    juce::AudioProcessor& processor)
{
    // Names: the product name, then the processor's alternate display names, without duplicates.
    juce::StringArray names;
    names.add(TonvaleGlidraAudioProcessor::productName);
    names.addArray(processor.getAlternateDisplayNames());
    // Keeps the first occurrence of each name, so the product name stays first. The comparison is
    // case-sensitive: names that differ only in case all remain.
    names.removeDuplicates(false);
    for (const auto& name : names)
        effect.AddName(name.toRawUTF8());
    effect.AddCategory(kCategoryPitchShift);

    // Both callbacks are handed over as untyped addresses; the identifier tells the host which
    // signature each has.
    effect.AddProcPtr(reinterpret_cast<void*>(&Glidra::Adapter::CreateEffectGUI),
                      AAX_eProcPtrID_Create_EffectGUI);
    effect.AddProcPtr(reinterpret_cast<void*>(&Glidra::Adapter::CreateEffectParameters),
                      AAX_eProcPtrID_Create_EffectParameters);

    const std::vector<int32_t> none{AAX::StemFormat::kNone};
    const std::vector<int32_t> all(StemFormats::kCandidates.begin(), StemFormats::kCandidates.end());
    // A side without buses iterates once, with "no stem". For example, a processor with no input
    // bus yields at most one component per candidate output format.
    const auto& inputs = processor.getBusCount(true) > 0 ? all : none;
    const auto& outputs = processor.getBusCount(false) > 0 ? all : none;

    for (const int32_t inputFormat : inputs)
    {
        for (const int32_t outputFormat : outputs)
        {
            // Both formats are looked up, each in a fresh map from the feature.
            const bool inputSupported = hostSupportsStemFormat(stemFeature, inputFormat);
            const bool outputSupported = hostSupportsStemFormat(stemFeature, outputFormat);
            if (!inputSupported || !outputSupported)
                continue;
            if (!processorAccepts(processor, inputFormat, outputFormat))
                continue;
            AAX_IComponentDescriptor* component = effect.NewComponentDescriptor();
            // A pair whose descriptor cannot be made is skipped; the other pairs are still tried.
            if (component == nullptr)
                continue;
            describeComponent(*component, TonvaleGlidraAudioProcessor::productName, inputFormat,
                              outputFormat);
            effect.AddComponent(component);
        }
    }
}
} // namespace Glidra::Description

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
    using namespace Glidra::Description;
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Declared before the processor, so the temporary processor is destroyed before the framework
    // use ends.
    const Glidra::Adapter::Framework::Use framework;

    // Stays null when the collection has no description host; every format check then falls back
    // to its layout index.
    std::unique_ptr<AAX_IFeatureInfo> stemFeature;
    if (AAX_IDescriptionHost* descriptionHost = collection->DescriptionHost())
        stemFeature.reset(descriptionHost->AcquireFeatureProperties(AAX::IDs::Feature_StemFormat));

    AAX_IEffectDescriptor* effect = collection->NewDescriptor();
    if (effect == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // When no processor can be made, the effect is still added below, but with no names, callbacks
    // or components.
    if (auto processor = makeTemporaryProcessor())
        describeEffect(*effect, stemFeature.get(), *processor);

    // The effect is added only after it has been fully described.
    collection->AddEffect(TonvaleGlidraAudioProcessor::productIdentifier, effect);
    collection->SetManufacturerName(kManufacturerName);
    collection->AddPackageName(kPackageNameShort);
    collection->AddPackageName(kPackageNameLong);
    collection->SetPackageVersion(kPackageVersion);
    return AAX_SUCCESS;
}
