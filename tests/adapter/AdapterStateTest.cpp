#include "tests/adapter/PluginFixture.h"
#include "tests/support/ChunkCallTable.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <thread>

namespace
{
using Glidra::HostLib::SavedChunk;
using GlidraTest::InstanceFixture;

const AAX_CTypeID kControls = AAX_FourCharCode("elck");
const AAX_CTypeID kProcessor = AAX_FourCharCode("juce");

const SavedChunk* find(const std::vector<SavedChunk>& chunks, AAX_CTypeID id)
{
    for (const auto& chunk : chunks)
        if (chunk.id == id)
            return &chunk;
    return nullptr;
}

std::vector<double> allValues(AAX_IACFEffectParameters& effect)
{
    std::vector<double> values;
    for (const auto& id : Glidra::HostLib::parameterIds(effect))
    {
        double value = -1.0;
        effect.GetParameterNormalizedValue(id.c_str(), &value);
        values.push_back(value);
    }
    return values;
}

TEST_F(InstanceFixture, ChunksAreControlsThenProcessorState)
{
    int32_t count = 0;
    ASSERT_EQ(effect().GetNumberOfChunks(&count), 0);
    ASSERT_EQ(count, 2);
    AAX_CTypeID id = 0;
    EXPECT_EQ(effect().GetChunkIDFromIndex(0, &id), 0);
    EXPECT_EQ(id, kControls);
    EXPECT_EQ(effect().GetChunkIDFromIndex(1, &id), 0);
    EXPECT_EQ(id, kProcessor);
    EXPECT_EQ(effect().GetChunkIDFromIndex(2, &id), -20006);
    EXPECT_EQ(id, 0u);
}

TEST_F(InstanceFixture, ProcessorChunkNeedsItsSizeFirst)
{
    auto fresh = GlidraTest::makeInstance();
    ASSERT_NE(fresh, nullptr);
    auto record = Glidra::HostLib::makeChunkRecord(kProcessor, std::vector<uint8_t>(16, 0));
    EXPECT_EQ(fresh->effect()->GetChunk(kProcessor, Glidra::HostLib::asChunk(record)), -20008)
        << "without a size query the record's room is unknown";
    uint32_t size = 0;
    ASSERT_EQ(fresh->effect()->GetChunkSize(kProcessor, &size), 0);
    auto sized = Glidra::HostLib::makeChunkRecord(kProcessor, std::vector<uint8_t>(size, 0));
    EXPECT_EQ(fresh->effect()->GetChunk(kProcessor, Glidra::HostLib::asChunk(sized)), 0);
    EXPECT_EQ(Glidra::HostLib::asChunk(sized)->fSize, static_cast<int32_t>(size));
    auto xml = juce::AudioProcessor::getXmlFromBinary(AAX_ChunkData(Glidra::HostLib::asChunk(sized)),
                                                      static_cast<int>(size));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "orvanePatch");
}

/** Bytes after a record's data that the plug-in must never touch, and the value they hold. */
constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

/** The size query of chunk `id` made on a thread of its own, as a host's second saving thread makes it. */
uint32_t sizeAskedOnAnotherThread(AAX_IACFEffectParameters& effect, AAX_CTypeID id)
{
    uint32_t size = 0;
    std::thread other([&] { EXPECT_EQ(effect.GetChunkSize(id, &size), 0); });
    other.join();
    return size;
}

TEST_F(InstanceFixture, ProcessorChunkNeverWritesPastTheRecordTheHostSized)
{
    // One thread sized its record; another thread's size query then met a state one byte longer (the start
    // interval's index now has two digits). The first thread's get writes the state its own query saw, into
    // a record whose size field the host filled in or left 0.
    for (const int32_t sizeField : {-1, 0})
    {
        SCOPED_TRACE(sizeField);
        ASSERT_EQ(instance->setParameter("TGPS_000200", 5.0 / 49.0), 0);
        uint32_t size = 0;
        ASSERT_EQ(effect().GetChunkSize(kProcessor, &size), 0);
        auto record = Glidra::HostLib::makeChunkRecord(kProcessor, std::vector<uint8_t>(size, 0));
        if (sizeField >= 0)
            Glidra::HostLib::asChunk(record)->fSize = sizeField;
        record.resize(record.size() + kGuardBytes, kGuard);
        ASSERT_EQ(instance->setParameter("TGPS_000200", 30.0 / 49.0), 0);
        const uint32_t grown = sizeAskedOnAnotherThread(effect(), kProcessor);
        ASSERT_GT(grown, size);
        EXPECT_EQ(effect().GetChunk(kProcessor, Glidra::HostLib::asChunk(record)), 0);
        EXPECT_EQ(Glidra::HostLib::asChunk(record)->fSize, static_cast<int32_t>(size));
        for (size_t i = record.size() - kGuardBytes; i < record.size(); ++i)
            ASSERT_EQ(record[i], kGuard) << "byte " << i << " past the record";
        auto xml = juce::AudioProcessor::getXmlFromBinary(AAX_ChunkData(Glidra::HostLib::asChunk(record)),
                                                          static_cast<int>(size));
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(GlidraTest::currentValueText(*xml, 2), "5") << "the state as the query saw it";

        // Asked again on this thread, the save has the grown state.
        uint32_t again = 0;
        ASSERT_EQ(effect().GetChunkSize(kProcessor, &again), 0);
        ASSERT_EQ(again, grown);
        auto sized = Glidra::HostLib::makeChunkRecord(kProcessor, std::vector<uint8_t>(again, 0));
        EXPECT_EQ(effect().GetChunk(kProcessor, Glidra::HostLib::asChunk(sized)), 0);
        EXPECT_EQ(Glidra::HostLib::asChunk(sized)->fSize, static_cast<int32_t>(grown));
    }
}

TEST_F(InstanceFixture, AReusedRecordWithASmallerSizeFieldIsRefusedAndLeftAlone)
{
    // A host that keeps its record between saves leaves the last save's size in the field. A field the host
    // filled in is all the room the plug-in may assume: smaller than the chunk, the get is refused and the
    // record untouched; with the field set to this save's size, the save is whole.
    ASSERT_EQ(instance->setParameter("TGPS_000200", 5.0 / 49.0), 0);
    for (const AAX_CTypeID id : {kControls, kProcessor})
    {
        SCOPED_TRACE(id == kControls ? "controls" : "processor");
        uint32_t size = 0;
        ASSERT_EQ(effect().GetChunkSize(id, &size), 0);
        auto record = Glidra::HostLib::makeChunkRecord(id, std::vector<uint8_t>(size, 0));
        Glidra::HostLib::asChunk(record)->fSize = static_cast<int32_t>(size) - 10;
        const auto before = record;
        EXPECT_EQ(effect().GetChunk(id, Glidra::HostLib::asChunk(record)), -20008);
        EXPECT_TRUE(record == before);
        ASSERT_EQ(effect().GetChunkSize(id, &size), 0);
        Glidra::HostLib::asChunk(record)->fSize = static_cast<int32_t>(size);
        EXPECT_EQ(effect().GetChunk(id, Glidra::HostLib::asChunk(record)), 0);
        EXPECT_EQ(Glidra::HostLib::asChunk(record)->fSize, static_cast<int32_t>(size));
    }
}

TEST(AdapterChunkThreads, EveryRowOfTheTableSavesOrIsRefusedAndNeverWritesPastARecord)
{
    for (const auto& row : TestSupport::chunkCallCases())
    {
        auto instance = GlidraTest::makeInstance();
        ASSERT_NE(instance, nullptr);
        // The start interval's index with one digit, then with two: the state one byte longer.
        ASSERT_EQ(instance->setParameter("TGPS_000200", 5.0 / 49.0), 0);
        TestSupport::runChunkCase(
            row, *instance->effect(), kProcessor,
            [&] { ASSERT_EQ(instance->setParameter("TGPS_000200", 30.0 / 49.0), 0); },
            [](const uint8_t* data, size_t size)
            {
                const auto xml = juce::AudioProcessor::getXmlFromBinary(data, static_cast<int>(size));
                return xml != nullptr && xml->getTagName() == "orvanePatch";
            });
        instance->destroy();
    }
}

TEST(AdapterChunkThreads, AskAndFillOnOneThreadAlwaysSavesWhateverOtherThreadsAsk)
{
    // A host's save thread asks and fills with the size field left 0, while eight other threads ask (and
    // fill records of their own) and the state changes size all the while. Every get writes exactly what
    // its own thread's query reported, into records allocated exactly at that size.
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    AAX_IACFEffectParameters& effect = *instance->effect();
    constexpr int kRounds = 200;
    constexpr int kOthers = 8;
    std::atomic<int> saversLeft{kOthers + 1};
    std::atomic<int> refused{0};
    std::atomic<int> wrongSize{0};
    std::atomic<int> overruns{0};
    auto saveOnce = [&](bool fillSizeField)
    {
        uint32_t size = 0;
        if (effect.GetChunkSize(kProcessor, &size) != 0)
        {
            ++refused;
            return;
        }
        std::vector<uint8_t> record(kAAX_ChunkHeaderSize + size + kGuardBytes, kGuard);
        auto* chunk = Glidra::HostLib::asChunk(record);
        chunk->fSize = fillSizeField ? static_cast<int32_t>(size) : 0;
        chunk->fChunkID = kProcessor;
        if (effect.GetChunk(kProcessor, chunk) != 0)
            ++refused;
        else if (chunk->fSize != static_cast<int32_t>(size))
            ++wrongSize;
        for (size_t i = kAAX_ChunkHeaderSize + size; i < record.size(); ++i)
            if (record[i] != kGuard)
            {
                ++overruns;
                break;
            }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(
        [&]
        {
            for (int i = 0; i < kRounds; ++i)
                saveOnce(false);
            --saversLeft;
        });
    for (int t = 0; t < kOthers; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    if ((i + t) % 3 == 0)
                        saveOnce(true);
                    else
                    {
                        uint32_t size = 0;
                        effect.GetChunkSize(kProcessor, &size);
                    }
                }
                --saversLeft;
            });
    // The state grows and shrinks by a byte until every saver is through.
    for (int i = 0; saversLeft.load() > 0; ++i)
        EXPECT_EQ(instance->setParameter("TGPS_000200", (i % 2 == 0 ? 30.0 : 5.0) / 49.0), 0);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(wrongSize.load(), 0);
    EXPECT_EQ(overruns.load(), 0);
    instance->destroy();
}

TEST_F(InstanceFixture, ControlsChunkBytesOfTheDefaultState)
{
    std::vector<SavedChunk> chunks;
    ASSERT_EQ(instance->saveChunks(chunks), 0);
    const SavedChunk* controls = find(chunks, kControls);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->name, "Complete Controls State");
    EXPECT_EQ(controls->version, -1);
    ASSERT_EQ(controls->data.size(), 220u)
        << "header and nine 24-byte double entries; the bypass is left out";

    const double defaults[9] = {1.0, 0.0, 25.0 / 49.0, 37.0 / 49.0, 0.5, 0.0, 1.0, 0.0, 1.0};
    const uint8_t* data = controls->data.data();
    EXPECT_EQ(std::memcmp(data, "\x01\x01\x01\x01", 4), 0);
    for (int i = 0; i < 9; ++i)
    {
        const uint8_t* entry = data + 4 + 24 * i;
        char name[16];
        std::snprintf(name, sizeof name, "d_TGPS_%06d", i * 100);
        EXPECT_EQ(std::memcmp(entry, name, 14), 0) << name;
        EXPECT_EQ(entry[14], 0);
        EXPECT_EQ(entry[15], 0);
        uint64_t bits = 0;
        for (int b = 0; b < 8; ++b)
            bits = (bits << 8) | entry[16 + b];
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        EXPECT_EQ(value, static_cast<double>(static_cast<float>(defaults[i]))) << name;
    }
}

TEST_F(InstanceFixture, StateRoundTripThroughANewInstance)
{
    // Values the processor's own state keeps exactly (it stores floats with five decimals, choices as
    // indexes and switches as true/false), so that both chunks agree on them. The master bypass belongs
    // to the host's own settings and is in neither chunk.
    const std::pair<const char*, double> values[] = {
        {"TGPS_000000", 0.0},         {"TGPS_000100", 0.25}, {"TGPS_000200", 10.0 / 49.0},
        {"TGPS_000300", 40.0 / 49.0}, {"TGPS_000400", 0.75}, {"TGPS_000500", 0.125},
        {"TGPS_000600", 0.0},         {"TGPS_000700", 1.0},  {"TGPS_000800", 0.5},
    };
    for (const auto& [id, value] : values)
        instance->setParameter(id, value);
    std::vector<SavedChunk> saved;
    ASSERT_EQ(instance->saveChunks(saved), 0);

    auto restored = GlidraTest::makeInstance();
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->restoreChunks(saved), 0);
    for (const auto& [id, value] : values)
    {
        double actual = -1.0;
        restored->effect()->GetParameterNormalizedValue(id, &actual);
        EXPECT_EQ(static_cast<float>(actual), static_cast<float>(value)) << id;
    }

    std::vector<SavedChunk> again;
    ASSERT_EQ(restored->saveChunks(again), 0);
    ASSERT_NE(find(again, kProcessor), nullptr);
    EXPECT_EQ(find(again, kProcessor)->data, find(saved, kProcessor)->data)
        << "the processor state survives unchanged";

    auto record = Glidra::HostLib::makeChunkRecord(kControls, find(saved, kControls)->data);
    AAX_CBoolean equal = 0;
    EXPECT_EQ(restored->effect()->CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0);
    EXPECT_EQ(equal, 1);
    restored->setParameter("TGPS_000100", 0.123);
    restored->effect()->CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal);
    EXPECT_EQ(equal, 0);
    auto processorRecord = Glidra::HostLib::makeChunkRecord(kProcessor, find(saved, kProcessor)->data);
    restored->effect()->CompareActiveChunk(Glidra::HostLib::asChunk(processorRecord), &equal);
    EXPECT_EQ(equal, 1) << "the processor chunk is not compared";
}

TEST_F(InstanceFixture, HostValuesBetweenStepsSaveRestoreAndCompareEqual)
{
    // What automation lanes and a host's own controls give: values between the steps the processor keeps
    // (choices, switches, floats finer than its five decimals). Each host parameter holds the value the
    // processor took, so that a saved state restores to the same host values and compares equal.
    struct Between
    {
        const char* id;
        double set;
        float taken;
    };
    const Between values[] = {
        {"TGPS_000000", 0.75384, 1.0f},
        {"TGPS_000100", 0.123456789, 0.12346f},
        {"TGPS_000200", 0.0400642, 2.0f / 49.0f},
        {"TGPS_000300", 0.9, 44.0f / 49.0f},
        {"TGPS_000400", 0.333333333, 0.33333f},
        {"TGPS_000500", 0.000004, 0.0f},
        {"TGPS_000600", 0.2, 0.0f},
        {"TGPS_000700", 0.5, 1.0f},
        {"TGPS_000800", 0.987654321, 0.98765f},
    };
    for (const auto& v : values)
    {
        ASSERT_EQ(instance->setParameter(v.id, v.set), 0) << v.id;
        EXPECT_NEAR(instance->getParameter(v.id), v.taken, 1e-6) << v.id << ": the value the processor took";
    }
    const auto held = allValues(effect());
    std::vector<SavedChunk> saved;
    ASSERT_EQ(instance->saveChunks(saved), 0);
    const SavedChunk* controls = find(saved, kControls);
    ASSERT_NE(controls, nullptr);
    auto record = Glidra::HostLib::makeChunkRecord(kControls, controls->data);
    AAX_CBoolean equal = 0;
    EXPECT_EQ(effect().CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0);
    EXPECT_EQ(equal, 1) << "an unchanged instance equals its own save";

    // Restored into the instance that saved it: nothing moves and the host hears of no change.
    int32_t changesBefore = -1, changesAfter = -1;
    effect().GetNumberOfChanges(&changesBefore);
    ASSERT_EQ(instance->restoreChunks(saved), 0);
    effect().GetNumberOfChanges(&changesAfter);
    EXPECT_EQ(allValues(effect()), held);
    EXPECT_EQ(changesAfter, changesBefore);
    equal = 0;
    EXPECT_EQ(effect().CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0);
    EXPECT_EQ(equal, 1) << "equal right after restoring its own save";

    // Restored into a fresh instance: the same host values, equal to the save, and the same save again.
    auto fresh = GlidraTest::makeInstance();
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->restoreChunks(saved), 0);
    EXPECT_EQ(allValues(*fresh->effect()), held);
    equal = 0;
    EXPECT_EQ(fresh->effect()->CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0);
    EXPECT_EQ(equal, 1) << "a fresh instance equals the save it was restored from";
    std::vector<SavedChunk> again;
    ASSERT_EQ(fresh->saveChunks(again), 0);
    ASSERT_EQ(again.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(again[i].data, saved[i].data) << "chunk " << i;
}

TEST_F(InstanceFixture, MalformedChunksAreRefusedOrIgnoredWithoutHarm)
{
    instance->setParameter("TGPS_000400", 0.3);
    const auto before = allValues(effect());

    std::vector<uint8_t> hugeName{1, 1, 1, 1, 'd', '_'};
    hugeName.insert(hugeName.end(), 1000, 'x');
    std::vector<uint8_t> truncated{1,   1,   1,   1,   'd', '_', 'T', 'G', 'P', 'S', '_',
                                   '0', '0', '0', '4', '0', '0', 0,   0,   0,   0x3F};
    std::vector<uint8_t> bogusXml{'V', 'C', '2', '!', 0xFF, 0xFF, 0xFF, 0x7F, '<', 'a'};
    juce::MemoryBlock otherBlock;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("otherPatch"), otherBlock);
    const std::vector<uint8_t> otherTree(static_cast<const uint8_t*>(otherBlock.getData()),
                                         static_cast<const uint8_t*>(otherBlock.getData()) +
                                             otherBlock.getSize());
    std::vector<uint8_t> noise(777);
    std::mt19937 random(3);
    for (auto& byte : noise)
        byte = static_cast<uint8_t>(random());

    struct Case
    {
        const char* what;
        AAX_CTypeID id;
        std::vector<uint8_t> data;
        int32_t sizeOverride; ///< -1: the data's size
        AAX_Result expected;
    };
    const Case cases[] = {
        {"unknown identifier", AAX_FourCharCode("abcd"), {1, 2, 3}, -1, -20007},
        {"controls: empty", kControls, {}, -1, 0},
        {"controls: noise", kControls, noise, -1, 0},
        {"controls: truncated entry", kControls, truncated, -1, 0},
        {"controls: huge name", kControls, hugeName, -1, 0},
        {"controls: negative size", kControls, {1, 1, 1, 1}, -50, 0},
        // A processor state that cannot be read is refused, so that the host can tell the user.
        {"processor: empty", kProcessor, {}, -1, -20026},
        {"processor: noise", kProcessor, noise, -1, -20026},
        {"processor: bogus length", kProcessor, bogusXml, -1, -20026},
        {"processor: another tree", kProcessor, otherTree, -1, -20026},
        {"processor: negative size", kProcessor, {1, 2, 3}, -3, -20008},
    };
    for (const auto& c : cases)
    {
        auto record = Glidra::HostLib::makeChunkRecord(c.id, c.data);
        if (c.sizeOverride != -1)
            Glidra::HostLib::asChunk(record)->fSize = c.sizeOverride;
        EXPECT_EQ(effect().SetChunk(c.id, Glidra::HostLib::asChunk(record)), c.expected) << c.what;
        EXPECT_EQ(allValues(effect()), before) << c.what << ": a bad chunk changes nothing";
        AAX_CBoolean equal = 2;
        EXPECT_EQ(effect().CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0) << c.what;
    }
    EXPECT_EQ(effect().SetChunk(kControls, nullptr), 0);
    EXPECT_EQ(effect().SetChunk(kProcessor, nullptr), -20044);
    uint32_t size = 5;
    EXPECT_EQ(effect().GetChunkSize(AAX_FourCharCode("abcd"), &size), -20007);
    EXPECT_EQ(size, 0u);
}

/** An instance's chunks after every parameter was set to `values`, as records a host restores. */
std::vector<std::vector<uint8_t>> recordsWith(const std::vector<double>& values)
{
    auto source = GlidraTest::makeInstance();
    const auto ids = Glidra::HostLib::parameterIds(*source->effect());
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
        EXPECT_EQ(source->setParameter(ids[i].c_str(), values[i]), 0) << ids[i];
    std::vector<SavedChunk> chunks;
    EXPECT_EQ(source->saveChunks(chunks), 0);
    std::vector<std::vector<uint8_t>> records;
    for (const auto& chunk : chunks)
        records.push_back(Glidra::HostLib::makeChunkRecord(chunk.id, chunk.data, chunk.version));
    return records;
}

/** Nine values the processor keeps exactly (the bypass last, outside both chunks); `high` picks the other
 * set. */
std::vector<double> exactValues(bool high)
{
    if (high)
        return {1.0, 0.75, 40.0 / 49.0, 45.0 / 49.0, 0.75, 0.875, 1.0, 1.0, 0.75, 0.0};
    return {0.0, 0.25, 10.0 / 49.0, 5.0 / 49.0, 0.25, 0.125, 0.0, 0.0, 0.25, 0.0};
}

/** The nine chunked values (the master bypass, last, is in neither chunk) as the floats the chunks keep. */
std::vector<double> asFloats(std::vector<double> values)
{
    values.resize(9);
    for (auto& value : values)
        value = static_cast<float>(value);
    return values;
}

std::vector<double> chunkedValues(AAX_IACFEffectParameters& effect)
{
    return asFloats(allValues(effect));
}

TEST_F(InstanceFixture, ARestoreIsWholeWhenTheHostAnswersInsideItWithAChunkCall)
{
    // A host that answers each set request at once, inside the plug-in's call, and then asks for the state's
    // size (an autosave) or compares a record of its own with the instance. The restore must set every value
    // of its own record, and only those.
    const auto restoredRecords = recordsWith(exactValues(true));
    const auto otherRecords = recordsWith(exactValues(false));
    struct Case
    {
        const char* what;
        AAX_CTypeID restored;
        std::function<void(AAX_IACFEffectParameters&)> inside;
    };
    const Case cases[] = {
        {"controls restore, controls size query", kControls,
         [](AAX_IACFEffectParameters& e)
         {
             uint32_t size = 0;
             EXPECT_EQ(e.GetChunkSize(kControls, &size), 0);
         }},
        {"controls restore, processor size query", kControls,
         [](AAX_IACFEffectParameters& e)
         {
             uint32_t size = 0;
             EXPECT_EQ(e.GetChunkSize(kProcessor, &size), 0);
         }},
        {"controls restore, compare", kControls,
         [&](AAX_IACFEffectParameters& e)
         {
             auto record = otherRecords[0];
             AAX_CBoolean equal = 2;
             EXPECT_EQ(e.CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0);
         }},
        {"processor restore, both size queries", kProcessor,
         [](AAX_IACFEffectParameters& e)
         {
             uint32_t size = 0;
             EXPECT_EQ(e.GetChunkSize(kControls, &size), 0);
             EXPECT_EQ(e.GetChunkSize(kProcessor, &size), 0);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fresh = GlidraTest::makeInstance();
        ASSERT_NE(fresh, nullptr);
        auto& effect = *fresh->effect();
        auto record = restoredRecords[c.restored == kControls ? 0 : 1];
        std::atomic<int> answeredInside{0};
        fresh->host().setPostHook(
            [&](Glidra::HostLib::AutomationRequest::Kind kind, const char* id, double value)
            {
                if (kind != Glidra::HostLib::AutomationRequest::Kind::setValue)
                    return;
                effect.UpdateParameterNormalizedValue(id, value, 0);
                c.inside(effect);
                ++answeredInside;
            });
        EXPECT_EQ(effect.SetChunk(c.restored, Glidra::HostLib::asChunk(record)), 0);
        fresh->host().waitForAnswers();
        fresh->host().setPostHook({});
        EXPECT_GT(answeredInside.load(), 0);
        EXPECT_EQ(chunkedValues(effect), asFloats(exactValues(true)));
    }
}

TEST_F(InstanceFixture, ARestoreHoldsNoLockWhileTheHostHandsItsRequestToAThreadThatSaves)
{
    // A host whose automation delegate hands the set request to its main thread and waits, while that thread
    // asks the same instance for its state's size (an autosave). The main thread must get its answer. The
    // minute's wait only guards against the hang this checks for; the answer comes at once.
    const auto records = recordsWith(exactValues(true));
    for (const AAX_CTypeID id : {kControls, kProcessor})
    {
        SCOPED_TRACE(id == kControls ? "controls restore" : "processor restore");
        auto fresh = GlidraTest::makeInstance();
        ASSERT_NE(fresh, nullptr);
        auto& effect = *fresh->effect();
        std::atomic<bool> asked{false};
        std::atomic<bool> answered{false};
        std::future<void> autosave;
        fresh->host().setPostHook(
            [&](Glidra::HostLib::AutomationRequest::Kind kind, const char*, double)
            {
                if (kind != Glidra::HostLib::AutomationRequest::Kind::setValue || asked.exchange(true))
                    return;
                autosave = std::async(std::launch::async,
                                      [&]
                                      {
                                          uint32_t size = 0;
                                          for (const AAX_CTypeID chunk : {kControls, kProcessor})
                                              EXPECT_EQ(effect.GetChunkSize(chunk, &size), 0);
                                      });
                answered = autosave.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
            });
        auto record = records[id == kControls ? 0 : 1];
        EXPECT_EQ(effect.SetChunk(id, Glidra::HostLib::asChunk(record)), 0);
        if (autosave.valid())
            autosave.wait(); // after a timeout, it goes on once the restore has released what it held
        fresh->host().waitForAnswers();
        fresh->host().setPostHook({});
        EXPECT_TRUE(asked.load());
        EXPECT_TRUE(answered.load())
            << "the autosave waited on a lock the restore held while calling the host";
        EXPECT_EQ(chunkedValues(effect), asFloats(exactValues(true)));
    }
}

TEST(AdapterLifecycle, ManyInstancesComeAndGoWithoutLeaks)
{
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t liveBefore = plugin.liveObjects();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        auto instance = GlidraTest::makeInstance(cycle % 2 == 0 ? GlidraTest::kStereo : GlidraTest::kMono);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(plugin.liveObjects(), liveBefore + 1);
        instance->destroy();
        EXPECT_EQ(instance->host().refCount(), 0u) << "every host interface the plug-in took was given back";
        EXPECT_TRUE(instance->host().registeredParameters().empty());
    }
    EXPECT_EQ(plugin.liveObjects(), liveBefore);
}

TEST(AdapterLifecycle, UnsupportedStemFormatsMakeNoParameters)
{
    auto procs = GlidraTest::loadedPlugin().procsFor(GlidraTest::kStereo);
    ASSERT_TRUE(procs.has_value());
    Glidra::HostLib::InstanceConfig config;
    config.inputStem = GlidraTest::kMono;
    config.outputStem = 0x00050005; // five channels out of a mono input
    Glidra::HostLib::PluginInstance instance(*procs, config);
    EXPECT_EQ(instance.create(), -20009);
    int32_t count = -1;
    instance.effect()->GetNumberOfParameters(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(InstanceFixture, GUIOpensAndClosesWithOrWithoutAWindow)
{
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    for (bool withView : {false, true})
    {
        ASSERT_EQ(instance->openGUI(withView), 0);
        ASSERT_NE(instance->gui(), nullptr);
        EXPECT_EQ(plugin.liveObjects(), live + 1);
        AAX_Point size;
        EXPECT_EQ(instance->gui()->GetViewSize(&size), 0);
        EXPECT_GE(size.horz, 0.0f);
        if (withView && instance->view()->hasWindow())
        {
            EXPECT_EQ(instance->view()->GetType(), 3);
        }
        EXPECT_EQ(instance->gui()->ParameterUpdated("TGPS_000000"), 0);
        instance->closeGUI();
        EXPECT_EQ(plugin.liveObjects(), live);
    }
}
} // namespace
