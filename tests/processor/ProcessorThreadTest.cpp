// The processor under its three threads at once: the audio thread processing blocks (under the framework's
// callback lock, as the plug-in wrapper calls it), a host thread automating parameters, and the message
// thread switching programs, loading state and presets and making MIDI learn and clear requests. Built and
// run under ThreadSanitizer by tools/ci/tsan.sh, where any data race fails the run; in ordinary builds it
// checks that the output stays finite and that the processor ends consistent.

#include "editor/TonvaleGlidraAudioProcessorEditor.h"
#include "processor/ProcessorTestSupport.h"
#include "support/PumpMessagesUntil.h"
#include "support/TemporaryUserFolders.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

namespace
{
constexpr int blockLength = 256;
constexpr int audioBlocks = 6000;
} // namespace

TEST(ProcessorThreads, AudioAutomationAndMessageThreadsTogether)
{
    auto p = glidra::test::makeProcessor(true, 44100.0, blockLength);
    // Bind both learnable controls so that MIDI drives parameters from the audio thread too.
    p->requestMidiLearn(1);
    glidra::test::runBlock(*p, glidra::test::midiWith({{1, 11, 0}}), blockLength);
    p->requestMidiLearn(0);
    glidra::test::runBlock(*p, glidra::test::midiWith({{1, 64, 127}}), blockLength);
    ASSERT_EQ(p->getMidiMapping(1), (MidiMapping{false, 1, 11}));

    juce::MemoryBlock wholeState, programState;
    p->getStateInformation(wholeState);
    p->getCurrentProgramStateInformation(programState);
    const auto preset = p->createPatchXml(true);

    std::atomic<bool> audioDone{false};
    std::atomic<int> nonFinite{0};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockLength);
            juce::MidiBuffer midi;
            for (int block = 0; block < audioBlocks; ++block)
            {
                for (int i = 0; i < blockLength; ++i)
                {
                    const auto x = (float)std::sin(0.0314 * (block * blockLength + i));
                    buffer.setSample(0, i, x);
                    buffer.setSample(1, i, x);
                }
                midi.clear();
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 11, block % 128), 0);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, (block / 7) % 2 == 0 ? 0 : 127), 1);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, block % 128), 2); // learnable, unbound
                {
                    const juce::ScopedLock lock(p->getCallbackLock());
                    p->processBlock(buffer, midi);
                }
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockLength; ++i)
                        if (!std::isfinite(buffer.getSample(c, i)))
                            ++nonFinite;
            }
            audioDone = true;
        });

    std::thread automation(
        [&]
        {
            juce::Random random(7);
            const int automated[] = {1, 2, 3, 4, 5, 6, 7, 8};
            while (!audioDone)
            {
                const int index = automated[random.nextInt(8)];
                auto* parameter = p->getParameters()[index];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost(random.nextFloat());
                parameter->endChangeGesture();
                std::this_thread::yield();
            }
        });

    // This thread plays the message thread.
    int round = 0;
    while (!audioDone)
    {
        switch (round++ % 8)
        {
        case 0:
            p->setCurrentProgram(round % 12);
            break;
        case 1:
            p->setStateInformation(wholeState.getData(), (int)wholeState.getSize());
            break;
        case 2:
            p->setCurrentProgramStateInformation(programState.getData(), (int)programState.getSize());
            break;
        case 3:
            p->requestMidiLearn(round % 2);
            break;
        case 4:
            p->requestMidiClear(0);
            break;
        case 5:
            p->readPatchXml(preset.get(), true);
            break;
        case 6:
        {
            // What the editor's timer does: read and clear the flags, read names and values, write state.
            p->parameterChangedFlag = false;
            p->programValuesChangedFlag = false;
            p->programChangedFlag = false;
            juce::ignoreUnused(p->getProgramName(p->getCurrentProgram()), p->getProgramParameterValue(4),
                               p->differsFromPresetXml(preset.get()), p->getMidiMapping(1));
            juce::MemoryBlock saved;
            p->getStateInformation(saved);
            break;
        }
        case 7:
        {
            // The editor's channel switch.
            p->programs[(size_t)p->getCurrentProgram()].activeChannel = round % 2;
            const TonvaleGlidraAudioProcessor::WholesaleLoad load(*p);
            for (int i = 0; i < 9; ++i)
                p->setParameterNotifyingHost(i, p->getProgramParameterValue(i));
            p->refreshDspIfPrepared();
            break;
        }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    audio.join();
    automation.join();

    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_FALSE(p->isSuspended());
    EXPECT_TRUE(p->dspLive);
    EXPECT_TRUE(juce::isPositiveAndBelow(p->midiLearnSlot.load(), 2) ||
                p->midiLearnSlot == TonvaleGlidraAudioProcessor::noLearnSlot);

    // Quiet again: selecting a program shows exactly its active channel in the parameters and the shifter.
    p->setCurrentProgram(3);
    for (int i = 0; i < 9; ++i)
    {
        const float stored = p->getProgramParameterValue(i);
        EXPECT_NEAR(
            p->getParameters()[i]->getValue(),
            p->getParameterObject(i)->convertTo0to1(p->getParameterObject(i)->convertFrom0to1(stored)), 1e-6f)
            << i;
        EXPECT_NEAR(p->shifter.getParameter(TonvaleGlidraAudioProcessor::dspIndexMap[(size_t)i]),
                    p->getParameters()[i]->getValue(), 1e-6f)
            << i;
    }
}

namespace
{
/** A sine of peak 0.1 through the processor, block after block under the framework's callback lock (as the
    plug-in wrapper calls it), on a thread of its own until `stop`; keeps the output's peak. */
class QuietSineThread
{
public:
    static constexpr float inputPeak = 0.1f;
    /** No setting gives more than the input at wet gain 2 plus the input at dry gain 2. */
    static constexpr float mostTheSettingsAllow = 4.0f * inputPeak;

    explicit QuietSineThread(TonvaleGlidraAudioProcessor& p)
        : thread(
              [this, &p]
              {
                  juce::AudioBuffer<float> buffer(2, blockLength);
                  juce::MidiBuffer midi;
                  for (int64_t sample = 0; !stop.load();)
                  {
                      for (int i = 0; i < blockLength; ++i, ++sample)
                      {
                          const auto x = inputPeak * (float)std::sin(0.0628 * (double)sample);
                          buffer.setSample(0, i, x);
                          buffer.setSample(1, i, x);
                      }
                      {
                          const juce::ScopedLock lock(p.getCallbackLock());
                          p.processBlock(buffer, midi);
                      }
                      const float level = juce::jmax(buffer.getMagnitude(0, 0, blockLength),
                                                     buffer.getMagnitude(1, 0, blockLength));
                      peak.store(juce::jmax(peak.load(), std::isfinite(level) ? level : 1.0e30f));
                      ++blocks;
                  }
              })
    {
    }
    ~QuietSineThread() { finish(); }

    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<bool> stop{false};
    std::atomic<float> peak{0.0f};
    std::atomic<int> blocks{0};

private:
    std::thread thread;
};

/** Two whole states of `p` that select different programs with different intervals and levels. */
std::array<juce::MemoryBlock, 2> twoStates(TonvaleGlidraAudioProcessor& p)
{
    std::array<juce::MemoryBlock, 2> states;
    for (int s = 0; s < 2; ++s)
    {
        p.setCurrentProgram(s == 0 ? 2 : 7);
        p.setParameterNotifyingHost(2, s == 0 ? 13.0f / 49.0f : 25.0f / 49.0f); // start interval
        p.setParameterNotifyingHost(3, s == 0 ? 49.0f / 49.0f : 1.0f / 49.0f);  // end interval
        p.setParameterNotifyingHost(1, s == 0 ? 0.8f : 0.3f);                   // pedal
        p.setParameterNotifyingHost(4, 0.25f);                                  // wet
        p.setParameterNotifyingHost(5, 0.25f);                                  // dry
        p.getStateInformation(states[(size_t)s]);
    }
    return states;
}
} // namespace

TEST(ProcessorThreads, LoadsOnTwoThreadsAtOnceLetNoBlockRunAgainstAShifterBeingReset)
{
    // A host thread restoring states (each a program change) and another thread reading presets, at once,
    // while the audio runs: each load resets and syncs the shifter, and a block may only run once neither
    // is inside its load. The output of a quiet sine then stays within what the settings allow.
    auto p = glidra::test::makeProcessor(true, 44100.0, blockLength);
    const auto states = twoStates(*p);
    std::array<std::unique_ptr<juce::XmlElement>, 2> presets;
    for (int s = 0; s < 2; ++s)
    {
        p->setParameterNotifyingHost(3, s == 0 ? 40.0f / 49.0f : 0.0f);
        p->setParameterNotifyingHost(1, s == 0 ? 1.0f : 0.5f);
        presets[(size_t)s] = p->createPatchXml(true);
    }

    // Each thread rests a moment between its loads, so that blocks run between the loads as well as while
    // one thread's load ends during the other's.
    constexpr int loads = 4000;
    const auto rest = [] { std::this_thread::sleep_for(std::chrono::microseconds(100)); };
    QuietSineThread audio(*p);
    std::thread restores(
        [&]
        {
            for (int i = 0; i < loads; ++i, rest())
                p->setStateInformation(states[(size_t)(i % 2)].getData(),
                                       (int)states[(size_t)(i % 2)].getSize());
        });
    for (int i = 0; i < loads; ++i, rest())
        p->readPatchXml(presets[(size_t)(i % 2)].get(), true);
    restores.join();
    audio.finish();

    EXPECT_GT(audio.blocks.load(), 0);
    EXPECT_LE(audio.peak.load(), QuietSineThread::mostTheSettingsAllow);
    EXPECT_FALSE(p->isSuspended()) << "processing resumes once the last load ended";
}

TEST(ProcessorThreads, HostRestoresWhileTheUserSwitchesChannelsAndStepsPresets)
{
    // The editor open on the message thread, where the user clicks A and B and steps through presets, while a
    // host thread restores states and the audio runs. Built and run under ThreadSanitizer by
    // tools/ci/tsan.sh: the loads of the two threads must never overlap a block, nor each other's push to the
    // shifter.
    const TestSupport::TemporaryUserFolders home;
    auto p = glidra::test::makeProcessor(true, 44100.0, blockLength);
    const auto states = twoStates(*p);
    const auto folder = TonvaleGlidraAudioProcessor::getUserPresetFolder();
    ASSERT_TRUE(folder.createDirectory());
    for (int s = 0; s < 2; ++s)
    {
        p->setParameterNotifyingHost(3, s == 0 ? 40.0f / 49.0f : 0.0f);
        p->setParameterNotifyingHost(1, s == 0 ? 1.0f : 0.5f);
        ASSERT_TRUE(p->writePresetFile(folder.getChildFile("Step " + juce::String(s) + ".tgmp")));
    }

    auto editor = std::make_unique<TonvaleGlidraAudioProcessorEditor>(*p);
    auto& top = *editor->topPanel_;
    auto& list = top.getPresetList();
    ASSERT_GE(list.presetFiles.size(), 2);

    constexpr int rounds = 400;
    QuietSineThread audio(*p);
    std::atomic<bool> restoring{true};
    std::atomic<int> restored{0};
    std::thread host(
        [&]
        {
            for (int i = 0; restoring.load(); ++i, ++restored)
            {
                p->setStateInformation(states[(size_t)(i % 2)].getData(),
                                       (int)states[(size_t)(i % 2)].getSize());
                std::this_thread::sleep_for(
                    std::chrono::microseconds(100)); // blocks run between restores too
            }
        });
    for (int round = 0; round < rounds; ++round)
    {
        top.getPage().channelButtons[(size_t)(round % 2)]->triggerClick();
        ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
        // What a Previous or Next click loads once the list's selection has changed.
        list.loadPresetAtIndex(round % 2);
        editor->timerCallback();
    }
    restoring = false;
    host.join();
    audio.finish();
    editor.reset();

    EXPECT_GT(restored.load(), 0);
    EXPECT_GT(audio.blocks.load(), 0);
    EXPECT_LE(audio.peak.load(), QuietSineThread::mostTheSettingsAllow);
    EXPECT_FALSE(p->isSuspended());
}

TEST(ProcessorThreads, ABlockRunningWhenAProgramIsSelectedChangesTheProgramItBeganWith)
{
    auto p = glidra::test::makeProcessor(true, 44100.0, blockLength);
    p->requestMidiLearn(1);
    glidra::test::runBlock(*p, glidra::test::midiWith({{1, 11, 0}}), blockLength);
    ASSERT_EQ(p->getMidiMapping(1), (MidiMapping{false, 1, 11}));
    p->programs[1].values[0][1] = 0.25f; // pedalPos of program 1

    // The audio thread is inside a block (holding the callback lock, as the wrapper calls it) and is held
    // at its MIDI handling while the message thread selects program 1.
    p->midiLock.enter();
    std::atomic<bool> inBlock{false};
    std::thread audio(
        [&]
        {
            auto midi = glidra::test::midiWith({{1, 11, 127}});
            juce::AudioBuffer<float> buffer(2, blockLength);
            buffer.clear();
            const juce::ScopedLock lock(p->getCallbackLock());
            inBlock = true;
            p->processBlock(buffer, midi);
        });
    while (!inBlock)
        std::this_thread::yield();
    std::thread message([&] { p->setCurrentProgram(1); });
    // Let the switch run as far as it can before the block goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (p->getCurrentProgram() != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    p->midiLock.exit();
    audio.join();
    message.join();

    EXPECT_EQ(p->getCurrentProgram(), 1);
    EXPECT_FLOAT_EQ(p->programs[0].values[0][1], 1.0f)
        << "the pedal moved in the program its block began with";
    EXPECT_FLOAT_EQ(p->programs[1].values[0][1], 0.25f) << "the selected program keeps its own pedal";
    EXPECT_FLOAT_EQ(p->getParameters()[1]->getValue(), 0.25f);
}

TEST(ProcessorThreads, PitchRatioFollowsControlsChangedOnTwoThreadsAtOnce)
{
    // A learnt pedal moves inside the audio callback while the host sets an interval on its own thread, both
    // at once; once both are done and a block has started, the ratio in force must be the one the controls
    // now ask for, whichever change came last. Each trial starts the two changes together from a quiet state
    // and checks the ratio after one more block. A head start for one thread or the other, swept over the
    // trials, moves the two changes across each other; it only varies the overlap, the check does not depend
    // on it.
    constexpr int trials = 20000;
    constexpr int shortBlock = 32;
    auto p = glidra::test::makeProcessor(true, 44100.0, shortBlock);
    p->requestMidiLearn(1);
    glidra::test::runBlock(*p, glidra::test::midiWith({{1, 11, 0}}), shortBlock);
    ASSERT_EQ(p->getMidiMapping(1), (MidiMapping{false, 1, 11}));

    struct Case
    {
        int pedalFrom, pedalTo; // controller values
        int interval;           // processor index of the interval the host sets
        float intervalFrom, intervalTo;
    };
    // Pedal up while the end interval rises from "+7" to "+24" (ratio 4.0; a stale one is 1.498 or 1.0), and
    // pedal down while the start interval falls from "0" to "-24" (ratio 0.25; stale 1.498 or 1.0).
    const Case cases[] = {{0, 127, 3, 32.0f / 49.0f, 1.0f}, {127, 0, 2, 25.0f / 49.0f, 1.0f / 49.0f}};
    const float startFrom = 25.0f / 49.0f, endFrom = 32.0f / 49.0f;

    std::atomic<int> go{-1};
    std::atomic<int> finished{0};
    std::atomic<int> spin{0};
    // Iterations of a busy loop by which the audio thread (negative) or the host thread (positive) starts
    // later, swept over the trials.
    auto headStart = [](int t) { return (t / 2) % 4000 - 2000; };
    auto waitFor = [](const std::atomic<int>& counter, int value)
    {
        while (counter.load() < value)
            std::this_thread::yield();
    };

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, shortBlock);
            for (int t = 0; t < trials; ++t)
            {
                auto midi = glidra::test::midiWith({{1, 11, cases[t % 2].pedalTo}});
                buffer.clear();
                waitFor(go, t);
                for (int i = headStart(t); i < 0; ++i)
                    spin.fetch_add(1, std::memory_order_relaxed);
                {
                    const juce::ScopedLock lock(p->getCallbackLock());
                    p->processBlock(buffer, midi);
                }
                ++finished;
            }
        });
    std::thread host(
        [&]
        {
            for (int t = 0; t < trials; ++t)
            {
                const Case& c = cases[t % 2];
                waitFor(go, t);
                for (int i = 0; i < headStart(t); ++i)
                    spin.fetch_add(1, std::memory_order_relaxed);
                p->getParameters()[c.interval]->setValueNotifyingHost(c.intervalTo);
                ++finished;
            }
        });

    int stale = 0, otherControls = 0;
    float firstStaleRatio = 0.0f, firstStaleExpected = 0.0f;
    const auto started = std::chrono::steady_clock::now();
    for (int t = 0; t < trials; ++t)
    {
        // Quiet: the starting values, taken up by a block.
        const Case& c = cases[t % 2];
        p->getParameters()[2]->setValueNotifyingHost(startFrom);
        p->getParameters()[3]->setValueNotifyingHost(endFrom);
        p->getParameters()[1]->setValueNotifyingHost((float)c.pedalFrom / 127.0f);
        glidra::test::runBlock(*p, {}, shortBlock);

        go = t;
        waitFor(finished, 2 * (t + 1));

        glidra::test::runBlock(*p, {}, shortBlock);
        const float pedal = glidra::test::parameterValue(*p, 1);
        const int start = TimeVaryingPitchShifter::semitonesForChoice(glidra::test::parameterValue(*p, 2));
        const int end = TimeVaryingPitchShifter::semitonesForChoice(glidra::test::parameterValue(*p, 3));
        if (pedal != (float)c.pedalTo / 127.0f ||
            glidra::test::parameterValue(*p, c.interval) != c.intervalTo)
            ++otherControls; // the race is meant to end with both new values
        const float expected = std::pow(2.0f, ((float)start * (1.0f - pedal) + (float)end * pedal) / 12.0f);
        const float ratio = p->shifter.getTargetRatio();
        if (std::abs(ratio - expected) > 1e-5f * expected)
        {
            if (stale++ == 0)
            {
                firstStaleRatio = ratio;
                firstStaleExpected = expected;
            }
        }
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    audio.join();
    host.join();

    std::printf("%d trials in %.2f s, %d with a stale ratio\n", trials, seconds, stale);
    EXPECT_EQ(otherControls, 0);
    EXPECT_EQ(stale, 0) << "first: ratio " << firstStaleRatio << " where the controls ask for "
                        << firstStaleExpected;
}

namespace
{
/** What a whole-state load leaves behind: the saved state and the nine parameters' values. */
struct LoadedState
{
    juce::MemoryBlock saved;
    std::array<float, 9> parameters{};

    bool operator==(const LoadedState& other) const
    {
        return saved == other.saved && parameters == other.parameters;
    }
};

LoadedState loadedState(TonvaleGlidraAudioProcessor& p)
{
    LoadedState state;
    p.getStateInformation(state.saved);
    for (int i = 0; i < 9; ++i)
        state.parameters[(size_t)i] = p.getParameters()[i]->getValue();
    return state;
}

/** A whole state in which every program's every channel holds values of its own, `seed` apart from another
    state's, with program `program` current on channel B. */
juce::MemoryBlock distinctState(int seed, int program)
{
    auto p = glidra::test::makeProcessor(false);
    for (int prog = 0; prog < TonvaleGlidraAudioProcessor::numPrograms; ++prog)
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 9; ++i)
            {
                auto* parameter = p->getParameterObject(i);
                // Distinct steps of each parameter (a switch has two), so that no two loads agree by chance.
                const int steps =
                    juce::jmax(2, parameter->getNumSteps() > 1000 ? 97 : parameter->getNumSteps());
                const int step = (seed * 31 + prog * 7 + channel * 3 + i) % steps;
                p->programs[(size_t)prog].values[channel][i] =
                    parameter->convertTo0to1(parameter->convertFrom0to1((float)step / (float)(steps - 1)));
            }
    p->programs[(size_t)program].activeChannel = 1;
    p->setCurrentProgram(program);
    juce::MemoryBlock state;
    p->getStateInformation(state);
    return state;
}
} // namespace

TEST(ProcessorThreads, WholeStateLoadsOnTwoThreadsEndInTheStateOfOneOfThem)
{
    // Two whole-state loads of one processor at once (two restores, a restore and a host's program change, a
    // restore and the user's preset step) must end in the state that the two made one after the other, in
    // one order or the other: never values of one load and program of the other. Each trial starts both from
    // the same state; a head start of one of them, swept over the trials, moves the two loads across each
    // other (it only varies the overlap: the check is the same whichever finished first).
    const auto start = distinctState(0, 0);
    const auto restoreX = distinctState(1, 3);
    const auto restoreY = distinctState(2, 9);
    std::unique_ptr<juce::XmlElement> preset;
    {
        auto source = glidra::test::makeProcessor(false);
        source->setStateInformation(restoreY.getData(), (int)restoreY.getSize());
        preset = source->createPatchXml(true);
    }
    using Load = std::function<void(TonvaleGlidraAudioProcessor&)>;
    const Load loadX = [&](TonvaleGlidraAudioProcessor& p)
    { p.setStateInformation(restoreX.getData(), (int)restoreX.getSize()); };
    const Load loadY = [&](TonvaleGlidraAudioProcessor& p)
    { p.setStateInformation(restoreY.getData(), (int)restoreY.getSize()); };
    const Load programChange = [](TonvaleGlidraAudioProcessor& p) { p.setCurrentProgram(5); };
    const Load presetStep = [&](TonvaleGlidraAudioProcessor& p) { p.readPatchXml(preset.get(), true); };
    struct Case
    {
        const char* what;
        const Load& first;
        const Load& second;
    };
    const Case cases[] = {
        {"two restores", loadX, loadY},
        {"a restore and a program change", loadX, programChange},
        {"a restore and a preset step", loadX, presetStep},
    };
    constexpr int trials = 400;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The states the two loads give one after the other, in either order.
        std::array<LoadedState, 2> oneAfterTheOther;
        for (int order = 0; order < 2; ++order)
        {
            auto p = glidra::test::makeProcessor(true, 44100.0, blockLength);
            p->setStateInformation(start.getData(), (int)start.getSize());
            (order == 0 ? c.first : c.second)(*p);
            (order == 0 ? c.second : c.first)(*p);
            oneAfterTheOther[(size_t)order] = loadedState(*p);
        }
        ASSERT_FALSE(oneAfterTheOther[0] == oneAfterTheOther[1]) << "the order must show in the state";

        auto p = glidra::test::makeProcessor(true, 44100.0, blockLength);
        // How long the longer load takes alone, to spread the head starts over.
        const auto began = std::chrono::steady_clock::now();
        c.first(*p);
        const auto took = std::chrono::steady_clock::now() - began;
        const auto spread = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();

        int mixed = 0;
        for (int trial = 0; trial < trials; ++trial)
        {
            p->setStateInformation(start.getData(), (int)start.getSize());
            const auto headStart = std::chrono::nanoseconds(spread * (trial % 20 - 10) / 10);
            std::atomic<int> ready{0};
            const auto run = [&](const Load& load, std::chrono::nanoseconds delay)
            {
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                const auto until = std::chrono::steady_clock::now() + delay;
                while (std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                load(*p);
            };
            std::thread other(
                [&] { run(c.second, headStart.count() > 0 ? headStart : std::chrono::nanoseconds(0)); });
            run(c.first, headStart.count() < 0 ? -headStart : std::chrono::nanoseconds(0));
            other.join();
            const auto after = loadedState(*p);
            if (!(after == oneAfterTheOther[0]) && !(after == oneAfterTheOther[1]))
                ++mixed;
        }
        EXPECT_EQ(mixed, 0) << "of " << trials << " trials ended in a state neither order gives";
    }
}
