// MIDI learn of the footswitch and the pedal, plain controllers and RPN/NRPN, and driving from mappings.

#include "processor/ProcessorTestSupport.h"

using glidra::test::Cc;
using glidra::test::makeProcessor;
using glidra::test::midiWith;
using glidra::test::parameterValue;
using glidra::test::runBlock;

namespace
{
constexpr int footswitch = 0;
constexpr int pedal = 1;
} // namespace

// Requesting a learn raises midiLearnActive at once. The first controller after the request only
// sets the mapping. Later blocks drive the pedal with value/127 and also write it into channel A
// of the current program.
TEST(ProcessorMidiLearn, PlainControllerIsLearntAndDrivesFromTheNextBlock)
{
    auto p = makeProcessor(true);
    // The learn flag is expected to be up right after the request, before any block has run.
    p->requestMidiLearn(pedal);
    EXPECT_TRUE(p->midiLearnActive);

    // Each Cc is {channel, number, value}: here channel 1, controller 11, value 20.
    runBlock(*p, midiWith({{1, 11, 20}}));
    EXPECT_EQ(p->getMidiMapping(pedal), (MidiMapping{false, 1, 11}));
    EXPECT_FALSE(p->midiLearnActive);
    EXPECT_EQ(p->midiLearnSlot, TonvaleGlidraAudioProcessor::noLearnSlot);
    // The learning message carries value 20, yet the pedal stays at its default of 0.
    EXPECT_EQ(parameterValue(*p, 1), 0.0f) << "the learning block must not move the pedal";

    runBlock(*p, midiWith({{1, 11, 64}}));
    // A 7-bit value maps linearly onto 0..1, so 64 gives 64/127, about 0.50394.
    EXPECT_NEAR(parameterValue(*p, 1), 64.0f / 127.0f, 0.00001f);
    // values[channel][parameter]: program 0, channel A, parameter 1 (the pedal) gets the same
    // driven value.
    EXPECT_NEAR(p->programs[0].values[0][1], 64.0f / 127.0f, 1e-6f);

    // Other channels and other controllers do not drive it; the last matching message of a block wins.
    runBlock(*p, midiWith({{2, 11, 127}, {1, 12, 127}, {1, 11, 10}, {1, 11, 30}}));
    // Of the four messages, only channel 1 controller 11 matches; of those, 10 and then 30, the
    // later one gives 30/127.
    EXPECT_NEAR(parameterValue(*p, 1), 30.0f / 127.0f, 0.00001f);
}

// The footswitch is a switch, not a fader: values 0..63 give 0 and 64..127 give 1, in either
// direction.
TEST(ProcessorMidiLearn, FootswitchSwitchesAtTheMiddleOfTheRange)
{
    auto p = makeProcessor(true);
    p->requestMidiLearn(footswitch);
    // Learnt on channel 16, controller 64, with value 0; that block drives nothing.
    runBlock(*p, midiWith({{16, 64, 0}}));
    ASSERT_EQ(p->getMidiMapping(footswitch), (MidiMapping{false, 16, 64}));

    struct Case
    {
        int value;
        float expected;
    };
    // 63 and 64 sit on either side of the threshold; 0 and 127 are the ends of the 7-bit range.
    for (const auto& c : {Case{63, 0.0f}, Case{64, 1.0f}, Case{0, 0.0f}, Case{127, 1.0f}})
    {
        SCOPED_TRACE(c.value);
        runBlock(*p, midiWith({{16, 64, c.value}}));
        EXPECT_EQ(parameterValue(*p, 0), c.expected);
        // The footswitch's parameter 0 maps to shifter index 0, so the shifter gets the same
        // switched value.
        EXPECT_EQ(p->shifter.getParameter(0), c.expected);
    }
}

// One learn scenario: the blocks run in order after a pedal learn request, followed by the mapping
// expected at the end.
struct LearnSequence
{
    const char* what;
    bool startWithRpnBinding; // the slot is already bound to an NRPN before the learn
    std::vector<std::vector<Cc>> blocks;
    MidiMapping expected;
    // Whether the learn window is still open after the last block, taken from elapsed versus
    // window rather than from midiLearnActive.
    bool stillLearning;
};

class ProcessorMidiLearnSequences : public ::testing::TestWithParam<LearnSequence>
{
};

TEST_P(ProcessorMidiLearnSequences, EndsWithTheExpectedMapping)
{
    const auto& s = GetParam();
    auto p = makeProcessor(true);
    if (s.startWithRpnBinding)
    {
        p->requestMidiLearn(pedal);
        // NRPN selection: controller 99 gives the MSB 1 and controller 98 the LSB 2, so the number
        // is 1*128+2 = 130; controller 6 is data entry.
        runBlock(*p, midiWith({{3, 99, 1}, {3, 98, 2}, {3, 6, 50}}));
        ASSERT_EQ(p->getMidiMapping(pedal), (MidiMapping{true, 3, 130}));
    }

    // The second request starts a fresh learn on the same slot, which keeps its old binding until
    // something replaces it.
    p->requestMidiLearn(pedal);
    for (const auto& block : s.blocks)
        runBlock(*p, midiWith(block));
    EXPECT_EQ(p->getMidiMapping(pedal), s.expected);
    // A finished learn is expected to leave the elapsed count at or past the window, so this
    // comparison stands for "still learning".
    EXPECT_EQ(p->midiLearnElapsed < p->midiLearnWindow, s.stillLearning);
    // {false, 0, -1} is the mapping every slot starts with; the footswitch must still hold it.
    EXPECT_EQ(p->getMidiMapping(footswitch), (MidiMapping{false, 0, -1})) << "only the learnt slot changes";
}

// In the RPN case, controller 101 gives MSB 0 and controller 100 gives LSB 5, so the number is
// 0*128+5 = 5. In the split case, the first block holds only controller 99, so the learn ends as
// plain controller 99 on channel 6.
INSTANTIATE_TEST_SUITE_P(
    Table, ProcessorMidiLearnSequences,
    ::testing::Values(
        // NRPN 1*128+2 on channel 5 beats the plain controller in the same block.
        LearnSequence{
            "nrpn wins", false, {{{5, 99, 1}, {5, 98, 2}, {5, 6, 100}, {1, 7, 3}}}, {true, 5, 130}, false},
        LearnSequence{"rpn", false, {{{2, 101, 0}, {2, 100, 5}, {2, 6, 1}}}, {true, 2, 5}, false},
        LearnSequence{"last plain wins", false, {{{1, 7, 3}, {4, 21, 9}}}, {false, 4, 21}, false},
        // Split over two blocks: the first block already ends the learn with its last controller.
        LearnSequence{"split nrpn", false, {{{6, 99, 1}}, {{6, 98, 2}, {6, 6, 10}}}, {false, 6, 99}, false},
        LearnSequence{"empty block keeps learning", false, {{}}, {false, 0, -1}, true},
        // Bound to an NRPN: plain controllers are not learnt and the window stays open...
        LearnSequence{"rpn-bound ignores plain", true, {{{1, 7, 3}}}, {true, 3, 130}, true},
        // ...until another RPN/NRPN arrives.
        LearnSequence{"rpn-bound learns rpn",
                      true,
                      {{{1, 7, 3}}, {{9, 101, 0}, {9, 100, 7}, {9, 6, 0}}},
                      {true, 9, 7},
                      false}),
    [](const auto& info)
    {
        // Test names may hold only letters, digits and underscores, so spaces, hyphens and dots
        // become underscores, for example "rpn-bound ignores plain" becomes
        // "rpn_bound_ignores_plain".
        auto name = juce::String(info.param.what).replaceCharacters(" -.", "___");
        return name.toStdString();
    });

// A slot bound to an NRPN ignores plain controllers while learning. Clearing it removes that
// binding, so a plain controller can be learnt again.
TEST(ProcessorMidiLearn, ClearingAnRpnBindingLetsThePlainControllerBeLearntAgain)
{
    auto p = makeProcessor(true);
    p->requestMidiLearn(pedal);
    runBlock(*p, midiWith({{3, 99, 1}, {3, 98, 2}, {3, 6, 50}}));
    ASSERT_TRUE(p->getMidiMapping(pedal).useRPNNRPN);

    p->requestMidiClear(pedal);
    // A cleared mapping is plain with number 128, just past the 0..127 controller range, so no
    // message can match it.
    EXPECT_EQ(p->getMidiMapping(pedal), (MidiMapping{false, 0, 128}));
    p->requestMidiLearn(pedal);
    runBlock(*p, midiWith({{1, 7, 3}}));
    EXPECT_EQ(p->getMidiMapping(pedal), (MidiMapping{false, 1, 7}));
}

// At 44100 Hz the window is 3 s, that is 132300 samples, counted in whole blocks of 512.
TEST(ProcessorMidiLearn, ThreeSecondsWithoutAControllerEndTheLearnAndKeepTheMapping)
{
    // The arguments are the sample rate and the block size used by every runBlock call below.
    auto p = makeProcessor(true, 44100.0, 512);
    p->requestMidiLearn(footswitch);
    runBlock(*p); // takes up the request: elapsed 512
    EXPECT_TRUE(p->midiLearnActive);
    EXPECT_EQ(p->midiLearnSlot, footswitch);

    // 132300 samples: 258 blocks of 512 reach 132096; one more passes the window.
    for (int block = 1; block < 258; ++block)
        runBlock(*p);
    EXPECT_TRUE(p->midiLearnActive);
    // 258 blocks × 512 = 132096, which is still below 132300.
    EXPECT_EQ(p->midiLearnElapsed, 132096);

    runBlock(*p);
    EXPECT_FALSE(p->midiLearnActive);
    // 132096 + 512 would be 132608, but the count stops exactly at the window.
    EXPECT_EQ(p->midiLearnElapsed, 132300);
    EXPECT_EQ(p->midiLearnSlot, TonvaleGlidraAudioProcessor::noLearnSlot);
    EXPECT_EQ(p->getMidiMapping(footswitch), (MidiMapping{false, 0, -1}));

    // After the window a controller drives nothing and learns nothing.
    runBlock(*p, midiWith({{1, 7, 127}}));
    EXPECT_EQ(p->getMidiMapping(footswitch), (MidiMapping{false, 0, -1}));
    // The footswitch keeps its default of 1 because controller 7 was never learnt.
    EXPECT_EQ(parameterValue(*p, 0), 1.0f);
}

// Only slots 0 and 1 exist. Learn and clear requests for any other slot are dropped without
// starting a learn or changing either mapping.
TEST(ProcessorMidiLearn, RequestsForUnknownSlotsAreIgnored)
{
    auto p = makeProcessor(true);
    for (int slot : {-1, 2, 128, std::numeric_limits<int>::max()})
    {
        p->requestMidiLearn(slot);
        p->requestMidiClear(slot);
        runBlock(*p, midiWith({{1, 7, 3}}));
        EXPECT_FALSE(p->midiLearnActive) << slot;
    }
    EXPECT_EQ(p->getMidiMapping(0), (MidiMapping{false, 0, -1}));
    EXPECT_EQ(p->getMidiMapping(1), (MidiMapping{false, 0, -1}));
    // Reading a slot that does not exist gives a default-constructed MidiMapping.
    EXPECT_EQ(p->getMidiMapping(2), (MidiMapping{}));
}

// One block sent to a pedal bound to RPN 5 on channel 2, with whether it should drive the pedal to
// 1.
struct DriveSequence
{
    const char* what;
    std::vector<Cc> block;
    bool drives;
};

class ProcessorMidiRpnDriving : public ::testing::TestWithParam<DriveSequence>
{
};

// An RPN/NRPN mapping is driven in two steps. First, controller 100 or 98 with the mapping's
// number as its value arms it, on any channel. Then controller 38 on the mapping's own channel
// drives it with value/127. Controller 6 never drives it.
TEST_P(ProcessorMidiRpnDriving, ArmingRulesForAnRpnMappingNumber5OnChannel2)
{
    const auto& s = GetParam();
    auto p = makeProcessor(true);
    p->requestMidiLearn(pedal);
    // The learn uses data entry 0, so the pedal is still 0 when each case starts.
    runBlock(*p, midiWith({{2, 101, 0}, {2, 100, 5}, {2, 6, 0}}));
    ASSERT_EQ(p->getMidiMapping(pedal), (MidiMapping{true, 2, 5}));
    ASSERT_EQ(parameterValue(*p, 1), 0.0f);

    runBlock(*p, midiWith(s.block));
    if (s.drives)
        EXPECT_EQ(parameterValue(*p, 1), 1.0f);
    else
        EXPECT_EQ(parameterValue(*p, 1), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProcessorMidiRpnDriving,
    ::testing::Values(DriveSequence{"armed by 100 on any channel", {{7, 100, 5}, {2, 38, 127}}, true},
                      DriveSequence{"armed by 98", {{2, 98, 5}, {2, 38, 127}}, true},
                      DriveSequence{"38 before arming", {{2, 38, 127}, {2, 100, 5}}, false},
                      DriveSequence{"data entry 6 never drives", {{2, 100, 5}, {2, 6, 127}}, false},
                      DriveSequence{"38 on another channel", {{2, 100, 5}, {3, 38, 127}}, false},
                      DriveSequence{"wrong number does not arm", {{2, 100, 6}, {2, 38, 127}}, false},
                      // Arming lasts only to the end of its block.
                      DriveSequence{"no arming in this block", {{2, 38, 127}}, false}),
    [](const auto& info) { return juce::String(info.param.what).replaceCharacter(' ', '_').toStdString(); });

// After arming, controller 38 on the footswitch's channel 4 drives the footswitch, even though its
// own number 9 never arrived. Arming is one state per block, not one per slot.
TEST(ProcessorMidiDriving, ArmingIsSharedByBothSlotsWithinABlock)
{
    auto p = makeProcessor(true);
    p->requestMidiLearn(pedal);
    runBlock(*p, midiWith({{2, 101, 0}, {2, 100, 5}, {2, 6, 0}}));
    p->requestMidiLearn(footswitch);
    runBlock(*p, midiWith({{4, 101, 0}, {4, 100, 9}, {4, 6, 0}}));
    ASSERT_EQ(p->getMidiMapping(footswitch), (MidiMapping{true, 4, 9}));
    *p->onBypass = false;

    // The pedal's number arms the block; the footswitch's data entry on its own channel then drives it too.
    runBlock(*p, midiWith({{2, 100, 5}, {4, 38, 100}}));
    // Value 100 is at or above the middle of the range, so the footswitch turns back on.
    EXPECT_EQ(parameterValue(*p, 0), 1.0f);
}

TEST(ProcessorMidiDriving, MappingsThatCannotMatchNeverDrive)
{
    auto p = makeProcessor(true);
    // Initial {false, 0, -1} on the footswitch, cleared {false, 0, 128} on the pedal: no message matches.
    p->requestMidiClear(pedal);
    // Every channel 1..16 × controller 0..127, which is 2048 messages, all with value 0.
    std::vector<Cc> everything;
    for (int channel = 1; channel <= 16; ++channel)
        for (int number = 0; number < 128; ++number)
            everything.push_back({channel, number, 0});
    juce::MidiBuffer midi;
    for (const auto& c : everything)
        midi.addEvent(juce::MidiMessage::controllerEvent(c.channel, c.number, c.value), 0);
    // Cleared first, so the check sees only what this block changes.
    p->parameterChangedFlag = false;
    runBlock(*p, midi);
    EXPECT_FALSE(p->parameterChangedFlag);
    // Value 0 would switch the footswitch off had anything matched, so it staying at 1 shows
    // nothing did.
    EXPECT_EQ(parameterValue(*p, 0), 1.0f);

    // An RPN mapping above 127 can never be armed by a 7-bit controller value.
    p->requestMidiLearn(pedal);
    // MSB 1, LSB 0 gives 1*128+0 = 128, above any single 7-bit value.
    runBlock(*p, midiWith({{1, 99, 1}, {1, 98, 0}, {1, 6, 0}}));
    ASSERT_EQ(p->getMidiMapping(pedal), (MidiMapping{true, 1, 128}));
    juce::MidiBuffer attempt;
    // Every 7-bit value on both arming controllers, at sample 0.
    for (int value = 0; value < 128; ++value)
    {
        attempt.addEvent(juce::MidiMessage::controllerEvent(1, 98, value), 0);
        attempt.addEvent(juce::MidiMessage::controllerEvent(1, 100, value), 0);
    }
    // Placed at sample 1, after all the arming attempts in the same block.
    attempt.addEvent(juce::MidiMessage::controllerEvent(1, 38, 127), 1);
    runBlock(*p, attempt);
    EXPECT_EQ(parameterValue(*p, 1), 0.0f);
}

// Note-on, pitch-wheel and SysEx messages neither learn a mapping nor end the open learn.
TEST(ProcessorMidiDriving, NonControllerMessagesAreIgnored)
{
    auto p = makeProcessor(true);
    p->requestMidiLearn(pedal);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 8000), 1);
    const juce::uint8 sysex[] = {0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7};
    midi.addEvent(sysex, (int)sizeof(sysex), 2);
    runBlock(*p, midi);
    EXPECT_EQ(p->getMidiMapping(pedal), (MidiMapping{false, 0, -1}));
    EXPECT_TRUE(p->midiLearnActive);
}

TEST(ProcessorMidiMappings, AMappingIsStoredAndReadWhole)
{
    // Held in one atomic word: every value a file or a learn can produce comes back exactly, and channels
    // that no MIDI message can carry are kept within the stored range instead of wrapping.
    const MidiMapping cases[] = {
        {false, 0, -1},
        {false, 0, 128},
        {true, 16, 16383},
        {false, 1, 0},
        {true, -5, std::numeric_limits<int>::min()},
        {false, AtomicMidiMapping::channelLimit - 1, std::numeric_limits<int>::max()},
        {true, -AtomicMidiMapping::channelLimit, 7},
    };
    // The loop checks that each case survives a store and a load unchanged.
    AtomicMidiMapping cell;
    for (const auto& m : cases)
    {
        cell.store(m);
        EXPECT_EQ(cell.load(), m) << m.useRPNNRPN << " " << m.midiChannel << " " << m.midiNumber;
    }
    // A channel outside the stored range is clamped, not wrapped: int max becomes channelLimit-1
    // and int min becomes -channelLimit. The number is kept as given.
    cell.store({true, std::numeric_limits<int>::max(), 3});
    EXPECT_EQ(cell.load(), (MidiMapping{true, AtomicMidiMapping::channelLimit - 1, 3}));
    cell.store({false, std::numeric_limits<int>::min(), 3});
    EXPECT_EQ(cell.load(), (MidiMapping{false, -AtomicMidiMapping::channelLimit, 3}));
}
