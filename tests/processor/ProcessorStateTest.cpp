// Whole state, current-program state and preset files: round trips, value texts, positional reading,
// version migration, the "modified" test, and bad input falling back without harm.

#include "processor/ProcessorTestSupport.h"
#include "tests/support/DecimalCommaLocale.h"

#include "xml/XmlInput.h"

#include <cmath>
#include <functional>

using glidra::test::defaultValues;
using glidra::test::makeProcessor;
using glidra::test::parameterValue;

namespace
{
// Serialises the whole processor state into a fresh block through the same call a host makes, so
// that tests can compare one processor's state with another's or truncate it.
juce::MemoryBlock stateOf(TonvaleGlidraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// If the text does not parse as XML, no binary is copied and the block stays empty. Callers that
// need a real block check its size themselves.
juce::MemoryBlock blockForXmlText(const juce::String& text)
{
    // The framework's host wrapping, so that the readers' own handling of the XML is what gets tested.
    juce::MemoryBlock block;
    if (auto xml = juce::parseXML(text))
        juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return block;
}

void setStateText(TonvaleGlidraAudioProcessor& p, const juce::String& text)
{
    const auto block = blockForXmlText(text);
    // An empty block here would mean the text failed to parse. The reader would then be tested on
    // empty input rather than on the tree written in the test, so the assertion stops the test
    // instead.
    ASSERT_GT(block.getSize(), 0u) << text;
    p.setStateInformation(block.getData(), (int)block.getSize());
}

/** A preset file's tree with the given version and Value elements (property, text). */
std::unique_ptr<juce::XmlElement>
presetXml(const juce::String& version, std::initializer_list<std::pair<const char*, const char*>> values,
          const juce::String& productId = TonvaleGlidraAudioProcessor::productIdentifier)
{
    // Property names and value texts are spliced into the markup unescaped, so callers pass
    // XML-safe text. If the text does not parse, the result is null. The productId default lets
    // one test build a preset that claims another product.
    juce::String text = "<orvanePatch version=\"1.0\"><DeviceName>Tonvale Glidra</DeviceName>"
                        "<Properties deviceProductID=\"" +
                        productId + "\" deviceVersion=\"1.0.4\" presetVersion=\"" + version + "\">";
    for (const auto& [property, value] : values)
        text << "<Value property=\"" << property << "\" type=\"number\">" << value << "</Value>";
    text << "</Properties></orvanePatch>";
    return juce::parseXML(text);
}

/** Every value of every program and channel, plus the program/channel/path state, for comparisons. */
struct Snapshot
{
    // Copies the 12 programs × 2 channels × 9 values, each active channel and preset path, the 9
    // host parameters, both MIDI mappings and the two display settings. Tests take one before a
    // read and one after, then compare.
    explicit Snapshot(const TonvaleGlidraAudioProcessor& p)
    {
        current = p.currentProgram;
        for (int program = 0; program < 12; ++program)
        {
            active[program] = p.programs[(size_t)program].activeChannel;
            for (int c = 0; c < 2; ++c)
            {
                paths[program][c] = p.programs[(size_t)program].presetPath[c];
                for (int i = 0; i < 9; ++i)
                    values[program][c][i] = p.programs[(size_t)program].values[c][i];
            }
        }
        for (int i = 0; i < 9; ++i)
            parameters[i] = p.getParameters()[i]->getValue();
        mappings[0] = p.getMidiMapping(0);
        mappings[1] = p.getMidiMapping(1);
        scale = p.uiScale;
        view = p.settingsPanelVisible;
    }

    // Values and parameters are compared bit for bit with memcmp rather than with a tolerance. Any
    // change to any stored float therefore counts, including 0.0 against -0.0. The paths are
    // juce::String objects, so they go through pathsEqual rather than memcmp.
    bool operator==(const Snapshot& o) const
    {
        return current == o.current &&
               std::equal(std::begin(active), std::end(active), std::begin(o.active)) &&
               std::memcmp(values, o.values, sizeof(values)) == 0 &&
               std::memcmp(parameters, o.parameters, sizeof(parameters)) == 0 &&
               mappings[0] == o.mappings[0] && mappings[1] == o.mappings[1] && scale == o.scale &&
               view == o.view && pathsEqual(o);
    }

    // Compares all 24 program/channel path strings by value and stops at the first mismatch.
    bool pathsEqual(const Snapshot& o) const
    {
        for (int program = 0; program < 12; ++program)
            for (int c = 0; c < 2; ++c)
                if (paths[program][c] != o.paths[program][c])
                    return false;
        return true;
    }

    int current = 0;
    int active[12]{};
    juce::String paths[12][2];
    // Zero-initialised so that memcmp in operator== never reads indeterminate bytes; the
    // constructor then overwrites every element.
    float values[12][2][9]{};
    float parameters[9]{};
    MidiMapping mappings[2];
    float scale = 0.0f;
    bool view = false;
};

/** Fills every program and channel with distinct values of the right kind. */
void fillDistinctly(TonvaleGlidraAudioProcessor& p)
{
    // A fixed seed gives the same fill on every run, so a failure in a round-trip test can be
    // reproduced exactly.
    juce::Random random(1234);
    for (int program = 0; program < 12; ++program)
    {
        auto& slot = p.programs[(size_t)program];
        // Programs 0, 3, 6 and 9 get channel B active and the rest channel A. The round trip
        // therefore has to carry both values.
        slot.activeChannel = (program % 3 == 0) ? 1 : 0;
        for (int c = 0; c < 2; ++c)
        {
            // The path mixes backslashes, an ampersand, angle brackets and double quotes. The
            // writer must escape them in an attribute and the reader must restore them, e.g.
            // "User\Set 3\1 & <odd> "name".tgmp".
            slot.presetPath[c] =
                "User\\Set " + juce::String(program) + "\\" + juce::String(c) + " & <odd> \"name\".tgmp";
            // Indices 0, 6 and 7 hold bools as 0 or 1, and indices 2 and 3 hold choice steps k/49
            // with k from 0 to 49. The remaining indices hold continuous values in [0, 1), which
            // the writer will round to five decimals.
            slot.values[c][0] = random.nextBool() ? 1.0f : 0.0f;
            slot.values[c][1] = random.nextFloat();
            slot.values[c][2] = (float)random.nextInt(50) / 49.0f;
            slot.values[c][3] = (float)random.nextInt(50) / 49.0f;
            slot.values[c][4] = random.nextFloat();
            slot.values[c][5] = random.nextFloat();
            slot.values[c][6] = random.nextBool() ? 1.0f : 0.0f;
            slot.values[c][7] = random.nextBool() ? 1.0f : 0.0f;
            slot.values[c][8] = random.nextFloat();
        }
    }
}
} // namespace

TEST(ProcessorState, WholeStateRoundTripRestoresEverything)
{
    auto source = makeProcessor(true);
    fillDistinctly(*source);
    // Program 4 is not the current program, so this value goes straight through the writer. The
    // expected reading in the loop below maps it to 1.0, because any bool above zero reads back as
    // on.
    source->programs[4].values[1][0] =
        0.3f; // a bool stored as 0.3 (in a program not loaded) reads back as on
    source->setCurrentProgram(7);
    source->programs[7].activeChannel = 1;
    // The program is selected again after its active channel has been switched to B. The parameter
    // comparison below expects both processors to show channel B of program 7.
    source->setCurrentProgram(7);
    source->requestMidiLearn(0);
    // The three controller messages on channel 4 form an NRPN: controller 99 carries 1 and
    // controller 98 carries 2. The learned number is therefore 1 × 128 + 2 = 130 with the RPN/NRPN
    // flag set, as checked below.
    glidra::test::runBlock(*source, glidra::test::midiWith({{4, 99, 1}, {4, 98, 2}, {4, 6, 0}}));
    source->requestMidiLearn(1);
    // A plain controller 11 on channel 12 is learned as mapping 1 without the RPN/NRPN flag.
    glidra::test::runBlock(*source, glidra::test::midiWith({{12, 11, 1}}));
    source->uiScale = 1.75f;
    source->settingsPanelVisible = true;

    const auto block = stateOf(*source);
    auto target = makeProcessor(true);
    target->setStateInformation(block.getData(), (int)block.getSize());
    // A successful read keeps the parsed tree, which is the first sign that the block was
    // accepted.
    ASSERT_NE(target->lastStateXml, nullptr);

    EXPECT_EQ(target->getCurrentProgram(), 7);
    EXPECT_EQ(target->getMidiMapping(0), (MidiMapping{true, 4, 130}));
    EXPECT_EQ(target->getMidiMapping(1), (MidiMapping{false, 12, 11}));
    EXPECT_EQ(target->uiScale, 1.75f);
    EXPECT_TRUE(target->settingsPanelVisible);
    for (int program = 0; program < 12; ++program)
    {
        const auto& a = source->programs[(size_t)program];
        const auto& b = target->programs[(size_t)program];
        EXPECT_EQ(b.activeChannel, a.activeChannel) << program;
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(b.presetPath[c], a.presetPath[c]);
            for (int i = 0; i < 9; ++i)
            {
                SCOPED_TRACE("program " + juce::String(program) + " channel " + juce::String(c) +
                             " parameter " + juce::String(i));
                const float expected = a.values[c][i];
                // For bools, 0.3 is expected back as 1.0 and 0.0 as 0.0. Choices are compared by
                // step index, e.g. 25/49 against round(b × 49) = 25. Continuous values are allowed
                // the five-decimal rounding of the written text.
                if (i == 0 || i == 6 || i == 7) // bools: above 0 is on
                    EXPECT_EQ(b.values[c][i], expected > 0.0f ? 1.0f : 0.0f);
                else if (i == 2 || i == 3) // choices: the same index
                    EXPECT_EQ(juce::roundToInt(b.values[c][i] * 49.0f), juce::roundToInt(expected * 49.0f));
                else
                    EXPECT_NEAR(b.values[c][i], expected, 0.00001f);
            }
        }
    }
    // The parameters show program 7's channel B, and the shifter has them.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(parameterValue(*target, i), parameterValue(*source, i), 0.00001f) << i;
    // Parameter 4 is wetLevel, and the read must have pushed it into the shifter as its parameter
    // 5.
    EXPECT_NEAR(target->shifter.getParameter(5), parameterValue(*target, 4), 0.00001f);
    // Loading a whole state raises the program-changed flag.
    EXPECT_TRUE(target->programChangedFlag);
}

TEST(ProcessorState, WholeStateHasTheDocumentedShape)
{
    auto p = makeProcessor(false);
    // false asks for the whole state rather than a preset. The tree must have one root attribute
    // and five children in a fixed order. Both MISCELLANEOUS elements share a tag and are told
    // apart only by their id attribute.
    const auto xml = p->createPatchXml(false);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "orvanePatch");
    EXPECT_EQ(xml->getNumAttributes(), 1);
    EXPECT_EQ(xml->getStringAttribute("version"), "1.0");

    const juce::StringArray childTags{"DeviceName", "Properties", "MidiProperties", "MISCELLANEOUS",
                                      "MISCELLANEOUS"};
    ASSERT_EQ(xml->getNumChildElements(), childTags.size());
    for (int i = 0; i < childTags.size(); ++i)
        EXPECT_EQ(xml->getChildElement(i)->getTagName(), childTags[i]);
    EXPECT_EQ(xml->getChildElement(0)->getAllSubText(), "Tonvale Glidra");

    const auto* properties = xml->getChildElement(1);
    const juce::StringArray propertyNames{"deviceProductID", "deviceVersion", "presetVersion",
                                          "activePreset"};
    // Attributes are checked by position as well as by name, because the readers below take them
    // by position. A fresh processor writes version "1.2" and activePreset "0".
    const juce::StringArray propertyValues{TonvaleGlidraAudioProcessor::productIdentifier, "1.0.4", "1.2",
                                           "0"};
    ASSERT_EQ(properties->getNumAttributes(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(properties->getAttributeName(i), propertyNames[i]);
        EXPECT_EQ(properties->getAttributeValue(i), propertyValues[i]);
    }
    ASSERT_EQ(properties->getNumChildElements(), 12);
    // There is one Preset element per program, 12 in all. The last one carries preset="11", and
    // each of its two Channel children has 9 Value elements.
    const auto* preset = properties->getChildElement(11);
    EXPECT_EQ(preset->getTagName(), "Preset");
    EXPECT_EQ(preset->getAttributeName(0), "preset");
    EXPECT_EQ(preset->getAttributeValue(0), "11");
    EXPECT_EQ(preset->getAttributeName(1), "activeChannel");
    ASSERT_EQ(preset->getNumChildElements(), 2);
    const auto* channel = preset->getChildElement(1);
    EXPECT_EQ(channel->getAttributeName(0), "channel");
    EXPECT_EQ(channel->getAttributeValue(0), "1");
    EXPECT_EQ(channel->getAttributeName(1), "presetPath");
    EXPECT_EQ(channel->getAttributeValue(1), "Glidra\\01. Up 1 Oct.tgmp");
    EXPECT_EQ(channel->getNumChildElements(), 9);

    const auto* midi = xml->getChildElement(2);
    ASSERT_EQ(midi->getNumChildElements(), 2);
    const juce::StringArray ccNames{"property", "useRPNNRPN", "midiChannel", "midiNumber"};
    // On a fresh processor, mapping 1 names the pedalPos property with no RPN/NRPN flag, channel 0
    // and number -1.
    const juce::StringArray ccValues{"pedalPos", "false", "0", "-1"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(midi->getChildElement(1)->getAttributeName(i), ccNames[i]);
        EXPECT_EQ(midi->getChildElement(1)->getAttributeValue(i), ccValues[i]);
    }

    EXPECT_EQ(xml->getChildElement(3)->getStringAttribute("id"), "VIEW");
    EXPECT_EQ(xml->getChildElement(3)->getStringAttribute("value"), "0");
    EXPECT_EQ(xml->getChildElement(4)->getStringAttribute("id"), "SCALE");
    // A scale of exactly 1.0 is written as "1.0". Compare "0.800000011920929" for 0.8 in the
    // locale test.
    EXPECT_EQ(xml->getChildElement(4)->getStringAttribute("value"), "1.0");
}

TEST(ProcessorState, FreshPresetHoldsTheNineDefaultTexts)
{
    auto p = makeProcessor(false);
    // true asks for a preset: only DeviceName and Properties. Properties has no activePreset
    // attribute and holds the nine Values of the current program's active channel directly.
    const auto xml = p->createPatchXml(true);
    ASSERT_EQ(xml->getNumChildElements(), 2);
    const auto* properties = xml->getChildByName("Properties");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getNumAttributes(), 3);

    const char* names[] = {"onBypass", "pedalPos", "pitchStart",   "pitchEnd",   "wetLevel",
                           "dryLevel", "linkOn",   "lowpassDryIn", "lowpassFreq"};
    // Bools are written as "true"/"false" and choices as their integer step (25 and 37 by
    // default). Continuous values get exactly five decimals.
    const char* texts[] = {"true", "0.00000", "25", "37", "0.50000", "0.00000", "true", "false", "1.00000"};
    const char* types[] = {"boolean", "number",  "number",  "number", "number",
                           "number",  "boolean", "boolean", "number"};
    ASSERT_EQ(properties->getNumChildElements(), 9);
    for (int i = 0; i < 9; ++i)
    {
        const auto* value = properties->getChildElement(i);
        EXPECT_EQ(value->getTagName(), "Value");
        EXPECT_EQ(value->getAttributeName(0), "property");
        EXPECT_EQ(value->getAttributeValue(0), names[i]);
        EXPECT_EQ(value->getAttributeName(1), "type");
        EXPECT_EQ(value->getAttributeValue(1), types[i]);
        EXPECT_EQ(value->getAllSubText(), texts[i]);
    }
}

TEST(ProcessorState, ValueTextsForEachKind)
{
    struct Case
    {
        int parameter;
        float stored;
        const char* text;
    };
    // Worked cases: 0.51 × 49 = 24.99 rounds to 25 and 24.5 rounds to even, giving 24. Also,
    // 0.123456 becomes "0.12346", 1e-9 becomes "0.00000" and 0.999996 rounds up to "1.00000". For
    // bools, 1e-30 is above zero and so is written as "true".
    const Case cases[] = {
        {0, 0.3f, "true"},         {0, 0.0f, "false"},       {7, 1e-30f, "true"},
        {2, 25.0f / 49.0f, "25"},  {2, 0.0f, "0"},           {3, 1.0f, "49"},
        {3, 0.51f, "25"},          {2, 24.5f / 49.0f, "24"}, // a half rounds to even
        {4, 0.123456f, "0.12346"}, {4, 1.0f, "1.00000"},     {8, 1e-9f, "0.00000"},
        {1, 0.999996f, "1.00000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.parameter) + " " + juce::String(c.stored, 8));
        auto p = makeProcessor(false);
        // The value is stored into program 0, channel 0, which is the current program and active
        // channel of a fresh processor and so is what the preset writes.
        p->programs[0].values[0][c.parameter] = c.stored;
        const auto xml = p->createPatchXml(true);
        EXPECT_EQ(xml->getChildByName("Properties")->getChildElement(c.parameter)->getAllSubText(), c.text);
    }
}

TEST(ProcessorState, TextsAreWrittenWithADecimalPointWhateverTheHostsLocale)
{
    // A host process may set a global C++ locale with a decimal comma; the framework's number writer follows
    // it, and a state written "0,12346" would read back as 0.
    const GlidraTest::GlobalDecimalComma comma;
    auto source = makeProcessor(false);
    source->programs[0].values[0][4] = 0.123456f;
    source->uiScale = 0.8f;
    // While the comma locale is in force, both the value texts and the scale attribute must still
    // use a point.
    const auto xml = source->createPatchXml(false);
    const auto* channel = xml->getChildByName("Properties")->getChildElement(0)->getChildElement(0);
    EXPECT_EQ(channel->getChildElement(4)->getAllSubText(), "0.12346");
    EXPECT_EQ(channel->getChildElement(8)->getAllSubText(), "1.00000");
    const auto scale = xml->getChildByAttribute("id", "SCALE")->getStringAttribute("value");
    // The scale is written with 15 significant digits of the float nearest 0.8, not the shortest
    // text. It still reads back to exactly 0.8f, as checked below.
    EXPECT_EQ(scale, "0.800000011920929");
    EXPECT_EQ(source->getParameters()[4]->getText(0.5f, 0), "0.50000") << "the parameter's own text";

    juce::MemoryBlock block;
    source->getStateInformation(block);
    auto target = makeProcessor(false);
    target->setStateInformation(block.getData(), (int)block.getSize());
    // The read-back value is the written 0.12346, not the original 0.123456. The five-decimal text
    // is what survives the round trip.
    EXPECT_EQ(target->programs[0].values[0][4].load(), 0.12346f);
    EXPECT_EQ(target->uiScale.load(), 0.8f);

    source->uiScale = 2.0f;
    // A whole number is written with one decimal, as for the default scale.
    EXPECT_EQ(source->createPatchXml(false)->getChildByAttribute("id", "SCALE")->getStringAttribute("value"),
              "2.0");
}

TEST(ProcessorState, CurrentProgramStateRoundTripChangesOnlyTheCurrentProgram)
{
    auto source = makeProcessor(false);
    fillDistinctly(*source);
    source->setCurrentProgram(4);
    juce::MemoryBlock block;
    // The block holds only the current program, which is program 4 here.
    source->getCurrentProgramStateInformation(block);

    const auto xml = source->createCurrentProgramXml();
    // The current-program tree has three children and no display settings. Its Properties carry
    // the program's active channel as a fourth attribute.
    EXPECT_EQ(xml->getNumChildElements(), 3);
    EXPECT_EQ(xml->getChildByName("Properties")->getAttributeName(3), "activeChannel");
    EXPECT_EQ(xml->getChildByAttribute("id", "VIEW"), nullptr);

    auto target = makeProcessor(false);
    target->setCurrentProgram(9);
    target->uiScale = 0.8f;
    // The block lands in the target's current program, 9, whatever program it was written from.
    // The current program does not change.
    target->setCurrentProgramStateInformation(block.getData(), (int)block.getSize());
    EXPECT_EQ(target->getCurrentProgram(), 9);
    EXPECT_EQ(target->programs[9].activeChannel, source->programs[4].activeChannel);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(target->programs[9].presetPath[c], source->programs[4].presetPath[c]);
        for (int i = 0; i < 9; ++i)
        {
            const float written = source->programs[4].values[c][i];
            // As in the whole-state round trip, bools come back as 0 or 1 and everything else
            // within rounding.
            const float expected = (i == 0 || i == 6 || i == 7) ? (written > 0.0f ? 1.0f : 0.0f) : written;
            EXPECT_NEAR(target->programs[9].values[c][i], expected, 0.00001f) << c << " " << i;
        }
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(target->programs[4].values[0][i], defaultValues[i]);
    EXPECT_EQ(target->uiScale, 0.8f);
}

TEST(ProcessorStateReading, CurrentProgramStateIsReadByPositionMigratedAndBounded)
{
    // Attributes under other names (read by position), an older version, an active channel that is no
    // channel, and a third Channel element the program has no room for.
    const juce::String text =
        "<orvanePatch><Properties a=\"\" b=\"\" v=\"1.1\" ch=\"7\">"
        "<C n=\"0\" path=\"A.tgmp\"><Value property=\"lowpassFreq\">0.25000</Value>"
        "<Value property=\"wetLevel\">0.75000</Value></C>"
        "<C n=\"1\" path=\"B.tgmp\"><Value property=\"lowpassDryIn\">true</Value>"
        "<Value property=\"pitchEnd\">40</Value></C>"
        "<C n=\"2\" path=\"C.tgmp\"><Value property=\"wetLevel\">0.10000</Value></C>"
        "</Properties><MidiProperties><M a=\"pedalPos\" b=\"true\" c=\"3\" d=\"130\"/></MidiProperties>"
        "</orvanePatch>";
    // In this tree the third attribute "1.1" is the version and the fourth, "7", is the active
    // channel. The reader takes them by position, so it must treat 7 as no channel and fall back
    // to channel A.
    auto p = makeProcessor(true);
    p->setCurrentProgram(8);
    // Channel B is made active beforehand so that the fallback to A can be seen.
    p->programs[8].activeChannel = 1;
    p->programs[8].values[1][6] = 0.0f; // linkOn is not migrated from 1.1

    // The MIDI element's attributes are also read by position: property pedalPos, RPN/NRPN flag
    // "true", channel 3, number 130. The result is mapping 1.
    ASSERT_TRUE(p->readCurrentProgramXml(juce::parseXML(text).get()));
    const auto& slot = p->programs[8];
    EXPECT_EQ(p->getCurrentProgram(), 8);
    EXPECT_EQ(slot.activeChannel, 0);
    EXPECT_EQ(slot.presetPath[0], "A.tgmp");
    EXPECT_EQ(slot.presetPath[1], "B.tgmp");
    EXPECT_FLOAT_EQ(slot.values[0][4], 0.75f) << "the third channel must not overwrite channel A";
    // A choice text of 40 is stored as the step fraction 40/49.
    EXPECT_FLOAT_EQ(slot.values[1][3], 40.0f / 49.0f);
    for (int c = 0; c < 2; ++c)
    {
        // Migration from 1.1 sets lowpassDryIn off and lowpassFreq fully open on both channels.
        // This overrides the 0.25000 channel A holds in the file.
        EXPECT_EQ(slot.values[c][7], 0.0f) << c;
        EXPECT_EQ(slot.values[c][8], 1.0f) << c;
    }
    EXPECT_EQ(slot.values[1][6], 0.0f);
    EXPECT_EQ(p->getMidiMapping(1), (MidiMapping{true, 3, 130}));
    // The parameters show channel A, after migration.
    EXPECT_FLOAT_EQ(p->wetLevel->get(), 0.75f);
    // The host parameter shows the migrated 1.0, not the file's 0.25.
    EXPECT_EQ(p->lowpassFreq->get(), 1.0f);
    for (int program = 0; program < 12; ++program)
    {
        if (program != 8)
        {
            // Every other program keeps its default wetLevel of 0.5.
            EXPECT_EQ(p->programs[(size_t)program].values[0][4], 0.5f) << program;
        }
    }
}

TEST(ProcessorPresets, ReadingReturnsTheDocumentedCodes)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int code;
        bool changesValues;
    };
    const juce::String id = TonvaleGlidraAudioProcessor::productIdentifier;
    const juce::String head = "<orvanePatch version=\"1.0\"><DeviceName>Tonvale Glidra</DeviceName>";
    const juce::String value = "<Value property=\"wetLevel\" type=\"number\">0.25000</Value>";
    // Codes as this table expects them: 1 for an accepted preset and 4 for a newer version whose
    // values still load. 2 means a patch from another product or one whose first attribute does
    // not match, and it loads nothing. 0 means the tree is not a preset at all.
    const Case cases[] = {
        {"current version",
         head + "<Properties deviceProductID=\"" + id + "\" deviceVersion=\"1.0.4\" presetVersion=\"1.2\">" +
             value + "</Properties></orvanePatch>",
         1, true},
        {"newer version",
         head + "<Properties deviceProductID=\"" + id + "\" deviceVersion=\"1.0.4\" presetVersion=\"1.3\">" +
             value + "</Properties></orvanePatch>",
         4, true},
        {"another product",
         head +
             "<Properties deviceProductID=\"com.other.Thing\" deviceVersion=\"1.0.4\" "
             "presetVersion=\"1.2\">" +
             value + "</Properties></orvanePatch>",
         2, false},
        {"wrong root",
         "<somethingElse><Properties deviceProductID=\"" + id + "\">" + value +
             "</Properties></somethingElse>",
         0, false},
        {"root in other case",
         "<OrvanePatch><Properties deviceProductID=\"" + id + "\">" + value + "</Properties></OrvanePatch>",
         0, false},
        {"no Properties", head + "<Stuff deviceProductID=\"" + id + "\">" + value + "</Stuff></orvanePatch>",
         0, false},
        // Names are case-sensitive: a "properties" element is not the Properties element...
        {"Properties in other case",
         head + "<properties deviceProductID=\"" + id + "\" deviceVersion=\"1.0.4\" presetVersion=\"1.2\">" +
             value + "</properties></orvanePatch>",
         0, false},
        // ...so the reader passes over it to the real one.
        {"other case before the real one",
         head + "<PROPERTIES deviceProductID=\"com.other.Thing\"/><Properties deviceProductID=\"" + id +
             "\" deviceVersion=\"1.0.4\" presetVersion=\"1.2\">" + value + "</Properties></orvanePatch>",
         1, true},
        {"no attributes", head + "<Properties>" + value + "</Properties></orvanePatch>", 2, false},
        // Attributes are read by position, whatever their names.
        {"renamed attributes",
         head + "<Properties a=\"" + id + "\" b=\"x\" c=\"1.2\">" + value + "</Properties></orvanePatch>", 1,
         true},
        {"reordered attributes",
         head + "<Properties presetVersion=\"1.2\" deviceProductID=\"" + id + "\">" + value +
             "</Properties></orvanePatch>",
         2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto p = makeProcessor(true);
        const auto xml = juce::parseXML(c.text);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(p->readPatchXml(xml.get(), true), c.code);
        // A refused preset leaves wetLevel at its default 0.5 in the parameter, the stored program
        // and the shifter. An accepted one sets 0.25 in all three.
        EXPECT_FLOAT_EQ(parameterValue(*p, 4), c.changesValues ? 0.25f : 0.5f);
        EXPECT_FLOAT_EQ(p->programs[0].values[0][4], c.changesValues ? 0.25f : 0.5f);
        // The processor is prepared, so each read must leave it running and not suspended,
        // whatever the outcome.
        EXPECT_FALSE(p->isSuspended());
        EXPECT_TRUE(p->dspLive);
        EXPECT_FLOAT_EQ(p->shifter.getParameter(5), c.changesValues ? 0.25f : 0.5f);
    }
    auto p = makeProcessor(false);
    // A null tree reads as not a preset.
    EXPECT_EQ(p->readPatchXml(nullptr, true), 0);
}

TEST(ProcessorPresets, LoadingWritesIntoTheActiveChannelAndKeepsMissingValues)
{
    auto p = makeProcessor(false);
    p->setCurrentProgram(6);
    p->programs[6].activeChannel = 1;
    *p->dryLevel = 0.7f;
    // The values go into program 6's active channel B. Channel A keeps its default pedalPos of 0,
    // as checked below.
    const auto xml = presetXml("1.2", {{"pitchEnd", "49"},
                                       {"linkOn", " true "},
                                       {"lowpassDryIn", "yes"},
                                       {"unknownThing", "1"},
                                       {"pedalPos", "0.40000"}});
    EXPECT_EQ(p->readPatchXml(xml.get(), true), 1);
    EXPECT_EQ(p->pitchEnd->getIndex(), 49);
    EXPECT_TRUE(p->linkOn->get());
    // " true " with surrounding spaces still turns linkOn on, but "yes" leaves lowpassDryIn off.
    // The unknown property is passed over.
    EXPECT_FALSE(p->lowpassDryIn->get()); // only "true" is on
    EXPECT_FLOAT_EQ(p->pedalPos->get(), 0.4f);
    EXPECT_FLOAT_EQ(p->dryLevel->get(), 0.7f); // not in the file: kept
    EXPECT_FLOAT_EQ(p->programs[6].values[1][1], 0.4f);
    EXPECT_FLOAT_EQ(p->programs[6].values[0][1], 0.0f);
    // makeProcessor(false) returns an unprepared processor, so reading the preset must not mark
    // the DSP side live.
    EXPECT_FALSE(p->dspLive) << "an unprepared processor pushes nothing";
}

// One row per preset version. The row gives the Value elements written, the linkOn, lowpassDryIn
// and lowpassFreq expected after loading, and the return code. It also says whether the preset
// shows as modified straight after loading.
struct MigrationCase
{
    const char* version;
    std::vector<std::pair<const char*, const char*>> values;
    bool linkOn, lowpassDryIn;
    float lowpassFreq;
    int code;
    bool differs;
    // Whether the preset shows as modified once LPF FREQ is turned, or LPF DRY IN switched, after the load.
    bool differsFreqTurned, differsDryInSwitched;
};

class ProcessorPresetMigration : public ::testing::TestWithParam<MigrationCase>
{
};

TEST_P(ProcessorPresetMigration, OlderPresetsGainTheLaterControlsSettings)
{
    const auto& m = GetParam();
    // The processor is prepared, as in the code table above, so loading goes through the live
    // path.
    auto p = makeProcessor(true);
    // Start away from the migrated settings, so that a migration that did not happen shows.
    *p->linkOn = false;
    *p->lowpassDryIn = true;
    *p->lowpassFreq = 0.3f;

    // This builds the same preset text as presetXml, but from the row's vector of values.
    juce::String text =
        "<orvanePatch version=\"1.0\"><DeviceName>Tonvale Glidra</DeviceName><Properties deviceProductID=\"";
    text << TonvaleGlidraAudioProcessor::productIdentifier << "\" deviceVersion=\"1.0.4\" presetVersion=\""
         << m.version << "\">";
    for (const auto& [property, value] : m.values)
        text << "<Value property=\"" << property << "\" type=\"number\">" << value << "</Value>";
    text << "</Properties></orvanePatch>";
    const auto xml = juce::parseXML(text);

    // The three low-pass and link settings are checked in the host parameters and, for linkOn, in
    // the stored channel A of program 0.
    EXPECT_EQ(p->readPatchXml(xml.get(), true), m.code);
    EXPECT_EQ(p->linkOn->get(), m.linkOn);
    EXPECT_EQ(p->lowpassDryIn->get(), m.lowpassDryIn);
    EXPECT_NEAR(p->lowpassFreq->get(), m.lowpassFreq, 0.00001f);
    EXPECT_EQ(p->programs[0].values[0][6], m.linkOn ? 1.0f : 0.0f);
    EXPECT_EQ(p->differsFromPresetXml(xml.get()), m.differs);

    // A low-pass control turned afterwards marks the preset modified wherever the file fixes it: a 1.0 or 1.1
    // file by its version (off and fully open), a later one by the value it holds.
    const float loadedFreq = p->lowpassFreq->get();
    *p->lowpassFreq = loadedFreq > 0.5f ? 0.25f : 0.75f;
    EXPECT_EQ(p->differsFromPresetXml(xml.get()), m.differsFreqTurned) << "LPF FREQ turned";
    *p->lowpassFreq = loadedFreq;
    *p->lowpassDryIn = !p->lowpassDryIn->get();
    EXPECT_EQ(p->differsFromPresetXml(xml.get()), m.differsDryInSwitched) << "LPF DRY IN switched";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProcessorPresetMigration,
    ::testing::Values(
        MigrationCase{"1.0", {{"wetLevel", "0.50000"}}, true, false, 1.0f, 1, false, true, true},
        // A 1.0 file that does hold linkOn "false" still loads linked, and then differs from its file.
        MigrationCase{"1.0", {{"linkOn", "false"}}, true, false, 1.0f, 1, true, true, true},
        MigrationCase{"1.1", {{"wetLevel", "0.50000"}}, false, false, 1.0f, 1, false, true, true},
        MigrationCase{"1.1", {{"lowpassFreq", "0.20000"}}, false, false, 1.0f, 1, true, true, true},
        // Other texts below 1.2 change nothing.
        MigrationCase{"1.05", {{"wetLevel", "0.50000"}}, false, true, 0.3f, 1, false, false, false},
        MigrationCase{"0.9", {{"wetLevel", "0.50000"}}, false, true, 0.3f, 1, false, false, false},
        MigrationCase{"1.2", {{"lowpassFreq", "0.20000"}}, false, true, 0.2f, 1, false, true, false},
        MigrationCase{"1.3", {{"wetLevel", "0.50000"}}, false, true, 0.3f, 4, false, false, false},
        MigrationCase{"", {{"wetLevel", "0.50000"}}, false, true, 0.3f, 1, false, false, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ProcessorPresets, DiffersReportsOnlyRealDifferences)
{
    auto p = makeProcessor(false);
    const auto fresh = p->createPatchXml(true);
    // A preset written from the processor's own values does not differ from them.
    EXPECT_FALSE(p->differsFromPresetXml(fresh.get()));

    *p->pitchStart = 26;
    // Choices are compared by step: 26 against the file's 25.
    EXPECT_TRUE(p->differsFromPresetXml(fresh.get()));
    *p->pitchStart = 25;
    EXPECT_FALSE(p->differsFromPresetXml(fresh.get()));

    *p->wetLevel = 0.500004f; // within the file's five decimals
    EXPECT_FALSE(p->differsFromPresetXml(fresh.get()));
    *p->wetLevel = 0.50002f;
    EXPECT_TRUE(p->differsFromPresetXml(fresh.get()));

    // Values the preset does not hold never count; nor do trees that are not presets, nor elements whose
    // name is Properties in another case.
    EXPECT_FALSE(p->differsFromPresetXml(presetXml("1.2", {{"pedalPos", "0.00000"}}).get()));
    EXPECT_TRUE(p->differsFromPresetXml(presetXml("1.2", {{"pedalPos", "0.50000"}}).get()));
    // A lowercase properties element is not found, so the preset holds nothing to differ in.
    EXPECT_FALSE(p->differsFromPresetXml(
        juce::parseXML("<orvanePatch><properties a=\"\" b=\"\" c=\"1.2\"><Value property=\"pedalPos\">"
                       "0.50000</Value></properties></orvanePatch>")
            .get()));
    EXPECT_FALSE(p->differsFromPresetXml(nullptr));
    EXPECT_FALSE(p->differsFromPresetXml(juce::parseXML("<other><Properties/></other>").get()));
}

TEST(ProcessorPresets, APresetJustSavedIsNotModifiedWhenAChoiceLiesBetweenItsSteps)
{
    // A choice automated, or loaded from a file, to a value between its steps is written as its nearest
    // step; the channel must not differ from the file just written.
    const juce::TemporaryFile temp(".tgmp");
    const auto file = temp.getFile();
    auto p = makeProcessor(false);
    // The last step index of the pitch choice. Each setter below puts a choice at a fraction
    // between two steps.
    const float steps = (float)(p->pitchStart->choices.size() - 1);
    struct Case
    {
        const char* what;
        std::function<void()> set;
    };
    // 25.3 steps is nearest step 25, 30.5 is exactly half way, and 1 − 0.4/steps is nearest the
    // last step. The file text "12.45" is nearest step 12. In every case the written step and the
    // stored value must compare equal.
    const Case cases[] = {
        {"automated just above a step", [&] { p->pitchStart->setValueNotifyingHost(25.3f / steps); }},
        {"automated half way", [&] { p->pitchEnd->setValueNotifyingHost(30.5f / steps); }},
        {"automated just below the last step",
         [&] { p->pitchEnd->setValueNotifyingHost(1.0f - 0.4f / steps); }},
        {"loaded from a file",
         [&] {
             p->readPatchXml(presetXml("1.2", {{"pitchStart", "12.45"}}).get(), true);
         }},
    };
    // The cases run one after another on the same processor and file, so each write replaces the
    // file from the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set();
        ASSERT_TRUE(p->writePresetFile(file));
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        // The saved file is read back from its raw bytes, so the comparison uses what is actually
        // on disk.
        const auto written = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize());
        ASSERT_NE(written, nullptr);
        EXPECT_FALSE(p->differsFromPresetXml(written.get()));
    }
    // A change of step still shows.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    const auto written = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize());
    *p->pitchStart = p->pitchStart->getIndex() + 1;
    EXPECT_TRUE(p->differsFromPresetXml(written.get()));
}

TEST(ProcessorPresets, FileTextHasUtf8DeclarationAndCrLfAndRoundTrips)
{
    const juce::TemporaryFile temp(".tgmp");
    const auto file = temp.getFile();

    auto writer = makeProcessor(false);
    *writer->pitchEnd = 12;
    *writer->wetLevel = 0.321f;
    ASSERT_TRUE(writer->writePresetFile(file));

    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    const auto text = bytes.toString();
    // The file starts with a UTF-8 declaration line ending in CR LF. Then comes a blank CR LF line
    // and the root element, with children indented by two spaces.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains(
        "\r\n\r\n<orvanePatch version=\"1.0\">\r\n  <DeviceName>Tonvale Glidra</DeviceName>\r\n"));
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line ends with CR LF";
    // The file's bytes match presetXmlToText of a fresh preset tree exactly, so writePresetFile
    // writes that text and nothing else.
    EXPECT_EQ(TonvaleGlidraAudioProcessor::presetXmlToText(*writer->createPatchXml(true)), text);

    auto reader = makeProcessor(false);
    EXPECT_EQ(reader->readPresetFile(file), 1);
    EXPECT_EQ(reader->pitchEnd->getIndex(), 12);
    EXPECT_NEAR(reader->wetLevel->get(), 0.321f, 0.00001f);
    EXPECT_FALSE(reader->differsFromPresetXml(juce::parseXML(file).get()));

    // A missing file and a file that is not XML both return 0. The non-XML file also leaves the
    // values loaded before (pitchEnd 12) unchanged.
    EXPECT_EQ(reader->readPresetFile(file.getSiblingFile("does-not-exist.tgmp")), 0);
    ASSERT_TRUE(file.replaceWithText("not xml at all"));
    EXPECT_EQ(reader->readPresetFile(file), 0);
    EXPECT_EQ(reader->pitchEnd->getIndex(), 12);
}

TEST(ProcessorStateReading, ActivePresetSelectsProgramAndChannelOrFallsBackToTheFirst)
{
    struct Case
    {
        int activePreset;
        int programChannel; // activeChannel written on every program
        int expectedProgram;
        int expectedChannel;
    };
    // Valid cases: program 3 with channel B, and program 11 with channel A. An activePreset of 20
    // or -1 falls back to program 0 with channel A, even though every program was written with
    // channel B. An active channel of 7 or -1 gives the same fallback.
    const Case cases[] = {{3, 1, 3, 1},  {11, 0, 11, 0}, {20, 1, 0, 0},
                          {-1, 1, 0, 0}, {3, 7, 0, 0},   {3, -1, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.activePreset) + "/" + juce::String(c.programChannel));
        auto source = makeProcessor(false);
        auto xml = source->createPatchXml(false);
        auto* properties = xml->getChildByName("Properties");
        properties->setAttribute("activePreset", c.activePreset);
        for (auto* preset : properties->getChildIterator())
            preset->setAttribute("activeChannel", c.programChannel);
        // Only program 3's channel B gets wetLevel 0.125, so the wetLevel parameter shows 0.125
        // exactly when that program and channel were selected.
        properties->getChildElement(3)->getChildElement(1)->getChildElement(4)->deleteAllTextElements();
        properties->getChildElement(3)->getChildElement(1)->getChildElement(4)->addTextElement("0.12500");

        auto p = makeProcessor(true);
        // false reads a whole state, which returns 5 on success.
        EXPECT_EQ(p->readPatchXml(xml.get(), false), 5);
        EXPECT_EQ(p->getCurrentProgram(), c.expectedProgram);
        EXPECT_EQ(p->programs[(size_t)c.expectedProgram].activeChannel, c.expectedChannel);
        // Active channels outside 0 and 1 written on any program are brought back to 0 or 1 for
        // every program, not just the selected one.
        for (const auto& program : p->programs)
            EXPECT_TRUE(program.activeChannel == 0 || program.activeChannel == 1);
        EXPECT_FLOAT_EQ(p->wetLevel->get(), c.expectedProgram == 3 && c.expectedChannel == 1 ? 0.125f : 0.5f);
    }
}

TEST(ProcessorStateReading, MissingSettingsElementsKeepTheDisplaySettings)
{
    auto p = makeProcessor(false);
    p->uiScale = 1.5f;
    p->settingsPanelVisible = true;
    auto xml = p->createPatchXml(false);
    // Without the two MISCELLANEOUS elements, the scale and panel setting in force before the read
    // (0.9 and hidden) remain.
    xml->deleteAllChildElementsWithTagName("MISCELLANEOUS");
    p->uiScale = 0.9f;
    p->settingsPanelVisible = false;
    EXPECT_EQ(p->readPatchXml(xml.get(), false), 5);
    EXPECT_EQ(p->uiScale, 0.9f);
    EXPECT_FALSE(p->settingsPanelVisible);

    // Found by their id whatever the element's name; the value attribute read by name.
    setStateText(
        *p, "<orvanePatch><Other id=\"SCALE\" value=\"2.5\"/><X id=\"VIEW\" value=\" yes\"/></orvanePatch>");
    EXPECT_EQ(p->uiScale, 2.5f);
    EXPECT_TRUE(p->settingsPanelVisible);
}

TEST(ProcessorStateReading, WholeStateMigratesOlderProgramsInTheTable)
{
    auto p = makeProcessor(false);
    auto xml = p->createPatchXml(false);
    auto* properties = xml->getChildByName("Properties");
    // The table is marked version 1.0, and each channel's linkOn is set to "false" and lowpassFreq
    // to "0.30000".
    properties->setAttribute("presetVersion", "1.0");
    for (auto* preset : properties->getChildIterator())
        for (auto* channel : preset->getChildIterator())
            for (auto* value : channel->getChildIterator())
                if (value->getStringAttribute("property") == "linkOn" ||
                    value->getStringAttribute("property") == "lowpassFreq")
                {
                    value->deleteAllTextElements();
                    value->addTextElement(value->getStringAttribute("property") == "linkOn" ? "false"
                                                                                            : "0.30000");
                }
    EXPECT_EQ(p->readPatchXml(xml.get(), false), 5);
    for (const auto& program : p->programs)
        for (int c = 0; c < 2; ++c)
        {
            // In every program and channel, the 1.0 migration overrides those texts with linked,
            // dry-in off and a fully open filter.
            EXPECT_EQ(program.values[c][6], 1.0f);
            EXPECT_EQ(program.values[c][7], 0.0f);
            EXPECT_EQ(program.values[c][8], 1.0f);
        }
}

TEST(ProcessorStateReading, BadBlocksAndTreesFallBackWithoutHarm)
{
    const juce::String id = TonvaleGlidraAudioProcessor::productIdentifier;
    struct Case
    {
        const char* what;
        juce::String xml; // empty: raw bytes below instead
        bool changesState;
    };
    // Only the wrong root leaves the snapshot unchanged. The other trees may change values, but
    // they must keep every value finite and within [0, 1], every active channel at 0 or 1, and the
    // scale finite.
    const Case cases[] = {
        {"wrong root", "<notAPatch><Properties activePreset=\"2\"/></notAPatch>", false},
        {"unknown elements only", "<orvanePatch><Foo/><Bar a=\"1\"/></orvanePatch>", true},
        {"non-numeric values",
         "<orvanePatch><Properties a=\"\" b=\"\" c=\"\" d=\"zero\"><P x=\"\" y=\"one\"><C x=\"\" y=\"p\">"
         "<Value property=\"wetLevel\">abc</Value><Value "
         "property=\"pitchEnd\">twelve</Value></C></P></Properties></orvanePatch>",
         true},
        {"huge and NaN numbers",
         "<orvanePatch><Properties a=\"\" b=\"\" c=\"\" d=\"99999999999999999999\"><P x=\"\" "
         "y=\"2147483648\"><C x=\"\" y=\"p\">"
         "<Value property=\"wetLevel\">1e300</Value><Value property=\"dryLevel\">nan</Value>"
         "<Value property=\"pitchEnd\">-1e300</Value><Value property=\"lowpassFreq\">-0.5</Value>"
         "<Value property=\"pedalPos\">inf</Value></C></P></Properties>"
         "<MidiProperties><MidiCC p=\"pedalPos\" u=\"true\" c=\"99999999999\" "
         "n=\"-99999999999\"/></MidiProperties>"
         "<M id=\"SCALE\" value=\"1e400\"/></orvanePatch>",
         true},
        {"negative indexes",
         "<orvanePatch><Properties a=\"\" b=\"\" c=\"\" d=\"-5\"><P x=\"-1\" "
         "y=\"-1\"/></Properties></orvanePatch>",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto p = makeProcessor(true);
        *p->wetLevel = 0.6f;
        p->setCurrentProgram(2);
        const Snapshot before(*p);
        setStateText(*p, c.xml);
        // Even the trees that are not applied (wrong root) are kept as the last tree.
        ASSERT_NE(p->lastStateXml, nullptr);
        if (!c.changesState)
        {
            EXPECT_TRUE(Snapshot(*p) == before);
        }
        for (const auto& program : p->programs)
        {
            EXPECT_TRUE(program.activeChannel == 0 || program.activeChannel == 1);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 9; ++i)
                {
                    const float v = program.values[ch][i];
                    EXPECT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << i << " " << v;
                }
        }
        EXPECT_TRUE(std::isfinite(p->uiScale.load()));
        EXPECT_FALSE(p->isSuspended());
    }

    // The specific fallbacks of the last two cases.
    auto p = makeProcessor(true);
    setStateText(*p, cases[3].xml);
    // The oversized activePreset falls back to program 0. wetLevel 1e300 clamps to 1, NaN dryLevel
    // becomes 0, and -1e300 and -0.5 go to the bottom step and 0. The infinite scale becomes 1.0,
    // while the MIDI element's "true" flag still applies.
    EXPECT_EQ(p->getCurrentProgram(), 0);
    EXPECT_EQ(p->wetLevel->get(), 1.0f);
    EXPECT_EQ(p->dryLevel->get(), 0.0f);
    EXPECT_EQ(p->pitchEnd->getIndex(), 0);
    EXPECT_EQ(p->lowpassFreq->get(), 0.0f);
    EXPECT_EQ(p->uiScale, 1.0f);
    EXPECT_TRUE(p->getMidiMapping(1).useRPNNRPN);
}

TEST(ProcessorStateReading, UnreadableBlocksLeaveEverythingButTheLastTree)
{
    auto p = makeProcessor(true);
    // A readable tree is stored first, so that the null checks below show an unreadable block
    // clearing the last tree.
    setStateText(*p, "<orvanePatch/>");
    ASSERT_NE(p->lastStateXml, nullptr);
    p->setCurrentProgram(5);
    *p->pedalPos = 0.4f;
    const Snapshot before(*p);

    const auto good = stateOf(*p);
    const char text[] = "not a state block at all, just text";
    std::vector<juce::MemoryBlock> blocks;
    // The blocks are plain text, the first half of a good block, and its first 9 bytes. Each is
    // refused by both readers without touching any value.
    blocks.emplace_back(text, sizeof(text));
    blocks.emplace_back(good.getData(), good.getSize() / 2); // truncated
    blocks.emplace_back(good.getData(), (size_t)9);
    for (const auto& block : blocks)
    {
        p->setStateInformation(block.getData(), (int)block.getSize());
        EXPECT_EQ(p->lastStateXml, nullptr);
        p->setCurrentProgramStateInformation(block.getData(), (int)block.getSize());
        EXPECT_EQ(p->lastStateXml, nullptr);
        EXPECT_TRUE(Snapshot(*p) == before);
    }
    // A null pointer, a zero size and a negative size are all ignored.
    p->setStateInformation(nullptr, 100);
    p->setStateInformation(good.getData(), 0);
    p->setStateInformation(good.getData(), -4);
    EXPECT_TRUE(Snapshot(*p) == before);

    // A current-program block with a wrong root is refused as a whole.
    EXPECT_FALSE(p->readCurrentProgramXml(juce::parseXML("<wrong/>").get()));
    EXPECT_FALSE(p->readCurrentProgramXml(nullptr));
    EXPECT_TRUE(Snapshot(*p) == before);
}

TEST(ProcessorStateReading, ExtraProgramsChannelsAndThousandsOfChildrenStayInBounds)
{
    auto p = makeProcessor(true);
    // The fourth attribute, 13, names a program past the 12 in the table. The document also holds
    // 40 programs of 5 channels each; only the first 12 programs and 2 channels have places, so
    // the rest must be passed over.
    juce::String text = "<orvanePatch><Properties a=\"\" b=\"\" c=\"1.2\" d=\"13\">";
    for (int program = 0; program < 40; ++program)
    {
        text << "<Preset preset=\"" << program << "\" activeChannel=\"" << (program % 4) << "\">";
        for (int channel = 0; channel < 5; ++channel)
        {
            text << "<Channel channel=\"" << channel << "\" presetPath=\"p" << program << "c" << channel
                 << "\">";
            // Each channel gets pedalPos (program × 5 + channel) / 1000. Program 11, channel 1
            // gets 56/1000 = 0.056.
            text << "<Value property=\"pedalPos\">" << juce::String((program * 5 + channel) / 1000.0, 5)
                 << "</Value>";
            text << "</Channel>";
        }
        text << "</Preset>";
    }
    text << "</Properties><MidiProperties>";
    // 5000 MIDI elements all name onBypass. The last one has number 4999 % 128 = 7, and it is the
    // one mapping 0 must keep.
    for (int i = 0; i < 5000; ++i)
        text << "<MidiCC property=\"onBypass\" u=\"false\" c=\"1\" n=\"" << (i % 128) << "\"/>";
    text << "</MidiProperties>";
    for (int i = 0; i < 5000; ++i)
        text << "<Junk id=\"x\"/>";
    text << "</orvanePatch>";
    setStateText(*p, text);

    EXPECT_EQ(p->programs[11].presetPath[1], "p11c1");
    EXPECT_NEAR(p->programs[11].values[1][1], (11 * 5 + 1) / 1000.0f, 0.00001f);
    // Program 3 was written with active channel 3 % 4 = 3, which is no channel, so it falls back
    // to A. Program 1 keeps channel 1.
    EXPECT_EQ(p->programs[3].activeChannel, 0); // 3 is not a channel: A
    EXPECT_EQ(p->programs[1].activeChannel, 1);
    EXPECT_EQ(p->getCurrentProgram(), 0); // program 13 is not in the table
    EXPECT_EQ(p->getMidiMapping(0), (MidiMapping{false, 1, 4999 % 128}));

    // Thousands of Value children in one preset: each applies, the last one wins.
    juce::String preset = "<orvanePatch><Properties a=\"" +
                          juce::String(TonvaleGlidraAudioProcessor::productIdentifier) +
                          "\" b=\"\" c=\"1.2\">";
    for (int i = 0; i < 3000; ++i)
        preset << "<Value property=\"wetLevel\">" << juce::String(i / 3000.0, 5) << "</Value>";
    preset << "</Properties></orvanePatch>";
    EXPECT_EQ(p->readPatchXml(juce::parseXML(preset).get(), true), 1);
    // The last of the 3000 values is 2999/3000, written as "0.99967", and it is the one that
    // remains.
    EXPECT_NEAR(p->wetLevel->get(), 2999 / 3000.0f, 0.00001f);
}
