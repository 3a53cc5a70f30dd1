#pragma once

/** A host's chunk saves spread over several threads, as a table of steps: which thread asks for a chunk's
    size, which one fills which record with what in the record's size field, and when the state grows. Each
    step runs on its own named thread while the driving thread waits for it, so every row is one fixed
    order of calls, whatever the machine's load.

    Every record is allocated exactly at the size its query reported, followed by guard bytes that must
    come back untouched: a write past a record fails the row in any build, not only under the sanitizers.
    The same rows run against any effect-parameters object and any of its chunks. */

#include "aax/AAX_Errors.h"
#include "aax/AAX_IACFEffectParameters.h"
#include "aax/AAX_SPlugInChunk.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport
{
/** Threads that each run the jobs handed to them one at a time; `run` waits until its job is done. */
class HostThreads
{
public:
    explicit HostThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            workers.push_back(std::make_unique<Worker>());
    }

    /** Runs `job` on thread `index` and returns once it has run there. */
    void run(int index, const std::function<void()>& job)
    {
        workers.at(static_cast<size_t>(index))->run(job);
    }

private:
    class Worker
    {
    public:
        Worker() : thread([this] { loop(); }) {}
        ~Worker()
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
            }
            changed.notify_all();
            thread.join();
        }

        void run(const std::function<void()>& work)
        {
            std::unique_lock<std::mutex> lock(mutex);
            job = work;
            done = false;
            changed.notify_all();
            changed.wait(lock, [this] { return done; });
        }

    private:
        void loop()
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;)
            {
                changed.wait(lock, [this] { return stopping || job != nullptr; });
                if (job == nullptr)
                    return;
                auto work = std::move(job);
                job = nullptr;
                lock.unlock();
                work();
                lock.lock();
                done = true;
                changed.notify_all();
            }
        }

        std::mutex mutex;
        std::condition_variable changed;
        std::function<void()> job;
        bool done = true;
        bool stopping = false;
        std::thread thread;
    };

    std::vector<std::unique_ptr<Worker>> workers;
};

/** What the host writes into a record's size field before it hands the record to a get. */
enum class SizeField
{
    zero,   ///< left 0: the host leaves the field to the plug-in
    filled, ///< the size the record was allocated for
    stale   ///< smaller than the record: a record reused from an earlier, smaller save
};

/** One call of a row. */
struct ChunkStep
{
    enum class Op
    {
        ask,  ///< `thread` asks for the size and allocates record `record` exactly at it
        fill, ///< `thread` gets the chunk into record `record`, whose size field is `field`
        grow  ///< the state grows (on the driving thread)
    };
    Op op;
    int thread = 0;
    int record = 0;
    SizeField field = SizeField::zero;
    /** For a fill: the record whose query's size the save must have, or -1 when the get must be refused
        (-20008) and leave the record as it was. */
    int savedSizeOf = -1;
};

inline ChunkStep ask(int thread, int record)
{
    return {ChunkStep::Op::ask, thread, record};
}
inline ChunkStep fill(int thread, int record, SizeField field, int savedSizeOf)
{
    return {ChunkStep::Op::fill, thread, record, field, savedSizeOf};
}
inline ChunkStep refused(int thread, int record, SizeField field)
{
    return {ChunkStep::Op::fill, thread, record, field, -1};
}
inline ChunkStep grow()
{
    return {ChunkStep::Op::grow};
}

struct ChunkCase
{
    std::string name;
    int threads = 2;
    std::vector<ChunkStep> steps;
};

/** The rows: the host's calls across threads and whether each get saves or is refused. */
inline std::vector<ChunkCase> chunkCallCases()
{
    using F = SizeField;
    std::vector<ChunkCase> cases;

    // A save thread asks, the state grows, 16 other threads ask once each: the save thread's own query is
    // forgotten, and its get is refused rather than given any other thread's size.
    for (const SizeField field : {F::zero, F::filled})
    {
        ChunkCase row{std::string("17 threads ask, the first fills, size field ") +
                          (field == F::zero ? "0" : "filled"),
                      17,
                      {ask(0, 0), grow()}};
        for (int t = 1; t <= 16; ++t)
            row.steps.push_back(ask(t, t));
        row.steps.push_back(refused(0, 0, field));
        row.steps.push_back(ask(0, 17));
        row.steps.push_back(fill(0, 17, field, 17));
        cases.push_back(row);
    }

    // Asked on the main thread, filled on a worker, a third thread asking between.
    cases.push_back(
        {"ask on main, an autosave thread asks on a grown state, a worker fills main's record "
         "with its size field",
         3,
         {ask(0, 0), grow(), ask(2, 1), refused(1, 0, F::filled), ask(0, 2), fill(1, 2, F::filled, 2)}});
    cases.push_back(
        {"ask on main, another thread asks, a worker fills with its size field (the state the same)",
         3,
         {ask(0, 0), ask(2, 1), fill(1, 0, F::filled, 0)}});
    cases.push_back({"ask on main, another thread asks, a worker fills with size field 0",
                     3,
                     {ask(0, 0), ask(2, 1), refused(1, 0, F::zero), ask(0, 2), fill(1, 2, F::zero, 2)}});

    // Asked on one thread and filled on another with nothing between: the query's own state, however the
    // state has grown since.
    cases.push_back({"ask on main, the state grows, a worker fills with size field 0",
                     2,
                     {ask(0, 0), grow(), fill(1, 0, F::zero, 0)}});
    cases.push_back(
        {"a thread asked on a smaller state once; every save asks on main and fills on a worker",
         4,
         {ask(3, 0), grow(), ask(0, 1), fill(1, 1, F::filled, 1), ask(0, 2), fill(1, 2, F::zero, 2),
          ask(0, 3), fill(1, 3, F::zero, 3), ask(0, 4), fill(1, 4, F::filled, 4)}});

    // One thread running two jobs: a save job's record, an undo job's query and get between.
    cases.push_back({"one thread: save job asks, undo job asks and gets a grown state, save job fills",
                     1,
                     {ask(0, 0), grow(), ask(0, 1), fill(0, 1, F::filled, 1), refused(0, 0, F::filled),
                      ask(0, 2), fill(0, 2, F::filled, 2)}});
    cases.push_back({"one thread: save job asks, undo job asks on a grown state, save job fills first",
                     1,
                     {ask(0, 0), grow(), ask(0, 1), refused(0, 0, F::filled), fill(0, 1, F::filled, 1)}});

    // A thread's own query is what its get writes, and only once.
    cases.push_back({"ask, the state grows, fill on the same thread with size field 0",
                     1,
                     {ask(0, 0), grow(), fill(0, 0, F::zero, 0)}});
    cases.push_back({"a second get of one query, size field 0",
                     1,
                     {ask(0, 0), fill(0, 0, F::zero, 0), refused(0, 0, F::zero)}});
    cases.push_back({"a reused record whose size field is smaller than the record",
                     1,
                     {ask(0, 0), refused(0, 0, F::stale), ask(0, 1), fill(0, 1, F::filled, 1)}});
    return cases;
}

/** Runs one row against `effect`'s chunk `id`; `grow` makes the state larger (on the driving thread);
    `valid` checks the data of a saved record. A failed step ends the row (ASSERT returns from here), and
    the next row runs. */
inline void runChunkCase(const ChunkCase& row, AAX_IACFEffectParameters& effect, AAX_CTypeID id,
                         const std::function<void()>& grow,
                         const std::function<bool(const uint8_t* data, size_t size)>& valid)
{
    SCOPED_TRACE(row.name);
    constexpr size_t kGuardBytes = 64;
    constexpr uint8_t kGuard = 0xA5;
    struct Record
    {
        uint32_t asked = 0;
        std::vector<uint8_t> bytes; ///< header, exactly `asked` data bytes, then the guard
    };
    std::map<int, Record> records;
    HostThreads threads(row.threads);

    for (size_t i = 0; i < row.steps.size(); ++i)
    {
        const ChunkStep& step = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ", thread " + std::to_string(step.thread) + ", record " +
                     std::to_string(step.record));
        switch (step.op)
        {
        case ChunkStep::Op::grow:
            grow();
            break;
        case ChunkStep::Op::ask:
        {
            uint32_t size = 0;
            AAX_Result result = -1;
            threads.run(step.thread, [&] { result = effect.GetChunkSize(id, &size); });
            ASSERT_EQ(result, AAX_SUCCESS);
            Record& record = records[step.record];
            record.asked = size;
            record.bytes.assign(kAAX_ChunkHeaderSize + size, 0);
            record.bytes.resize(record.bytes.size() + kGuardBytes, kGuard);
            break;
        }
        case ChunkStep::Op::fill:
        {
            ASSERT_EQ(records.count(step.record), 1u) << "the row fills a record it never asked for";
            Record& record = records[step.record];
            auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.bytes.data());
            const int32_t field = step.field == SizeField::zero     ? 0
                                  : step.field == SizeField::filled ? static_cast<int32_t>(record.asked)
                                                                    : static_cast<int32_t>(record.asked) - 8;
            chunk->fSize = field;
            chunk->fChunkID = id;
            const std::vector<uint8_t> before = record.bytes;
            AAX_Result result = -1;
            threads.run(step.thread, [&] { result = effect.GetChunk(id, chunk); });

            for (size_t b = kAAX_ChunkHeaderSize + record.asked; b < record.bytes.size(); ++b)
                ASSERT_EQ(record.bytes[b], kGuard)
                    << "byte " << b - kAAX_ChunkHeaderSize << " of the data written past a record of "
                    << record.asked;
            if (step.savedSizeOf < 0)
            {
                EXPECT_EQ(result, AAX_ERROR_INCORRECT_CHUNK_SIZE);
                EXPECT_TRUE(record.bytes == before) << "a refused get leaves the record as it was";
                break;
            }
            ASSERT_EQ(result, AAX_SUCCESS);
            ASSERT_EQ(records.count(step.savedSizeOf), 1u);
            const uint32_t expected = records[step.savedSizeOf].asked;
            ASSERT_EQ(chunk->fSize, static_cast<int32_t>(expected));
            EXPECT_TRUE(valid(AAX_ChunkData(chunk), expected)) << "the saved data is no state";
            break;
        }
        }
    }
}
} // namespace TestSupport
