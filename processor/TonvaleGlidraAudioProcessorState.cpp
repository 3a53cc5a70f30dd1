// Whole state, current-program state and preset files: one XML vocabulary in three forms.
//
// Readers take attributes by position (older versions wrote them under other names), compare element names
// only for the root, Properties and MidiProperties, and skip whatever they do not recognise. Everything read
// from a file is bounded before it reaches the program table: at most 12 programs of 2 channels, active
// channels 0 or 1, values finite and within 0..1.

#include "processor/TonvaleGlidraAudioProcessor.h"
#include "outside/BoundedFile.h"
#include "outside/InputLimits.h"
#include "outside/NumberText.h"
#include "xml/XmlInput.h"

#include <cmath>
#include <limits>

namespace
{
const juce::String rootTag{"orvanePatch"};
const juce::String propertiesTag{"Properties"};
const juce::String midiPropertiesTag{"MidiProperties"};

/** Attribute by position, "" when the element has fewer. */
juce::String attributeAt(const juce::XmlElement& element, int index)
{
    return index < element.getNumAttributes() ? element.getAttributeValue(index) : juce::String();
}

/** A decimal integer as files write it (leading blanks, a sign, digits; anything else ends it, no digits read
    as 0), saturated at the int range so that huge numbers from damaged files stay well-defined. */
int readInt(const juce::String& text)
{
    return NumberText::readInt(text);
}

bool isStateRoot(const juce::XmlElement* xml)
{
    return xml != nullptr && xml->getTagName() == rootTag;
}

/** The first child whose tag is exactly tag. (The framework's own lookup by name ignores case, and names in
    these files are case-sensitive.) */
const juce::XmlElement* firstChildTagged(const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == tag)
            return child;
    return nullptr;
}

/** An active channel read from a file; anything but 0 or 1 selects channel A. */
int boundedChannel(int raw)
{
    return (raw == 0 || raw == 1) ? raw : 0;
}

bool isBool(const ParameterDescriptor& d)
{
    return d.maxIndex == 0 && !d.isChoice;
}

/** Version texts below this are migrated: 1.2 with a margin for the text's rounding. */
constexpr double migrationThreshold = 1.2 - 0.0001;
constexpr double currentPresetVersion = 1.2;
} // namespace

//======================================================================================================================
// Value conversion

const ParameterDescriptor* TonvaleGlidraAudioProcessor::findDescriptor(const juce::String& name) const
{
    for (auto* d : parameterDescriptors)
        if (d->name == name && juce::isPositiveAndBelow(d->parameterIndex, numParameters))
            return d;
    return nullptr;
}

float TonvaleGlidraAudioProcessor::readValueText(const ParameterDescriptor& d, const juce::String& text)
{
    if (isBool(d))
        return text.trim() == "true" ? 1.0f : 0.0f;

    const float normalised = d.normalise((float)NumberText::readDouble(text));
    // NaN, infinities and numbers outside the parameter's range cannot be shown by a parameter; they read as
    // the nearest value it can hold (NaN as 0, like any text that is not a number).
    if (!std::isfinite(normalised))
        return std::isnan(normalised) ? 0.0f : (normalised > 0.0f ? 1.0f : 0.0f);
    return juce::jlimit(0.0f, 1.0f, normalised);
}

juce::String TonvaleGlidraAudioProcessor::valueText(const ParameterDescriptor& d, float value) const
{
    if (!std::isfinite(value))
        value = 0.0f;
    if (isBool(d))
        return value > 0.0f ? "true" : "false";
    if (d.isChoice)
        return juce::String(d.choiceIndexFor(value));
    return NumberText::writeDouble((double)value, 5);
}

//======================================================================================================================
// Writers

void TonvaleGlidraAudioProcessor::writeValueElement(juce::XmlElement& parent, const ParameterDescriptor& d,
                                                    float value) const
{
    auto* element = parent.createNewChildElement("Value");
    element->setAttribute("property", d.name);
    element->setAttribute("type", isBool(d) ? "boolean" : "number");
    element->addTextElement(valueText(d, value));
}

void TonvaleGlidraAudioProcessor::writeChannelValues(juce::XmlElement& channelElement, int program,
                                                     int channel) const
{
    const auto& slot = programs[(size_t)program];
    for (int i = 0; i < parameterDescriptors.size() && i < numParameters; ++i)
        writeValueElement(channelElement, *parameterDescriptors[i], slot.values[channel][i]);
}

void TonvaleGlidraAudioProcessor::writeChannelElements(juce::XmlElement& parent, int program) const
{
    const auto& slot = programs[(size_t)program];
    for (int c = 0; c < numChannelsPerProgram; ++c)
    {
        auto* channel = parent.createNewChildElement("Channel");
        channel->setAttribute("channel", c);
        channel->setAttribute("presetPath", slot.presetPath[c]);
        writeChannelValues(*channel, program, c);
    }
}

void TonvaleGlidraAudioProcessor::writeMidiProperties(juce::XmlElement& root) const
{
    auto* midiProperties = root.createNewChildElement(midiPropertiesTag);
    for (int s = 0; s < midiMappingSlots.size(); ++s)
    {
        const auto mapping = midiMappings[(size_t)s].load();
        auto* cc = midiProperties->createNewChildElement("MidiCC");
        cc->setAttribute("property", midiMappingSlots[s]->name);
        cc->setAttribute("useRPNNRPN", mapping.useRPNNRPN ? "true" : "false");
        cc->setAttribute("midiChannel", mapping.midiChannel);
        cc->setAttribute("midiNumber", mapping.midiNumber);
    }
}

static juce::XmlElement* addCommonHead(juce::XmlElement& root)
{
    root.setAttribute("version", "1.0");
    root.createNewChildElement("DeviceName")->addTextElement(TonvaleGlidraAudioProcessor::productName);
    auto* properties = root.createNewChildElement(propertiesTag);
    properties->setAttribute("deviceProductID", TonvaleGlidraAudioProcessor::productIdentifier);
    properties->setAttribute("deviceVersion", TonvaleGlidraAudioProcessor::productVersion);
    properties->setAttribute("presetVersion", TonvaleGlidraAudioProcessor::presetVersion);
    return properties;
}

std::unique_ptr<juce::XmlElement> TonvaleGlidraAudioProcessor::createPatchXml(bool presetForm) const
{
    auto root = std::make_unique<juce::XmlElement>(rootTag);
    auto* properties = addCommonHead(*root);
    const int current = juce::jlimit(0, numPrograms - 1, currentProgram.load());

    if (presetForm)
    {
        writeChannelValues(*properties, current, programs[(size_t)current].channelIndex());
        return root;
    }

    properties->setAttribute("activePreset", current);
    for (int p = 0; p < numPrograms; ++p)
    {
        auto* preset = properties->createNewChildElement("Preset");
        preset->setAttribute("preset", p);
        preset->setAttribute("activeChannel", programs[(size_t)p].channelIndex());
        writeChannelElements(*preset, p);
    }
    writeMidiProperties(*root);

    auto* view = root->createNewChildElement("MISCELLANEOUS");
    view->setAttribute("id", "VIEW");
    view->setAttribute("value", settingsPanelVisible ? 1 : 0);
    auto* scale = root->createNewChildElement("MISCELLANEOUS");
    scale->setAttribute("id", "SCALE");
    scale->setAttribute("value", NumberText::writeAttributeDouble((double)uiScale.load()));
    return root;
}

std::unique_ptr<juce::XmlElement> TonvaleGlidraAudioProcessor::createCurrentProgramXml() const
{
    auto root = std::make_unique<juce::XmlElement>(rootTag);
    auto* properties = addCommonHead(*root);
    const int current = juce::jlimit(0, numPrograms - 1, currentProgram.load());

    properties->setAttribute("activeChannel", programs[(size_t)current].channelIndex());
    writeChannelElements(*properties, current);
    writeMidiProperties(*root);
    return root;
}

void TonvaleGlidraAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;
    {
        // One load's state, never a load's table with another's program.
        const std::scoped_lock lock(loadLock);
        xml = createPatchXml(false);
    }
    if (xml != nullptr)
        copyXmlToBinary(*xml, destData);
}

void TonvaleGlidraAudioProcessor::getCurrentProgramStateInformation(juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;
    {
        const std::scoped_lock lock(loadLock);
        xml = createCurrentProgramXml();
    }
    if (xml != nullptr)
        copyXmlToBinary(*xml, destData);
}

//======================================================================================================================
// Readers

void TonvaleGlidraAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    loadStateInformation(data, sizeInBytes);
}

bool TonvaleGlidraAudioProcessor::loadStateInformation(const void* data, int sizeInBytes)
{
    // Read outside the step (larger than any state the product writes: not even looked at); the table, the
    // mappings and the program are then applied as one step, so that another load's values never land
    // between them.
    std::unique_ptr<juce::XmlElement> xml;
    if (sizeInBytes <= InputLimits::maxStateBytes)
        xml = XmlInput::parseHostBlock(data, sizeInBytes, patchVocabulary());
    const LoadExclusion exclusion(*this);
    lastStateXml = std::move(xml);
    if (!isStateRoot(lastStateXml.get()))
        return false;
    const WholesaleLoad load(*this);
    setCurrentProgram(readStateXml(lastStateXml.get()));
    return true;
}

void TonvaleGlidraAudioProcessor::setCurrentProgramStateInformation(const void* data, int sizeInBytes)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (sizeInBytes <= InputLimits::maxStateBytes)
        xml = XmlInput::parseHostBlock(data, sizeInBytes, patchVocabulary());
    const LoadExclusion exclusion(*this);
    lastStateXml = std::move(xml);
    if (lastStateXml != nullptr)
        readCurrentProgramXml(lastStateXml.get());
}

void TonvaleGlidraAudioProcessor::readMidiProperties(const juce::XmlElement& midiProperties)
{
    for (auto* cc : midiProperties.getChildIterator())
    {
        const auto name = attributeAt(*cc, 0);
        for (int s = 0; s < midiMappingSlots.size(); ++s)
            if (name == midiMappingSlots[s]->name)
                midiMappings[(size_t)s].store({attributeAt(*cc, 1) == "true", readInt(attributeAt(*cc, 2)),
                                               readInt(attributeAt(*cc, 3))});
    }
}

void TonvaleGlidraAudioProcessor::readValueElements(const juce::XmlElement& channelElement, int program,
                                                    int channel)
{
    auto& slot = programs[(size_t)program];
    for (auto* value : channelElement.getChildIterator())
        if (const auto* d = findDescriptor(attributeAt(*value, 0)))
            slot.values[channel][d->parameterIndex] = readValueText(*d, value->getAllSubText());
}

void TonvaleGlidraAudioProcessor::applyValueElementsToParameters(const juce::XmlElement& properties)
{
    for (auto* value : properties.getChildIterator())
        if (const auto* d = findDescriptor(attributeAt(*value, 0)))
            getParameters()[d->parameterIndex]->setValueNotifyingHost(
                readValueText(*d, value->getAllSubText()));
}

void TonvaleGlidraAudioProcessor::migrateProgramChannel(int program, int channel,
                                                        const juce::String& versionText)
{
    // 1.0 files predate the link switch (always linked); 1.0 and 1.1 files predate the low-pass controls.
    auto& values = programs[(size_t)program].values[channel];
    if (versionText == "1.0")
        values[6] = 1.0f;
    if (versionText == "1.0" || versionText == "1.1")
    {
        values[7] = 0.0f;
        values[8] = 1.0f;
    }
}

int TonvaleGlidraAudioProcessor::readChannelElements(const juce::XmlElement& parent, int program,
                                                     const juce::String& versionText)
{
    int channel = 0;
    for (auto* channelElement : parent.getChildIterator())
    {
        if (channel >= numChannelsPerProgram)
            break; // a program has two channels; further elements are ignored
        // A path longer than the platform's longest names no file (and could write a state past the bound).
        const auto path = attributeAt(*channelElement, 1);
        programs[(size_t)program].presetPath[channel] =
            InputLimits::pathLength(path) <= InputLimits::maxPathLength ? path : juce::String();
        readValueElements(*channelElement, program, channel);
        migrateProgramChannel(program, channel, versionText);
        ++channel;
    }
    return channel;
}

int TonvaleGlidraAudioProcessor::readPatchXml(const juce::XmlElement* xml, bool presetForm)
{
    if (presetForm)
    {
        if (!isStateRoot(xml))
            return notAPreset;
        const auto* properties = firstChildTagged(*xml, propertiesTag);
        if (properties == nullptr)
            return notAPreset;
        if (attributeAt(*properties, 0) != productIdentifier)
            return otherProductPreset;

        const WholesaleLoad load(*this);

        applyValueElementsToParameters(*properties);

        const auto versionText = attributeAt(*properties, 2);
        const double version = NumberText::readDouble(versionText);
        if (version < migrationThreshold)
        {
            if (versionText == "1.0")
                *linkOn = true;
            if (versionText == "1.0" || versionText == "1.1")
            {
                *lowpassDryIn = false;
                *lowpassFreq = 1.0f;
            }
        }

        if (prepared)
            pushParametersToDsp();
        return version > currentPresetVersion ? newerPresetLoaded : presetLoaded;
    }

    if (xml == nullptr)
        return notAPreset;
    if (isStateRoot(xml))
    {
        const WholesaleLoad load(*this);
        setCurrentProgram(readStateXml(xml));
    }
    return stateRead;
}

int TonvaleGlidraAudioProcessor::readStateXml(const juce::XmlElement* xml)
{
    if (!isStateRoot(xml))
        return -1;

    int foundProgram = 0;
    int foundChannel = 0;
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName() == propertiesTag)
        {
            const auto versionText = attributeAt(*child, 2);
            const int activePreset = readInt(attributeAt(*child, 3));
            int program = 0;
            for (auto* programElement : child->getChildIterator())
            {
                if (program >= numPrograms)
                    break; // the table holds twelve programs; further elements are ignored
                const int rawChannel = readInt(attributeAt(*programElement, 1));
                programs[(size_t)program].activeChannel = boundedChannel(rawChannel);
                const int channelsRead = readChannelElements(*programElement, program, versionText);
                // The program and channel that activePreset names become current, if that channel exists.
                if (activePreset == program && juce::isPositiveAndBelow(rawChannel, channelsRead))
                {
                    foundProgram = program;
                    foundChannel = rawChannel;
                }
                ++program;
            }
        }
        else if (child->getTagName() == midiPropertiesTag)
        {
            readMidiProperties(*child);
        }
    }

    if (const auto* view = xml->getChildByAttribute("id", "VIEW"))
        settingsPanelVisible = view->getBoolAttribute("value");
    if (const auto* scale = xml->getChildByAttribute("id", "SCALE"))
    {
        const auto value = (float)NumberText::readDouble(scale->getStringAttribute("value"));
        if (std::isfinite(value)) // the editor divides by it
            uiScale = value;
    }

    currentProgram = foundProgram;
    programs[(size_t)foundProgram].activeChannel = foundChannel;
    return foundProgram;
}

bool TonvaleGlidraAudioProcessor::readCurrentProgramXml(const juce::XmlElement* xml)
{
    if (!isStateRoot(xml))
        return false;

    const WholesaleLoad load(*this);
    const int current = juce::jlimit(0, numPrograms - 1, currentProgram.load());
    auto& slot = programs[(size_t)current];
    for (auto* child : xml->getChildIterator())
    {
        if (child->getTagName() == propertiesTag)
        {
            const auto versionText = attributeAt(*child, 2);
            slot.activeChannel = boundedChannel(readInt(attributeAt(*child, 3)));
            readChannelElements(*child, current, versionText);
        }
        else if (child->getTagName() == midiPropertiesTag)
        {
            readMidiProperties(*child);
        }
    }

    setCurrentProgram(current);
    return true;
}

bool TonvaleGlidraAudioProcessor::differsFromPresetXml(const juce::XmlElement* xml) const
{
    if (!isStateRoot(xml))
        return false;

    const int current = juce::jlimit(0, numPrograms - 1, currentProgram.load());
    const auto& slot = programs[(size_t)current];
    const int channel = slot.channelIndex();

    for (auto* properties : xml->getChildIterator())
    {
        if (properties->getTagName() != propertiesTag)
            continue;
        const auto versionText = attributeAt(*properties, 2);
        if (versionText == "1.0" && !linkOn->get())
            return true;
        if ((versionText == "1.0" || versionText == "1.1") &&
            (lowpassDryIn->get() || lowpassFreq->get() != 1.0f))
            return true;

        for (auto* value : properties->getChildIterator())
        {
            const auto* d = findDescriptor(attributeAt(*value, 0));
            if (d == nullptr)
                continue;
            float stored = slot.values[channel][d->parameterIndex];
            if (isBool(*d) && stored > 0.0f)
                stored = 1.0f;
            // A choice between its steps (loaded or automated so) is written as its nearest step: compared
            // as written, so a preset just saved is not modified.
            if (d->isChoice)
                stored = readValueText(*d, valueText(*d, stored));
            // Compared with what loading the file would give, so a freshly loaded preset never shows as
            // changed.
            const float fromFile = readValueText(*d, value->getAllSubText());
            if (std::abs(stored - fromFile) >= 0.00001f)
                return true;
        }
    }
    return false;
}

//======================================================================================================================
// Preset files

juce::String TonvaleGlidraAudioProcessor::presetXmlToText(const juce::XmlElement& xml)
{
    // The framework's default text format: UTF-8 declaration, indented, 60-character lines, CR LF.
    return xml.toString();
}

bool TonvaleGlidraAudioProcessor::writePresetFile(const juce::File& file) const
{
    const auto xml = createPatchXml(true);
    return xml != nullptr && xml->writeTo(file);
}

int TonvaleGlidraAudioProcessor::readPresetFile(const juce::File& file)
{
    // A file larger than any preset is not read at all.
    juce::MemoryBlock bytes;
    if (!BoundedFile::load(file, InputLimits::maxPresetFileBytes, bytes))
        return notAPreset;
    const auto xml = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize(), patchVocabulary());
    return readPatchXml(xml.get(), true);
}

bool TonvaleGlidraAudioProcessor::isStateTree(const juce::XmlElement* xml)
{
    return isStateRoot(xml);
}

const XmlInput::Vocabulary* TonvaleGlidraAudioProcessor::patchVocabulary()
{
    // Every name the product writes; older versions' other attribute names are read by position and need
    // none.
    static const XmlInput::Vocabulary names{
        "orvanePatch",   "DeviceName",   "Properties",      "Preset",
        "Channel",       "Value",        "MidiProperties",  "MidiCC",
        "MISCELLANEOUS", "version",      "deviceProductID", "deviceVersion",
        "presetVersion", "activePreset", "preset",          "activeChannel",
        "channel",       "presetPath",   "property",        "type",
        "useRPNNRPN",    "midiChannel",  "midiNumber",      "id",
        "value"};
    return &names;
}
