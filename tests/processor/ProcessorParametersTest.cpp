// The processor's identity, its nine parameters and descriptors, the bus rule, and the program table.

#include "processor/ProcessorTestSupport.h"

#include <utility>

using glidra::test::defaultValues;
using glidra::test::makeProcessor;
using glidra::test::parameterValue;

// The factory function must return this concrete processor, with its fixed name, program count,
// MIDI flags, stereo buses and default program names.
TEST(ProcessorIdentity, FreshProcessorReportsItsFixedAnswers)
{
    // Owned through the base class so it is deleted even if the cast below fails.
    auto owned = std::unique_ptr<juce::AudioProcessor>(createPluginFilter());
    auto* p = dynamic_cast<TonvaleGlidraAudioProcessor*>(owned.get());
    ASSERT_NE(p, nullptr);

    EXPECT_EQ(p->getName(), "Tonvale Glidra");
    EXPECT_EQ(p->getNumPrograms(), 12);
    EXPECT_EQ(p->getCurrentProgram(), 0);
    EXPECT_EQ(p->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(p->acceptsMidi());
    EXPECT_FALSE(p->producesMidi());
    EXPECT_FALSE(p->isMidiEffect());
    // The product always has a window; this library alone has no editor factory installed, so it makes none.
    EXPECT_TRUE(p->hasEditor());
    EXPECT_EQ(p->createEditor(), nullptr);
    EXPECT_EQ(p->presetFileExtension, "tgmp");

    // One input bus and one output bus, both stereo and enabled by default.
    ASSERT_EQ(p->getBusCount(true), 1);
    ASSERT_EQ(p->getBusCount(false), 1);
    EXPECT_EQ(p->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(p->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p->getBus(true, 0)->isEnabled());

    // Every program starts on the same default preset path, whose file name without its extension
    // is the name reported.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(p->getProgramName(i), "01. Up 1 Oct") << "program " << i;
}

// Statics are used so the lambda needs no captures.
TEST(ProcessorIdentity, CreateEditorUsesTheInstalledFactoryForThisProcessor)
{
    static TonvaleGlidraAudioProcessor* askedFor = nullptr;
    static juce::AudioProcessorEditor* made = nullptr;
    TonvaleGlidraAudioProcessor processor;
    TonvaleGlidraAudioProcessor::setEditorFactory(
        [](TonvaleGlidraAudioProcessor& p) -> juce::AudioProcessorEditor*
        {
            askedFor = &p;
            made = new juce::GenericAudioProcessorEditor(p);
            return made;
        });
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    // The factory is removed before the checks so that a failing check cannot leave it installed
    // for later tests.
    TonvaleGlidraAudioProcessor::setEditorFactory(nullptr);
    EXPECT_EQ(askedFor, &processor);
    EXPECT_EQ(editor.get(), made);
    EXPECT_EQ(processor.createEditor(), nullptr) << "removing the factory removes the editor";
}

// The expected row for one parameter, in parameter order.
struct ParameterRow
{
    const char* id;
    const char* name;
    enum Kind
    {
        boolean,
        floating,
        choice
    } kind;
    // Normalised 0..1. For a choice this is index/49.
    float normalisedDefault;
    // The parameter's index inside the shifter. The wet and dry levels sit at 5 and 4, swapped
    // relative to their parameter order.
    int dspIndex;
};

TEST(ProcessorParameters, TableMatchesIdentifiersNamesKindsDefaultsAndDspMap)
{
    const ParameterRow rows[] = {
        {"TGPS_000000", "onBypass", ParameterRow::boolean, 1.0f, 0},
        {"TGPS_000100", "pedalPos", ParameterRow::floating, 0.0f, 1},
        {"TGPS_000200", "pitchStart", ParameterRow::choice, 25.0f / 49.0f, 2},
        {"TGPS_000300", "pitchEnd", ParameterRow::choice, 37.0f / 49.0f, 3},
        {"TGPS_000400", "wetLevel", ParameterRow::floating, 0.5f, 5},
        {"TGPS_000500", "dryLevel", ParameterRow::floating, 0.0f, 4},
        {"TGPS_000600", "linkOn", ParameterRow::boolean, 1.0f, 6},
        {"TGPS_000700", "lowpassDryIn", ParameterRow::boolean, 0.0f, 7},
        {"TGPS_000800", "lowpassFreq", ParameterRow::floating, 1.0f, 8},
    };

    auto p = makeProcessor(false);
    ASSERT_EQ(p->getParameters().size(), 9);
    ASSERT_EQ(p->parameterDescriptors.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE(row.name);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p->getParameters()[i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), row.id);
        // Asked with a length limit of 100, so the full name comes back.
        EXPECT_EQ(parameter->getName(100), row.name);
        EXPECT_EQ(parameter->getLabel(), "");
        EXPECT_FLOAT_EQ(parameter->getDefaultValue(), row.normalisedDefault);
        EXPECT_FLOAT_EQ(parameter->getValue(), row.normalisedDefault);
        EXPECT_EQ(TonvaleGlidraAudioProcessor::dspIndexMap[(size_t)i], row.dspIndex);

        // The descriptor's maxIndex is 0 for a boolean, 1 for a float and 49 for a choice. A
        // choice's defaultValue is its plain index, not the normalised value.
        const auto& d = *p->parameterDescriptors[i];
        EXPECT_EQ(d.parameterIndex, i);
        EXPECT_EQ(d.name, row.name);
        switch (row.kind)
        {
        case ParameterRow::boolean:
            EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(parameter), nullptr);
            EXPECT_EQ(d.maxIndex, 0);
            EXPECT_FALSE(d.isChoice);
            EXPECT_EQ(d.defaultValue, row.normalisedDefault);
            break;
        case ParameterRow::floating:
        {
            auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->range.start, 0.0f);
            EXPECT_EQ(f->range.end, 1.0f);
            EXPECT_FLOAT_EQ(f->range.interval, 0.00001f);
            EXPECT_EQ(f->range.skew, 1.0f);
            EXPECT_FALSE(f->range.symmetricSkew);
            EXPECT_EQ(f->getCategory(), juce::AudioProcessorParameter::genericParameter);
            EXPECT_EQ(d.maxIndex, 1);
            EXPECT_FALSE(d.isChoice);
            EXPECT_EQ(d.defaultValue, row.normalisedDefault);
            break;
        }
        case ParameterRow::choice:
        {
            auto* c = dynamic_cast<juce::AudioParameterChoice*>(parameter);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->choices.size(), 50);
            EXPECT_EQ(d.maxIndex, 49);
            EXPECT_TRUE(d.isChoice);
            // 25/49 × 49 rounds back to 25, the plain index.
            EXPECT_EQ(d.defaultValue, (float)juce::roundToInt(row.normalisedDefault * 49.0f));
            break;
        }
        }
    }
}

// Fifty choices: index 0 is -36, then 1..49 run from -24 to +24 in semitone steps, so index 25 is
// 0.
TEST(ProcessorParameters, IntervalChoicesRunFromMinus36ThenMinus24ToPlus24)
{
    auto p = makeProcessor(false);
    const auto& choices = p->pitchStart->choices;
    ASSERT_EQ(choices.size(), 50);
    EXPECT_EQ(choices[0], "-36");
    EXPECT_EQ(choices[1], "-24");
    EXPECT_EQ(choices[24], "-1");
    EXPECT_EQ(choices[25], "0");
    EXPECT_EQ(choices[26], "+1");
    EXPECT_EQ(choices[37], "+12");
    EXPECT_EQ(choices[49], "+24");
    EXPECT_EQ(p->pitchEnd->choices, choices);
    EXPECT_EQ(p->pitchStart->getCurrentChoiceName(), "0");
    EXPECT_EQ(p->pitchEnd->getCurrentChoiceName(), "+12");
}

// normalise passes booleans and floats through and divides a choice index by maxIndex. A
// descriptor with a negative maxIndex yields 0. choiceIndexFor turns a normalised value back into
// an index.
TEST(ProcessorParameters, NormalisationRuleAndItsReverse)
{
    ParameterDescriptor boolean{0, "b", 0, false, 1.0f};
    ParameterDescriptor floating{1, "f", 1, false, 0.0f};
    ParameterDescriptor choice{2, "c", 49, true, 25.0f};
    // maxIndex -1 fits none of the kinds, so any plain value normalises to 0.
    ParameterDescriptor broken{3, "x", -1, false, 0.0f};

    struct Case
    {
        const ParameterDescriptor* d;
        float plain;
        float expected;
    };
    const Case cases[] = {
        {&boolean, 1.0f, 1.0f},  {&boolean, 0.0f, 0.0f},          {&floating, 0.25f, 0.25f},
        {&floating, 1.0f, 1.0f}, {&choice, 25.0f, 25.0f / 49.0f}, {&choice, 49.0f, 1.0f},
        {&choice, 0.0f, 0.0f},   {&broken, 5.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.d->name + " " + juce::String(c.plain));
        // Exact: 49 + 0.000001 is 49 in single precision, so index 25 is exactly 25/49.
        EXPECT_EQ(c.d->normalise(c.plain), c.expected);
    }

    // Writing a choice goes back to the index: 25/49 gives 25 again; a half rounds to even.
    EXPECT_EQ(choice.choiceIndexFor(25.0f / 49.0f), 25);
    EXPECT_EQ(choice.choiceIndexFor(1.0f), 49);
    // 24.5 and 25.5 are exact halves; rounding to even gives 24 and 26.
    EXPECT_EQ(choice.choiceIndexFor(24.5f / 49.0f), 24);
    EXPECT_EQ(choice.choiceIndexFor(25.5f / 49.0f), 26);
    // NaN falls back to the first choice.
    EXPECT_EQ(choice.choiceIndexFor(std::numeric_limits<float>::quiet_NaN()), 0);
}

// A layout is accepted only when input and output are the same set and that set is mono or stereo.
// Disabled, surround and mismatched layouts are refused.
TEST(ProcessorBuses, OnlyMonoToMonoAndStereoToStereoAreAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::quadraphonic(), Set::quadraphonic(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::disabled(), Set::disabled(), false},
    };
    auto p = makeProcessor(false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.in.getDescription() + " -> " + c.out.getDescription());
        // One input bus and one output bus, each with the case's channel set.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p->checkBusesLayoutSupported(layout), c.accepted);
    }
}

TEST(ProcessorPrograms, EveryChannelOfEveryProgramStartsWithTheDefaults)
{
    auto p = makeProcessor(false);
    for (int program = 0; program < 12; ++program)
    {
        // activeChannel 0 is channel A; each program has two channels, A and B.
        EXPECT_EQ(p->programs[(size_t)program].activeChannel, 0);
        for (int channel = 0; channel < 2; ++channel)
        {
            // Stored relative to the user preset folder, with a backslash as the separator.
            EXPECT_EQ(p->programs[(size_t)program].presetPath[channel], "Glidra\\01. Up 1 Oct.tgmp");
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(p->programs[(size_t)program].values[channel][i], defaultValues[i])
                    << "program " << program << " channel " << channel << " parameter " << i;
        }
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(parameterValue(*p, i), defaultValues[i]);
    EXPECT_EQ(p->getMidiMapping(0), (MidiMapping{false, 0, -1}));
    EXPECT_EQ(p->getMidiMapping(1), (MidiMapping{false, 0, -1}));
    // Two MIDI slots, named after the parameters they drive: 0 is the footswitch and 1 is the
    // pedal.
    EXPECT_EQ(p->getNumMidiMappingSlots(), 2);
    EXPECT_EQ(p->getMidiMappingSlot(0)->name, "onBypass");
    EXPECT_EQ(p->getMidiMappingSlot(1)->name, "pedalPos");
    // Construction does not announce anything to the editor.
    EXPECT_FALSE(p->parameterChangedFlag);
    EXPECT_FALSE(p->programValuesChangedFlag);
    EXPECT_FALSE(p->programChangedFlag);
}

// Program 11 is changed so that clamping an out-of-range index to the last program would show up
// as wetLevel 0.25.
TEST(ProcessorPrograms, OutOfRangeProgramIndexesChangeNothing)
{
    auto p = makeProcessor(false);
    p->programs[11].values[0][4] = 0.25f;
    for (int index : {12, -1, 1000, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(index);
        p->setCurrentProgram(index);
        EXPECT_EQ(p->getCurrentProgram(), 0);
        EXPECT_FALSE(p->programChangedFlag);
        EXPECT_FALSE(p->parameterChangedFlag);
        EXPECT_FLOAT_EQ(parameterValue(*p, 4), 0.5f);
    }
    // Out-of-range indexes give an empty name.
    EXPECT_EQ(p->getProgramName(12), "");
    EXPECT_EQ(p->getProgramName(-1), "");
}

// Selecting a program copies its active channel's nine values into the parameters and the shifter
// and raises all three change flags. Channel A's values are left unused when channel B is active.
TEST(ProcessorPrograms, SelectingAProgramLoadsItsActiveChannelAndRaisesTheFlags)
{
    auto p = makeProcessor(true);
    p->programs[11].activeChannel = 1;
    p->programs[11].values[1][1] = 0.75f;
    // Normalised 1.0, which is pitchEnd index 49.
    p->programs[11].values[1][3] = 49.0f / 49.0f;
    p->programs[11].values[0][1] = 0.1f; // channel A must not be the one loaded

    p->setCurrentProgram(11);
    EXPECT_EQ(p->getCurrentProgram(), 11);
    EXPECT_FLOAT_EQ(parameterValue(*p, 1), 0.75f);
    EXPECT_EQ(p->pitchEnd->getIndex(), 49);
    EXPECT_TRUE(p->programChangedFlag);
    EXPECT_TRUE(p->programValuesChangedFlag);
    EXPECT_TRUE(p->parameterChangedFlag);
    // After the switch, processing must be live and not suspended.
    EXPECT_TRUE(p->dspLive);
    EXPECT_FALSE(p->isSuspended());
    // The shifter received the new values under its own indexes.
    EXPECT_FLOAT_EQ(p->shifter.getParameter(1), 0.75f);
    EXPECT_FLOAT_EQ(p->shifter.getParameter(3), 1.0f);
    // The editor read goes to the current program's active channel.
    EXPECT_FLOAT_EQ(p->getProgramParameterValue(1), 0.75f);
}

TEST(ProcessorPrograms, EachProgramKeepsItsOwnActiveChannel)
{
    auto p = makeProcessor(false);
    p->setCurrentProgram(3);
    // The editor's channel switch: set the channel, then load its values.
    p->programs[3].activeChannel = 1;
    p->programs[3].values[1][4] = 0.9f;
    // Copy the newly active channel into the live parameters.
    for (int i = 0; i < 9; ++i)
        p->setParameterNotifyingHost(i, p->getProgramParameterValue(i));

    p->setCurrentProgram(5);
    EXPECT_EQ(p->programs[5].activeChannel, 0);
    // Program 5 has its own channel A and still shows the default wetLevel 0.5.
    EXPECT_FLOAT_EQ(parameterValue(*p, 4), 0.5f);

    p->setCurrentProgram(3);
    EXPECT_EQ(p->programs[3].activeChannel, 1);
    EXPECT_FLOAT_EQ(parameterValue(*p, 4), 0.9f);
}

// A host change to parameter 4 (wetLevel) is written only to values[activeChannel][4] of the
// current program.
TEST(ProcessorPrograms, AHostChangeLandsInTheActiveChannelOfTheCurrentProgramOnly)
{
    auto p = makeProcessor(false);
    p->setCurrentProgram(2);
    p->programs[2].activeChannel = 1;

    p->wetLevel->setValueNotifyingHost(0.3f);
    EXPECT_FLOAT_EQ(p->programs[2].values[1][4], 0.3f);
    EXPECT_FLOAT_EQ(p->programs[2].values[0][4], 0.5f);
    for (int program = 0; program < 12; ++program)
    {
        if (program == 2)
            continue;
        EXPECT_FLOAT_EQ(p->programs[(size_t)program].values[1][4], 0.5f) << program;
    }
    EXPECT_TRUE(p->programValuesChangedFlag);
    EXPECT_TRUE(p->parameterChangedFlag);
}

TEST(ProcessorPrograms, AHostChangeArrivingWhileAProgramLoadsLeavesTheNewProgramsValues)
{
    // A parameter listener plays the host's automation thread: while the switch loads its first parameter,
    // a host change of dryLevel (loaded later in the same switch) arrives.
    struct Intruder : juce::AudioProcessorParameter::Listener
    {
        explicit Intruder(TonvaleGlidraAudioProcessor& processor) : p(processor) {}
        void parameterValueChanged(int, float) override
        {
            // std::exchange returns the old flag and sets it, so only the first notification
            // injects the change.
            if (std::exchange(fired, true))
                return;
            p.dryLevel->setValueNotifyingHost(0.9f);
        }
        void parameterGestureChanged(int, bool) override {}
        TonvaleGlidraAudioProcessor& p;
        bool fired = false;
    };

    auto p = makeProcessor(true);
    // Parameter 5 is dryLevel, whose default is 0.
    p->programs[1].values[0][5] = 0.4f; // dryLevel of program 1
    Intruder intruder(*p);
    // onBypass is parameter 0, the first one the switch loads.
    p->onBypass->addListener(&intruder);
    p->setCurrentProgram(1);
    p->onBypass->removeListener(&intruder);
    ASSERT_TRUE(intruder.fired);

    EXPECT_FLOAT_EQ(p->programs[1].values[0][5], 0.4f) << "program 1 keeps what it was saved with";
    EXPECT_FLOAT_EQ(parameterValue(*p, 5), 0.4f) << "and the parameters show it";
    EXPECT_FLOAT_EQ(p->programs[0].values[0][5], 0.0f) << "the program left behind is untouched too";
}

// Parameter indexes outside 0..8 read as 0 and are written nowhere.
TEST(ProcessorPrograms, EditorServicesIgnoreIndexesOutsideTheParameters)
{
    auto p = makeProcessor(false);
    EXPECT_EQ(p->getProgramParameterValue(9), 0.0f);
    EXPECT_EQ(p->getProgramParameterValue(-1), 0.0f);
    EXPECT_FLOAT_EQ(p->getProgramParameterValue(4), 0.5f);

    p->setParameterNotifyingHost(9, 0.2f);
    p->setParameterNotifyingHost(-1, 0.2f);
    // Construction leaves the flag down, so it staying down shows neither write went through.
    EXPECT_FALSE(p->parameterChangedFlag);
    p->setParameterNotifyingHost(5, 0.2f);
    EXPECT_FLOAT_EQ(parameterValue(*p, 5), 0.2f);

    // A channel index the editor set outside 0..1 is read as channel A, never past the table.
    p->programs[0].activeChannel = 7;
    // Channel 7 is read as channel A, where the write above landed.
    EXPECT_FLOAT_EQ(p->getProgramParameterValue(5), 0.2f);
    p->setParameterNotifyingHost(5, 0.4f);
    EXPECT_FLOAT_EQ(p->programs[0].values[0][5], 0.4f);
}

// The name is the last path component without its final ".tgmp". Backslash and slash both separate
// components, and absolute paths work too. An empty path gives the preset folder's own name.
TEST(ProcessorPrograms, ProgramNamesResolveEitherSeparatorAndAbsolutePaths)
{
    auto p = makeProcessor(false);
    struct Case
    {
        juce::String stored;
        juce::String name;
    };
    const auto absolute = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Mine.tgmp");
    const Case cases[] = {
        {"Glidra\\01. Up 1 Oct.tgmp", "01. Up 1 Oct"},
        {"Glidra/07. Down 5th.tgmp", "07. Down 5th"},
        {"User\\Sub\\Deep Name.v2.tgmp", "Deep Name.v2"},
        {absolute.getFullPathName(), "Mine"},
        {"", "TonvaleGlidra"}, // an empty path is the preset folder itself
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        p->programs[4].presetPath[1] = c.stored;
        // The name follows the active channel, so channel B is both written and made active.
        p->programs[4].activeChannel = 1;
        EXPECT_EQ(p->getProgramName(4), c.name);
    }
    // A relative stored path resolves below the user preset folder, each backslash starting a new
    // child.
    EXPECT_EQ(TonvaleGlidraAudioProcessor::resolvePresetPath("Glidra\\01. Up 1 Oct.tgmp"),
              TonvaleGlidraAudioProcessor::getUserPresetFolder().getChildFile("Glidra").getChildFile(
                  "01. Up 1 Oct.tgmp"));
    // The user preset folder lives under the user's documents directory.
    EXPECT_EQ(TonvaleGlidraAudioProcessor::getUserPresetFolder(),
              juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                  .getChildFile("Orvane/Presets/TonvaleGlidra"));
}
