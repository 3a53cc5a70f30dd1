// Host threads on one instance of the built library: two threads saving its chunks while it processes and
// automation changes its state, and a host thread restoring states (each selecting another program) while the
// editor's timer runs on the message thread. ThreadSanitizer (tools/ci/tsan.sh) and AddressSanitizer see the
// shared buffers; the checks here see what any build can: no byte written past the record the host sized,
// and every record that was written is a whole state.

#include "tests/adapter/PluginFixture.h"

#include "adapter/GlidraCallbacks.h"
#include "adapter/GlidraEffectParameters.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
using Glidra::HostLib::asChunk;
using Glidra::HostLib::makeChunkRecord;

const AAX_CTypeID kControls = AAX_FourCharCode("elck");
const AAX_CTypeID kProcessor = AAX_FourCharCode("juce");
/** Bytes after a record's data that the plug-in must never touch, and the value they hold. */
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

/** What one thread's saves came to. */
struct SaveTally
{
    int saved = 0;         ///< records written and whole
    int grewMeanwhile = 0; ///< -20008: the state changed size between the size query and the get
    int otherAnswers = 0;  ///< any other result
    int overruns = 0;      ///< a guard byte changed, or the size field claims more than the record holds
    int brokenRecords = 0; ///< written, but not a whole state
    int compareErrors = 0; ///< CompareActiveChunk answered other than 0
};

/** One save of chunk `id` as a host makes it: the size, a record of exactly that size (followed by guard
    bytes), the get. A controls chunk that was written is then compared with the instance. */
void saveOnce(AAX_IACFEffectParameters& effect, AAX_CTypeID id, SaveTally& tally)
{
    uint32_t size = 0;
    if (effect.GetChunkSize(id, &size) != 0)
    {
        ++tally.otherAnswers;
        return;
    }
    std::vector<uint8_t> record = makeChunkRecord(id, std::vector<uint8_t>(size, 0));
    record.resize(record.size() + kGuardBytes, kGuard);
    const AAX_Result result = effect.GetChunk(id, asChunk(record));
    for (size_t i = record.size() - kGuardBytes; i < record.size(); ++i)
        if (record[i] != kGuard)
        {
            ++tally.overruns;
            break;
        }
    if (result == AAX_ERROR_INCORRECT_CHUNK_SIZE)
    {
        ++tally.grewMeanwhile;
        return;
    }
    if (result != 0)
    {
        ++tally.otherAnswers;
        return;
    }
    const int32_t written = asChunk(record)->fSize;
    if (written < 0 || static_cast<uint32_t>(written) > size)
    {
        ++tally.overruns;
        return;
    }
    if (id == kProcessor)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary(AAX_ChunkData(asChunk(record)), written);
        if (xml == nullptr || xml->getTagName() != "orvanePatch")
            ++tally.brokenRecords;
    }
    else
    {
        AAX_CBoolean equal = 2;
        if (effect.CompareActiveChunk(asChunk(record), &equal) != 0)
            ++tally.compareErrors;
    }
    ++tally.saved;
}

TEST(AdapterThreads, TwoThreadsSaveChunksOfOneInstanceWhileItProcesses)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    auto& effect = *instance->effect();
    instance->host().setRecording(false); // tens of thousands of updates: no record of each

    // The processor's state grows and shrinks by a byte as the start interval's index goes from one digit
    // to two and back, so a save whose size query and get straddle a change meets a state of another size.
    constexpr int kSavesWhileChanging = 150;
    constexpr int kSavesAfter = 3;
    std::atomic<int> savesWhileChanging{0};
    std::atomic<bool> changing{true};
    std::atomic<int> saversLeft{2};

    std::thread processing(
        [&]
        {
            constexpr int block = 256;
            std::vector<float> left(block, 0.1f), right(block, -0.1f), outLeft(block), outRight(block);
            const float* in[2] = {left.data(), right.data()};
            float* out[2] = {outLeft.data(), outRight.data()};
            while (saversLeft.load() > 0)
                instance->process(in, out, block);
        });
    std::thread automation(
        [&]
        {
            for (int i = 0; savesWhileChanging.load() < 2 * kSavesWhileChanging; ++i)
                instance->setParameter("TGPS_000200", (i % 2 == 0 ? 5.0 : 30.0) / 49.0);
            changing = false;
        });

    SaveTally tallies[2];
    int savesAfter[2] = {0, 0};
    auto saver = [&](int which)
    {
        SaveTally& tally = tallies[which];
        for (int round = 0;; ++round)
        {
            const bool settled = !changing.load();
            saveOnce(effect, kControls, tally);
            saveOnce(effect, kProcessor, tally);
            if (settled && ++savesAfter[which] == kSavesAfter)
                break;
            if (!settled)
                savesWhileChanging.fetch_add(1);
        }
        saversLeft.fetch_sub(1);
    };
    std::thread first(saver, 0);
    std::thread second(saver, 1);
    first.join();
    second.join();
    automation.join();
    processing.join();

    for (const auto& tally : tallies)
    {
        EXPECT_EQ(tally.overruns, 0) << "a record was written past the size the host asked for";
        EXPECT_EQ(tally.brokenRecords, 0);
        EXPECT_EQ(tally.otherAnswers, 0);
        EXPECT_EQ(tally.compareErrors, 0);
        // The saves after the changes ended met no change: each of those wrote both chunks.
        EXPECT_GE(tally.saved, 2 * kSavesAfter);
    }

    // Once the threads are gone, a save is whole and holds the last value the automation set.
    std::vector<Glidra::HostLib::SavedChunk> chunks;
    ASSERT_EQ(instance->saveChunks(chunks), 0);
    const auto state = GlidraTest::processorState(*instance);
    ASSERT_NE(state, nullptr);
    const double last = instance->getParameter("TGPS_000200");
    EXPECT_EQ(GlidraTest::currentValueText(*state, 2), juce::String(juce::roundToInt(last * 49.0)));
}

/** The processor state `state` with program `program` current and `change` made to its program table (the
    "Properties" element), as the processor chunk carries it. */
std::vector<uint8_t> stateWith(const juce::XmlElement& state, int program,
                               const std::function<void(juce::XmlElement& properties)>& change)
{
    juce::XmlElement copy(state);
    auto* properties = copy.getChildByName("Properties");
    EXPECT_NE(properties, nullptr);
    if (properties == nullptr)
        return {};
    properties->setAttribute(properties->getAttributeName(3), program);
    change(*properties);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(copy, block);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

/** The processor state of `instance` with program `program` current and every preset path of every program
    and channel named after `variant` (long enough that the text lives on the heap). */
std::vector<uint8_t> stateWithPaths(const juce::XmlElement& state, int program, int variant)
{
    return stateWith(state, program,
                     [variant](juce::XmlElement& properties)
                     {
                         for (auto* preset : properties.getChildIterator())
                             for (auto* channel : preset->getChildIterator())
                                 channel->setAttribute(
                                     channel->getAttributeName(1),
                                     "Variant " + juce::String(variant) +
                                         "\\a folder of presets with a long name\\the preset itself.tgmp");
                     });
}

TEST(AdapterThreads, StatesRestoredOnAHostThreadWhileTheEditorTimerReadsThePresetPaths)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    const auto initial = GlidraTest::processorState(*instance);
    ASSERT_NE(initial, nullptr);
    constexpr int kVariants = 4;
    std::vector<std::vector<uint8_t>> records;
    for (int variant = 0; variant < kVariants; ++variant)
        records.push_back(makeChunkRecord(kProcessor, stateWithPaths(*initial, variant * 3, variant)));

    // The editor is open on this thread, the message thread; its timer runs from the host's wake-up calls.
    ASSERT_EQ(instance->openGUI(false), 0);
    ASSERT_NE(instance->gui(), nullptr);

    // Every restore replaces every preset path and selects another program, which has the editor's timer
    // read the new program's path on its next tick.
    constexpr int kRestores = 400;
    std::atomic<bool> restoring{true};
    std::atomic<int> failedRestores{0};
    std::thread host(
        [&]
        {
            for (int i = 0; i < kRestores; ++i)
                if (instance->effect()->SetChunk(kProcessor, asChunk(records[i % kVariants])) != 0)
                    ++failedRestores;
            restoring = false;
        });
    while (restoring.load())
    {
        instance->gui()->TimerWakeup();
        std::this_thread::yield();
    }
    host.join();
    instance->gui()->TimerWakeup();
    instance->closeGUI();

    EXPECT_EQ(failedRestores.load(), 0);
    const auto last = GlidraTest::processorState(*instance);
    ASSERT_NE(last, nullptr);
    const auto* properties = last->getChildByName("Properties");
    ASSERT_NE(properties, nullptr);
    const int lastVariant = (kRestores - 1) % kVariants;
    EXPECT_EQ(properties->getIntAttribute(properties->getAttributeName(3)), lastVariant * 3);
    const auto* channel = properties->getChildElement(lastVariant * 3)->getChildElement(0);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->getStringAttribute(channel->getAttributeName(1))
                    .startsWith("Variant " + juce::String(lastVariant) + "\\"));
}
} // namespace

namespace
{
/** The processor state `state` with program `program` current and every value of every program and channel
    one that `seed` picks (so that two seeds' states differ in each value). */
std::vector<uint8_t> stateWithValues(const juce::XmlElement& state, int program, int seed)
{
    return stateWith(state, program,
                     [seed](juce::XmlElement& properties)
                     {
                         int preset = 0;
                         for (auto* presetElement : properties.getChildIterator())
                         {
                             int channel = 0;
                             for (auto* channelElement : presetElement->getChildIterator())
                             {
                                 int index = 0;
                                 for (auto* value : channelElement->getChildIterator())
                                 {
                                     const int pick = seed * 13 + preset * 5 + channel * 3 + index;
                                     juce::String text;
                                     if (value->getStringAttribute(value->getAttributeName(1)) == "boolean")
                                         text = pick % 2 == 0 ? "true" : "false";
                                     else if (index == 2 || index == 3) // the intervals: a choice's index
                                         text = juce::String(pick % 50);
                                     else
                                         text = juce::String((double)(pick % 97) / 96.0, 5);
                                     value->deleteAllTextElements();
                                     value->addTextElement(text);
                                     ++index;
                                 }
                                 ++channel;
                             }
                             ++preset;
                         }
                     });
}

/** What an instance holds once the host's answers are in: its processor state and its host values. */
struct InstanceState
{
    std::unique_ptr<juce::XmlElement> processor;
    std::vector<double> hostValues;

    bool equals(const InstanceState& other) const
    {
        return processor != nullptr && other.processor != nullptr &&
               processor->isEquivalentTo(other.processor.get(), false) && hostValues == other.hostValues;
    }
};

InstanceState instanceState(Glidra::HostLib::PluginInstance& instance)
{
    instance.host().waitForAnswers();
    InstanceState state;
    state.processor = GlidraTest::processorState(instance);
    for (const auto& id : Glidra::HostLib::parameterIds(*instance.effect()))
    {
        double value = -1.0;
        instance.effect()->GetParameterNormalizedValue(id.c_str(), &value);
        state.hostValues.push_back(value);
    }
    return state;
}

/** The state an instance ends in after restoring `records` one after the other. */
InstanceState stateAfter(std::vector<std::vector<uint8_t>> records)
{
    auto instance = GlidraTest::makeInstance();
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr)
        return {};
    for (auto& record : records)
        EXPECT_EQ(instance->effect()->SetChunk(kProcessor, asChunk(record)), 0);
    return instanceState(*instance);
}

/** An instance made by this program's own copy of the adapter, whose processor a test can reach (as the
    editor and a host's program change do). */
std::unique_ptr<Glidra::HostLib::PluginInstance> makeInProcessInstance()
{
    const Glidra::HostLib::InstanceProcs procs{Glidra::Adapter::CreateEffectParameters,
                                               Glidra::Adapter::CreateEffectGUI,
                                               Glidra::Adapter::AlgorithmProcessFunction};
    Glidra::HostLib::InstanceConfig config;
    config.inputStem = config.outputStem = GlidraTest::kStereo;
    config.answerImmediately = true;
    auto instance = std::make_unique<Glidra::HostLib::PluginInstance>(procs, config);
    EXPECT_EQ(instance->create(), 0);
    return instance;
}

/** How long a host that hands a request to another thread waits for it here: only a guard against the hang
    this checks for (the other thread's call takes milliseconds), so that a failure ends the test. */
constexpr auto kGenerousDeadline = std::chrono::seconds(30);
} // namespace

TEST(AdapterThreads, ARestoreFinishesWhenTheHostHandsItsRequestToAThreadThatChangesTheSameParameter)
{
    // A host whose automation delegate hands each of the plug-in's posts to a thread of its own and waits for
    // it, while that thread is busy with a call of its own on the same instance: a second restore, the
    // host's automation of the very parameter posted, or a program change. Each call must finish while the
    // first restore's post waits, and the instance must end in a state the calls give one after the other.
    auto initialInstance = GlidraTest::makeInstance();
    ASSERT_NE(initialInstance, nullptr);
    const auto initial = GlidraTest::processorState(*initialInstance);
    ASSERT_NE(initial, nullptr);
    const auto recordX = makeChunkRecord(kProcessor, stateWithValues(*initial, 3, 1));
    const auto recordY = makeChunkRecord(kProcessor, stateWithValues(*initial, 8, 2));

    struct Case
    {
        const char* what;
        /** The other thread's call; given the identifier and value of the post the host waits in. */
        std::function<void(Glidra::HostLib::PluginInstance&, const std::string&, double)> call;
        /** Whether the instance's processor is this program's own (a program change reaches it directly). */
        bool inProcess;
        /** The state the instance must end in (none: the host's answers decide which value stays). */
        std::function<InstanceState()> expected;
    };
    const Case cases[] = {
        {"a second restore",
         [&](Glidra::HostLib::PluginInstance& instance, const std::string&, double)
         {
             auto record = recordY;
             EXPECT_EQ(instance.effect()->SetChunk(kProcessor, asChunk(record)), 0);
         },
         false,
         [&] {
             return stateAfter({recordX, recordY});
         }},
        {"the host's automation of the parameter posted",
         [](Glidra::HostLib::PluginInstance& instance, const std::string& id, double value) {
             EXPECT_EQ(
                 instance.effect()->UpdateParameterNormalizedValue(id.c_str(), value > 0.5 ? 0.0 : 1.0, 0),
                 0);
         },
         false,
         {}},
        {"a program change",
         [](Glidra::HostLib::PluginInstance& instance, const std::string&, double)
         {
             auto* effect = dynamic_cast<Glidra::Adapter::GlidraEffectParameters*>(instance.effect());
             ASSERT_NE(effect, nullptr);
             effect->getProcessor()->setCurrentProgram(5);
         },
         true,
         [&]
         {
             auto expected = makeInProcessInstance();
             auto record = recordX;
             EXPECT_EQ(expected->effect()->SetChunk(kProcessor, asChunk(record)), 0);
             dynamic_cast<Glidra::Adapter::GlidraEffectParameters*>(expected->effect())
                 ->getProcessor()
                 ->setCurrentProgram(5);
             return instanceState(*expected);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Glidra::HostLib::PluginInstance> instance;
        instance = c.inProcess ? makeInProcessInstance() : GlidraTest::makeInstance();
        ASSERT_NE(instance, nullptr);
        std::atomic<bool> handedOn{false};
        std::atomic<bool> finishedInTime{false};
        std::future<void> other;
        instance->host().setPostHook(
            [&](Glidra::HostLib::AutomationRequest::Kind kind, const char* id, double value)
            {
                if (kind != Glidra::HostLib::AutomationRequest::Kind::setValue || handedOn.exchange(true))
                    return;
                other = std::async(std::launch::async,
                                   [&, id = std::string(id), value] { c.call(*instance, id, value); });
                finishedInTime = other.wait_for(kGenerousDeadline) == std::future_status::ready;
            });
        auto record = recordX;
        EXPECT_EQ(instance->effect()->SetChunk(kProcessor, asChunk(record)), 0);
        if (other.valid())
            other.wait(); // after the deadline, it goes on once the restore has let go of what it held
        instance->host().waitForAnswers();
        instance->host().setPostHook({});
        EXPECT_TRUE(handedOn.load());
        EXPECT_TRUE(finishedInTime.load())
            << "the other thread's call waited for something the restore held while it called the host";

        if (c.expected)
        {
            EXPECT_TRUE(instanceState(*instance).equals(c.expected()))
                << "the state the two calls give one after the other";
        }
    }
}

TEST(AdapterThreads, AnEditorChangeReachesTheHostAtOnceWithNoLockHeldWhileTheHostWaits)
{
    // The editor sets the pedal through the processor's service on this thread (the message thread). The
    // host hears of it before the service returns, and its delegate, which hands the set request to a thread
    // of its own and waits, lets that thread automate the same parameter meanwhile.
    auto instance = makeInProcessInstance();
    ASSERT_NE(instance, nullptr);
    auto* effect = dynamic_cast<Glidra::Adapter::GlidraEffectParameters*>(instance->effect());
    ASSERT_NE(effect, nullptr);
    auto* processor = dynamic_cast<TonvaleGlidraAudioProcessor*>(effect->getProcessor());
    ASSERT_NE(processor, nullptr);
    std::atomic<bool> handedOn{false};
    std::atomic<bool> finishedInTime{false};
    std::future<void> automation;
    instance->host().setPostHook(
        [&](Glidra::HostLib::AutomationRequest::Kind kind, const char* id, double)
        {
            if (kind != Glidra::HostLib::AutomationRequest::Kind::setValue || handedOn.exchange(true))
                return;
            automation =
                std::async(std::launch::async, [&, id = std::string(id)]
                           { EXPECT_EQ(effect->UpdateParameterNormalizedValue(id.c_str(), 0.25, 0), 0); });
            finishedInTime = automation.wait_for(kGenerousDeadline) == std::future_status::ready;
        });
    processor->setParameterNotifyingHost(1, 0.75f); // the pedal
    EXPECT_TRUE(handedOn.load()) << "the host heard of the change before the editor's call returned";
    if (automation.valid())
        automation.wait();
    instance->host().waitForAnswers();
    instance->host().setPostHook({});
    EXPECT_TRUE(finishedInTime.load())
        << "the host's automation waited for a lock the editor's change held while it called the host";
}

TEST(AdapterThreads, RestoresOnTwoThreadsEndInTheStateOfOneOfThem)
{
    // Two host threads restoring one instance at once, many times: every time, the instance (its processor
    // state and the host's values, once the host's answers are in) ends as one of the two restores leaves
    // it, never with values of one and the program of the other. A head start of one thread, swept over the
    // trials, only varies the overlap.
    auto first = GlidraTest::makeInstance();
    ASSERT_NE(first, nullptr);
    const auto initial = GlidraTest::processorState(*first);
    ASSERT_NE(initial, nullptr);
    const std::array<std::vector<uint8_t>, 2> records{
        makeChunkRecord(kProcessor, stateWithValues(*initial, 3, 1)),
        makeChunkRecord(kProcessor, stateWithValues(*initial, 8, 2))};
    const std::array<InstanceState, 2> whole{stateAfter({records[0]}), stateAfter({records[1]})};
    ASSERT_FALSE(whole[0].equals(whole[1]));

    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    constexpr int kTrials = 2000;
    int mixed = 0;
    int failed = 0;
    for (int trial = 0; trial < kTrials; ++trial)
    {
        std::atomic<int> ready{0};
        std::atomic<int> failures{0};
        const int headStart = (trial % 16) * 64;
        const auto restore = [&](size_t which, int spins)
        {
            auto record = records[which];
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            std::atomic<int> spun{0};
            while (spun.fetch_add(1) < spins)
            {
            }
            if (instance->effect()->SetChunk(kProcessor, asChunk(record)) != 0)
                ++failures;
        };
        std::thread other([&] { restore(1, trial % 2 == 0 ? headStart : 0); });
        restore(0, trial % 2 == 0 ? 0 : headStart);
        other.join();
        failed += failures.load();
        const auto after = instanceState(*instance);
        if (!after.equals(whole[0]) && !after.equals(whole[1]))
            ++mixed;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(mixed, 0) << "of " << kTrials << " pairs of restores ended in a state neither restore gives";
}
